// The device's connection and its reply gate, its serial number, and the end of a command-protocol
// device's initial requests.
#include "app/BriskoApplication.h"

#include "app/ApplicationCommandIds.h"
#include "app/MessagePayload.h"

#include "device/CommandProtocolMessages.h"
#include "device/SysexCommandMessages.h"
#include "templates/SharedConstants.h"

#include <juce_analytics/juce_analytics.h>

//==============================================================================
void BriskoApplication::handleInitialRequestsHandledMessage (const juce::Message&)
{
    // One hold for all four steps: no tick runs between the copy and the clearing of the flag, so
    // what the device reported is never sent back.
    const juce::ScopedLock hold (transmitter->transmitLock());
    transmitter->setCurrentValuesToTargetValues();
    transmitter->setTransmitSuspended (false);
    views().deviceInformation().onMidiDeviceConnected();
    views().mainContent().setMainContentEnabled (true);
}

void BriskoApplication::handleSerialNumberMessage (const juce::Message& message)
{
    const auto* serial = messagePayload::of<SerialNumberMessage> (message);

    if (serial == nullptr)
        return;

    auto& product = model().connectedProduct;
    product.setSerialNumber (serial->serialNumber);

    if (product.serialNumberChanged)
        views().mainContent().updateInfoTexts();

    if (midiConnection != nullptr)
        midiConnection->setSerialNumberReceived();
}

void BriskoApplication::handleMidiDeviceConnectedMessage (const juce::Message& message)
{
    const auto* connected = messagePayload::of<MidiDeviceConnectedMessage> (message);
    auto& m = model();

    if (connected == nullptr)
        return;

    // No producer sends a second one; handled, it would rebuild the copies under a served device.
    if (m.connected.load())
    {
        juce::Logger::writeToLog ("Device connected: already connected; the message is ignored");
        return;
    }

    // The connection takes the product that answered; its MIDI id from here on.
    const auto midiId = midiConnection != nullptr ? midiConnection->acceptDevice (connected->productId) : connected->productId;

    if (midiId < 0)
    {
        juce::Logger::writeToLog ("Device connected: no product answered; the message is ignored");
        return;
    }

    // Connected, the transmission running: a command-protocol device that went during its initial
    // requests left it suspended; only this device's own initial requests suspend it again.
    m.setConnected (true, midiId);

    if (m.emptyContentMessage == EmptyContentViewMessages::connectDeviceMessage)
    {
        m.emptyContentMessage = EmptyContentViewMessages::noMessage;
        views().library().showEmptyContentMessage();
    }

    const juce::ScopedLock hold (transmitter->transmitLock());
    transmitter->setTransmitSuspended (false);

    // One modifier copy per slot of the product.
    auto* product = m.products.getCurrentProduct();
    const auto slotCount = product != nullptr ? product->slots.size() : 0;
    transmitter->resetModifierCopies (slotCount);

    // The firmware version, and the parser set up for the product.
    m.connectedProduct.firmwareVersion = connected->firmwareVersion;
    setUpParserFor (product);

    // The values last sent start as the product's targets.
    if (slotCount > 0)
    {
        setCurrentAndTargetValues (product);

        if (sysexParser != nullptr)
        {
            if (product->numberOfPresetSlots == 1)
                sysexParser->pendingPresetNumber = product->presetSlots.size() == 1 ? product->presetSlots.getFirst() : -1;

            if (auto* statusParser = sysexParser->hardwareStatusParser)
                for (auto* slot : product->slots)
                    for (const auto& id : slot->getModifierIDs())
                        if (const auto* modifier = slot->getModifier (id); modifier != nullptr && modifier->isToggleSwitch)
                            statusParser->toggleSwitchModifierPackageIndex = modifier->hardwareStatusPackageIndex;
        }
    }

    // What the device owes and what it must be asked first.
    const auto applicationTable = m.products.getApplicationTable();
    const auto expected = applicationTable.getExpectedCommandsToReceiveWhenConnected (midiId);
    gate.expect ({ expected.begin(), expected.end() });

    const auto* definition = m.products.getDefinitions().findFirst (midiId);
    const bool commandProtocol = definition != nullptr && definition->usesCommandProtocol;
    const auto initialRequests = commandProtocol ? applicationTable.getInitialRequestsToSendWhenConnected (midiId)
                                                 : productDefinitions::ApplicationSpecificProductTable::Record::Requests {};

    // The replies the device owes hold the interface; without any, its initial requests do.
    if (! gate.holdUntilRepliesArrive())
    {
        if (! commandProtocol)
        {
            views().mainContent().setMainContentEnabled (true);
        }
        else if (! initialRequests.empty())
        {
            // The initial-requests-handled message brings the interface and the transmission back.
            views().mainContent().setMainContentEnabled (false);
            transmitter->setTransmitSuspended (true);
        }
    }

    if (! commandProtocol)
        views().deviceInformation().onMidiDeviceConnected();

    juce::StringPairArray dimensions;
    m.getCustomDimensions (dimensions);
    dimensions.set ("el", product != nullptr ? product->displayName : juce::String());
    juce::Analytics::getInstance()->logEvent ("midi connected", dimensions);

    // Firmware older than the product needs is told.
    if (m.connectedProduct.needsFirmwareUpdate())
        views().mainContent().invokeCommand (ApplicationCommandIds::showProductNeedsUpdatePopup);

    // The session asks the initial requests once the version answer came.
    if (commandProtocol && commandProtocolHandler != nullptr)
        commandProtocolHandler->setInitialRequests (initialRequests);

    // The transmission ticks from now on.
    startApplicationTimer (transmitTimerId);
}

void BriskoApplication::setUpParserFor (Product* product)
{
    if (sysexParser == nullptr)
        return;

    auto* statusParser = product != nullptr ? product->hardwareStatusPackageParser.get() : nullptr;
    sysexParser->hardwareStatusParser = statusParser;

    if (statusParser != nullptr)
    {
        auto* listener = sysexParser->listener.load();
        statusParser->potentiometerListener = listener;
        statusParser->dipSwitchListener = listener;
        statusParser->toggleSwitchListener = listener;
        statusParser->adcValueListener = listener;
        statusParser->expressionPedalSenseListener = listener;
    }

    sysexParser->serialNumberIsText = product != nullptr && product->serialNumberIsText;
    sysexParser->presetTrackingEnabled = true;
}
