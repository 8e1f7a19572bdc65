// The one JSON string writer of the program: juce::JSON writes BEL as "\a", which is not JSON.
#pragma once

#include <juce_core/juce_core.h>

namespace jsontext
{
// The text as a JSON string, quotes included: '"' and '\' escaped, control characters as \n, \r, \t,
// \b, \f or \u00XX, everything else as UTF-8.
juce::String quote (const juce::String& text);

// Appends the bytes as two lower-case hexadecimal digits each, no separators.
juce::String toLowerHex (const void* data, size_t size);
} // namespace jsontext
