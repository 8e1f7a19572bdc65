// The application-specific product table and the queries this application asks of it. Every query
// looks only at records whose application is this one ("SonoPlate").
//
// The table, with its eleven initial requests, is built during static initialisation, before main,
// so those requests take session ids 2 to 12 from the global protocol context (constant-initialised,
// so usable from any initialiser). Reaching the table earlier, from another initialiser, builds it
// then. The queries may run on any thread; nothing changes the table after it is built.
#pragma once

#include "products/ApplicationSpecificProductDefinition.h"

#include <cstdint>
#include <vector>

class ApplicationSpecificProductDefinitions
{
public:
    ApplicationSpecificProductDefinitions() = delete;

    // The 52 records in table order; the reference stays valid for the life of the process.
    static const std::vector<ApplicationSpecificProductDefinition>& applicationSpecificProductDefinitions();

    // The products this application serves, in the order the product model creates them.
    static std::vector<std::uint16_t> getMidiIdsForApplication();
    static std::vector<std::int32_t> getExpectedCommandsToReceiveWhenConnected (std::int32_t midiId);
    // The same request objects on every call; empty for a product this application sends none to.
    static ApplicationSpecificProductDefinition::Requests getInitialRequestsToSendWhenConnected (std::int32_t midiId);

    // Content product ids whose presets the library hides. The library takes them as a juce::Array
    // through getHiddenProductIDs (storage/HiddenProductIds.h); this is the same list.
    static std::vector<int> getHiddenProductIdList();

    // Major, minor and revision of the lowest firmware accepted, or empty for no requirement.
    static std::vector<std::int32_t> getMinimumFirmwareVersion (std::int32_t midiId);
};
