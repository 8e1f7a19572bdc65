/*
 * Starts SonoplateStorage on temporary folders and checks which files a start leaves, what its
 * damage report says and which presets can be read afterwards. StorageStartUp builds a database
 * file, cuts its bytes into segments and offers them through a counting look-up in options(); a
 * test then prepares the folder under root, constructs a storage and compares the result with
 * databaseBytes. DamagedDatabaseStart adds a finished first start with three stored user presets
 * before its tests spoil the file, and VersionZeroMigration starts beside a database of the
 * previous generation. Where a test judges the closed file, the storage lives in an inner block,
 * so that its destructor has run before the file is read.
 */
#include "StorageTestSupport.h"

#include "storage/PageKey.h"
#include "storage/SonoplateStorage.h"
#include "support/SmallDisk.h"
#include "support/juce/FaultyFiles.h"

#include <map>

namespace
{
using storagetest::asFile;
namespace fx = testsupport::fixture;

// Named resources as the program carries them, with a count of look-ups.
class Resources
{
public:
    // A name added a second time replaces the earlier bytes, so pointers handed out for that name
    // before must not be used any more.
    void add (const std::string& name, juce::MemoryBlock bytes) { blocks[name] = std::move (bytes); }

    // The database file cut into the three lettered segments.
    void addSegments (const juce::MemoryBlock& database)
    {
        // The division rounds down and the last segment takes the remainder: 100 bytes are cut
        // into 33, 33 and 34, so joining the three in order gives back the whole file.
        const auto third = database.getSize() / 3;
        add ("dbsegmentaa", juce::MemoryBlock (database.getData(), third));
        add ("dbsegmentab", juce::MemoryBlock (static_cast<const char*> (database.getData()) + third, third));
        add ("dbsegmentac", juce::MemoryBlock (static_cast<const char*> (database.getData()) + 2 * third, database.getSize() - 2 * third));
    }

    // Sums all blocks whatever their names, so it equals the size of the database only while
    // nothing but the three segments has been added.
    juce::int64 totalSize() const
    {
        juce::int64 total = 0;

        for (const auto& [name, bytes] : blocks)
            total += (juce::int64) bytes.getSize();

        return total;
    }

    // The look-up keeps a pointer to this object and reads blocks when it is called, so the object
    // must outlive the storage that uses it. The returned pointers lead straight into the map and
    // hold until the block is replaced or the map is cleared.
    appdatabase::NamedResourceLookup lookup()
    {
        return [this] (const char* name, int& size) -> const char*
        {
            // Counted before the search, so a look-up of an unknown name counts as well; a test
            // that expects 0 shows that nothing was even asked for.
            ++lookups;
            const auto found = blocks.find (name);
            // An unknown name gives a null pointer and size 0, which is how the tests present a
            // program without its resources.
            size = found != blocks.end() ? (int) found->second.getSize() : 0;
            return found != blocks.end() ? static_cast<const char*> (found->second.getData()) : nullptr;
        };
    }

    std::map<std::string, juce::MemoryBlock> blocks;
    int lookups = 0;
};

// Fixture with two folders: scratch holds the files a test builds as sources, home holds the
// folder the storage works in. SetUp does not create root, so a test decides whether the storage
// finds it there, has to make it, or meets a file in its place.
class StorageStartUp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shipped database: the named fixture plus shipped presets of models 14 and 29, which the
        // migration does not map.
        const auto shipped = asFile (scratch.path() / "shipped.sqlite3");
        ASSERT_TRUE (testsupport::createNamedFixtureDatabase (shipped));

        {
            // The connection lives in its own block: it must be closed before the file is read
            // into databaseBytes below, so that the bytes are those of a finished file with both
            // presets in it.
            appdatabase::DBal db (shipped.getFullPathName().toRawUTF8());

            for (const int model : { 14, 29 })
            {
                appdatabase::SonoplateRecord preset;
                preset.id = "model-" + juce::String (model);
                preset.creatorId = fx::anna;
                preset.productId = fx::bassA;
                preset.effectId = fx::chorus;
                preset.modelId = model;
                ASSERT_TRUE (db.createOrUpdateSonoplate (preset));
            }
        }

        ASSERT_TRUE (shipped.loadFileAsData (databaseBytes));
        resources.addSegments (databaseBytes);
    }

    // Builds new Options for each call because tests move them into the storage. The look-up in
    // them refers to the resources of this fixture, so a change to resources.blocks shows in
    // options made earlier too.
    SonoplateStorage::Options options()
    {
        SonoplateStorage::Options o;
        o.embeddedResources = resources.lookup();
        return o;
    }

    // The three names are worked out from root at each call, so a test may point root to another
    // folder first and the helpers follow. The first is the current database, the second that of
    // the previous generation, the third the name the second takes once it has been migrated.
    juce::File databaseFile() const { return root.getChildFile ("databaseV1.sqlite3"); }
    juce::File previousFile() const { return root.getChildFile ("database.sqlite3"); }
    juce::File migratedFile() const { return root.getChildFile ("database.sqlite3.bak"); }

    // The result of the load is not checked: a missing file gives an empty block, and a comparison
    // with the expected bytes then fails by itself.
    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // A clear database of the previous generation with user presets of these models.
    void writePreviousDatabase (std::initializer_list<int> models) const
    {
        // Opened without a key, hence a clear file. The folder must exist already, as SQLite
        // creates a file but no folders. The connection closes when the helper returns, before a
        // test starts the storage. A failed ASSERT in here leaves this helper, not the calling
        // test.
        const storagetest::Connection old (previousFile().getFullPathName().toStdString());
        // The old table knows a model but neither product nor effect, so the migration has to
        // derive both from modelId.
        ASSERT_EQ (SQLITE_OK, old.exec ("CREATE TABLE userSonoplates (id TEXT PRIMARY KEY, userId TEXT, modelId INTEGER, name TEXT, description TEXT, "
                                        "data BLOB, creationDate TEXT, updateDate TEXT)"));

        // Model 26 gives a row with id 'old-26' and name 'Old 26', as the SQL operator || joins
        // the text and the number. The data is the same five bytes in each row.
        for (const int model : models)
            ASSERT_EQ (SQLITE_OK, old.exec ("INSERT INTO userSonoplates VALUES ('old-" + std::to_string (model) + "', 'old-user', " + std::to_string (model) + ", 'Old ' || " + std::to_string (model) + ", 'kept', x'0102030405', '2019-01-02T03:04:05.000+01:00', '2019-02-03T04:05:06.000+01:00')"));
    }

    testsupport::TempFolder scratch { "sonoplate-shipped" };
    testsupport::TempFolder home { "sonoplate-storage" };
    // Initialised from home, so home must stay declared before it. The path has a folder level
    // that does not exist yet and a space in its name.
    juce::File root = asFile (home.path() / "Application Support" / "SonoPlate");
    juce::MemoryBlock databaseBytes;
    Resources resources;
};

TEST_F (StorageStartUp, AFirstStartWritesTheDatabaseFromTheSegments)
{
    ASSERT_TRUE (root.createDirectory());
    int factoryCalls = 0;
    bool databaseOpenAtFactory = false;
    appdatabase::EntityLookup* made = nullptr;

    auto o = options();
    // The factory runs inside the storage's constructor, so what it can read shows what is ready
    // by then: the database is open and filled, and the settings answer with their value of 360.
    o.makeCache = [&] (SettingsStorage& settings, const juce::File& cacheRoot, appdatabase::DBalQueries& database) -> std::unique_ptr<appdatabase::EntityLookup>
    {
        ++factoryCalls;
        databaseOpenAtFactory = database.getSonoplateById (fx::annaLead) != nullptr;
        EXPECT_EQ (root, cacheRoot);
        EXPECT_EQ (360, settings.getUserSettings()->getIntValue (SettingsStorage::settingsKeyUpdateRate));
        auto index = std::make_unique<appdatabase::LocalEntityIndex>();
        // The raw pointer is kept only to compare identities; ownership goes to the storage with
        // the return, so it must not be followed once the storage is gone.
        made = index.get();
        return index;
    };

    {
        SonoplateStorage storage (root, std::move (o));

        EXPECT_EQ (1, factoryCalls);
        EXPECT_TRUE (databaseOpenAtFactory);
        EXPECT_EQ (made, storage.cache.get());
        // The queries reach the cache through a static pointer, which has to be the very object
        // the storage holds, not a second one.
        EXPECT_EQ (made, appdatabase::request::QueryBase::_cache.load());
        EXPECT_TRUE (root.getChildFile ("XML").isDirectory());
        EXPECT_TRUE (root.getChildFile ("img").isDirectory());
        EXPECT_EQ (root.getChildFile ("img").getFullPathName(), BE_Base::imageDir);
        EXPECT_EQ (databaseFile(), storage.databaseFile);
        EXPECT_EQ (AccountIdentity::localCreatorId, storage.userAccount->getCreatorId());

        EXPECT_EQ (resources.totalSize(), databaseFile().getSize());
        EXPECT_EQ (databaseBytes, bytesOf (databaseFile()));
        EXPECT_NE (nullptr, storage.database->getSonoplateById (fx::annaLead));
        // The database is written under this temporary name first; one left behind would mean the
        // write was not finished or not cleared up.
        EXPECT_FALSE (root.getChildFile ("databaseV1.sqlite3.tmp").exists());
        EXPECT_FALSE (migratedFile().exists());
    }

    // The static pointer outlives the storage, so it has to be cleared at destruction, or later
    // queries would follow it to an index that no longer exists.
    EXPECT_EQ (nullptr, appdatabase::request::QueryBase::_cache.load());

    // With the key the file reads as a database and holds the fixture's presets plus the two SetUp
    // added for models 14 and 29.
    const storagetest::Connection keyed (databaseFile().getFullPathName().toStdString(), storage::configuredPageKey());
    EXPECT_EQ (std::to_string (fx::presetCount + 2), keyed.text ("SELECT count(*) FROM sonoplate"));
    // Without the key SQLite cannot make out its own header and answers SQLITE_NOTADB, which shows
    // that the file on disk is encrypted.
    EXPECT_EQ (SQLITE_NOTADB, storagetest::Connection (databaseFile().getFullPathName().toStdString()).run ("SELECT count(*) FROM sonoplate"));
}

TEST_F (StorageStartUp, OneWholeFileResourceServesToo)
{
    Resources whole;
    whole.add ("databaseV1_sqlite3", databaseBytes);
    // The first segment is there too, with 7 bytes that are no database. If the storage preferred
    // segments or mixed the two forms, the comparison of the bytes below would fail.
    whole.add ("dbsegmentaa", juce::MemoryBlock ("ignored", 7));
    auto o = options();
    o.embeddedResources = whole.lookup();

    SonoplateStorage storage (root, std::move (o));
    EXPECT_EQ (databaseBytes, bytesOf (databaseFile()));
    EXPECT_NE (nullptr, storage.database->getSonoplateById (fx::bertDeep));
}

TEST_F (StorageStartUp, ALaterStartLooksUpNothingAndLeavesTheFile)
{
    {
        SonoplateStorage first (root, options());
    }

    const auto bytes = bytesOf (databaseFile());
    // Taken after the first storage has been destroyed, because closing the database may itself
    // still write to the file.
    const auto modified = databaseFile().getLastModificationTime();
    // The first start needed its look-ups; from here on the count belongs to the second start
    // alone.
    resources.lookups = 0;

    {
        SonoplateStorage second (root, options());
        EXPECT_NE (nullptr, second.database->getSonoplateById (fx::annaLead));
    }

    EXPECT_EQ (0, resources.lookups);
    EXPECT_EQ (bytes, bytesOf (databaseFile()));
    EXPECT_EQ (modified, databaseFile().getLastModificationTime());
}

TEST_F (StorageStartUp, BadResourcesPutNothingInPlaceAndALaterGoodStartWritesTheFile)
{
    // The map is copied with its bytes, so spoiling one variant leaves the others and the good set
    // as they were.
    const auto good = resources.blocks;

    auto truncated = good;
    // Half of the last third is dropped: of 600 bytes in three segments of 200, 500 remain. The
    // start of the file is intact and only its length and end are wrong.
    truncated["dbsegmentac"].setSize (truncated["dbsegmentac"].getSize() / 2);

    auto damaged = good;
    auto& middle = damaged["dbsegmentab"];
    // Inverts 64 bytes about the middle of the file. Inverting changes a byte whatever its value,
    // and the length stays right, so a comparison of sizes alone would not notice this damage.
    for (size_t i = middle.getSize() / 2; i < middle.getSize() / 2 + 64; ++i)
        middle[i] = (char) ~middle[i];

    // The same content under another key.
    const auto otherKeyFile = asFile (scratch.path() / "other-key.sqlite3");
    {
        const storagetest::Connection other (otherKeyFile.getFullPathName().toStdString(), "another-key-of-32-characters-000");
        storagetest::fillContent (other, 50);
    }
    // Cut by the same helper, so names and form match the good segments and only the key of the
    // content differs.
    Resources otherKey;
    otherKey.addSegments (bytesOf (otherKeyFile));

    const std::pair<const char*, std::map<std::string, juce::MemoryBlock>> cases[] = {
        { "truncated segment", truncated },
        { "damaged segment", damaged },
        { "another key", otherKey.blocks },
        { "no resources", {} },
    };

    // The cases share one root. What a failed start leaves there, the 0-byte file, is found by the
    // next case, which must take it for a missing database again.
    for (const auto& [what, blocks] : cases)
    {
        SCOPED_TRACE (what);
        resources.blocks = blocks;

        {
            SonoplateStorage storage (root, options());
            EXPECT_EQ (nullptr, storage.database->getSonoplateById (fx::annaLead));
        }

        // The layer leaves a 0-byte file on a missing one, which counts as missing.
        EXPECT_EQ (0, databaseFile().getSize());
        // The rejected bytes must not stay under the temporary name either.
        EXPECT_FALSE (root.getChildFile ("databaseV1.sqlite3.tmp").exists());
    }

    // The good start comes on the folder that has been through all four failures, so none of them
    // may block a later write.
    resources.blocks = good;
    SonoplateStorage storage (root, options());
    EXPECT_EQ (databaseBytes, bytesOf (databaseFile()));
    EXPECT_NE (nullptr, storage.database->getSonoplateById (fx::annaLead));
}

// A first start whose database write the disk takes only in part, or refuses, or that fills the disk:
// no database file is left (nor its temporary) and the start goes on; the next start with room writes
// it.
TEST_F (StorageStartUp, AFirstStartThatCannotWriteTheDatabaseWritesItAtTheNextStart)
{
    for (const auto fault : { testsupport::FileFault::keepOnlyFirst, testsupport::FileFault::refuseAfter, testsupport::FileFault::failSync, testsupport::FileFault::cannotCreate })
    {
        SCOPED_TRACE ((int) fault);
        // The limit of half the database puts the break well inside the write, and the filter on
        // the temporary's name keeps the fault away from the other files the storage opens.
        testsupport::FaultyFiles files (fault, (juce::int64) databaseBytes.getSize() / 2, testsupport::FaultyFiles::named ("databaseV1.sqlite3.tmp"));
        auto o = options();
        o.openFile = files.opener();

        {
            SonoplateStorage storage (root, std::move (o));
            EXPECT_EQ (nullptr, storage.database->getSonoplateById (fx::annaLead));
            // A database that was never written is not a damaged one: no file of the user's was
            // found, so there is nothing to report.
            EXPECT_FALSE (storage.takeDamagedDatabaseReport().has_value());
        }

        // Proves that the fault struck. Without it the test would also pass if the storage did not
        // write through the given opener.
        EXPECT_GE (files.getStrikes(), 1);
        EXPECT_EQ (0, databaseFile().getSize());
        // The pattern matches the temporary as well, so exactly one hit means the 0-byte file and
        // nothing else.
        EXPECT_EQ (root.findChildFiles (juce::File::findFiles, false, "*database*").size(), 1);
    }

    SonoplateStorage storage (root, options());
    EXPECT_TRUE (bytesOf (databaseFile()) == databaseBytes);
    EXPECT_NE (nullptr, storage.database->getSonoplateById (fx::annaLead));
}

TEST_F (StorageStartUp, AFirstStartOnADiskThatFillsLeavesNoPartOfTheDatabase)
{
    // Room for the whole database and 4 MiB more, so that the last start, with the filling
    // removed, can succeed.
    testsupport::SmallDisk disk (4 * 1024 * 1024 + (std::uint64_t) databaseBytes.getSize());
    SONOPLATE_NEEDS_SMALL_DISK (disk);
    // Moves the whole fixture to the small disk, as databaseFile() and its siblings are derived
    // from root when called.
    root = asFile (disk.path()).getChildFile ("SonoPlate");

    for (const auto share : { 0.0, 0.3, 0.99 })
    {
        SCOPED_TRACE (share);
        // The order counts: the filling goes first, then the folder of the previous round, and the
        // disk is filled last. The space left is then measured without old files, and each round
        // is a first start.
        disk.makeRoom();
        ASSERT_TRUE (root.deleteRecursively());
        // For a database of 1,000,000 bytes the three rounds leave 0, 300,000 and 990,000 bytes:
        // no room at all, a break in the middle, and one just before the end.
        ASSERT_TRUE (disk.fillLeaving ((std::uint64_t) ((double) databaseBytes.getSize() * share)));

        {
            SonoplateStorage storage (root, options());
            EXPECT_EQ (nullptr, storage.database->getSonoplateById (fx::annaLead));
        }

        // On a full disk even the empty file may not come about. JUCE gives size 0 for a missing
        // file, so both outcomes pass, and the next check counts one file or none to match.
        EXPECT_LE (databaseFile().getSize(), 0);
        EXPECT_EQ (root.findChildFiles (juce::File::findFiles, false, "*database*").size(), databaseFile().exists() ? 1 : 0);
    }

    disk.makeRoom();
    SonoplateStorage storage (root, options());
    EXPECT_TRUE (bytesOf (databaseFile()) == databaseBytes);
    EXPECT_NE (nullptr, storage.database->getSonoplateById (fx::annaLead));
}

TEST_F (StorageStartUp, AnUnwritableCacheRootDisablesTheCacheAndStartUpGoesOn)
{
    ASSERT_TRUE (root.getParentDirectory().createDirectory());
    // A plain file takes the name of the folder, so neither the folder nor anything below it can
    // be created, whatever rights the test runs with.
    ASSERT_TRUE (root.replaceWithText ("a file where the folder should be"));

    SonoplateStorage storage (root, options());
    EXPECT_FALSE (storage.cacheStorage.isEnabled());
    EXPECT_EQ (nullptr, storage.database->getSonoplateById (fx::annaLead));
    // The settings must answer with their value although there is no folder to keep them in.
    EXPECT_EQ (360, storage.settings.getUserSettings()->getIntValue (SettingsStorage::settingsKeyUpdateRate));
    EXPECT_EQ ("a file where the folder should be", root.loadFileAsString());
}

// A file that is no database of ours is the user's all the same: it is never overwritten or removed,
// only kept aside, and the shipped database takes its name; the previous generation is not migrated
// into it.
TEST_F (StorageStartUp, AFileWithContentIsNeverOverwrittenOnlyKeptAside)
{
    ASSERT_TRUE (root.createDirectory());
    ASSERT_TRUE (databaseFile().replaceWithText ("the user's own bytes"));
    // Model 26 is one the migration does map, so if its file stays where it is, the reason is the
    // current database's file and not the model.
    writePreviousDatabase ({ 26 });

    {
        SonoplateStorage storage (root, options());
        EXPECT_NE (nullptr, storage.database->getSonoplateById (fx::annaLead));
        const auto report = storage.takeDamagedDatabaseReport();
        ASSERT_TRUE (report.has_value());
        EXPECT_TRUE (report->replaced);
        EXPECT_EQ ("the user's own bytes", report->keptAt.loadFileAsString());
        EXPECT_EQ (report->keptAt.getParentDirectory(), root);
    }

    EXPECT_EQ (databaseBytes, bytesOf (databaseFile()));
    EXPECT_TRUE (previousFile().existsAsFile());
    EXPECT_FALSE (migratedFile().exists());
}

// ---- a damaged database ----

class DamagedDatabaseStart : public StorageStartUp
{
protected:
    // Replaces the resources of the base fixture with a database free of user presets, so that the
    // three stored below are the only ones and the tests can state exact numbers of carried
    // presets. The storage made here is destroyed at the end of SetUp, so the tests begin with a
    // cleanly closed file.
    void SetUp() override
    {
        StorageStartUp::SetUp();

        // The shipped database carries no user presets, as a release's does.
        const auto shipped = asFile (scratch.path() / "shipped.sqlite3");
        {
            appdatabase::DBal db (shipped.getFullPathName().toRawUTF8());
            // VACUUM rebuilds the file after the deletion, so the removed rows leave no free pages
            // in it.
            ASSERT_EQ (SQLITE_OK, db.execute ("DELETE FROM sonoplate WHERE isUser=1; VACUUM;"));
        }
        ASSERT_TRUE (shipped.loadFileAsData (databaseBytes));
        resources.blocks.clear();
        resources.addSegments (databaseBytes);

        // A first start, and the user's presets stored after it: the highest rows of the preset table.
        SonoplateStorage first (root, options());

        for (int i = 0; i < 3; ++i)
        {
            // Handed over empty and filled in by the storage, so the id can be noted down only
            // after the call.
            juce::String id;
            const auto data = testsupport::presetData (i + 1, 40);
            ASSERT_TRUE (first.storeSonoplate ("Mine " + juce::String (i), id, data, 26, fx::harmony, "Harmony", "kept " + juce::String (i)));
            userPresets.push_back ({ id, "Mine " + juce::String (i), data });
        }
    }

    // The shipped presets' first leaf page of the preset table (page numbers from 1).
    int firstShippedPresetPage() const
    {
        // Asks SQLite's dbstat table for the leaf that comes first in the tree. Rows lie there in
        // the order of their row ids and the user's presets were stored last, so damage to this
        // page hits shipped rows. The file must still be whole when this is called.
        const storagetest::Connection keyed (databaseFile().getFullPathName().toStdString(), storage::configuredPageKey());
        return std::stoi (keyed.text ("SELECT pageno FROM dbstat WHERE name='sonoplate' AND pagetype='leaf' ORDER BY path LIMIT 1"));
    }

    int pageSize() const
    {
        const storagetest::Connection keyed (databaseFile().getFullPathName().toStdString(), storage::configuredPageKey());
        return std::stoi (keyed.text ("PRAGMA page_size"));
    }

    // The bytes of the pages the database uses (the file may go on past them).
    size_t usedBytes() const
    {
        // Page count times page size: 50 pages of 4096 bytes make 204,800 used bytes.
        const storagetest::Connection keyed (databaseFile().getFullPathName().toStdString(), storage::configuredPageKey());
        return (size_t) std::stoi (keyed.text ("PRAGMA page_count")) * (size_t) pageSize();
    }

    juce::Array<juce::File> keptFiles() const { return root.findChildFiles (juce::File::findFiles, false, "databaseV1.sqlite3.damaged-*"); }

    struct UserPreset
    {
        juce::String id, name;
        juce::MemoryBlock data;
    };

    std::vector<UserPreset> userPresets;
};

// Each way a database file is found damaged at a start: it is kept aside byte for byte, the shipped
// database takes its place with the user presets that can still be read, the report says so, and the
// next start finds a whole database and touches nothing.
TEST_F (DamagedDatabaseStart, TheDamagedFileIsKeptAsideAndTheReadablePresetsCarriedOver)
{
    const auto good = bytesOf (databaseFile());
    const auto otherProgram = asFile (scratch.path() / "other-program.sqlite3");
    {
        // Opened without a key, so this is a sound SQLite file that merely belongs to someone
        // else; it must be kept aside like the broken ones.
        const storagetest::Connection other (otherProgram.getFullPathName().toStdString());
        ASSERT_EQ (SQLITE_OK, other.exec ("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('theirs');"));
    }
    const auto otherKey = asFile (scratch.path() / "other-key.sqlite3");
    {
        const storagetest::Connection other (otherKey.getFullPathName().toStdString(), "another-key-of-32-characters-000");
        storagetest::fillContent (other, 50);
    }

    // Works on a fresh copy and changes a single bit, so each flipped case differs from the good
    // file in just that place. The offset must lie within the file.
    const auto flipped = [&good] (size_t offset)
    {
        auto bytes = good;
        static_cast<char*> (bytes.getData())[offset] ^= 0x01;
        return bytes;
    };

    // As long as the good file, so its size gives no hint of the damage.
    juce::MemoryBlock zeros (good.getSize(), true);
    auto noise = good;
    // A fixed seed makes the noise the same in every run, so a failure can be repeated.
    juce::Random random (93);
    for (size_t i = 0; i < noise.getSize(); ++i)
        static_cast<char*> (noise.getData())[i] = (char) random.nextInt (256);

    // Pages count from 1, so page 5 of 4096 bytes begins at 4 * 4096 = 16384. This and the used
    // size are worked out before the loop, since they can be asked only of a readable file.
    const auto shippedPage = (size_t) (firstShippedPresetPage() - 1) * (size_t) pageSize();
    const auto used = usedBytes();

    // The numbers follow from what stays readable. The first page holds the header and the schema,
    // so without it no table can be found and nothing is carried. Damage to one leaf of shipped
    // rows leaves all three user presets readable. The file cut short ends inside a page at about
    // half the used pages, and how many rows survive that is not foretold.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        int carried; // -1: some, each as it was
    } cases[] = {
        { "zeros", zeros, 0 },
        { "random bytes", noise, 0 },
        { "cut short", juce::MemoryBlock (good.getData(), used / 2 + 100), -1 },
        { "one byte of the header page flipped", flipped (100), 0 },
        { "encrypted with another key", bytesOf (otherKey), 0 },
        { "another program's database", bytesOf (otherProgram), 0 },
        { "one damaged page of the shipped presets", flipped (shippedPage + 200), 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Files kept aside in the previous round are removed, so that the count of one below
        // speaks of this case alone.
        for (const auto& kept : keptFiles())
            ASSERT_TRUE (kept.deleteFile());
        ASSERT_TRUE (databaseFile().replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        {
            SonoplateStorage storage (root, options());
            const auto report = storage.takeDamagedDatabaseReport();
            ASSERT_TRUE (report.has_value());
            EXPECT_FALSE (storage.takeDamagedDatabaseReport().has_value()); // told once
            EXPECT_TRUE (report->replaced);
            EXPECT_TRUE (report->why.isNotEmpty());

            ASSERT_EQ (keptFiles().size(), 1);
            EXPECT_EQ (report->keptAt, keptFiles()[0]);
            EXPECT_TRUE (bytesOf (report->keptAt) == c.bytes);

            // Where the number cannot be foretold, three is the upper bound; the count of presets
            // found, compared further down, ties the reported number to the truth.
            if (c.carried >= 0)
                EXPECT_EQ (report->presetsCarriedOver, c.carried);
            else
                EXPECT_LE (report->presetsCarriedOver, 3);

            // The shipped content is back, and every preset that was carried is as it was.
            EXPECT_NE (nullptr, storage.database->getSonoplateById (fx::annaLead));
            int found = 0;

            for (const auto& preset : userPresets)
            {
                // A preset that is missing is no failure here. It only lowers the count, which
                // must then agree with the report.
                if (const auto stored = storage.database->getSonoplateById (preset.id))
                {
                    ++found;
                    EXPECT_EQ (stored->name, preset.name);
                    EXPECT_TRUE (stored->data == preset.data);
                    EXPECT_TRUE (stored->isUser);
                }
            }

            EXPECT_EQ (found, report->presetsCarriedOver);
        }

        // The next start finds the database whole: nothing is kept aside again.
        const auto replaced = bytesOf (databaseFile());
        {
            SonoplateStorage again (root, options());
            EXPECT_FALSE (again.takeDamagedDatabaseReport().has_value());
        }
        EXPECT_TRUE (bytesOf (databaseFile()) == replaced);
        EXPECT_EQ (keptFiles().size(), 1);
        // The replacement is built under this name before it takes the damaged file's place, so
        // none may remain.
        EXPECT_FALSE (root.getChildFile ("databaseV1.sqlite3.fresh").exists());
    }
}

// A clean close leaves the file's identity beside it, and a start that finds the file just as it was
// closed does not read every page again. A file changed in place, even with its modification time put
// back, is checked again.
TEST_F (DamagedDatabaseStart, AFileUntouchedSinceACleanCloseIsTrustedAndAnyChangeIsCheckedAgain)
{
    // SetUp has closed its storage by now, so the mark must exist before the test starts one of
    // its own.
    const auto mark = databaseFile().getSiblingFile ("databaseV1.sqlite3.closed");
    ASSERT_TRUE (mark.existsAsFile());
    EXPECT_EQ (mark.loadFileAsString(), appdatabase::fileIdentity (databaseFile()));

    {
        SonoplateStorage storage (root, options());
        EXPECT_FALSE (storage.takeDamagedDatabaseReport().has_value());
        juce::String id;
        // A fourth user preset beside the three from SetUp. It makes this run change the file, and
        // it is counted in the 4 at the end.
        ASSERT_TRUE (storage.storeSonoplate ("Written", id, testsupport::presetData (9, 40), 26, fx::harmony, "Harmony", ""));
    }

    // The run wrote to it: the mark follows.
    EXPECT_EQ (mark.loadFileAsString(), appdatabase::fileIdentity (databaseFile()));

    // One byte of a page changed where the file lies, its modification time put back.
    const auto modified = databaseFile().getLastModificationTime();
    {
        // Lies 200 bytes into a leaf of shipped presets, so all user presets stay readable while
        // the page itself is spoilt.
        const auto offset = (juce::int64) (firstShippedPresetPage() - 1) * pageSize() + 200;
        juce::FileInputStream in (databaseFile());
        ASSERT_TRUE (in.setPosition (offset));
        const auto byte = (char) (in.readByte() ^ 0x01);
        // JUCE opens an existing file for output without cutting it, at its end; setPosition goes
        // back, so one byte is overwritten and the size stays the same.
        juce::FileOutputStream out (databaseFile());
        ASSERT_TRUE (out.setPosition (offset) && out.write (&byte, 1));
    }
    // Must come after the block above, because the stream writes out its buffer when it is
    // destroyed and would set a new time. Size and modification time are now as before, so they
    // alone cannot give the change away.
    ASSERT_TRUE (databaseFile().setLastModificationTime (modified));

    SonoplateStorage storage (root, options());
    const auto report = storage.takeDamagedDatabaseReport();
    ASSERT_TRUE (report.has_value());
    EXPECT_TRUE (report->replaced);
    EXPECT_EQ (report->presetsCarriedOver, 4);
}

// A database another connection holds locked cannot be checked: it is used as it is, never taken for
// damaged.
TEST_F (DamagedDatabaseStart, ADatabaseThatIsBusyIsNotTakenForDamaged)
{
    const auto before = bytesOf (databaseFile());
    appdatabase::DBal other (databaseFile().getFullPathName().toRawUTF8());
    // The transaction writes nothing and is rolled back below, so any difference in the file's
    // bytes would come from the storage.
    ASSERT_EQ (SQLITE_OK, other.execute ("BEGIN EXCLUSIVE"));

    {
        SonoplateStorage storage (root, options());
        EXPECT_FALSE (storage.takeDamagedDatabaseReport().has_value());
    }

    EXPECT_EQ (SQLITE_OK, other.execute ("ROLLBACK"));
    EXPECT_TRUE (bytesOf (databaseFile()) == before);
    EXPECT_TRUE (keptFiles().isEmpty());
}

// Without room for the fresh database (its write cut short) the damaged file stays where it is,
// untouched, and the report says it was not replaced; a later start with room replaces it.
TEST_F (DamagedDatabaseStart, WithoutRoomForAFreshDatabaseTheDamagedOneStaysForALaterStart)
{
    juce::MemoryBlock zeros (bytesOf (databaseFile()).getSize(), true);
    ASSERT_TRUE (databaseFile().replaceWithData (zeros.getData(), zeros.getSize()));
    // Only the first 100,000 bytes of the fresh copy are kept. The fault strikes only if the
    // database is larger than that, which the count of strikes confirms.
    testsupport::FaultyFiles files (testsupport::FileFault::keepOnlyFirst, 100000, testsupport::FaultyFiles::named ("databaseV1.sqlite3.fresh.tmp"));
    auto o = options();
    o.openFile = files.opener();

    {
        SonoplateStorage storage (root, std::move (o));
        const auto report = storage.takeDamagedDatabaseReport();
        ASSERT_TRUE (report.has_value());
        EXPECT_FALSE (report->replaced);
        // With nothing moved aside there is no place to name, so the report carries an empty File.
        EXPECT_EQ (report->keptAt, juce::File());
        EXPECT_GE (files.getStrikes(), 1);
    }

    EXPECT_TRUE (bytesOf (databaseFile()) == zeros);
    EXPECT_TRUE (keptFiles().isEmpty());
    // The pattern covers the fresh database and its temporary, so neither half-written file takes
    // up room until the next start.
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, false, "databaseV1.sqlite3.fresh*").size(), 0);

    // These options have no faulty opener, so this is the later start with room.
    SonoplateStorage storage (root, options());
    const auto report = storage.takeDamagedDatabaseReport();
    ASSERT_TRUE (report.has_value());
    EXPECT_TRUE (report->replaced);
    EXPECT_NE (nullptr, storage.database->getSonoplateById (fx::annaLead));
    EXPECT_TRUE (bytesOf (report->keptAt) == zeros);
}

class VersionZeroMigration : public StorageStartUp
{
protected:
    // Returns the storage on the heap, so that a test can end a start with reset() and begin
    // another. The result of createDirectory is not checked, as most callers have made the folder
    // and written the old database into it already.
    std::unique_ptr<SonoplateStorage> start()
    {
        root.createDirectory();
        return std::make_unique<SonoplateStorage> (root, options());
    }
};

TEST_F (VersionZeroMigration, MappedUserPresetsAreCopiedAndTheOldFileMovesAside)
{
    ASSERT_TRUE (root.createDirectory());
    // 26 and 40 are models with a mapping; 14, 29 and 77 have none, whether or not the shipped
    // database has presets of them, as it has of 14 and 29 but not of 77.
    writePreviousDatabase ({ 26, 40, 14, 29, 77 });
    const auto storage = start();

    const auto copied = storage->database->getSonoplateById ("old-26");
    ASSERT_NE (nullptr, copied);
    EXPECT_TRUE (copied->isUser);
    // The old column userId becomes artistId, while product, effect and effect name below come
    // from the mapping of model 26.
    EXPECT_EQ ("old-user", copied->artistId);
    EXPECT_EQ (fx::ostrelPedal, copied->productId);
    EXPECT_EQ (fx::harmony, copied->effectId);
    EXPECT_EQ ("Harmony", copied->sonoplateEffectName);
    EXPECT_EQ ("Old 26", copied->name);
    EXPECT_EQ ("kept", copied->description);
    // The length is given because the bytes are data, not text with an end mark.
    EXPECT_EQ (juce::MemoryBlock ("\x01\x02\x03\x04\x05", 5), copied->data);
    // Compared as points in time, so the stored form may differ from the old text with its +01:00
    // offset.
    EXPECT_EQ (juce::Time::fromISO8601 ("2019-01-02T03:04:05.000+01:00"), copied->created);

    const auto bass = storage->database->getSonoplateById ("old-40");
    ASSERT_NE (nullptr, bass);
    EXPECT_EQ (fx::bassX, bass->productId);

    for (const auto* unmapped : { "old-14", "old-29", "old-77" })
        EXPECT_EQ (nullptr, storage->database->getSonoplateById (unmapped)) << unmapped;

    EXPECT_FALSE (previousFile().exists());
    EXPECT_TRUE (migratedFile().existsAsFile());
}

TEST_F (VersionZeroMigration, OnlyUnmappedModelsCopyNothingButTheOldFileMovesAside)
{
    ASSERT_TRUE (root.createDirectory());
    // Nothing here can be copied, yet the migration counts as done; if the file kept its name,
    // later starts would meet it again.
    writePreviousDatabase ({ 14, 29 });
    const auto storage = start();

    EXPECT_EQ (nullptr, storage->database->getSonoplateById ("old-14"));
    EXPECT_EQ (nullptr, storage->database->getSonoplateById ("old-29"));
    EXPECT_TRUE (migratedFile().existsAsFile());
    EXPECT_FALSE (previousFile().exists());
}

TEST_F (VersionZeroMigration, AnOldFileThatIsNoDatabaseKeepsItsName)
{
    ASSERT_TRUE (root.createDirectory());
    ASSERT_TRUE (previousFile().replaceWithText ("this is not a database, just some text that is long enough to look like one..."));
    const auto before = bytesOf (previousFile());

    // reset() destroys the storage at once, so the file is judged after a complete run. The second
    // start shows that the first neither moved nor changed the old file.
    start().reset();
    EXPECT_TRUE (previousFile().existsAsFile());
    EXPECT_FALSE (migratedFile().exists());

    start().reset();
    EXPECT_EQ (before, bytesOf (previousFile()));
    EXPECT_FALSE (migratedFile().exists());
}

TEST_F (VersionZeroMigration, AnOldFileWithoutUserPresetsKeepsItsName)
{
    ASSERT_TRUE (root.createDirectory());
    {
        const storagetest::Connection old (previousFile().getFullPathName().toStdString());
        // A readable database this time, but without the table the migration reads from, so the
        // refusal has to come from its content and not from a failed open.
        ASSERT_EQ (SQLITE_OK, old.exec ("CREATE TABLE somethingElse (x INTEGER)"));
    }

    const auto storage = start();
    EXPECT_TRUE (previousFile().existsAsFile());
    EXPECT_FALSE (migratedFile().exists());
    EXPECT_NE (nullptr, storage->database->getSonoplateById (fx::annaLead));
}

TEST_F (VersionZeroMigration, NothingHappensWhenBothFilesExist)
{
    {
        // This start creates the current database, and the old one is written only afterwards. The
        // next start therefore finds both, and a present database keeps the migration from
        // running, even for the mapped model 26.
        SonoplateStorage first (root, options());
    }

    writePreviousDatabase ({ 26 });
    const auto storage = start();
    EXPECT_EQ (nullptr, storage->database->getSonoplateById ("old-26"));
    EXPECT_TRUE (previousFile().existsAsFile());
    EXPECT_FALSE (migratedFile().exists());
}

TEST_F (VersionZeroMigration, ACacheRootWithAQuoteWorks)
{
    // The apostrophe would end an SQL string if the path were pasted into a statement as it is.
    // The old file is written under this root too, so the migration has to cope with the path.
    root = asFile (home.path() / "Bob's Folder" / "SonoPlate");
    ASSERT_TRUE (root.createDirectory());
    writePreviousDatabase ({ 26 });

    const auto storage = start();
    EXPECT_NE (nullptr, storage->database->getSonoplateById ("old-26"));
    EXPECT_TRUE (migratedFile().existsAsFile());
}

TEST (AccountIdentity, LocalUntilLoggedIn)
{
    LocalAccountIdentity account;
    // Written out rather than taken from the constant, because the word itself is stored in the
    // rows of presets.
    EXPECT_EQ ("local", account.getCreatorId());

    account.logIn ("u8Xk2");
    EXPECT_EQ ("u8Xk2", account.getCreatorId());

    account.logOut();
    EXPECT_EQ ("local", account.getCreatorId());
}

TEST_F (StorageStartUp, TheGivenAccountIsTheOneTheStorageReads)
{
    // The test keeps its share of the account and logs in only after the storage exists. The new
    // id must show, so the storage may not hold a copy of the id from its start.
    auto account = std::make_shared<LocalAccountIdentity>();
    auto o = options();
    o.account = account;

    SonoplateStorage storage (root, std::move (o));
    account->logIn ("u8Xk2");
    EXPECT_EQ ("u8Xk2", storage.userAccount->getCreatorId());
}
} // namespace
