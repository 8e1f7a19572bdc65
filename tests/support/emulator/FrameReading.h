// TEMPORARY until the device library's frame reader lands.
#pragma once

#include "device/SysexHelpers.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace testsupport
{
struct ReadFrame
{
    int productId = 0;
    int command = 0;
    std::vector<std::uint8_t> payload;
};

inline std::optional<ReadFrame> readReceivedFrame (const std::vector<std::uint8_t>& bytes)
{
    const auto size = bytes.size();
    // The length test must come first, because the reads after it are not bounds-checked.
    if (size < static_cast<std::size_t> (SysexHelpers::headerSize) || bytes[0] != SysexHelpers::sysexStart
        || ! std::equal (std::begin (SysexHelpers::manufacturerId), std::end (SysexHelpers::manufacturerId), bytes.begin() + 1))
        return std::nullopt;

    ReadFrame frame;
    // High byte first: 0x01 then 0x02 gives 0x0102, which is 258.
    frame.productId = (bytes[4] << 8) | bytes[5];
    frame.command = bytes[6];
    const auto dataStart = bytes.begin() + SysexHelpers::headerSize;
    // Without an end byte the search stops at the end of the vector, so a frame cut before its F7
    // is still read, with the data taken as everything after the header.
    const auto dataEnd = std::find (dataStart, bytes.end(), SysexHelpers::sysexEnd);
    juce::Array<juce::uint8> payload;
    SysexHelpers::Drv8x7Unpack (payload, bytes.data() + SysexHelpers::headerSize, static_cast<std::size_t> (dataEnd - dataStart));
    frame.payload.assign (payload.begin(), payload.end());
    return frame;
}
} // namespace testsupport
