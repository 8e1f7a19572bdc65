// The hardware-status package (SysEx 0x08, unpacked) of each device family, laid out from a panel state.
#pragma once

#include "support/emulator/DeviceState.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace testsupport
{
// The package of the family whose parser class is named; empty for an empty or unknown name.
// Bytes the family does not define are 0.
std::vector<std::uint8_t> buildHardwareStatusPackage (std::string_view parserName, const PanelState& panel);
} // namespace testsupport
