// The program's one CRC-16: the MODBUS variant (reflected polynomial 0xA001, initial value 0xFFFF, no
// final exclusive-or), computed four bits at a time. The audio preset signal, the exported preset files
// and the data model all check their bytes with it. Stateless; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::uint16_t crc16ModbusInitialValue = 0xFFFF;

// The CRC of bytes, continuing from crc (the initial value for a fresh computation), so that a block can
// be checked in pieces.
std::uint16_t crc16Modbus (std::span<const std::uint8_t> bytes, std::uint16_t crc = crc16ModbusInitialValue) noexcept;
std::uint16_t crc16Modbus (const void* data, std::size_t size, std::uint16_t crc = crc16ModbusInitialValue) noexcept;
