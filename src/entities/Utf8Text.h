// Strict UTF-8 for text from outside. juce::CharPointer_UTF8::isValidString lets overlong sequences
// through: JUCE then decodes them to other characters (an ASCII quote or bracket among them) and sizes a
// copy of the text by the decoded characters while copying its bytes, past the end of the copy.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

namespace utf8text
{
// Whether the size bytes are well-formed UTF-8: no overlong sequence, no surrogate, nothing above
// U+10FFFF, no lone continuation byte, no sequence cut off by the end. A zero byte counts as a character.
bool isWellFormed (const char* bytes, std::size_t size);

// The text of outside bytes, or an empty text when they are not well-formed UTF-8 (or too long for a
// juce::String).
juce::String toStringOrEmpty (const char* bytes, std::size_t size);
inline juce::String toStringOrEmpty (const std::string& text) { return toStringOrEmpty (text.data(), text.size()); }
} // namespace utf8text
