/*
 * Keeps the one application-specific table of the process and answers queries about it. Each query
 * wraps that table and the product table in a short-lived query object and forwards to its method
 * of the same name, so the matching rules live there and not here.
 */
#include "products/ApplicationSpecificProductDefinitions.h"

#include "products/ApplicationSpecificProductTable.h"
#include "products/ProductDefinitions.h"

using productDefinitions::ApplicationSpecificProductTable;

namespace
{
// The query object stores references to the tables and no records, so making one for each call is
// cheap.
ApplicationSpecificProductTable table()
{
    return ApplicationSpecificProductTable (ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions(),
                                            ProductDefinitions::productsDefinitions());
}

// Builds the table before main. Nothing else builds a request during static initialisation, so the
// initial requests take the first session ids whatever order the initialisers run in.
[[maybe_unused]] const auto& tableBuiltBeforeMain = ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions();
} // namespace

const std::vector<ApplicationSpecificProductDefinition>& ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions()
{
    // A local static is built on the first call, and the language makes concurrent first calls
    // wait for it. An initialiser in another source file that calls this early therefore still
    // gets a complete table.
    static const std::vector<ApplicationSpecificProductDefinition> records = productDefinitions::buildApplicationSpecificProductTable();
    return records;
}

std::vector<std::uint16_t> ApplicationSpecificProductDefinitions::getMidiIdsForApplication()
{
    return table().getMidiIdsForApplication();
}

std::vector<std::int32_t> ApplicationSpecificProductDefinitions::getExpectedCommandsToReceiveWhenConnected (std::int32_t midiId)
{
    return table().getExpectedCommandsToReceiveWhenConnected (midiId);
}

ApplicationSpecificProductDefinition::Requests ApplicationSpecificProductDefinitions::getInitialRequestsToSendWhenConnected (std::int32_t midiId)
{
    // The vector is a fresh copy, but its pointers lead to the table's own request objects.
    return table().getInitialRequestsToSendWhenConnected (midiId);
}

std::vector<int> ApplicationSpecificProductDefinitions::getHiddenProductIdList()
{
    return table().getHiddenProductIdList();
}

std::vector<std::int32_t> ApplicationSpecificProductDefinitions::getMinimumFirmwareVersion (std::int32_t midiId)
{
    return table().getMinimumFirmwareVersion (midiId);
}
