// The split of a database file into lettered segments and their join at start-up, and the preparation
// that makes a filled database the one a first start finds.
#include "StorageTestSupport.h"

#include "storage/ShippedDatabase.h"
#include "support/juce/FaultyFiles.h"

#include <map>

namespace
{
using storagetest::asFile;

// The most bytes a segment may hold in these tests, small so that even the database that needs
// four segments is only 12289 bytes long.
constexpr juce::int64 segmentSize = 4096;

juce::MemoryBlock randomBytes (juce::int64 size)
{
    juce::MemoryBlock bytes ((size_t) size);
    // The seed depends on the size alone, so the same size gives the same bytes in a later run and
    // a failing case can be repeated.
    juce::Random random (size + 7);

    for (size_t i = 0; i < bytes.getSize(); ++i)
        bytes[i] = (char) random.nextInt (256);

    return bytes;
}

// The segment files of a folder as named resources.
class SegmentFiles
{
public:
    // Tries the whole alphabet and doesn't stop at a gap, so a segment beyond those a split should
    // write still ends up in the map and shows in its size. An empty segment file would count too,
    // as its entry is made before the load.
    explicit SegmentFiles (const juce::File& folder)
    {
        for (int i = 0; i < 26; ++i)
            if (const auto file = folder.getChildFile (appdatabase::dbSegmentName (i)); file.existsAsFile())
                file.loadFileAsData (blocks[appdatabase::dbSegmentName (i).toStdString()]);
    }

    // The returned function keeps a pointer to this object and hands out pointers into its blocks,
    // so the object has to outlive both the function and the data read through it. An unknown name
    // gives null and a size of 0, which is how the join learns that a segment is absent.
    appdatabase::NamedResourceLookup lookup() const
    {
        return [this] (const char* name, int& size) -> const char*
        {
            const auto found = blocks.find (name);
            size = found != blocks.end() ? (int) found->second.getSize() : 0;
            return found != blocks.end() ? static_cast<const char*> (found->second.getData()) : nullptr;
        };
    }

    std::map<std::string, juce::MemoryBlock> blocks;
};

class SegmentSplit : public ::testing::Test
{
protected:
    // Leaves the written bytes in input for a later comparison, replacing those of the call
    // before. For size 0, create() accepts a file that already exists without emptying it, so an
    // empty database has to be asked for before a larger one in the same test.
    juce::File writeDatabase (juce::int64 size)
    {
        const auto file = asFile (folder.path() / "database.sqlite3");
        input = randomBytes (size);
        // replaceWithData removes the file for no bytes.
        EXPECT_TRUE (size == 0 ? file.create().wasOk() : file.replaceWithData (input.getData(), input.getSize()));
        return file;
    }

    // Declared before segments, whose initialiser asks it for its path; members are initialised in
    // the order of declaration. The segments folder itself isn't created here, so a test can tell
    // whether the split made it.
    testsupport::TempFolder folder { "sonoplate-segments" };
    juce::File segments = asFile (folder.path() / "segments");
    juce::MemoryBlock input;
};

// The index picks the last letter, counted from a: 0 gives dbsegmentaa and 2 gives dbsegmentac.
// The base name exists as two constants, and the last check keeps them equal.
TEST (SegmentNames, AreTheBaseNameAndALetter)
{
    EXPECT_EQ ("dbsegmentaa", appdatabase::dbSegmentName (0));
    EXPECT_EQ ("dbsegmentac", appdatabase::dbSegmentName (2));
    EXPECT_EQ (appdatabase::dbSegmentBaseName, SonoplateStorage::dbSegmentBaseName);
}

TEST_F (SegmentSplit, JoinedSegmentsGiveBackTheInput)
{
    struct Case
    {
        juce::int64 size;
        int segmentCount;
    };

    // The sizes sit on both sides of a segment boundary: 4096 bytes fill one segment, 4097 need a
    // second one for the last byte, and 12288 fill three, the most the split takes by default. The
    // empty case comes first because writeDatabase can't empty an existing file.
    for (const auto& c : { Case { 0, 0 }, Case { 1, 1 }, Case { segmentSize, 1 }, Case { segmentSize + 1, 2 }, Case { 3 * segmentSize, 3 } })
    {
        SCOPED_TRACE (c.size);
        // A split keeps segments it doesn't write itself, so without this the counts below would
        // depend on the order of the cases.
        segments.deleteRecursively();
        const auto database = writeDatabase (c.size);

        ASSERT_EQ ("", appdatabase::splitIntoSegments (database, segments, segmentSize));

        const SegmentFiles files (segments);
        EXPECT_EQ ((size_t) c.segmentCount, files.blocks.size());
        // Counts files of any name, where the map above holds lettered ones only; together they
        // show that the split leaves no other file behind.
        EXPECT_EQ (c.segmentCount, segments.getNumberOfChildFiles (juce::File::findFiles));

        for (const auto& [name, bytes] : files.blocks)
            EXPECT_LE ((juce::int64) bytes.getSize(), segmentSize) << name;

        const auto joined = asFile (folder.path() / "joined");

        if (c.size == 0)
        {
            // Nothing to carry: the start-up finds no first segment and writes nothing.
            EXPECT_FALSE (appdatabase::joinResources (files.lookup(), joined));
            EXPECT_FALSE (joined.exists());
            continue;
        }

        // From the second non-empty case on, the joined file of the case before is still there, so
        // the comparison below also shows that the join replaces old content and doesn't append to
        // it.
        ASSERT_TRUE (appdatabase::joinResources (files.lookup(), joined));
        juce::MemoryBlock output;
        ASSERT_TRUE (joined.loadFileAsData (output));
        EXPECT_EQ (input, output);
    }
}

TEST_F (SegmentSplit, MoreThanTheStartUpReadsIsRefusedBeforeAnythingIsWritten)
{
    // One byte more than three full segments: 12289 bytes would need a fourth segment, for that
    // byte alone.
    const auto database = writeDatabase (3 * segmentSize + 1);

    const auto error = appdatabase::splitIntoSegments (database, segments, segmentSize);

    EXPECT_TRUE (error.contains ("4 segments")) << error;
    EXPECT_TRUE (error.contains ("at most " + juce::String (segmentSize) + " bytes")) << error;
    EXPECT_EQ (0, segments.getNumberOfChildFiles (juce::File::findFiles));
}

TEST_F (SegmentSplit, ASegmentOfTheSameNameIsReplacedAndOthersStay)
{
    ASSERT_TRUE (segments.createDirectory());
    // Far longer than the 10 bytes that replace it, so a write that didn't cut off the old content
    // would show in the size below.
    ASSERT_TRUE (segments.getChildFile ("dbsegmentaa").replaceWithText (juce::String::repeatedString ("x", 10000)));
    ASSERT_TRUE (segments.getChildFile ("dbsegmentab").replaceWithText ("an earlier, larger split"));
    const auto database = writeDatabase (10);

    ASSERT_EQ ("", appdatabase::splitIntoSegments (database, segments, segmentSize));

    EXPECT_EQ (10, segments.getChildFile ("dbsegmentaa").getSize());
    EXPECT_TRUE (segments.getChildFile ("dbsegmentab").existsAsFile());
}

// A segment the disk takes only in part (or refuses, or cannot sync), first, in the middle or last: the
// split fails naming it, and no segment it wrote is left.
TEST_F (SegmentSplit, ASegmentTheDiskCannotTakeWholeFailsTheSplitAndLeavesNone)
{
    // Exactly three full segments, so the three names below are the first, the middle and the last
    // one written. The fault is set at 2048 bytes, halfway through a segment.
    const auto database = writeDatabase (3 * segmentSize);

    for (const auto* name : { "dbsegmentaa", "dbsegmentab", "dbsegmentac" })
    {
        for (const auto fault : { testsupport::FileFault::keepOnlyFirst, testsupport::FileFault::refuseAfter, testsupport::FileFault::failSync })
        {
            SCOPED_TRACE (juce::String (name) + " " + juce::String ((int) fault));
            segments.deleteRecursively();
            const testsupport::FaultyFiles files (fault, segmentSize / 2, testsupport::FaultyFiles::named (name));
            checkedwrite::Options writing;
            writing.open = files.opener();

            const auto error = appdatabase::splitIntoSegments (database, segments, segmentSize, appdatabase::dbSegmentCount, writing);
            EXPECT_TRUE (error.contains (name)) << error;
            // Shows that the fault was really met; otherwise the split could have failed for
            // another reason and the case would prove nothing.
            EXPECT_GE (files.getStrikes(), 1);
            // With the fault in dbsegmentac, this covers the two segments before it as well, which
            // the disk took whole.
            EXPECT_EQ (segments.getNumberOfChildFiles (juce::File::findFiles, "*"), 0);
        }
    }
}

TEST_F (SegmentSplit, AMissingDatabaseIsAnError)
{
    EXPECT_NE ("", appdatabase::splitIntoSegments (asFile (folder.path() / "absent"), segments, segmentSize));
    EXPECT_FALSE (segments.exists());
}

// The named fixture as the content service leaves it: without the local artist.
class InitialDatabase : public storagetest::NamedDatabase
{
protected:
    // The base class goes first, as exec needs the database it opens. With the row deleted, a
    // local artist found after the preparation must have been put there by it.
    void SetUp() override
    {
        NamedDatabase::SetUp();
        ASSERT_EQ (SQLITE_OK, exec ("DELETE FROM artist WHERE creatorId='local'"));
    }

    // For queries that give a number, such as COUNT(*); std::stoi throws on text that doesn't
    // start with one.
    int count (const std::string& sql) const { return std::stoi (text (sql)); }
};

TEST_F (InitialDatabase, HasTheLocalArtistCurrentPicturesAndNoUserPresets)
{
    appdatabase::SonoplateRecord user;
    user.id = "a-user-preset";
    user.creatorId = "local";
    user.isUser = true;
    ASSERT_TRUE (db->createOrUpdateSonoplate (user));
    // Makes sure the fixture has artists with outdated pictures, since the check after the
    // preparation would otherwise pass with no work done.
    ASSERT_GT (count ("SELECT COUNT(*) FROM artist WHERE updated>graphicsUpdated"), 0);
    const auto serverPresets = count ("SELECT COUNT(*) FROM sonoplate WHERE isUser=0");
    const auto artists = count ("SELECT COUNT(*) FROM artist");
    // The preparation gets the file and not this connection, so the connection is given up first.
    // Counts to compare with have to be taken before this line, and open() is needed before the
    // next query.
    db.reset();

    ASSERT_EQ ("", appdatabase::prepareInitialDatabase (file));

    open();
    // In SQLite, joining text with NULL gives NULL, so a single column left unset would make the
    // whole comparison fail.
    EXPECT_EQ ("Local User|local-user.png|1", text ("SELECT name || '|' || locationImageMain || '|' || canBeEdited FROM artist WHERE creatorId='local'"));
    EXPECT_EQ (artists + 1, count ("SELECT COUNT(*) FROM artist"));
    EXPECT_EQ (0, count ("SELECT COUNT(*) FROM sonoplate WHERE isUser=1"));
    EXPECT_EQ (serverPresets, count ("SELECT COUNT(*) FROM sonoplate"));

    // NULL is asked for separately because a comparison with NULL is never true, and a row without
    // graphicsUpdated would slip through the first condition.
    for (const auto* table : { "artist", "product", "effect", "productType", "selectType" })
        EXPECT_EQ (0, count (std::string ("SELECT COUNT(*) FROM ") + table + " WHERE updated>graphicsUpdated OR graphicsUpdated IS NULL")) << table;

    EXPECT_TRUE (db->integrityCheckPasses());
}

TEST_F (InitialDatabase, ACopyThatHoldsTheLocalArtistGetsOneRowOfItsValues)
{
    // A live database's copy: "local" is there, with other values.
    ASSERT_EQ (SQLITE_OK, exec ("INSERT INTO artist (creatorId, name, description, urlWebsite, urlImageMain, locationImageMain, canBeEdited, created, updated, graphicsUpdated) "
                                "VALUES ('local', 'Someone', 'x', 'w', 'u', 'other.png', 0, 5, 6, 1)"));
    db.reset();

    ASSERT_EQ ("", appdatabase::prepareInitialDatabase (file));

    open();
    EXPECT_EQ ("1", text ("SELECT COUNT(*) FROM artist WHERE creatorId='local'"));
    // The three bars in a row enclose two empty columns, urlWebsite and urlImageMain, which held w
    // and u before. The times 5, 6 and 1 have all become 0.
    EXPECT_EQ ("Local User|Description of the local user of this app|||local-user.png|1|0|0|0",
               text ("SELECT name || '|' || description || '|' || urlWebsite || '|' || urlImageMain || '|' || locationImageMain || '|' "
                     "|| canBeEdited || '|' || created || '|' || updated || '|' || graphicsUpdated FROM artist WHERE creatorId='local'"));
}

TEST_F (InitialDatabase, StopsAtTheFirstFailingStatementAndNamesIt)
{
    appdatabase::SonoplateRecord user;
    user.id = "a-user-preset";
    user.isUser = true;
    ASSERT_TRUE (db->createOrUpdateSonoplate (user));
    // Without its table, the update of selectType is the statement that fails, and the error has
    // to name it.
    ASSERT_EQ (SQLITE_OK, exec ("DROP TABLE selectType"));
    const auto userPresets = text ("SELECT COUNT(*) FROM sonoplate WHERE isUser=1");
    db.reset();

    // Nothing after the failing statement runs: the user preset stays.
    const auto error = appdatabase::prepareInitialDatabase (file);

    EXPECT_TRUE (error.contains ("UPDATE selectType")) << error;
    open();
    EXPECT_EQ (userPresets, text ("SELECT COUNT(*) FROM sonoplate WHERE isUser=1"));
    // SQLite can create a missing file on opening it, so the path is checked afterwards too: the
    // error must not leave an empty database there.
    EXPECT_NE ("", appdatabase::prepareInitialDatabase (asFile (folder.path() / "absent.sqlite3")));
    EXPECT_FALSE (asFile (folder.path() / "absent.sqlite3").exists());
}
} // namespace
