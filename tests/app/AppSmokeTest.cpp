// Starts the real program on the test process's private display, waits for its window, closes it the way
// a window manager would (WM_DELETE_WINDOW) and expects a clean exit; the first start writes the content
// database the program carries, the second leaves it as it is.

#include <gtest/gtest.h>

#include "app/SingleInstanceLock.h"
#include "storage/DBalSqlite3.h"
#include "support/TempFolder.h"
#include "support/gui/GuiEnvironment.h"
#include "support/gui/ProgramProcess.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>

namespace
{
using testsupport::gui::findViewableWindow;
using testsupport::gui::ProgramProcess;

// The program with HOME at home.
ProgramProcess::Options withHome (const std::string& home)
{
    ProgramProcess::Options options;
    options.program = SONOPLATE_APP_PATH;
    options.home = home;
    return options;
}

// Starts the program with HOME at home, waits for its window, closes it and returns how it ended.
void startAndClose (Display* display, const std::string& home, std::optional<int>& status)
{
    ProgramProcess program (withHome (home));
    ASSERT_TRUE (program.started());
    ASSERT_NE (program.waitForWindow (display, testsupport::gui::programWait), 0u) << "no window named SonoPlate appeared, status " << program.waitForExit (std::chrono::seconds (0)).value_or (-1);
    status = program.close (display);
}

void expectCleanExit (const std::optional<int>& status)
{
    ASSERT_TRUE (status.has_value()) << "the program did not exit after its window was closed";
    ASSERT_TRUE (WIFEXITED (*status)) << "the program ended by signal " << WTERMSIG (*status);
    EXPECT_EQ (WEXITSTATUS (*status), 0);
}
} // namespace

TEST (ApplicationSmoke, WindowAppearsAndClosesCleanlyAndTheFirstStartWritesTheDatabase)
{
    // The program inherits DISPLAY, which names this process's own server.
    Display* display = testsupport::gui::display().connection();
    ASSERT_NE (display, nullptr);

    testsupport::TempFolder home;
    const juce::File database (juce::String ((home.path() / ".local" / "share" / "SonoPlate" / "databaseV1.sqlite3").string()));

    std::optional<int> first;
    startAndClose (display, home.path().string(), first);
    expectCleanExit (first);

    ASSERT_TRUE (database.existsAsFile());
    juce::MemoryBlock written;
    ASSERT_TRUE (database.loadFileAsData (written));
    // Encrypted with the page key: no clear SQLite header, and it opens as the storage opens it.
    EXPECT_NE (0, std::memcmp (written.getData(), "SQLite format 3", 15));
    EXPECT_TRUE (appdatabase::DBalSqlite3::opensAsContentDatabase (database, true));

    const auto writtenAt = database.getLastModificationTime();
    std::optional<int> second;
    startAndClose (display, home.path().string(), second);
    expectCleanExit (second);

    juce::MemoryBlock afterSecond;
    ASSERT_TRUE (database.loadFileAsData (afterSecond));
    EXPECT_EQ (written, afterSecond);
    EXPECT_EQ (writtenAt, database.getLastModificationTime());
}

TEST (ApplicationSmoke, OneInstancePerUserNotPerMachine)
{
    Display* display = testsupport::gui::display().connection();
    ASSERT_NE (display, nullptr);

    // Two users of the machine: each has a home of their own, and with it the program's own folder.
    testsupport::TempFolder firstHome, secondHome;

    ProgramProcess first (withHome (firstHome.path().string()));
    ASSERT_TRUE (first.started());
    const auto firstWindow = first.waitForWindow (display, testsupport::gui::programWait);

    ProgramProcess second (withHome (secondHome.path().string()));
    ASSERT_TRUE (second.started());
    const auto secondWindow = second.waitForWindow (display, testsupport::gui::programWait);

    EXPECT_NE (firstWindow, 0u) << "the first user's program showed no window";
    EXPECT_NE (secondWindow, 0u) << "the second user's program showed no window while the first one's was open";

    // The first user starts it again: that start ends at once, quietly, and the open one stays.
    ProgramProcess again (withHome (firstHome.path().string()));
    ASSERT_TRUE (again.started());
    const auto againStatus = again.waitForExit (testsupport::gui::programWait);
    ASSERT_TRUE (againStatus.has_value()) << "a second start of the same user's program kept running";
    EXPECT_TRUE (testsupport::gui::endedCleanly (againStatus)) << "status " << *againStatus;
    EXPECT_EQ (findViewableWindow (display, "SonoPlate", again.processId()), 0u);
    EXPECT_NE (findViewableWindow (display, "SonoPlate", first.processId()), 0u) << "the open program went with the second start";

    expectCleanExit (second.close (display));
    expectCleanExit (first.close (display));
}

// Whatever stands at the lock's name when the program starts: the first start replaces it by its own lock
// file and shows its window, the second start of the same user ends at once, quietly, and the first
// stays. What a link led to is left as it was.
TEST (ApplicationSmoke, OneInstanceWhateverStandsAtTheLocksName)
{
    Display* display = testsupport::gui::display().connection();
    ASSERT_NE (display, nullptr);

    struct Row
    {
        const char* what;
        std::function<void (const juce::File& lock, const juce::File& outside)> make;
    };

    const Row rows[] = {
        { "a link to a file of the user's", [] (const juce::File& lock, const juce::File& outside)
          {
              ASSERT_TRUE (outside.replaceWithText ("the user's"));
              ASSERT_TRUE (outside.createSymbolicLink (lock, false));
          } },
        { "a folder", [] (const juce::File& lock, const juce::File&)
          {
              ASSERT_TRUE (lock.createDirectory().wasOk());
              ASSERT_TRUE (lock.getChildFile ("inner").replaceWithText ("x"));
          } },
        { "a FIFO", [] (const juce::File& lock, const juce::File&)
          { ASSERT_EQ (::mkfifo (lock.getFullPathName().toRawUTF8(), 0600), 0); } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        testsupport::TempFolder home;
        const juce::File outside (juce::String ((home.path() / "outside.txt").string()));

        // The program's folder under this home, where the program keeps its lock.
        const juce::File folder (juce::String ((home.path() / ".local" / "share" / "SonoPlate").string()));
        ASSERT_TRUE (folder.createDirectory().wasOk());
        const auto lock = folder.getChildFile (SingleInstanceLock::fileName);
        row.make (lock, outside);
        if (::testing::Test::HasFatalFailure())
            return;

        ProgramProcess first (withHome (home.path().string()));
        ASSERT_TRUE (first.started());
        EXPECT_NE (first.waitForWindow (display, testsupport::gui::programWait), 0u) << "the first start showed no window";

        ProgramProcess second (withHome (home.path().string()));
        ASSERT_TRUE (second.started());
        const auto secondStatus = second.waitForExit (testsupport::gui::programWait);
        EXPECT_TRUE (secondStatus.has_value()) << "the second start kept running beside the first";
        if (secondStatus)
            EXPECT_TRUE (testsupport::gui::endedCleanly (secondStatus)) << "status " << *secondStatus;
        EXPECT_NE (findViewableWindow (display, "SonoPlate", first.processId()), 0u) << "the open program went with the second start";

        expectCleanExit (first.close (display));

        struct stat status = {};
        ASSERT_EQ (::lstat (lock.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_TRUE (S_ISREG (status.st_mode));
        if (outside.existsAsFile())
            EXPECT_EQ (outside.loadFileAsString(), "the user's");
    }
}
