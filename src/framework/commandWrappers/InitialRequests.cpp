/*
 * Builds the two lists of opening requests, one for each kind of device. A request draws its
 * session id from the global context when it is constructed, not when it is added to the list, so
 * the order of the statements fixes the ids. Construction and push_back therefore run in the same
 * order, which keeps the ids rising along the list. The local helpers prepare the queries that
 * differ little between uses, and the list builders add further includes and columns to them.
 */
#include "framework/commandWrappers/InitialRequests.h"

#include "framework/commandProtocol/command/FixedMessages.h"
#include "framework/commandWrappers/CommandWrappersBoards.h"
#include "framework/datamodel/FrameworkConstants.h"
#include "framework/datamodel/SettingsAllowedValue.h"

namespace framework::commandWrappers
{

namespace
{
using datamodel::Comparator;

// The device answers with the effect list it knows when asked for this one effect id.
constexpr const char* initialEffectId = "48012";
constexpr std::uint32_t initialEventId = 13;

// The direction is passed as text because the query compares against a string; each call takes one
// session id.
std::shared_ptr<commands::MidiPCMappingReadRequest> midiPCMappingRead (const char* direction)
{
    auto request = std::make_shared<commands::MidiPCMappingReadRequest> (context);
    request->query.where (datamodel::MidiPCMapping::Names::_direction, Comparator::equals, direction);
    return request;
}

// Every settings group (the empty name), filtered on the group query before the settings are included.
std::shared_ptr<commands::SettingsReadRequest> settingsRead()
{
    auto request = std::make_shared<commands::SettingsReadRequest> (context);
    request->query.where (datamodel::SettingsGroup::Names::_name, Comparator::equals, "")
        .include (datamodel::Setting::Names::_table);
    return request;
}
} // namespace

InitialRequests buildDelayWithBoardsInitialRequests()
{
    InitialRequests requests;
    requests.reserve (7);

    requests.push_back (std::make_shared<commands::MidiCCMappingReadRequest> (context));
    // The slot argument 0 has no effect, as liveSonoplateGet puts only the layer into the query.
    requests.push_back (liveSonoplateGet (0, datamodel::PersistenceLayer::layer2));

    // Third to be built: with the counter at its start value of 1, the two requests above take 2
    // and 3 and this one takes 4.
    auto effectRead = std::make_shared<commands::EffectReadRequest> (context);
    effectRead->query.where (datamodel::Effect::Names::_id, Comparator::equals, initialEffectId);
    requests.push_back (effectRead);

    // Two separate statements keep direction 0 ahead of direction 1 in both id and position.
    requests.push_back (midiPCMappingRead ("0"));
    requests.push_back (midiPCMappingRead ("1"));

    auto settings = settingsRead();
    // The key and value columns belong to the included settings table, so this list depends on the
    // include made in settingsRead.
    settings->query.selectList = { datamodel::SettingsGroup::Names::_name,
                                   datamodel::Setting::Names::_key,
                                   datamodel::Setting::Names::_value };
    requests.push_back (settings);

    requests.push_back (boardPreview());
    return requests;
}

InitialRequests buildMultiEffectBoardInitialRequests()
{
    InitialRequests requests;
    requests.reserve (4);

    // Takes the first id of this list, which is 9 when the delay's seven requests have used 2 to
    // 8.
    requests.push_back (std::make_shared<commandProtocol::command::EventRequest> (context, initialEventId));
    requests.push_back (liveSonoplateGet (0, datamodel::PersistenceLayer::layer2));

    auto settings = settingsRead();
    // Follows the last include, the settings, so the allowed values nest under each setting; a
    // plain include would place them beside the settings, under the group.
    settings->query.thenInclude (datamodel::SettingsAllowedValue::Names::_table);
    settings->query.selectList = { datamodel::selectAll };
    requests.push_back (settings);

    requests.push_back (boardPreview());
    return requests;
}

} // namespace framework::commandWrappers
