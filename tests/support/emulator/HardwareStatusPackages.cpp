#include "support/emulator/HardwareStatusPackages.h"

#include "products/HardwareStatusParserNames.h"

namespace testsupport
{
namespace
{
namespace names = productDefinitions::HardwareStatusParserNames;

struct Bit
{
    int byte = -1; // -1: the family has no such bit
    int bit = 0;
};

// Where a family keeps each panel field. Knobs are little-endian 16-bit values from byte 0 on; the
// wemp and pedal values are little-endian 16-bit values at their byte; -1 where the family has none.
struct Layout
{
    const char* family;
    std::size_t length;
    int knobs;
    int wempAt;
    int pedalAt;
    Bit dip1;
    Bit dip2;
    Bit pedalInserted; // set while a pedal is plugged in
    Bit pedalAbsent; // set while none is
    int toggle1At; // two bits: bits 0 and 1 of that byte
    Bit toggle2Low;
    Bit toggle2High;
    int toggleBytesAt; // both toggles as signed bytes, from that byte on
};

// clang-format off
const Layout layouts[] = {
    // family                     length knobs wemp pedal  dip1       dip2       inserted   absent     toggle1 toggle2 low/high   toggle bytes
    { names::tamsel,             13,    4,    -1,  -1,    { 10, 5 }, { 10, 6 }, {},        {},        12,     {},        {},      -1 },
    { names::tamselMini,          6,    3,    -1,  -1,    {},        {},        {},        {},        -1,     {},        {},      -1 },
    { names::tamselMiniCompGate,  6,    3,    -1,  -1,    {},        {},        {},        {},        -1,     {},        {},      -1 },
    { names::tamselCompGate,     11,    4,    -1,  -1,    { 10, 4 }, { 10, 3 }, {},        {},        -1,     {},        {},      -1 },
    { names::tamselWemp,         21,    4,    12,  -1,    { 20, 4 }, { 20, 3 }, {},        {},        -1,     {},        {},      -1 },
    { names::j7,                 21,    4,    -1,  18,    { 20, 4 }, { 20, 3 }, {},        {},        12,     { 8, 4 },  { 11, 6 }, -1 },
    { names::pirsaYL6,           31,    4,    18,  29,    { 26, 4 }, { 26, 3 }, { 26, 5 }, {},        -1,     {},        {},      -1 },
    { names::brisko,             30,    0,    -1,  -1,    {},        {},        {},        { 24, 6 }, -1,     {},        {},      28 },
};
// clang-format on

using Package = std::vector<std::uint8_t>;

void putLittleEndian16 (Package& package, int at, std::uint16_t value)
{
    if (at < 0)
        return;

    package[static_cast<std::size_t> (at)] = static_cast<std::uint8_t> (value & 0xFF);
    package[static_cast<std::size_t> (at) + 1] = static_cast<std::uint8_t> (value >> 8);
}

void putBit (Package& package, Bit position, bool set)
{
    if (position.byte >= 0 && set)
        package[static_cast<std::size_t> (position.byte)] |= static_cast<std::uint8_t> (1u << position.bit);
}
} // namespace

std::vector<std::uint8_t> buildHardwareStatusPackage (std::string_view parserName, const PanelState& panel)
{
    for (const auto& layout : layouts)
    {
        if (parserName != layout.family)
            continue;

        Package package (layout.length, 0);

        for (int knob = 0; knob < layout.knobs; ++knob)
            putLittleEndian16 (package, 2 * knob, panel.knobs[static_cast<std::size_t> (knob)]);

        putLittleEndian16 (package, layout.wempAt, panel.wemp);
        putLittleEndian16 (package, layout.pedalAt, panel.pedal);
        putBit (package, layout.dip1, panel.dip1);
        putBit (package, layout.dip2, panel.dip2);
        putBit (package, layout.pedalInserted, panel.pedalInserted);
        putBit (package, layout.pedalAbsent, ! panel.pedalInserted);

        if (layout.toggle1At >= 0)
            package[static_cast<std::size_t> (layout.toggle1At)] |= static_cast<std::uint8_t> (panel.toggles[0] & 0x03);

        putBit (package, layout.toggle2Low, (panel.toggles[1] & 1) != 0);
        putBit (package, layout.toggle2High, (panel.toggles[1] & 2) != 0);

        if (layout.toggleBytesAt >= 0)
        {
            package[static_cast<std::size_t> (layout.toggleBytesAt)] = static_cast<std::uint8_t> (panel.toggles[0]);
            package[static_cast<std::size_t> (layout.toggleBytesAt) + 1] = static_cast<std::uint8_t> (panel.toggles[1]);
        }

        return package;
    }

    return {};
}
} // namespace testsupport
