/*
 * Searches the product table and copies the matching record into a DeviceProfile. The public
 * lookups return an empty optional when no record fits, while the two named products go through
 * requireProfile, which throws, so a table without them stops the caller with the missing id in
 * the message. Where several records match, the first in table order wins.
 */
#include "support/emulator/DeviceProfile.h"

#include "products/ProductDefinitions.h"

#include <stdexcept>

namespace testsupport
{
namespace
{
DeviceProfile profileOf (const productDefinitions::ProductDefinition& record)
{
    DeviceProfile profile;
    // The cast keeps the low 16 bits; the two named ids, 54 and 258, pass through unchanged.
    profile.productId = static_cast<std::uint16_t> (record.midiId);
    profile.usesIdentityDiscovery = record.usesIdentityDiscovery;
    profile.usesCommandProtocol = record.usesCommandProtocol;
    // A record without boards gives zero for both counts, whatever numbers it carries, so loops
    // over boards and slots do nothing.
    profile.numberOfBoards = record.hasBoards ? record.numberOfBoards : 0;
    profile.slotsPerBoard = record.hasBoards ? record.slotsPerBoard : 0;
    profile.hardwareStatusParserName = record.hardwareStatusParserName;
    profile.hardwareStatusParserArg = record.hardwareStatusParserArg;
    profile.hardwareStatusParserFlag = record.hardwareStatusParserFlag;
    profile.serialNumberIsText = record.serialNumberIsText;
    return profile;
}

DeviceProfile requireProfile (int midiId)
{
    if (auto profile = DeviceProfile::fromProductTable (midiId))
        return *profile;

    throw std::logic_error ("the product table lacks MIDI id " + std::to_string (midiId));
}
} // namespace

std::optional<DeviceProfile> DeviceProfile::fromProductTable (int midiId)
{
    for (const auto& record : ProductDefinitions::productsDefinitions())
        if (record.midiId == midiId)
            return profileOf (record);

    return std::nullopt;
}

std::optional<DeviceProfile> DeviceProfile::forParserFamily (std::string_view parserName)
{
    // Without this check an empty name would match a discovered product whose record names no
    // parser.
    if (parserName.empty())
        return std::nullopt;

    for (const auto& record : ProductDefinitions::productsDefinitions())
        if (record.usesIdentityDiscovery && ! record.usesCommandProtocol && record.hardwareStatusParserName == parserName)
            return profileOf (record);

    return std::nullopt;
}

DeviceProfile DeviceProfile::delayWithBoards()
{
    return requireProfile (delayWithBoardsId);
}

DeviceProfile DeviceProfile::multiEffectBoard()
{
    return requireProfile (multiEffectBoardId);
}
} // namespace testsupport
