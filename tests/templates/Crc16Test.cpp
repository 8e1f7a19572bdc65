// The CRC-16/MODBUS against its published check values and against a bit-at-a-time computation.
#include "templates/Crc16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace
{
// The definition itself: one bit at a time, reflected polynomial 0xA001.
std::uint16_t bitwiseModbus (const std::vector<std::uint8_t>& bytes)
{
    // The register starts at all ones and gets no final inversion, so empty input returns 0xFFFF,
    // as the empty case below expects.
    std::uint16_t crc = 0xFFFF;
    for (const auto byte : bytes)
    {
        // The polynomial is reflected, so a byte enters at the low end and the eight right shifts
        // consume it lowest bit first.
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<std::uint16_t> ((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t> (crc >> 1);
    }
    return crc;
}

std::vector<std::uint8_t> bytesOf (std::string_view text)
{
    return { text.begin(), text.end() };
}

TEST (Crc16Modbus, KnownValues)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        std::uint16_t expected;
    };

    const Case cases[] = {
        { bytesOf ("123456789"), 0x4B37 },
        { {}, 0xFFFF },
        { { 0x00 }, 0x40BF },
        { { 0x01, 0x01, 0x00, 0x20, 0x1F, 0x00, 0x64, 0x02, 0x01, 0x02, 0x03 }, 0xD5DF },
    };

    // Both overloads must agree, container and pointer with length, also for the empty vector.
    for (const auto& c : cases)
    {
        EXPECT_EQ (crc16Modbus (c.bytes), c.expected);
        EXPECT_EQ (crc16Modbus (c.bytes.data(), c.bytes.size()), c.expected);
    }
}

TEST (Crc16Modbus, NibbleTableAgreesWithBitwiseDefinition)
{
    // The fixed seed repeats the same bytes on each run, so a failure can be reproduced.
    std::mt19937 random (37);
    std::uniform_int_distribution<int> byte (0, 255);

    for (std::size_t size : { 1u, 2u, 7u, 64u, 255u, 1000u })
    {
        std::vector<std::uint8_t> bytes (size);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t> (byte (random));

        EXPECT_EQ (crc16Modbus (bytes), bitwiseModbus (bytes)) << size << " bytes";
    }
}

TEST (Crc16Modbus, ContinuesAcrossPieces)
{
    const auto whole = bytesOf ("123456789");
    const std::span<const std::uint8_t> all (whole);

    // The first piece's result is the start value for the second. Cuts 0 and 9 leave one piece
    // empty, which must not change the result.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut)
        EXPECT_EQ (crc16Modbus (all.subspan (cut), crc16Modbus (all.first (cut))), 0x4B37) << "cut at " << cut;

    // With length 0 the start value comes back unchanged, even with a null pointer.
    EXPECT_EQ (crc16Modbus (nullptr, 0, 0x1234), 0x1234);
}
} // namespace
