/*
 * Records changes to modifiables, grouped by section and then by modifiable.
 */
#include "framework/datamodel/LiveSonoplateUpdateResult.h"

namespace framework::datamodel
{

void LiveSonoplateUpdateResult::addChangedModifiable (int sectionId, int modifiableId, int index, int value)
{
    // Indexing creates missing entries at both map levels. Repeated changes to one index are all
    // kept, in call order.
    changedModifiables[sectionId][modifiableId].emplace_back (index, value);
}

} // namespace framework::datamodel
