// Sending the selected preset into the device's edit buffer and storing it into a device slot or a
// board slot, by device kind; the board's acknowledgement of an edit-buffer preset.
#include "app/PresetSending.h"

#include "app/ConnectedDevice.h"
#include "app/DeviceStatusMessages.h"
#include "app/PresetTransfer.h"
#include "app/ServiceMessages.h"
#include "app/SysexCommandBytes.h"

#include "device/SysexCommandMessages.h"
#include "device/SysexHelpers.h"
#include "model/SonoplatePayloadHelpers.h"

namespace
{
void logDropped (const juce::String& what, const juce::String& why)
{
    juce::Logger::writeToLog ("Preset " + what + ": nothing sent, " + why);
}
} // namespace

//==============================================================================
PresetSending::PresetSending (Uses usesToTake)
    : uses (std::move (usesToTake))
{
}

//==============================================================================
void PresetSending::handleSendSonoplateToPedalMessage (const juce::Message&)
{
    auto& m = uses.model;
    const auto preset = m.storage.getSelectedSonoplate();

    if (preset == nullptr || ! m.connected.load())
        return;

    // The editor shows the preset about to sound.
    auto* product = m.products.getCurrentProduct();
    auto* slot = m.products.getSelectedSlot();
    const bool showEditor = slot != nullptr && slot->showEditor;

    if (product != nullptr && product->sonoplatesCanBeEdited && slot != nullptr && slot->getNumberOfEffects() > 0)
    {
        uses.views().editor().rebuildEditorModel();
        uses.views().editor().createEditorContent();
        uses.views().mainContent().relayout();
    }

    m.connectedProduct.activeSlot.setStateValuesShowEditorAndSonoplateID (showEditor, preset->id);

    switch (connectedDevice::kind (m))
    {
        case connectedDevice::Kind::commandProtocol:
            sendWholePreset (preset->id);
            break;

        case connectedDevice::Kind::multiEffectBoard:
            // Dropped, not queued: the board is still busy with the last preset or its connection.
            if (uses.gate.awaitsReplies() || sendLocked)
                break;

            sendSonoplateToTarget();
            sendLocked = true;
            uses.views().mainContent().setMainContentEnabled (false);
            uses.timers.startApplicationTimer (ApplicationTimerIds::sendLock);
            break;

        case connectedDevice::Kind::singleEffect:
        {
            juce::Array<juce::uint8> none;
            if (uses.connection != nullptr)
                uses.connection->prepareAndSendSysexData (sysexcommand::sendAllParameters, none);

            uses.resendAllParameters();
            break;
        }
    }

    uses.logEvent ("send sonoplate to pedal");
}

void PresetSending::sendWholePreset (const juce::String& presetId)
{
    // The values as stored, not what the slot holds now: read again, the preset may be gone.
    const auto stored = uses.model.storage.database->getSonoplateById (presetId);

    if (stored == nullptr)
    {
        logDropped ("\"" + presetId + "\"", "it is no longer stored");
        return;
    }

    const auto request = presetTransfer::wholePresetUpdate (stored, connectedDevice::currentSlotIndex (uses.model));

    if (request == nullptr)
    {
        logDropped ("\"" + presetId + "\"", "its stored data does not fit its template and modifiers");
        return;
    }

    connectedDevice::sendCommandProtocolRequest (uses.core, *request);
}

void PresetSending::sendSonoplateToTarget()
{
    const auto preset = uses.model.storage.getSelectedSonoplate();

    if (preset == nullptr || uses.connection == nullptr)
        return;

    // The slot's values, what the editor shows, under the preset's name.
    juce::Array<juce::uint8> blob;
    uses.model.connectedProduct.activeSlot.buildUnpackedSonoplate (blob, preset->name);

    auto payload = presetTransfer::editBufferPayload (*preset, blob);
    uses.connection->prepareAndSendSysexData (sysexcommand::editBuffer, payload);
}

void PresetSending::handleSonoplateChangedAckMessage (const juce::Message& message)
{
    const auto* ack = dynamic_cast<const SonoplateChangedAckMessage*> (&message);

    if (ack == nullptr)
        return;

    if (ack->ackType == 1)
    {
        const DisabledSonoplateEffectsListMessage list (ack->json);
        uses.core.handleMessage (list);
    }

    // After the lock expired the acknowledgement releases nothing more.
    if (! sendLocked || ! uses.timers.isApplicationTimerRunning (ApplicationTimerIds::sendLock))
        return;

    stopSendLockTimerUnlessNeeded();
    sendLocked = false;
    uses.views().mainContent().setMainContentEnabled (true);
}

void PresetSending::sendLockExpired()
{
    sendLocked = false;
    uses.views().mainContent().setMainContentEnabled (true);
    stopSendLockTimerUnlessNeeded();
}

void PresetSending::stopSendLockTimerUnlessNeeded()
{
    if (! uses.gate.isWaiting() && ! stressTestRunning)
        uses.timers.stopApplicationTimer (ApplicationTimerIds::sendLock);
}

void PresetSending::handleStressTestStartStopMessage (const juce::Message& message)
{
    if (uses.gate.isWaiting())
        return;

    if (static_cast<const StressTestStartStopMessage&> (message).shouldBeOn)
    {
        uses.timers.startApplicationTimer (ApplicationTimerIds::stressTest);
        stressTestRunning = true;
    }
    else if (stressTestRunning)
    {
        uses.timers.stopApplicationTimer (ApplicationTimerIds::stressTest);
        stressTestRunning = false;
    }
}

//==============================================================================
void PresetSending::handleStoreSonoplateToTargetMessage (const juce::Message&)
{
    auto& m = uses.model;
    auto* product = m.products.getCurrentProduct();
    const auto preset = m.storage.getSelectedSonoplate();

    // Presets the device cannot edit go as they are stored, and boards are not touched.
    if (product != nullptr && ! product->sonoplatesCanBeEdited)
    {
        storeSonoplateInTarget (preset);
        return;
    }

    if (preset == nullptr)
        return;

    const auto kind = connectedDevice::kind (m);

    if (kind == connectedDevice::Kind::commandProtocol)
    {
        // What the editor shows, as the SysEx devices store it: the slot's values, when the slot holds
        // the preset; its stored data would undo every edit on the device.
        const auto* slot = m.products.getSelectedSlot();
        std::optional<juce::MemoryBlock> shown;

        if (slot != nullptr && slot->hasSonoplate && slot->sonoplateId == preset->id)
            shown = m.connectedProduct.activeSlot.getCurrentlyActiveSonoplate (preset->name);

        juce::String refusal;
        const auto request = presetTransfer::presetStoreRequest (preset, m.products.getConnectedMidiId(), refusal, shown.has_value() ? &*shown : nullptr);

        if (request == nullptr)
        {
            // Nor is the board slot assigned a preset the device does not hold.
            logDropped ("\"" + preset->id + "\" not stored", refusal);
            return;
        }

        connectedDevice::sendCommandProtocolRequest (uses.core, *request);
    }
    else
    {
        juce::Array<juce::uint8> payload;

        if (kind == connectedDevice::Kind::multiEffectBoard)
            SonoplatePayloadHelpers::addSonoplateNameAndIds (payload, preset);

        juce::Array<juce::uint8> blob;
        m.connectedProduct.activeSlot.buildUnpackedSonoplate (blob, preset->name);
        payload.addArray (blob);

        if (uses.connection != nullptr)
            uses.connection->prepareAndSendSysexData (SysexHelpers::presetDumpCommand, payload);
    }

    if (product == nullptr || ! product->hasBoards)
        return;

    juce::String boardId;
    int slotsPerBoard = 0;
    {
        const juce::ScopedLock hold (m.connectedProduct.boardLock);
        boardId = product->selectedBoardId;
        slotsPerBoard = product->slotsPerBoard;
    }

    const auto slot = connectedDevice::currentSlotIndex (m);

    if (boardId.isEmpty() || ! juce::isPositiveAndBelow (slot, slotsPerBoard))
        return;

    m.connectedProduct.setSonoplateInBoard (boardId, preset->id, slot);

    if (kind == connectedDevice::Kind::commandProtocol)
        sendSetPresetOnBoardAndSlot (preset->id, m.connectedProduct.getSelectedBoardIndex(), slot);

    uses.views().library().refreshLibrarySearch (false);
}

void PresetSending::storeSonoplateInTarget (BE_Sonoplate::Ptr preset)
{
    if (preset == nullptr || uses.connection == nullptr)
        return;

    if (preset->data.getSize() == 0)
    {
        // It would blank the device's slot.
        logDropped ("\"" + preset->id + "\" not stored", "it holds no data");
        return;
    }

    const auto midiId = uses.model.products.getConnectedMidiId();
    const auto& definitions = uses.model.products.getDefinitions();
    juce::Array<juce::uint8> payload;

    // Any multi-effect product here, whatever protocol it speaks: its presets are not editable.
    if (midiId != 0 && definitions.isMultiEffect (midiId))
    {
        SonoplatePayloadHelpers::addSonoplateNameAndIds (payload, preset);
        SonoplatePayloadHelpers::addSonoplateParameters (payload, preset);
        uses.connection->prepareAndSendSysexData (SysexHelpers::presetDumpCommand, payload);
        return;
    }

    SonoplatePayloadHelpers::addSonoplateParameters (payload, preset);
    const auto* definition = definitions.findFirst (midiId);
    auto dump = presetTransfer::presetDumpFrames (static_cast<juce::uint16> (midiId), payload, definition != nullptr && definition->splitLongStoreMessages);

    if (dump.frames.isEmpty())
    {
        logDropped ("\"" + preset->id + "\" not stored", dump.refusal);
        return;
    }

    // Together: a status poll between two pieces would break the dump on the device.
    uses.connection->sendPreparedSysexData (dump.frames);
}

void PresetSending::sendSetPresetOnBoardAndSlot (const juce::String& presetId, int board, int slot)
{
    if (const auto request = presetTransfer::assignedPresetUpdate (presetId, board, slot))
        connectedDevice::sendCommandProtocolRequest (uses.core, *request);
}
