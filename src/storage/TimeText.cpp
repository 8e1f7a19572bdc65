#include "storage/TimeText.h"

#include <ctime>

namespace appdatabase
{
juce::String utcTimeText (juce::Time time)
{
    const auto millis = time.toMilliseconds();
    auto seconds = millis / 1000;
    auto milliseconds = millis % 1000;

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

juce::String timeZeroText()
{
    return "1970-01-01T00:00:00.000Z";
}
} // namespace appdatabase
