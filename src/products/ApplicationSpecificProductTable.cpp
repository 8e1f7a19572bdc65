/*
 * Answers questions about one application's products by scanning the record table from front to
 * back. Records of other applications are passed over in every query. Where a MIDI id has several
 * records, the awaited messages and firmware numbers are joined while the initial requests come
 * from the first one. The hidden list also goes through the product table, to turn MIDI ids into
 * content ids.
 */
#include "products/ApplicationSpecificProductTable.h"

#include <algorithm>
#include <string_view>

namespace productDefinitions
{
bool ApplicationSpecificProductTable::isOfThisApplication (const Record& record)
{
    return record.application == std::string_view (thisApplicationName);
}

bool ApplicationSpecificProductTable::matches (const Record& record, std::int32_t midiId)
{
    // The record's id is widened rather than the argument narrowed; narrowed to 16 bits, 65544
    // would match product 8.
    return isOfThisApplication (record) && static_cast<std::int32_t> (record.midiId) == midiId;
}

const ApplicationSpecificProductTable::Record* ApplicationSpecificProductTable::findFirst (std::int32_t midiId) const
{
    for (const auto& record : records)
        if (matches (record, midiId))
            return &record;

    return nullptr;
}

std::vector<std::uint16_t> ApplicationSpecificProductTable::getMidiIdsForApplication() const
{
    std::vector<std::uint16_t> ids;

    for (const auto& record : records)
        if (isOfThisApplication (record))
            ids.push_back (record.midiId);

    return ids;
}

std::vector<std::int32_t> ApplicationSpecificProductTable::getExpectedCommandsToReceiveWhenConnected (std::int32_t midiId) const
{
    std::vector<std::int32_t> commands;

    for (const auto& record : records)
        if (matches (record, midiId))
            commands.insert (commands.end(), record.expectedCommandsWhenConnected.begin(), record.expectedCommandsWhenConnected.end());

    return commands;
}

ApplicationSpecificProductTable::Record::Requests ApplicationSpecificProductTable::getInitialRequestsToSendWhenConnected (std::int32_t midiId) const
{
    const auto* record = findFirst (midiId);
    // An id without a record and a record without requests both give an empty list.
    return record != nullptr ? record->initialRequests : Record::Requests();
}

int ApplicationSpecificProductTable::cmsProductIdOf (int midiId) const
{
    // The last match, which with unique MIDI ids is the only one.
    int cmsProductId = -1;

    for (const auto& product : products)
        if (product.midiId == midiId)
            cmsProductId = product.cmsProductId;

    return cmsProductId;
}

std::vector<int> ApplicationSpecificProductTable::getHiddenProductIdList() const
{
    std::vector<int> hiddenIds;

    for (const auto& hiddenRecord : records)
    {
        if (! isOfThisApplication (hiddenRecord) || ! hiddenRecord.hidden)
            continue;

        // A main product and its variants share one content id: hiding one MIDI id hides nothing
        // while another MIDI id of the same content product stays visible.
        const auto cmsProductId = cmsProductIdOf (hiddenRecord.midiId);
        // Take two MIDI ids of content id 5: with one hidden and one visible, 5 is left out, and
        // with both hidden it is added twice. Ids missing from the product table all look up as
        // -1, so a visible one among them keeps the hidden ones off the list too.
        const auto stillShown = std::any_of (records.begin(),
                                             records.end(),
                                             [&] (const Record& other)
                                             { return isOfThisApplication (other) && ! other.hidden && cmsProductIdOf (other.midiId) == cmsProductId; });

        if (! stillShown)
            hiddenIds.push_back (cmsProductId);
    }

    return hiddenIds;
}

std::vector<std::int32_t> ApplicationSpecificProductTable::getMinimumFirmwareVersion (std::int32_t midiId) const
{
    std::vector<std::int32_t> joined;

    for (const auto& record : records)
        if (matches (record, midiId))
            joined.insert (joined.end(), record.minimumFirmwareVersion.begin(), record.minimumFirmwareVersion.end());

    // Counted after joining, so lists of { 1, 3 } and { 6 } together make 1, 3, 6, while { 1, 3 }
    // alone counts as no requirement.
    if (joined.size() < 3)
        return {};

    // Numbers after the third are dropped, so with two full lists the earlier record wins.
    joined.resize (3);
    return joined;
}
} // namespace productDefinitions
