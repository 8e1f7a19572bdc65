// What the emulated device is, taken from the product table: its id, how it is found, which side of
// the protocol it speaks, its boards and the layout of its hardware-status package.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace testsupport
{
struct DeviceProfile
{
    std::uint16_t productId = 0;
    bool usesIdentityDiscovery = false;
    bool usesCommandProtocol = false;
    int numberOfBoards = 0;
    int slotsPerBoard = 0;
    std::string hardwareStatusParserName;
    int hardwareStatusParserArg = 0;
    bool hardwareStatusParserFlag = false;
    bool serialNumberIsText = false;

    // The first record of the product table with that MIDI id; nothing for an id the table lacks.
    static std::optional<DeviceProfile> fromProductTable (int midiId);

    // The first SysEx product (found by the identity request) whose record names that parser class.
    static std::optional<DeviceProfile> forParserFamily (std::string_view parserName);

    // The two command-protocol products: the delay with 64 boards of 2 slots and the board with 14 of 1.
    static DeviceProfile delayWithBoards();
    static DeviceProfile multiEffectBoard();

    static constexpr int delayWithBoardsId = 54;
    static constexpr int multiEffectBoardId = 258;
};
} // namespace testsupport
