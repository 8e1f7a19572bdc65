// The one JSON reader for text from outside (servers, the device, files): juce::JSON::parse recurses once
// per nesting level, reads any length, overflows its integers on long numbers and steps past the end of the
// text after a broken UTF-8 sequence or a lone minus, so the text is checked before it is handed over.
#pragma once

#include <juce_core/juce_core.h>

namespace boundedjson
{
inline constexpr int maximumBytes = 64 * 1024;
inline constexpr int maximumDepth = 64;
inline constexpr int maximumIntegerDigits = 18; // of a number's integer part
inline constexpr int maximumExponentDigits = 9; // of an exponent, leading zeros not counted

// Parses text into result. Text longer than maximumBytes (as UTF-8), not valid UTF-8, nested deeper than
// maximumDepth arrays and objects, holding a number whose integer part or exponent has more digits than
// maximumIntegerDigits or maximumExponentDigits, or a minus sign not followed by a digit is refused before
// parsing, with a message saying which; otherwise the parser's own result. result is void whenever the
// result fails.
juce::Result parse (const juce::String& text, juce::var& result);

// The nesting depth of arrays and objects in the text, brackets inside strings (in double or single quotes,
// as the parser takes both) not counted; stops counting at limit + 1.
int nestingDepth (const juce::String& text, int limit = maximumDepth);
} // namespace boundedjson
