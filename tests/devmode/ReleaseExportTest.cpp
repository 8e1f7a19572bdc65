// The release export on the model, with the program's content service on a loopback server: what it
// writes, what it leaves of the user's, and that every failure puts the live state back.
#include "devmode/DatabaseTools.h"
#include "devmode/ReleaseExport.h"

#include "content/Cache.h"
#include "content/ContentServiceConfig.h"
#include "content/ServiceInterface.h"
#include "contentfixture/ContentFixture.h"
#include "storage/PageCipher.h"
#include "support/TempFolder.h"
#include "support/content/ContentTransfer.h"
#include "support/content/LoopbackContentService.h"
#include "support/juce/FaultyFiles.h"
#include "support/juce/FolderEntries.h"
#include "support/juce/DataModelFixture.h"
#include "support/juce/RecordingMessageListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

namespace
{
using devmode::ReleaseExportOutcome;
namespace texts = devmode::releasetexts;

// Every row of the content tables as text, blobs in hex: equal snapshots mean equal rows.
juce::String snapshot (appdatabase::DBalSqlite3& layer)
{
    // The order by the first column makes the text independent of the order in which rows were
    // inserted, so content that was removed and put back compares as equal.
    return layer.withConnection ([] (sqlite3* connection)
                                 {
                                     juce::String rows;

                                     for (const auto* table : { "sonoplate", "artist", "product", "effect", "productType", "selectType" })
                                     {
                                         sqlite3_stmt* statement = nullptr;
                                         const auto sql = juce::String ("SELECT * FROM ") + table + " ORDER BY 1";
                                         // Each table gets a heading even when it has no rows, and
                                         // a query that can't be prepared leaves "error" in the
                                         // text. The statement is null in that case, so the loop
                                         // below is passed over.
                                         rows << table << ":" << (sqlite3_prepare_v2 (connection, sql.toRawUTF8(), -1, &statement, nullptr) == SQLITE_OK ? "" : "error") << "\n";

                                         while (statement != nullptr && sqlite3_step (statement) == SQLITE_ROW)
                                         {
                                             for (int c = 0; c < sqlite3_column_count (statement); ++c)
                                             {
                                                 // Blobs may contain zero bytes, at which a
                                                 // conversion to text would end, so they go in as hex
                                                 // over their full length.
                                                 if (sqlite3_column_type (statement, c) == SQLITE_BLOB)
                                                     rows << juce::String::toHexString (sqlite3_column_blob (statement, c), sqlite3_column_bytes (statement, c), 0);
                                                 else
                                                     rows << juce::String::fromUTF8 ((const char*) sqlite3_column_text (statement, c));

                                                 // The separator keeps neighbouring values apart:
                                                 // "ab" and "c" give another text than "a" and "bc".
                                                 rows << "|";
                                             }

                                             rows << "\n";
                                         }

                                         sqlite3_finalize (statement);
                                     }

                                     return rows; });
}

// Returns the first column of the first row. A query that fails or finds no row gives an empty
// string.
juce::String textOf (appdatabase::DBalSqlite3& layer, const juce::String& sql)
{
    return layer.withConnection ([&sql] (sqlite3* connection)
                                 {
                                     juce::String text;
                                     sqlite3_stmt* statement = nullptr;

                                     // The step is only reached once the statement has been
                                     // prepared. Finalizing follows in either case, as it does
                                     // nothing for a null statement.
                                     if (sqlite3_prepare_v2 (connection, sql.toRawUTF8(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step (statement) == SQLITE_ROW)
                                         text = juce::String::fromUTF8 ((const char*) sqlite3_column_text (statement, 0));

                                     sqlite3_finalize (statement);
                                     return text; });
}

// The second argument goes into the query unchanged after FROM, so it can be a bare table name or
// one followed by a WHERE clause. An empty answer counts as 0.
int countOf (appdatabase::DBalSqlite3& layer, const juce::String& tableAndCondition)
{
    return textOf (layer, "SELECT COUNT(*) FROM " + tableAndCondition).getIntValue();
}

using testsupport::namesIn;

bool containsText (const juce::MemoryBlock& bytes, const juce::String& text)
{
    const auto needle = text.toStdString();
    // The view carries the length, so the search goes on past zero bytes, where a plain C string
    // would end.
    const std::string_view haystack (static_cast<const char*> (bytes.getData()), bytes.getSize());
    return haystack.find (needle) != std::string_view::npos;
}

// Puts one storage step out of order; the rest go to the storage.
class FailingSteps : public devmode::StorageReleaseSteps
{
public:
    using StorageReleaseSteps::StorageReleaseSteps;

    bool failEncryption = false;

    // When told to fail, the storage's own step isn't called at all, so the live database stays as
    // it was up to this point of the run.
    bool encryptLiveDatabase() override { return ! failEncryption && StorageReleaseSteps::encryptLiveDatabase(); }

    // The run reports every writing failure with the same text. Keeping the splitter's own message
    // lets a test tell a failed split from another failure; the message is also passed on
    // unchanged.
    juce::String splitIntoSegments (const juce::File& database, const juce::File& folder, juce::int64 segmentSize, int maximumSegments) override
    {
        splitError = StorageReleaseSteps::splitIntoSegments (database, folder, segmentSize, maximumSegments);
        return splitError;
    }

    // Empty when the split succeeded or was never reached.
    juce::String splitError;
};

class ReleaseExportTest : public modeltests::DataModelFixture
{
protected:
    // The order matters: the database file is filled and the content hook set before the first use
    // of the model, which opens the one and runs the other. The snapshot comes last, so that it
    // includes the user's preset.
    void SetUp() override
    {
        DataModelFixture::SetUp();

        // The live database holds the public content, filled as the content service fills it.
        ASSERT_TRUE (environment.cacheRoot.createDirectory().wasOk());
        ASSERT_EQ ("", testsupport::fillDatabaseFromContentFixture (environment.cacheRoot.getChildFile ("databaseV1.sqlite3"), scratch.getChildFile ("fill")));

        // The first function makes the cache and the second the content service. Both run while
        // the model is being built, which is when the settings are pointed at the loopback server.
        environment.contentHook = { [this] (SettingsStorage& settings, const juce::File& root, appdatabase::DBalQueries& database)
                                    {
                                        settings.SetSetting (SettingsStorage::settingsKeyWebserver, server.getHost());
                                        // The setting takes the path without its leading slash.
                                        settings.SetSetting (SettingsStorage::settingsKeyWebservice, server.getServicePath().substring (1));
                                        CacheOptions options;
                                        // The loopback server speaks plain HTTP, which the cache
                                        // has to be told to accept.
                                        options.allowLoopbackHttp = true;
                                        options.replyTimeoutMs = 20000;
                                        options.pictureTimeoutMs = 20000;
                                        return std::make_unique<Cache> (settings, root, database, options);
                                    },
                                    makeContentServiceFactory ([] (const char*, int& size) -> const char*
                                                               {
                                                                   // Answers every request for a resource with nothing
                                                                   // and a size of zero.
                                                                   size = 0;
                                                                   return nullptr; }) };

        // A user preset and a picture of the user's: both must survive every run.
        juce::String id;
        ASSERT_TRUE (model().storage.storeSonoplate ("My own preset", id, juce::MemoryBlock ("abc", 3), -1, 0, "", "mine"));
        userPresetId = id;
        ASSERT_NE (model().serviceInterface, nullptr);
        // The preset went straight into the storage, so the service rebuilds its index afterwards
        // to take it in.
        model().serviceInterface->reloadIndex();

        pictures = environment.cacheRoot.getChildFile ("img");
        ASSERT_TRUE (pictures.createDirectory().wasOk());
        ASSERT_TRUE (pictures.getChildFile ("marker.png").replaceWithText ("the user's picture"));

        // The steps work on the model's storage and so can't be made before the model exists.
        steps.emplace (model().storage);
        target = scratch.getChildFile ("release");
        ASSERT_TRUE (target.createDirectory().wasOk());
        before = snapshot (live());
    }

    appdatabase::DBal& live() { return *model().storage.database; }

    // Makes a new export for each call, with the steps the test may have prepared. Without
    // arguments it asks for the default content only and uses the default segment size and count.
    devmode::ReleaseExportResult run (const juce::StringArray& keys = {}, devmode::ReleaseExport::Parameters parameters = {})
    {
        devmode::ReleaseExport release (model(), *steps, parameters);
        return release.run (target, keys);
    }

    // The live state is what it was before the run, and nothing was written to the target.
    void expectRestored (bool targetUntouched = true)
    {
        EXPECT_EQ (before, snapshot (live()));
        EXPECT_EQ ("the user's picture", pictures.getChildFile ("marker.png").loadFileAsString());
        // During a run the old pictures are moved to this folder. After a failure they must be
        // back in their place, with no backup left behind.
        EXPECT_FALSE (environment.cacheRoot.getChildFile ("img.backup").exists());
        EXPECT_NE (nullptr, live().getSonoplateById (userPresetId));

        // Tests that put something into the target themselves, or that fail while it is being
        // written, pass false and check the target on their own.
        if (targetUntouched)
        {
            EXPECT_EQ (juce::StringArray(), namesIn (target));
        }
    }

    // The test that joins the segments takes them in the order of this list, so the names have to
    // come in the order in which the parts were cut.
    juce::StringArray segmentNames() const
    {
        juce::StringArray names;

        for (const auto& name : namesIn (target))
            if (name.startsWith (appdatabase::dbSegmentBaseName))
                names.add (name);

        return names;
    }

    testsupport::LoopbackContentService server;
    testsupport::TempFolder scratchFolder { "sonoplate-release" };
    // Declared after the temporary folder, because its initializer reads that folder's path.
    juce::File scratch { juce::String (scratchFolder.path().string()) };
    juce::File pictures, target;
    juce::String userPresetId, before;
    // Optional because the steps need the model's storage. A test can also replace them, as the
    // one with the faulty files does for each of its cases.
    std::optional<FailingSteps> steps;
};

TEST_F (ReleaseExportTest, DefaultContentMakesTheShippedDatabaseAndKeepsTheUsersOwn)
{
    const auto fixture = contentfixture::buildPublicContent();

    const auto result = run();

    ASSERT_EQ (ReleaseExportOutcome::succeeded, result.outcome) << result.text;
    EXPECT_EQ (texts::succeededPrefix + target.getFullPathName(), result.text);

    // The segments join to the file byte for byte.
    const auto database = target.getChildFile ("databaseV1.sqlite3");
    juce::MemoryBlock file, joined;
    ASSERT_TRUE (database.loadFileAsData (file));
    ASSERT_FALSE (segmentNames().isEmpty());

    for (const auto& name : segmentNames())
    {
        juce::MemoryBlock segment;
        ASSERT_TRUE (target.getChildFile (name).loadFileAsData (segment));
        joined.append (segment.getData(), segment.getSize());
    }

    EXPECT_EQ (file, joined);
    // An unencrypted database starts with these 15 characters, so a match would mean that the
    // shipped file is readable as it stands.
    EXPECT_NE (0, std::memcmp (file.getData(), "SQLite format 3", 15));
    EXPECT_TRUE (storage::PageCipher::hasFileMarker (static_cast<const uint8_t*> (file.getData())));

    // No name of a preset may be found in the raw bytes, in the segments any more than in the file
    // they join to.
    for (const auto& preset : fixture.presets)
        EXPECT_FALSE (containsText (joined, preset.name)) << preset.name;

    EXPECT_FALSE (containsText (joined, "My own preset"));

    // The file opens with the page key only, intact, with the fixture's content and the local artist.
    ASSERT_TRUE (appdatabase::DBalSqlite3::opensAsContentDatabase (database, true));
    {
        // The block closes this connection to the exported file before the checks go on to the
        // live state.
        appdatabase::DBal exported (database.getFullPathName().toRawUTF8());
        ASSERT_NE (nullptr, exported.openEncrypted());
        EXPECT_TRUE (exported.integrityCheckPasses());
        EXPECT_EQ ((int) fixture.products.size(), countOf (exported, "product"));
        EXPECT_EQ ((int) fixture.effects.size(), countOf (exported, "effect"));
        EXPECT_EQ ((int) fixture.productTypes.size(), countOf (exported, "productType"));
        EXPECT_EQ ((int) fixture.selectTypes.size(), countOf (exported, "selectType"));
        EXPECT_EQ ((int) fixture.presets.size(), countOf (exported, "sonoplate"));
        // One more than the fixture has, for the local user's artist, whose row is compared below.
        EXPECT_EQ ((int) fixture.artists.size() + 1, countOf (exported, "artist"));
        EXPECT_EQ (0, countOf (exported, "sonoplate WHERE isUser = 1"));
        // Joining with || gives NULL as soon as one part is NULL, so a match also shows that none
        // of the nine columns is. The three bars in a row enclose the two empty addresses.
        EXPECT_EQ ("Local User|Description of the local user of this app|||local-user.png|1|0|0|0",
                   textOf (exported, "SELECT name || '|' || description || '|' || urlWebsite || '|' || urlImageMain || '|' || locationImageMain || '|' "
                                     "|| canBeEdited || '|' || created || '|' || updated || '|' || graphicsUpdated FROM artist WHERE creatorId='local'"));

        // IS NOT compares NULL like any other value, so a row with only one of the two times set
        // is counted; with <> it would drop out of the count.
        for (const auto* table : { "artist", "product", "effect", "productType", "selectType" })
            EXPECT_EQ (0, countOf (exported, juce::String (table) + " WHERE graphicsUpdated IS NOT updated")) << table;
    }

    // The pictures the run fetched went with it.
    const auto exportedPictures = namesIn (target.getChildFile ("img"));
    // Checked first, because two empty folders would also pass the comparison that follows.
    EXPECT_FALSE (exportedPictures.isEmpty());
    EXPECT_EQ (namesIn (pictures), exportedPictures);
    EXPECT_FALSE (exportedPictures.contains ("marker.png"));

    // Live: the user's preset stays, the old pictures wait in the backup, the database's copy beside it.
    EXPECT_NE (nullptr, live().getSonoplateById (userPresetId));
    EXPECT_EQ ((int) fixture.presets.size(), countOf (live(), "sonoplate WHERE isUser = 0"));
    EXPECT_EQ ("the user's picture", environment.cacheRoot.getChildFile ("img.backup").getChildFile ("marker.png").loadFileAsString());
    EXPECT_TRUE (environment.cacheRoot.getChildFile ("databaseV1.sqlite3.backup").existsAsFile());
}

TEST_F (ReleaseExportTest, TwoProductsSharingABetaKeyFetchItOnce)
{
    auto& products = model().products.products;
    ASSERT_GE (products.size(), 2);
    products[0]->betaContentKey = contentfixture::betaKey();
    products[1]->betaContentKey = contentfixture::betaKey();
    // The first product is named twice and shares its key with the second, so three ids have to
    // come down to one key.
    const auto keys = devmode::ReleaseExport::betaContentKeysFor (model().products, { products[0]->midiId, products[1]->midiId, products[0]->midiId });
    ASSERT_EQ (juce::StringArray (contentfixture::betaKey()), keys);

    const auto result = run (keys);

    ASSERT_EQ (ReleaseExportOutcome::succeeded, result.outcome) << result.text;
    int betaPresetRequests = 0;

    // The default content is fetched through the same operation under its own key, so the key has
    // to be compared as well.
    for (const auto& request : server.getRequests())
        if (request.operation == content::operations::getAllSonoplatesFullBeta && request.key == contentfixture::betaKey())
            ++betaPresetRequests;

    EXPECT_EQ (1, betaPresetRequests);
    // The beta presets come on top of the public ones, so the count must exceed the public
    // content's.
    EXPECT_GT (countOf (live(), "sonoplate WHERE isUser = 0"), (int) contentfixture::buildPublicContent().presets.size());
}

TEST_F (ReleaseExportTest, AnUnreachableServiceChangesNothing)
{
    server.stop();

    const auto result = run();

    EXPECT_EQ (ReleaseExportOutcome::standardContentFailed, result.outcome);
    EXPECT_EQ (texts::standardContentFailed, result.text);
    expectRestored();
    // With no content fetched, the copy of the live database made for the run must not stay behind
    // either.
    EXPECT_FALSE (environment.cacheRoot.getChildFile ("databaseV1.sqlite3.backup").exists());
}

TEST_F (ReleaseExportTest, ContentFailuresPutTheLiveStateBack)
{
    struct Case
    {
        const char* name;
        std::function<void (testsupport::LoopbackContentService&)> arrange;
        bool withBetaKey;
        ReleaseExportOutcome outcome;
        juce::String text;
    };

    testsupport::HttpFault betaFault;
    betaFault.kind = testsupport::HttpFault::Kind::malformedXml;
    betaFault.onlyRequest = 2; // the first goes to the default content

    const Case cases[] = {
        { "no default content", [] (auto& s)
          { s.setFixture (content::defaultContentKey(), {}); },
          false,
          ReleaseExportOutcome::standardContentFailed,
          texts::standardContentFailed },
        { "a failing beta key", [&betaFault] (auto& s)
          { s.addFault (content::operations::getAllSonoplatesFullBeta, betaFault); },
          true,
          ReleaseExportOutcome::betaContentFailed,
          texts::betaContentFailed },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both cases change the server, so the full fixture is loaded again and the faults are
        // cleared before each; otherwise the second case would still lack its default content.
        server.setFixture (content::defaultContentKey(), testsupport::LoopbackContentService::loadFixture (testsupport::LoopbackContentService::publicFixtureFolder()));
        server.clearFaults();
        c.arrange (server);

        const auto result = run (c.withBetaKey ? juce::StringArray (contentfixture::betaKey()) : juce::StringArray());

        EXPECT_EQ (c.outcome, result.outcome);
        EXPECT_EQ (c.text, result.text);
        // The content fails before anything is written, so the target folder must still be empty
        // here.
        expectRestored();
    }
}

TEST_F (ReleaseExportTest, WritingFailuresLeaveNoSegmentAndPutTheLiveStateBack)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        devmode::ReleaseExport::Parameters parameters;
    };

    // The three cases fail at different steps: before the file is copied, at the copy because a
    // folder has its name, and at the split. Three segments of 64 KiB hold 196608 bytes, and the
    // database is larger than that.
    const Case cases[] = {
        { "encryption fails", [this]
          { steps->failEncryption = true; },
          {} },
        { "a folder where the database goes", [this]
          { ASSERT_TRUE (target.getChildFile ("databaseV1.sqlite3").createDirectory().wasOk()); },
          {} },
        { "more than three segments", [] {}, { 64 * 1024, 3 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The second case leaves a folder under the database's name, which would make the third
        // fail for the wrong reason, so the target is made anew. The switches on the steps are
        // reset for the same purpose.
        target.deleteRecursively();
        ASSERT_TRUE (target.createDirectory().wasOk());
        steps->failEncryption = false;
        steps->splitError = {};
        c.arrange();

        const auto result = run ({}, c.parameters);

        EXPECT_EQ (ReleaseExportOutcome::writingFailed, result.outcome);
        EXPECT_EQ (texts::writingFailed, result.text);
        expectRestored (false);
        EXPECT_EQ (juce::StringArray(), segmentNames());
        // Asks for a file on purpose: the folder placed by the second case may still be there.
        EXPECT_FALSE (target.getChildFile ("databaseV1.sqlite3").existsAsFile());
        // The outcome is the same for all cases, so this tells them apart: the splitter has an
        // error to report exactly when the segment limit is the one being tested.
        EXPECT_EQ (c.parameters.segmentCount == 3 && c.parameters.segmentSize == 64 * 1024, steps->splitError.isNotEmpty());
    }
}

// A file of the export the disk takes only in part: the live database's backup fails the standard
// content, the database's copy, a picture or a segment fail the writing; every time the live state
// comes back and no part of the run stays in the folder.
TEST_F (ReleaseExportTest, AFileTheDiskCannotTakeWholeFailsTheRunAndPutsTheLiveStateBack)
{
    // Picks pictures by their ending in any case, so the fault hits whichever of them the run
    // writes first.
    const auto isPicture = [] (const juce::String& name)
    { return name.endsWithIgnoreCase (".png") || name.endsWithIgnoreCase (".jpg"); };

    const struct
    {
        const char* what;
        testsupport::FaultyFiles::Selector strikes;
        ReleaseExportOutcome outcome;
    } cases[] = {
        { "the live database's backup", testsupport::FaultyFiles::named ("databaseV1.sqlite3.backup"), ReleaseExportOutcome::standardContentFailed },
        { "the database's copy", testsupport::FaultyFiles::named ("databaseV1.sqlite3"), ReleaseExportOutcome::writingFailed },
        { "the pictures", isPicture, ReleaseExportOutcome::writingFailed },
        { "the second segment", testsupport::FaultyFiles::named ("dbsegmentab"), ReleaseExportOutcome::writingFailed },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        target.deleteRecursively();
        ASSERT_TRUE (target.createDirectory().wasOk());
        // Of each file the selector picks, only the first 10 bytes are kept. The opener goes to
        // the storage steps and to the export's parameters, since both write files of the run.
        const testsupport::FaultyFiles files (testsupport::FileFault::keepOnlyFirst, 10, c.strikes);
        steps.emplace (model().storage, files.opener());
        devmode::ReleaseExport::Parameters parameters;
        // At 256 KiB a segment the database needs more than one, so that there is a second segment
        // to fail; 26 leaves room enough that the limit itself isn't the cause.
        parameters.segmentSize = 256 * 1024;
        parameters.segmentCount = 26;
        parameters.openFile = files.opener();

        const auto result = run ({}, parameters);

        EXPECT_EQ (result.outcome, c.outcome);
        // Shows that the fault was really met, and so that the run didn't fail for some other
        // reason.
        EXPECT_GE (files.getStrikes(), 1);
        expectRestored (false);
        EXPECT_EQ (juce::StringArray(), segmentNames());
        EXPECT_FALSE (target.getChildFile ("databaseV1.sqlite3").existsAsFile());
    }
}

TEST_F (ReleaseExportTest, TheApplicationsOwnFolderIsRefused)
{
    const auto backupsBefore = namesIn (environment.cacheRoot);

    // The folder itself, one that exists inside it and one two levels down that doesn't exist yet.
    // The last shows that the check can't depend on the folder being there, and the comparison of
    // names that it isn't created.
    for (const auto& folder : { environment.cacheRoot, environment.cacheRoot.getChildFile ("img"), environment.cacheRoot.getChildFile ("new").getChildFile ("deeper") })
    {
        SCOPED_TRACE (folder.getFullPathName());
        // Built here instead of through run(), which exports to the target folder only.
        devmode::ReleaseExport release (model(), *steps);
        const auto result = release.run (folder, {});

        EXPECT_EQ (ReleaseExportOutcome::outsideFolderRequired, result.outcome);
        EXPECT_EQ (texts::outsideFolderRequired, result.text);
        expectRestored (false);
        EXPECT_EQ (backupsBefore, namesIn (environment.cacheRoot));
    }

    // The refusal comes before the service is asked for anything.
    EXPECT_EQ (0, server.getRequestCount());
}

TEST_F (ReleaseExportTest, StaleOutputsGoAndOtherFilesStay)
{
    // A higher segment left by an earlier export would be taken for a part of the new database
    // when the segments are joined, so it has to go.
    ASSERT_TRUE (target.getChildFile ("dbsegmentad").replaceWithText ("from a larger export"));
    ASSERT_TRUE (target.getChildFile ("notes.txt").replaceWithText ("the developer's"));
    const auto elsewhere = scratch.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    ASSERT_TRUE (elsewhere.getChildFile ("keep.png").replaceWithText ("not ours"));
    // The target's picture folder is a link to a folder elsewhere. Clearing it must remove the
    // link and not what it leads to, so keep.png has to survive and a real folder must take the
    // link's place.
    ASSERT_TRUE (elsewhere.createSymbolicLink (target.getChildFile ("img"), true));

    const auto result = run();

    ASSERT_EQ (ReleaseExportOutcome::succeeded, result.outcome) << result.text;
    EXPECT_FALSE (target.getChildFile ("dbsegmentad").exists());
    EXPECT_EQ ("the developer's", target.getChildFile ("notes.txt").loadFileAsString());
    EXPECT_EQ ("not ours", elsewhere.getChildFile ("keep.png").loadFileAsString());
    EXPECT_FALSE (target.getChildFile ("img").isSymbolicLink());
    EXPECT_TRUE (target.getChildFile ("img").isDirectory());
}

TEST_F (ReleaseExportTest, ARequestWaitsForTheServiceLockHeldElsewhere)
{
    auto& service = *model().serviceInterface;
    std::atomic<bool> held { false }, exporting { false }, release { false }, done { false };
    std::atomic<int> requestsWhileHeld { -1 };
    devmode::ReleaseExportResult result;

    // Takes the service lock on a thread of its own and keeps it until the lambda ends. It counts
    // requests only after the exporter has announced itself, so the count covers a time in which
    // the export wants the lock.
    std::thread holder ([&]
                        {
                            const ContentService::ScopedLock holding (service);
                            held = true;

                            while (! exporting)
                                std::this_thread::yield();

                            // Bounded: no request may come while the lock is held, however long.
                            server.waitForRequestCount (1, 300);
                            requestsWhileHeld = server.getRequestCount();
                            release = true; });

    // The exporter may start only once the lock is held; otherwise it could take the lock first
    // and the test would show nothing.
    while (! held)
        std::this_thread::yield();

    std::thread exporter ([&]
                          {
                              // Set before the run, because the run may block on the lock and the
                              // holder is waiting for this flag.
                              exporting = true;
                              result = run();
                              done = true; });

    // The export runs on another thread while this one keeps handling messages, so work passed to
    // the message thread can go on. The wait ends after two minutes at the latest.
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return done.load(); },
                                         120000));
    holder.join();
    exporter.join();

    // The starting value of -1 would show here if the holder had never counted.
    EXPECT_EQ (0, requestsWhileHeld.load());
    EXPECT_TRUE (release.load());
    EXPECT_EQ (ReleaseExportOutcome::succeeded, result.outcome) << result.text;
    EXPECT_GT (server.getRequestCount(), 0);
}

TEST_F (ReleaseExportTest, TheToolsSwitchTheLiveFileAndTheModelKeepsReading)
{
    const auto file = model().storage.databaseFile;

    ASSERT_TRUE (devmode::decryptDatabase (model()));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // The 16 bytes are the text and its closing zero, the header of a plain SQLite file.
    EXPECT_EQ (0, std::memcmp (bytes.getData(), "SQLite format 3\0", 16));
    // The rows are read through the model's own database after the file was switched, so the model
    // has to go on working without being rebuilt.
    EXPECT_EQ (before, snapshot (live()));

    ASSERT_TRUE (devmode::encryptDatabase (model()));
    bytes.reset(); // loading appends
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // The marker shows that the file on disk is encrypted again; the same rows as before must
    // still come back through the model.
    EXPECT_TRUE (storage::PageCipher::hasFileMarker (static_cast<const uint8_t*> (bytes.getData())));
    EXPECT_EQ (before, snapshot (live()));
    EXPECT_NE (nullptr, live().getSonoplateById (userPresetId));
}
} // namespace
