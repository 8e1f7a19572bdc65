// Sending the selected preset into the device's edit buffer and storing it into a device slot or a
// board slot, by device kind; the board's acknowledgement of an edit-buffer preset.
#include "app/BriskoApplication.h"

#include "app/DeviceStatusMessages.h"
#include "app/PresetTransfer.h"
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
BriskoApplication::DeviceKind BriskoApplication::connectedDeviceKind()
{
    const auto& products = model().products;
    const auto midiId = model().products.getConnectedMidiId();
    const auto& definitions = products.getDefinitions();

    if (const auto* definition = definitions.findFirst (midiId); definition != nullptr && definition->usesCommandProtocol)
        return DeviceKind::commandProtocol;

    if (midiId != 0 && definitions.isMultiEffect (midiId))
        return DeviceKind::multiEffectBoard;

    return DeviceKind::singleEffect;
}

int BriskoApplication::currentSlotIndex()
{
    auto& products = model().products;
    const juce::ScopedLock hold (products.lock);
    return products.currentSlotIndex;
}

//==============================================================================
void BriskoApplication::handleSendSonoplateToPedalMessage (const juce::Message&)
{
    auto& m = model();
    const auto preset = m.storage.getSelectedSonoplate();

    if (preset == nullptr || ! m.connected.load())
        return;

    // The editor shows the preset about to sound.
    auto* product = m.products.getCurrentProduct();
    auto* slot = m.products.getSelectedSlot();
    const bool showEditor = slot != nullptr && slot->showEditor;

    if (product != nullptr && product->sonoplatesCanBeEdited && slot != nullptr && slot->getNumberOfEffects() > 0)
    {
        views().rebuildEditorModel();
        views().createEditorContent();
        views().relayout();
    }

    m.connectedProduct.activeSlot.setStateValuesShowEditorAndSonoplateID (showEditor, preset->id);

    switch (connectedDeviceKind())
    {
        case DeviceKind::commandProtocol:
            sendWholePreset (preset->id);
            break;

        case DeviceKind::multiEffectBoard:
            // Dropped, not queued: the board is still busy with the last preset or its connection.
            if (! awaitedReplies.empty() || sendLocked)
                break;

            sendSonoplateToTarget();
            sendLocked = true;
            views().setMainContentEnabled (false);
            startApplicationTimer (sendLockTimerId);
            break;

        case DeviceKind::singleEffect:
        {
            juce::Array<juce::uint8> none;
            if (midiConnection != nullptr)
                midiConnection->prepareAndSendSysexData (sysexcommand::sendAllParameters, none);

            const juce::ScopedLock hold (transmitLock);
            resendAllParameters = true;
            break;
        }
    }

    logEvent ("send sonoplate to pedal");
}

void BriskoApplication::sendWholePreset (const juce::String& presetId)
{
    // The values as stored, not what the slot holds now: read again, the preset may be gone.
    const auto stored = model().storage.database->getSonoplateById (presetId);

    if (stored == nullptr)
    {
        logDropped ("\"" + presetId + "\"", "it is no longer stored");
        return;
    }

    const auto request = presetTransfer::wholePresetUpdate (stored, currentSlotIndex());

    if (request == nullptr)
    {
        logDropped ("\"" + presetId + "\"", "its stored data does not fit its template and modifiers");
        return;
    }

    sendCommandProtocolRequest (*request);
}

void BriskoApplication::sendSonoplateToTarget()
{
    const auto preset = model().storage.getSelectedSonoplate();

    if (preset == nullptr || midiConnection == nullptr)
        return;

    // The slot's values, what the editor shows, under the preset's name.
    juce::Array<juce::uint8> blob;
    model().connectedProduct.activeSlot.buildUnpackedSonoplate (blob, preset->name);

    auto payload = presetTransfer::editBufferPayload (*preset, blob);
    midiConnection->prepareAndSendSysexData (sysexcommand::editBuffer, payload);
}

void BriskoApplication::handleSonoplateChangedAckMessage (const juce::Message& message)
{
    const auto* ack = dynamic_cast<const SonoplateChangedAckMessage*> (&message);

    if (ack == nullptr)
        return;

    if (ack->ackType == 1)
    {
        const DisabledSonoplateEffectsListMessage list (ack->json);
        handleMessage (list);
    }

    // After the lock expired the acknowledgement releases nothing more.
    if (! sendLocked || ! isTimerRunning (sendLockTimerId))
        return;

    if (! awaitingReplies && ! stressTestRunning)
        stopTimer (sendLockTimerId);

    sendLocked = false;
    views().setMainContentEnabled (true);
}

//==============================================================================
void BriskoApplication::handleStoreSonoplateToTargetMessage (const juce::Message&)
{
    auto& m = model();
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

    const auto kind = connectedDeviceKind();

    if (kind == DeviceKind::commandProtocol)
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

        sendCommandProtocolRequest (*request);
    }
    else
    {
        juce::Array<juce::uint8> payload;

        if (kind == DeviceKind::multiEffectBoard)
            SonoplatePayloadHelpers::addSonoplateNameAndIds (payload, preset);

        juce::Array<juce::uint8> blob;
        m.connectedProduct.activeSlot.buildUnpackedSonoplate (blob, preset->name);
        payload.addArray (blob);

        if (midiConnection != nullptr)
            midiConnection->prepareAndSendSysexData (SysexHelpers::presetDumpCommand, payload);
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

    const auto slot = currentSlotIndex();

    if (boardId.isEmpty() || ! juce::isPositiveAndBelow (slot, slotsPerBoard))
        return;

    m.connectedProduct.setSonoplateInBoard (boardId, preset->id, slot);

    if (kind == DeviceKind::commandProtocol)
        sendSetPresetOnBoardAndSlot (preset->id, m.connectedProduct.getSelectedBoardIndex(), slot);

    views().refreshLibrarySearch (false);
}

void BriskoApplication::storeSonoplateInTarget (BE_Sonoplate::Ptr preset)
{
    if (preset == nullptr || midiConnection == nullptr)
        return;

    if (preset->data.getSize() == 0)
    {
        // It would blank the device's slot.
        logDropped ("\"" + preset->id + "\" not stored", "it holds no data");
        return;
    }

    const auto midiId = model().products.getConnectedMidiId();
    const auto& definitions = model().products.getDefinitions();
    juce::Array<juce::uint8> payload;

    // Any multi-effect product here, whatever protocol it speaks: its presets are not editable.
    if (midiId != 0 && definitions.isMultiEffect (midiId))
    {
        SonoplatePayloadHelpers::addSonoplateNameAndIds (payload, preset);
        SonoplatePayloadHelpers::addSonoplateParameters (payload, preset);
        midiConnection->prepareAndSendSysexData (SysexHelpers::presetDumpCommand, payload);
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
    midiConnection->sendPreparedSysexData (dump.frames);
}

void BriskoApplication::sendSetPresetOnBoardAndSlot (const juce::String& presetId, int board, int slot)
{
    if (const auto request = presetTransfer::assignedPresetUpdate (presetId, board, slot))
        sendCommandProtocolRequest (*request);
}
