// The device's side of single user actions: library edits (preset rename and copy, board mode, board
// rename, move and swap) carried to a device that mirrors the library, a changed device setting, a
// status switch, the service commands and the Bluetooth pairing window.
#include "app/BriskoApplication.h"

#include "app/ApplicationMessages.h"
#include "app/CalibrationMessages.h"
#include "app/ParameterUpdates.h"
#include "app/ServiceMessages.h"
#include "app/SysexCommandBytes.h"

#include "framework/commandWrappers/CommandWrappers.h"
#include "framework/commandWrappers/GlobalContext.h"
#include "framework/commands/Commands.h"
#include "model/SonoplatePayloadHelpers.h"

namespace
{
namespace dm = framework::datamodel;

// Data bytes of the command that makes the device take a status switch.
constexpr int applyStatusDataBytes = 6;

// A UTF-8 text field, then a padded id field: the layout of the preset and board renames.
juce::Array<juce::uint8> nameAndIdPayload (const juce::String& name, const juce::String& id)
{
    juce::Array<juce::uint8> payload;
    SonoplatePayloadHelpers::addStringPreserveUTF8Encoding (payload, name);
    SonoplatePayloadHelpers::addStringSpacePadded (payload, id, SonoplatePayloadHelpers::fixedFieldWidth);
    return payload;
}

// A padded board id, then the two positions: the layout of the board move and swap.
juce::Array<juce::uint8> boardPositionsPayload (const juce::String& id, juce::uint8 first, juce::uint8 second)
{
    juce::Array<juce::uint8> payload;
    SonoplatePayloadHelpers::addStringSpacePadded (payload, id, SonoplatePayloadHelpers::fixedFieldWidth);
    payload.add (first);
    payload.add (second);
    return payload;
}
} // namespace

//==============================================================================
bool BriskoApplication::connectedUsesCommandProtocol()
{
    return connectedDevice::kind (model()) == connectedDevice::Kind::commandProtocol;
}

bool BriskoApplication::connectedMirrorsLibraryEdits()
{
    auto& m = model();

    if (! m.connected.load())
        return false;

    const auto midiId = m.products.getConnectedMidiId();

    for (const auto* product : m.products.products)
        if (product->midiId == midiId)
            return product->storesUserSonoplatesOnDevice;

    return false;
}

void BriskoApplication::sendSysex (juce::uint8 command, juce::Array<juce::uint8> payload)
{
    // The connection drops the frame while no device is connected; it leaves the frame in payload.
    if (midiConnection != nullptr)
        midiConnection->prepareAndSendSysexData (command, payload);
}

//==============================================================================
void BriskoApplication::handleSonoplateRenamedMessage (const juce::Message& message)
{
    // A preset, board or slot change from the device must not land half-way through the rename.
    const juce::ScopedLock hold (transmitter->deviceStateLock());
    const auto& renamed = static_cast<const SonoplateRenamedMessage&> (message);
    auto& m = model();

    if (connectedUsesCommandProtocol())
    {
        if (const auto stored = m.storage.database->getSonoplateById (renamed.sonoplateId))
        {
            dm::Sonoplate record;
            record.spId = stored->id.toStdString();
            record.name = renamed.name.toStdString();
            sendCommandProtocolRequest (*framework::commandWrappers::sonoplateUpdate (record, false));
        }
        else
        {
            juce::Logger::writeToLog ("Rename: no stored preset has the id; nothing goes to the device");
        }
    }
    else if (connectedMirrorsLibraryEdits())
    {
        sendSysex (sysexcommand::renameSonoplate, nameAndIdPayload (renamed.name, renamed.sonoplateId));
    }

    const auto selected = m.storage.getSelectedSonoplate();

    if (selected != nullptr && selected->id == renamed.sonoplateId)
    {
        {
            // Selecting again gives the model the new name; the values it loads count as sent.
            const ScopedSuspendedTransmission suspended (getParameterTransmission(), false);
            m.setSelectedSonoplate (renamed.sonoplateId);

            if (m.connected.load())
                setCurrentAndTargetValues (m.products.getCurrentProduct());

            if (m.connected.load())
                views().editor().rebuildEditorModel();
        }

        views().editor().setEditorTitle (renamed.name);
        views().library().updateDetailViewTitle();
    }

    views().library().refreshLibrarySearch (true);
}

void BriskoApplication::handleSonoplateCopiedMessage (const juce::Message& message)
{
    const auto& id = static_cast<const SonoplateCopiedMessage&> (message).sonoplateId;

    // A command-protocol device is sent no copies; a SysEx device only when it mirrors the library.
    if (connectedUsesCommandProtocol() || ! connectedMirrorsLibraryEdits() || id.isEmpty())
        return;

    if (auto copy = model().storage.database->getSonoplateById (id))
        presets->storeSonoplateInTarget (copy);
    else
        juce::Logger::writeToLog ("Copy: no stored preset has the id; nothing goes to the device");
}

void BriskoApplication::handleSendEnterBoardModeMessage (const juce::Message&)
{
    if (model().connected.load())
        sendSysex (sysexcommand::enterBoardMode, {});
}

void BriskoApplication::handleSendLeavingBoardModeMessage (const juce::Message&)
{
    if (model().connected.load())
        sendSysex (sysexcommand::leaveBoardMode, {});
}

void BriskoApplication::handleBoardRenamedMessage (const juce::Message& message)
{
    const auto& renamed = static_cast<const BoardRenamedMessage&> (message);

    // No command-protocol form: every device that mirrors the library gets the SysEx command.
    if (connectedMirrorsLibraryEdits())
        sendSysex (sysexcommand::renameBoard, nameAndIdPayload (renamed.name, renamed.boardId));
}

void BriskoApplication::handleBoardMovedMessage (const juce::Message& message)
{
    const auto& moved = static_cast<const BoardMovedMessage&> (message);
    auto& m = model();

    if (! m.connected.load())
        return;

    if (! connectedUsesCommandProtocol())
    {
        if (connectedMirrorsLibraryEdits())
            sendSysex (sysexcommand::moveBoard, boardPositionsPayload (moved.boardId, moved.firstPosition, moved.secondPosition));

        return;
    }

    int slotsPerBoard = 0;
    int numberOfBoards = 0;
    {
        const juce::ScopedLock hold (m.connectedProduct.boardLock);
        if (const auto* product = m.products.getCurrentProduct())
        {
            slotsPerBoard = product->slotsPerBoard;
            numberOfBoards = product->numberOfBoards;
        }
    }

    if (slotsPerBoard <= 0)
        return;

    const int lo = juce::jmin (moved.firstPosition, moved.secondPosition);
    const int hi = juce::jmax (moved.firstPosition, moved.secondPosition);

    // The request would assign presets to boards the device does not have.
    if (hi >= numberOfBoards)
    {
        juce::Logger::writeToLog ("Board move: position " + juce::String (hi) + " is outside the device's " + juce::String (numberOfBoards)
                                  + " boards; nothing is sent");
        return;
    }

    // The model's boards already stand in their new order: every board between the two positions
    // is sent as it is now.
    std::vector<dm::views::AssignedSonoplate> entries;
    for (int board = lo; board <= hi; ++board)
        for (int slot = 0; slot < slotsPerBoard; ++slot)
        {
            dm::views::AssignedSonoplate entry;
            entry.groupNumber = 0;
            entry.boardNumber = (std::uint32_t) (board + 1);
            entry.slotNumber = (std::uint32_t) slot;
            entry.sonoplateId = m.connectedProduct.getBoardSonoplateID (board, slot).toStdString();
            entries.push_back (std::move (entry));
        }

    const framework::commands::AssignedSonoplateUpdateRequest request (framework::commandWrappers::context, std::move (entries));
    sendCommandProtocolRequest (request);
}

void BriskoApplication::handleBoardSwappedMessage (const juce::Message& message)
{
    const auto& swapped = static_cast<const BoardSwappedMessage&> (message);

    // No command-protocol form: sent as SysEx whatever the product's protocol.
    if (connectedMirrorsLibraryEdits())
        sendSysex (sysexcommand::swapBoards, boardPositionsPayload (swapped.boardId, swapped.firstPosition, swapped.secondPosition));
}

//==============================================================================
void BriskoApplication::handleSendSettingToConnectedProductMessage (const juce::Message& message)
{
    const auto& changed = static_cast<const SendSettingToConnectedProductMessage&> (message);

    if (changed.groupName.isEmpty() || changed.key.isEmpty())
        return;

    // The settings control wrote the new value into the connected product before it sent this.
    int value = 0;
    if (! model().connectedProduct.getSettingsValue (changed.groupName, changed.key, value))
        return;

    dm::Setting setting;
    setting.key = changed.key.toStdString();
    setting.value = std::to_string (value);

    dm::SettingsGroup group;
    group.name = changed.groupName.toStdString();
    group.settings = { setting };
    group.readonly = false;

    framework::commands::SettingsUpdateRequest request (framework::commandWrappers::context, { group });
    request.query.include (dm::SettingsGroup::Names::_table)
        .where (dm::SettingsGroup::Names::_name, dm::Comparator::equals, group.name)
        .thenInclude (dm::Setting::Names::_table);
    request.query.fieldList.push_back (dm::Setting::Names::_value);
    sendCommandProtocolRequest (request);
}

void BriskoApplication::handleToggleStatusParameterMessage (const juce::Message& message)
{
    const auto n = static_cast<const ToggleStatusParameterMessage&> (message).watchedStatusParameterIndex;
    auto& m = model();

    // The getters answer 0 outside the list, which would toggle parameter 0 of algorithm 0.
    const auto* slot = m.products.getSelectedSlot();
    if (slot == nullptr || ! juce::isPositiveAndBelow (n, slot->statusParametersToControl.size()))
    {
        juce::Logger::writeToLog ("Status toggle: the selected slot has no status parameter " + juce::String (n) + "; nothing is sent");
        return;
    }

    // The short form on every product: the model is left as it is; the device reports the change.
    Parameter toggled;
    toggled.kind = 0;
    toggled.effectIndex = (juce::uint8) m.products.getStatusParameterAlgoId (n);
    toggled.parameterIndex = (juce::uint8) m.products.getStatusParameterId (n);
    toggled.value = m.connectedProduct.activeSlot.getStatusParameterIsOn (n) ? 0 : 1;
    sendSysex (sysexcommand::parameterValue, parameterUpdates::parameterPayload (toggled, std::nullopt));

    juce::Array<juce::uint8> zeros;
    zeros.insertMultiple (0, 0, applyStatusDataBytes);
    sendSysex (sysexcommand::applyStatus, zeros);
}

//==============================================================================
void BriskoApplication::sendServiceCommand (int messageType)
{
    // No product or protocol test: the developer asked for exactly this command.
    if (const auto* command = deviceservice::find (messageType))
        sendSysex (command->sysexCommand, command->data());
}

void BriskoApplication::handleEraseUserPageMessage (const juce::Message&) { sendServiceCommand (MessageType::EraseUserPageMessage); }
void BriskoApplication::handleRetransmitDSPCoefMessage (const juce::Message&) { sendServiceCommand (MessageType::RetransmitDspCoefsMessage); }
void BriskoApplication::handleCalibrateHallSensorMessage (const juce::Message&) { sendServiceCommand (MessageType::CalibrateHallSensorMessage); }
void BriskoApplication::handleCalibrateHallIdleMessage (const juce::Message&) { sendServiceCommand (MessageType::CalibrateHallIdleMessage); }
void BriskoApplication::handleCalibrateAllHallIdleMessage (const juce::Message&) { sendServiceCommand (MessageType::CalibrateAllHallIdleMessage); }
void BriskoApplication::handleCalibrateExpressionPedalMaxMessage (const juce::Message&) { sendServiceCommand (MessageType::CalibrateExpressionPedalMaxMessage); }
void BriskoApplication::handleCalibrateExpressionPedalMinMessage (const juce::Message&) { sendServiceCommand (MessageType::CalibrateExpressionPedalMinMessage); }

//==============================================================================
void BriskoApplication::handleOpenBluetoothPairingDialogMessage (const juce::Message&)
{
    openBluetoothPairingDialogue();
}

void BriskoApplication::openBluetoothPairingDialogue()
{
    // The page asks for the permission and opens the system's window on a grant.
    views().mainContent().openBluetoothMidiPairing();
}
