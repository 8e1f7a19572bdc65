// The JSON writers of the program: juce::JSON writes BEL as "\a", which is not JSON, and one character
// at a time.
#pragma once

#include <juce_core/juce_core.h>

namespace jsontext
{
// An object that makes its properties when they are first read (a listed preset's row, made when it is
// first shown): whatever reads its property set whole, as the writers below do, has it make them first.
class DeferredProperties
{
public:
    virtual ~DeferredProperties() = default;
    virtual void makeProperties() = 0;
};

// The object's properties, made first where the object defers them.
const juce::NamedValueSet& propertiesOf (juce::DynamicObject& object);

// The text as a JSON string, quotes included: '"' and '\' escaped, control characters as \n, \r, \t,
// \b, \f or \u00XX, everything else as UTF-8.
juce::String quote (const juce::String& text);

// The value as juce::JSON::toString (value, false, 15) writes it, byte for byte (two spaces a level,
// "\r\n" line ends, "\uXXXX" for what is not printable ASCII, BEL as "\a"), except that a character
// outside the basic plane is written as itself: juce::JSON::parse reads its escaped surrogate pair back
// as two broken characters. sizeHint is the room made for the text at the start.
juce::String multiLine (const juce::var& value, size_t sizeHint = 4096);

// Appends the bytes as two lower-case hexadecimal digits each, no separators.
juce::String toLowerHex (const void* data, size_t size);
} // namespace jsontext
