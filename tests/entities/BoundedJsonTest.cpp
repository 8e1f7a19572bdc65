#include "entities/BoundedJson.h"
#include "entities/Utf8Text.h"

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
        // A broken UTF-8 sequence at the end: the parser would step past the text.
        { juce::String::fromUTF8 ("[\"a\xff", 4), "UTF-8" },
        { juce::String::fromUTF8 ("{\"\xf0\"", 3), "UTF-8" },
        // An overlong quote: the parser would read it as one and end the string before the brackets.
        { juce::String::fromUTF8 ("[\"\xc0\xa2, ", 6) + nested (30000) + "]", "UTF-8" },
        // Integer parts the parser's 64-bit integer cannot hold.
        { "[1111111111111111111111]", "digits" },
        { "{\"a\": - 12345678901234567890.5}", "digits" },
        { "[1e8888888888]", "exponent" },
        // A minus at the end: the parser would read its digits from past the end of the text.
        { "[1, -", "minus" },
        { juce::String::fromUTF8 ("[1, - \0"
                                  "8888888888",
                                  17),
          "minus" },
        { "[-x]", "minus" },
        { "[-2.5E-00012345678901]", "exponent" },
        // A single-quoted string is a string to the parser: a double quote in it opens nothing.
        { "['\"', " + nested (30000) + "]", "deeper" },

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
    EXPECT_EQ (boundedjson::nestingDepth ("['\"', [[1]], '[\\'[']"), 3);
}

TEST (BoundedJson, LongFractionsExponentsAndStringsOfDigitsAreNoLongIntegers)
{
    juce::var value;
    const auto result = boundedjson::parse ("[123456789012345678, -0.123456789012345678901234, 1.5e-0000000000000000000300, \"12345678901234567890\"]", value);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ ((juce::int64) value[0], 123456789012345678LL);
    EXPECT_EQ (value[3].toString(), "12345678901234567890");
}

TEST (Utf8Text, OnlyWellFormedSequencesPass)
{
    const struct
    {
        std::string bytes;
        bool wellFormed;
    } cases[] = {
        { "", true },
        { std::string ("a\0b", 3), true },
        { "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb8 \xf4\x8f\xbf\xbf", true },
        { "\xc0\xa2", false }, // overlong quote
        { "\xc1\x9c", false }, // overlong backslash
        { "\xe0\x80\xa2", false }, // overlong in three bytes
        { "\xf0\x80\x80\xa2", false }, // overlong in four bytes
        { "\xed\xa0\x80", false }, // surrogate
        { "\xf4\x90\x80\x80", false }, // above U+10FFFF
        { "\xf5\x80\x80\x80", false },
        { "a\x80", false }, // lone continuation byte
        { "\xe2\x82", false }, // cut off
        { "\xe2\x82a", false },
        { "\xff", false },
    };

    for (const auto& c : cases)
    {
        const auto hex = juce::String::toHexString (c.bytes.data(), (int) c.bytes.size());
        EXPECT_EQ (utf8text::isWellFormed (c.bytes.data(), c.bytes.size()), c.wellFormed) << hex;

        // The text a reader makes of outside bytes: theirs when well-formed, else none.
        const auto text = utf8text::toStringOrEmpty (c.bytes);
        if (c.wellFormed)
            EXPECT_EQ (text, juce::String::fromUTF8 (c.bytes.data(), (int) c.bytes.size())) << hex;
        else
            EXPECT_TRUE (text.isEmpty()) << hex;
    }
}
