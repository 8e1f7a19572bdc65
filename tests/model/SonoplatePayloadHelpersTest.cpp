// The byte pieces of the device's preset commands.
#include "model/SonoplatePayloadHelpers.h"

#include <gtest/gtest.h>

using namespace SonoplatePayloadHelpers;

namespace
{
using Bytes = std::vector<juce::uint8>;

Bytes bytesOf (const juce::Array<juce::uint8>& bytes)
{
    return Bytes (bytes.begin(), bytes.end());
}

// Takes a by value, so the caller's piece stays unchanged and calls can be nested.
Bytes join (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

Bytes spaces (int count)
{
    // Parentheses select the count-and-value constructor; braces would mean a list of two
    // elements.
    return Bytes (static_cast<std::size_t> (count), 0x20);
}

// Marks the literal as UTF-8, since JUCE expects plain ASCII when a String is built straight from
// a const char*.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

TEST (SonoplatePayloadHelpers, TextPieces)
{
    // Eight characters longer than the 32-byte field, which therefore ends at "v", while the UTF-8
    // piece keeps all 40 and its zero.
    const auto forty = juce::String ("0123456789abcdefghijklmnopqrstuvwxyzABCD");

    // clang-format off
    const struct { juce::String text; Bytes utf8Text; Bytes field; } cases[] = {
        { "",                   { 0 },                      spaces (32) },
        { "abc",                { 0x61, 0x62, 0x63, 0 },    join ({ 0x61, 0x62, 0x63 }, spaces (29)) },
        { utf8 ("\xc3\xa9"),    { 0xC3, 0xA9, 0 },          join ({ 0xE9 }, spaces (31)) },
        { utf8 ("\xe2\x82\xac"), { 0xE2, 0x82, 0xAC, 0 },   join ({ 0xAC }, spaces (31)) },
        { utf8 ("\xf0\x9f\x8e\xb8"), { 0xF0, 0x9F, 0x8E, 0xB8, 0 }, join ({ 0xB8 }, spaces (31)) }, // U+1F3B8
        { forty,                join (Bytes (forty.toRawUTF8(), forty.toRawUTF8() + 40), { 0 }),
                                                            Bytes (forty.toRawUTF8(), forty.toRawUTF8() + 32) },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The leading 7 shows that the helper appends and leaves earlier bytes alone.
        juce::Array<juce::uint8> text { 7 };
        addStringPreserveUTF8Encoding (text, c.text);
        EXPECT_EQ (bytesOf (text), join ({ 7 }, c.utf8Text));

        juce::Array<juce::uint8> field { 7 };
        // Each character takes one byte here, the low 8 bits of its code point: U+20AC gives 0xAC.
        // The field has no terminating zero.
        addStringSpacePadded (field, c.text, 32);
        EXPECT_EQ (bytesOf (field), join ({ 7 }, c.field));
    }
}

TEST (SonoplatePayloadHelpers, NameAndIdsAndData)
{
    BE_Sonoplate::Ptr preset (new BE_Sonoplate());
    preset->name = "A";
    preset->id = "7";
    preset->artistId = "9";
    preset->effectId = 5;
    preset->artist = new BE_Artist ("9", "B", "", {}, 0, "", 0);

    const auto expected = join (join (join (join ({ 0x41, 0 }, join ({ 0x37 }, spaces (31))), { 0x42, 0 }), join ({ 0x39 }, spaces (31))), { 0, 0, 0, 5 });
    // Checks the expected bytes themselves: name 2, id 32, artist name 2, artist id 32, effect id
    // 4.
    ASSERT_EQ (expected.size(), 72u);

    juce::Array<juce::uint8> bytes;
    addSonoplateNameAndIds (bytes, preset);
    EXPECT_EQ (bytesOf (bytes), expected);

    // The effect id is a signed big-endian word.
    for (const auto& [effectId, word] : { std::pair<int, Bytes> { 1234, { 0, 0, 4, 0xD2 } }, { -2, { 0xFF, 0xFF, 0xFF, 0xFE } } })
    {
        preset->effectId = effectId;
        bytes.clearQuick();
        addSonoplateNameAndIds (bytes, preset);
        // The effect id is the last piece, so the final four bytes are enough: 1234 is 4 * 256 +
        // 210, giving 0, 0, 4, 0xD2.
        EXPECT_EQ (Bytes (bytes.end() - 4, bytes.end()), word) << effectId;
    }

    // Without its artist entity the piece keeps its shape: an empty name and the preset's own artist id.
    preset->artist = nullptr;
    // The loop above left -2 here.
    preset->effectId = 5;
    bytes.clearQuick();
    addSonoplateNameAndIds (bytes, preset);
    EXPECT_EQ (bytesOf (bytes), join (join (join (join ({ 0x41, 0 }, join ({ 0x37 }, spaces (31))), { 0 }), join ({ 0x39 }, spaces (31))), { 0, 0, 0, 5 }));

    // The data piece is the stored blob, header and name included.
    const juce::uint8 blob[] = { 0xFF, 0xFF, 0xFF, 0xFF, 'A', 0, 0, 0x80 };
    // Eight bytes are less than a header and name field, yet they must come out unchanged: this
    // piece is copied, not parsed or measured.
    preset->data = juce::MemoryBlock (blob, sizeof (blob));
    bytes = { 1 };
    addSonoplateParameters (bytes, preset);
    EXPECT_EQ (bytesOf (bytes), join ({ 1 }, Bytes (std::begin (blob), std::end (blob))));

    // Nothing for no preset.
    bytes.clearQuick();
    // Both helpers only append, so one check after the two calls covers both.
    addSonoplateNameAndIds (bytes, nullptr);
    addSonoplateParameters (bytes, nullptr);
    EXPECT_TRUE (bytes.isEmpty());
}
