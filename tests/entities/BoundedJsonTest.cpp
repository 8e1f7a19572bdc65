#include "entities/BoundedJson.h"

#include <gtest/gtest.h>

namespace
{
juce::String nested (int depth)
{
    return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth);
}
} // namespace

TEST (BoundedJson, ParsesWhatFitsTheBounds)
{
    juce::var value;
    ASSERT_TRUE (boundedjson::parse ("{\"a\": [1, {\"b\": \"[[[{\"}]}", value).wasOk());
    EXPECT_EQ (value["a"][1]["b"].toString(), "[[[{");

    EXPECT_TRUE (boundedjson::parse (nested (boundedjson::maximumDepth), value).wasOk());
    EXPECT_TRUE (value.isArray());
}

TEST (BoundedJson, RefusesDeepLongOrBrokenTextWithAVoidResult)
{
    const juce::String huge = "[\"" + juce::String::repeatedString ("x", boundedjson::maximumBytes) + "\"]";
    const juce::String deepObjects = juce::String::repeatedString ("{\"k\":", 100000) + "1" + juce::String::repeatedString ("}", 100000);

    struct Row
    {
        juce::String text;
        juce::String message; // part of the failure text; empty: the parser's own
    };

    const Row rows[] = {
        { nested (boundedjson::maximumDepth + 1), "deeper" },
        { nested (30000), "deeper" },
        { nested (500000), "longer" },
        { deepObjects.substring (0, 60000), "deeper" },
        { huge, "longer" },
        { "{\"a\": ", {} },
        { "[1, 2", {} },
    };

    for (const auto& row : rows)
    {
        juce::var value (42);
        const auto result = boundedjson::parse (row.text, value);
        EXPECT_TRUE (result.failed()) << row.text.substring (0, 40);
        EXPECT_TRUE (value.isVoid());

        if (row.message.isNotEmpty())
        {
            EXPECT_TRUE (result.getErrorMessage().contains (row.message)) << result.getErrorMessage();
        }
    }
}

TEST (BoundedJson, EscapedQuotesDoNotEndAString)
{
    EXPECT_EQ (boundedjson::nestingDepth ("[\"\\\"[[[\"]"), 1);
    EXPECT_EQ (boundedjson::nestingDepth ("[\"\\\\\", [[1]]]"), 3);
}
