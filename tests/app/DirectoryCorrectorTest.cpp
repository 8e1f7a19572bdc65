// What earlier releases left, moved into this one's folders: the previous folder (data and settings
// together) file by file into the data and settings folders, put back whole when a file cannot move, left
// alone beside new folders that already hold files; and the older installation's two files, each alone and
// never over a current one, its folder going only when both moved. Links are never followed.
#include "app/DirectoryCorrector.h"

#include "support/ScratchFileSystem.h"
#include "support/TempFolder.h"
#include "support/juce/CapturingLogger.h"

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
class Folders : public ::testing::Test
{
protected:
    juce::File file (const juce::String& relative) const { return base.getChildFile (relative); }

    static void write (const juce::File& f, const juce::String& text)
    {
        ASSERT_TRUE (f.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (f.replaceWithText (text));
    }

    static int modeOf (const juce::File& f)
    {
        struct stat info = {};
        return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
    }

    // Every file and link below folder by its relative name: a file's text, a link's target.
    static std::map<juce::String, juce::String> contents (const juce::File& folder)
    {
        std::map<juce::String, juce::String> found;
        for (const auto& entry : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
            found[entry.getRelativePathFrom (folder)] = entry.isSymbolicLink() ? "-> " + entry.getLinkedTarget().getFullPathName() : entry.loadFileAsString();
        return found;
    }

    testsupport::TempFolder folder { "sonoplate-migration" };
    const juce::File base { juce::String (folder.path().string()) };
    const juce::File previous = file ("config/Application Support/SonoPlate");
    const ProgramFolders wanted { file ("data/SonoPlate"), file ("settings/SonoPlate") };
};

class PreviousFolder : public Folders
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (wanted.data.createDirectory().wasOk());
        ASSERT_TRUE (wanted.settings.createDirectory().wasOk());
    }

    // What today's program leaves in its folder, with an owner-only settings file, a link and a lock.
    void fillPrevious()
    {
        write (previous.getChildFile ("databaseV1.sqlite3"), "database");
        write (previous.getChildFile ("databaseV1.sqlite3-journal"), "journal");
        write (previous.getChildFile ("SonoPlate.UserSonoPlates"), "legacy presets");
        write (previous.getChildFile ("SonoPlate.Properties"), "settings");
        write (previous.getChildFile ("SonoPlate.Properties.refused"), "refused settings");
        write (previous.getChildFile ("analytics_events.xml"), "events");
        write (previous.getChildFile ("XML/products.xml"), "products");
        write (previous.getChildFile ("img/.partial.download"), "partial picture");
        write (previous.getChildFile ("img/a.png"), "picture");
        write (previous.getChildFile ("Dazevor Avovu/Orbalt json/orbaltJ9Sonoplates.json"), "export");
        write (file ("outside/keep.txt"), "keep");
        ASSERT_TRUE (file ("outside/keep.txt").createSymbolicLink (previous.getChildFile ("img/linked.png"), true));
        ASSERT_TRUE (previous.getChildFile ("empty").createDirectory().wasOk());
        write (previous.getChildFile ("SonoPlate.lock"), "");
        ASSERT_EQ (0, ::chmod (previous.getChildFile ("SonoPlate.Properties").getFullPathName().toRawUTF8(), 0600));
    }

    // Where each of them goes.
    std::map<juce::String, juce::String> expectedData() const
    {
        return { { "databaseV1.sqlite3", "database" },
                 { "databaseV1.sqlite3-journal", "journal" },
                 { "SonoPlate.UserSonoPlates", "legacy presets" },
                 { "analytics_events.xml", "events" },
                 { "XML/products.xml", "products" },
                 { "img/.partial.download", "partial picture" },
                 { "img/a.png", "picture" },
                 { "img/linked.png", "-> " + file ("outside/keep.txt").getFullPathName() },
                 { "Dazevor Avovu/Orbalt json/orbaltJ9Sonoplates.json", "export" } };
    }

    std::map<juce::String, juce::String> expectedSettings() const
    {
        return { { "SonoPlate.Properties", "settings" }, { "SonoPlate.Properties.refused", "refused settings" } };
    }
};
} // namespace

TEST_F (PreviousFolder, EverythingMovesToItsNewPlaceAndTheFolderGoes)
{
    fillPrevious();
    const auto before = contents (previous);

    const DirectoryCorrector corrector (wanted, previous);

    EXPECT_EQ (corrector.folders, wanted);
    EXPECT_EQ (ProgramFolders::inUse(), wanted);
    EXPECT_EQ (contents (wanted.data), expectedData());
    EXPECT_EQ (contents (wanted.settings), expectedSettings());
    EXPECT_EQ (before.size(), expectedData().size() + expectedSettings().size() + 1); // and the lock
    EXPECT_EQ (modeOf (wanted.settings.getChildFile ("SonoPlate.Properties")), 0600);
    EXPECT_EQ (modeOf (wanted.data.getChildFile ("XML")), 0700);
    EXPECT_TRUE (wanted.data.getChildFile ("empty").isDirectory());
    EXPECT_FALSE (wanted.data.getChildFile ("SonoPlate.lock").exists());
    EXPECT_EQ (file ("outside/keep.txt").loadFileAsString(), "keep");

    // Nothing is left of the macOS folder names.
    EXPECT_FALSE (previous.exists());
    EXPECT_FALSE (previous.getParentDirectory().exists());
}

TEST_F (PreviousFolder, WithoutOneTheNewFoldersAreUsedAndNothingIsMade)
{
    const DirectoryCorrector corrector (wanted, previous);
    EXPECT_EQ (corrector.folders, wanted);
    EXPECT_FALSE (previous.getParentDirectory().exists());

    // A link at the previous place is not followed.
    write (file ("elsewhere/databaseV1.sqlite3"), "database");
    ASSERT_TRUE (previous.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file ("elsewhere").createSymbolicLink (previous, true));
    EXPECT_EQ (DirectoryCorrector::movePreviousFolder (wanted, previous), wanted);
    EXPECT_EQ (file ("elsewhere/databaseV1.sqlite3").loadFileAsString(), "database");
    EXPECT_TRUE (contents (wanted.data).empty());
}

// New folders that hold a file (a link counts, even one to nothing) are the user's now: they are used, and
// the previous folder stays as it is, with a log line.
TEST_F (PreviousFolder, NewFoldersThatHoldFilesAreUsedAndThePreviousOneIsLeft)
{
    fillPrevious();
    const auto before = contents (previous);

    const std::function<void()> arrangements[] = {
        [&]
        { write (wanted.data.getChildFile ("databaseV1.sqlite3"), "newer database"); },
        [&]
        { write (wanted.data.getChildFile ("img/b.png"), "newer picture"); },
        [&]
        { write (wanted.settings.getChildFile ("SonoPlate.Properties"), "newer settings"); },
        [&]
        { ASSERT_TRUE (file ("nowhere").createSymbolicLink (wanted.data.getChildFile ("databaseV1.sqlite3"), true)); },
    };

    for (size_t i = 0; i < std::size (arrangements); ++i)
    {
        SCOPED_TRACE (i);
        wanted.data.deleteRecursively (false);
        wanted.settings.deleteRecursively (false);
        ASSERT_TRUE (wanted.data.createDirectory().wasOk());
        ASSERT_TRUE (wanted.settings.createDirectory().wasOk());
        arrangements[i]();
        const auto newer = std::make_pair (contents (wanted.data), contents (wanted.settings));
        testsupport::CapturingLogger log;

        EXPECT_EQ (DirectoryCorrector::movePreviousFolder (wanted, previous), wanted);

        EXPECT_EQ (contents (previous), before);
        EXPECT_EQ (std::make_pair (contents (wanted.data), contents (wanted.settings)), newer);
        EXPECT_TRUE (log.getLines().joinIntoString ("\n").contains ("hold files already; " + previous.getFullPathName() + " is left as it is"))
            << log.getLines().joinIntoString ("\n");
    }
}

// The instance lock the start-up took in the new data folder, and folders without files, hold nothing.
TEST_F (PreviousFolder, TheLockAndEmptyFoldersInTheNewPlaceAreNoFiles)
{
    fillPrevious();
    write (wanted.data.getChildFile ("SonoPlate.lock"), "");
    ASSERT_TRUE (wanted.data.getChildFile ("XML").createDirectory().wasOk());

    EXPECT_EQ (DirectoryCorrector::movePreviousFolder (wanted, previous), wanted);

    EXPECT_FALSE (previous.exists());
    auto expected = expectedData();
    expected["SonoPlate.lock"] = "";
    EXPECT_EQ (contents (wanted.data), expected);
}

// New folders that cannot be written, or that lie on a file system without room: every file that moved
// goes back, nothing is left at the new places, and the program uses the previous folder.
TEST_F (PreviousFolder, AFileThatCannotMovePutsEveryFileBackAndThePreviousFolderIsUsed)
{
    fillPrevious();
    const auto before = contents (previous);

    {
        // In name order the export's folder moves first, then the settings folder refuses.
        testsupport::UnwritableFolder locked (wanted.settings.getFullPathName().toStdString());
        ASSERT_TRUE (locked.holds());
        testsupport::CapturingLogger log;

        EXPECT_EQ (DirectoryCorrector::movePreviousFolder (wanted, previous), (ProgramFolders { previous, previous }));

        EXPECT_EQ (contents (previous), before);
        EXPECT_TRUE (contents (wanted.data).empty());
        EXPECT_FALSE (wanted.data.getChildFile ("Dazevor Avovu").exists());
        EXPECT_TRUE (log.getLines().joinIntoString ("\n").contains ("everything stays in " + previous.getFullPathName() + " and the program uses it"))
            << log.getLines().joinIntoString ("\n");
    }

    if (! testsupport::ScratchFileSystem::canMount())
        GTEST_SKIP() << "a full file system needs root to mount";

    // The data folder on a file system of its own, too small for the pictures: the files before them were
    // copied across and are removed again, the originals were never touched.
    write (previous.getChildFile ("img/large.png"), juce::String::repeatedString ("p", 300000));
    const auto withLarge = contents (previous);
    const testsupport::ScratchFileSystem small (wanted.data.getFullPathName().toStdString(), { "256k", {}, false });
    ASSERT_TRUE (small.mounted());

    const DirectoryCorrector corrector (wanted, previous);

    EXPECT_EQ (corrector.folders, (ProgramFolders { previous, previous }));
    EXPECT_EQ (ProgramFolders::inUse(), corrector.folders);
    EXPECT_EQ (contents (previous), withLarge);
    EXPECT_TRUE (contents (wanted.data).empty());
    EXPECT_TRUE (contents (wanted.settings).empty());
}

TEST_F (PreviousFolder, NewFoldersThatDoNotExistLeaveThePreviousOneInUse)
{
    fillPrevious();
    const auto before = contents (previous);
    ASSERT_TRUE (wanted.data.deleteRecursively());

    EXPECT_EQ (DirectoryCorrector::movePreviousFolder (wanted, previous), (ProgramFolders { previous, previous }));
    EXPECT_EQ (contents (previous), before);
}

//==============================================================================
namespace
{
class EarlierInstallation : public Folders
{
protected:
    const juce::File earlier = previous.getParentDirectory().getChildFile ("SonoPlateEditor");
    const juce::File earlierPresets = earlier.getChildFile ("SonoPlates.settings");
    const juce::File earlierSettings = earlier.getChildFile ("SonoPlateEditor.settings");
    const juce::File presets = wanted.data.getChildFile ("SonoPlate.UserSonoPlates");
    const juce::File settings = wanted.settings.getChildFile ("SonoPlate.Properties");
};
} // namespace

TEST_F (EarlierInstallation, NoneMovesNothing)
{
    DirectoryCorrector corrector (wanted, previous);
    EXPECT_TRUE (corrector.corrected);
    EXPECT_FALSE (presets.exists());
    EXPECT_FALSE (settings.exists());
}

TEST_F (EarlierInstallation, BothFilesMoveUnderTheCurrentNamesIntoTheFoldersInUseAndTheFolderGoes)
{
    write (earlierPresets, "presets");
    write (earlierSettings, "settings");
    write (earlier.getChildFile ("other.txt"), "other");

    DirectoryCorrector corrector (wanted, previous);

    EXPECT_TRUE (corrector.corrected);
    EXPECT_EQ (presets.loadFileAsString(), "presets");
    EXPECT_EQ (settings.loadFileAsString(), "settings");
    EXPECT_FALSE (earlier.exists());
    EXPECT_FALSE (previous.getParentDirectory().exists());
}

// The previous folder could not move: the older installation's files go into it, where the program is.
TEST_F (EarlierInstallation, WhenThePreviousFolderStaysItsFilesGoThere)
{
    write (previous.getChildFile ("databaseV1.sqlite3"), "database");
    write (earlierPresets, "presets");
    write (earlierSettings, "settings");

    DirectoryCorrector corrector (wanted, previous); // the new folders do not exist

    EXPECT_EQ (corrector.folders, (ProgramFolders { previous, previous }));
    EXPECT_EQ (previous.getChildFile ("SonoPlate.UserSonoPlates").loadFileAsString(), "presets");
    EXPECT_EQ (previous.getChildFile ("SonoPlate.Properties").loadFileAsString(), "settings");
    EXPECT_FALSE (earlier.exists());
}

TEST_F (EarlierInstallation, EachFileMovesAloneAndTheFolderStaysUnlessBothMoved)
{
    // Settings file only (the first file missing): it moves, the folder stays.
    write (earlierSettings, "settings");
    EXPECT_TRUE (DirectoryCorrector::migrate (wanted, earlier));
    EXPECT_EQ (settings.loadFileAsString(), "settings");
    EXPECT_FALSE (presets.exists());
    EXPECT_TRUE (earlier.isDirectory());

    // Presets file only.
    write (earlierPresets, "presets");
    EXPECT_TRUE (DirectoryCorrector::migrate (wanted, earlier));
    EXPECT_EQ (presets.loadFileAsString(), "presets");
    EXPECT_TRUE (earlier.isDirectory());
}

TEST_F (EarlierInstallation, ACurrentFileIsNeverReplaced)
{
    write (settings, "current settings");
    write (earlierSettings, "earlier settings");
    write (earlierPresets, "earlier presets");

    EXPECT_TRUE (DirectoryCorrector::migrate (wanted, earlier));

    EXPECT_EQ (settings.loadFileAsString(), "current settings");
    EXPECT_EQ (earlierSettings.loadFileAsString(), "earlier settings");
    EXPECT_EQ (presets.loadFileAsString(), "earlier presets");
    EXPECT_TRUE (earlier.isDirectory());
}

TEST_F (EarlierInstallation, LinksInTheFolderAreNotFollowed)
{
    const auto outside = file ("outside");
    write (outside.getChildFile ("keep.txt"), "keep");
    write (earlierPresets, "presets");
    write (earlierSettings, "settings");
    ASSERT_TRUE (outside.createSymbolicLink (earlier.getChildFile ("linked"), true));

    EXPECT_TRUE (DirectoryCorrector::migrate (wanted, earlier));

    EXPECT_FALSE (earlier.exists());
    EXPECT_EQ (outside.getChildFile ("keep.txt").loadFileAsString(), "keep");
}

TEST_F (EarlierInstallation, AnEarlierFolderThatIsALinkIsLeftAlone)
{
    const auto elsewhere = file ("elsewhere");
    write (elsewhere.getChildFile ("SonoPlates.settings"), "presets");
    write (elsewhere.getChildFile ("SonoPlateEditor.settings"), "settings");
    ASSERT_TRUE (earlier.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (elsewhere.createSymbolicLink (earlier, true));

    EXPECT_TRUE (DirectoryCorrector::migrate (wanted, earlier));

    EXPECT_FALSE (presets.exists());
    EXPECT_TRUE (elsewhere.getChildFile ("SonoPlates.settings").existsAsFile());
}
