// What the emulated device holds: the records its command-protocol side serves and changes, and the
// front panel and identity its SysEx side reports.
#pragma once

#include "support/emulator/DeviceProfile.h"

#include "framework/datamodel/Effect.h"
#include "framework/datamodel/MidiCCMapping.h"
#include "framework/datamodel/MidiPCMapping.h"
#include "framework/datamodel/SettingsGroup.h"
#include "framework/datamodel/Sonoplate.h"
#include "framework/datamodel/views/AssignedLiveSonoplate.h"
#include "framework/datamodel/views/AssignedSonoplate.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport
{
// The four values of the device's version answer, in wire order.
struct DeviceVersions
{
    std::uint32_t commandProtocolVersion = 1;
    std::uint32_t datamodelId = 1;
    std::uint32_t datamodelVersion = 8;
    std::uint32_t commandHandlerVersion = 0;
};

struct CommandProtocolState
{
    DeviceVersions versions;
    std::vector<framework::datamodel::Sonoplate> presets;
    // One entry per board slot, in board order (board 1 slot 0, board 1 slot 1, board 2 slot 0 ...).
    std::vector<framework::datamodel::views::AssignedSonoplate> assignments;
    std::vector<framework::datamodel::SettingsGroup> settingsGroups;
    framework::datamodel::views::AssignedLiveSonoplate live;
    std::vector<framework::datamodel::Effect> effects;
    std::vector<framework::datamodel::MidiPCMapping> pcMappings;
    std::vector<framework::datamodel::MidiCCMapping> ccMappings;

    // The preset with that id, or null.
    framework::datamodel::Sonoplate* findPreset (const std::string& spId);
    framework::datamodel::SettingsGroup* findGroup (const std::string& name);

    // A filled device of the profile's shape: every board slot holds one of a few presets (with
    // data), the five settings groups, a live preset with values in layer 1, one effect and a
    // program-change mapping in each direction.
    static CommandProtocolState defaultFor (const DeviceProfile& profile);
};

// The front panel as the status package reports it. Each family reads only the fields it has.
struct PanelState
{
    std::array<std::uint16_t, 4> knobs { 100, 200, 300, 400 };
    std::uint16_t wemp = 0;
    // The expression pedal's value; the J7 reports the same field as its converter value.
    std::uint16_t pedal = 0;
    bool dip1 = false;
    bool dip2 = false;
    // Toggle positions: 0 to 3 where a family reads two bits, a signed byte on the Brisko.
    std::array<int, 2> toggles { 0, 0 };
    bool pedalInserted = false;
};

struct SysexState
{
    // Sent little-endian in the identity reply.
    std::uint32_t firmwareWord = 0x04030201u;
    PanelState panel;
    std::uint32_t serialNumber = 12345;
    std::string serialNumberText = "EMU-0001";
    bool serialNumberIsText = false;
    // Acknowledgement of a preset in the edit buffer (0x41 -> 0x47).
    std::uint8_t ackType = 1;
    std::string ackText = "[]";
};
} // namespace testsupport
