// The full download of one content key and the removal of the server presets its packages cover, on the
// shared model with a cache that asks the loopback content service.
#include "ServiceTestSupport.h"

#include "content/ContentMessages.h"
#include "products/ProductDefinitions.h"
#include "support/juce/CapturingLogger.h"

namespace
{
using namespace servicetest;
using transfertest::document;
using transfertest::element;

class FullDownload : public OnlineFixture
{
};

// No checkServer() runs here, so the cache has not reached a server. That is not counted as a
// failure: the call returns true and the request count stays at zero.
TEST_F (FullDownload, WithoutAServerReachedNothingIsFetched)
{
    EXPECT_TRUE (cache().ForceUpdateDataOnline (nullptr, nullptr));
    EXPECT_EQ (server.getRequestCount(), 0);
}

TEST_F (FullDownload, BringsPackagesDatabaseIndexAndPicturesAndSaysSo)
{
    checkServer();
    StepRecorder receiver;
    bool databaseUpdated = false;

    EXPECT_TRUE (cache().ForceUpdateDataOnline (nullptr, &receiver, &databaseUpdated));
    EXPECT_TRUE (databaseUpdated);
    EXPECT_EQ (serverPresets(), (int) smallContent().presets.size());
    EXPECT_FALSE (cache().index.getProducts().empty());
    // Pins the report's place as well as its text: it must be the seventh. StringArray gives an
    // empty string for an index past its end, so too few reports fail the comparison instead of
    // reading out of range.
    EXPECT_EQ (receiver.texts[6], "Updating database...");
    EXPECT_TRUE (receiver.texts.contains ("Loading artists and SonoPlates into database..."));
    EXPECT_TRUE (receiver.texts.contains ("Downloading image package 3 of 3..."));

    // The timing list gets the transfer's two entries.
    juce::StringArray labels;

    for (const auto& entry : cache().getTiming().entries)
        labels.add (entry.label);

    EXPECT_EQ (labels, juce::StringArray ({ "update DB", "create business entities 2" }));
}

TEST_F (FullDownload, AFailedRefreshLeavesDatabaseAndIndexAlone)
{
    checkServer();
    Fault fault;
    fault.kind = Kind::serverErrorPage;
    // One failing operation is enough to fail the refresh, and the transfer is not started: no
    // progress text, no rows, no timing entries, and the flag is turned from true to false.
    server.addFault (content::operations::getAllProductsFullBeta, fault);
    StepRecorder receiver;
    bool databaseUpdated = true;

    EXPECT_FALSE (cache().ForceUpdateDataOnline (nullptr, &receiver, &databaseUpdated));
    EXPECT_FALSE (databaseUpdated);
    EXPECT_FALSE (receiver.texts.contains ("Updating database..."));
    EXPECT_EQ (count ("sonoplate"), 0);
    EXPECT_TRUE (cache().getTiming().entries.empty());
}

TEST_F (FullDownload, OneMissingPictureFailsTheDownloadAfterTheDatabaseWasUpdated)
{
    checkServer();
    Fault fault;
    fault.kind = Kind::notFoundPage;
    // The pictures come after the transfer, so this fault shows the two results apart: the return
    // value speaks for the whole download, databaseUpdated for the database part alone, and the
    // rows and index stay in place.
    server.addFault (picturePath (smallContent().artists.front().imageMain), fault);
    bool databaseUpdated = false;

    EXPECT_FALSE (cache().ForceUpdateDataOnline (nullptr, nullptr, &databaseUpdated));
    EXPECT_TRUE (databaseUpdated);
    EXPECT_EQ (serverPresets(), (int) smallContent().presets.size());
    EXPECT_FALSE (cache().index.getProducts().empty());
}

TEST_F (FullDownload, AFailedTransferFailsTheDownloadAndKeepsTheIndex)
{
    checkServer();

    // Another connection in a read transaction: the transfer cannot commit its first file.
    appdatabase::DBal other (db().getPath().c_str());
    // A plain BEGIN in SQLite takes no lock yet; the SELECT after it takes the shared lock, which
    // is then held until COMMIT and keeps the transfer's commit out.
    ASSERT_EQ (other.execute ("BEGIN"), SQLITE_OK);
    ASSERT_EQ (other.execute ("SELECT count(*) FROM productType"), SQLITE_OK);

    bool databaseUpdated = true;
    EXPECT_FALSE (cache().ForceUpdateDataOnline (nullptr, nullptr, &databaseUpdated));
    EXPECT_FALSE (databaseUpdated);
    ASSERT_EQ (other.execute ("COMMIT"), SQLITE_OK);
    EXPECT_EQ (count ("sonoplate"), 0);
    EXPECT_TRUE (cache().index.getProducts().empty());
    EXPECT_TRUE (cache().getTiming().entries.empty());
}

TEST_F (FullDownload, ADatabaseUpdateForAThreadAskedToExitWritesNothing)
{
    installFixture();
    IdleThread thread;
    thread.signalThreadShouldExit();

    EXPECT_FALSE (cache().UpdateDBAndInitBEs (true, &thread, nullptr));
    EXPECT_EQ (count ("productType"), 0);
    EXPECT_TRUE (cache().getTiming().entries.empty());

    // The same call without a thread succeeds, which shows that the empty table came from the exit
    // request and not from missing packages.
    EXPECT_TRUE (cache().UpdateDBAndInitBEs (true, nullptr, nullptr));
    EXPECT_EQ (serverPresets(), (int) transfertest::publicContent().presets.size());
    EXPECT_FALSE (cache().index.getProducts().empty());
}

//==============================================================================
class Removal : public OnlineFixture
{
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        cache().setCurrentKey (key);
    }

    void addPreset (const juce::String& id, int productId, const juce::String& templateName, bool isUser = false)
    {
        ASSERT_EQ (db().execute (("INSERT INTO sonoplate (id, creatorId, effectId, productId, modelId, sonoplateEffectName, name, isUser, data) VALUES ('"
                                  + id + "', 'nobody', 1, " + juce::String (productId) + ", 1, '" + templateName + "', '" + id + "', " + (isUser ? "1" : "0") + ", x'00')")
                                     .toRawUTF8()),
                   SQLITE_OK);
    }

    // The key's preset package made of these children of the result element.
    void serve (const juce::String& children)
    {
        server.setFixture (key, { { content::operations::getAllSonoplatesFullBeta, document (children) } });
    }

    // Carries the removal out as the download's transfer does, with this key's packages as cached but a
    // preset package without records: only the deletion shows.
    bool carryOut (const ServerPresetRemoval& removal)
    {
        // Comes after RemoveDataMatchingBetaKey has filled the removal, because that call's
        // refresh commits the served package to this same file. With the served records left in it
        // the transfer could put back presets it has just deleted.
        writeCacheFile (CacheStorage::sonoplates, document ({}));
        validator();
        return cache().UpdateDatabaseFromCachedXmlFiles (true, nullptr, nullptr, &removal);
    }

    static juce::String record (int productId, const juce::String& templateName)
    {
        return element ("a:CmsSonoplateFull", element ("a:ProductId", juce::String (productId)) + element ("a:SonoplateEffectName", templateName));
    }

    juce::StringArray presetIds()
    {
        // The inner SELECT sorts, so tests can compare against a fixed list. The ids are joined
        // and split at spaces, so an id must not contain one.
        return juce::StringArray::fromTokens (text ("SELECT group_concat(id, ' ') FROM (SELECT id FROM sonoplate ORDER BY id)"), " ", "");
    }

    const juce::String key = "REMOVALKEY";
    const int product = transfertest::publicContent().presets.front().productId;
    // Has to be declared after product, since members are initialised in the order of declaration
    // and the lambda reads it. It is 0 if the public content has a single product.
    const int otherProduct = [this]
    {
        for (const auto& preset : transfertest::publicContent().presets)
            if (preset.productId != product)
                return preset.productId;

        return 0;
    }();
    static constexpr int unknownProduct = 999999;
};

TEST_F (Removal, TheTransferDeletesTheServerPresetsOfEveryCoveredProductAndTemplate)
{
    // The cases below rest on this: product maps to a positive MIDI id and unknownProduct does
    // not, which sets its record apart as one to skip.
    ASSERT_GT (ProductDefinitions::getMidiIdForCmsProductId (product), 0);
    ASSERT_LE (ProductDefinitions::getMidiIdForCmsProductId (unknownProduct), 0);

    addPreset ("a1", product, "Tpl A");
    addPreset ("a2", product, "Tpl A");
    addPreset ("b1", product, "Tpl B");
    addPreset ("c1", product, "tpl a"); // another pair: names compare with their case
    addPreset ("d1", product, "Tpl C"); // not covered
    addPreset ("e1", unknownProduct, "Tpl C"); // covered by a record of an unknown product: skipped
    addPreset ("f1", otherProduct, "Tpl A"); // the template, but of another product
    addPreset ("g1", product, ""); // covered by a record without a template name: skipped
    addPreset ("u1", product, "Tpl A", true);
    serve (record (product, "Tpl A") + record (product, "Tpl B") + record (product, "Tpl A") + record (product, "tpl a") + record (unknownProduct, "Tpl C")
           + record (product, ""));
    checkServer();
    const auto all = presetIds();

    ServerPresetRemoval removal;
    EXPECT_TRUE (cache().RemoveDataMatchingBetaKey (nullptr, removal));
    // Six records leave three names under one product: the second Tpl A adds nothing, tpl a counts
    // as a name of its own, and the records with the unknown product and the empty name are left
    // out.
    EXPECT_EQ (removal.pairs, (decltype (removal.pairs) { { product, { "Tpl A", "Tpl B", "tpl a" } } }));

    // The refresh ran with the key and committed its packages; nothing is deleted yet.
    EXPECT_EQ (server.getRequests().back().key, key);
    EXPECT_TRUE (cacheFile (CacheStorage::sonoplates).loadFileAsString().contains ("Tpl B"));
    EXPECT_EQ (presetIds(), all);

    EXPECT_TRUE (carryOut (removal));
    // Of the nine rows a1, a2, b1 and c1 are gone. The user preset u1 stays although its product
    // and template are covered.
    EXPECT_EQ (presetIds(), juce::StringArray ({ "d1", "e1", "f1", "g1", "u1" }));
}

TEST_F (Removal, NothingIsFoundUnlessThePackageIsAllPresetRecords)
{
    struct Case
    {
        const char* name;
        juce::String children;
    };

    // The first case shows that one foreign tag voids the whole package, the two valid records
    // before it included. The last shows that skipped records leave nothing to remove, which
    // counts as not found.
    const Case cases[] = {
        { "another tag after valid records", record (product, "Tpl A") + record (product, "Tpl B") + element ("a:CmsArtistFull", "x") },
        { "no records", {} },
        { "only unknown products and empty names", record (unknownProduct, "Tpl A") + record (product, "") },
    };

    addPreset ("a1", product, "Tpl A");
    addPreset ("b1", product, "Tpl B");
    checkServer();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        serve (c.children);
        ServerPresetRemoval removal;
        EXPECT_FALSE (cache().RemoveDataMatchingBetaKey (nullptr, removal));
        EXPECT_TRUE (removal.pairs.empty());
        EXPECT_EQ (presetIds(), juce::StringArray ({ "a1", "b1" }));
    }
}

TEST_F (Removal, NothingIsFoundWithoutAReachedServerOrAfterAFailedRefresh)
{
    addPreset ("a1", product, "Tpl A");
    serve (record (product, "Tpl A"));
    ServerPresetRemoval removal;

    // The package is ready to be served, but without checkServer() the call returns false and asks
    // for nothing. The full download returns true in the same state.
    EXPECT_FALSE (cache().RemoveDataMatchingBetaKey (nullptr, removal));
    EXPECT_EQ (server.getRequestCount(), 0);

    checkServer();
    Fault fault;
    fault.kind = Kind::serverErrorPage;
    // The fault sits on another operation than the presets': a removal is given out only after the
    // refresh as a whole has passed.
    server.addFault (content::operations::getAllSelectTypes, fault);

    EXPECT_FALSE (cache().RemoveDataMatchingBetaKey (nullptr, removal));
    EXPECT_TRUE (removal.pairs.empty());

    // An exit request seen after the package was read.
    server.clearFaults();
    IdleThread thread;
    thread.signalThreadShouldExit();
    EXPECT_FALSE (cache().RemoveDataMatchingBetaKey (&thread, removal));
    EXPECT_TRUE (removal.pairs.empty());
    EXPECT_EQ (presetIds(), juce::StringArray ({ "a1" }));
}

TEST_F (Removal, AUserPresetThatFailsValidationIsKeptAndLogged)
{
    addPreset ("user-broken", product, "Tpl A", true);
    serve (record (product, "Tpl A"));
    checkServer();
    testsupport::CapturingLogger log;

    ServerPresetRemoval removal;
    ASSERT_TRUE (cache().RemoveDataMatchingBetaKey (nullptr, removal));
    EXPECT_TRUE (carryOut (removal));
    EXPECT_EQ (presetIds(), juce::StringArray ({ "user-broken" }));
    EXPECT_TRUE (log.getLines().joinIntoString ("\n").contains ("user preset user-broken fails validation; it is kept"));
}

TEST_F (Removal, ARemovalWhosePresetFileCannotBeCommittedDeletesNothing)
{
    addPreset ("a1", product, "Tpl A");
    serve (record (product, "Tpl A"));
    checkServer();
    ServerPresetRemoval removal;
    ASSERT_TRUE (cache().RemoveDataMatchingBetaKey (nullptr, removal));

    // Another connection in a read transaction: the preset file's commit cannot take the file (the
    // empty packages before it write nothing).
    appdatabase::DBal other (db().getPath().c_str());
    ASSERT_EQ (other.execute ("BEGIN"), SQLITE_OK);
    // Takes the shared lock, held until the COMMIT below. The removal is already filled by now, so
    // what fails is the transfer; a1 has to outlast it, because the deletion takes effect with the
    // preset file's commit or not at all.
    ASSERT_EQ (other.execute ("SELECT count(*) FROM sonoplate"), SQLITE_OK);

    EXPECT_FALSE (carryOut (removal));
    ASSERT_EQ (other.execute ("COMMIT"), SQLITE_OK);
    EXPECT_EQ (presetIds(), juce::StringArray ({ "a1" }));
}

TEST_F (Removal, AFailedOrStoppedCleanDatabaseDownloadLosesNoServerPreset)
{
    // The public content in the database, and its packages in the cache files.
    checkServer();
    cache().setCurrentKey (cache().defaultKey);
    ASSERT_TRUE (cache().ForceUpdateDataOnline (nullptr, nullptr));
    const auto before = presetIds();
    ASSERT_EQ (before.size(), (int) smallContent().presets.size());

    // The removal's refresh passes, the download's own refresh fails.
    Fault fault;
    fault.kind = Kind::serverErrorPage;
    // Counts from the moment the fault is added: the removal's refresh sends request 1, the
    // download's own refresh request 2.
    fault.onlyRequest = 2;
    server.addFault (content::operations::getAllSonoplatesFullBeta, fault);

    ASSERT_TRUE (contentService().startCleanDBAndDownloadPublicContent());
    ASSERT_TRUE (finished (contentService().cleanDBThread));
    ASSERT_TRUE (received (MessageType::CleanDBAndDownloadPublicContentIsDoneMessage));

    EXPECT_TRUE (lastOf (MessageType::CleanDBAndDownloadPublicContentIsDoneMessage).info.contains ("wasSuccessful = 0"));
    // One request from the first full download, one from the removal's refresh and one from the
    // download's refresh that failed.
    EXPECT_EQ (server.countRequests (content::operations::getAllSonoplatesFullBeta), 3);
    EXPECT_EQ (presetIds(), before);

    // The application quits while the download's preset request comes in slowly.
    Fault slow;
    slow.kind = Kind::slowBody;
    slow.intervalMs = 1000;
    slow.chunkBytes = 16;
    slow.onlyRequest = 2;
    server.clearFaults();
    server.addFault (content::operations::getAllSonoplatesFullBeta, slow);

    ASSERT_TRUE (contentService().startCleanDBAndDownloadPublicContent());
    // Requests 4 and 5 belong to this run. The fifth is the slow one, so at that count the removal
    // has been worked out and the download is still waiting for its presets.
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return server.countRequests (content::operations::getAllSonoplatesFullBeta) == 5; },
                                         20000));
    releaseModel();

    // The next start, and a normal update: every server preset is there.
    server.clearFaults();
    auto& service = contentService();
    // Called by hand instead of waiting for the timer; it starts the update thread that the next
    // line waits for.
    service.timerCallback();
    ASSERT_TRUE (finished (service.updateThread));

    EXPECT_EQ (serverPresets(), before.size());
    EXPECT_EQ (presetIds(), before);
}
} // namespace
