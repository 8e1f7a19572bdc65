/*
 * Converts the id list of the application's product definitions into the juce::Array the library
 * model takes, reserving the full size before copying.
 */
#include "storage/HiddenProductIds.h"

#include "products/ApplicationSpecificProductDefinitions.h"

namespace productDefinitions
{
juce::Array<int> getHiddenProductIDs()
{
    const auto ids = ApplicationSpecificProductDefinitions::getHiddenProductIdList();

    juce::Array<int> result;
    result.ensureStorageAllocated (static_cast<int> (ids.size()));

    for (const auto id : ids)
        result.add (id);

    return result;
}
} // namespace productDefinitions
