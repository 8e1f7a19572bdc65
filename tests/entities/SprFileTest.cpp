#include "entities/SprFile.h"
#include "templates/Crc16.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
const std::array<std::uint8_t, 3> key { 0x10, 0x20, 0x30 };

// A JSON text padded so its file is exactly size bytes.
juce::String textOfFileSize (size_t size)
{
    const juce::String head = "{\"sonoplateName\": \"";
    const juce::String tail = "\"}";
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
    const auto good = sprfile::encode (textOfFileSize (300) + juce::String::fromUTF8 ("\xc3\xa9"), key);

    auto changedAfterCrc = good;
    static_cast<std::uint8_t*> (changedAfterCrc.getData())[2] ^= 0x01;

    auto changedCrc = good;
    static_cast<std::uint8_t*> (changedCrc.getData())[0] ^= 0x80;

    // A well-formed file whose descrambled body is not UTF-8: a lone continuation byte.
    auto notUtf8Text = textOfFileSize (250).toStdString();
    notUtf8Text[40] = (char) 0x80;
    juce::MemoryBlock notUtf8 (notUtf8Text.size() + 2, true);
    auto* raw = static_cast<std::uint8_t*> (notUtf8.getData());
    for (size_t i = 0; i < notUtf8Text.size(); ++i)
        raw[2 + i] = (std::uint8_t) notUtf8Text[i] ^ key[i % key.size()];
    const auto crc = crc16Modbus (raw + 2, notUtf8Text.size());
    raw[0] = (std::uint8_t) (crc >> 8);
    raw[1] = (std::uint8_t) crc;

    const auto exactly200 = sprfile::encode (textOfFileSize (200), key);
    ASSERT_EQ (exactly200.getSize(), 200u);

    struct Row
    {
        const char* name;
        juce::MemoryBlock bytes;
        std::span<const std::uint8_t> key;
        const char* error;
    };
    const Row rows[] = {
        { "200 bytes", exactly200, key, "too short" },
        { "empty", {}, key, "too short" },
        { "changed byte after the crc", changedAfterCrc, key, "checksum" },
        { "changed crc", changedCrc, key, "checksum" },
        { "no key", good, {}, "no file key" },
        { "body not utf-8", notUtf8, key, "UTF-8" },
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
    EXPECT_NE (other.text, sprfile::decode (good, key).text);
}
