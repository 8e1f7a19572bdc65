// The content-service threads on the shared model: the start-up sequence and its conditions, the
// periodic update, the downloads with their messages and progress, and a prompt destruction.
#include "ServiceTestSupport.h"

#include "content/ContentMessages.h"
#include "content/PictureArchives.h"
#include "content/PictureNames.h"
#include "support/juce/RecordingAnalytics.h"

namespace
{
using namespace servicetest;

// Runs the content service's worker threads against a loopback server and checks what they leave
// in the database, the picture folder, the recorded messages and the server's request log. A test
// first sets up server answers, flag files or archives, because a thread acts on what it finds
// once started. It then starts a thread, waits with finished() for its end and with received() for
// its message, since messages arrive through the message loop. Server, listener and archives
// belong to the fixture and so outlive the model, which owns the service.
class ContentThreads : public OnlineFixture
{
protected:
    // contentService() hands the listener to the service, so the payload hook set here is in place
    // before that service can post anything.
    void SetUp() override
    {
        OnlineFixture::SetUp();

        // Progress values travel as a copy of the message's payload.
        listener.copyPayload = [] (const juce::Message& message) -> std::any
        {
            if (const auto* progress = dynamic_cast<const ProgressUpdateMessage*> (&message))
                return progress->progress;

            // Other messages carry an empty value. std::any_cast<float> throws on it, so readers
            // of payloads must select progress messages first.
            return {};
        };
    }

    // Not the first run of this version, and a (hidden) file in the image folder: nothing to unpack.
    void usualStart()
    {
        // Both conditions matter: the first-run test below has a file in the folder too and still
        // unpacks, because this flag is set there.
        model().shouldShowWhatsNew = false;
        ASSERT_TRUE (imageFolder().getChildFile (".kept").replaceWithText ("x"));
    }

    // Flags, cache files and server answers must be in place before this call. A failed ASSERT
    // leaves only this helper, and the calling test carries on with its own checks.
    void runStartUp()
    {
        auto& service = contentService();
        ASSERT_TRUE (service.startInitThread());
        ASSERT_TRUE (finished (service.initThread));
    }

    // The file is written empty, so its presence alone has to be enough to switch the start-up's
    // behaviour.
    void setFlag (CacheStorage::FlagFileTypes type) { ASSERT_TRUE (cache().storage.getXmlFolder().getChildFile (CacheStorage::flagFileName (type)).replaceWithText ("")); }

    // Writes the same documents the loopback server serves under the default key, so a start from
    // the cache files can be held against the same preset count as a download.
    void installSmallDocuments()
    {
        for (const auto& [operation, text] : documentsOf (smallContent()))
            ASSERT_TRUE (cache().storage.getXmlFolder().getChildFile (CacheStorage::xmlFileName ((CacheStorage::XmlFileTypes) content::operations::cacheFileOfPackage (operation))).replaceWithText (text));
    }

    // Inserts a server preset (isUser = 0) whose creator 'nobody' sets it apart from the fixture's
    // own presets when rows are counted.
    void addPreset (const juce::String& id, int effectId, int productId)
    {
        ASSERT_EQ (db().execute (("INSERT INTO sonoplate (id, creatorId, effectId, productId, modelId, sonoplateEffectName, name, isUser) VALUES ('" + id + "', 'nobody', "
                                  + juce::String (effectId) + ", " + juce::String (productId) + ", 40, 'old name', 'x', 0)")
                                     .toRawUTF8()),
                   SQLITE_OK);
    }

    juce::String effectNameOf (const juce::String& id) { return text ("SELECT sonoplateEffectName FROM sonoplate WHERE id = '" + id + "'"); }

    // The first progress value posted under the process id, or -1.
    float firstProgressOf (const juce::String& progressId)
    {
        // Messages are searched in the order they were recorded. The newline after the id makes it
        // match as a whole, so a longer id with the same beginning is not taken.
        for (const auto& message : listener.getMessages())
            if (message.type == MessageType::ProgressUpdateMessage && message.info.contains ("progressID = " + progressId + "\n"))
                return std::any_cast<float> (message.payload);

        // No expected step value is negative, so a missing message fails the comparison instead of
        // passing as progress.
        return -1.0f;
    }

    // The public download started on a server that sends the full package slowly, and the package
    // requested: the thread is busy in its fetch.
    void startSlowPublicDownload()
    {
        // At 16 bytes per 1000 ms, a document of 1,600 bytes would need about 100 seconds, which
        // leaves ample time to act while the fetch is under way.
        Fault slow;
        slow.kind = Kind::slowBody;
        slow.intervalMs = 1000;
        slow.chunkBytes = 16;
        server.addFault (content::operations::getAllSonoplatesFullBeta, slow);

        ASSERT_TRUE (contentService().startDownloadAndUpdatePublicContent());
        // A running thread is not enough: only the logged request shows that it has passed its
        // earlier steps and is waiting for the package.
        ASSERT_TRUE (testsupport::pumpUntil ([this]
                                             { return server.countRequests (content::operations::getAllSonoplatesFullBeta) > 0; },
                                             20000));
    }

    std::vector<float> progressValues()
    {
        return listener.payloadsOf<float> (MessageType::ProgressUpdateMessage);
    }
};

TEST_F (ContentThreads, TheFirstRunOfAVersionCorrectsNamesUnpacksAndRefreshes)
{
    // This picture is both in the content and in the first archive. After unpacking, a file with
    // its name exists, so the picture fetch has no reason to ask for it.
    const auto& kept = smallContent().artists.front().imageMain;
    const auto keptName = content::pictureFileName (kept);
    archives["zip_img1_zip"] = zipArchive ({ { "first.png", "one" }, { keptName, "from the archive" } });
    archives["zip_img2_zip"] = zipArchive ({ { "second.png", "two" } });
    // There is no third archive, so the search ends there and this one must stay untouched.
    archives["zip_img4_zip"] = zipArchive ({ { "after-a-gap.png", "never" } });

    model().shouldShowWhatsNew = true;
    ASSERT_TRUE (imageFolder().getChildFile ("already-there.png").replaceWithText ("x"));
    // The name correction depends on effect and product together. The third row pairs the first
    // row's effect with the second row's product, matches neither correction and keeps its old
    // name.
    addPreset ("delay", 41402, 43267);
    addPreset ("reverb", 41241, 47191);
    addPreset ("other", 41402, 47191);
    serverHasNothingNewer();
    // Records from here to the end of the test, so it has to exist before the start-up sends its
    // timing events.
    testsupport::ScopedAnalyticsRecording analytics;

    runStartUp();

    EXPECT_EQ (effectNameOf ("delay"), "Dorvane 2 J7 Delay");
    EXPECT_EQ (effectNameOf ("reverb"), "Pellora 2 Mini Reverb");
    EXPECT_EQ (effectNameOf ("other"), "old name");

    // Unpacked although the folder was not empty, archive by archive until the first missing one.
    EXPECT_EQ (imageFolder().getChildFile ("first.png").loadFileAsString(), "one");
    EXPECT_EQ (imageFolder().getChildFile ("second.png").loadFileAsString(), "two");
    EXPECT_FALSE (imageFolder().getChildFile ("after-a-gap.png").exists());

    // Nothing newer on the server, yet the unpacked pictures lead to the refresh and the update.
    EXPECT_EQ (packageRequests(), 6);
    // The three rows added above also have isUser = 0, so serverPresets() would count them.
    // Leaving out their creator leaves just what the refresh brought in.
    EXPECT_EQ (count ("sonoplate WHERE creatorId != 'nobody'"), (int) smallContent().presets.size());

    // The picture fetch kept what the archive brought.
    EXPECT_EQ (server.countRequests (picturePath (kept)), 0);
    EXPECT_EQ (imageFolder().getChildFile (keptName).loadFileAsString(), "from the archive");
    // Shows that the picture fetch did run, without which the zero requests for the kept picture
    // would prove nothing.
    EXPECT_GT (server.countRequests (picturePath (smallContent().products.front().imageProductListUpdate)), 0);

    EXPECT_TRUE (received (MessageType::ContentReadyMessage));
    EXPECT_TRUE (cache().cacheReady);
    EXPECT_TRUE (contentService().isTimerRunning());

    juce::StringArray labels;

    for (const auto& event : analytics.events())
    {
        labels.add (event.name);
        EXPECT_TRUE (event.parameters.containsKey ("seconds"));
        EXPECT_TRUE (event.parameters.containsKey ("cd1"));
    }

    // The whole list is compared, so a missing, additional or reordered step fails as well.
    EXPECT_EQ (labels, juce::StringArray ({ "unpack content", "create business entities 1", "update check", "get xml", "update DB", "create business entities 2", "get missing images" }));
}

TEST_F (ContentThreads, AUsualStartWithoutNewerContentNeitherUnpacksNorRefreshes)
{
    // An archive is available, so the absence of its picture later shows that unpacking was
    // skipped and not that there was nothing to unpack.
    archives["zip_img1_zip"] = zipArchive ({ { "first.png", "one" } });
    usualStart();
    serverHasNothingNewer();
    // The result is already 0 before any start. The single version request counted after the
    // start-up covers this call as well.
    EXPECT_EQ (contentService().CheckForUpdatesOnServer(), 0);

    runStartUp();

    EXPECT_FALSE (imageFolder().getChildFile ("first.png").exists());
    EXPECT_EQ (packageRequests(), 0);
    EXPECT_EQ (server.countRequests (content::operations::getVersionsAndInfo), 1);
    EXPECT_TRUE (received (MessageType::ContentReadyMessage));
    // With the default of 360 minutes and 60000 ms per minute this is 21,600,000 ms, or six hours.
    EXPECT_EQ (contentService().getTimerInterval(), ServiceInterface::defaultUpdateRateMinutes * minuteMs);
    EXPECT_EQ (contentService().CheckForUpdatesOnServer(), 0);
}

TEST_F (ContentThreads, BothFlagFilesCancelEachOther)
{
    usualStart();
    serverHasNothingNewer();
    // With the documents ready in the cache, an empty preset table shows that the XML flag had no
    // effect, just as zero package requests show it for the online flag.
    installSmallDocuments();
    setFlag (CacheStorage::forceOnline);
    setFlag (CacheStorage::forceInitFromXml);

    runStartUp();

    EXPECT_EQ (packageRequests(), 0);
    EXPECT_EQ (count ("sonoplate"), 0);
}

TEST_F (ContentThreads, ForceFromXmlWithAnUnreachableServerUpdatesNothing)
{
    usualStart();
    // The server still answers, but with an error page for every operation. The service has to
    // treat that like no connection.
    serverUnreachable();
    installSmallDocuments();
    setFlag (CacheStorage::forceInitFromXml);

    runStartUp();

    // The documents in the cache would have filled this table, so zero rows mean they were not
    // read in, despite the flag.
    EXPECT_EQ (count ("sonoplate"), 0);
    EXPECT_TRUE (received (MessageType::ContentReadyMessage));
    EXPECT_TRUE (contentService().isTimerRunning());
    // A start that did not reach the server leaves 3 here, where the usual start leaves 0.
    EXPECT_EQ (contentService().CheckForUpdatesOnServer(), 3);
}

TEST_F (ContentThreads, ForceFromXmlWithTheServerReachedUpdatesFromTheCacheFiles)
{
    usualStart();
    serverHasNothingNewer();
    installSmallDocuments();
    setFlag (CacheStorage::forceInitFromXml);

    runStartUp();

    // Without a package request the presets counted next can only come from the cache files.
    EXPECT_EQ (packageRequests(), 0);
    EXPECT_EQ (serverPresets(), (int) smallContent().presets.size());
    EXPECT_FALSE (cache().index.getProducts().empty());
}

TEST_F (ContentThreads, ForceOnlineRefreshesInFullWithoutNewerContent)
{
    usualStart();
    serverHasNothingNewer();
    setFlag (CacheStorage::forceOnline);

    runStartUp();

    EXPECT_EQ (packageRequests(), 6);

    for (const auto& request : server.getRequests())
    {
        // Version queries and requests that name no operation are left out; the remaining ones
        // must have been sent under the default key.
        if (request.operation != content::operations::getVersionsAndInfo && request.operation.isNotEmpty())
        {
            EXPECT_EQ (request.key, cache().defaultKey);
        }
    }

    EXPECT_EQ (serverPresets(), (int) smallContent().presets.size());
}

TEST_F (ContentThreads, TheUpdateWithNothingNewerOnlyRestartsTheTimer)
{
    serverHasNothingNewer();
    auto& service = contentService();

    // Calls the timer's callback directly instead of waiting out the interval. The work happens on
    // updateThread, so the checks have to wait for that thread to end.
    service.timerCallback();
    ASSERT_TRUE (finished (service.updateThread));

    EXPECT_EQ (server.countRequests (content::operations::getVersionsAndInfo), 1);
    EXPECT_EQ (packageRequests(), 0);
    EXPECT_TRUE (service.isTimerRunning());
    EXPECT_EQ (service.getTimerInterval(), ServiceInterface::defaultUpdateRateMinutes * minuteMs);
}

TEST_F (ContentThreads, TheUpdateWithNewerContentBringsItIn)
{
    // The server keeps its standard answer here, which counts as newer. The other update test has
    // to replace that answer to get the opposite case.
    auto& service = contentService();
    service.timerCallback();
    ASSERT_TRUE (finished (service.updateThread));

    EXPECT_EQ (packageRequests(), 6);
    EXPECT_EQ (serverPresets(), (int) smallContent().presets.size());
    EXPECT_TRUE (service.isTimerRunning());
}

TEST_F (ContentThreads, AnUpdateRateOutsideOneMinuteToAWeekFallsBackToTheDefault)
{
    // A week is 7 * 24 * 60 = 10080 minutes, so 10080 is still accepted and 10081 falls back to
    // 360. Text that is not a number falls back as well.
    const std::pair<const char*, int> cases[] = { { "0", 360 }, { "-5", 360 }, { "10081", 360 }, { "abc", 360 }, { "15", 15 }, { "10080", 10080 } };
    auto& service = contentService();

    for (const auto& [setting, minutes] : cases)
    {
        // One service is used for all cases, so the period has to be worked out from the current
        // setting at each call and not kept from the first.
        cache().settings.SetSetting (SettingsStorage::settingsKeyUpdateRate, setting);
        EXPECT_EQ (service.getUpdatePeriodMs(), minutes * minuteMs) << setting;
    }
}

TEST_F (ContentThreads, ABetaDownloadGivesEachKeyThirteenSteps)
{
    server.setFixture (contentfixture::betaKey(), documentsOf (reducedContent (contentfixture::buildBetaContent())));
    auto& service = contentService();
    // Only the first key gets documents in this test. The other two still count towards the steps,
    // and the download as a whole still reports success.
    ASSERT_TRUE (service.startActivatedBetaContentDownload ({ contentfixture::betaKey(), "NOSUCHKEY1", "NOSUCHKEY2" }));
    ASSERT_TRUE (finished (service.betaContentThread));
    ASSERT_TRUE (received (MessageType::DownloadAndUpdateActiveBetaContentIsDoneMessage));

    const auto values = progressValues();
    ASSERT_FALSE (values.empty());
    // Three keys with 13 steps each make 39, so the first step reports 1/39.
    EXPECT_FLOAT_EQ (values.front(), 1.0f / 39.0f);
    EXPECT_TRUE (lastOf (MessageType::ProgressUpdateMessage).info.contains ("progressID = activatedBetaContentDownload"));
    EXPECT_TRUE (lastOf (MessageType::DownloadAndUpdateActiveBetaContentIsDoneMessage).info.contains ("wasSuccessful = 1"));

    // The beta presets came in under the beta key, and the key is the default again.
    EXPECT_GT (count ("sonoplate WHERE id LIKE 'beta-%'"), 0);
    EXPECT_EQ (cache().getCurrentKey(), cache().defaultKey);

    // The thread leaves its progress state reset: the total is the 13 steps of one key, not the 39
    // of this run, so the next start does not continue from old values.
    EXPECT_EQ (service.betaContentThread.totalSteps, 13);
    EXPECT_EQ (service.betaContentThread.stepsDone, 0);
    EXPECT_FLOAT_EQ (service.betaContentThread.progress, 0.0f);
    EXPECT_TRUE (service.betaContentThread.resultInfo.isEmpty());
}

TEST_F (ContentThreads, ABetaDownloadWithoutKeysOnlyAsksTheServer)
{
    auto& service = contentService();
    ASSERT_TRUE (service.startActivatedBetaContentDownload ({}));
    ASSERT_TRUE (finished (service.betaContentThread));
    ASSERT_TRUE (received (MessageType::DownloadAndUpdateActiveBetaContentIsDoneMessage));

    // With no key to transfer, a single request is the whole run, and it still counts as a
    // success.
    EXPECT_EQ (server.getRequestCount(), 1);
    EXPECT_TRUE (lastOf (MessageType::DownloadAndUpdateActiveBetaContentIsDoneMessage).info.contains ("wasSuccessful = 1"));
}

TEST_F (ContentThreads, ThePublicDownloadsReportTheirResults)
{
    auto& service = contentService();
    ASSERT_TRUE (service.startDownloadAndUpdatePublicContent());
    ASSERT_TRUE (finished (service.publicContentThread));
    ASSERT_TRUE (received (MessageType::DownloadAndUpdatePublicContentIsDoneMessage));
    // The match spans the line break, so the result text must directly follow the success line and
    // begin with "Added".
    EXPECT_TRUE (lastOf (MessageType::DownloadAndUpdatePublicContentIsDoneMessage).info.contains ("wasSuccessful = 1\nprogressEndResultInfo =\nAdded"));
    EXPECT_FLOAT_EQ (firstProgressOf ("downloadAndUpdateAllOnlineContent"), 1.0f / 12.0f);
    EXPECT_EQ (serverPresets(), (int) smallContent().presets.size());

    ASSERT_TRUE (service.startCleanDBAndDownloadPublicContent());
    ASSERT_TRUE (finished (service.cleanDBThread));
    ASSERT_TRUE (received (MessageType::CleanDBAndDownloadPublicContentIsDoneMessage));
    EXPECT_TRUE (lastOf (MessageType::CleanDBAndDownloadPublicContentIsDoneMessage).info.contains ("wasSuccessful = 1"));
    // Cleaning the database takes one step more than the plain download, hence 13 steps instead of
    // 12.
    EXPECT_FLOAT_EQ (firstProgressOf ("cleanDBAndDownloadPublicContent"), 1.0f / 13.0f);
    // The count equals that of the first download: the second run replaced the presets and did not
    // double them.
    EXPECT_EQ (serverPresets(), (int) smallContent().presets.size());
}

TEST_F (ContentThreads, AnUnreachableServerGivesTheOfflineMessageButTheAllBetaDownloadEnds)
{
    serverUnreachable();
    auto& service = contentService();

    ASSERT_TRUE (service.startActivatedBetaContentDownload ({ contentfixture::betaKey() }));
    ASSERT_TRUE (service.startCleanDBAndDownloadPublicContent());
    ASSERT_TRUE (service.startDownloadAndUpdatePublicContent());
    ASSERT_TRUE (service.startAllBetaContentDownload ({ contentfixture::betaKey() }));

    // The casts give the four different thread classes one common pointer type, which the braced
    // list needs.
    for (juce::Thread* thread : { (juce::Thread*) &service.betaContentThread, (juce::Thread*) &service.cleanDBThread, (juce::Thread*) &service.publicContentThread, (juce::Thread*) &service.allBetaContentThread })
        ASSERT_TRUE (finished (*thread));

    // Three of the four downloads give up with the offline message. The all-beta download posts
    // its done message instead, so the three other done messages must stay at zero.
    ASSERT_TRUE (received (MessageType::DeviceAppearOfflineMessage, 3));
    ASSERT_TRUE (received (MessageType::DownloadAndUpdateAllOnlineContentIsDoneMessage));
    EXPECT_EQ (listener.countOf (MessageType::DownloadAndUpdateActiveBetaContentIsDoneMessage), 0);
    EXPECT_EQ (listener.countOf (MessageType::CleanDBAndDownloadPublicContentIsDoneMessage), 0);
    EXPECT_EQ (listener.countOf (MessageType::DownloadAndUpdatePublicContentIsDoneMessage), 0);
    EXPECT_EQ (packageRequests(), 0);
    // The start itself puts the default key after the given ones, so public content is part of an
    // all-beta download.
    EXPECT_EQ (service.allBetaContentThread.keys, juce::StringArray (contentfixture::betaKey(), cache().defaultKey));
}

TEST_F (ContentThreads, AStartWhileTheThreadRunsChangesNothing)
{
    Fault slow;
    slow.kind = Kind::delayHeaders;
    // Holding back the version answer for two seconds keeps the first download running while the
    // second start is tried.
    slow.delayMs = 2000;
    server.addFault (content::operations::getVersionsAndInfo, slow);
    auto& service = contentService();

    ASSERT_TRUE (service.startActivatedBetaContentDownload ({ "FIRST" }));
    EXPECT_FALSE (service.startActivatedBetaContentDownload ({ "SECOND" }));
    // The refused start must not touch the keys, because the running thread is still working with
    // them.
    EXPECT_EQ (service.betaContentThread.keys, juce::StringArray ({ "FIRST" }));
    ASSERT_TRUE (finished (service.betaContentThread));
}

TEST_F (ContentThreads, TheProgramFactoryMakesTheServiceOnTheContentCacheOnly)
{
    archives["zip_img1_zip"] = zipArchive ({ { "first.png", "one" } });
    // The returned pointer leads into the block held by the archives map, so that entry must stay
    // unchanged while the service may read it. A missing name gives null and size 0.
    const auto programFactory = makeContentServiceFactory ([this] (const char* name, int& size) -> const char*
                                                           {
                                                               const auto found = archives.find (name);
                                                               size = found != archives.end() ? (int) found->second.getSize() : 0;
                                                               return found != archives.end() ? static_cast<const char*> (found->second.getData()) : nullptr; });
    // Replaces the fixture's hook before the model is first asked for. Unlike the fixture's
    // factory, this one does not set made, so contentService() cannot be used in this test.
    environment.contentHook = { loopbackCache, programFactory };

    // What the factory made is looked at as what it is; callers never need that.
    const auto* service = dynamic_cast<const ServiceInterface*> (model().serviceInterface.get());
    ASSERT_NE (service, nullptr);
    EXPECT_EQ (&service->cache, &cache());
    EXPECT_EQ (service->options.millisecondsPerMinute, 60000);
    // The return value is the number of archives unpacked: one here, since no second archive
    // exists.
    EXPECT_EQ (content::unpackPictureArchives (service->options.resources, imageFolder()), 1);
    EXPECT_EQ (imageFolder().getChildFile ("first.png").loadFileAsString(), "one");

    // The old model and its environment have to go first, so that the next model() call builds new
    // ones from the changed hook.
    releaseModel();
    ASSERT_TRUE (ModelEnvironment::uninstall());
    environment.contentHook = { [] (SettingsStorage&, const juce::File&, appdatabase::DBalQueries&)
                                { return std::make_unique<appdatabase::LocalEntityIndex>(); },
                                programFactory };

    // The cache factory now supplies a plain LocalEntityIndex, and for that the program factory
    // makes no service at all.
    EXPECT_EQ (model().serviceInterface, nullptr);
}

// Held through the seam, the service's lock keeps a content operation from running: the download that
// was started waits, and a version check made meanwhile under the same lock is the only request the
// server sees, however long it takes.
TEST_F (ContentThreads, TheScopedLockKeepsContentOperationsFromRunning)
{
    // This call also attaches the listener, which the seam alone would not do. Both references
    // lead to the same service.
    auto& service = contentService();
    ContentService& seam = *model().serviceInterface;

    Fault slow;
    slow.kind = Kind::delayHeaders;
    slow.delayMs = 500;
    // The delay applies once, so it slows the check made under the lock and not the download's own
    // query afterwards.
    slow.times = 1;

    {
        // The block ends the lock's life before the wait for the thread. Waiting inside it would
        // run into the timeout, because the download cannot proceed until the lock is released.
        const ContentService::ScopedLock holding (seam);
        ASSERT_TRUE (seam.startDownloadAndUpdatePublicContent());
        ASSERT_TRUE (service.publicContentThread.isThreadRunning());

        server.addFault (content::operations::getVersionsAndInfo, slow);
        EXPECT_TRUE (seam.checkServer());
        // Had the download got past the lock during the 500 ms delay, its own query would have
        // raised this count.
        EXPECT_EQ (server.getRequestCount(), 1);
        EXPECT_TRUE (service.publicContentThread.isThreadRunning());
    }

    ASSERT_TRUE (finished (service.publicContentThread));
    ASSERT_TRUE (received (MessageType::DownloadAndUpdatePublicContentIsDoneMessage));
    EXPECT_EQ (packageRequests(), 6);
}

// The developer export's steps through the seam: a transfer per key under that key, the public key back
// afterwards, nothing asked of an unreachable server, and the index rebuilt from the database.
TEST_F (ContentThreads, TheExportStepsTransferEachKeyAndReloadTheIndex)
{
    server.setFixture (contentfixture::betaKey(), documentsOf (reducedContent (contentfixture::buildBetaContent())));
    ContentService& seam = *model().serviceInterface;
    // Held to the end of the test, so no content thread can change the key or the index between
    // the steps.
    const ContentService::ScopedLock holding (seam);

    ASSERT_TRUE (seam.checkServer());
    // An empty key stands for the default key, so the public presets arrive.
    EXPECT_TRUE (seam.forceTransfer ({}));
    EXPECT_EQ (serverPresets(), (int) smallContent().presets.size());
    EXPECT_EQ (cache().getCurrentKey(), cache().defaultKey);

    // Forgets the public transfer's requests; otherwise the key comparison below would also see
    // those sent under the default key.
    server.clearRequests();
    EXPECT_TRUE (seam.forceTransfer (contentfixture::betaKey()));
    EXPECT_GT (count ("sonoplate WHERE id LIKE 'beta-%'"), 0);
    EXPECT_EQ (cache().getCurrentKey(), cache().defaultKey);
    EXPECT_EQ (packageRequests(), 6);

    for (const auto& request : server.getRequests())
        if (request.operation.isNotEmpty())
            EXPECT_EQ (request.key, contentfixture::betaKey()) << request.operation;

    // The index must hold artists before the tables are emptied, or finding it empty after the
    // reload would prove nothing.
    ASSERT_FALSE (cache().index.getArtists().empty());
    ASSERT_EQ (db().execute ("DELETE FROM sonoplate; DELETE FROM artist;"), SQLITE_OK);
    seam.reloadIndex();
    EXPECT_TRUE (cache().index.getArtists().empty());

    serverUnreachable();
    server.clearRequests();
    EXPECT_FALSE (seam.checkServer());
    // The result is true although nothing was transferred, so it does not tell a caller that
    // content arrived. checkServer() is what reports the missing server.
    EXPECT_TRUE (seam.forceTransfer ({}));
    EXPECT_EQ (packageRequests(), 0);
}

TEST_F (ContentThreads, TimingEventsCarryWholeSecondsRounded)
{
    Cache::Timing timing;
    timing.start = 1000;
    // Each entry is measured from the one before it: 2499 - 1000 = 1499 ms rounds to 1 second, and
    // 3999 - 2499 = 1500 ms rounds to 2. Measured from the start, the second would give 3.
    timing.log ("first", 2499);
    timing.log ("second", 3999);
    juce::StringPairArray dimensions;
    dimensions.set ("cd1", "N/A");
    testsupport::ScopedAnalyticsRecording analytics;

    ServiceInterface::sendTimingEvents (timing, dimensions);

    ASSERT_EQ (analytics.events().size(), 2u);
    EXPECT_EQ (analytics.events()[0].name, "first");
    EXPECT_EQ (analytics.events()[0].parameters["seconds"], "1");
    EXPECT_EQ (analytics.events()[1].parameters["seconds"], "2");
    EXPECT_EQ (analytics.events()[1].parameters["cd1"], "N/A");
}

TEST_F (ContentThreads, AStoppedServiceHasEndedItsThreadsAndStartsNoMore)
{
    // An ASSERT inside the helper ends only the helper, so this wrapper is needed to end the test
    // when the slow download did not get going.
    ASSERT_NO_FATAL_FAILURE (startSlowPublicDownload());
    auto& service = contentService();
    // Gives the stop a running timer to end in addition to the busy thread.
    service.startTimer (service.getUpdatePeriodMs());

    model().stopContentService();
    EXPECT_FALSE (service.publicContentThread.isThreadRunning());
    EXPECT_FALSE (service.isTimerRunning());
    model().stopContentService(); // nothing left to stop

    // The lambdas all have different types; std::function lets them share one array.
    const std::function<bool()> starters[] = {
        [&service]
        { return service.startInitThread(); },
        [&service]
        { return service.startActivatedBetaContentDownload ({ "KEY" }); },
        [&service]
        { return service.startAllBetaContentDownload ({ "KEY" }); },
        [&service]
        { return service.startCleanDBAndDownloadPublicContent(); },
        [&service]
        { return service.startDownloadAndUpdatePublicContent(); },
    };

    for (const auto& start : starters)
        EXPECT_FALSE (start());

    // The refused starts must leave no trace, so the keys passed to them were not stored.
    EXPECT_TRUE (service.betaContentThread.keys.isEmpty());
    EXPECT_TRUE (service.allBetaContentThread.keys.isEmpty());

    // A timer callback that arrives after the stop must not bring the update thread back to life.
    service.timerCallback();
    EXPECT_FALSE (service.updateThread.isThreadRunning());
    EXPECT_EQ (listener.countOf (MessageType::ContentReadyMessage), 0);
}

TEST_F (ContentThreads, DestructionDuringASlowDownloadEndsEveryThreadPromptly)
{
    ASSERT_NO_FATAL_FAILURE (startSlowPublicDownload());

    // The download would take far longer; ending it takes a poll step of the fetch, longer on a loaded
    // machine.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    // Destroys the service along with the model, so no reference to the service is kept in this
    // test; it would dangle from here on.
    releaseModel();
    // The limit is generous for a loaded machine and still far below what the slow transfer would
    // need.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 20000.0);

    // The thread ran to its own end: it still reported its (failed) download.
    ASSERT_TRUE (received (MessageType::DownloadAndUpdatePublicContentIsDoneMessage));
    EXPECT_TRUE (lastOf (MessageType::DownloadAndUpdatePublicContentIsDoneMessage).info.contains ("wasSuccessful = 0"));
}
} // namespace
