#include "templates/Crc16.h"

#include <array>

namespace
{
// Entry n is the register that four reflected shifts with the polynomial 0xA001 make of n.
// clang-format off
constexpr std::array<std::uint16_t, 16> nibbleTable {
    0x0000, 0xCC01, 0xD801, 0x1400,
    0xF001, 0x3C00, 0x2800, 0xE401,
    0xA001, 0x6C00, 0x7800, 0xB401,
    0x5000, 0x9C01, 0x8801, 0x4400,
};
// clang-format on
} // namespace

std::uint16_t crc16Modbus (std::span<const std::uint8_t> bytes, std::uint16_t crc) noexcept
{
    // The reflected register takes the low nibble of each byte first.
    for (const auto byte : bytes)
    {
        crc = static_cast<std::uint16_t> ((crc >> 4) ^ nibbleTable[(crc ^ byte) & 0x0F]);
        crc = static_cast<std::uint16_t> ((crc >> 4) ^ nibbleTable[(crc & 0x0F) ^ (byte >> 4)]);
    }

    return crc;
}

std::uint16_t crc16Modbus (const void* data, std::size_t size, std::uint16_t crc) noexcept
{
    if (data == nullptr || size == 0)
        return crc;

    return crc16Modbus (std::span<const std::uint8_t> (static_cast<const std::uint8_t*> (data), size), crc);
}
