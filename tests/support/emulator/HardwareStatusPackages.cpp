#include "support/emulator/HardwareStatusPackages.h"

#include "products/HardwareStatusParserNames.h"

namespace testsupport
{
namespace
{
namespace names = productDefinitions::HardwareStatusParserNames;

using Package = std::vector<std::uint8_t>;

void putLittleEndian16 (Package& package, std::size_t at, std::uint16_t value)
{
    package[at] = static_cast<std::uint8_t> (value & 0xFF);
    package[at + 1] = static_cast<std::uint8_t> (value >> 8);
}

void putBit (Package& package, std::size_t at, int bit, bool set)
{
    if (set)
        package[at] = static_cast<std::uint8_t> (package[at] | (1u << bit));
}

void putKnobs (Package& package, const PanelState& panel, int count)
{
    for (int knob = 0; knob < count; ++knob)
        putLittleEndian16 (package, static_cast<std::size_t> (2 * knob), panel.knobs[static_cast<std::size_t> (knob)]);
}

std::uint8_t twoBits (int position)
{
    return static_cast<std::uint8_t> (position & 0x03);
}

Package tamsel (const PanelState& panel)
{
    Package package (13, 0);
    putKnobs (package, panel, 4);
    putBit (package, 10, 5, panel.dip1);
    putBit (package, 10, 6, panel.dip2);
    package[12] = twoBits (panel.toggles[0]);
    return package;
}

Package mini (const PanelState& panel)
{
    Package package (6, 0);
    putKnobs (package, panel, 3);
    return package;
}

Package compGate (const PanelState& panel)
{
    Package package (11, 0);
    putKnobs (package, panel, 4);
    putBit (package, 10, 4, panel.dip1);
    putBit (package, 10, 3, panel.dip2);
    return package;
}

Package wemp (const PanelState& panel)
{
    Package package (21, 0);
    putKnobs (package, panel, 4);
    putLittleEndian16 (package, 12, panel.wemp);
    putBit (package, 20, 4, panel.dip1);
    putBit (package, 20, 3, panel.dip2);
    return package;
}

Package j7 (const PanelState& panel)
{
    Package package (21, 0);
    putKnobs (package, panel, 4);
    // Toggle 2 is split: its high bit is bit 6 of byte 11, its low bit bit 4 of byte 8.
    putBit (package, 8, 4, (panel.toggles[1] & 1) != 0);
    putBit (package, 11, 6, (panel.toggles[1] & 2) != 0);
    package[12] = twoBits (panel.toggles[0]);
    putLittleEndian16 (package, 18, panel.pedal);
    putBit (package, 20, 4, panel.dip1);
    putBit (package, 20, 3, panel.dip2);
    return package;
}

Package pirsaYL6 (const PanelState& panel)
{
    Package package (31, 0);
    putKnobs (package, panel, 4);
    putLittleEndian16 (package, 18, panel.wemp);
    putBit (package, 26, 4, panel.dip1);
    putBit (package, 26, 3, panel.dip2);
    putBit (package, 26, 5, panel.pedalInserted);
    putLittleEndian16 (package, 29, panel.pedal);
    return package;
}

Package brisko (const PanelState& panel)
{
    Package package (30, 0);
    // The bit is set while no pedal is plugged in.
    putBit (package, 24, 6, ! panel.pedalInserted);
    package[28] = static_cast<std::uint8_t> (panel.toggles[0]);
    package[29] = static_cast<std::uint8_t> (panel.toggles[1]);
    return package;
}
} // namespace

std::vector<std::uint8_t> buildHardwareStatusPackage (std::string_view parserName, const PanelState& panel)
{
    if (parserName == names::tamsel)
        return tamsel (panel);
    if (parserName == names::tamselMini || parserName == names::tamselMiniCompGate)
        return mini (panel);
    if (parserName == names::tamselCompGate)
        return compGate (panel);
    if (parserName == names::tamselWemp)
        return wemp (panel);
    if (parserName == names::j7)
        return j7 (panel);
    if (parserName == names::pirsaYL6)
        return pirsaYL6 (panel);
    if (parserName == names::brisko)
        return brisko (panel);
    return {};
}
} // namespace testsupport
