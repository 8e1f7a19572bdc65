// The one text form of every time the storage writes or compares: UTC with milliseconds and "Z".
#pragma once

#include <juce_core/juce_core.h>

namespace appdatabase
{
// "2025-03-07T14:05:09.250Z": the instant in UTC, so texts of different instants order as the instants
// do. Independent of the locale and of the machine's time zone.
juce::String utcTimeText (juce::Time time);

// The current time in that form, read once with millisecond resolution.
juce::String currentUtcTimeText();

// A time text as a server sends it (ISO 8601: UTC "Z", an offset, or no zone, read as UTC) in that form;
// empty text for empty text or text that does not read as such a time.
juce::String utcTimeTextOfIso8601 (const juce::String& text);

// The time 0 in that form: what a new content row stores as graphicsUpdated, so its pictures are due.
juce::String timeZeroText();
} // namespace appdatabase
