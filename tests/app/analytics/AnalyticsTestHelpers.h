// Events as the application logs them, and hit lines taken apart the way the service reads them.
#pragma once

#include "app/AnalyticsHits.h"

#include <string>
#include <utility>
#include <vector>

namespace analyticstest
{
using Event = analytics::Event;
using Pairs = std::vector<std::pair<juce::String, juce::String>>;

inline Event makeEvent (const juce::String& name, const Pairs& parameters = {}, const juce::String& userId = "user-1")
{
    Event event {};
    event.name = name;
    event.eventType = 0;
    event.timestamp = 1234;
    event.userID = userId;
    for (const auto& [key, value] : parameters)
        event.parameters.set (key, value);
    event.userProperties.set ("group", "beta");
    return event;
}

// The eleven custom dimensions the model adds to most events.
inline Pairs customDimensions()
{
    Pairs dimensions;
    for (int i = 1; i <= 11; ++i)
        dimensions.emplace_back ("cd" + juce::String (i), "dimension " + juce::String (i));
    return dimensions;
}

inline Pairs withDimensions (Pairs extra)
{
    auto all = customDimensions();
    all.insert (all.end(), extra.begin(), extra.end());
    return all;
}

// A line split at its "&" and "=" characters, each value unescaped.
inline Pairs splitLine (const juce::String& line)
{
    Pairs pairs;
    juce::StringArray fields;
    fields.addTokens (line, "&", {});

    for (const auto& field : fields)
    {
        juce::StringArray keyAndValue;
        keyAndValue.addTokens (field, "=", {});
        pairs.emplace_back (keyAndValue[0], keyAndValue.size() == 2 ? juce::URL::removeEscapeChars (keyAndValue[1]) : "<" + field + " is not one pair>");
    }

    return pairs;
}

inline juce::String valueOf (const Pairs& pairs, const juce::String& key)
{
    for (const auto& [k, v] : pairs)
        if (k == key)
            return v;
    return "<absent>";
}

inline juce::StringArray linesOf (const juce::String& body)
{
    juce::StringArray lines;
    lines.addTokens (body, "\n", {});
    lines.removeEmptyStrings();
    return lines;
}
} // namespace analyticstest
