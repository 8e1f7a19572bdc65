// The core's message dispatch: the gate while the device does not respond, the awaited replies, the
// cases handled in the core itself, and the disconnection in each of its paths, with the fixture's
// emulated ports and recording views, the real command-protocol session and SysEx parser.
#include "support/app/ApplicationFixture.h"
#include "support/juce/RecordingAnalytics.h"

#include "app/ApplicationCommandIds.h"
#include "app/ApplicationMessages.h"
#include "account/AccountMessages.h"
#include "app/DeviceStatusMessages.h"
#include "device/CommandProtocolMessages.h"
#include "device/HardwareStatusMessages.h"
#include "device/SysexCommandMessages.h"
#include "products/ApplicationSpecificProductDefinitions.h"
#include "products/ProductTable.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using testsupport::pumpUntil;

// A message of any type number, for the types whose handler reads no payload.
struct TypedMessage : public BaseMessage
{
    explicit TypedMessage (int type) { messageType = type; }
};

// A message that is no application message at all.
struct ForeignMessage : public juce::Message
{
};

struct CountingStatusParser : public HardwareStatusPackageParser
{
    void parseHardwareStatusPackage (juce::Array<juce::uint8>&) override {}
    void clearValues() override { ++cleared; }
    int cleared = 0;
};

// Gives the text the recording views note for a command, so that expected lists can name it by its
// id.
constexpr auto command = &testsupport::RecordingApplicationViews::invokeCommandCall;

class MessageDispatch : public testsupport::ApplicationFixture
{
protected:
    // Counts exact names over the whole test. Nothing resets the record between steps, which is
    // why a second disconnection is expected to read 2.
    int countEvents (const juce::String& name)
    {
        int n = 0;
        for (const auto& event : analytics.events())
            n += event.name == name ? 1 : 0;
        return n;
    }

    // Declared after the fixture's members, so it goes before the model and is there before the core.
    testsupport::ScopedAnalyticsRecording analytics;
};

using MessageMaker = std::function<std::unique_ptr<juce::Message>()>;

// Table rows hold makers rather than messages: a braced list copies its elements, which a
// unique_ptr does not allow. The type number is captured by value and each call makes a fresh
// message.
MessageMaker typed (int type)
{
    return [type]
    { return std::make_unique<TypedMessage> (type); };
}

// The arguments are copied into the maker, but of a pointer only the address is copied. A buffer
// handed over by data() and size() must outlive the maker's last call.
template <typename M, typename... Args>
MessageMaker make (Args... args)
{
    return [=]
    { return std::make_unique<M> (args...); };
}

struct DispatchCase
{
    const char* name;
    bool notResponding;
    // The reply types the gate still waits for, duplicates included; each matching message let
    // through takes out one entry.
    std::vector<int> awaitedBefore;
    std::vector<MessageMaker> messages;
    std::vector<int> awaitedAfter;
    juce::StringArray calls; // the views' calls, in order
    std::function<void (BriskoApplication&)> check = {};
};
} // namespace

//==============================================================================
TEST_F (MessageDispatch, GateAwaitedRepliesAndTheCoresOwnCases)
{
    // Declared before the table because its makers keep pointers to this data. The lengths lie on
    // both sides of the 128-byte limit for usage logs: 100 is dropped, 200 is passed on.
    const std::vector<juce::uint8> shortUsageLog (100, 7), usageLog (200, 7), log (5, 1);
    const juce::StringArray connected { "setMainContentEnabled 1", "onMidiDeviceConnected" };

    // A row's awaited list shows whether the gate let a message through: a dropped one leaves its
    // number in place. In the {9, 10} row the first message takes out 10, the next takes out 9 and
    // empties the list, which brings the announcement; the third finds nothing awaited and only
    // updates the settings. In the second 85 row the interface is enabled twice, once by the
    // message's own case and once by the announcement. For 29, 0x1234 reaches the views as 4660.
    const std::vector<DispatchCase> cases {
        { "not responding: content ready, toggle switch, raw MIDI dropped", true, { 76, 5, 24 }, { typed (76), typed (5), typed (24) }, { 76, 5, 24 }, {} },
        { "not responding: offline, progress, log-in reply pass", true, { 80, 71, 9 }, { typed (83), typed (80), make<LogInResponseReceivedMessage> (juce::String (R"({"succes":"false","message":"No"})")) }, { 9 }, { "onDeviceAppearOffline", "showLoginPage No 0" } },
        { "not responding: a device's own reports dropped", true, {}, { typed (14), typed (82), typed (56) }, {}, {} },
        { "no case: -1, 92, 3 and 87 only count", false, { 92, 3, 87 }, { typed (-1), typed (92), typed (3), typed (87) }, {}, connected },
        { "no application message: ignored", false, { -1 }, { make<ForeignMessage>() }, { -1 }, {} },
        { "awaited {9, 10}: announced once, after the last", false, { 9, 10 }, { make<DisabledSonoplateEffectsListMessage> (juce::String ("{}")), make<ProductSettingsPageUpdateMessage> (juce::String ("{}")), make<ProductSettingsPageUpdateMessage> (juce::String ("{}")) }, {}, { "refreshLibrarySearch 1", "updateProductSettings {}", "setMainContentEnabled 1", "onMidiDeviceConnected", "updateProductSettings {}" } },
        { "awaited {9, 9}: one entry per message", false, { 9, 9 }, { make<ProductSettingsPageUpdateMessage> (juce::String ("{}")) }, { 9 }, { "updateProductSettings {}" } },
        { "14", false, {}, { typed (14) }, {}, { "onBoardSignalChainDirectionChanged" } },
        { "20", false, {}, { make<LogReceivedMessage> (log.data(), log.size()) }, {}, { "onLogReceived 5" } },
        { "21", false, {}, { make<UsageLogReceivedMessage> (usageLog.data(), usageLog.size()) }, {}, { "onUsageLogReceived 200" } },
        { "21 under 128 bytes dropped", false, {}, { make<UsageLogReceivedMessage> (shortUsageLog.data(), shortUsageLog.size()) }, {}, {} },
        { "29", false, {}, { make<ExpressionPedalADCValueReceivedMessage> ((juce::uint16) 0x1234) }, {}, { "setExpressionPedalPosition 4660" }, [] (BriskoApplication& app)
          { EXPECT_EQ (app.model().connectedProduct.expressionPedalAdcValue, 0x1234); } },
        { "56", false, {}, { typed (56) }, {}, { "refreshLibrarySearch 1" } },
        { "66", false, {}, { typed (66) }, {}, { "onBoardModeAcknowledged" } },
        { "82 changes nothing visible", false, {}, { typed (82) }, {}, {} },
        { "83", false, {}, { typed (83) }, {}, { "onDeviceAppearOffline" } },
        { "84: the sync error shown, the device still counts as responding", false, {}, { make<SyncErrorMessage>() }, {}, { command (ApplicationCommandIds::showSyncErrorPopup) }, [] (BriskoApplication& app)
          { EXPECT_FALSE (app.replyGate().deviceIsNotResponding()); } },
        { "85 false with nothing awaited", false, {}, { make<EnableUserInterfaceMessage> (false) }, {}, { "setMainContentEnabled 0" } },
        { "85 counts as a reply too", false, { 85 }, { make<EnableUserInterfaceMessage> (true) }, {}, { "setMainContentEnabled 1", "setMainContentEnabled 1", "onMidiDeviceConnected" } },
        { "91", false, {}, { typed (91) }, {}, {}, [] (BriskoApplication& app)
          { EXPECT_TRUE (app.getCredentials().loggedIn); } },
        { "not responding: 91 passes", true, {}, { typed (91) }, {}, {}, [] (BriskoApplication& app)
          { EXPECT_TRUE (app.getCredentials().loggedIn); } },
        { "100: the interface back", false, {}, { make<CommandProtocolRequestGivenUpMessage> (1011u, 7u) }, {}, { "setMainContentEnabled 1" } },
    };

    // One core serves all rows, so each pass sets the gate and clears the calls anew; a row must
    // not rely on the one before.
    auto& app = initialisedCore();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        app.accountReplies().startSession (app.getCredentials().sessionToken);
        app.replyGate().setDeviceNotResponding (c.notResponding);
        app.replyGate().expect (c.awaitedBefore);
        views->calls.clear();

        // The message made here lives until handleMessage returns, so the core must not keep a
        // reference to it.
        for (const auto& makeMessage : c.messages)
            app.handleMessage (*makeMessage());

        EXPECT_EQ (app.replyGate().awaitedReplies(), c.awaitedAfter);
        EXPECT_EQ (views->calls, c.calls);

        if (c.check != nullptr)
            c.check (app);
    }
}

TEST_F (MessageDispatch, APayloadFromTheWorkerIsHandledOnTheMessageThread)
{
    auto& app = initialisedCore();
    // The payload is the only awaited reply, so handling it brings the announcement the test waits
    // for.
    app.replyGate().expect ({ MessageType::AsyncDataReceivedMessage });

    // The views fail the test on a call off the message thread.
    std::thread worker ([&app]
                        { app.handleMessage (AsyncDataReceivedMessage ("{}", app.getSysexParser()->getPayloadConnection())); });
    // Joined before the queue is pumped: handleMessage has to hand the payload on and return, as
    // waiting for this thread would block both.
    worker.join();

    ASSERT_TRUE (pumpUntil ([&]
                            { return views->count ("onMidiDeviceConnected") == 1; },
                            "the connection announced"));
    EXPECT_TRUE (app.replyGate().awaitedReplies().empty());
    EXPECT_EQ (views->count ("setMainContentEnabled 1"), 1);
}

TEST_F (MessageDispatch, TheBusyQueryAnswersOnlyWithAPlayer)
{
    auto& app = initialisedCore();

    // The core answers by writing 0 or 1 through the pointer, so a 7 left standing means that no
    // answer was written.
    juce::uint8 busy = 7;
    // The query points at a local variable that is read right after, so it has to be answered
    // before handleMessage returns.
    app.handleMessage (BeamingPlayerBusyQueryMessage (&busy));
    EXPECT_EQ (busy, 7);

    app.beamingPlayer = std::make_unique<BeamingPlayer> (44100.0);
    app.handleMessage (BeamingPlayerBusyQueryMessage (&busy));
    EXPECT_EQ (busy, 0);

    const std::vector<juce::uint8> symbols (10, 1);
    app.beamingPlayer->startPlaying (std::make_unique<SonoPlatePcmStream> (symbols, 44100.0));
    app.handleMessage (BeamingPlayerBusyQueryMessage (&busy));
    EXPECT_EQ (busy, 1);

    // Without a player nothing is beamed.
    app.beamingPlayer.reset();
    app.handleMessage (BeamCurrentlySelectedSonoplateMessage());
    EXPECT_EQ (countEvents ("beam user sonoplate") + countEvents ("beam artist sonoplate"), 0);
}

//==============================================================================
namespace
{
// A MIDI id this application knows, for marking the model as connected without a port. front()
// needs the list to be non-empty.
int firstApplicationMidiId()
{
    return ApplicationSpecificProductDefinitions::getMidiIdsForApplication().front();
}
} // namespace

TEST_F (MessageDispatch, TheProtocolVersionIsStoredAndAnUnsupportedOneRefusesTheDevice)
{
    auto& app = initialisedCore();
    auto& product = app.model().connectedProduct;
    auto* connection = app.getMidiConnection();
    // Remembered, because a supported version must leave the timer as it was, running or not.
    const bool checkingBefore = connection->isTimerRunning (USBMidiConnection::deviceCheckTimerId);

    app.model().setConnected (true, firstApplicationMidiId());
    // The four numbers are stored as they come. Here the first two are both 1, which is supported,
    // so only the info texts are refreshed.
    app.handleMessage (CommandProtocolVersionMessage (1, 1, 8, 0));
    EXPECT_EQ (product.commandProtocolVersion, (std::array<juce::int32, 4> { 1, 1, 8, 0 }));
    EXPECT_EQ (views->calls, juce::StringArray ({ "updateInfoTexts" }));
    EXPECT_TRUE (app.model().connected.load());
    EXPECT_EQ (connection->isTimerRunning (USBMidiConnection::deviceCheckTimerId), checkingBefore);

    views->calls.clear();
    // The first number is now 2. The version is still stored and shown first; then the core
    // disconnects, stops scanning and leaves the device-check timer running at the interval from
    // the options.
    app.handleMessage (CommandProtocolVersionMessage (2, 1, 8, 0));
    EXPECT_EQ (product.commandProtocolVersion, (std::array<juce::int32, 4> { 2, 1, 8, 0 }));
    EXPECT_EQ (views->calls[0], "updateInfoTexts");
    EXPECT_FALSE (app.model().connected.load());
    EXPECT_FALSE (connection->isScanning());
    EXPECT_TRUE (connection->isTimerRunning (USBMidiConnection::deviceCheckTimerId));
    EXPECT_EQ (connection->getTimerInterval (USBMidiConnection::deviceCheckTimerId), options.connection.deviceCheckIntervalMs);
    EXPECT_EQ (views->count ("showEmptyContentMessage"), 1);
    EXPECT_EQ (app.getCommandProtocolHandler()->getState(), CommandProtocolHandler::versionSent);
    EXPECT_EQ (countEvents ("midi disconnected"), 1);

    // A data model other than 1 is refused too.
    app.model().setConnected (true, firstApplicationMidiId());
    // This time the second number is 2. The model had to be connected again first, as the event is
    // recorded only when a device was connected.
    app.handleMessage (CommandProtocolVersionMessage (1, 2, 8, 0));
    EXPECT_FALSE (app.model().connected.load());
    EXPECT_EQ (countEvents ("midi disconnected"), 2);
}

TEST_F (MessageDispatch, DisconnectionWhileConnectedResetsEverythingInOrder)
{
    auto& app = initialisedCore();
    auto& m = app.model();
    auto& product = m.connectedProduct;

    m.setConnected (true, firstApplicationMidiId());
    product.setSerialNumber ("A123");
    // The preset numbers, versions and lists set here differ from what is expected after the
    // reset, so the checks below show a real change.
    product.currentPresetNumber = 4;
    product.previousPresetNumber = 3;
    // A disabled effect makes the disconnection refresh the library first; without one that call
    // is absent, as the next test shows.
    product.disabledEffects.add ("Fuzz");
    product.firmwareVersion = 0x01020003;
    product.softwareVersion = "1.2";
    product.semanticVersion = "1.2.3";
    product.settingsGroups.emplace_back();
    m.emptyContentMessage = "Connect a device";
    // The SysEx parser is given a bare pointer to this local object, and the disconnection takes
    // it out again before the object goes.
    CountingStatusParser statusParser;
    app.getSysexParser()->hardwareStatusParser = &statusParser;
    app.getSysexParser()->serialNumberIsText = true;
    app.startApplicationTimer (BriskoApplication::transmitTimerId);
    app.replyGate().setDeviceNotResponding (true);
    views->calls.clear();

    app.handleMessage (TypedMessage (MessageType::MidiDeviceDisconnectMessage));

    // The whole list is compared, so order counts as well. The layout is redone twice, once after
    // the editor is hidden and once after the empty page's message is shown, and the interface is
    // enabled last.
    const juce::StringArray expected ("refreshLibrarySearch 1", "deleteEditorContent", "setEditorVisible 0", "relayout", "resetLibraryDetailPane", "updateLibraryOnMidiChange", "clearLibrarianBoardMode", "updateInfoTexts", command (ApplicationCommandIds::hideSyncErrorPopup), command (ApplicationCommandIds::hideSelectSonoplateSlotPopup), "showEmptyContentMessage", "relayout", "setMainContentEnabled 1");
    EXPECT_EQ (views->calls, expected);

    EXPECT_FALSE (m.connected.load());
    EXPECT_EQ (m.products.getConnectedMidiId(), 0xFFFF);
    EXPECT_EQ (product.currentPresetNumber, -1);
    EXPECT_EQ (product.previousPresetNumber, -1);
    EXPECT_EQ (m.products.currentSlotIndex, -1);
    EXPECT_EQ (product.firmwareVersion, -1);
    EXPECT_TRUE (product.settingsGroups.empty());
    EXPECT_TRUE (product.softwareVersion.isEmpty());
    EXPECT_TRUE (product.semanticVersion.isEmpty());
    EXPECT_TRUE (product.disabledEffects.isEmpty());
    // The page left beside the library asks for the device.
    EXPECT_EQ (m.emptyContentMessage, EmptyContentViewMessages::connectDeviceMessage);

    // The values must be cleared before the pointer is dropped, as afterwards the SysEx parser
    // could no longer reach this object.
    EXPECT_EQ (statusParser.cleared, 1);
    EXPECT_EQ (app.getSysexParser()->hardwareStatusParser, nullptr);
    EXPECT_FALSE (app.getSysexParser()->serialNumberIsText);
    EXPECT_FALSE (app.isTimerRunning (BriskoApplication::transmitTimerId));
    EXPECT_FALSE (app.replyGate().deviceIsNotResponding());

    const auto* handler = app.getCommandProtocolHandler();
    // The session starts over at once: the handler has sent a version request, with the session id
    // of the core's own request in its header.
    EXPECT_EQ (handler->getState(), CommandProtocolHandler::versionSent);
    EXPECT_EQ (handler->getLastSentHeader().sessionId, app.getVersionRequest().sessionId);
    EXPECT_EQ (handler->getSendQueue().size(), 1); // only the version request, as the one in flight
    EXPECT_TRUE (handler->getInitialRequests().isEmpty());

    ASSERT_EQ (countEvents ("midi disconnected"), 1);
    for (const auto& event : analytics.events())
        if (event.name == "midi disconnected")
            EXPECT_GT (event.parameters.size(), 0);
}

TEST_F (MessageDispatch, DisconnectionWithoutADeviceOnlyResets)
{
    auto& app = initialisedCore();
    auto& product = app.model().connectedProduct;
    product.currentPresetNumber = 4;
    product.firmwareVersion = 0x01020003;
    app.replyGate().setDeviceNotResponding (true);

    // The gate lets the disconnection through.
    app.handleMessage (TypedMessage (MessageType::ContentReadyMessage));
    // The dropped message shows that the gate is really closed before the disconnection goes
    // through it.
    EXPECT_TRUE (views->calls.isEmpty());
    app.handleMessage (TypedMessage (MessageType::MidiDeviceDisconnectMessage));

    EXPECT_EQ (product.currentPresetNumber, -1);
    EXPECT_EQ (product.firmwareVersion, -1);
    EXPECT_FALSE (app.replyGate().deviceIsNotResponding());
    EXPECT_EQ (views->count ("setMainContentEnabled 1"), 1);
    EXPECT_EQ (views->count ("refreshLibrarySearch"), 0); // no disabled effects
    EXPECT_EQ (app.getCommandProtocolHandler()->getState(), CommandProtocolHandler::versionSent);
    EXPECT_EQ (countEvents ("midi disconnected"), 0);
}

TEST_F (MessageDispatch, ARefusedDeviceThatDisconnectsLaterIsForgottenOnce)
{
    auto& app = initialisedCore();
    app.model().setConnected (true, firstApplicationMidiId());
    app.handleMessage (CommandProtocolVersionMessage (2, 1, 8, 0));

    // Copied before the list is cleared; the refusal has already run the disconnection once.
    const auto callsAfterRefusal = views->calls;
    const auto emptyContentMessage = app.model().emptyContentMessage;
    views->calls.clear();

    app.handleMessage (TypedMessage (MessageType::MidiDeviceDisconnectMessage));

    // Still the one event of the refusal: the model was no longer connected when the second
    // disconnection came.
    EXPECT_EQ (countEvents ("midi disconnected"), 1);
    EXPECT_FALSE (app.model().connected.load());
    EXPECT_EQ (app.model().products.getConnectedMidiId(), 0xFFFF);
    EXPECT_EQ (app.model().emptyContentMessage, emptyContentMessage);
    EXPECT_EQ (app.getCommandProtocolHandler()->getState(), CommandProtocolHandler::versionSent);
    // The same resets again, less the protocol text refresh of the version message.
    auto expected = callsAfterRefusal;
    // Removes entry 0, the info text refresh that comes before the resets. The later one belonging
    // to the resets stays in.
    expected.remove (0);
    EXPECT_EQ (views->calls, expected);
}

TEST_F (MessageDispatch, AHiddenProductsDisconnectionResetsTheUserTabOnly)
{
    // One record of this application, hidden: its content product is hidden.
    auto record = ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions().front();
    // Looks for the record whose id the other tests use; the first record is a start value in case
    // none matches.
    for (const auto& r : ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions())
        if (r.midiId == firstApplicationMidiId())
            record = r;
    record.hidden = true;
    // Set before the core is initialised, as its product table has to be made with the hidden
    // record.
    environment.applicationRecords = { record };

    auto& app = initialisedCore();
    ASSERT_FALSE (app.model().products.getApplicationTable().getHiddenProductIdList().empty());

    for (const int tab : { 0, 1 })
    {
        SCOPED_TRACE (tab);
        // The recording views report this as the open tab. Tab 0 expects one reset to the root,
        // tab 1 none.
        views->librarianTab = tab;
        views->calls.clear();
        app.model().setConnected (true, record.midiId);
        app.handleMessage (TypedMessage (MessageType::MidiDeviceDisconnectMessage));
        EXPECT_EQ (views->count ("resetLibraryToRoot"), tab == 0 ? 1 : 0);
    }

    // One event per pass: a hidden product's disconnection is still recorded.
    EXPECT_EQ (countEvents ("midi disconnected"), 2);
}
