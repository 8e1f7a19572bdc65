// The one codec of a preset's 32-bit words: most significant byte first, the value signed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace framework::datamodel
{
inline constexpr std::size_t bytesPerWord = 4;

// The word at bytes[0] to bytes[3]; the caller has checked that the four bytes are there. Assembled
// unsigned so that a top byte of 0x80 or more cannot overflow; the cast wraps.
inline std::int32_t readBigEndianWord (const unsigned char* bytes) noexcept
{
    const auto word = (std::uint32_t (bytes[0]) << 24) | (std::uint32_t (bytes[1]) << 16)
                      | (std::uint32_t (bytes[2]) << 8) | std::uint32_t (bytes[3]);
    return static_cast<std::int32_t> (word);
}

// The four bytes of the word, most significant first.
inline std::array<std::uint8_t, bytesPerWord> bigEndianBytes (std::int32_t word) noexcept
{
    const auto u = static_cast<std::uint32_t> (word);
    return { static_cast<std::uint8_t> (u >> 24), static_cast<std::uint8_t> (u >> 16), static_cast<std::uint8_t> (u >> 8), static_cast<std::uint8_t> (u) };
}
} // namespace framework::datamodel
