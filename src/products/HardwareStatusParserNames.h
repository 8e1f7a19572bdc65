// The class names of the hardware-status parsers a product record may name. The device link creates
// the parser whose name equals the record's text byte for byte; an empty or unknown name means none.
#pragma once

#include <array>

namespace productDefinitions::HardwareStatusParserNames
{
// clang-format off
inline constexpr char j7[]                 = "HardwareStatusPackageParserJ7";
inline constexpr char tamsel[]             = "HardwareStatusPackageParserTamsel";
inline constexpr char tamselMini[]         = "HardwareStatusPackageParserTamselMini";
inline constexpr char tamselCompGate[]     = "HardwareStatusPackageParserTamselCompGate";
inline constexpr char tamselMiniCompGate[] = "HardwareStatusPackageParserTamselMiniCompGate";
inline constexpr char tamselWemp[]         = "HardwareStatusPackageParserTamselWemp";
inline constexpr char pirsaYL6[]           = "HardwareStatusPackageParserPirsaYL6";
inline constexpr char brisko[]             = "HardwareStatusPackageParserBrisko";
// clang-format on

inline constexpr std::array<const char*, 8> all { j7, tamsel, tamselMini, tamselCompGate, tamselMiniCompGate, tamselWemp, pirsaYL6, brisko };
} // namespace productDefinitions::HardwareStatusParserNames
