// The content service's reports (content ready, the three downloads, progress), the end of a
// command-protocol device's initial requests, and the device's connection with its reply gate.
#include "app/BriskoApplication.h"

#include "app/ApplicationCommandIds.h"

#include "content/ContentMessages.h"
#include "device/CommandProtocolMessages.h"
#include "device/SysexCommandMessages.h"
#include "templates/SharedConstants.h"

#include <juce_analytics/juce_analytics.h>

namespace
{
// The release whose what's-new text this build shows.
constexpr int whatsNewMajor = 4, whatsNewMinor = 7, whatsNewRevision = 0;

// The message as the class its type number names; null, with a log line, for a message of that number
// that is not of the class (it carries no payload to read).
template <typename Payload>
const Payload* payloadOf (const juce::Message& message)
{
    const auto* payload = dynamic_cast<const Payload*> (&message);

    if (payload == nullptr)
        juce::Logger::writeToLog ("Dispatch: type " + juce::String (getMessageType (message)) + " without its payload is dropped");

    return payload;
}
} // namespace

//==============================================================================
void BriskoApplication::handleContentReadyMessage (const juce::Message&)
{
    // 1. The session keeps the request that opens the next command-protocol session.
    if (commandProtocolHandler != nullptr)
        commandProtocolHandler->onMessageSend (versionRequest->getSerialized());

    // 2. Devices can be looked for only now.
    if (midiConnection != nullptr)
        midiConnection->startScanningIfIdle();

    // 3.-5.
    updateLibraryHiddenItems();
    views().setMainContentEnabled (true);

    if (views().isLibrarianGettingReady())
        views().finishLibrarianGettingReady();

    // Until a device comes, the page beside the library asks for one.
    if (! model().connected.load() && model().emptyContentMessage.isEmpty())
    {
        model().emptyContentMessage = EmptyContentViewMessages::connectDeviceMessage;
        views().showEmptyContentMessage();
    }

    // A damaged database found at this start is told once, before what is new.
    if (const auto report = model().storage.takeDamagedDatabaseReport())
    {
        views().setDamagedDatabaseReport (*report);
        views().invokeCommand (ApplicationCommandIds::showDamagedDatabaseNotice);
    }

    // 6.
    showWhatsNewIfDue();
}

void BriskoApplication::updateLibraryHiddenItems()
{
    auto& m = model();
    juce::Array<int> productIds;
    juce::StringArray artistIds;

    for (const auto id : m.products.getApplicationTable().getHiddenProductIdList())
    {
        productIds.add (id);
        // A failed query gives no rows: that product hides no artist.
        artistIds.addArray (m.storage.database->getArtistsWhoOnlyCreatedSonoplatesForProductsWithID (id));
    }

    views().setLibraryHiddenItems (productIds, artistIds);
}

void BriskoApplication::showWhatsNewIfDue()
{
    auto& m = model();

    if (m.shouldShowWhatsNew)
        m.setShouldShowWhatsNewInThisVersionPopupKey (true);

    if (! m.storage.settings.getUserSettings()->getBoolValue (SettingsStorage::settingsKeyShowWhatsNewInThisVersionPopup))
        return;

    const auto& info = DataModel::applicationVersionInfo;
    const bool described = info.major == whatsNewMajor && info.minor == whatsNewMinor && info.revision == whatsNewRevision;
    const auto text = described ? info.text : juce::String();

    if (text.isEmpty())
        return;

    views().setWhatsNewText (text);
    views().invokeCommand (ApplicationCommandIds::applicationHasBeenUpdated);
}

void BriskoApplication::handleDownloadAndUpdateActiveBetaContentIsDoneMessage (const juce::Message& message)
{
    const auto* done = payloadOf<ContentDownloadIsDoneMessage> (message);

    if (done == nullptr)
        return;

    views().onProgressEnabledProcessDone (ApplicationCommandIds::betaContentDownload, done->wasSuccessful, done->progressEndResultInfo);

    // New content may serve a device that was not found before.
    if (! model().connected.load() && midiConnection != nullptr)
        midiConnection->startScanningIfIdle();
}

void BriskoApplication::handleCleanDatabaseAndDownloadPublicContentIsDoneMessage (const juce::Message& message)
{
    if (const auto* done = payloadOf<ContentDownloadIsDoneMessage> (message))
        views().onProgressEnabledProcessDone (ApplicationCommandIds::cleanDatabase, done->wasSuccessful, done->progressEndResultInfo);
}

void BriskoApplication::handleDownloadAndUpdatePublicContentIsDoneMessage (const juce::Message& message)
{
    if (const auto* done = payloadOf<ContentDownloadIsDoneMessage> (message))
        views().onProgressEnabledProcessDone (ApplicationCommandIds::contentUpdate, done->wasSuccessful, done->progressEndResultInfo);
}

void BriskoApplication::handleProgressUpdateMessage (const juce::Message& message)
{
    const auto* progress = payloadOf<ProgressUpdateMessage> (message);

    if (progress == nullptr)
        return;

    static const std::pair<const char*, juce::CommandID> dialogs[] {
        { ProgressIDs::downloadAndUpdateAllOnlineContent, ApplicationCommandIds::contentUpdate },
        { ProgressIDs::activatedBetaContentDownload, ApplicationCommandIds::betaContentDownload },
        { ProgressIDs::cleanDBAndDownloadPublicContent, ApplicationCommandIds::cleanDatabase },
    };

    for (const auto& [id, dialog] : dialogs)
    {
        if (progress->progressID != id)
            continue;

        // Progress of a process whose dialog is not on screen has nowhere to go.
        if (views().shownProgressDialog() == dialog)
            views().setProgress (dialog, (double) progress->progress, progress->message);

        return;
    }
}

void BriskoApplication::handleInitialRequestsHandledMessage (const juce::Message&)
{
    // One hold for all four steps: no tick runs between the copy and the clearing of the flag, so
    // what the device reported is never sent back.
    const juce::ScopedLock hold (transmitLock);
    setCurrentValuesToTargetValues();
    transmitSuspended = false;
    views().onMidiDeviceConnected();
    views().setMainContentEnabled (true);
}

//==============================================================================
void BriskoApplication::handleSerialNumberMessage (const juce::Message& message)
{
    const auto* serial = payloadOf<SerialNumberMessage> (message);

    if (serial == nullptr)
        return;

    auto& product = model().connectedProduct;
    product.setSerialNumber (serial->serialNumber);

    if (product.serialNumberChanged)
        views().updateInfoTexts();

    if (midiConnection != nullptr)
        midiConnection->setSerialNumberReceived();
}

void BriskoApplication::handleMidiDeviceConnectedMessage (const juce::Message& message)
{
    const auto* connected = payloadOf<MidiDeviceConnectedMessage> (message);
    auto& m = model();

    if (connected == nullptr)
        return;

    // No producer sends a second one; handled, it would rebuild the copies under a served device.
    if (m.connected.load())
    {
        juce::Logger::writeToLog ("Device connected: already connected; the message is ignored");
        return;
    }

    // 1., 2.
    const auto midiId = midiConnection != nullptr ? midiConnection->acceptDevice (connected->productId) : connected->productId;

    if (midiId < 0)
    {
        juce::Logger::writeToLog ("Device connected: no product answered; the message is ignored");
        return;
    }

    // 3., 4. A command-protocol device that went during its initial requests left the transmission
    // suspended; only this device's own initial requests suspend it again.
    m.setConnected (true, midiId);

    if (m.emptyContentMessage == EmptyContentViewMessages::connectDeviceMessage)
    {
        m.emptyContentMessage = EmptyContentViewMessages::noMessage;
        views().showEmptyContentMessage();
    }

    const juce::ScopedLock hold (transmitLock);
    transmitSuspended = false;

    // 5.
    auto* product = m.products.getCurrentProduct();
    const auto slotCount = product != nullptr ? product->slots.size() : 0;
    currentModifiers.clearQuick();
    for (int t = 0; t < slotCount; ++t)
        currentModifiers.add ({});
    targetModifiers.assign ((size_t) slotCount, {});

    // 6., 7.
    m.connectedProduct.firmwareVersion = connected->firmwareVersion;
    setUpParserFor (product);

    // 8.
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

    // 9.-11.
    const auto applicationTable = m.products.getApplicationTable();
    const auto expected = applicationTable.getExpectedCommandsToReceiveWhenConnected (midiId);
    awaitedReplies.assign (expected.begin(), expected.end());

    const auto* definition = m.products.getDefinitions().findFirst (midiId);
    const bool commandProtocol = definition != nullptr && definition->usesCommandProtocol;
    const auto initialRequests = commandProtocol ? applicationTable.getInitialRequestsToSendWhenConnected (midiId)
                                                 : productDefinitions::ApplicationSpecificProductTable::Record::Requests {};

    if (! awaitedReplies.empty())
    {
        views().setMainContentEnabled (false);
        startApplicationTimer (replyWatchdogTimerId);
        awaitingReplies = true;
    }
    else if (! commandProtocol)
    {
        views().setMainContentEnabled (true);
    }
    else if (! initialRequests.empty())
    {
        // The initial-requests-handled message brings the interface and the transmission back.
        views().setMainContentEnabled (false);
        transmitSuspended = true;
    }

    if (! commandProtocol)
        views().onMidiDeviceConnected();

    // 12.
    juce::StringPairArray dimensions;
    m.getCustomDimensions (dimensions);
    dimensions.set ("el", product != nullptr ? product->displayName : juce::String());
    juce::Analytics::getInstance()->logEvent ("midi connected", dimensions);

    // 13.
    if (m.connectedProduct.needsFirmwareUpdate())
        views().invokeCommand (ApplicationCommandIds::showProductNeedsUpdatePopup);

    // 14.
    if (commandProtocol && commandProtocolHandler != nullptr)
        commandProtocolHandler->setInitialRequests (initialRequests);

    // 15.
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
