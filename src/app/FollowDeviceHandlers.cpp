// Following the device: the preset number, the preset in the device's slot, the values edited there, the
// toggle switches, and the boards and signal-chain direction a multi-effect board sends as JSON.
#include "app/FollowDeviceHandlers.h"

#include "app/ConnectedDevice.h"

#include "app/ApplicationCommandIds.h"
#include "app/DeviceStatusMessages.h"
#include "app/SysexCommandBytes.h"

#include "device/HardwareStatusMessages.h"
#include "device/SysexCommandMessages.h"
#include "entities/BoundedJson.h"
#include "templates/SharedConstants.h"

#include <cmath>
#include <limits>

namespace
{
// A MIDI program number has seven bits. The check using this limit includes it, so 127 passes and
// 128 is refused.
constexpr int highestProgramChange = 127;

// The message as its class; null for a bare message of the type, which carries nothing to follow.
template <typename MessageClass>
const MessageClass* messageAs (const juce::Message& message)
{
    return dynamic_cast<const MessageClass*> (&message);
}

void log (const juce::String& text)
{
    juce::Logger::writeToLog ("Following the device: " + text);
}

// A number of the payload: absent, or of another type than a number, gives the fallback; a number beyond
// an int is pinned to the int's range, so a huge value fails the range checks instead of wrapping.
int readInt (const juce::var& object, const char* key, int fallback)
{
    // A missing key, or an object that is no JSON object, gives a void var. That fails the three
    // type tests below and ends at the fallback, as does a JSON true or a number written as text.
    const auto& value = object[key];

    if (value.isInt())
        return (int) value;

    // 5000000000 becomes 2147483647 here, which a check against 127 refuses; a plain cast could
    // wrap it to a small number that looks valid.
    if (value.isInt64())
        return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), (juce::int64) value);

    if (value.isDouble())
    {
        const auto d = (double) value;
        // NaN passes through jlimit unchanged, and casting it to int is undefined, so it must be
        // caught first. An infinity also gives the fallback instead of being pinned. Finite
        // fractions are cut towards zero: 3.9 reads as 3.
        if (! std::isfinite (d))
            return fallback;
        return (int) juce::jlimit<double> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), d);
    }

    return fallback;
}

juce::String readText (const juce::var& object, const char* key)
{
    // Text is never made out of another type: an id sent as the number 17 reads as empty, not as
    // "17".
    const auto& value = object[key];
    return value.isString() ? value.toString() : juce::String();
}

// Slot ids the device uses for an empty slot.
bool isEmptySlotId (const juce::String& id)
{
    return id.isEmpty() || id == "0" || id == "2";
}

bool isMultiEffect (Products& products)
{
    const auto midiId = products.getConnectedMidiId();
    return midiId != 0xFFFF && products.getDefinitions().isMultiEffect (midiId);
}

// Makes slot the current one of the current product; a slot the product lacks changes nothing.
bool selectSlot (Products& products, int slot)
{
    // Held over both the range check and the write, so the index is stored for the same product
    // whose slots were counted. An out-of-range product index gives null and is refused like a
    // missing product.
    const juce::ScopedLock hold (products.lock);
    const auto* product = products.products[products.currentProductIndex];

    if (product == nullptr || ! juce::isPositiveAndBelow (slot, product->slots.size()))
        return false;

    products.currentSlotIndex = slot;
    return true;
}

// The effect slot a slot-selecting toggle switch stands on: positions 1, 3 and 2 are slots 0, 1 and 2.
int slotOfToggle (int position)
{
    switch (position)
    {
        case 3:
            return 1;
        case 2:
            return 2;
        default:
            return 0;
    }
}

juce::String selectedSonoplateId (DataModel& model)
{
    // With nothing selected the result is empty, which equals an empty id from the device. A
    // caller for whom that must not count as a match has to rule out the empty id itself, as
    // handleEffectsReceivedMessage does.
    const auto selected = model.storage.getSelectedSonoplate();
    return selected != nullptr ? selected->id : juce::String();
}
} // namespace

//==============================================================================
FollowDeviceHandlers::FollowDeviceHandlers (Uses usesToTake)
    : uses (std::move (usesToTake))
    , model (uses.model)
    , transmission (uses.transmission)
    , core (uses.core)
    , connection (uses.connection)
{
}

//==============================================================================
void FollowDeviceHandlers::handlePresetChangedMessage (const juce::Message& message)
{
    auto& m = model;
    const auto* changed = messageAs<PresetChangedMessage> (message);

    if (changed == nullptr || ! m.connected.load())
        return;

    const auto number = changed->presetNumber;
    auto& product = m.connectedProduct;
    // The previous number has to be taken before the current one is overwritten. With 5 current, a
    // report of 7 gives previous 5 and current 7; a report of -1 then sets both to -1, so no old
    // number survives it.
    product.previousPresetNumber = number == -1 ? -1 : product.currentPresetNumber;
    product.currentPresetNumber = number;

    // Told before the tests below, so the view follows every number, also -1 and numbers the
    // product has no preset slot for.
    uses.views().deviceInformation().onPresetChanged (number);

    const auto* current = m.products.getCurrentProduct();
    const auto* slot = m.products.getSelectedSlot();

    if (number == -1 || current == nullptr || ! current->presetSlots.contains (number) || slot == nullptr || ! slot->hasSonoplate)
        return;

    // The device has loaded its own copy of the slot: the preset in the editor goes to it whole.
    if (connectedDevice::kind (model) != connectedDevice::Kind::commandProtocol && connection != nullptr)
    {
        juce::Array<juce::uint8> empty;
        connection->prepareAndSendSysexData (sysexcommand::sendAllParameters, empty);
    }

    // Reached for both kinds of device: one with the command protocol skips the sysex command
    // above and gets its values through this alone.
    uses.resendAllParameters();
}

//==============================================================================
void FollowDeviceHandlers::rebuildEditorForSelectedSlot()
{
    // Model, then content, then layout: the same order as when a toggle switch picks a slot whose
    // editor is shown. Nothing here makes the editor visible; that stays with the caller.
    uses.views().editor().rebuildEditorModel();
    uses.views().editor().createEditorContent();
    uses.views().mainContent().relayout();
}

void FollowDeviceHandlers::handleSetSonoplateFromIDMessage (const juce::Message& message)
{
    auto& m = model;
    const auto* received = messageAs<SetSonoplateFromIdMessage> (message);

    if (received == nullptr || ! m.connected.load())
        return;

    const auto& sonoplateId = received->sonoplateId;
    const auto& boardId = received->boardId;
    const int slotIndex = received->slotIndex;
    auto& products = m.products;

    auto* product = products.getCurrentProduct();
    // Without a product the count is 0, so no index is valid and the board's slot is left alone
    // further down.
    const auto slotCount = product != nullptr ? product->slots.size() : 0;
    const auto slotIsValid = juce::isPositiveAndBelow (slotIndex, slotCount);

    // A message without a board id leaves the selected board and the current slot as they are and
    // can only change the preset.
    if (boardId.isNotEmpty())
    {
        m.connectedProduct.setSelectedBoard (boardId);

        // The current slot stays one the product has.
        if (! selectSlot (products, slotIndex))
            log ("slot " + juce::String (slotIndex) + " of board " + boardId + " is not a slot of the product; the current slot stays");
    }

    // Tested only after board and slot were taken over: a device that moves to another board
    // holding the same preset still updates both, and just the reload is skipped.
    if (selectedSonoplateId (m) == sonoplateId)
        return;

    // Held to the end of the method, so loading the preset, applying the knobs and recording the
    // values as sent are one step for anyone else who takes this lock.
    const juce::ScopedLock hold (transmission.deviceStateLock());

    // Keeps values of a half-loaded preset from going out to the device. Each branch below lifts
    // the suspension itself, so an early return added between here and there must lift it too.
    transmission.setTransmitSuspended (true);
    const auto ok = m.setSelectedSonoplate (sonoplateId);
    m.viewModel->editorIsShown = false;

    if (ok)
    {
        if (boardId.isNotEmpty() && slotIsValid)
            m.connectedProduct.setSonoplateInBoard (boardId, sonoplateId, slotIndex);

        product = products.getCurrentProduct();

        // Products whose presets cannot be edited, and presets without effects, get neither a new
        // editor nor the knob positions.
        if (product != nullptr && product->sonoplatesCanBeEdited && m.connectedProduct.activeSlot.getNumberOfEffects() > 0)
        {
            rebuildEditorForSelectedSlot();

            // The device's knobs stand where they stand: their positions apply to the new preset. A
            // missing entry keeps the position its field has now.
            const auto& knobs = received->potentiometerValues;
            const auto& positions = m.connectedProduct.potentiometerValues;
            const auto knob = [&] (size_t entry, int field)
            {
                // The entry counts the numbers in the message, the field counts the stored
                // positions; they differ from the fourth knob on. A stored position is pinned
                // before the cast, so -1 becomes 0 and 70000 becomes 65535 instead of wrapping.
                if (entry < knobs.size())
                    return knobs[entry];
                return (juce::uint16) juce::jlimit (0, 0xFFFF, positions[field]);
            };

            // Five entries fill six places, the fourth being marked absent: 10, 20, 30, 40, 50 go
            // out as 10, 20, 30, absent, 40, 50. If only three entries came, the last two places
            // take stored positions 4 and 5. The core is called directly and not by a post, so the
            // knobs are applied before the values are recorded as sent below.
            core.handleMessage (PotentiometerValuesMessage (knob (0, 0), knob (1, 1), knob (2, 2), PotentiometerValuesMessage::absent, knob (3, 4), knob (4, 5)));
        }

        // Has to come before the suspension is lifted: with the loaded values recorded as already
        // sent, the next tick has nothing to return to the device.
        transmission.setCurrentAndTargetValues (products.getCurrentProduct());
        transmission.setTransmitSuspended (false);
        m.connectedProduct.activeSlot.setStateValuesShowEditorAndSonoplateID (false, sonoplateId);

        uses.views().library().setDetailViewVisible (true);
        uses.views().library().setEmptyContentViewVisible (false);

        if (uses.views().library().isLibrarianVisible())
            uses.views().library().refreshLibraryDetail (false);
    }
    else
    {
        // The id "0" is the device's mark for an empty slot; any other id that could not be
        // selected is reported as an unknown preset.
        m.emptyContentMessage = sonoplateId == "0" ? EmptyContentViewMessages::noSonoplateSelectedMessage
                                                   : EmptyContentViewMessages::unknownSonoplateMessage;
        // Cleared here too: left set, it would drop every later edit of the user.
        transmission.setTransmitSuspended (false);

        uses.views().library().showEmptyContentMessage();
        uses.views().library().setEmptyContentViewVisible (true);
        uses.views().library().setDetailViewVisible (false);
    }

    uses.views().editor().setEditorVisible (false);
    uses.views().mainContent().relayout();
}

//==============================================================================
void FollowDeviceHandlers::handleEffectsReceivedMessage (const juce::Message& message)
{
    const auto* received = messageAs<EffectReceivedMessage> (message);

    if (received == nullptr)
        return;

    auto& m = model;
    auto& products = m.products;

    // Covers the writes into the model and the marking as sent together, so the received values
    // are not seen in between as edits still to be sent.
    const juce::ScopedLock hold (transmission.deviceStateLock());

    auto* slot = products.getSelectedSlot();
    auto* product = products.getCurrentProduct();

    if (slot == nullptr || product == nullptr || ! slot->hasSonoplate)
        return;

    const auto algoID = (int) received->algoID;
    const auto& values = received->values;

    // A set flag only keeps the values out of the effect and modifier parameters; the status
    // switches further down are updated all the same.
    auto apply = ! product->capabilityFlag1;

    // A multi-effect board reports the values of the preset they belong to; another preset's are not ours.
    if (apply && isMultiEffect (products))
        apply = received->sonoplateId.isNotEmpty() && received->sonoplateId == selectedSonoplateId (m);

    if (apply && received->groupID == 0)
    {
        // The position in the message is the parameter's number. Those the model reports as
        // changed are collected first and their controls refreshed afterwards, when the whole set
        // of values is in.
        juce::Array<int> changed;

        for (size_t i = 0; i < values.size(); ++i)
            if (products.setParameterValueForEffect ((unsigned int) algoID, (unsigned int) i, values[i]))
                changed.add ((int) i);

        for (const auto parameter : changed)
            uses.views().editor().refreshParameterControl (algoID, parameter);

        // The device has these values already: nothing goes back.
        transmission.setEffectCurrentToTargetValues (product, connectedDevice::currentSlotIndex (model), algoID);
    }
    else if (apply && received->groupID == 1)
    {
        for (size_t i = 0; i < values.size(); ++i)
            products.setParameterValueForModifier ((unsigned int) algoID, (unsigned int) i, values[i]);
    }

    auto& statusParameters = slot->statusParametersToControl;

    // Independent of the tests above, so a switch follows the device even when the parameters were
    // not applied. The bound is needed because a message can be shorter than the switch expects:
    // parameter 3 needs at least four values.
    for (auto& status : statusParameters)
        if (status.algorithmId == algoID && juce::isPositiveAndBelow (status.parameterId, (int) values.size()))
            status.state = values[(size_t) status.parameterId];

    if (! statusParameters.isEmpty())
        uses.views().deviceInformation().onStatusParametersReceived();
}

//==============================================================================
void FollowDeviceHandlers::showLibraryPathForSelectedSlot()
{
    auto& m = model;
    // Leaves the editor for the library. The preset detail is refreshed even while the librarian
    // is hidden; only the switching between its views depends on its being visible.
    m.viewModel->editorIsShown = false;
    uses.views().library().refreshLibraryDetail (true);

    if (uses.views().library().isLibrarianVisible())
    {
        uses.views().library().setDetailViewVisible (true);
        uses.views().library().setEmptyContentViewVisible (false);
    }

    uses.views().editor().setEditorVisible (false);

    if (m.connected.load() && connectedDevice::currentSlotIndex (model) >= 0)
        m.connectedProduct.activeSlot.setStateValueShowEditor (false);

    uses.views().mainContent().relayout();
}

void FollowDeviceHandlers::handleToggleSwitchChangedMessage (const juce::Message& message)
{
    const auto* toggles = messageAs<ToggleSwitchChangedMessage> (message);

    if (toggles == nullptr)
        return;

    auto& m = model;
    auto& products = m.products;
    auto& connected = m.connectedProduct;

    // Read before it is overwritten, for the comparison in mode 2 below. Both positions are stored
    // even when there is no current product.
    const auto previousToggle1 = connected.toggleSwitch1;
    connected.toggleSwitch1 = toggles->toggle1;
    connected.toggleSwitch2 = toggles->toggle2;

    auto* product = products.getCurrentProduct();

    if (product == nullptr)
        return;

    if (product->toggleSwitchMode == 2)
    {
        // Position 1 is play mode and 2 is edit mode; any other position keeps the mode as it was.
        if (toggles->toggle1 == 1)
            connected.editMode = false;
        else if (toggles->toggle1 == 2)
            connected.editMode = true;

        // A report in which only the second switch moved, say from 1 and 1 to 1 and 3, ends here,
        // so the popup command is not invoked again.
        if (toggles->toggle1 == previousToggle1)
            return;

        uses.views().mainContent().invokeCommand (connected.editMode ? ApplicationCommandIds::hidePlayEditModePopup : ApplicationCommandIds::showPlayEditModePopup);

        if (uses.views().library().isLibrarianInBoardMode() && connected.editMode)
        {
            if (connection != nullptr)
            {
                juce::Array<juce::uint8> empty;
                connection->prepareAndSendSysexData (sysexcommand::enterBoardMode, empty);
            }

            uses.views().library().enterLibrarianDeviceBoardMode();
        }

        return;
    }

    // In mode 1 there is no test for a change: a repeated report selects and shows the same slot
    // again.
    if (product->toggleSwitchMode != 1 || product->slots.size() < 2)
        return;

    const auto slotIndex = slotOfToggle (toggles->toggle2);

    // On a product with two slots, position 3 picks slot 1 and is accepted, while position 2 picks
    // slot 2, which is refused and logged with the current slot unchanged.
    if (! selectSlot (products, slotIndex))
    {
        log ("the toggle switch picks slot " + juce::String (slotIndex) + ", which the product lacks");
        return;
    }

    auto* slot = products.getSelectedSlot();

    if (slot != nullptr && slot->hasSonoplate)
    {
        // The storage's selection follows the slot before any view is touched. The slot's own
        // showEditor flag then decides between editor and library, so each slot comes back in the
        // view it had.
        m.storage.setSelectedSonoplate (slot->sonoplateId);

        if (slot->showEditor)
        {
            m.viewModel->editorIsShown = true;
            uses.views().editor().rebuildEditorModel();
            uses.views().library().setDetailViewVisible (false);
            uses.views().library().setEmptyContentViewVisible (true);
            uses.views().editor().createEditorContent();
            uses.views().mainContent().relayout();
            uses.views().mainContent().showEditor();
        }
        else
        {
            showLibraryPathForSelectedSlot();
        }

        return;
    }

    // The new slot is empty: another slot holding a preset, or no selection left at all, shows the
    // empty view; a selection the storage still has shows in the library.
    bool anySlotHoldsOne = false;
    {
        const juce::ScopedLock hold (products.lock);
        const auto connectedId = products.connectedMidiId & 0xFFFF;

        for (int i = 0; i < products.products.size(); ++i)
        {
            if (products.products.getUnchecked (i)->midiId != connectedId)
                continue;

            // More than a search: the connected product also becomes the current one. The loop
            // ends at the first product with the id, and if none has it the index stays.
            products.currentProductIndex = i;

            for (const auto* s : products.products.getUnchecked (i)->slots)
                anySlotHoldsOne = anySlotHoldsOne || s->hasSonoplate;

            break;
        }
    }

    if (anySlotHoldsOne || m.storage.getSelectedSonoplate() == nullptr)
    {
        m.storage.setSelectedSonoplate (ID_ALL_SELECTED_STRING);
        m.viewModel->editorIsShown = false;
        uses.views().library().setDetailViewVisible (false);
        uses.views().library().setEmptyContentViewVisible (true);
        uses.views().editor().setEditorVisible (false);

        if (m.connected.load() && connectedDevice::currentSlotIndex (model) >= 0)
            connected.activeSlot.setStateValueShowEditor (false);

        uses.views().mainContent().relayout();
        return;
    }

    showLibraryPathForSelectedSlot();
}

//==============================================================================
void FollowDeviceHandlers::handleAsyncDataReceivedMessage (const juce::Message& message)
{
    // The dispatch runs on the message thread only: the payload worker's hand-over was posted on.
    JUCE_ASSERT_MESSAGE_THREAD

    const auto* received = messageAs<AsyncDataReceivedMessage> (message);

    if (received == nullptr)
        return;

    juce::var payload;

    if (const auto result = boundedjson::parse (received->json, payload); result.failed())
    {
        log ("a device payload is refused: " + result.getErrorMessage());
        return;
    }

    if (! payload.isObject())
        return;

    // A payload with no command, or with one that is not text, reads as empty, matches neither
    // name below and is passed over without a log entry, like an unknown command.
    const auto command = readText (payload, "Command");

    if (command == "ChainDirection")
    {
        const auto& value = payload["boardSignalChainDirectionIsLeftToRight"];
        // Only a JSON true or false counts; an absent value, or a 0, means left to right.
        const auto leftToRight = value.isBool() ? (bool) value : true;
        auto& m = model;

        if (m.connected.load())
        {
            const juce::ScopedLock hold (m.connectedProduct.boardLock);
            if (auto* product = m.products.getCurrentProduct())
                product->boardSignalChainDirectionIsLeftToRight = leftToRight;
        }

        // Posted, so its handler runs later and not under the board lock. The message queue takes
        // ownership of the object. The notice goes out even with no device connected, when nothing
        // was stored.
        core.postMessage (new OnBoardSignalChainDirectionChangedMessage());
    }
    else if (command == "Board")
    {
        applyBoardPayload (payload);
    }
}

void FollowDeviceHandlers::applyBoardPayload (const juce::var& payload)
{
    auto& m = model;
    auto& connected = m.connectedProduct;

    // The transfer's bookkeeping counts every board message, also one whose board is refused below.
    // Only while connected, checked in the same step as the count; a description the worker took
    // before its device went never gets here (the core's handleMessage).
    {
        // A missing number reads as -1. As the sequence number it is not counted, and as the total
        // it cannot complete the transfer, since that needs a total above 0.
        const auto sequenceNumber = readInt (payload, "SeqNum", -1);
        const auto total = readInt (payload, "SeqTot", -1);

        const juce::ScopedLock hold (connected.boardLock);

        if (! m.connected.load())
        {
            log ("a board message with no device connected is dropped");
            return;
        }

        connected.expectedBoardMessages = total;

        // A message without its number would count as a board that never came.
        if (sequenceNumber >= 0)
            connected.receivedBoardMessages.addIfNotAlreadyThere (sequenceNumber);
        else
            log ("a board message without its sequence number is not counted");

        // The list holds distinct numbers, so repeats do not complete a transfer early: with a
        // total of 3, arrivals 2, 0, 2, 1 give sizes 1, 2, 2, 3 and finish on the fourth message.
        // Nothing here clears the flag again.
        if (total > 0 && connected.receivedBoardMessages.size() >= total)
            connected.allBoardsReceived = true;
    }

    // If the payload has no board object, the id reads as empty and the index as -1, so it is
    // dropped below as an absent board, though already counted.
    const auto& board = payload["Board"];
    const auto id = readText (board, "Id");
    const auto name = readText (board, "Name");
    const auto index = readInt (board, "Index", -1);
    const auto programChange = readInt (board, "PCnum", -1);
    // Only the lower end of the index is checked here; the upper end depends on the product's
    // boards and is checked under the lock before each use.
    const auto validPosition = index >= 0 && juce::isPositiveAndNotGreaterThan (programChange, highestProgramChange);

    if (id.isEmpty())
    {
        if (! validPosition)
        {
            log ("an absent board without a valid position is dropped");
            return;
        }

        // An empty id from the device means that nothing is at this position. Only the stored
        // board's id is cleared; the entry itself stays, so the boards after it keep their
        // positions.
        if (m.connected.load())
        {
            const juce::ScopedLock hold (connected.boardLock);
            auto* product = m.products.getCurrentProduct();

            if (product != nullptr && index < product->boards.size())
                product->boards.getUnchecked (index)->id.clear();
        }
    }
    else
    {
        const auto* slots = board["Slots"].getArray();

        if (name.isEmpty() || ! validPosition || slots == nullptr)
        {
            log ("board " + id + " without a name, a valid position or its slots is dropped");
            return;
        }

        // Each slot adds one id, an empty one if its id is missing, so the length still tells how
        // many slots the device sent.
        juce::Array<juce::String> slotIds;
        for (const auto& slot : *slots)
            slotIds.add (readText (slot, "Spid"));

        if (m.connected.load())
        {
            const juce::ScopedLock hold (connected.boardLock);
            auto* product = m.products.getCurrentProduct();

            // The slot count must match exactly: two ids for a product with three slots per board
            // are logged and not stored.
            if (product != nullptr && index < product->boards.size() && slotIds.size() == product->slotsPerBoard)
            {
                juce::Array<BE_Sonoplate::Ptr> presets;

                // An empty slot and a preset the database lacks end the same way, as "-1" with a
                // null preset. Both lists stay equally long and in slot order: "17", "0", "99"
                // with 99 unknown becomes "17", "-1", "-1" with one preset and two nulls.
                for (auto& slotId : slotIds)
                {
                    auto preset = isEmptySlotId (slotId) ? nullptr : m.storage.database->getSonoplateById (slotId);

                    if (preset == nullptr)
                        slotId = "-1";

                    presets.add (preset);
                }

                m.products.setBoard (id, name, slotIds, presets, programChange, index);
            }
            else
            {
                log ("board " + id + " does not fit the product's boards and is not stored");
            }
        }
    }

    // While the connection still waits for the device's first replies, the list is not shown yet.
    if (! uses.gate.awaitsReplies())
        core.postMessage (new OnBoardReceivedReceivedMessage());
}

void FollowDeviceHandlers::handleOnBoardReceivedMessage (const juce::Message&)
{
    if (! uses.views().library().libraryShowsBoards())
        return;

    // The three values are copied under one lock, so they belong together, and the views are then
    // called without holding it. They are read when the notice is handled: if three boards came
    // before the first notice ran, all three notices show the count 3.
    auto& connected = model.connectedProduct;
    int received = 0;
    int total = -1;
    bool complete = false;

    {
        const juce::ScopedLock hold (connected.boardLock);
        received = connected.receivedBoardMessages.size();
        total = connected.expectedBoardMessages;
        complete = connected.allBoardsReceived;
    }

    // The caption counts the distinct boards that came, so a late or repeated one never shows a
    // smaller count; the list is built as soon as every board is in, whatever their order.
    uses.views().library().showBoardTransferProgress (juce::String (received) + " out of " + juce::String (total) + " boards loaded.");

    // Once the transfer is complete, every further board notice builds the list again, which is
    // how a board sent later gets into it.
    if (complete)
        uses.views().library().rebuildBoardsList();
}
