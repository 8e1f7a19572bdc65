/*
 * Checks sprfile::encode and sprfile::decode against each other and against files built by hand.
 * The format under test is a two-byte checksum, high byte first, followed by the text XORed with a
 * repeating key. The checksum covers the scrambled bytes, so a test that alters the body has to
 * scramble first and compute the checksum last. A good file must come back as the same text, and a
 * damaged or short one must give a failed result.
 */
#include "entities/SprFile.h"
#include "templates/Crc16.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace
{
const std::array<std::uint8_t, 3> key { 0x10, 0x20, 0x30 };

// A JSON text padded so its file is exactly size bytes.
juce::String textOfFileSize (size_t size)
{
    const juce::String head = "{\"sonoplateName\": \"";
    const juce::String tail = "\"}";
    // The 2 is the checksum in front of the body. For size 300 the padding is 300 - 2 - 19 - 2 =
    // 277, which gives 298 characters of text. The text is plain ASCII, so characters and bytes
    // count the same. A size below 23 would make the padding negative.
    const auto padding = (int) size - 2 - head.length() - tail.length();
    return head + juce::String::repeatedString ("x", padding) + tail;
}
} // namespace

TEST (SprFile, EncodesCrcHighByteFirstOverTheScrambledBody)
{
    const auto text = textOfFileSize (sprfile::minimumFileSize);
    const auto file = sprfile::encode (text, key);

    ASSERT_EQ (file.getSize(), sprfile::minimumFileSize);
    const auto* bytes = static_cast<const std::uint8_t*> (file.getData());
    const auto crc = crc16Modbus (bytes + 2, file.getSize() - 2);
    EXPECT_EQ (bytes[0], crc >> 8);
    EXPECT_EQ (bytes[1], crc & 0xff);

    // Body byte i is text byte i XOR key byte (i mod 3), counted from the body's start.
    for (size_t i : { 0u, 1u, 2u, 3u, 100u, 198u })
        EXPECT_EQ (bytes[2 + i], (std::uint8_t) text.toRawUTF8()[i] ^ key[i % key.size()]) << i;

    const auto decoded = sprfile::decode (file, key);
    ASSERT_TRUE (decoded.result.wasOk()) << decoded.result.getErrorMessage();
    EXPECT_EQ (decoded.text, text);
}

TEST (SprFile, RefusesWhatIsNotAPresetFile)
{
    // 302 bytes in all: the 300 asked for plus the two UTF-8 bytes of the appended letter.
    const auto good = sprfile::encode (textOfFileSize (300) + juce::String::fromUTF8 ("\xc3\xa9"), key);

    auto changedAfterCrc = good;
    static_cast<std::uint8_t*> (changedAfterCrc.getData())[2] ^= 0x01;

    auto changedCrc = good;
    static_cast<std::uint8_t*> (changedCrc.getData())[0] ^= 0x80;

    // A well-formed file whose descrambled body is not UTF-8: a lone continuation byte.
    auto notUtf8Text = textOfFileSize (250).toStdString();
    // Index 40 lies inside the run of x, behind the 19 characters of the head.
    notUtf8Text[40] = (char) 0x80;
    juce::MemoryBlock notUtf8 (notUtf8Text.size() + 2, true);
    auto* raw = static_cast<std::uint8_t*> (notUtf8.getData());
    for (size_t i = 0; i < notUtf8Text.size(); ++i)
        raw[2 + i] = (std::uint8_t) notUtf8Text[i] ^ key[i % key.size()];
    // Computed last, over the scrambled bytes. With length and checksum both right, only the UTF-8
    // check is left to refuse this file.
    const auto crc = crc16Modbus (raw + 2, notUtf8Text.size());
    raw[0] = (std::uint8_t) (crc >> 8);
    raw[1] = (std::uint8_t) crc;

    // A zero byte inside the text: the checksum holds, but the text would end early.
    auto withZero = sprfile::encode (textOfFileSize (260), key);
    {
        auto* body = static_cast<std::uint8_t*> (withZero.getData());
        // A scrambled byte equal to its key byte descrambles to zero: 30 mod 3 is 0, so the byte
        // is 0x10 and 0x10 XOR 0x10 gives 0. The checksum is then renewed, or the row would fail
        // on that instead.
        body[2 + 30] = key[30 % key.size()];
        const auto zeroCrc = crc16Modbus (body + 2, withZero.getSize() - 2);
        body[0] = (std::uint8_t) (zeroCrc >> 8);
        body[1] = (std::uint8_t) zeroCrc;
    }

    // Correctly scrambled and checksummed, so the length alone is the reason to refuse it.
    const auto exactly200 = sprfile::encode (textOfFileSize (200), key);
    ASSERT_EQ (exactly200.getSize(), 200u);

    struct Row
    {
        const char* name;
        juce::MemoryBlock bytes;
        std::span<const std::uint8_t> key;
        // A fragment the error message must contain. It shows which check refused the bytes, so a
        // row cannot pass for the wrong reason.
        const char* error;
    };
    const Row rows[] = {
        { "200 bytes", exactly200, key, "too short" },
        { "empty", {}, key, "too short" },
        { "changed byte after the crc", changedAfterCrc, key, "checksum" },
        { "changed crc", changedCrc, key, "checksum" },
        { "no key", good, {}, "no file key" },
        { "body not utf-8", notUtf8, key, "UTF-8" },
        { "zero byte in the body", withZero, key, "zero byte" },
    };

    for (const auto& row : rows)
    {
        const auto decoded = sprfile::decode (row.bytes, row.key);
        EXPECT_TRUE (decoded.result.failed()) << row.name;
        EXPECT_TRUE (decoded.result.getErrorMessage().contains (row.error)) << row.name << ": " << decoded.result.getErrorMessage();
        EXPECT_TRUE (decoded.text.isEmpty()) << row.name;
    }

    // The wrong key still passes the checksum (it covers the scrambled body) but gives other text.
    const std::array<std::uint8_t, 1> otherKey { 0x01 };
    const auto other = sprfile::decode (good, otherKey);
    // Only the texts are compared, so this also holds if the wrongly descrambled bytes are refused
    // and the text is empty.
    EXPECT_NE (other.text, sprfile::decode (good, key).text);
}

TEST (SprFile, ScramblesWithTheRepeatingKeyBehindTheBodysChecksum)
{
    const std::array<std::uint8_t, 2> shortKey { 0x01, 0x02 };
    const auto file = sprfile::encode ("{ }", shortKey);
    // The text bytes 7b 20 7d XOR 01 02 01 give 7a 22 7c, behind the checksum 0x5849. Five bytes
    // also show that encode sets no minimum size; decode does.
    const std::array<std::uint8_t, 5> expected { 0x58, 0x49, 0x7a, 0x22, 0x7c };
    ASSERT_EQ (file.getSize(), expected.size());
    EXPECT_EQ (std::memcmp (file.getData(), expected.data(), expected.size()), 0);

    // No key: nothing to write, nothing read.
    EXPECT_EQ (sprfile::encode ("{ }", {}).getSize(), 0u);
}

TEST (SprFile, EveryFlippedBitIsRefusedAndNoLengthReadsPastTheBytes)
{
    const auto text = textOfFileSize (240);
    const auto good = sprfile::encode (text, key);
    ASSERT_TRUE (sprfile::decode (good, key).result.wasOk());

    // Flips in bytes 0 and 1 damage the stored checksum, later ones the body it covers.
    for (size_t byte = 0; byte < good.getSize(); ++byte)
        for (int bit = 0; bit < 8; ++bit)
        {
            auto flipped = good;
            static_cast<std::uint8_t*> (flipped.getData())[byte] ^= (std::uint8_t) (1 << bit);
            const auto decoded = sprfile::decode (flipped, key);
            EXPECT_TRUE (decoded.result.failed()) << "byte " << byte << " bit " << bit;
            EXPECT_TRUE (decoded.text.isEmpty());
        }

    // Exact-size blocks (so the sanitizer sees any read past them) of every awkward length.
    for (const size_t size : { (size_t) 0, (size_t) 1, (size_t) 2, (size_t) 3, sprfile::minimumFileSize - 1, sprfile::minimumFileSize, (size_t) 1 << 20 })
    {
        juce::MemoryBlock bytes (size, true);
        const auto decoded = sprfile::decode (bytes, key);
        EXPECT_TRUE (decoded.result.failed()) << size;
    }
}
