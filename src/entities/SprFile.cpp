/*
 * Packs JSON text into the bytes of a preset file and unpacks it again. encode scrambles the UTF-8
 * body and then puts the checksum of the scrambled bytes in front; decode goes the other way,
 * checking the sum before it unscrambles a copy and tests the text.
 */
#include "entities/SprFile.h"

#include "entities/Utf8Text.h"
#include "templates/Crc16.h"

#include <cstring>

namespace sprfile
{
namespace
{
void scramble (std::uint8_t* body, size_t size, std::span<const std::uint8_t> key)
{
    // Exclusive-or undoes itself, so the same call scrambles and unscrambles. The key must not be
    // empty, as the remainder would divide by zero; both callers check that first.
    for (size_t i = 0; i < size; ++i)
        body[i] ^= key[i % key.size()];
}
} // namespace

juce::MemoryBlock encode (const juce::String& jsonText, std::span<const std::uint8_t> key)
{
    if (key.empty())
        return {};

    const auto utf8 = jsonText.toRawUTF8();
    const auto size = jsonText.getNumBytesAsUTF8();

    juce::MemoryBlock file (size + 2, false);
    auto* bytes = static_cast<std::uint8_t*> (file.getData());
    std::memcpy (bytes + 2, utf8, size);
    scramble (bytes + 2, size, key);

    // Taken after the scrambling, because decode compares it with the body as stored.
    const auto crc = crc16Modbus (bytes + 2, size);
    bytes[0] = static_cast<std::uint8_t> (crc >> 8);
    bytes[1] = static_cast<std::uint8_t> (crc & 0xff);
    return file;
}

Decoded decode (const juce::MemoryBlock& bytes, std::span<const std::uint8_t> key)
{
    // This also ensures that the two checksum bytes exist and that the subtraction below cannot
    // wrap.
    if (bytes.getSize() < minimumFileSize)
        return { juce::Result::fail ("too short for a preset file (" + juce::String ((juce::int64) bytes.getSize()) + " bytes)"), {} };

    if (key.empty())
        return { juce::Result::fail ("no file key"), {} };

    const auto* data = static_cast<const std::uint8_t*> (bytes.getData());
    const auto size = bytes.getSize() - 2;
    const auto stored = static_cast<std::uint16_t> ((data[0] << 8) | data[1]);

    if (crc16Modbus (data + 2, size) != stored)
        return { juce::Result::fail ("checksum mismatch"), {} };

    juce::HeapBlock<std::uint8_t> body (size);
    std::memcpy (body.get(), data + 2, size);
    scramble (body.get(), size, key);

    const auto* text = reinterpret_cast<const char*> (body.get());
    // A zero byte would end the text early: what was parsed would not be what the file holds.
    if (std::memchr (text, 0, size) != nullptr)
        return { juce::Result::fail ("the body holds a zero byte"), {} };

    if (! utf8text::isWellFormed (text, size))
        return { juce::Result::fail ("the body is not UTF-8 text"), {} };

    return { juce::Result::ok(), utf8text::toStringOrEmpty (text, size) };
}
} // namespace sprfile
