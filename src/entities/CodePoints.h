// Texts taken apart into code points and built again in one go. A juce::String that grows a character
// at a time measures itself at every step, so a long text from outside took seconds to build.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace codepoints
{
using CodePoints = std::vector<juce::juce_wchar>;

// The code points of the text, in order.
CodePoints of (const juce::String& text);

// The text of count code points; it ends early at a zero code point.
juce::String toString (const juce::juce_wchar* begin, size_t count);
inline juce::String toString (const CodePoints& text) { return toString (text.data(), text.size()); }

// Appends the characters of an ASCII text.
void appendAscii (CodePoints& text, const char* ascii);
} // namespace codepoints
