/*
 * Checks the UTC text form of times: formatting a juce::Time, the text for the current moment, and
 * normalising ISO 8601 strings that carry other offsets or precisions. The cases are tables or
 * fixed instants, except for one that reads the clock. One test changes the process-wide locale
 * and TZ, and puts both back before it checks its result.
 */
#include "storage/TimeText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
TEST (TimeText, IsUtcWithMillisecondsAndZ)
{
    // juce::Time counts months from 0, so 2 is March and 11 is December; the final false means the
    // fields are UTC. Time (-1) lies one millisecond before the epoch, so the date has to step
    // back to 1969.
    const std::pair<juce::Time, const char*> cases[] = {
        { juce::Time (2025, 2, 7, 14, 5, 9, 250, false), "2025-03-07T14:05:09.250Z" },
        { juce::Time (0), "1970-01-01T00:00:00.000Z" },
        { juce::Time (1999, 11, 31, 23, 59, 59, 999, false), "1999-12-31T23:59:59.999Z" },
        { juce::Time (-1), "1969-12-31T23:59:59.999Z" },
    };

    for (const auto& [time, text] : cases)
    {
        EXPECT_EQ (text, appdatabase::utcTimeText (time));
        // Parsing the text gives back the same instant, so no millisecond is lost.
        EXPECT_EQ (time, juce::Time::fromISO8601 (text));
    }

    EXPECT_EQ (appdatabase::timeZeroText(), appdatabase::utcTimeText (juce::Time (0)));
}

TEST (TimeText, FollowsNeitherTheLocaleNorTheTimeZone)
{
    const auto* previousLocale = std::setlocale (LC_ALL, nullptr);
    // Copied, because a later setlocale call may overwrite the string behind the returned pointer.
    const std::string savedLocale = previousLocale != nullptr ? previousLocale : "C";
    const auto* previousZone = std::getenv ("TZ");
    const std::string savedZone = previousZone != nullptr ? previousZone : "";
    std::setlocale (LC_ALL, "de_DE.UTF-8");
    ::setenv ("TZ", "NZST-12NZDT", 1);
    ::tzset();

    // Formatted while the foreign locale and zone are in force; compared only after both are
    // restored.
    const auto text = appdatabase::utcTimeText (juce::Time (2025, 2, 7, 14, 5, 9, 250, false));

    std::setlocale (LC_ALL, savedLocale.c_str());

    // An empty TZ is not the same as an unset one, so a variable that was absent is removed again.
    if (previousZone != nullptr)
        ::setenv ("TZ", savedZone.c_str(), 1);
    else
        ::unsetenv ("TZ");

    ::tzset();

    EXPECT_EQ ("2025-03-07T14:05:09.250Z", text);
}

TEST (TimeText, LaterInstantsGiveGreaterTexts)
{
    const auto now = appdatabase::currentUtcTimeText();
    // 10 characters of date, the T, 12 of time and the Z make 24. With a fixed width and the
    // largest unit first, comparing texts compares instants.
    EXPECT_EQ (24, now.length());
    EXPECT_TRUE (now.endsWith ("Z"));
    EXPECT_LT (appdatabase::utcTimeText (juce::Time (2024, 0, 1, 0, 0, 0, 0, false)), now);
}
// Servers write their times in any ISO 8601 form; stored and compared, they are UTC texts.
TEST (TimeText, ServerTimesBecomeUtcTexts)
{
    // The offset is subtracted: 14:00 at +02:00 and 07:30 at -04:30 are both 12:00 UTC. A fraction
    // of .5 means 500 ms, and unreadable input gives an empty text.
    const std::pair<const char*, const char*> cases[] = {
        { "2024-06-30T12:00:00.000Z", "2024-06-30T12:00:00.000Z" },
        { "2024-06-30T14:00:00.000+02:00", "2024-06-30T12:00:00.000Z" },
        { "2024-06-30T07:30:00-04:30", "2024-06-30T12:00:00.000Z" },
        { "2024-06-30T12:00:00", "2024-06-30T12:00:00.000Z" }, // no zone: UTC
        { " 2024-06-30T12:00:00.5Z ", "2024-06-30T12:00:00.500Z" },
        { "2024-06-30T14:00:00.1234567+02:00", "2024-06-30T12:00:00.123Z" },
        { "2024-06-30T12:00:00.Z", "2024-06-30T12:00:00.000Z" },
        { "", "" },
        { "yesterday", "" },
        { "4.7.0", "" },
        { "2024-06-30T12:00:00.000Q", "" },
    };

    for (const auto& [server, stored] : cases)
        EXPECT_EQ (juce::String (stored), appdatabase::utcTimeTextOfIso8601 (server)) << server;
}
} // namespace
