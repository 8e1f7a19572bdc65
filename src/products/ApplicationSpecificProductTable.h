// Queries over an application-specific table and the product table it refers to. They take both
// tables as references, so the same code answers for the real tables and for small tables in tests.
// Every query only reads; any thread may call them on tables nobody changes.
#pragma once

#include "products/ApplicationSpecificProductDefinition.h"
#include "products/ProductDefinition.h"

#include <cstdint>
#include <vector>

namespace productDefinitions
{
class ApplicationSpecificProductTable
{
public:
    using Record = ApplicationSpecificProductDefinition;

    ApplicationSpecificProductTable (const std::vector<Record>& recordsToRead, const std::vector<ProductDefinition>& productTable)
        : records (recordsToRead)
        , products (productTable)
    {
    }

    // Every record of this application matches; a MIDI id matches the record's 16-bit id widened
    // without sign, so negative ids and ids above 65535 match nothing.

    // The first record of this application with the MIDI id, or null.
    const Record* findFirst (std::int32_t midiId) const;

    // The MIDI ids this application serves, in table order, hidden records included.
    std::vector<std::uint16_t> getMidiIdsForApplication() const;

    // The awaited message types of every matching record, joined in table order.
    std::vector<std::int32_t> getExpectedCommandsToReceiveWhenConnected (std::int32_t midiId) const;

    // The first matching record's requests: the same objects on every call.
    Record::Requests getInitialRequestsToSendWhenConnected (std::int32_t midiId) const;

    // Content product ids whose presets the library hides: for each hidden record, in table order,
    // its product's content id (-1 when the product table lacks the MIDI id), unless a visible record
    // of this application has the same content id. Duplicates stay.
    std::vector<int> getHiddenProductIdList() const;

    // Major, minor and revision of the lowest firmware accepted for the product: the first three
    // numbers of the joined lists of every matching record. Fewer than three numbers mean no
    // requirement, and the result is then empty.
    std::vector<std::int32_t> getMinimumFirmwareVersion (std::int32_t midiId) const;

private:
    static bool isOfThisApplication (const Record& record);
    static bool matches (const Record& record, std::int32_t midiId);
    int cmsProductIdOf (int midiId) const;

    const std::vector<Record>& records;
    const std::vector<ProductDefinition>& products;
};

// The application-specific table in table order. Builds its eleven initial requests with the global
// protocol context as it goes, so they take the context's next session ids in table order.
std::vector<ApplicationSpecificProductDefinition> buildApplicationSpecificProductTable();

// "111000" -> the six product flags, first flag first; a malformed text throws.
std::array<bool, numberOfApplicationProductFlags> applicationProductFlagsFromText (const char* text);
} // namespace productDefinitions
