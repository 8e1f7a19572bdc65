/*
 * Turns decoded device messages into changes of the shared model, the preset database and the
 * settings list, or into events for the listener. Texts are converted and numbers compared with
 * the current product's counts before they are used. Handlers of requests collect the outcome in
 * an answer and send it last, after the effects it reports. Handlers of answers may append further
 * reads to the initial list, which the base session works through before it ends the initial
 * phase. The board lock guards the current product, the settings lock the merged groups and the
 * list lock the initial requests.
 */
#include "device/ApplicationSpecificCommandProtocolHandler.h"

#include "device/ApplicationProtocolMessages.h"
#include "device/CommandProtocolMessages.h"
#include "device/SettingsMerge.h"
#include "entities/Utf8Text.h"

#include "framework/commandWrappers/CommandWrappers.h"
#include "framework/datamodel/FrameworkConstants.h"
#include "products/ProductDefinitions.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

namespace
{
namespace cmd = framework::commands;
namespace dm = framework::datamodel;
namespace groupNames = dm::keys::groupNames;
namespace keyNames = dm::keys::names;

constexpr std::uint32_t statusSuccess = 0;
constexpr std::uint32_t statusFailure = 1;
// Answers an assignment request that succeeded but lists no entries; a bad entry is answered with
// statusFailure instead.
constexpr std::uint32_t statusEmptyList = 12;

// The one artist id a preset made on the device may carry without an account.
constexpr const char* localArtistId = "local";

void log (const juce::String& text)
{
    juce::Logger::writeToLog ("Command protocol: " + text);
}

// Compares the text over its full length, so a received name with an embedded null character does
// not match the part before it.
bool sameName (const std::string& name, const char* constant)
{
    return std::string_view (name) == std::string_view (constant);
}

// The preset blob: every word as four big-endian bytes, in order.
juce::MemoryBlock blobOf (const dm::SonoplateData& data)
{
    const auto bytes = data.getByteArray<char>();
    // The block copies the bytes, so it stays valid after the local array is gone.
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

// Must hold before validates or blobOf is used: both take the preset's words without asking
// whether they are present.
bool hasWords (const dm::Sonoplate& preset)
{
    return preset.spData.isPresent() && ! preset.spData.get().data.empty();
}

// The template of the preset's effect on the connected product; empty when there is none.
juce::String templateOf (int midiId, std::uint32_t effectId)
{
    // An id above the largest int, such as 2147483648, would not survive the cast below. Callers
    // treat the empty template as a refusal.
    if (effectId == 0 || effectId > static_cast<std::uint32_t> (std::numeric_limits<int>::max()))
        return {};

    return juce::String (ProductDefinitions::getEffectTemplateName (midiId, static_cast<int> (effectId)));
}

// Checks the words against the given template on the given product; callers rule out an empty
// template first.
bool validates (int midiId, const juce::String& templateName, const dm::Sonoplate& preset)
{
    return ProductDefinitions::validateSonoplateData (midiId, templateName.toStdString(), preset.spData.get());
}
} // namespace

//==============================================================================
ApplicationSpecificCommandProtocolHandler::ApplicationSpecificCommandProtocolHandler (DeviceViews& v, CommandProtocolTiming timing)
    : CommandProtocolHandler ([this]
                              { return sharedDataModel->connected.load(); },
                              timing)
    , views (v)
{
}

// The timers stop here, while the model reference and the views still exist. The base destructor
// stops them too, but runs only after this class's members are destroyed, and the callback handed
// to the base reads one of them.
ApplicationSpecificCommandProtocolHandler::~ApplicationSpecificCommandProtocolHandler()
{
    stopTimer (initialRequestsTimerId);
    stopTimer (responseTimerId);
}

// Goes straight to the listener, past the send queue: onMessageSend drops responses and would
// otherwise hold the message behind a request in flight.
template <typename Response>
void ApplicationSpecificCommandProtocolHandler::sendAnswer (const Response& response)
{
    deliver (SendSerializedCommandProtocolMessageOnMidi (response.getSerialized()));
}

ApplicationSpecificCommandProtocolHandler::BoardShape ApplicationSpecificCommandProtocolHandler::readBoardShape()
{
    auto& model = *sharedDataModel;
    BoardShape shape;

    // The product pointer is used only under this lock. Callers get a copy of the counts, which
    // may be out of date by the time they write, so storeBoard checks its index again.
    const juce::ScopedLock hold (model.connectedProduct.boardLock);

    if (const auto* product = model.products.getCurrentProduct())
    {
        // Negative counts become 0, because callers cast them to unsigned types, where -1 would
        // turn into a huge limit and let bad numbers through.
        shape.boards = std::max (0, product->numberOfBoards);
        shape.slotsPerBoard = std::max (0, product->slotsPerBoard);
        shape.effectSlots = product->slots.size();
        shape.hasBoards = product->hasBoards && shape.boards > 0;
    }

    return shape;
}

// Gives null for an empty id without asking the database, so an unassigned slot simply has no
// preset.
BE_Sonoplate::Ptr ApplicationSpecificCommandProtocolHandler::findStored (const juce::String& id)
{
    if (id.isEmpty())
        return {};

    return sharedDataModel->storage.database->getSonoplateById (id);
}

// The session sends from the end of this list, so the request appended last goes out first. An
// answered initial request is removed before its handler runs, so appending here cannot make the
// session remove the wrong one.
void ApplicationSpecificCommandProtocolHandler::appendInitialRequest (RequestPointer request)
{
    const juce::ScopedLock hold (initialRequestsLock);
    initialRequests.add (std::move (request));
}

//==============================================================================
void ApplicationSpecificCommandProtocolHandler::handleAssignedSonoplateReadResponse (cmd::AssignedSonoplateReadResponse& response)
{
    // A failed answer may carry a cut list.
    if (response.status != statusSuccess)
        return;

    const auto shape = readBoardShape();
    const auto boards = static_cast<std::uint64_t> (shape.boards);
    const auto slots = static_cast<std::uint64_t> (shape.slotsPerBoard);

    // The list must cover the product exactly: 2 boards of 3 slots need 6 entries. The product is
    // formed in 64 bits so that large counts cannot wrap into a match.
    if (boards == 0 || slots == 0 || boards * slots != static_cast<std::uint64_t> (response.result.size()))
        return;

    juce::StringArray allIds;
    juce::Array<juce::String> boardIds;
    std::uint64_t board = 0;

    for (const auto& entry : response.result)
    {
        // Entries come in board order; a board number that goes down ends the walk.
        while (board <= boards && static_cast<std::uint64_t> (entry.boardNumber) != board + 1)
        {
            // Received boards count from 1, the local index from 0. With entries for boards 1, 1,
            // 1, 2 the index stays 0 for three entries; the fourth clears the ids and moves it to
            // 1. Another entry for board 1 would then run the index past the last board.
            boardIds.clear();
            ++board;
        }

        if (board > boards)
            break;

        // Slots count from 0, so with 3 slots the number 3 is skipped. A board left short of ids
        // by this is not stored.
        if (static_cast<std::uint64_t> (entry.slotNumber) >= slots)
            continue;

        const auto id = utf8text::toStringOrEmpty (entry.sonoplateId);
        allIds.add (id);
        boardIds.add (id);
        // Called after each accepted entry, but it acts only when the ids fill the board: with 3
        // slots the first two calls do nothing and the third stores it.
        storeBoard (static_cast<int> (board), boardIds, shape.slotsPerBoard);
    }

    // A preset may sit in several slots but is asked for once. Ids that differ in case count as
    // different.
    allIds.sort (false);
    allIds.removeDuplicates (false);

    for (const auto& id : allIds)
        if (id.isNotEmpty() && findStored (id) == nullptr)
            appendInitialRequest (framework::commandWrappers::getSonoplate (id.toStdString(), true));
}

void ApplicationSpecificCommandProtocolHandler::storeBoard (int index, const juce::Array<juce::String>& ids, int slotsPerBoard)
{
    auto& model = *sharedDataModel;

    if (! model.connected.load() || ids.size() != slotsPerBoard)
        return;

    // Held from the index check to the write, so the board is written to the same product the
    // index was checked against.
    const juce::ScopedLock hold (model.connectedProduct.boardLock);

    if (const auto* product = model.products.getCurrentProduct(); product == nullptr || ! juce::isPositiveAndBelow (index, product->numberOfBoards))
        return;

    // Runs parallel to the ids, with null where a slot is empty or its preset is not in the
    // database yet.
    juce::Array<BE_Sonoplate::Ptr> presets;
    for (const auto& id : ids)
        presets.add (findStored (id));

    model.products.setBoard ("Board " + juce::String (index), {}, ids, presets, -1, index);
}

// Entries are judged one by one: with one bad entry among three, the other two are still delivered
// and the answer reports failure.
void ApplicationSpecificCommandProtocolHandler::handleAssignedSonoplateUpdateRequest (cmd::AssignedSonoplateUpdateRequest& request)
{
    cmd::AssignedSonoplateUpdateResponse answer (request);
    answer.status = statusSuccess;
    answer.result = 0;

    if (request.status != statusSuccess)
        answer.status = statusFailure;
    else if (request.payload.empty())
        answer.status = statusEmptyList;
    else
        for (const auto& entry : request.payload)
        {
            const auto id = utf8text::toStringOrEmpty (entry.sonoplateId);
            // Read again for each entry, because the listener runs inside deliver and may have
            // changed the model since the previous one.
            const auto shape = readBoardShape();

            if (id.isEmpty() || findStored (id) == nullptr
                || ! entry.isWithin (static_cast<std::uint32_t> (shape.boards), static_cast<std::uint32_t> (shape.slotsPerBoard))
                || entry.slotNumber >= static_cast<std::uint32_t> (shape.effectSlots))
            {
                // The failure stays set even if later entries are good. The slot must also lie
                // below the product's effect slots: with 4 slots on a board but 3 effect slots,
                // slot 3 is refused.
                answer.status = statusFailure;
                continue;
            }

            deliver (onAssignedSonoplateUpdateRequestReceivedMessage (static_cast<int> (entry.boardNumber), static_cast<int> (entry.slotNumber), id));
        }

    sendAnswer (answer);
}

//==============================================================================
void ApplicationSpecificCommandProtocolHandler::handleSonoplateReadResponse (cmd::SonoplateReadResponse& response)
{
    if (response.status != statusSuccess || response.result.empty())
        return;

    // Of several results only the last is looked at, and only to update a stored preset; a new one
    // needs an answer with exactly one result.
    const auto& preset = response.result.back();
    const auto id = utf8text::toStringOrEmpty (preset.spId);

    if (id.isEmpty() || ! hasWords (preset))
        return;

    auto& model = *sharedDataModel;
    const auto midiId = model.products.getConnectedMidiId();
    const auto templateName = templateOf (midiId, preset.effectId);
    const auto stored = findStored (id);

    if (stored != nullptr)
    {
        // Only a user preset follows the device, and only with data of its own template.
        if (! stored->isUser || templateName.isEmpty() || templateName != stored->sonoplateEffectName
            || ! validates (midiId, templateName, preset))
            return;

        // Only the data changes: the stored name and description are written back as they were.
        if (! model.storage.updateSonoplate (stored->id, stored->name, blobOf (preset.spData.get()), stored->description))
            log ("the preset " + stored->id + " read from the device was not updated");
        return;
    }

    const auto name = utf8text::toStringOrEmpty (preset.name);

    // Here the artist id only has to be present, whereas an update request may create a preset
    // only under the local one.
    if (response.result.size() != 1 || name.isEmpty() || utf8text::toStringOrEmpty (preset.artistId).isEmpty() || templateName.isEmpty()
        || ! validates (midiId, templateName, preset))
        return;

    auto newId = id;
    if (! model.storage.storeSonoplate (name, newId, blobOf (preset.spData.get()), midiId, static_cast<int> (preset.effectId), templateName, {}))
    {
        log ("the preset " + id + " read from the device was not stored");
        return;
    }

    // Boards may have been stored while this preset was still missing, so the board information is
    // renewed before the library views refresh.
    if (readBoardShape().hasBoards)
    {
        model.connectedProduct.updateBoardInfo();
        views.refreshLibrary();
    }
}

void ApplicationSpecificCommandProtocolHandler::handleSonoplateUpdateRequest (cmd::SonoplateUpdateRequest& request)
{
    cmd::SonoplateUpdateResponse answer (request);
    // Failure is the starting point, and only a completed write turns it into success, so a
    // refused request needs no branch of its own.
    answer.status = statusFailure;

    const auto& preset = request.payload;
    const auto id = utf8text::toStringOrEmpty (preset.spId);
    const auto artistId = utf8text::toStringOrEmpty (preset.artistId);

    if (request.status == statusSuccess && id.isNotEmpty() && hasWords (preset))
    {
        auto& model = *sharedDataModel;
        const auto midiId = model.products.getConnectedMidiId();
        const auto templateName = templateOf (midiId, preset.effectId);
        bool written = false;

        // An unknown id creates a preset only under the local artist id. A known id must belong to
        // a user preset, come with the local or the stored artist id, and keep the stored
        // template, so an update cannot move a preset to another effect.
        if (const auto stored = findStored (id); stored == nullptr)
        {
            const auto name = utf8text::toStringOrEmpty (preset.name);

            if (artistId == localArtistId && name.isNotEmpty() && templateName.isNotEmpty() && validates (midiId, templateName, preset))
            {
                auto newId = id;
                written = model.storage.storeSonoplate (name, newId, blobOf (preset.spData.get()), midiId, static_cast<int> (preset.effectId), templateName, {});
            }
        }
        else if (stored->isUser && (artistId == localArtistId || (artistId.isNotEmpty() && artistId == stored->artistId))
                 && templateName.isNotEmpty() && templateName == stored->sonoplateEffectName && validates (midiId, templateName, preset))
        {
            // The device's name is not used: a preset keeps the name it was saved under.
            written = model.storage.updateSonoplate (stored->id, stored->name, blobOf (preset.spData.get()), stored->description);
        }

        if (written)
        {
            answer.status = statusSuccess;
            if (readBoardShape().hasBoards)
                views.refreshLibrary();
        }
    }

    sendAnswer (answer);
}

//==============================================================================
void ApplicationSpecificCommandProtocolHandler::handleLiveSonoplateReadResponse (cmd::LiveSonoplateReadResponse& response)
{
    if (response.status != statusSuccess)
        return;

    for (const auto& entry : response.result)
    {
        // The message points at this local copy, which ends with the loop pass; a listener that
        // needs the preset later must copy it.
        const auto live = entry.liveSonoplate;
        deliver (onLiveSonoplateReceivedMessage (live));
    }
}

void ApplicationSpecificCommandProtocolHandler::handleLiveSonoplateUpdateRequest (cmd::LiveSonoplateUpdateRequest& request)
{
    cmd::LiveSonoplateUpdateResponse answer (request);

    const auto& live = request.payload.liveSonoplate;
    const auto slot = request.payload.slotNumber;

    juce::String selectedId;
    // Without a selection the id stays empty, and then only an update that names no preset is
    // applied. That test uses the raw id, so one that converts to empty text is not mistaken for a
    // missing one.
    if (const auto selected = sharedDataModel->storage.getSelectedSonoplate())
        selectedId = selected->id;

    // An update of another preset than the one shown is only answered.
    if (const auto spId = utf8text::toStringOrEmpty (live.spId); live.spId.empty() || (spId.isNotEmpty() && spId == selectedId))
    {
        // Modifiers are delivered before effects, and a layer without content sends no message.
        if (const auto& layer = live.getModifierLayer(); ! layer.modifiers.empty())
            deliver (handleLiveSonoplateUpdateModifierLayerReceivedMessage (slot, layer));

        if (const auto& layer = live.getEffectLayer(); ! layer.effects.empty())
            deliver (handleLiveSonoplateUpdateEffectLayerReceivedMessage (slot, layer));
    }

    sendAnswer (answer);
}

//==============================================================================
void ApplicationSpecificCommandProtocolHandler::handleSettingsReadResponse (cmd::SettingsReadResponse& response)
{
    // A failed answer may carry a cut list.
    if (response.status != statusSuccess)
        return;

    handleSettingsGroups (response.result);
}

void ApplicationSpecificCommandProtocolHandler::handleSettingsUpdateRequest (cmd::SettingsUpdateRequest& request)
{
    // The groups are applied and merged before the answer goes out.
    handleSettingsGroups (request.payload);

    cmd::SettingsUpdateResponse answer (request);
    answer.result = 0;
    sendAnswer (answer);
}

// Works on its own list, so the pointer in the hardware status message stays valid through
// delivery whatever becomes of the request.
void ApplicationSpecificCommandProtocolHandler::handleSettingsGroups (std::vector<dm::SettingsGroup> groups)
{
    auto& model = *sharedDataModel;
    auto& connected = model.connectedProduct;

    for (const auto& group : groups)
    {
        if (sameName (group.name, groupNames::productInfo))
        {
            connected.softwareVersion = utf8text::toStringOrEmpty (group.getSettingValue (keyNames::productInfo::softwareVersion));
            connected.semanticVersion = utf8text::toStringOrEmpty (group.getSettingValue (keyNames::productInfo::semanticVersion));
            connected.setSerialNumber (utf8text::toStringOrEmpty (group.getSettingValue (keyNames::productInfo::serialNumber)));

            // Asked only after the new number is set, so the device views refresh for a changed
            // serial number and not for each product information group.
            if (connected.serialNumberChanged)
                views.refreshDeviceInfo();
        }
        else if (sameName (group.name, groupNames::systemState))
        {
            const auto shape = readBoardShape();
            // Without a current product the counts are 0 and both ranges are empty, so nothing is
            // delivered. A group refused here is still merged below.
            const auto board = group.getSettingValueIntWithin (keyNames::systemState::board, 1, shape.boards);
            const auto slot = group.getSettingValueIntWithin (keyNames::systemState::slot, 0, shape.effectSlots - 1);

            if (! board.has_value() || ! slot.has_value())
                continue;

            // Received board 3 becomes index 2. The selection is read only after this delivery, so
            // a preset the listener selects in its handler is the one read back.
            deliver (onSystemStateCurrentBoardAndSlotReceivedMessage (*board - 1, *slot));

            // In the initial phase the selected preset is read back, so it matches the device.
            if (const auto phase = getState(); phase == initialRequestsIdle || phase == initialRequestPending)
                if (const auto selected = model.storage.getSelectedSonoplate(); selected != nullptr && selected->id.isNotEmpty())
                    appendInitialRequest (framework::commandWrappers::getSonoplate (selected->id.toStdString(), false));
        }
        else if (sameName (group.name, groupNames::hardwareStatus))
        {
            deliver (onHardwareStatusReceived (group));
        }
    }

    // Runs after the loop, so listeners are told of the new values before the stored settings list
    // contains them.
    mergeSettingsGroups (groups);
}

void ApplicationSpecificCommandProtocolHandler::mergeSettingsGroups (const std::vector<dm::SettingsGroup>& groups)
{
    auto& connected = sharedDataModel->connectedProduct;
    int dropped = 0;

    {
        // Covers the merge alone; the log line is written after the lock is released.
        const juce::ScopedLock hold (connected.settingsLock);
        dropped = settingsmerge::merge (connected.settingsGroups, groups);
    }

    if (dropped > 0)
        log (juce::String (dropped) + " of the device's settings groups and settings were not kept: the program keeps at most "
             + juce::String (settingsmerge::deviceLimits.groups) + " groups, " + juce::String (settingsmerge::deviceLimits.settingsPerGroup)
             + " settings in a group and " + juce::String (settingsmerge::deviceLimits.settings) + " in all");
}
