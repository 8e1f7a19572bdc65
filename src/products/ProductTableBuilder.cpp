/*
 * Creates the records first, then lets each later step fill its own columns in the same vector; a
 * lookup for an id without a record throws.
 */
#include "products/ProductTableBuilder.h"

#include <stdexcept>
#include <string>

namespace productDefinitions
{
std::vector<ProductDefinition> buildProductTable()
{
    auto records = tableColumns::identitiesAndCapabilities();
    tableColumns::addEffectTemplates (records);
    tableColumns::addParameterVisibility (records);
    tableColumns::addModifiers (records);
    tableColumns::addPanels (records);
    return records;
}

ProductDefinition& tableColumns::recordWithMidiId (std::vector<ProductDefinition>& records, int midiId)
{
    // The returned reference points into the vector, so it dangles once the vector reallocates.
    for (auto& record : records)
        if (record.midiId == midiId)
            return record;

    throw std::logic_error ("product table row for unknown MIDI id " + std::to_string (midiId));
}
} // namespace productDefinitions
