/*
 * Checks how the Base64 decoder treats regular, damaged and random text. A length that is not a
 * multiple of four gives an empty block, while a character outside the alphabet counts as zero
 * bits and does not stop the decoding. The tests turn blocks into byte vectors, which GoogleTest
 * can compare and print.
 */
#include "entities/Base64MemBlock.h"

#include <gtest/gtest.h>

namespace
{
std::vector<unsigned char> bytesOf (const juce::MemoryBlock& block)
{
    auto* data = static_cast<const unsigned char*> (block.getData());
    return { data, data + block.getSize() };
}

TEST (Base64MemBlock, LengthRules)
{
    const std::pair<const char*, std::vector<unsigned char>> cases[] = {
        { "", {} },
        { "QUJDR", {} },
        { "QUJDRE", {} },
        { "QUJDREU", {} },
        { "QQ==", { 'A' } },
        { "QUI=", { 'A', 'B' } },
        { "QUJD", { 'A', 'B', 'C' } },
        { "====", { 0 } },
        { "QUJDREVG", { 'A', 'B', 'C', 'D', 'E', 'F' } },
        { "/+/+", { 0xff, 0xef, 0xfe } },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (bytesOf (Base64MemBlock::decode (text)), expected) << text;
}

TEST (Base64MemBlock, CharactersOutsideTheAlphabetCountAsZeroBits)
{
    // "-" and "_" (URL-safe alphabet), "=" in the middle and a line break all read like "A".
    EXPECT_EQ (bytesOf (Base64MemBlock::decode ("-_QQ")), bytesOf (Base64MemBlock::decode ("AAQQ")));
    EXPECT_EQ (bytesOf (Base64MemBlock::decode ("Q=JD")), bytesOf (Base64MemBlock::decode ("QAJD")));
    // An "=" shortens the result only at the end of the text; in the middle it still fills its
    // place, so all three bytes remain.
    EXPECT_EQ (Base64MemBlock::decode ("Q=JD").getSize(), 3u);
    EXPECT_EQ (bytesOf (Base64MemBlock::decode ("QU\nD")), bytesOf (Base64MemBlock::decode ("QUAD")));

    const auto nonAscii = juce::String (juce::CharPointer_UTF8 ("Q\xc3\xa9JD"));
    // The accented letter takes two bytes in UTF-8 but counts as one character, so the text has
    // length four and is decoded.
    EXPECT_EQ (bytesOf (Base64MemBlock::decode (nonAscii)), bytesOf (Base64MemBlock::decode ("QAJD")));
    EXPECT_EQ (Base64MemBlock::lookup (0x20ac), 0);
    EXPECT_EQ (Base64MemBlock::lookup ('/'), 63);
}

TEST (Base64MemBlock, LineBreaksEveryLineCountTowardsTheLength)
{
    // 76 characters then a line break: 77 per line. Two lines are 154 characters (not a multiple of 4).
    const juce::String line = juce::String::repeatedString ("QUJD", 19);
    EXPECT_EQ (Base64MemBlock::decode (line + "\n" + line + "\n").getSize(), 0u);

    // Four lines are 308 characters: decoded whole, each break as zero bits.
    const auto four = line + "\n" + line + "\n" + line + "\n" + line + "\n";
    // 308 / 4 * 3 = 231 bytes, with the four line breaks counted in.
    EXPECT_EQ (Base64MemBlock::decode (four).getSize(), 231u);
}

TEST (Base64MemBlock, HostileTextsStayInsideTheirBuffers)
{
    // The fixed seed gives the same texts on every run, so a failing round can be repeated.
    juce::Random random (17);

    for (int round = 0; round < 2000; ++round)
    {
        juce::String text;
        const auto length = random.nextInt (64);
        for (int i = 0; i < length; ++i)
        {
            const juce::juce_wchar pool[] = { 'A', 'z', '=', '+', '/', '\n', 0x7f, 0xe9, 0x20ac, 0x1f600, 1 };
            text += juce::String::charToString (pool[random.nextInt ((int) std::size (pool))]);
        }

        const auto block = Base64MemBlock::decode (text);
        // Counted in characters, not in UTF-8 bytes: the pool mixes characters of one to four
        // bytes.
        const auto n = (size_t) text.length();

        if (n % 4 != 0)
            EXPECT_EQ (block.getSize(), 0u);
        else
            EXPECT_LE (block.getSize(), n / 4 * 3);
    }
}
} // namespace
