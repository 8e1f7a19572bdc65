// What one application does with a product: whether it serves it, which messages it awaits and which
// command-protocol requests it sends after the device connects, the lowest firmware it accepts and a
// few flags. One table serves several applications; every reader filters on the application's name.
#pragma once

#include "framework/commandProtocol/CommandProtocolBase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace productDefinitions
{
// The name this application's records carry, compared byte for byte. A fixed text, not a setting.
inline constexpr char thisApplicationName[] = "SonoPlate";

inline constexpr int numberOfApplicationProductFlags = 6;
} // namespace productDefinitions

// A plain value. Copies share the request objects (they are built once and never changed); everything
// else is copied.
struct ApplicationSpecificProductDefinition
{
    struct defaultSonoplateIDForSonoplateEffectTemplate
    {
        std::string templateName;
        std::string sonoplateId;
    };

    using Requests = std::vector<std::shared_ptr<framework::commandProtocol::CommandProtocolBase>>;

    std::string application;
    std::uint16_t midiId = 0;
    // Application message type numbers that must each have been handled once after connecting.
    std::vector<std::int32_t> expectedCommandsWhenConnected;
    // Requests to send after connecting, in list order; the handler sends them from the last entry.
    Requests initialRequests;
    bool hidden = false;
    // Copied into the product model by position; nothing reads them afterwards.
    std::array<bool, productDefinitions::numberOfApplicationProductFlags> productFlags {};
    // Empty, or major, minor and revision of the lowest firmware this application accepts.
    std::vector<std::int32_t> minimumFirmwareVersion;
    std::vector<defaultSonoplateIDForSonoplateEffectTemplate> defaultSonoplates;
};
