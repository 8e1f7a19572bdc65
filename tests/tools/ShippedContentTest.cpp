// The shipped content as the program carries it: the database segments written by the storage start-up
// of a model built as the application builds it, and the picture archives unpacked by the content start-up.
#include "content/Cache.h"
#include "content/ContentServiceConfig.h"
#include "content/PictureArchives.h"
#include "content/PictureNames.h"
#include "content/ServiceInterface.h"
#include "contentfixture/ContentFixture.h"
#include "model/DataModel.h"
#include "model/ModelEnvironment.h"
#include "storage/ShippedDatabase.h"
#include "support/TempFolder.h"
#include "support/content/LoopbackContentService.h"
#include "validation/SonoplateValidator.h"

#include <BinaryData.h>

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Reads from the resources linked into the program. Its address goes to the storage and to the
// content hook, so the model and these tests draw on the same bytes. A name that is not carried
// gives null, which the tests use to show that a resource is absent.
const char* lookUp (const char* name, int& size)
{
    return BinaryData::getNamedResource (name, size);
}

// Copies the bytes into a block of their own. A name that is not carried gives an empty block, so
// callers can take size 0 to mean "not there", as the count of the archives does.
juce::MemoryBlock resource (const juce::String& name)
{
    int size = 0;
    const char* bytes = lookUp (name.toRawUTF8(), size);
    return bytes != nullptr ? juce::MemoryBlock (bytes, (size_t) size) : juce::MemoryBlock();
}

// Appends the segments in index order, from 0 to dbSegmentCount - 1. The order matters because the
// result is compared byte for byte with the file the start-up wrote.
juce::MemoryBlock joinedSegments()
{
    juce::MemoryBlock joined;

    for (int i = 0; i < appdatabase::dbSegmentCount; ++i)
        joined.append (resource (appdatabase::dbSegmentName (i)).getData(), resource (appdatabase::dbSegmentName (i)).getSize());

    return joined;
}

// The column values of a statement's rows, as text.
juce::StringArray column (appdatabase::DBal& database, const juce::String& sql)
{
    // The rows are copied into the returned array while the connection is at hand, so no statement
    // or SQLite text pointer outlives the call.
    return database.withConnection ([&sql] (sqlite3* connection)
                                    {
                                        juce::StringArray values;
                                        sqlite3_stmt* statement = nullptr;

                                        // Reads column 0 alone, so a query should select one
                                        // value. If the statement cannot be prepared, the list
                                        // stays empty and sqlite3_finalize gets a null statement,
                                        // which SQLite accepts as a no-op.
                                        if (sqlite3_prepare_v2 (connection, sql.toRawUTF8(), -1, &statement, nullptr) == SQLITE_OK)
                                            while (sqlite3_step (statement) == SQLITE_ROW)
                                                values.add (juce::String::fromUTF8 ((const char*) sqlite3_column_text (statement, 0)));

                                        sqlite3_finalize (statement);
                                        return values; });
}

// The text is pasted behind FROM, so it may carry a condition as well as a table: "sonoplate WHERE
// isUser=1" counts the user's presets alone.
int count (appdatabase::DBal& database, const juce::String& table)
{
    return column (database, "SELECT COUNT(*) FROM " + table)[0].getIntValue();
}

// A model built as the application builds it (the carried resources, the content cache) in a
// temporary cache root.
class ShippedContent : public ::testing::Test
{
protected:
    // The environment has to be installed before the model is made, because the model's start-up
    // writes the database under the cache root named here. A failed install ends the set-up before
    // the model is created.
    void SetUp() override
    {
        ModelEnvironment environment;
        environment.cacheRoot = root;
        environment.platformRoot = juce::File (juce::String (folder.path().string())).getChildFile ("platform");
        environment.storage.embeddedResources = &lookUp;
        environment.contentHook = makeContentHook (&lookUp);
        ASSERT_TRUE (ModelEnvironment::install (environment));
        model.emplace();
    }

    // Undoes the set-up in reverse: the model goes while its environment is still installed, then
    // the environment. The product maps are cleared through the class rather than an object, so
    // they are dealt with separately, after the model.
    void TearDown() override
    {
        model.reset();
        ModelEnvironment::uninstall();
        BE_Product::clearProductMaps();
    }

    DataModel& dataModel() { return model->getObject(); }
    appdatabase::DBal& database() { return *dataModel().storage.database; }
    // The storage holds its cache by a more general type. The cast to a reference throws
    // std::bad_cast if the content hook supplied something other than a Cache.
    Cache& cache() { return dynamic_cast<Cache&> (*dataModel().storage.cache); }

    // Declared first, so JUCE is up before the other members are built and is shut down after they
    // are gone.
    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder folder { "sonoplate-shipped" };
    // Built from the folder above it, and the database file below is built from this one. Members
    // are initialised in the order of declaration, so these three must stay in this order.
    juce::File root = juce::File (juce::String (folder.path().string())).getChildFile ("Application Support").getChildFile ("SonoPlate");
    juce::File databaseFile = root.getChildFile ("databaseV1.sqlite3");
    // Optional, so that the shared model is created by emplace() in SetUp. A plain pointer member
    // would create it in the fixture's constructor, before the environment is installed.
    std::optional<juce::SharedResourcePointer<DataModel>> model;
    // The expected content: its counts, names and presets are what the tests hold the shipped
    // database against.
    const contentfixture::Content fixture = contentfixture::buildPublicContent();
};

TEST_F (ShippedContent, TheStartUpWritesTheSegmentsOneAfterTheOther)
{
    const auto segments = joinedSegments();
    juce::MemoryBlock written;
    ASSERT_TRUE (databaseFile.loadFileAsData (written));

    // An empty first segment would make the comparison of the file's beginning pass without
    // comparing anything.
    EXPECT_GT (resource ("dbsegmentaa").getSize(), 0u);
    EXPECT_EQ (segments.getSize(), written.getSize());
    EXPECT_EQ (0, std::memcmp (written.getData(), resource ("dbsegmentaa").getData(), resource ("dbsegmentaa").getSize()));
    EXPECT_EQ (segments, written);

    // The whole database is not carried under a name of its own. Index dbSegmentCount is one past
    // the last segment, so a null there shows that the count leaves no segment out directly after
    // it.
    int size = -1;
    EXPECT_EQ (nullptr, lookUp (appdatabase::wholeDatabaseResourceName, size));
    EXPECT_EQ (nullptr, lookUp (appdatabase::dbSegmentName (appdatabase::dbSegmentCount).toRawUTF8(), size));
}

TEST_F (ShippedContent, TheDatabaseIsEncryptedSoundAndHoldsTheFixtureAndTheLocalArtist)
{
    juce::MemoryBlock written;
    ASSERT_TRUE (databaseFile.loadFileAsData (written));
    // An unencrypted SQLite file starts with these 15 characters and a zero byte. The zero is left
    // out of the comparison.
    EXPECT_NE (0, std::memcmp (written.getData(), "SQLite format 3", 15));
    EXPECT_TRUE (appdatabase::DBalSqlite3::opensAsContentDatabase (databaseFile, true));
    EXPECT_TRUE (database().integrityCheckPasses());

    EXPECT_EQ ((int) fixture.products.size(), count (database(), "product"));
    EXPECT_EQ ((int) fixture.effects.size(), count (database(), "effect"));
    // One more than the fixture lists: the local artist, stored with the creatorId 'local' and
    // checked by its picture below.
    EXPECT_EQ ((int) fixture.artists.size() + 1, count (database(), "artist"));
    EXPECT_EQ ((int) fixture.presets.size(), count (database(), "sonoplate"));
    EXPECT_EQ (juce::StringArray ({ "local-user.png" }), column (database(), "SELECT locationImageMain FROM artist WHERE creatorId='local'"));
    EXPECT_EQ (0, count (database(), "sonoplate WHERE isUser=1"));

    cache().InitBusinessEntitiesFromDatabase (nullptr);
    const auto presets = dataModel().storage.getAllSonoplates();
    ASSERT_EQ ((int) fixture.presets.size(), presets.size());

    // The validator is a shared object that collects its results in testResults, so the last entry
    // explains the preset that just failed. The arrays are emptied after the loop, as the object
    // may outlive this test if something else holds it.
    const juce::SharedResourcePointer<SonoplateValidator> validator;

    for (const auto& preset : presets)
        EXPECT_TRUE (validator->validateSonoplate (preset, false)) << SonoplateValidator::getValidationPrintString (validator->testResults.getLast());

    validator->emptySPValTestArrays();
}

TEST_F (ShippedContent, TheSegmentsHoldNoNameInTheClear)
{
    const auto segments = joinedSegments();
    juce::StringArray names;

    // Shorter texts turn up in any few hundred kilobytes by chance.
    for (const auto& artist : fixture.artists)
        if (artist.name.getNumBytesAsUTF8() >= 4)
            names.addIfNotAlreadyThere (artist.name);

    for (const auto& preset : fixture.presets)
        if (preset.name.getNumBytesAsUTF8() >= 4)
            names.addIfNotAlreadyThere (preset.name);

    // The search below proves something only when there are names to look for, so at least 11 are
    // required.
    ASSERT_GT (names.size(), 10);
    // Views the joined bytes without copying them, so the block must outlive it. The explicit
    // length lets the search run past zero bytes, and a name split across two segments would still
    // be found.
    const std::string_view bytes (static_cast<const char*> (segments.getData()), segments.getSize());

    for (const auto& name : names)
        EXPECT_EQ (std::string_view::npos, bytes.find (name.toRawUTF8())) << name;
}

TEST_F (ShippedContent, TheArchivesHoldEveryPictureTheDatabaseNames)
{
    int archives = 0;

    // Archives are numbered from 1. With numbers 1 to 3 carried, number 4 gives an empty block and
    // the count stops at 3; it never passes the maximum.
    while (archives < content::maximumPictureArchives && resource (content::pictureArchiveResourceName (archives + 1)).getSize() > 0)
        ++archives;

    ASSERT_GT (archives, 0);

    // Numbered without gaps: nothing is carried past the first missing number.
    int size = -1;
    // Goes on to twice the maximum, so numbers beyond the limit of the count above are looked up
    // too.
    for (int number = archives + 1; number <= 2 * content::maximumPictureArchives; ++number)
        EXPECT_EQ (nullptr, lookUp (content::pictureArchiveResourceName (number).toRawUTF8(), size)) << number;

    juce::StringArray carried;

    for (int number = 1; number <= archives; ++number)
    {
        const auto bytes = resource (content::pictureArchiveResourceName (number));
        // The stream reads the block in place (false: no copy), so the block is declared before
        // the archive and outlives it. The archive owns the stream and deletes it.
        juce::ZipFile archive (new juce::MemoryInputStream (bytes, false), true);
        ASSERT_GT (archive.getNumEntries(), 0) << number;

        for (int i = 0; i < archive.getNumEntries(); ++i)
            carried.add (archive.getEntry (i)->filename);
    }

    // Several rows can share one picture, so each file name is kept once. Empty locations name no
    // picture and are skipped.
    juce::StringArray named;

    // Product types keep their addresses as their locations; the file is the one the address gives.
    for (const auto* sql : { "SELECT locationImageMain FROM artist",
                             "SELECT locationImageProductPancakeListUpdate FROM product",
                             "SELECT locationImageProductListUpdate FROM product",
                             "SELECT locationImageCircle FROM effect",
                             "SELECT locationImageIcon FROM effect",
                             "SELECT locationImageBeamButton FROM effect",
                             "SELECT locationImageEffectIconUpdate FROM effect",
                             "SELECT locationImagePancakeEffectIconUpdate FROM effect",
                             "SELECT locationImageBeamButtonOverlay FROM productType",
                             "SELECT locationImageSendButtonOverlay FROM productType",
                             "SELECT locationImage FROM selectType" })
        for (const auto& location : column (database(), sql))
            if (location.isNotEmpty())
                named.addIfNotAlreadyThere (content::pictureFileName (location));

    EXPECT_TRUE (named.contains ("local-user.png"));
    // More names than products shows that the queries delivered, so the loop below does not pass
    // on a nearly empty list.
    EXPECT_GT (named.size(), (int) fixture.products.size());

    for (const auto& name : named)
        EXPECT_TRUE (carried.contains (name)) << name;
}

TEST_F (ShippedContent, TheContentStartUpUnpacksThePicturesAndFetchesNone)
{
    testsupport::LoopbackContentService service;
    // The server's reply carries one old date, so it gives the cache no reason to fetch anything.
    testsupport::LoopbackContentService::VersionsAndInfo nothingNewer;
    nothingNewer.messages1 = { "2000-01-01T00:00:00.000Z" };
    service.setVersionsAndInfo (nothingNewer);

    SettingsStorage settings (root, 60000);
    settings.SetSetting (SettingsStorage::settingsKeyWebserver, service.getHost());
    // Drops the first character of the path, as the host and the service path are stored as
    // separate settings.
    settings.SetSetting (SettingsStorage::settingsKeyWebservice, service.getServicePath().substring (1));
    CacheOptions options;
    options.allowLoopbackHttp = true;
    // A second cache over the model's database, with its own settings that lead to the loopback
    // service. The option above lets it use plain HTTP there.
    Cache loopbackCache (settings, root, database(), options);

    const auto imageFolder = loopbackCache.storage.getImgFolder();
    // The folder must start empty, so that the pictures found later can only have come from the
    // archives.
    ASSERT_EQ (0, imageFolder.getNumberOfChildFiles (juce::File::findFiles));

    const auto unpacked = content::unpackPictureArchives (&lookUp, imageFolder);

    EXPECT_GT (unpacked, 0);
    EXPECT_TRUE (imageFolder.getChildFile ("local-user.png").existsAsFile());
    // False is not a failed connection here: the next line shows that the server was reached.
    EXPECT_FALSE (loopbackCache.VersionsAndInfoCheck (false));
    EXPECT_TRUE (loopbackCache.getVersions().serverReached);
    EXPECT_TRUE (loopbackCache.AddCachedContentRefreshIfNecessary (true, nullptr, nullptr));

    // One request in all, and it is the one for the versions: the refresh asked the service for no
    // picture.
    EXPECT_EQ (1, service.getRequestCount());
    EXPECT_EQ (1, service.countRequests (content::operations::getVersionsAndInfo));

    // Counts across all five kinds of entity. Each callback runs for an entity whose pictures
    // would still have to be fetched, so one picture missed by the unpacking makes the sum
    // non-zero.
    int outOfDate = 0;
    database().artistsNeedingGraphics ([&outOfDate] (const auto&)
                                       { ++outOfDate; });
    database().productsNeedingGraphics ([&outOfDate] (const auto&)
                                        { ++outOfDate; });
    database().effectsNeedingGraphics ([&outOfDate] (const auto&)
                                       { ++outOfDate; });
    database().selectTypesNeedingGraphics ([&outOfDate] (const auto&)
                                           { ++outOfDate; });
    database().productTypesNeedingGraphics ([&outOfDate] (const auto&)
                                            { ++outOfDate; });
    EXPECT_EQ (0, outOfDate);
}
} // namespace
