// The exported preset file (.spr): a big-endian CRC-16/MODBUS of the body, then the body, which is the
// UTF-8 text of a JSON object scrambled by exclusive-or with a repeating key. The library's export writes
// it, the shell's import reads it.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <span>

namespace sprfile
{
// A file of this size or smaller is not a preset file.
inline constexpr size_t minimumFileSize = 201;

// The file of the JSON text; an empty block for an empty key (nothing is ever written unscrambled).
juce::MemoryBlock encode (const juce::String& jsonText, std::span<const std::uint8_t> key);

struct Decoded
{
    juce::Result result = juce::Result::ok();
    juce::String text; // empty unless result is ok
};

// The text of a file's bytes. Refused, saying why: fewer than minimumFileSize bytes, a CRC that does not
// match, an empty key, or a body that is not well-formed UTF-8 or holds a zero byte. The JSON itself is the caller's to parse.
Decoded decode (const juce::MemoryBlock& bytes, std::span<const std::uint8_t> key);
} // namespace sprfile
