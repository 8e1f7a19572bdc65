/*
 * Checks the text form of the serializer, in which each value becomes a token closed by "#". The
 * same stream operators write and read it, so values must be read in the order they were written.
 * Further cases cover a full buffer, reading past the end, and received text with odd numbers or a
 * false count.
 */
#include "framework/serializer/SerializerGeneric.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using framework::serializer::SerializerGeneric;
using framework::serializer::SerializerText;
using TextType = SerializerGeneric::SerializerType;

namespace
{
// Builds the string from pointer and length, so it relies on no terminating zero.
std::string usedText (const SerializerGeneric& s)
{
    const auto bytes = s.getUsedBytes();
    return { reinterpret_cast<const char*> (bytes.data()), bytes.size() };
}
} // namespace

TEST (SerializerText, ValuesBecomeTokens)
{
    SerializerGeneric s (128, TextType::text);
    ASSERT_EQ (s.getType(), TextType::text);
    ASSERT_NE (s.getText(), nullptr);
    EXPECT_EQ (s.getBinary(), nullptr);

    s << std::uint32_t (4294967295u) << std::int32_t (-12) << std::uint8_t (200) << true << 1.5f << std::string ("ab c")
      << std::vector<std::uint32_t> { 5, 6 };
    // A list is its count followed by its elements, so { 5, 6 } becomes "2#5#6#". Floats get six
    // decimals and true becomes 1.
    EXPECT_EQ (usedText (s), "4294967295#-12#200#1#1.500000#ab c#2#5#6#");
    EXPECT_EQ (s.getText()->getWriteLength(), s.getUsedLength());
}

TEST (SerializerText, TokensThatDoNotFitAreDroppedAndTheBufferNeverGrows)
{
    // "123#" needs 4 bytes plus the terminating zero: 5 of the 6 free.
    SerializerText t (6);
    EXPECT_TRUE (t.addStringAndSeparator ("123"));
    EXPECT_FALSE (t.addStringAndSeparator ("45")) << "2 free bytes, 4 needed";
    EXPECT_TRUE (t.addStringAndSeparator ("")) << "an empty token needs 2";
    EXPECT_EQ (t.getCapacity(), 6u);
    // Four bytes for "123#" and one for the empty token's "#"; the terminating zero is not
    // counted.
    EXPECT_EQ (t.getUsedLength(), 5u);
    const auto used = t.getUsedBytes();
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (used.data()), used.size()), "123##");
}

TEST (SerializerText, ReadsBackWhatItWrote)
{
    SerializerGeneric s (256, TextType::text);
    const std::vector<std::string> names { "x", "", "y z" };
    // The smallest int32 is written as a subtraction because 2147483648 does not fit an int.
    // -0.125f survives six decimals exactly, so it can be compared for equality.
    s << std::uint32_t (7) << std::int32_t (-2147483647 - 1) << std::uint8_t (9) << false << -0.125f << std::string() << names
      << std::string ("last");

    // The targets start with values that differ from most of the expected ones, so a read that
    // leaves them untouched shows up.
    std::uint32_t u = 0;
    std::int32_t i = 0;
    std::uint8_t b = 0;
    bool flag = true;
    float f = 0.0f;
    std::string empty = "not empty";
    std::vector<std::string> readNames { "old" };
    std::string last;
    s >> u >> i >> b >> flag >> f >> empty >> readNames >> last;
    EXPECT_FALSE (s.isMalformed());
    EXPECT_EQ (u, 7u);
    EXPECT_EQ (i, -2147483647 - 1);
    EXPECT_EQ (b, 9);
    EXPECT_FALSE (flag);
    EXPECT_EQ (f, -0.125f);
    EXPECT_EQ (empty, "") << "an empty string is a token of its own";
    EXPECT_EQ (readNames, names);
    EXPECT_EQ (last, "last");

    std::uint32_t beyond = 3;
    s >> beyond;
    EXPECT_EQ (beyond, 0u);
    EXPECT_TRUE (s.isMalformed());
}

TEST (SerializerText, ReceivedTextIsBoundedAndConvertedLikeTheStandardFunctions)
{
    // The view's length leaves out the literal's zero, so the last token is ended only by the end
    // of the bytes.
    const std::string_view received = " 12abc#-1#abc#7";
    SerializerGeneric s (reinterpret_cast<const std::uint8_t*> (received.data()), received.size(), TextType::text);
    std::uint32_t a = 0;
    std::uint32_t minusOne = 0;
    std::int32_t notANumber = 5;
    std::string unterminated;
    s >> a >> minusOne >> notANumber >> unterminated;
    EXPECT_EQ (a, 12u);
    // As with strtoul, the minus sign is accepted and the value wraps to 2^32 - 1.
    EXPECT_EQ (minusOne, 0xFFFFFFFFu);
    EXPECT_EQ (notANumber, 0);
    EXPECT_EQ (unterminated, "7");
    EXPECT_FALSE (s.isMalformed());

    // A forged count is refused without reading on.
    const std::string_view forged = "99999999#1#2#";
    SerializerGeneric f (reinterpret_cast<const std::uint8_t*> (forged.data()), forged.size(), TextType::text);
    // Starts with one element to show that a refused count also empties the list.
    std::vector<std::uint32_t> list { 1 };
    f >> list;
    EXPECT_TRUE (f.isMalformed());
    EXPECT_TRUE (list.empty());
}
