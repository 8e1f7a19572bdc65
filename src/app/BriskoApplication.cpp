/*
 * Runs the application's core: it builds the helpers around one data model, opens the window,
 * links the MIDI device and routes messages to their handlers. Pages, account worker, content
 * service, connection and parser report to this object, and handleMessage() moves parser payloads
 * to the message thread, asks the gate and looks the type up in a table. The constructor makes the
 * helpers while there is no connection yet; initialise() adds analytics, window, device link and
 * content service in that order. runDisconnection() returns the shared state to "no device", and
 * tearDown() releases everything once.
 */
#include "app/BriskoApplication.h"

#include "app/ApplicationCommandIds.h"
#include "app/ApplicationMessages.h"
#include "app/Beaming.h"
#include "app/GoogleAnalyticsDestination.h"

#include "device/CommandProtocolMessages.h"
#include "device/HardwareStatusMessages.h"
#include "device/JuceMidiPortBackend.h"
#include "device/SysexCommandMessages.h"
#include "framework/commandWrappers/GlobalContext.h"
#include "templates/SharedConstants.h"
#include "validation/SonoplateValidator.h"

#include <juce_analytics/juce_analytics.h>

#include <algorithm>
#include <array>

namespace
{
// Without a data folder the whole of options.folders is ignored, even a settings folder given
// there, and the desktop folders are used.
ProgramFolders wantedFolders (const BriskoApplicationOptions& options)
{
    if (options.folders.data == juce::File())
        return ProgramFolders::forDesktop();

    auto folders = options.folders;

    // A caller that names just a data folder gets its settings in that same folder.
    if (folders.settings == juce::File())
        folders.settings = folders.data;

    return folders;
}

// One constant serves both the version request, filled in the constructor, and the shared command
// context, set at the end of initialise(), so the two cannot differ.
constexpr std::uint32_t dataModelVersion = 8;

} // namespace

// The base class is initialised before any member, so wantedFolders() still reads optionsToUse
// intact before the options member moves from it. cacheRoot relies on the same order, as it takes
// the folders the base has settled.
BriskoApplication::BriskoApplication (BriskoApplicationOptions optionsToUse)
    : DirectoryCorrector (wantedFolders (optionsToUse), ProgramFolders::previousFolder())
    , options (std::move (optionsToUse))
    , cacheRoot (folders.data)
    , versionRequest (std::make_shared<framework::commandProtocol::command::VersionRequest> (framework::commandWrappers::context))
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The request carries the version this side speaks, whatever the context held before.
    versionRequest->datamodelVersion = dataModelVersion;

    // The account worker is optional: without a factory, or when the factory returns null, account
    // stays empty, which is why its later uses check it first.
    if (options.makeAccount != nullptr)
        account = options.makeAccount();

    // The transmitter comes first because the helpers below are given a reference to it.
    // midiConnection is still empty at this point; startDeviceLink() fills it during initialise().
    transmitter = std::make_unique<ParameterTransmitter> (dataModel.get(), *this, midiConnection);
    deviceChangeHandlers = std::make_unique<DeviceChangeHandlers> (*transmitter, *this);
    presets = std::make_unique<PresetSending> (PresetSending::Uses {
        dataModel.get(),
        viewsAccess(),
        *this,
        gate,
        *this,
        midiConnection,
        [this]
        {
            // The transmitter's lock is held over the whole resend, so nothing else that takes
            // this lock can put a transmission between its parts.
            const juce::ScopedLock hold (transmitter->transmitLock());
            transmitter->resendAll();
        },
        [this] (const juce::String& name)
        { logEvent (name); } });
    // The content replies get the same version request object that discovery and
    // runDisconnection() serialise, not one of their own.
    content = std::make_unique<ContentReplies> (ContentReplies::Uses {
        dataModel.get(),
        viewsAccess(),
        midiConnection,
        commandProtocolHandler,
        *versionRequest });
    following = std::make_unique<FollowDeviceHandlers> (FollowDeviceHandlers::Uses {
        dataModel.get(),
        viewsAccess(),
        *transmitter,
        gate,
        *this,
        midiConnection,
        [this]
        { transmitter->resendAll(); } });
}

BriskoApplication::~BriskoApplication()
{
    // Returns at once if tearDown() has already run, because of its tornDown flag.
    tearDown();
}

//==============================================================================
void BriskoApplication::initialise()
{
    auto& settings = dataModel->storage.settings;
    auto& userSettings = *settings.getUserSettings();

    // The application's own connection record.
    accounts.startSession (userSettings.getValue (SettingsStorage::settingsKeyPersonalCloudAccessToken));

    // The analytics user id, made once and kept.
    auto clientId = userSettings.getValue (SettingsStorage::settingsKeyCid);
    // On a first start the setting is empty, so a random UUID is made and stored; later starts
    // find it and keep reporting under the same id.
    if (clientId.isEmpty())
    {
        clientId = juce::Uuid().toString();
        settings.SetSetting (SettingsStorage::settingsKeyCid, clientId);
    }

    // JUCE copies the user id and properties into each event when it is logged, so both are set
    // before the first logEvent() below.
    auto* analytics = juce::Analytics::getInstance();
    analytics->setUserId (clientId);

    // One user property.
    juce::StringPairArray userProperties;
    userProperties.set ("group", "beta");
    analytics->setUserProperties (userProperties);

    // The destination has to be registered before "startup" is logged, since JUCE passes an event
    // to the destinations present at that moment.
    startAnalytics();

    // The gateway's messages and the account worker's replies come here; the worker reads its
    // configuration from the settings.
    gateway->listener = this;

    // The worker is configured before it gets its reply listener, so no reply reaches this object
    // from an unconfigured worker.
    if (account != nullptr)
    {
        account->configure (settings);
        account->setReplyListener (this);
    }

    // Presets an earlier version kept as files go into the database before any page shows them.
    importLegacyPresets();

    // The content stays disabled until the content is ready.
    openMainWindow();
    views().mainContent().setMainContentEnabled (false);
    views().mainContent().setMessageListener (this);

    startDeviceLink();

    // The content service's messages come here; its start-up sequence posts content-ready.
    if (auto* service = dataModel->serviceInterface.get())
    {
        // The listener is set before the thread starts; in the other order a message from the
        // start-up sequence could find no receiver.
        service->setListener (this);
        if (! service->startInitThread())
            juce::Logger::writeToLog ("Start-up: the content service did not start");
    }
    else
    {
        juce::Logger::writeToLog ("Start-up: no content service");
    }

    // Logged whether or not the content service started; a failure there leaves its mark in the
    // log file alone.
    logEvent ("startup");

    // Commands built from here on carry the data-model version this side speaks.
    framework::commandWrappers::context.setDatamodelVersion (dataModelVersion);
}

// Runs while the objects still exist: tearDown() later removes the analytics destination and
// destroys the account, so the shutdown event and the user's release have to happen here.
void BriskoApplication::shutdown()
{
    // The connection is missing if initialise() never got as far as startDeviceLink().
    if (midiConnection != nullptr)
        midiConnection->disconnect();

    logEvent ("shutdown");

    if (account != nullptr)
        account->releaseCurrentUser();
}

void BriskoApplication::startAnalytics()
{
    const auto& userSettings = *dataModel->storage.settings.getUserSettings();

    // createDirectory() also succeeds when the folder is already there. A failure does not stop
    // the start-up; the destination is still created below.
    if (! cacheRoot.createDirectory().wasOk())
        juce::Logger::writeToLog ("Start-up: the cache root cannot be created; analytics events are not kept");

    auto configuration = GoogleAnalyticsDestination::applicationConfiguration (userSettings.getValue (SettingsStorage::settingsKeyAnalyticsEndpoint),
                                                                               userSettings.getValue (SettingsStorage::settingsKeyAnalyticsPropertyId),
                                                                               cacheRoot);
    configuration.applicationVersion = DataModel::getApplicationVersion();
    configuration.shutdownGracePeriodMs = options.analyticsShutdownGraceMs;

    auto destination = std::make_unique<GoogleAnalyticsDestination> (std::move (configuration));
    // Analytics takes ownership with release() below, so the plain pointer is noted first. It
    // serves tearDown() to find and remove this destination again.
    analyticsDestination = destination.get();
    juce::Analytics::getInstance()->addDestination (destination.release());
}

void BriskoApplication::importLegacyPresets()
{
    auto& model = dataModel.get();
    LegacyImportHooks hooks;
    // The importer asks for the value count by MIDI id while it runs, and the answer comes from
    // the product table of the same model.
    hooks.expectedValueCount = [&model] (int midiId)
    { return model.products.getExpectedValueCount (midiId); };
    hooks.validate = SonoplateValidator::legacyImportValidation();
    model.storage.transferXMLsonoplatesToDb (hooks);
}

void BriskoApplication::openMainWindow()
{
    // Two cases end in the empty page: no factory in the options, and a factory that returns
    // content without a component, caught by the next check.
    auto content = options.makeMainContent != nullptr ? options.makeMainContent() : makeEmptyMainContent();

    if (content.component == nullptr)
        content = makeEmptyMainContent();

    // The views and the component are moved out separately: this object keeps the views, while the
    // window takes the component. tearDown() therefore has to drop both.
    currentViews = std::move (content.views);
    mainWindow = std::make_unique<MainWindow> (applicationName, std::move (content.component), &dataModel->storage.settings);
    mainWindow->onCloseButton = options.requestQuit;
}

// Builds the discovery frames from its arguments alone and touches no member. The pairs keep the
// order of midiIds.
std::vector<std::pair<juce::uint16, juce::Array<juce::uint8>>> BriskoApplication::discoveryRequests (const productDefinitions::ProductTable& definitions,
                                                                                                     const std::vector<std::uint16_t>& midiIds,
                                                                                                     const framework::serializer::SerializerGeneric& request)
{
    std::vector<std::pair<juce::uint16, juce::Array<juce::uint8>>> result;

    // An id whose frame comes back empty is left out: three ids with one empty frame give two
    // pairs, so the caller registers no product it could not ask for.
    for (const auto midiId : midiIds)
        if (auto frame = USBMidiConnection::makeDiscoveryRequest (definitions.findFirst (midiId), midiId, request); ! frame.isEmpty())
            result.emplace_back (midiId, std::move (frame));

    return result;
}

void BriskoApplication::startDeviceLink()
{
    // The connection over the given ports, or the system's.
    if (options.portBackend == nullptr)
        ownedPortBackend = std::make_unique<JuceMidiPortBackend>();

    // A backend from the options stays the caller's property. One made here lives in
    // ownedPortBackend and has to outlive the connection, which is given a reference to it.
    auto& backend = options.portBackend != nullptr ? *options.portBackend : *ownedPortBackend;
    midiConnection = std::make_unique<USBMidiConnection> (backend, options.connection);

    // A missing input or output is no error: the link is set up all the same and just a log line
    // is written.
    if (backend.getInputNames().isEmpty() || backend.getOutputNames().isEmpty())
        juce::Logger::writeToLog ("Start-up: no MIDI ports yet; a device is looked for when they appear");

    // Each product the application serves, with the request that finds it.
    const auto serialised = versionRequest->getSerialized();
    const auto& products = dataModel->products;
    // Serialised once and framed anew for each product, so the products differ in their frame but
    // not in the version they are asked with.
    for (const auto& [midiId, frame] : discoveryRequests (products.getDefinitions(), products.getApplicationTable().getMidiIdsForApplication(), *serialised))
        midiConnection->addKnownProduct (midiId, frame, frame.size());

    midiConnection->setListener (this);

    // The command-protocol session and the transport that frames it onto the connection.
    commandProtocolHandler = std::make_unique<ApplicationSpecificCommandProtocolHandler> (*this, options.protocol);
    commandProtocolHandler->listener = this;
    // The transport is built last of the three because it is given both the connection and the
    // session.
    transport = std::make_unique<CommandProtocolTransport> (*midiConnection, *commandProtocolHandler);

    sysexParser = std::make_unique<sysexCommandParser> (options.parser);
    sysexParser->listener = this;
}

void BriskoApplication::logEvent (const juce::String& name)
{
    // The dimensions are read from the model for each event, so they describe the state at the
    // time of logging. After a disconnection they come from the model already reset.
    juce::StringPairArray dimensions;
    dataModel->getCustomDimensions (dimensions);
    juce::Analytics::getInstance()->logEvent (name, dimensions);
}

//==============================================================================
void BriskoApplication::startApplicationTimer (int timerId)
{
    const auto& p = options.periods;

    // Callers name a timer and its period comes from the options, which keeps the intervals in one
    // place. Starting a running timer restarts its interval, as JUCE does it; an unknown id starts
    // nothing.
    switch (timerId)
    {
        case replyWatchdogTimerId:
            startTimer (timerId, p.replyWatchdogMs);
            break;
        case stressTestTimerId:
            startTimer (timerId, p.stressTestMs);
            break;
        case sendLockTimerId:
            startTimer (timerId, p.sendLockMs);
            break;
        case sendLockShortTimerId:
            startTimer (timerId, p.sendLockShortMs);
            break;
        case transmitTimerId:
            startTimer (timerId, p.transmitMs);
            break;
        default:
            break;
    }
}

void BriskoApplication::timerCallback (int timerId)
{
    // Runs on the message thread, like the dispatch, so the gate and the presets see timer ticks
    // and messages one after the other.
    switch (timerId)
    {
        case replyWatchdogTimerId:
            gate.watchdogExpired();
            break;

        case stressTestTimerId:
            break;

        case sendLockTimerId:
            presets->sendLockExpired();
            break;

        // JUCE timers repeat until stopped, so stopping it on its first tick turns this one into a
        // one-shot.
        case sendLockShortTimerId:
            stopTimer (timerId);
            break;

        case transmitTimerId:
            transmitParametersIfNeeded();
            break;

        default:
            break;
    }
}

void BriskoApplication::handleMessage (const juce::Message& message)
{
    const auto type = getMessageType (message);

    // A negative type alone does not end the dispatch here: a message derived from BaseMessage
    // goes on to the checks below, and other JUCE messages are logged and ignored.
    if (type < 0 && dynamic_cast<const BaseMessage*> (&message) == nullptr)
    {
        juce::Logger::writeToLog ("Dispatch: a message of no known kind is ignored");
        return;
    }

    // This branch is also taken when there is no message manager at all.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        // Only the parser's worker delivers off the message thread; its payload goes on there, where
        // the slot, the model's state and the pages are touched. The queue drops it if the core went.
        if (type == MessageType::AsyncDataReceivedMessage)
        {
            const auto& payload = static_cast<const AsyncDataReceivedMessage&> (message);
            // The incoming message belongs to its sender, so the payload is copied into a new one,
            // which the queue then owns. The connection mark travels with it, so the check for a
            // device that went still works after the wait in the queue.
            postMessage (new AsyncDataReceivedMessage (payload.json, payload.connection));
        }
        else
            juce::Logger::writeToLog ("Dispatch: type " + juce::String (type) + " off the message thread is dropped");

        return;
    }

    // A message the gate holds back is dropped without a log line, and it is not counted as a
    // reply either.
    if (! gate.lets (type))
        return;

    if (isPayloadOfADeviceThatWent (message, type))
    {
        juce::Logger::writeToLog ("Dispatch: a device payload queued before its device went is dropped");
        return;
    }

    dispatch (message);
    // Counted after the handler has finished, so the handler still sees the gate as it was before
    // this reply. A type without a handler is counted too, since dispatch() passes over it
    // silently.
    gate.countReply (type);
}

// Tells whether a parser payload was taken under an earlier connection. For other message types,
// and while there is no parser, the answer is no.
bool BriskoApplication::isPayloadOfADeviceThatWent (const juce::Message& message, int type) const
{
    // The worker may hand on a payload it took before the disconnection after the next device
    // connected: it belongs to none of that device's transfers or replies.
    const auto* payload = type == MessageType::AsyncDataReceivedMessage ? dynamic_cast<const AsyncDataReceivedMessage*> (&message) : nullptr;
    // If a payload is marked with connection 3 and the parser now reports 4, it is stale and
    // handleMessage() drops it; with equal marks it is dispatched.
    return payload != nullptr && sysexParser != nullptr && payload->connection != sysexParser->getPayloadConnection();
}

const std::vector<BriskoApplication::DispatchRow>& BriskoApplication::dispatchRows()
{
    using A = BriskoApplication;
    namespace T = MessageType;

    // A new message type needs a row here and a value between firstType and lastType, because
    // findHandler() uses the type as an index. Several types may share one handler, as the three
    // forwarded to the transport do, but a type may have one row at most. The handlers take a
    // plain juce::Message and cast it themselves, so a row paired with the wrong handler compiles
    // and fails at run time.
    static const std::vector<DispatchRow> rows {
        { T::MidiDeviceDisconnectMessage, &A::handleMidiDeviceDisconnectMessage },
        { T::OnBoardSignalChainDirectionChangedMessage, &A::handleOnBoardSignalChainDirectionChangedMessage },
        { T::LogReceivedMessage, &A::handleLogReceivedMessage },
        { T::UsageLogReceivedMessage, &A::handleUsageLogReceivedMessage },
        { T::ExpressionPedalADCValueReceivedMessage, &A::handleExpressionPedalADCValueReceivedMessage },
        { T::BeamCurrentlySelectedSonoplateMessage, &A::handleBeamCurrentlySelectedSonoplateMessage },
        { T::BeamingPlayerBusyQueryMessage, &A::handleBeamingPlayerBusyQueryMessage },
        { T::SendSerializedCommandProtocolMessageOnMidi, &A::forwardToTransport },
        { T::SendCommandProtocolMessage, &A::forwardToTransport },
        { T::ReceivedCommandProtocolMessage, &A::forwardToTransport },
        { T::FavoriteListChangedMessages, &A::handleFavoriteListChangedMessages },
        { T::EnterBoardModeAckReceivedMessage, &A::handleEnterBoardModeAckReceivedMessage },
        { T::DeviceDisconnectedRecievedMessage, &A::handleDeviceDisconnectedRecievedMessage },
        { T::DeviceAppearOfflineMessage, &A::handleDeviceAppearOfflineMessage },
        { T::SyncErrorMessage, &A::handleSyncErrorMessage },
        { T::EnableUserInterfaceMessage, &A::handleEnableUserInterfaceMessage },
        { T::CommandProtocolVersionMessage, &A::handleCommandProtocolVersionMessage },
        { T::UserLoggedInToPersonalCloudSolutionMessage, &A::handleUserLoggedInToPersonalCloudSolutionMessage },
        { T::CommandProtocolRequestGivenUpMessage, &A::handleCommandProtocolRequestGivenUpMessage },
        { T::SignUpResponseReceivedMessage, &A::handleSignUpResponseReceivedMessage },
        { T::LogInResponseReceivedMessage, &A::handleLogInResponseReceivedMessage },
        { T::UpdateArtistNameResponseReceivedMessage, &A::handleUpdateArtistNameResponseReceivedMessage },
        { T::UpdateEmailResponseReceivedMessage, &A::handleUpdateEmailResponseReceivedMessage },
        { T::UpdatePasswordResponseReceivedMessage, &A::handleUpdatePasswordResponseReceivedMessage },
        { T::LogOutResponseReceivedMessage, &A::handleLogOutResponseReceivedMessage },
        // Incoming SysEx and the device status.
        { T::RawMidiMessage, &A::handleRawMidiMessage },
        { T::RawMidiMessages, &A::handleRawMidiMessages },
        { T::PotentiometerValuesMessage, &A::handlePotentiometerValuesMessage },
        { T::DipSwitchValuesMessage, &A::handleDipSwitchValuesMessage },
        { T::ExpressionPedalSenseMessage, &A::handleExpressionPedalSenseMessage },
        { T::HardwareStatusMessage, &A::handleHardwareStatusMessage },
        { T::onHardwareStatusReceived, &A::handleHardwareStatusMessage },
        { T::TraceMessage, &A::handleTraceMessage },
        { T::ProductSettingsPageUpdateMessage, &A::handleProductSettingsPageUpdateMessage },
        { T::DisabledSonoplateEffectsListMessage, &A::handleDisabledSonoplateEffectsListMessage },
        { T::GainCurvesReceivedMessage, &A::handleGainCurvesReceivedMessage },
        { T::ExpressionPedalMappingCurvesReceivedMessage, &A::handleExpressionPedalMappingsCurvesReceivedMessage },
        // The device's own changes (parameter transmission).
        { T::handleLiveSonoplateUpdateEffectLayerReceivedMessage, &A::handleDeviceChangeMessage },
        { T::handleLiveSonoplateUpdateModifierLayerReceivedMessage, &A::handleDeviceChangeMessage },
        { T::onLiveSonoplateReceivedMessage, &A::handleDeviceChangeMessage },
        { T::onAssignedSonoplateUpdateRequestReceivedMessage, &A::handleDeviceChangeMessage },
        { T::onSystemStateCurrentBoardAndSlotReceivedMessage, &A::handleDeviceChangeMessage },
        // The library's preset actions.
        { T::SavingUserSonoplateSucceededMessage, &A::handleSavingUserSonoplateSucceededMessage },
        { T::SelectedSonoplateChangedMessage, &A::handleSelectedSonoplateChangedMessage },
        { T::SelectedBoardChangedMessage, &A::handleSelectedBoardChangedMessage },
        { T::UserSonoplateDeletedMessage, &A::handleUserSonoplateDeletedMessage },
        // Content-service replies and the device connection.
        { T::SerialNumberMessage, &A::handleSerialNumberMessage },
        { T::MidiDeviceConnectedMessage, &A::handleMidiDeviceConnectedMessage },
        { T::ContentReadyMessage, &A::handleContentReadyMessage },
        { T::DownloadAndUpdateActiveBetaContentIsDoneMessage, &A::handleDownloadAndUpdateActiveBetaContentIsDoneMessage },
        { T::CleanDBAndDownloadPublicContentIsDoneMessage, &A::handleCleanDatabaseAndDownloadPublicContentIsDoneMessage },
        { T::ProgressUpdateMessage, &A::handleProgressUpdateMessage },
        { T::DownloadAndUpdatePublicContentIsDoneMessage, &A::handleDownloadAndUpdatePublicContentIsDoneMessage },
        { T::InitialRequestsHandledMessage, &A::handleInitialRequestsHandledMessage },
        // Following the device: presets, slots, values, toggle switches and boards changed there.
        { T::PresetChangedMessage, &A::handlePresetChangedMessage },
        { T::SetSonoplateFromIdMessage, &A::handleSetSonoplateFromIDMessage },
        { T::EffectReceivedMessage, &A::handleEffectsReceivedMessage },
        { T::ToggleSwitchChangedMessage, &A::handleToggleSwitchChangedMessage },
        { T::AsyncDataReceivedMessage, &A::handleAsyncDataReceivedMessage },
        { T::OnBoardReceivedReceivedMessage, &A::handleOnBoardReceivedMessage },
        // Presets to the device.
        { T::SonoplateChangedAckMessage, &A::handleSonoplateChangedAckMessage },
        { T::SendSonoPlateToPedalMessage, &A::handleSendSonoplateToPedalMessage },
        { T::StoreSonoplateToTargetMessage, &A::handleStoreSonoplateToTargetMessage },
        // Library edits, device settings, status switches and service commands to the device.
        { T::SonoplateRenamedMessage, &A::handleSonoplateRenamedMessage },
        { T::SonoplateCopiedMessage, &A::handleSonoplateCopiedMessage },
        { T::SendEnterBoardModeMessage, &A::handleSendEnterBoardModeMessage },
        { T::SendLeavingBoardModeMessage, &A::handleSendLeavingBoardModeMessage },
        { T::BoardRenamedMessage, &A::handleBoardRenamedMessage },
        { T::BoardMovedMessage, &A::handleBoardMovedMessage },
        { T::BoardSwappedMessage, &A::handleBoardSwappedMessage },
        { T::SendSettingToConnectedProductMessage, &A::handleSendSettingToConnectedProductMessage },
        { T::ToggleStatusParameterMessage, &A::handleToggleStatusParameterMessage },
        { T::StressTestStartStopMessage, &A::handleStressTestStartStopMessage },
        { T::EraseUserPageMessage, &A::handleEraseUserPageMessage },
        { T::RetransmitDspCoefsMessage, &A::handleRetransmitDSPCoefMessage },
        { T::CalibrateHallSensorMessage, &A::handleCalibrateHallSensorMessage },
        { T::CalibrateHallIdleMessage, &A::handleCalibrateHallIdleMessage },
        { T::CalibrateAllHallIdleMessage, &A::handleCalibrateAllHallIdleMessage },
        { T::CalibrateExpressionPedalMaxMessage, &A::handleCalibrateExpressionPedalMaxMessage },
        { T::CalibrateExpressionPedalMinMessage, &A::handleCalibrateExpressionPedalMinMessage },
        { T::OpenBluetoothPairingDialogMessage, &A::handleOpenBluetoothPairingDialogMessage },
    };

    return rows;
}

BriskoApplication::MessageHandler BriskoApplication::findHandler (int type)
{
    // Guards the index below. Null means "no handler" both for a type outside the range and for
    // one inside it that has no row.
    if (type < MessageType::firstType || type > MessageType::lastType)
        return nullptr;

    // Built on the first call and kept, so a lookup costs one array access instead of a walk
    // through the rows.
    static const auto table = []
    {
        // The size is lastType + 1 so that lastType itself is a valid index: with a lastType of
        // 200 there are 201 entries, 0 to 200. The empty braces set them all to null, which marks
        // types without a row.
        std::array<MessageHandler, MessageType::lastType + 1> byType {};
        for (const auto& row : dispatchRows())
        {
            jassert (byType[(size_t) row.type] == nullptr); // one row per type
            // Where the assertion is compiled out, a second row for the same type would silently
            // replace the first.
            byType[(size_t) row.type] = row.handler;
        }
        return byType;
    }();

    return table[(size_t) type];
}

void BriskoApplication::dispatch (const juce::Message& message)
{
    // The table holds member function pointers, so the handler is called on this object. A type
    // without one is ignored.
    if (auto handler = findHandler (getMessageType (message)))
        (this->*handler) (message);
}

//==============================================================================
void BriskoApplication::forwardToTransport (const juce::Message& message)
{
    // There is no transport before startDeviceLink() and after tearDown(); a command arriving then
    // is dropped.
    if (transport != nullptr)
        transport->handleMessage (message);
}

void BriskoApplication::handleMidiDeviceDisconnectMessage (const juce::Message&)
{
    runDisconnection();
}

void BriskoApplication::handleOnBoardSignalChainDirectionChangedMessage (const juce::Message&)
{
    views().deviceInformation().onBoardSignalChainDirectionChanged();
}

void BriskoApplication::handleLogReceivedMessage (const juce::Message& message)
{
    // The static cast rests on the dispatch table, which pairs this handler with the
    // LogReceivedMessage type. The same holds for the other handlers that cast this way.
    views().deviceInformation().onLogReceived (static_cast<const LogReceivedMessage&> (message).block);
}

void BriskoApplication::handleUsageLogReceivedMessage (const juce::Message& message)
{
    // The usage view reads a fixed header of this size.
    constexpr size_t minimumUsageLogSize = 128;
    const auto& block = static_cast<const UsageLogReceivedMessage&> (message).block;

    // 127 bytes are logged and dropped, 128 or more are passed on whole.
    if (block.getSize() < minimumUsageLogSize)
    {
        juce::Logger::writeToLog ("Dispatch: a usage log of " + juce::String ((int) block.getSize()) + " bytes is too short and dropped");
        return;
    }

    views().deviceInformation().onUsageLogReceived (block);
}

void BriskoApplication::handleExpressionPedalADCValueReceivedMessage (const juce::Message& message)
{
    // The model and the editor get the same unscaled value, the model first.
    const auto value = static_cast<const ExpressionPedalADCValueReceivedMessage&> (message).value;
    model().connectedProduct.expressionPedalAdcValue = value;
    views().editor().setExpressionPedalPosition (value);
}

void BriskoApplication::handleBeamCurrentlySelectedSonoplateMessage (const juce::Message&)
{
    // Without a player nothing is encoded, and no beam event is logged.
    if (beamingPlayer == nullptr)
        return;

    // Stays empty when no preset is selected and is then passed on as null, for which
    // beamSelectedPreset() neither encodes nor logs. The copied fields live on this stack frame
    // until the call has returned.
    std::optional<BeamingPreset> preset;

    if (auto selected = model().storage.getSelectedSonoplate())
    {
        preset.emplace();
        preset->id = selected->id;
        preset->name = selected->name;
        preset->modelId = selected->modelId;
        preset->data = selected->data;
        preset->isUser = selected->isUser;
    }

    juce::StringPairArray dimensions;
    model().getCustomDimensions (dimensions);
    Beaming::beamSelectedPreset (beamingPlayer.get(), preset ? &*preset : nullptr, dimensions);
}

void BriskoApplication::handleBeamingPlayerBusyQueryMessage (const juce::Message& message)
{
    auto* busy = static_cast<const BeamingPlayerBusyQueryMessage&> (message).busy;

    // The answer goes through a pointer into the sender's own variable, which must still exist
    // when this runs. Without a player it is left untouched, so the sender has to give it a
    // starting value.
    if (beamingPlayer != nullptr && busy != nullptr)
        *busy = beamingPlayer->isBusy() ? 1 : 0;
}

void BriskoApplication::handleFavoriteListChangedMessages (const juce::Message&)
{
    views().library().refreshLibrarySearch (true);
}

void BriskoApplication::handleEnterBoardModeAckReceivedMessage (const juce::Message&)
{
    views().library().onBoardModeAcknowledged();
}

void BriskoApplication::handleDeviceDisconnectedRecievedMessage (const juce::Message&)
{
    // This just notes on the connection that the device announced its leaving. The clean-up runs
    // with MidiDeviceDisconnectMessage.
    if (midiConnection != nullptr)
        midiConnection->setDeviceReportedDisconnect();
}

void BriskoApplication::handleDeviceAppearOfflineMessage (const juce::Message&)
{
    views().deviceInformation().onDeviceAppearOffline();
}

void BriskoApplication::handleSyncErrorMessage (const juce::Message&)
{
    // The flag stays clear: a late answer still completes the request.
    views().mainContent().invokeCommand (ApplicationCommandIds::showSyncErrorPopup);
}

void BriskoApplication::handleEnableUserInterfaceMessage (const juce::Message& message)
{
    views().mainContent().setMainContentEnabled (static_cast<const EnableUserInterfaceMessage&> (message).enable);
}

void BriskoApplication::handleCommandProtocolVersionMessage (const juce::Message& message)
{
    const auto& versions = static_cast<const CommandProtocolVersionMessage&> (message);
    // The four numbers are stored and shown before they are judged, so they are on record for a
    // device that is refused as well.
    model().connectedProduct.commandProtocolVersion = { (juce::int32) versions.commandProtocolVersion,
                                                        (juce::int32) versions.datamodelId,
                                                        (juce::int32) versions.datamodelVersion,
                                                        (juce::int32) versions.commandHandlerVersion };
    views().mainContent().updateInfoTexts();

    // Protocol version and data model id must both be 1. A device reporting 1 and 2 is refused
    // with "command protocol 1, data model 2 not supported"; the data model's version and the
    // handler version do not count here.
    if (versions.commandProtocolVersion != 1 || versions.datamodelId != 1)
        refuseDevice ("command protocol " + juce::String (versions.commandProtocolVersion) + ", data model "
                      + juce::String (versions.datamodelId) + " not supported");
}

void BriskoApplication::handleCommandProtocolRequestGivenUpMessage (const juce::Message& message)
{
    // The session went on without the answer; the interface comes back as after one.
    juce::Logger::writeToLog ("Dispatch: " + static_cast<const BaseMessage&> (message).getInfo());
    views().mainContent().setMainContentEnabled (true);
}

//==============================================================================
void BriskoApplication::refuseDevice (const juce::String& reason)
{
    juce::Logger::writeToLog ("Device refused: " + reason);

    // The connection is told first, then the model and the pages are reset, so the clean-up starts
    // with a connection that already knows of the refusal.
    if (midiConnection != nullptr)
        midiConnection->refuseDevice();

    // A device can be refused before the model counts it as connected. The clean-up is skipped
    // then, and with it the "midi disconnected" event.
    if (model().connected.load())
        runDisconnection();
}

// Takes everything the device left behind out of the model, parser, pages, gate and session.
// Reached from the disconnect message and from refuseDevice(). If no device was connected the
// resets still run, but the method returns before the analytics event.
void BriskoApplication::runDisconnection()
{
    auto& m = model();
    auto& product = m.connectedProduct;

    // The connection forgets its product when the ports close, so the model's id is the record.
    const bool wasConnected = m.connected.load();
    const auto lastMidiId = m.products.getConnectedMidiId();
    // The flag and the id above must be read before this call, which overwrites them. They decide
    // at the end whether a device is announced gone and whether its product is a hidden one.
    m.setConnected (false, 0xFFFF);

    // No serial number, preset or slot of the device that went.
    product.setSerialNumber ({});
    product.currentPresetNumber = -1;
    product.previousPresetNumber = -1;
    {
        // Each of the three locks in this method is released at the end of its own block before
        // the next is taken, so they are not nested here and set no lock order for other code.
        const juce::ScopedLock hold (m.products.lock);
        m.products.currentSlotIndex = -1;
    }

    // A board that never arrived leaves no selection behind.
    {
        const juce::ScopedLock hold (product.boardLock);
        for (auto* p : m.products.products)
        {
            if (! p->hasBoards)
                continue;

            for (auto* board : p->boards)
            {
                // A board with an empty id is one that has not arrived. With the ids "a" and ""
                // the product's selection is cleared; with "a" and "b" it stays. The first such
                // board settles it, as a product has one selection.
                if (board->id.isEmpty())
                {
                    p->selectedBoardId.clear();
                    break;
                }
            }
        }
    }

    // Nor its settings and versions.
    {
        const juce::ScopedLock hold (product.settingsLock);
        product.settingsGroups.clear();
    }
    product.softwareVersion.clear();
    product.semanticVersion.clear();
    product.firmwareVersion = -1;
    // The editor and the pane go with the device: the page left says what to do rather than nothing.
    m.emptyContentMessage = EmptyContentViewMessages::connectDeviceMessage;

    // The parser forgets the product's status parser and the payloads still queued.
    if (sysexParser != nullptr)
    {
        // The values are cleared through the pointer before it is dropped below; afterwards they
        // could no longer be reached from here and might show up again with the next device.
        if (sysexParser->hardwareStatusParser != nullptr)
            sysexParser->hardwareStatusParser->clearValues();

        sysexParser->hardwareStatusParser = nullptr;
        sysexParser->serialNumberIsText = false;
        // The boards of a device that went must not reach the next one.
        sysexParser->dropQueuedPayloads();
        // Else the same preset number on the next connection reads as no change.
        sysexParser->lastPresetNumberSeen = -1;
    }

    // Nothing more to transmit.
    stopTimer (transmitTimerId);

    // The library shows again the effects the device had disabled.
    const bool hadDisabledEffects = ! product.disabledEffects.isEmpty();
    // Whether there were disabled effects is noted before the list is emptied, and the search is
    // refreshed afterwards, so it runs against the empty list and just when something changed.
    product.disabledEffects.clear();
    if (hadDisabledEffects)
        views().library().refreshLibrarySearch (true);

    // The editor goes, the library forgets the device's pane, boards and texts, its popups close.
    views().editor().deleteEditorContent();
    // Content is removed and the editor hidden before the layout runs, so the pages are arranged
    // without it.
    views().editor().setEditorVisible (false);
    views().mainContent().relayout();

    views().library().resetLibraryDetailPane();
    views().library().updateLibraryOnMidiChange();
    views().library().clearLibrarianBoardMode();
    views().mainContent().updateInfoTexts();

    views().mainContent().invokeCommand (ApplicationCommandIds::hideSyncErrorPopup);
    views().mainContent().invokeCommand (ApplicationCommandIds::hideSelectSonoplateSlotPopup);

    views().library().showEmptyContentMessage();
    views().mainContent().relayout();
    // The interface may still be disabled from a request the device will no longer answer, so it
    // is enabled here whatever state it was in.
    views().mainContent().setMainContentEnabled (true);
    gate.forgetDevice();

    // The next session starts with the version request, which discovery sends.
    if (commandProtocolHandler != nullptr)
    {
        // The reset has to come before the version request is handed in, so that the request is
        // the first entry of the new session and not a leftover of the old one.
        commandProtocolHandler->resetForDisconnection();
        commandProtocolHandler->onMessageSend (versionRequest->getSerialized());
    }

    // A device that was served is announced gone; the library leaves a product it hides.
    if (! wasConnected)
        return;

    // The mask keeps the low 16 bits, the range of the ids used for discovery: 0x10005 becomes
    // 0x0005. An id without a definition gives a content product id of -1 in the next line.
    const auto* definition = m.products.getDefinitions().findLast (lastMidiId & 0xFFFF);
    const auto contentProductId = definition != nullptr ? definition->cmsProductId : -1;
    const auto hidden = m.products.getApplicationTable().getHiddenProductIdList();

    // Both conditions are needed: the library goes back to its root when the product that left is
    // on the hidden list and tab 0 is showing. On another tab the user's place is kept.
    if (std::find (hidden.begin(), hidden.end(), contentProductId) != hidden.end() && views().library().getLibrarianTab() == 0)
        views().library().resetLibraryToRoot();

    logEvent ("midi disconnected");
}

// This and the small methods after it pass a helper's notice on to the pages. They ask views() at
// each call and keep no pointer to a page, so a replaced window does not leave them with an old
// one.
void BriskoApplication::refreshLibrary()
{
    views().library().refreshLibrarySearch (false);
}

void BriskoApplication::refreshDeviceInfo()
{
    views().mainContent().updateInfoTexts();
}

void BriskoApplication::knobPositionsChanged()
{
    views().deviceInformation().onPotentiometerValuesChanged();
}

void BriskoApplication::parameterChanged (int effect, int parameter)
{
    views().editor().refreshParameterControl (effect, parameter);
}

void BriskoApplication::statusParametersChanged()
{
    views().deviceInformation().onStatusParametersReceived();
}

void BriskoApplication::editorValuesReloaded()
{
    views().editor().reloadEditorValues();
}

void BriskoApplication::rebuildEditorModel()
{
    views().editor().rebuildEditorModel();
}

void BriskoApplication::recreateEditor()
{
    // The layout runs after the content exists, so the new editor gets its place and size in the
    // same step.
    views().editor().createEditorContent();
    views().mainContent().relayout();
}

void BriskoApplication::showLibraryDetail()
{
    // The list is refreshed before the detail pane, and the layout runs once at the end, after the
    // editor is hidden.
    views().library().refreshLibrarySearch (false);
    views().library().refreshLibraryDetail (false);
    views().editor().setEditorVisible (false);
    views().mainContent().relayout();
}

//==============================================================================
void BriskoApplication::tearDown()
{
    if (tornDown)
        return;

    // Set before anything is released, so a call that comes back here during the destruction below
    // returns at once.
    tornDown = true;

    // Nothing the worker sends may reach the core from here on.
    if (account != nullptr)
        account->setReplyListener (nullptr);

    // Cleared just when it still points here, so a listener someone else has set meanwhile is
    // kept.
    if (gateway->listener == this)
        gateway->listener = nullptr;

    // The timers stop before the objects go, because their callbacks reach for the gate, the
    // presets and the transmission.
    for (const auto id : { replyWatchdogTimerId, stressTestTimerId, sendLockTimerId, sendLockShortTimerId, transmitTimerId })
        stopTimer (id);

    commandProtocolHandler.reset();
    transport.reset();
    // Released well before ownedPortBackend at the end, since the connection was given a reference
    // to that backend.
    midiConnection.reset();
    sysexParser.reset();

    // The page loses its listener while it still exists; the next two lines destroy the window
    // with the page component and then the views.
    views().mainContent().setMessageListener (nullptr);
    mainWindow.reset();
    currentViews.reset();

    // The content threads end before the model's release: its destruction runs under the shared
    // pointer's lock, which a content thread holding the model would wait on.
    if (auto* service = dataModel->serviceInterface.get())
        service->setListener (nullptr);
    dataModel->stopContentService();

    if (analyticsDestination != nullptr)
    {
        // The second argument makes JUCE's array delete the destination, so the pointer is
        // dangling after this line and is cleared next.
        juce::Analytics::getInstance()->getDestinations().removeObject (analyticsDestination, true);
        analyticsDestination = nullptr;
    }

    account.reset();
    ownedPortBackend.reset();
}

//==============================================================================
void BriskoApplication::handleDeviceChangeMessage (const juce::Message& message)
{
    // The handlers were made in the constructor and tearDown() does not release them, so no null
    // check is needed.
    auto& handlers = *deviceChangeHandlers;

    // Five types share one row handler in the dispatch table and are told apart here. A further
    // type needs both a row there and a case here.
    switch (getMessageType (message))
    {
        case MessageType::handleLiveSonoplateUpdateEffectLayerReceivedMessage:
            handlers.handleLiveSonoplateEffectLayerReceivedMessage (message);
            break;
        case MessageType::handleLiveSonoplateUpdateModifierLayerReceivedMessage:
            handlers.handleLiveSonoplateModifierLayerReceivedMessage (message);
            break;
        case MessageType::onLiveSonoplateReceivedMessage:
            handlers.handleLiveSonoplateReceivedMessage (message);
            break;
        case MessageType::onAssignedSonoplateUpdateRequestReceivedMessage:
            handlers.handleAssignedSonoplateUpdateRequestMessage (message);
            break;
        case MessageType::onSystemStateCurrentBoardAndSlotReceivedMessage:
            handlers.handleSystemStateCurrentBoardAndSlotReceivedMessage (message);
            break;
        // A type routed here without a case of its own ends up in this branch and has no effect.
        default:
            break;
    }
}
