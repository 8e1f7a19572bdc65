/*
 * Formats instants as UTC text and brings server times to the same form. A server's text first
 * gets a three-digit fraction, then JUCE parses it, and utcTimeText writes the result as it does
 * for the current time.
 */
#include "storage/TimeText.h"

#include <ctime>

namespace appdatabase
{
juce::String utcTimeText (juce::Time time)
{
    const auto millis = time.toMilliseconds();
    auto seconds = millis / 1000;
    auto milliseconds = millis % 1000;

    // Division truncates toward zero, so times before 1970 leave a negative remainder: -1 ms gives
    // 0 s and -1 ms, which becomes -1 s and 999 ms, or 1969-12-31T23:59:59.999Z.
    if (milliseconds < 0)
    {
        milliseconds += 1000;
        --seconds;
    }

    const auto asTimeT = static_cast<std::time_t> (seconds);
    std::tm utc {};

    if (gmtime_r (&asTimeT, &utc) == nullptr)
        return timeZeroText();

    char text[80] = {};
    std::snprintf (text,
                   sizeof (text),
                   "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                   utc.tm_year + 1900,
                   utc.tm_mon + 1,
                   utc.tm_mday,
                   utc.tm_hour,
                   utc.tm_min,
                   utc.tm_sec,
                   (int) milliseconds);
    return text;
}

juce::String currentUtcTimeText()
{
    return utcTimeText (juce::Time::getCurrentTime());
}

namespace
{
// fromISO8601 reads exactly three digits of a second's fraction; servers write one to seven.
juce::String withMillisecondDigits (const juce::String& text)
{
    // "T14:05:09" is nine characters, so the fraction mark follows at T + 9; without a "T",
    // indexOfChar gives -1 and the sum 8 fails the test below.
    const auto fraction = text.indexOfChar ('T') + 9;

    if (fraction < 9 || fraction >= text.length() || (text[fraction] != '.' && text[fraction] != ','))
        return text;

    auto end = fraction + 1;

    while (end < text.length() && juce::CharacterFunctions::isDigit (text[end]))
        ++end;

    const auto digits = text.substring (fraction + 1, end);
    // Pads or cuts, never rounds: ".5" becomes ".500", ".1234567" becomes ".123"; the zone suffix
    // stays.
    return text.substring (0, fraction + 1) + (digits + "000").substring (0, 3) + text.substring (end);
}
} // namespace

juce::String utcTimeTextOfIso8601 (const juce::String& text)
{
    const auto trimmed = withMillisecondDigits (text.trim());

    // fromISO8601 gives the time 0 for text it cannot read; the time 0 itself is no content time either.
    const auto time = trimmed.isEmpty() ? juce::Time() : juce::Time::fromISO8601 (trimmed);
    return time.toMilliseconds() == 0 ? juce::String() : utcTimeText (time);
}

juce::String timeZeroText()
{
    return "1970-01-01T00:00:00.000Z";
}
} // namespace appdatabase
