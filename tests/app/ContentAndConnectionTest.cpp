// The content service's reports and the device's connection as the core handles them: the first
// request, scanning, the library's hidden lists, the what's-new notice, the progress dialogs, the end
// of the initial requests, the serial number, and each kind of connection with its gate.
#include "EmulatedDeviceFixture.h"

#include "app/ApplicationCommandIds.h"
#include "content/ContentMessages.h"
#include "device/CommandProtocolMessages.h"
#include "device/HardwareStatusParsers.h"
#include "device/SysexCommandMessages.h"
#include "templates/SharedConstants.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::pumpUntil;
using State = CommandProtocolHandler::State;

// Gives the text the recording views store for an invoked command, so the tests count commands
// without spelling out that format themselves.
constexpr auto command = &testsupport::RecordingApplicationViews::invokeCommandCall;

class ContentAndConnection : public apptest::EmulatedDeviceFixture
{
protected:
    // Calls the handler directly instead of posting, so the handler has returned before the next
    // line of the test checks its effects.
    void deliver (BriskoApplication& app, const juce::Message& message)
    {
        app.handleMessage (message);
    }

    // The default firmware of -1 stands for a connection message that carries no version. A
    // productId of -1 likewise names no product; the core then has to rely on what its MIDI
    // connection found.
    void connect (BriskoApplication& app, int productId, int firmware = -1)
    {
        deliver (app, MidiDeviceConnectedMessage (productId, firmware));
    }

    // Packs a version into one word: major in the top byte, minor in the next, build in the low 16
    // bits. Version 1.3.6 becomes 0x01030006, one more than 1.3.5. A build above 65535 would spill
    // into the minor. The shifts are done unsigned so that a large major cannot overflow a signed
    // int.
    static juce::int32 firmwareWord (int major, int minor, int build)
    {
        return (juce::int32) (((juce::uint32) major << 24) | ((juce::uint32) minor << 16) | (juce::uint32) build);
    }
};

//==============================================================================
TEST_F (ContentAndConnection, ContentReadyRecordsTheVersionRequestScansAndEnablesTheContent)
{
    addDecoyPorts();
    auto& app = initialisedCore();
    // Both starting states are asserted so that the changes checked below can only come from the
    // message.
    ASSERT_EQ (app.getCommandProtocolHandler()->getState(), State::unversioned);
    ASSERT_FALSE (app.getMidiConnection()->isScanning());

    deliver (app, ContentReadyMessage());

    EXPECT_EQ (app.getCommandProtocolHandler()->getState(), State::versionSent);
    EXPECT_TRUE (app.getMidiConnection()->isScanning());
    EXPECT_EQ (views->count ("setLibraryHiddenItems [] []"), 1) << views->calls.joinIntoString ("\n").toStdString();
    EXPECT_EQ (views->count ("setMainContentEnabled 1"), 1);
    // The views are asked whether the librarian is still getting ready. Here they do not say so,
    // hence no finish call; the next test sets gettingReady and expects one.
    EXPECT_EQ (views->count ("isLibrarianGettingReady"), 1);
    EXPECT_EQ (views->count ("finishLibrarianGettingReady"), 0);

    // A second one neither restarts the scan nor records the request twice.
    deliver (app, ContentReadyMessage());
    EXPECT_TRUE (app.getMidiConnection()->isScanning());
    EXPECT_EQ (app.getCommandProtocolHandler()->getState(), State::versionSent);
}

TEST_F (ContentAndConnection, AHiddenProductHidesTheArtistsWhoOnlyMadePresetsForIt)
{
    // Product 52's content id is the fixture's "Bass X", whose only artist of its own is "a-same-2".
    useFixtureDatabase();
    // The record is changed before the core is created, so the product is already hidden when the
    // core starts.
    for (auto& record : environment.applicationRecords)
        if (record.midiId == 52)
            record.hidden = true;

    auto& app = initialisedCore();
    views->gettingReady = true;
    deliver (app, ContentReadyMessage());

    // The first bracket holds the hidden product's content id and the second the artist's id. The
    // whole call is matched, so an artist who also made presets for other products would fail the
    // test by appearing here.
    EXPECT_EQ (views->count ("setLibraryHiddenItems [" + juce::String (testsupport::fixture::bassX) + "] [" + testsupport::fixture::sameTwo + "]"), 1)
        << views->calls.joinIntoString ("\n").toStdString();
    EXPECT_EQ (views->count ("finishLibrarianGettingReady"), 1);
}

TEST_F (ContentAndConnection, WhatsNewShowsAtEveryContentReadyWhileTheSettingIsOn)
{
    // Pins the version information the test relies on. The text must not be empty, or the check
    // for the notice's text would prove nothing.
    ASSERT_EQ (DataModel::applicationVersionInfo.major, 4);
    ASSERT_EQ (DataModel::applicationVersionInfo.minor, 7);
    ASSERT_EQ (DataModel::applicationVersionInfo.revision, 0);
    ASSERT_TRUE (DataModel::applicationVersionInfo.text.isNotEmpty());

    auto& app = initialisedCore();
    // The saved setting is off and only the update flag is on, so a notice in the first run shows
    // that the flag switched the setting back on. The second run shows that displaying the notice
    // does not use it up.
    app.model().setShouldShowWhatsNewInThisVersionPopupKey (false);
    app.model().shouldShowWhatsNew = true; // an update: the setting comes back on

    for (int run = 0; run < 2; ++run)
        deliver (app, ContentReadyMessage());

    EXPECT_EQ (views->count ("setWhatsNewText " + DataModel::applicationVersionInfo.text), 2);
    EXPECT_EQ (views->count (command (ApplicationCommandIds::applicationHasBeenUpdated)), 2);
    // The text first, then the dialog.
    EXPECT_LT (views->calls.indexOf ("setWhatsNewText " + DataModel::applicationVersionInfo.text),
               views->calls.indexOf (command (ApplicationCommandIds::applicationHasBeenUpdated)));

    // "Don't show this again", no update.
    app.model().shouldShowWhatsNew = false;
    app.model().setShouldShowWhatsNewInThisVersionPopupKey (false);
    // Drops the two earlier notices, so the zero counts below speak for this delivery alone.
    views->calls.clear();
    deliver (app, ContentReadyMessage());
    EXPECT_EQ (views->count ("setWhatsNewText"), 0);
    EXPECT_EQ (views->count (command (ApplicationCommandIds::applicationHasBeenUpdated)), 0);
}

TEST_F (ContentAndConnection, DownloadsEndInTheirDialogsAndBetaContentScansOnlyWithoutADevice)
{
    addDecoyPorts();
    auto& app = initialisedCore();

    // Only the model is marked as connected; no device is plugged in. That is enough to hold back
    // the scan after the beta download.
    app.model().setConnected (true, 103);
    deliver (app, DownloadAndUpdateActiveBetaContentIsDoneMessage (true, "beta"));
    EXPECT_FALSE (app.getMidiConnection()->isScanning());

    app.model().setConnected (false, 0);
    // This download reports failure and the scan starts all the same: what decides is the missing
    // connection, not the result.
    deliver (app, DownloadAndUpdateActiveBetaContentIsDoneMessage (false, "beta again"));
    EXPECT_TRUE (app.getMidiConnection()->isScanning());

    deliver (app, CleanDBAndDownloadPublicContentIsDoneMessage (true, "clean"));
    deliver (app, DownloadAndUpdatePublicContentIsDoneMessage (false, "update"));

    const juce::StringArray expected {
        "onProgressEnabledProcessDone " + juce::String (ApplicationCommandIds::betaContentDownload) + " 1 beta",
        "onProgressEnabledProcessDone " + juce::String (ApplicationCommandIds::betaContentDownload) + " 0 beta again",
        "onProgressEnabledProcessDone " + juce::String (ApplicationCommandIds::cleanDatabase) + " 1 clean",
        "onProgressEnabledProcessDone " + juce::String (ApplicationCommandIds::contentUpdate) + " 0 update",
    };
    // Compares the complete list, so the order of the dialogs counts and a further call to the
    // views would fail.
    EXPECT_EQ (views->calls, expected);
}

// The beta content is how a user gets content for a device the public content does not know yet: the
// device refused before must be served once it arrived, without unplugging it.
TEST_F (ContentAndConnection, APedalRefusedAsUnknownIsServedOnceTheBetaContentKnowsIt)
{
    // Plugged in without makeKnown, so the content has no product for it yet.
    plugIn (103);
    auto& app = initialisedCore();
    deliver (app, ContentReadyMessage());

    // Found, taken, and its first frame finds the product unknown to the content.
    ASSERT_TRUE (pumpUntil ([&]
                            { return views->count ("onMidiDeviceConnected") == 1 && ! app.model().connected.load()
                                     && app.getMidiConnection()->getConnectedProductId() == USBMidiConnection::noProduct; },
                            "the refusal"));
    ASSERT_FALSE (app.getMidiConnection()->hasOpenInput());

    // Has to come before the message below, because that message makes the core look for the
    // device again.
    makeKnown (app, 103);
    deliver (app, DownloadAndUpdateActiveBetaContentIsDoneMessage (true, "beta"));

    ASSERT_TRUE (pumpUntil ([&]
                            { return app.model().connected.load(); },
                            "the pedal served"));
    EXPECT_EQ (app.model().products.getConnectedMidiId(), 103);
    EXPECT_EQ (app.getMidiConnection()->getConnectedProductId(), 103);
    // One call from the refusal and one from the connection that was served.
    EXPECT_EQ (views->count ("onMidiDeviceConnected"), 2);
}

TEST_F (ContentAndConnection, ProgressReachesOnlyTheDialogOnScreen)
{
    auto& app = initialisedCore();

    // Pairs a progress id with the dialog on screen, where 0 means none. A step is shown only if
    // the id belongs to that very dialog, so a known id under another dialog and an unknown id are
    // both dropped.
    struct Case
    {
        const char* progressId;
        juce::CommandID shown;
        bool reaches;
    };

    const Case cases[] {
        { ProgressIDs::downloadAndUpdateAllOnlineContent, ApplicationCommandIds::contentUpdate, true },
        { ProgressIDs::activatedBetaContentDownload, ApplicationCommandIds::betaContentDownload, true },
        { ProgressIDs::cleanDBAndDownloadPublicContent, ApplicationCommandIds::cleanDatabase, true },
        { ProgressIDs::downloadAndUpdateAllOnlineContent, ApplicationCommandIds::betaContentDownload, false },
        { ProgressIDs::cleanDBAndDownloadPublicContent, 0, false },
        { "somethingElse", ApplicationCommandIds::contentUpdate, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.progressId) + " " + juce::String ((int) c.shown));
        views->calls.clear();
        // Sets which dialog the views report as being on screen when the core handles the message.
        views->shownDialog = c.shown;
        deliver (app, ProgressUpdateMessage (0.25f, "step", c.progressId));

        EXPECT_EQ (views->count ("setProgress"), c.reaches ? 1 : 0);
        if (c.reaches)
            EXPECT_EQ (views->calls[views->calls.size() - 1], "setProgress " + juce::String ((int) c.shown) + " 0.25 step");
    }
}

TEST_F (ContentAndConnection, InitialRequestsHandledResumesTransmissionAndEnablesWhileRepliesAreAwaited)
{
    auto& app = initialisedCore();
    // Sets up both obstacles at once, suspended transmission and an awaited reply, to show that
    // the message lifts the first and leaves the second.
    app.getParameterTransmission().setTransmitSuspended (true);
    app.replyGate().expect ({ 5 });

    deliver (app, InitialRequestsHandledMessage());

    EXPECT_FALSE (app.parameterTransmitter().isSuspended());
    EXPECT_EQ (views->calls, (juce::StringArray { "onMidiDeviceConnected", "setMainContentEnabled 1" }));
    // Reply 5 is still awaited although the content has been enabled: this message does not clear
    // the gate.
    EXPECT_EQ (app.replyGate().awaitedReplies(), std::vector<int> { 5 });
}

TEST_F (ContentAndConnection, ASerialNumberRefreshesTheInfoTextsOnlyWhenItChanged)
{
    auto& app = initialisedCore();

    deliver (app, SerialNumberMessage ("SN-1"));
    deliver (app, SerialNumberMessage ("SN-1"));
    deliver (app, SerialNumberMessage ("SN-2"));

    EXPECT_EQ (app.model().connectedProduct.serialNumber, "SN-2");
    // Three messages but two changes, from nothing to SN-1 and from SN-1 to SN-2. The repeated
    // SN-1 causes neither a refresh nor an event.
    EXPECT_EQ (views->count ("updateInfoTexts"), 2);
    EXPECT_EQ (countEvents ("serial number received"), 2);
}

//==============================================================================
TEST_F (ContentAndConnection, APedalWithoutRepliesToAwaitIsServedAtOnce)
{
    auto& app = initialisedCore();
    connect (app, 103, firmwareWord (9, 0, 0));

    EXPECT_TRUE (app.model().connected.load());
    EXPECT_EQ (app.model().products.getConnectedMidiId(), 103);
    EXPECT_EQ (app.model().connectedProduct.firmwareVersion, firmwareWord (9, 0, 0));
    EXPECT_EQ (app.getSysexParser()->pendingPresetNumber, 10);
    EXPECT_EQ (app.getSysexParser()->hardwareStatusParser, nullptr); // no status parser made for it
    EXPECT_TRUE (app.replyGate().awaitedReplies().empty());
    EXPECT_FALSE (app.replyGate().isWaiting());
    // With nothing to wait for the watchdog stays off, while the transmit timer runs as it does
    // for the other served connections.
    EXPECT_FALSE (app.isTimerRunning (BriskoApplication::replyWatchdogTimerId));
    EXPECT_TRUE (app.isTimerRunning (BriskoApplication::transmitTimerId));
    // Enabled first, then announced. A board that awaits replies gets the same two calls with the
    // content disabled.
    EXPECT_EQ (views->calls, (juce::StringArray { "setMainContentEnabled 1", "onMidiDeviceConnected" }));

    // The values as the model holds them are the values last sent.
    EXPECT_FALSE (app.parameterTransmitter().getCurrentParameters().isEmpty());

    ASSERT_EQ (countEvents ("midi connected"), 1);
    EXPECT_EQ (lastEvent ("midi connected")->parameters["el"], "Dorvane Delay App");

    // A second one changes nothing.
    connect (app, 103);
    EXPECT_EQ (countEvents ("midi connected"), 1);
    EXPECT_EQ (views->count ("onMidiDeviceConnected"), 1);
}

TEST_F (ContentAndConnection, ABoardAwaitingRepliesIsDisabledUnderTheWatchdog)
{
    // A minute is long enough that the watchdog does not fire while the test looks at the waiting
    // state. It is set before the core is created, which takes its periods from these options.
    options.periods.replyWatchdogMs = 60000;
    auto& app = initialisedCore();
    connect (app, 52, firmwareWord (1, 3, 6));

    // Vectors compare element by element, so the order of the awaited replies is part of the
    // expectation.
    EXPECT_EQ (app.replyGate().awaitedReplies(), (std::vector<int> { 5, 17, 8 }));
    EXPECT_TRUE (app.replyGate().isWaiting());
    EXPECT_TRUE (app.isTimerRunning (BriskoApplication::replyWatchdogTimerId));
    EXPECT_EQ (views->calls, (juce::StringArray { "setMainContentEnabled 0", "onMidiDeviceConnected" }));
}

TEST_F (ContentAndConnection, FirmwareBelowTheProductsMinimumAsksForTheUpdate)
{
    auto& app = initialisedCore();
    // One build below the 1.3.6 of the test above, whose list of calls contains no update popup.
    // The two tests together place the minimum at 1.3.6.
    connect (app, 52, firmwareWord (1, 3, 5));
    EXPECT_EQ (views->count (command (ApplicationCommandIds::showProductNeedsUpdatePopup)), 1);
}

TEST_F (ContentAndConnection, ACommandProtocolDeviceWaitsForItsInitialRequests)
{
    auto& device = plugIn (testsupport::DeviceProfile::multiEffectBoardId);
    juce::ignoreUnused (device);
    auto& app = initialisedCore();
    makeKnown (app, testsupport::DeviceProfile::multiEffectBoardId);

    // Found by its version answer; the session is not versioned yet, so nothing connects it.
    app.getMidiConnection()->startScanning();
    // The device is found through the message loop, so the test has to keep pumping until the
    // connection reports its product id.
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.getMidiConnection()->getConnectedProductId() == testsupport::DeviceProfile::multiEffectBoardId; }));
    ASSERT_FALSE (app.model().connected.load());
    // Removes whatever the scan caused, so that the list below holds only the calls made by the
    // connection itself.
    views->calls.clear();

    // Names no product: the id checked below is the one the MIDI connection learned from the
    // device's version answer.
    connect (app, -1);

    EXPECT_TRUE (app.model().connected.load());
    EXPECT_EQ (app.model().products.getConnectedMidiId(), testsupport::DeviceProfile::multiEffectBoardId);
    // Transmission stays suspended while the initial requests are open;
    // InitialRequestsHandledMessage resumes it, as its own test shows.
    EXPECT_TRUE (app.parameterTransmitter().isSuspended());
    EXPECT_FALSE (app.replyGate().isWaiting());
    EXPECT_FALSE (app.isTimerRunning (BriskoApplication::replyWatchdogTimerId));
    EXPECT_TRUE (app.isTimerRunning (BriskoApplication::transmitTimerId));
    // No onMidiDeviceConnected yet. For this kind of device that call, like enabling the content,
    // comes with InitialRequestsHandledMessage.
    EXPECT_EQ (views->calls, juce::StringArray { "setMainContentEnabled 0" });
    EXPECT_EQ (app.getCommandProtocolHandler()->getInitialRequests().size(), 4);
    EXPECT_EQ (countEvents ("midi connected"), 1);
}

TEST_F (ContentAndConnection, AConnectionWithNoProductAnsweredIsIgnored)
{
    auto& app = initialisedCore();
    // The same message as in the test above, but here no scan has found a device, so there is no
    // product id to fall back on and nothing may change.
    connect (app, -1);

    EXPECT_FALSE (app.model().connected.load());
    EXPECT_FALSE (app.getMidiConnection()->isConnected());
    EXPECT_TRUE (views->calls.isEmpty());
    EXPECT_FALSE (app.isTimerRunning (BriskoApplication::transmitTimerId));
    EXPECT_EQ (countEvents ("midi connected"), 0);
}
} // namespace

namespace
{
TEST_F (ContentAndConnection, TheParserTakesTheProductsStatusParserWithTheCoreAsListenerAndTheLastToggleSwitch)
{
    // Has to be in place before the core is created, since the products checked below must already
    // own their status parsers.
    environment.parserFactory = std::make_shared<DeviceHardwareStatusParserFactory>();
    auto& app = initialisedCore();

    // Two toggle switches in slot order: the later one's package position wins.
    auto* product = [&]
    {
        for (auto* p : app.model().products.products)
            if (p->midiId == 52)
                return p;
        // The cast gives both returns the type Product*, which the deduced return type of the
        // lambda requires.
        return static_cast<Product*> (nullptr);
    }();
    ASSERT_NE (product, nullptr);
    ASSERT_NE (product->hardwareStatusPackageParser, nullptr);
    ASSERT_FALSE (product->slots.isEmpty());
    auto& modifiers = product->slots.getLast()->modifiers;
    // The first two modifiers are changed by index below, so fewer than two must stop the test
    // here.
    ASSERT_GE (modifiers.size(), 2);
    // Clears only the last slot. Toggle switches in earlier slots may stay, because a later one
    // overrides them.
    for (auto& modifier : modifiers)
        modifier.isToggleSwitch = false;
    modifiers.getReference (0).isToggleSwitch = true;
    modifiers.getReference (0).hardwareStatusPackageIndex = 7;
    modifiers.getReference (1).isToggleSwitch = true;
    // The later switch has the smaller index, so a parser that took the first switch or the
    // highest index would end up with 7 and fail.
    modifiers.getReference (1).hardwareStatusPackageIndex = 3;

    connect (app, 52, firmwareWord (1, 3, 6));

    auto* statusParser = app.getSysexParser()->hardwareStatusParser;
    // The very object the product owns, not a copy, so the product has to outlive the parser's use
    // of it.
    ASSERT_EQ (statusParser, product->hardwareStatusPackageParser.get());
    EXPECT_EQ (statusParser->toggleSwitchModifierPackageIndex, 3);
    // Each listener has to be the core itself; one left unset would show up as a null pointer.
    for (auto* listener : { statusParser->potentiometerListener, statusParser->dipSwitchListener, statusParser->toggleSwitchListener, statusParser->adcValueListener, statusParser->expressionPedalSenseListener })
        EXPECT_EQ (listener, &app);
    EXPECT_EQ (app.getSysexParser()->serialNumberIsText, product->serialNumberIsText);
}
} // namespace
