// The application core: construction and start-up order, the device link's registration, the
// application timers, shut-down and teardown, with emulated ports, recording views, a recording
// content service and a recording account.
#include "support/app/ApplicationFixture.h"
#include "support/juce/CapturingLogger.h"
#include "support/juce/CraftedProperties.h"
#include "support/juce/RecordingAnalytics.h"

#include "app/ApplicationCommandIds.h"
#include "device/SysexHelpers.h"
#include "framework/commandWrappers/GlobalContext.h"
#include "products/ProductTable.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using testsupport::pumpUntil;

// Each test takes the core from the fixture and prepares settings, ports or files before it calls
// initialise(), since start-up is where they are read. The fixture's fakes are still inspected
// after the core has gone.
class ApplicationCore : public testsupport::ApplicationFixture
{
protected:
    // Gives the first event of that name, or null when none was recorded, so callers assert on the
    // pointer before they read through it. An event logged twice under one name would show only
    // its first copy here.
    const juce::AnalyticsDestination::AnalyticsEvent* findEvent (const juce::String& name)
    {
        for (const auto& event : analytics.events())
            if (event.name == name)
                return &event;
        return nullptr;
    }

    // Declared after the fixture's members, so it goes before the model and is there before the core.
    testsupport::ScopedAnalyticsRecording analytics;
};

// Calls an action on each analytics event as it is logged.
class WatchingDestination : public juce::AnalyticsDestination
{
public:
    // The action is stored as given, so whatever it captures by reference must outlive this
    // destination.
    explicit WatchingDestination (std::function<void (const AnalyticsEvent&)> f)
        : onEvent (std::move (f))
    {
    }

    // juce::Analytics passes an event on to its destinations from inside its own logEvent, so the
    // action sees the application as it is at that very moment of logging, not as it is
    // afterwards.
    void logEvent (const AnalyticsEvent& event) override { onEvent (event); }

private:
    std::function<void (const AnalyticsEvent&)> onEvent;
};

// Takes ints so that call sites can list values such as 0xF0 without a cast on each. The cast
// keeps the low eight bits.
juce::Array<juce::uint8> bytes (std::initializer_list<int> values)
{
    juce::Array<juce::uint8> out;
    for (auto v : values)
        out.add (static_cast<juce::uint8> (v));
    return out;
}
} // namespace

//==============================================================================
TEST_F (ApplicationCore, StartUpRunsInOrderAndLogsTheStart)
{
    auto& app = core();
    // The window belongs to initialise(): a constructed core has none yet.
    EXPECT_EQ (app.getMainWindow(), nullptr);
    app.initialise();

    ASSERT_NE (views, nullptr);
    // Guards the two indexed reads below. It is a lower bound, so start-up may make further view
    // calls after these two without failing the test.
    ASSERT_GE (views->calls.size(), 2);
    EXPECT_EQ (views->calls[0], "setMainContentEnabled 0");
    EXPECT_EQ (views->calls[1], "setMessageListener core");

    ASSERT_NE (contentService, nullptr);
    // The whole list is compared, so order counts too: the listener is set before the
    // initialisation thread starts, and nothing the thread reports can come before there is a
    // receiver for it.
    EXPECT_EQ (contentService->calls(), (std::vector<std::string> { "setListener", "startInitThread" }));
    EXPECT_EQ (contentService->getListener(), &app);

    // An exact match again: the account is configured first, then given the core as its reply
    // listener, with no third call during start-up.
    EXPECT_EQ (accountCalls(), juce::StringArray ("configure", "setReplyListener core"));

    const auto* startup = findEvent ("startup");
    ASSERT_NE (startup, nullptr);
    EXPECT_EQ (startup->userProperties.size(), 1);
    EXPECT_EQ (startup->userProperties["group"], "beta");
    // Checks that the keys cd1 to cd11 are present, whatever their values. The index is streamed
    // so that a failure names the missing one.
    for (int i = 1; i <= 11; ++i)
        EXPECT_TRUE (startup->parameters.containsKey ("cd" + juce::String (i))) << i;

    // The version is held in two places, the global command context and the core's version
    // request, and the two have to agree.
    EXPECT_EQ (framework::commandWrappers::context.getDatamodelVersion(), 8u);
    EXPECT_EQ (app.getVersionRequest().datamodelVersion, 8u);
    // No access token was stored beforehand, so the credentials start out empty and logged out.
    EXPECT_TRUE (app.getCredentials().sessionToken.isEmpty());
    EXPECT_FALSE (app.getCredentials().loggedIn);
}

TEST_F (ApplicationCore, TheClientIdIsMadeOnceAndKept)
{
    core().initialise();
    const auto made = settings().getValue (SettingsStorage::settingsKeyCid);
    // A new identifier is 32 lower-case hexadecimal digits. Length and alphabet are checked
    // separately because containsOnly would also accept an empty string.
    EXPECT_EQ (made.length(), 32);
    EXPECT_TRUE (made.containsOnly ("0123456789abcdef"));
    ASSERT_NE (findEvent ("startup"), nullptr);
    // The start event has to carry the stored identifier itself, which shows that it was made
    // before the event was logged and not generated a second time for it.
    EXPECT_EQ (findEvent ("startup")->userID, made);
}

TEST_F (ApplicationCore, AStoredClientIdAndAccessTokenAreUsed)
{
    // Both values are written before initialise(), which then has to find them in place of making
    // a new identifier.
    settings().setValue (SettingsStorage::settingsKeyCid, "0123456789abcdef0123456789abcdef");
    settings().setValue (SettingsStorage::settingsKeyPersonalCloudAccessToken, "token");
    core().initialise();

    EXPECT_EQ (settings().getValue (SettingsStorage::settingsKeyCid), "0123456789abcdef0123456789abcdef");
    ASSERT_NE (findEvent ("startup"), nullptr);
    EXPECT_EQ (findEvent ("startup")->userID, "0123456789abcdef0123456789abcdef");
    // The stored cloud access token becomes the session token of the credentials.
    EXPECT_EQ (core().getCredentials().sessionToken, "token");
}

TEST_F (ApplicationCore, TheEarlierInstallationsSettingsAreMovedBeforeTheModelReadsThem)
{
    // The earlier folder is a sibling of the previous one, hence the step up to the parent before
    // the child is named.
    const auto earlier = ProgramFolders::previousFolder().getParentDirectory().getChildFile ("SonoPlateEditor");
    ASSERT_TRUE (earlier.createDirectory().wasOk());
    {
        // The inner block ends the PropertiesFile object before start-up moves the file underneath
        // it. The explicit save puts a failed write down to the set-up, not to the move.
        juce::PropertiesFile file (earlier.getChildFile ("SonoPlateEditor.settings"),
                                   SettingsStorage::propertiesFileOptions ("SonoPlate", SettingsStorage::filenameSuffix, 0));
        file.setValue (SettingsStorage::settingsKeyCid, "fedcba9876543210fedcba9876543210");
        ASSERT_TRUE (file.save());
    }

    core().initialise();

    // The file must be gone from its old place: it is moved, not copied.
    EXPECT_FALSE (earlier.getChildFile ("SonoPlateEditor.settings").exists());
    ASSERT_NE (findEvent ("startup"), nullptr);
    // This is what proves the order. Had the model read its settings before the move, it would
    // have found no identifier, made a new one and logged that.
    EXPECT_EQ (findEvent ("startup")->userID, "fedcba9876543210fedcba9876543210");
}

// Crafted files in the earlier installation's folder are moved in and then refused like any others: the
// settings file is moved aside and the defaults apply, the legacy preset file stays unread, and the start
// goes on (JUCE's reader spent minutes on either).
TEST_F (ApplicationCore, CraftedFilesOfTheEarlierInstallationAreRefusedAtTheStart)
{
    const auto earlier = ProgramFolders::previousFolder().getParentDirectory().getChildFile ("SonoPlateEditor");
    const auto settingsBytes = testsupport::compressedPropertiesWithDistinctKeys (300000);
    // The argument is 2,147,483,648, one more than a signed 32-bit int can hold, so the shift is
    // done in 64 bits.
    const auto presetsBytes = testsupport::compressedPropertiesWithLongKey (juce::int64 (2) << 30);
    ASSERT_TRUE (earlier.createDirectory().wasOk());
    ASSERT_TRUE (earlier.getChildFile ("SonoPlateEditor.settings").replaceWithData (settingsBytes.getData(), settingsBytes.getSize()));
    ASSERT_TRUE (earlier.getChildFile ("SonoPlates.settings").replaceWithData (presetsBytes.getData(), presetsBytes.getSize()));
    // Installed before initialise() so that the refusals logged during start-up are captured.
    testsupport::CapturingLogger log;

    core().initialise();

    // Both files have been moved out, and the emptied folder itself is removed as well.
    EXPECT_FALSE (earlier.exists());
    EXPECT_EQ (settings().getIntValue (SettingsStorage::settingsKeyUpdateRate), 360);
    EXPECT_EQ (settings().getValue (SettingsStorage::settingsKeyCid).length(), 32); // made anew
    // The sizes show that neither file was truncated or rewritten: the settings file lies aside
    // under the .refused name, while the preset file sits under its regular new name although
    // nothing could be read from it.
    EXPECT_EQ (environment.cacheRoot.getChildFile ("SonoPlate.Properties.refused").getSize(), (juce::int64) settingsBytes.getSize());
    EXPECT_EQ (environment.cacheRoot.getChildFile ("SonoPlate.UserSonoPlates").getSize(), (juce::int64) presetsBytes.getSize());

    const auto lines = log.getLines().joinIntoString ("\n");
    // The opening bracket is part of the expected text, so a reason has to follow. On failure the
    // whole captured log is printed.
    EXPECT_TRUE (lines.contains ("Settings: SonoPlate.Properties refused (")) << lines;
    EXPECT_TRUE (lines.contains ("SonoPlate.UserSonoPlates holds no entry that can be read (")) << lines;
}

TEST_F (ApplicationCore, TheNewSettingsHaveTheirDefaults)
{
    // Read without starting the core, so these are the values of untouched settings: the endpoint
    // has a default, while the property id and the access token are empty until something sets
    // them.
    EXPECT_TRUE (settings().getValue (SettingsStorage::settingsKeyAnalyticsEndpoint).startsWith ("https://"));
    EXPECT_TRUE (settings().getValue (SettingsStorage::settingsKeyAnalyticsPropertyId).isEmpty());
    EXPECT_TRUE (settings().getValue (SettingsStorage::settingsKeyPersonalCloudAccessToken).isEmpty());
}

//==============================================================================
TEST_F (ApplicationCore, EveryProductOfTheApplicationIsRegisteredInTableOrder)
{
    core().initialise();
    const auto& known = core().getMidiConnection()->getKnownProducts();

    std::vector<int> expected;
    // The expected order comes from the product table itself, so a reordered table needs no change
    // here.
    for (const auto id : model().products.getApplicationTable().getMidiIdsForApplication())
        expected.push_back (id);

    std::vector<int> registered;
    for (const auto& product : known)
        registered.push_back (product.productId);

    // The fixed count catches what the comparison below cannot: a product dropped from the table
    // would vanish from both lists alike.
    EXPECT_EQ (registered.size(), 51u);
    EXPECT_EQ (registered, expected);

    // Returns a pointer into the known products, or null for an id that is not registered.
    const auto find = [&known] (int id) -> const USBMidiConnection::KnownProduct*
    {
        for (const auto& product : known)
            if (product.productId == id)
                return &product;
        return nullptr;
    };

    const auto* identity = find (52);
    ASSERT_NE (identity, nullptr);
    // The product id goes in as two bytes, high byte first: 52 is 0x0034, so 00 34 follows the
    // common 00 20 1F. The 03 and F7 close the request.
    EXPECT_EQ (identity->discoveryRequest, bytes ({ 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x34, 0x03, 0xF7 }));

    // The version request, 8-to-7 packed between the header and F7.
    const auto* protocol = find (258);
    ASSERT_NE (protocol, nullptr);
    const auto& frame = protocol->discoveryRequest;
    // Seven header bytes and the final F7 make eight, so a longer frame holds at least one packed
    // byte. It also keeps the size passed to the unpacking, size - 8, from wrapping round.
    ASSERT_GT (frame.size(), 8);
    // 258 is 0x0102, which gives the id bytes 01 02, and 0x68 stands where the identity request
    // has 03.
    EXPECT_EQ (juce::Array<juce::uint8> (frame.getRawDataPointer(), 7), bytes ({ 0xF0, 0x00, 0x20, 0x1F, 0x01, 0x02, 0x68 }));
    EXPECT_EQ (frame.getLast(), 0xF7);
    juce::Array<juce::uint8> unpacked;
    SysexHelpers::Drv8x7Unpack (unpacked, frame.getRawDataPointer() + 7, static_cast<size_t> (frame.size() - 8));
    const auto serialiser = core().getVersionRequest().getSerialized();
    const auto serialised = serialiser->getUsedBytes();
    // Unpacking may yield more bytes than were serialised, so just the leading part is compared.
    // This check keeps std::equal from reading past the end of the unpacked array.
    ASSERT_GE (unpacked.size(), static_cast<int> (serialised.size()));
    EXPECT_TRUE (std::equal (serialised.begin(), serialised.end(), unpacked.begin()));
}

TEST_F (ApplicationCore, AFixtureRecordOfTheApplicationRegistersToo)
{
    ApplicationSpecificProductDefinition record;
    record.application = productDefinitions::thisApplicationName;
    record.midiId = 54;
    // The record is added before the core is first asked for. It then comes after the table's own
    // products: 51 + 1 = 52, with 54 at the end.
    environment.applicationRecords.push_back (record);

    core().initialise();
    const auto& known = core().getMidiConnection()->getKnownProducts();
    ASSERT_EQ (known.size(), 52u);
    EXPECT_EQ (known.back().productId, 54);
}

TEST_F (ApplicationCore, TheDiscoveryRequestFollowsTheProductFlags)
{
    // The first product has both flags, the second has neither, and the requested id 0x0205 is in
    // no record.
    std::vector<productDefinitions::ProductDefinition> table (2);
    table[0].midiId = 0x0203;
    table[0].usesIdentityDiscovery = true;
    table[0].usesCommandProtocol = true;
    table[1].midiId = 0x0204;

    const productDefinitions::ProductTable definitions (table);
    const auto requests = BriskoApplication::discoveryRequests (definitions, { 0x0204, 0x0203, 0x0205 }, *core().getVersionRequest().getSerialized());

    // One request comes back from three ids: the product without flags and the unknown id are both
    // skipped. Where both flags are set the identity request wins, as the 03 after the id 02 03
    // shows.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].first, 0x0203);
    EXPECT_EQ (requests[0].second, bytes ({ 0xF0, 0x00, 0x20, 0x1F, 0x02, 0x03, 0x03, 0xF7 }));
}

//==============================================================================
TEST_F (ApplicationCore, TheDeviceLinksCallsReachTheirViews)
{
    // Before the window: nothing to call, nothing happens.
    core().refreshLibrary();

    core().initialise();
    // Drops the calls made during start-up, so that the exact comparison below sees just the two
    // refreshes.
    views->calls.clear();
    core().refreshLibrary();
    core().refreshDeviceInfo();
    EXPECT_EQ (views->calls, juce::StringArray ("refreshLibrarySearch 0", "updateInfoTexts"));
}

TEST_F (ApplicationCore, ReplyWatchdogShowsTheSyncErrorOnlyWhileRepliesAreMissing)
{
    auto& app = core();
    app.initialise();
    // The helper builds the text under which the views record this command, so that it can be
    // counted.
    const auto popup = testsupport::RecordingApplicationViews::invokeCommandCall (ApplicationCommandIds::showSyncErrorPopup);

    // Every awaited reply arrived: only the flag goes.
    app.replyGate().setWaiting (true);
    app.startApplicationTimer (BriskoApplication::replyWatchdogTimerId);
    // Pumps the message loop until the timer's callback has cleared the flag. Both halves of the
    // test wait on the same flag, so the popup count and the responding state are what tell them
    // apart.
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.replyGate().isWaiting(); }));
    EXPECT_FALSE (app.isTimerRunning (BriskoApplication::replyWatchdogTimerId));
    EXPECT_EQ (views->count (popup), 0);
    EXPECT_FALSE (app.replyGate().deviceIsNotResponding());

    // Replies missing: the popup, once, and the device counts as not responding.
    app.replyGate().setWaiting (true);
    // Two replies that nothing here will deliver, so they are still outstanding when the timer
    // fires.
    app.replyGate().expect ({ 5, 17 });
    app.startApplicationTimer (BriskoApplication::replyWatchdogTimerId);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.replyGate().isWaiting(); }));
    EXPECT_FALSE (app.isTimerRunning (BriskoApplication::replyWatchdogTimerId));
    // The count was 0 after the first half, so 1 means exactly one popup, shown by the second.
    EXPECT_EQ (views->count (popup), 1);
    EXPECT_TRUE (app.replyGate().deviceIsNotResponding());
}

TEST_F (ApplicationCore, SendLockTimerReEnablesAndRepeatsOnlyWhileTheStressTestRuns)
{
    auto& app = core();
    app.initialise();
    const auto enabled = [this]
    { return views->count ("setMainContentEnabled 1"); };

    app.presetSending().setSendLocked (true);
    // Both flags are set before the timer starts, so that its first tick already sees a running
    // stress test.
    app.presetSending().setStressTestRunning (true);
    app.startApplicationTimer (BriskoApplication::sendLockTimerId);
    // Waiting for three enabling calls shows that the timer repeats; a one shot would not get
    // there.
    ASSERT_TRUE (pumpUntil ([&]
                            { return enabled() >= 3; }));
    EXPECT_TRUE (app.isTimerRunning (BriskoApplication::sendLockTimerId));
    // The lock is released by the tick although the timer itself is still running.
    EXPECT_FALSE (app.presetSending().isSendLocked());

    app.presetSending().setStressTestRunning (false);
    // The timer is not stopped by clearing the flag but stops itself at a later tick, hence the
    // wait.
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.isTimerRunning (BriskoApplication::sendLockTimerId); }));

    // Timer 5 is a one shot with no other effect.
    const auto before = views->calls.size();
    app.startApplicationTimer (BriskoApplication::sendLockShortTimerId);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.isTimerRunning (BriskoApplication::sendLockShortTimerId); }));
    // The count was taken once the send lock timer had stopped, so no late tick of that timer can
    // add a view call and spoil this comparison.
    EXPECT_EQ (views->calls.size(), before);
}

//==============================================================================
TEST_F (ApplicationCore, ShutDownDisconnectsBeforeItLogsAndReleasesTheUser)
{
    auto& app = core();
    app.initialise();

    // A pair of ports named like the first product: the scan opens it.
    const auto name = app.getMidiConnection()->getKnownProducts().front().name;
    ports.addInput (name);
    ports.addOutput (name);
    app.getMidiConnection()->startScanning();
    // An input has to be open before shut-down; otherwise finding it closed later would prove
    // nothing.
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.getMidiConnection()->hasOpenInput(); }));

    // Empty means that no shutdown event came at all, which a plain bool could not tell from a
    // closed port.
    std::optional<bool> portOpenAtShutdownEvent;
    auto watcher = std::make_unique<WatchingDestination> ([&] (const juce::AnalyticsDestination::AnalyticsEvent& e)
                                                          {
                                                              if (e.name == "shutdown")
                                                                  portOpenAtShutdownEvent = app.getMidiConnection()->hasOpenInput(); });
    // Analytics takes ownership with addDestination, so the raw pointer is kept to find the
    // destination again.
    auto* watching = watcher.get();
    juce::Analytics::getInstance()->addDestination (watcher.release());

    app.shutdown();
    // Analytics is a singleton that outlives this test, while the watcher refers to locals of the
    // test. It is therefore taken out, and deleted by the true, before they go.
    juce::Analytics::getInstance()->getDestinations().removeObject (watching, true);

    ASSERT_TRUE (portOpenAtShutdownEvent.has_value());
    EXPECT_FALSE (*portOpenAtShutdownEvent);
    EXPECT_EQ (accountCalls()[accountCalls().size() - 1], "releaseCurrentUser");
}

TEST_F (ApplicationCore, TeardownStopsTheContentServiceAndTheWorkersListener)
{
    core().initialise();
    core().shutdown();
    // Destroys the core. The account log and the content service stay with the fixture, so their
    // records can be read afterwards.
    application.reset();

    EXPECT_EQ (accountCalls()[accountCalls().size() - 1], "setReplyListener none");
    const auto calls = contentService->calls();
    ASSERT_GE (calls.size(), 4u);
    // Calls 0 and 1 are the setListener and startInitThread of start-up. Teardown adds the other
    // two, taking the listener away before it stops the service, so that nothing reported while
    // stopping reaches a core that is going.
    EXPECT_EQ (calls[2], "setListener");
    EXPECT_EQ (calls[3], "stop");
    EXPECT_EQ (contentService->getListener(), nullptr);
}

TEST_F (ApplicationCore, TeardownWhileTheAccountWorkerDelivers)
{
    core().initialise();

    // A worker that posts its replies at its own pace for as long as it has a listener.
    std::atomic<bool> stop { false };
    std::atomic<int> posted { 0 };
    std::thread worker ([&]
                        {
                            while (! stop)
                            {
                                {
                                    // The null check and the post happen under one hold of the
                                    // lock, so code that takes the same lock cannot withdraw the
                                    // listener between them. The counter rises inside it too.
                                    const juce::ScopedLock hold (accountLog->lock);
                                    if (accountLog->listener != nullptr)
                                    {
                                        accountLog->listener->postMessage (new juce::Message());
                                        ++posted;
                                    }
                                }
                                // Sleeps with the lock released, which lets teardown get hold of
                                // it between two posts.
                                std::this_thread::sleep_for (std::chrono::microseconds (200));
                            } });
    // Destroying a std::thread that is still joinable ends the process. That is why no ASSERT,
    // which would return early, stands between the start of the worker and this join.
    const auto joinWorker = [&]
    {
        stop = true;
        if (worker.joinable())
            worker.join();
    };

    // More than 50 posts show that the worker is in full flow when teardown begins. The result is
    // kept and checked after the join.
    const bool delivering = pumpUntil ([&]
                                       { return posted.load() > 50; });
    core().shutdown();
    application.reset();
    // Read as soon as the core is gone. An equal count at the end means that the worker found no
    // listener from here on.
    const auto afterTeardown = posted.load();
    pumpUntil ([]
               { return false; },
               20); // delivers what was still queued, to nobody
    joinWorker();

    EXPECT_TRUE (delivering);
    EXPECT_EQ (posted.load(), afterTeardown);
}
