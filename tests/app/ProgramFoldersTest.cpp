// Where the real program keeps its files, started with a HOME of its own under every form of the XDG
// variables: the data in $XDG_DATA_HOME/SonoPlate, the settings in $XDG_CONFIG_HOME/SonoPlate, each its
// user's alone; a variable the base-directory rules refuse (empty, relative), or one that leads to a place
// that cannot hold the folder (a file, a folder that cannot be written, a link to nothing, another user's
// folder), gives the default, and a refusal says so in the log. Nothing lands in the macOS folder names.
// A release before this one that is still open keeps its folder, and the new start ends.

#include <gtest/gtest.h>

#include "app/SingleInstanceLock.h"
#include "support/ScratchFileSystem.h"
#include "support/TempFolder.h"
#include "support/gui/GuiEnvironment.h"
#include "support/gui/ProgramProcess.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using testsupport::gui::ProgramProcess;

// A HOME, the variables the program starts with and where its files must land.
struct Start
{
    juce::File home;
    ProgramProcess::Options options;
    juce::File data, settings; // the program's folders
    juce::String logged; // a line the start must log; empty: none is asked for
    juce::File untouched; // a place that must not exist afterwards
    std::shared_ptr<void> keep; // what holds the arrangement (an unwritable folder) for the start's life

    juce::File at (const juce::String& relative) const { return home.getChildFile (relative); }
    void set (const char* name, const juce::String& value) { options.variables.emplace_back (name, value.toStdString()); }
    void useDefaults()
    {
        data = at (".local/share/SonoPlate");
        settings = at (".config/SonoPlate");
    }
};

struct Case
{
    const char* name;
    std::function<void (Start&)> arrange;
};

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

int modeOf (const juce::File& f)
{
    struct stat info = {};
    return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
}

// clang-format off
const Case cases[] = {
    { "Unset", [] (Start& s) { s.useDefaults(); } },
    { "Empty", [] (Start& s)
      {
          s.set ("XDG_DATA_HOME", "");
          s.set ("XDG_CONFIG_HOME", "");
          s.useDefaults();
      } },
    { "AbsoluteAndMissing", [] (Start& s)
      {
          s.set ("XDG_DATA_HOME", s.at ("xdg/data").getFullPathName());
          s.set ("XDG_CONFIG_HOME", s.at ("xdg/config").getFullPathName());
          s.data = s.at ("xdg/data/SonoPlate");
          s.settings = s.at ("xdg/config/SonoPlate");
      } },
    { "SameForBoth", [] (Start& s)
      {
          s.set ("XDG_DATA_HOME", s.at ("xdg").getFullPathName());
          s.set ("XDG_CONFIG_HOME", s.at ("xdg").getFullPathName());
          s.data = s.settings = s.at ("xdg/SonoPlate");
      } },
    { "Relative", [] (Start& s)
      {
          s.set ("XDG_DATA_HOME", "relative/data");
          s.set ("XDG_CONFIG_HOME", "relative/config");
          s.at ("cwd").createDirectory();
          s.options.workingDirectory = s.at ("cwd").getFullPathName().toStdString();
          s.useDefaults();
          s.logged = "Folders: XDG_DATA_HOME holds \"relative/data\", which is no absolute path: it is ignored";
          s.untouched = s.at ("cwd/relative");
      } },
    { "AFile", [] (Start& s)
      {
          s.at ("a-file").replaceWithText ("not a folder");
          s.set ("XDG_DATA_HOME", s.at ("a-file").getFullPathName());
          s.set ("XDG_CONFIG_HOME", s.at ("a-file").getFullPathName());
          s.useDefaults();
          s.logged = "Folders: XDG_DATA_HOME leads to " + s.at ("a-file/SonoPlate").getFullPathName() + ", which cannot be used (";
      } },
    { "AFolderThatCannotBeWritten", [] (Start& s)
      {
          auto locked = std::make_shared<testsupport::UnwritableFolder> (s.at ("locked").getFullPathName().toStdString());
          ASSERT_TRUE (locked->holds());
          s.keep = locked;
          s.set ("XDG_DATA_HOME", s.at ("locked").getFullPathName());
          s.set ("XDG_CONFIG_HOME", s.at ("locked").getFullPathName());
          s.useDefaults();
          s.logged = "Folders: XDG_CONFIG_HOME leads to " + s.at ("locked/SonoPlate").getFullPathName() + ", which cannot be used (";
      } },
    { "ALinkToNothingAtTheNewPlace", [] (Start& s)
      {
          s.at ("xdg").createDirectory();
          ASSERT_TRUE (s.at ("nothing").createSymbolicLink (s.at ("xdg/SonoPlate"), true));
          s.set ("XDG_DATA_HOME", s.at ("xdg").getFullPathName());
          s.set ("XDG_CONFIG_HOME", s.at ("xdg").getFullPathName());
          s.useDefaults();
          s.logged = "Folders: XDG_DATA_HOME leads to " + s.at ("xdg/SonoPlate").getFullPathName() + ", which cannot be used (a link to nothing)";
          s.untouched = s.at ("nothing");
      } },
    { "ALinkToAFolderOfTheUsers", [] (Start& s)
      {
          s.at ("xdg/data").createDirectory();
          s.at ("xdg/config").createDirectory();
          s.at ("elsewhere/data").createDirectory();
          s.at ("elsewhere/config").createDirectory();
          ASSERT_TRUE (s.at ("elsewhere/data").createSymbolicLink (s.at ("xdg/data/SonoPlate"), true));
          ASSERT_TRUE (s.at ("elsewhere/config").createSymbolicLink (s.at ("xdg/config/SonoPlate"), true));
          s.set ("XDG_DATA_HOME", s.at ("xdg/data").getFullPathName());
          s.set ("XDG_CONFIG_HOME", s.at ("xdg/config").getFullPathName());
          s.data = s.at ("elsewhere/data");
          s.settings = s.at ("elsewhere/config");
      } },
    { "AFolderOfAnotherUser", [] (Start& s)
      {
          if (::geteuid() != 0)
              GTEST_SKIP() << "handing a folder to another user needs root";
          ASSERT_TRUE (s.at ("theirs/SonoPlate").createDirectory().wasOk());
          ASSERT_EQ (0, ::chown (s.at ("theirs/SonoPlate").getFullPathName().toRawUTF8(), 65534, 65534));
          s.set ("XDG_DATA_HOME", s.at ("theirs").getFullPathName());
          s.set ("XDG_CONFIG_HOME", s.at ("theirs").getFullPathName());
          s.useDefaults();
          s.logged = "Folders: XDG_DATA_HOME leads to " + s.at ("theirs/SonoPlate").getFullPathName() + ", which cannot be used (a folder of another user)";
      } },
};
// clang-format on

class FoldersAtAStart : public ::testing::TestWithParam<Case>
{
protected:
    testsupport::TempFolder home { "sonoplate-folders-home" };
};
} // namespace

TEST_P (FoldersAtAStart, TheFilesLandWhereTheVariablesSay)
{
    auto* display = testsupport::gui::display().connection();
    ASSERT_NE (display, nullptr);

    Start start;
    start.home = juce::File (juce::String (home.path().string()));
    start.options.program = SONOPLATE_APP_PATH;
    start.options.home = home.path().string();
    start.options.outputFile = start.at ("program.log").getFullPathName().toStdString();
    GetParam().arrange (start);
    if (HasFatalFailure() || IsSkipped())
        return;

    {
        ProgramProcess program (start.options);
        ASSERT_TRUE (program.started());
        ASSERT_NE (program.waitForWindow (display, testsupport::gui::programWait), 0u) << start.at ("program.log").loadFileAsString();
        ASSERT_TRUE (testsupport::gui::endedCleanly (program.close (display))) << start.at ("program.log").loadFileAsString();
    }

    // The first start wrote the database and kept the settings; the lock is where the data is.
    EXPECT_TRUE (start.data.getChildFile ("databaseV1.sqlite3").existsAsFile()) << start.data.getFullPathName();
    EXPECT_TRUE (start.data.getChildFile ("SonoPlate.lock").existsAsFile());
    EXPECT_TRUE (start.settings.getChildFile ("SonoPlate.Properties").existsAsFile()) << start.settings.getFullPathName();
    if (start.data != start.settings)
    {
        EXPECT_FALSE (start.data.getChildFile ("SonoPlate.Properties").exists());
        EXPECT_FALSE (start.settings.getChildFile ("databaseV1.sqlite3").exists());
    }
    EXPECT_EQ (modeOf (start.data), 0700);
    EXPECT_EQ (modeOf (start.settings), 0700);

    EXPECT_FALSE (start.at (".config/Application Support").exists());
    if (start.untouched != juce::File())
        EXPECT_FALSE (start.untouched.exists()) << start.untouched.getFullPathName();

    const auto log = start.at ("program.log").loadFileAsString();
    if (start.logged.isNotEmpty())
        EXPECT_TRUE (log.contains (start.logged)) << log;
    else
        EXPECT_FALSE (log.contains ("Folders: ")) << log;
}

INSTANTIATE_TEST_SUITE_P (EveryFormOfTheVariables, FoldersAtAStart, ::testing::ValuesIn (cases), [] (const auto& info)
                          { return std::string (info.param.name); });

// A release before this one, still open, holds its lock in the folder this start would move: this start is
// the user's second instance and ends quietly, and the folder stays as it is.
TEST (FolderOfAnOpenEarlierRelease, StaysAndTheNewStartEnds)
{
    auto* display = testsupport::gui::display().connection();
    ASSERT_NE (display, nullptr);

    testsupport::TempFolder home { "sonoplate-folders-home" };
    const juce::File homeFolder (juce::String (home.path().string()));
    const auto previous = homeFolder.getChildFile (".config/Application Support/SonoPlate");
    ASSERT_TRUE (previous.getChildFile ("databaseV1.sqlite3").create().wasOk());
    ASSERT_TRUE (previous.getChildFile ("databaseV1.sqlite3").replaceWithText ("the open release's database"));
    const SingleInstanceLock openRelease (previous.getChildFile (SingleInstanceLock::fileName));
    ASSERT_TRUE (openRelease.isHeld());

    ProgramProcess::Options options;
    options.program = SONOPLATE_APP_PATH;
    options.home = home.path().string();
    ProgramProcess program (options);
    ASSERT_TRUE (program.started());
    const auto status = program.waitForExit (testsupport::gui::programWait);

    ASSERT_TRUE (status.has_value()) << "the start ran on beside the open release";
    EXPECT_TRUE (testsupport::gui::endedCleanly (status));
    EXPECT_EQ (previous.getChildFile ("databaseV1.sqlite3").loadFileAsString(), "the open release's database");
    EXPECT_FALSE (homeFolder.getChildFile (".local/share/SonoPlate/databaseV1.sqlite3").exists());
}
