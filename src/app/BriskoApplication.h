// The application core: migrates an earlier installation's folder, starts the model's services, the
// analytics, the main window and the device link, runs the application timers, receives every
// application message and tears all of it down in a safe order. The program's JUCE application
// (Main.cpp) builds one and forwards initialise and shutdown; tests build one with their own options.
#pragma once

#include "app/AccountReplyHandlers.h"
#include "app/ApplicationAccount.h"
#include "app/ApplicationTimers.h"
#include "app/ApplicationViews.h"
#include "app/BeamingPlayer.h"
#include "app/ConnectedDevice.h"
#include "app/ContentReplies.h"
#include "app/DirectoryCorrector.h"
#include "app/FollowDeviceHandlers.h"
#include "app/MainWindow.h"
#include "app/ParameterTransmitter.h"
#include "app/PresetSending.h"
#include "app/ReplyGate.h"
#include "app/UItoGenericJuceGateway.h"

#include "account/Credentials.h"
#include "device/ApplicationSpecificCommandProtocolHandler.h"
#include "device/CommandProtocolTransport.h"
#include "device/DeviceChangeHandlers.h"
#include "device/ParameterTransmission.h"
#include "device/DeviceViews.h"
#include "device/SysexCommandParser.h"
#include "device/USBMidiConnection.h"
#include "framework/commandProtocol/command/FixedMessages.h"
#include "model/DataModel.h"
#include "model/ViewModel.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GoogleAnalyticsDestination;

// What the core is built with. Every member has the program's default.
struct BriskoApplicationOptions
{
    // The MIDI ports; null: the system's ports. Must outlive the core.
    MidiPortBackend* portBackend = nullptr;

    // The main window's content and its views; empty: an empty page whose views only enable it.
    std::function<MainContent()> makeMainContent;

    // The folders of the program's files (the database, the analytics events and the rest) and of the
    // settings, into which the previous folder is moved; an invalid data folder: the desktop's
    // (ProgramFolders::forDesktop()). A model environment that names a folder must name the same.
    ProgramFolders folders;

    ApplicationTimerPeriods periods;
    MidiConnectionTiming connection;
    SysexCommandParserTimes parser;
    CommandProtocolTiming protocol;
    // How long the analytics destination lets a last batch go out when the core goes.
    int analyticsShutdownGraceMs = 1000;

    // The account worker. The one place the cloud account worker is wired in: the program sets it to
    // an adapter over the shared worker; empty: no account.
    std::function<std::unique_ptr<ApplicationAccount>()> makeAccount;

    // The close button; empty: the running JUCE application is asked to quit.
    std::function<void()> requestQuit;
};

/*  Construction (message thread, before the model exists): the folder migration, which settles the
    folders the model then finds, then the model, the view model and the account worker are taken. initialise runs the start-up in its fixed order, shutdown the
    first part of the shut-down; the destructor tears down the rest: protocol handler, transport,
    connection, SysEx parser, window, the content service's threads, then the shared objects.

    Everything runs on the message thread, except handleMessage, which a producer may call from its own
    thread: a payload of the SysEx parser's worker is posted on to the message thread from there, and
    the dispatch runs every message there.

    The handlers are grouped by area, each a class that owns its state and is built with what it uses:
    the reply gate (ReplyGate), presets to the device (PresetSending), following the device
    (FollowDeviceHandlers, DeviceChangeHandlers), the parameter transmission (ParameterTransmitter), the
    account's replies (AccountReplyHandlers) and the content service's (ContentReplies). The dispatch rows
    name the core's handle…Message methods; where an area holds the handler they only forward. */
class BriskoApplication : public juce::MessageListener
    , public juce::MultiTimer
    , public DirectoryCorrector
    , public DeviceViews
    , public ApplicationTimers
{
public:
    static constexpr const char* applicationName = "SonoPlate";

    static constexpr int replyWatchdogTimerId = ApplicationTimerIds::replyWatchdog;
    static constexpr int stressTestTimerId = ApplicationTimerIds::stressTest;
    static constexpr int sendLockTimerId = ApplicationTimerIds::sendLock;
    static constexpr int sendLockShortTimerId = ApplicationTimerIds::sendLockShort;
    static constexpr int transmitTimerId = ApplicationTimerIds::transmit;

    explicit BriskoApplication (BriskoApplicationOptions options = {});
    ~BriskoApplication() override;

    void initialise();
    void shutdown();

    //==============================================================================
    // ApplicationTimers: each with its configured period.
    void startApplicationTimer (int timerId) override;
    void stopApplicationTimer (int timerId) override { stopTimer (timerId); }
    bool isApplicationTimerRunning (int timerId) const override { return isTimerRunning (timerId); }

    void timerCallback (int timerId) override;

    // The single entry of every application message: the gate while the device does not respond, a
    // device payload of a connection that went dropped, the message's row of the dispatch table, then
    // the awaited-reply step.
    void handleMessage (const juce::Message& message) override;

    // The application will not serve the connected device: logged with the reason, the connection drops
    // it and checks again later, and while the model is connected the disconnection runs so no page
    // keeps a half-connected device.
    void refuseDevice (const juce::String& reason);

    // Whether the gate lets type t through while the device does not respond.
    static bool passesWhileNotResponding (int type) noexcept { return ReplyGate::passesWhileNotResponding (type); }

    // DeviceViews: the device link's calls, each to its page.
    void refreshLibrary() override;
    void refreshDeviceInfo() override;
    void knobPositionsChanged() override;
    void parameterChanged (int effect, int parameter) override;
    void statusParametersChanged() override;
    void editorValuesReloaded() override;
    void rebuildEditorModel() override;
    void recreateEditor() override;
    void showLibraryDetail() override;

    //==============================================================================
    // Parameter transmission (ParameterTransmitter): timer 6 sends what changed.
    void transmitParametersIfNeeded() { transmitter->transmitParametersIfNeeded(); }
    void transmitParameter (Parameter parameter) { transmitter->transmitParameter (parameter); }
    void setCurrentAndTargetValues (Product* product) { transmitter->setCurrentAndTargetValues (product); }
    void setCurrentValuesToTargetValues() { transmitter->setCurrentValuesToTargetValues(); }
    void setEffectCurrentToTargetValues (Product* product, int slot, int effect) { transmitter->setEffectCurrentToTargetValues (product, slot, effect); }

    ParameterTransmission& getParameterTransmission() noexcept { return *transmitter; }
    ParameterTransmitter& parameterTransmitter() noexcept { return *transmitter; }
    DeviceChangeHandlers& getDeviceChangeHandlers() noexcept { return *deviceChangeHandlers; }

    //==============================================================================
    // The views of the main content; calls do nothing before the window exists and after it went.
    ApplicationViews& views() noexcept { return currentViews != nullptr ? *currentViews : noViews; }

    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }
    USBMidiConnection* getMidiConnection() const noexcept { return midiConnection.get(); }
    sysexCommandParser* getSysexParser() const noexcept { return sysexParser.get(); }
    ApplicationSpecificCommandProtocolHandler* getCommandProtocolHandler() const noexcept { return commandProtocolHandler.get(); }
    CommandProtocolTransport* getTransport() const noexcept { return transport.get(); }
    DataModel& model() noexcept { return dataModel.get(); }
    ReplyGate& replyGate() noexcept { return gate; }
    AccountReplyHandlers& accountReplies() noexcept { return accounts; }
    PresetSending& presetSending() noexcept { return *presets; }
    const juce::File& getCacheRoot() const noexcept { return cacheRoot; }
    const jpsdk::Credentials& getCredentials() const noexcept { return accounts.getCredentials(); }
    const framework::commandProtocol::command::VersionRequest& getVersionRequest() const noexcept { return *versionRequest; }

    // The products registered with the connection, in the order of midiIds (the model's application
    // table), each with its discovery request by the first definition with its id: the identity
    // request, the framed version request, or none (left out).
    static std::vector<std::pair<juce::uint16, juce::Array<juce::uint8>>> discoveryRequests (const productDefinitions::ProductTable& definitions,
                                                                                             const std::vector<std::uint16_t>& midiIds,
                                                                                             const framework::serializer::SerializerGeneric& versionRequest);

    //==============================================================================
    // The player that beams the selected preset as sound; none in this version, tests set one.
    std::unique_ptr<BeamingPlayer> beamingPlayer;

private:
    using MessageHandler = void (BriskoApplication::*) (const juce::Message&);
    struct DispatchRow
    {
        int type;
        MessageHandler handler;
    };

    // The handled types, each with its handler; later handlers add their rows here.
    static const std::vector<DispatchRow>& dispatchRows();
    static MessageHandler findHandler (int type);

    void dispatch (const juce::Message& message);
    bool isPayloadOfADeviceThatWent (const juce::Message& message, int type) const;

    void forwardToTransport (const juce::Message&);
    void handleMidiDeviceDisconnectMessage (const juce::Message&);
    void handleOnBoardSignalChainDirectionChangedMessage (const juce::Message&);
    void handleLogReceivedMessage (const juce::Message&);
    void handleUsageLogReceivedMessage (const juce::Message&);
    void handleExpressionPedalADCValueReceivedMessage (const juce::Message&);
    void handleBeamCurrentlySelectedSonoplateMessage (const juce::Message&);
    void handleBeamingPlayerBusyQueryMessage (const juce::Message&);
    void handleFavoriteListChangedMessages (const juce::Message&);
    void handleEnterBoardModeAckReceivedMessage (const juce::Message&);
    void handleDeviceDisconnectedRecievedMessage (const juce::Message&);
    void handleDeviceAppearOfflineMessage (const juce::Message&);
    void handleSyncErrorMessage (const juce::Message&);
    void handleEnableUserInterfaceMessage (const juce::Message&);
    void handleCommandProtocolVersionMessage (const juce::Message&);
    void handleUserLoggedInToPersonalCloudSolutionMessage (const juce::Message& m) { accounts.handleUserLoggedInToPersonalCloudSolutionMessage (m); }
    void handleCommandProtocolRequestGivenUpMessage (const juce::Message&);

    // The account worker's replies (types 70 to 75).
    void handleSignUpResponseReceivedMessage (const juce::Message& m) { accounts.handleSignUpResponseReceivedMessage (m); }
    void handleLogInResponseReceivedMessage (const juce::Message& m) { accounts.handleLogInResponseReceivedMessage (m); }
    void handleUpdateArtistNameResponseReceivedMessage (const juce::Message& m) { accounts.handleUpdateArtistNameResponseReceivedMessage (m); }
    void handleUpdateEmailResponseReceivedMessage (const juce::Message& m) { accounts.handleUpdateEmailResponseReceivedMessage (m); }
    void handleUpdatePasswordResponseReceivedMessage (const juce::Message& m) { accounts.handleUpdatePasswordResponseReceivedMessage (m); }
    void handleLogOutResponseReceivedMessage (const juce::Message& m) { accounts.handleLogOutResponseReceivedMessage (m); }

    // Incoming SysEx frames (IncomingSysex.cpp): each frame of a batch unpacked once and its command
    // turned into a message, a parser call or a hand-over to the command protocol.
    void handleRawMidiMessages (const juce::Message&);
    void handleRawMidiMessage (const juce::Message&);
    void handleMidiMessage (const juce::MidiMessage& frame);
    bool isKnownProduct (int midiId);
    void handleSysexCommand (juce::uint8 command, const juce::Array<juce::uint8>& payload);
    void deliverToParserListener (const juce::Message& message);

    // Device status (DeviceStatusHandlers.cpp): values stored in the connected product, then the views.
    void handlePotentiometerValuesMessage (const juce::Message&);
    void handleDipSwitchValuesMessage (const juce::Message&);
    void handleExpressionPedalSenseMessage (const juce::Message&);
    void handleHardwareStatusMessage (const juce::Message&);
    void handleTraceMessage (const juce::Message&);
    void handleProductSettingsPageUpdateMessage (const juce::Message&);
    void handleDisabledSonoplateEffectsListMessage (const juce::Message&);
    void handleGainCurvesReceivedMessage (const juce::Message&);
    void handleExpressionPedalMappingsCurvesReceivedMessage (const juce::Message&);

    // The library's preset actions (LibraryActionHandlers.cpp): a new user preset saved, a preset or a
    // board selected, a user preset deleted.
    void handleSavingUserSonoplateSucceededMessage (const juce::Message&);
    void handleSelectedSonoplateChangedMessage (const juce::Message&);
    void handleSelectedBoardChangedMessage (const juce::Message&);
    void handleUserSonoplateDeletedMessage (const juce::Message&);
    // Library edits, device settings, status switches and service commands carried to the device
    // (DeviceCommandHandlers.cpp).
    void handleSonoplateRenamedMessage (const juce::Message&);
    void handleSonoplateCopiedMessage (const juce::Message&);
    void handleSendEnterBoardModeMessage (const juce::Message&);
    void handleSendLeavingBoardModeMessage (const juce::Message&);
    void handleBoardRenamedMessage (const juce::Message&);
    void handleBoardMovedMessage (const juce::Message&);
    void handleBoardSwappedMessage (const juce::Message&);
    void handleSendSettingToConnectedProductMessage (const juce::Message&);
    void handleToggleStatusParameterMessage (const juce::Message&);
    void handleStressTestStartStopMessage (const juce::Message& m) { presets->handleStressTestStartStopMessage (m); }
    void handleEraseUserPageMessage (const juce::Message&);
    void handleRetransmitDSPCoefMessage (const juce::Message&);
    void handleCalibrateHallSensorMessage (const juce::Message&);
    void handleCalibrateHallIdleMessage (const juce::Message&);
    void handleCalibrateAllHallIdleMessage (const juce::Message&);
    void handleCalibrateExpressionPedalMaxMessage (const juce::Message&);
    void handleCalibrateExpressionPedalMinMessage (const juce::Message&);
    void handleOpenBluetoothPairingDialogMessage (const juce::Message&);
    void openBluetoothPairingDialogue();
    // Whether the definition of the connected MIDI id (its first) speaks the command protocol.
    bool connectedUsesCommandProtocol();
    // Whether a device is connected whose product keeps the library's user presets and boards itself.
    bool connectedMirrorsLibraryEdits();
    void sendServiceCommand (int messageType);
    void sendSysex (juce::uint8 command, juce::Array<juce::uint8> payload);
    // Content-service replies (ContentReplies).
    void handleContentReadyMessage (const juce::Message& m) { content->handleContentReadyMessage (m); }
    void handleDownloadAndUpdateActiveBetaContentIsDoneMessage (const juce::Message& m) { content->handleDownloadAndUpdateActiveBetaContentIsDoneMessage (m); }
    void handleCleanDatabaseAndDownloadPublicContentIsDoneMessage (const juce::Message& m) { content->handleCleanDatabaseAndDownloadPublicContentIsDoneMessage (m); }
    void handleProgressUpdateMessage (const juce::Message& m) { content->handleProgressUpdateMessage (m); }
    void handleDownloadAndUpdatePublicContentIsDoneMessage (const juce::Message& m) { content->handleDownloadAndUpdatePublicContentIsDoneMessage (m); }
    // The device connection (ConnectionHandlers.cpp).
    void handleInitialRequestsHandledMessage (const juce::Message&);
    void handleSerialNumberMessage (const juce::Message&);
    void handleMidiDeviceConnectedMessage (const juce::Message&);
    void setUpParserFor (Product* product);
    // Following the device (FollowDeviceHandlers): presets, slots, values and toggle switches chosen on
    // the device, and the boards and signal-chain direction it sends as JSON.
    void handlePresetChangedMessage (const juce::Message& m) { following->handlePresetChangedMessage (m); }
    void handleSetSonoplateFromIDMessage (const juce::Message& m) { following->handleSetSonoplateFromIDMessage (m); }
    void handleEffectsReceivedMessage (const juce::Message& m) { following->handleEffectsReceivedMessage (m); }
    void handleToggleSwitchChangedMessage (const juce::Message& m) { following->handleToggleSwitchChangedMessage (m); }
    void handleAsyncDataReceivedMessage (const juce::Message& m) { following->handleAsyncDataReceivedMessage (m); }
    void handleOnBoardReceivedMessage (const juce::Message& m) { following->handleOnBoardReceivedMessage (m); }

    // Presets to the device (PresetSending).
    int currentSlotIndex() { return connectedDevice::currentSlotIndex (model()); }
    void handleSendSonoplateToPedalMessage (const juce::Message& m) { presets->handleSendSonoplateToPedalMessage (m); }
    void handleSonoplateChangedAckMessage (const juce::Message& m) { presets->handleSonoplateChangedAckMessage (m); }
    void handleStoreSonoplateToTargetMessage (const juce::Message& m) { presets->handleStoreSonoplateToTargetMessage (m); }

    // Forgets the device in the model, the parser, the pages and the protocol session, then announces
    // the disconnection when a device was connected. Safe to run again for a device already forgotten.
    void runDisconnection();

    void logEvent (const juce::String& name);
    void startAnalytics();
    void importLegacyPresets();
    void openMainWindow();
    void startDeviceLink();
    void tearDown();

    const BriskoApplicationOptions options;
    const juce::File cacheRoot;

    std::shared_ptr<framework::commandProtocol::command::VersionRequest> versionRequest;
    juce::SharedResourcePointer<UItoGenericJuceGateway> gateway; // first: its reference builds the model
    juce::SharedResourcePointer<DataModel> dataModel;
    juce::SharedResourcePointer<ViewModel> viewModel;
    std::unique_ptr<ApplicationAccount> account;

    std::unique_ptr<MidiPortBackend> ownedPortBackend;
    GoogleAnalyticsDestination* analyticsDestination = nullptr; // owned by juce::Analytics

    ApplicationViews noViews;
    std::unique_ptr<ApplicationViews> currentViews;
    // The views as the areas reach them: the page's while the window exists, calls that do nothing else.
    std::function<ApplicationViews&()> viewsAccess()
    {
        return [this]() -> ApplicationViews&
        { return views(); };
    }
    ReplyGate gate { *this, viewsAccess() };
    AccountReplyHandlers accounts { dataModel.get(), viewsAccess(), account };
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<sysexCommandParser> sysexParser;
    std::unique_ptr<USBMidiConnection> midiConnection;
    std::unique_ptr<ApplicationSpecificCommandProtocolHandler> commandProtocolHandler;
    std::unique_ptr<CommandProtocolTransport> transport;

    void sendCommandProtocolRequest (const framework::commandProtocol::CommandProtocolBase& request) { connectedDevice::sendCommandProtocolRequest (*this, request); }
    void handleDeviceChangeMessage (const juce::Message&);
    std::unique_ptr<ParameterTransmitter> transmitter;
    std::unique_ptr<DeviceChangeHandlers> deviceChangeHandlers;
    std::unique_ptr<PresetSending> presets;
    std::unique_ptr<ContentReplies> content;
    std::unique_ptr<FollowDeviceHandlers> following;

    bool tornDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BriskoApplication)
};
