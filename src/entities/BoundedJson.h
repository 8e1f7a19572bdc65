// The one JSON reader for text from outside (servers, the device, files): juce::JSON::parse recurses once
// per nesting level and reads any length, so the text is measured before it is handed over.
#pragma once

#include <juce_core/juce_core.h>

namespace boundedjson
{
inline constexpr int maximumBytes = 64 * 1024;
inline constexpr int maximumDepth = 64;

// Parses text into result. Text longer than maximumBytes (as UTF-8) or nested deeper than maximumDepth
// arrays and objects is refused before parsing, with a message saying which; otherwise the parser's own
// result. result is void whenever the result fails.
juce::Result parse (const juce::String& text, juce::var& result);

// The nesting depth of arrays and objects in the text, brackets inside strings not counted; stops counting
// at limit + 1.
int nestingDepth (const juce::String& text, int limit = maximumDepth);
} // namespace boundedjson
