// The package refresh against the loopback content service: the set of six committed together or not at
// all, the key rules, exit requests and failed commits.
#include "ContentTestSupport.h"
#include "ServiceTestSupport.h"

#include "content/ContentServiceConfig.h"
#include "support/SmallDisk.h"
#include "support/juce/CapturingLogger.h"
#include "support/juce/FaultyFiles.h"

namespace
{
using Service = testsupport::LoopbackContentService;
using Fault = Service::Fault;
using Kind = Fault::Kind;

constexpr CacheStorage::XmlFileTypes allFiles[] = { CacheStorage::products, CacheStorage::effects, CacheStorage::artists, CacheStorage::sonoplates, CacheStorage::productTypes, CacheStorage::selectTypes };

using servicetest::IdleThread;
using servicetest::StepRecorder;

class Refresh : public contenttest::ContentDatabase
{
protected:
    void SetUp() override
    {
        ContentDatabase::SetUp();
        makeLoopbackCache (service);
    }

    juce::File cacheFile (CacheStorage::XmlFileTypes type) const { return cache->storage.getXmlFolder().getChildFile (CacheStorage::xmlFileName (type)); }

    juce::File temporaryOf (CacheStorage::XmlFileTypes type) const { return cacheFile (type).withFileExtension ("xml.tmp"); }

    // Every cache file's bytes, in file-type order.
    juce::StringArray cacheFiles() const
    {
        juce::StringArray texts;

        for (const auto type : allFiles)
            texts.add (cacheFile (type).loadFileAsString());

        return texts;
    }

    int temporaries() const { return cache->storage.getXmlFolder().getNumberOfChildFiles (juce::File::findFiles, "*.tmp"); }

    // Cache files that differ from anything the service sends.
    void writeOldCacheFiles()
    {
        for (const auto type : allFiles)
            ASSERT_TRUE (cacheFile (type).replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Old/>"));
    }

    juce::StringArray keysSent() const
    {
        juce::StringArray keys;

        for (const auto& request : service.getRequests())
            keys.add (request.key);

        return keys;
    }

    bool refresh (bool& downloaded, bool full, juce::Thread* thread = nullptr, ProgressReceiver* receiver = nullptr)
    {
        return cache->RefreshXmlOnline (downloaded, full, thread, receiver);
    }

    Service service;
};

TEST_F (Refresh, AFirstRunWritesTheSixPackagesInRequestOrder)
{
    bool downloaded = false;
    StepRecorder receiver;

    ASSERT_TRUE (refresh (downloaded, false, nullptr, &receiver));
    EXPECT_TRUE (downloaded);
    EXPECT_EQ (temporaries(), 0);

    juce::StringArray operations;

    for (const auto& request : service.getRequests())
        operations.add (request.operation);

    EXPECT_EQ (operations, juce::StringArray ({ "GetAllSonoplatesFullBeta", "GetAllArtistsFullBeta", "GetAllProductsFullBeta", "GetAllEffectsFullBeta", "GetAllProductTypesFull", "GetAllSelectTypes" }));
    EXPECT_EQ (receiver.texts, juce::StringArray ({ "Downloading 1 of 6 packages...", "Downloading 2 of 6 packages...", "Downloading 3 of 6 packages...", "Downloading 4 of 6 packages...", "Downloading 5 of 6 packages...", "Downloading 6 of 6 packages..." }));

    // Each package in its own file, as the service sent it.
    EXPECT_TRUE (cacheFile (CacheStorage::sonoplates).loadFileAsString().contains ("GetAllSonoplatesFullBetaResult"));
    EXPECT_TRUE (cacheFile (CacheStorage::selectTypes).loadFileAsString().contains ("GetAllSelectTypesResult"));
}

TEST_F (Refresh, RepliesEqualToTheCacheFilesOnlyTouchThem)
{
    bool downloaded = false;
    ASSERT_TRUE (refresh (downloaded, true));
    const auto before = cacheFiles();
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2);

    for (const bool full : { false, true })
    {
        SCOPED_TRACE (full ? "full" : "not full");

        for (const auto type : allFiles)
            ASSERT_TRUE (cacheFile (type).setLastModificationTime (old));

        ASSERT_TRUE (refresh (downloaded, full));
        EXPECT_EQ (downloaded, full);
        EXPECT_EQ (cacheFiles(), before);
        EXPECT_EQ (temporaries(), 0);

        for (const auto type : allFiles)
            EXPECT_GT (cacheFile (type).getLastModificationTime(), old + juce::RelativeTime::hours (1)) << CacheStorage::xmlFileName (type);
    }
}

TEST_F (Refresh, AFailedFourthRequestEndsTheRunBeforeTheRestAndCommitsNothing)
{
    writeOldCacheFiles();
    const auto before = cacheFiles();

    // A leftover of an interrupted run, for a package the run never reaches.
    ASSERT_TRUE (temporaryOf (CacheStorage::selectTypes).replaceWithText ("left over"));

    Fault fault;
    fault.kind = Kind::serverErrorPage;
    service.addFault (content::operations::getAllEffectsFullBeta, fault);

    bool downloaded = true;
    EXPECT_FALSE (refresh (downloaded, true));
    EXPECT_FALSE (downloaded);
    EXPECT_EQ (service.countRequests (content::operations::getAllEffectsFullBeta), 1);
    EXPECT_EQ (service.countRequests (content::operations::getAllProductTypesFull), 0);
    EXPECT_EQ (service.countRequests (content::operations::getAllSelectTypes), 0);
    EXPECT_EQ (temporaries(), 0);
    EXPECT_EQ (cacheFiles(), before);
}

TEST_F (Refresh, ASixthReplyThatIsEmptyOrNoXmlCommitsNothing)
{
    for (const auto kind : { Kind::notFoundPage, Kind::malformedXml })
    {
        writeOldCacheFiles();
        const auto before = cacheFiles();
        service.clearFaults();
        service.clearRequests();

        Fault fault;
        fault.kind = kind;
        service.addFault (content::operations::getAllSelectTypes, fault);

        bool downloaded = true;
        EXPECT_FALSE (refresh (downloaded, true));
        EXPECT_FALSE (downloaded);
        EXPECT_EQ (service.getRequestCount(), 6);
        EXPECT_EQ (cacheFiles(), before);
        EXPECT_EQ (temporaries(), 0);
    }
}

TEST_F (Refresh, AnExitRequestBeforeTheRunSendsNothing)
{
    IdleThread thread;
    thread.signalThreadShouldExit();
    StepRecorder receiver;

    bool downloaded = true;
    EXPECT_FALSE (refresh (downloaded, true, &thread, &receiver));
    EXPECT_FALSE (downloaded);
    EXPECT_EQ (receiver.texts, juce::StringArray ({ "Downloading 1 of 6 packages..." }));
    EXPECT_EQ (service.getRequestCount(), 0);
    EXPECT_EQ (temporaries(), 0);
}

TEST_F (Refresh, ThirdWriteFailingReportsTheTextsUpToTheFourth)
{
    Fault fault;
    fault.kind = Kind::malformedXml;
    service.addFault (content::operations::getAllProductsFullBeta, fault);
    StepRecorder receiver;

    bool downloaded = false;
    EXPECT_FALSE (refresh (downloaded, false, nullptr, &receiver));
    EXPECT_EQ (receiver.texts.size(), 4);
    EXPECT_EQ (receiver.texts[3], "Downloading 4 of 6 packages...");
    EXPECT_EQ (service.getRequestCount(), 3);
}

TEST_F (Refresh, TheKeyFollowsTheCurrentKeyThenTheRunKind)
{
    struct Case
    {
        const char* name;
        juce::String currentKey;
        bool full;
        bool emptyDatabase;
        juce::String expectedKey;
    };

    const Case cases[] = {
        { "empty key, full", "", true, false, "" },
        { "empty key, not full", "", false, false, contenttest::fx::latestServerTime },
        { "key set, not full", "SOMEBETAKEY", false, false, "SOMEBETAKEY" },
        { "key set, full", "SOMEBETAKEY", true, false, "SOMEBETAKEY" },
        { "empty key, not full, no server content", "", false, true, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.emptyDatabase)
            useEmptyDatabase();

        makeLoopbackCache (service).setCurrentKey (c.currentKey);
        service.clearRequests();

        bool downloaded = false;
        ASSERT_TRUE (refresh (downloaded, c.full));

        const auto keys = keysSent();
        ASSERT_EQ (keys.size(), 6);

        for (const auto& key : keys)
            EXPECT_EQ (key, c.expectedKey);

        // The latest time is read for every run that is not full, whatever the key.
        EXPECT_EQ (cache->index.getLatestUpdateTimeAsRead(), c.full || c.emptyDatabase ? juce::String() : contenttest::fx::latestServerTime);
    }
}

TEST_F (Refresh, ACommitThatFailsAtAnyFileLeavesAllSixOldAndNoTemporary)
{
    // A folder in a package's place cannot be replaced: at the first, the third and the last commit.
    for (const auto blocked : { CacheStorage::products, CacheStorage::artists, CacheStorage::selectTypes })
    {
        SCOPED_TRACE (CacheStorage::xmlFileName (blocked));
        writeOldCacheFiles();
        ASSERT_TRUE (cacheFile (blocked).deleteFile());
        ASSERT_TRUE (cacheFile (blocked).getChildFile ("inside").create().wasOk());

        bool downloaded = true;
        EXPECT_FALSE (refresh (downloaded, true));
        EXPECT_FALSE (downloaded);
        EXPECT_EQ (temporaries(), 0);
        EXPECT_TRUE (cacheFile (blocked).isDirectory());

        for (const auto type : allFiles)
        {
            if (type != blocked)
            {
                EXPECT_EQ (cacheFile (type).loadFileAsString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Old/>") << CacheStorage::xmlFileName (type);
            }
        }

        EXPECT_EQ (cache->storage.getXmlFolder().getNumberOfChildFiles (juce::File::findFiles), 5);
        ASSERT_TRUE (cacheFile (blocked).deleteRecursively());
    }
}

// The disk fills while the six replies are written, at every level from nothing free to just enough,
// with the temporaries of an interrupted earlier run still there (each write empties its own first, so
// room comes back after the first reply): the cache files are the six old ones or the six new ones,
// never a cut one, and nothing else is left in the folder; with room again the next refresh writes them.
TEST_F (Refresh, ARefreshOnAFillingDiskCommitsTheWholeSetOrNothing)
{
    testsupport::SmallDisk disk (2 * 1024 * 1024);
    SONOPLATE_NEEDS_SMALL_DISK (disk);

    const auto diskRoot = contenttest::asFile (disk.path()).getChildFile ("SonoPlate");
    ASSERT_TRUE (diskRoot.createDirectory().wasOk());
    cache = std::make_unique<Cache> (getSettings(), diskRoot, *db, contenttest::pointAtLoopback (getSettings(), service));

    // What the service sends, as a refresh with room commits it.
    bool downloaded = false;
    ASSERT_TRUE (refresh (downloaded, true));
    const auto sent = cacheFiles();
    int pagesNeeded = 0;

    for (const auto type : allFiles)
        pagesNeeded += (int) (cacheFile (type).getSize() + 4095) / 4096;

    const juce::String old = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Old/>";
    int committed = 0;

    for (int pagesLeft = 0; pagesLeft <= pagesNeeded + 12; pagesLeft += (pagesLeft < 8 || pagesLeft > pagesNeeded - 8 ? 1 : 9))
    {
        SCOPED_TRACE ("pages left: " + juce::String (pagesLeft));
        disk.makeRoom();
        writeOldCacheFiles();

        for (const auto type : allFiles)
        {
            if (type != CacheStorage::sonoplates)
            {
                ASSERT_TRUE (temporaryOf (type).replaceWithText (juce::String::repeatedString ("<left-over/>", 4000)));
            }
        }

        ASSERT_TRUE (disk.fillLeaving ((std::uint64_t) pagesLeft * 4096));

        const bool refreshed = refresh (downloaded, true);
        const auto now = cacheFiles();

        if (refreshed)
        {
            ++committed;
            EXPECT_EQ (now, sent);
        }
        else
        {
            for (const auto& text : now)
                EXPECT_EQ (text, old);
        }

        // The six packages and nothing else: no temporary, journal, kept copy or cut write.
        EXPECT_EQ (cache->storage.getXmlFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 6);
    }

    // Too little room failed the run; enough let it through.
    EXPECT_GT (committed, 0);

    disk.makeRoom();
    writeOldCacheFiles();
    ASSERT_TRUE (refresh (downloaded, true));
    EXPECT_EQ (cacheFiles(), sent);
}

// Each package's write through a disk that takes only part of the bytes, at the first, a middle and
// the last reply: the refresh fails and the old set stays.
TEST_F (Refresh, APackageTheDiskCutsFailsTheRefreshAndKeepsTheOldSet)
{
    for (const auto type : { CacheStorage::sonoplates, CacheStorage::effects, CacheStorage::selectTypes })
    {
        SCOPED_TRACE (CacheStorage::xmlFileName (type));
        testsupport::FaultyFiles files (testsupport::FileFault::keepOnlyFirst, 1000, testsupport::FaultyFiles::named (CacheStorage::xmlFileName (type) + ".tmp"));
        auto options = contenttest::pointAtLoopback (getSettings(), service);
        options.openFile = files.opener();
        makeCache (options);
        writeOldCacheFiles();
        const auto before = cacheFiles();

        bool downloaded = true;
        EXPECT_FALSE (refresh (downloaded, true));
        EXPECT_FALSE (downloaded);
        EXPECT_GE (files.getStrikes(), 1);
        EXPECT_EQ (cacheFiles(), before);
        EXPECT_EQ (cache->storage.getXmlFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 6);
    }
}

// Replies that pass every other check (no declaration, shallow, no entity) but hold more elements than
// the records of a package can fill are refused before they are parsed: the run stops at that package
// with a log line, the cache files stay as they were. The bounds themselves are no tighter than a
// package of twice the largest records. Records whose names are no text are refused the same way.
TEST_F (Refresh, AnElementFloodIsRefusedBeforeItIsParsedAndTheCacheStaysAsItWas)
{
    struct Row
    {
        const char* what;
        juce::int64 sizeBytes;
        int elementsPerRecord;
        const char* logged; // empty: the reply is taken
        std::string piece = "<a/>";
    };

    constexpr auto children = appdatabase::maximumContentDocumentChildren;
    const std::string nulName ("<a:Name>x\0y</a:Name>", 20);
    // clang-format off
    const Row rows[] = {
        { "a result of \"<a/>\" up to the reply limit",           4 * 1024 * 1024 - 1024, 0,      "more than 20000 children" },
        { "the same in records of 10,000, each below the bound", 4 * 1024 * 1024 - 1024, 10000,  "more than 960000 elements" },
        { "a result of as many \"<a/>\" as the bound allows",     0,                      0,      "" },
        { "records whose names are no UTF-8",                    64 * 1024,              1,      "no UTF-8 text",       "<a:Name>x\xC3(</a:Name>" },
        { "records whose names hold a NUL byte",                 64 * 1024,              1,      "no result element",   nulName },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        writeOldCacheFiles();
        const auto before = cacheFiles();
        service.clearFaults();
        service.clearRequests();

        Fault fault;
        fault.kind = Kind::elementFlood;
        fault.elementsPerRecord = row.elementsPerRecord;
        fault.floodPiece = row.piece;
        // "<a/>" are four bytes each: a few fewer than the bound fit behind the envelope.
        fault.sizeBytes = row.sizeBytes > 0 ? row.sizeBytes : 4 * children;
        service.addFault (content::operations::getAllSonoplatesFullBeta, fault);

        testsupport::CapturingLogger log;
        bool downloaded = true;
        const auto refreshed = refresh (downloaded, true);
        const auto lines = log.getLines().joinIntoString ("\n");

        if (juce::String (row.logged).isEmpty())
        {
            EXPECT_TRUE (refreshed) << lines;
            EXPECT_EQ (service.getRequestCount(), 6);
            const auto stored = appdatabase::parseContentDocument (cacheFile (CacheStorage::sonoplates).loadFileAsString());
            ASSERT_NE (stored, nullptr);
            EXPECT_LE (stored->getNumChildElements(), children);
            EXPECT_GT (stored->getNumChildElements(), children - 100);
            continue;
        }

        EXPECT_FALSE (refreshed);
        EXPECT_FALSE (downloaded);
        EXPECT_EQ (service.getRequestCount(), 1);
        EXPECT_EQ (cacheFiles(), before);
        EXPECT_EQ (temporaries(), 0);
        EXPECT_TRUE (lines.contains (content::operations::getAllSonoplatesFullBeta) && lines.contains (row.logged)) << lines;
    }
}
} // namespace
