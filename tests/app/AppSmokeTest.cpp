// Starts the real program on the test process's private display, waits for its window, closes it the way
// a window manager would (WM_DELETE_WINDOW) and expects a clean exit; the first start writes the content
// database the program carries, the second leaves it as it is.

#include <gtest/gtest.h>

#include "app/SingleInstanceLock.h"
#include "storage/CacheStorage.h"
#include "storage/DBalSqlite3.h"
#include "support/TempFolder.h"
#include "support/gui/GuiEnvironment.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
using testsupport::gui::findViewableWindow;
using testsupport::gui::sendCloseRequest;
using Clock = std::chrono::steady_clock;

// Polls until the child exits or the deadline passes; returns the wait status.
std::optional<int> waitForExit (pid_t pid, Clock::duration bound)
{
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline)
    {
        int status = 0;
        if (::waitpid (pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return std::nullopt;
}

// Starts the program with HOME at home, waits for its window, closes it and returns how it ended.
void startAndClose (Display* display, const std::string& home, std::optional<int>& status)
{
    setenv ("HOME", home.c_str(), 1);

    const char* argv[] = { SONOPLATE_APP_PATH, nullptr };
    pid_t pid = 0;
    Window window = 0;
    const auto deadline = Clock::now() + std::chrono::seconds (60);

    while (window == 0 && Clock::now() < deadline)
    {
        if (pid == 0)
        {
            ASSERT_EQ (::posix_spawn (&pid, SONOPLATE_APP_PATH, nullptr, nullptr, const_cast<char**> (argv), environ), 0);
        }

        int exitStatus = 0;
        if (::waitpid (pid, &exitStatus, WNOHANG) == pid)
            FAIL() << "the program exited before showing its window, status " << exitStatus;

        window = findViewableWindow (display, "SonoPlate", pid);
        if (window == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    if (window == 0)
    {
        if (pid != 0)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }

        FAIL() << "no window named SonoPlate appeared";
    }

    // JUCE polls the X socket, so a message that Xlib has already read into its queue during one of the
    // program's own round trips waits for the next event; a user would click again, and so do we.
    const auto closeDeadline = Clock::now() + std::chrono::seconds (60);
    while (! status && Clock::now() < closeDeadline)
    {
        // Looked up again each time, in case the program replaced its window meanwhile.
        if (const auto current = findViewableWindow (display, "SonoPlate", pid); current != 0)
            window = current;

        sendCloseRequest (display, window);
        status = waitForExit (pid, std::chrono::milliseconds (500));
    }

    if (! status)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
    }
}

// Starts the program with HOME at home; its process id.
pid_t spawnWithHome (const std::string& home)
{
    setenv ("HOME", home.c_str(), 1);
    const char* argv[] = { SONOPLATE_APP_PATH, nullptr };
    pid_t pid = 0;
    if (::posix_spawn (&pid, SONOPLATE_APP_PATH, nullptr, nullptr, const_cast<char**> (argv), environ) != 0)
        return 0;
    return pid;
}

// The process's viewable window once it shows one; 0 when it ended first or the bound passed.
Window waitForWindow (Display* display, pid_t pid, Clock::duration bound)
{
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline)
    {
        if (const auto window = findViewableWindow (display, "SonoPlate", pid); window != 0)
            return window;
        siginfo_t info {};
        if (::waitid (P_PID, static_cast<id_t> (pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return 0; // ended without a window (left for the caller to reap)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
    return 0;
}

// Closes the program's window as a window manager would until it exits; killed after a minute.
std::optional<int> closeProgram (Display* display, pid_t pid)
{
    std::optional<int> status;
    const auto deadline = Clock::now() + std::chrono::seconds (60);
    while (! status && Clock::now() < deadline)
    {
        if (const auto window = findViewableWindow (display, "SonoPlate", pid); window != 0)
            sendCloseRequest (display, window);
        status = waitForExit (pid, std::chrono::milliseconds (500));
    }

    if (! status)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
    }
    return status;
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
    const juce::File database (juce::String ((home.path() / ".config" / "Application Support" / "SonoPlate" / "databaseV1.sqlite3").string()));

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

    const auto first = spawnWithHome (firstHome.path().string());
    ASSERT_NE (first, 0);
    const auto firstWindow = waitForWindow (display, first, std::chrono::seconds (60));

    const auto second = spawnWithHome (secondHome.path().string());
    ASSERT_NE (second, 0);
    const auto secondWindow = waitForWindow (display, second, std::chrono::seconds (60));

    EXPECT_NE (firstWindow, 0u) << "the first user's program showed no window";
    EXPECT_NE (secondWindow, 0u) << "the second user's program showed no window while the first one's was open";

    // The first user starts it again: that start ends at once, quietly, and the open one stays.
    const auto again = spawnWithHome (firstHome.path().string());
    ASSERT_NE (again, 0);
    const auto againStatus = waitForExit (again, std::chrono::seconds (60));
    if (! againStatus)
    {
        ::kill (again, SIGKILL);
        ::waitpid (again, nullptr, 0);
    }
    ASSERT_TRUE (againStatus.has_value()) << "a second start of the same user's program kept running";
    EXPECT_TRUE (WIFEXITED (*againStatus) && WEXITSTATUS (*againStatus) == 0) << "status " << *againStatus;
    EXPECT_EQ (findViewableWindow (display, "SonoPlate", again), 0u);
    EXPECT_NE (findViewableWindow (display, "SonoPlate", first), 0u) << "the open program went with the second start";

    expectCleanExit (closeProgram (display, second));
    expectCleanExit (closeProgram (display, first));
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

        // The program's folder under this home, where the program looks for its lock.
        setenv ("HOME", home.path().c_str(), 1);
        const auto lock = CacheStorage::getCacheStorageRoot().getChildFile (SingleInstanceLock::fileName);
        row.make (lock, outside);
        if (::testing::Test::HasFatalFailure())
            return;

        const auto first = spawnWithHome (home.path().string());
        ASSERT_NE (first, 0);
        EXPECT_NE (waitForWindow (display, first, std::chrono::seconds (60)), 0u) << "the first start showed no window";

        const auto second = spawnWithHome (home.path().string());
        ASSERT_NE (second, 0);
        const auto secondStatus = waitForExit (second, std::chrono::seconds (60));
        if (! secondStatus)
        {
            ::kill (second, SIGKILL);
            ::waitpid (second, nullptr, 0);
        }
        EXPECT_TRUE (secondStatus.has_value()) << "the second start kept running beside the first";
        if (secondStatus)
            EXPECT_TRUE (WIFEXITED (*secondStatus) && WEXITSTATUS (*secondStatus) == 0) << "status " << *secondStatus;
        EXPECT_NE (findViewableWindow (display, "SonoPlate", first), 0u) << "the open program went with the second start";

        expectCleanExit (closeProgram (display, first));

        struct stat status = {};
        ASSERT_EQ (::lstat (lock.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_TRUE (S_ISREG (status.st_mode));
        if (outside.existsAsFile())
            EXPECT_EQ (outside.loadFileAsString(), "the user's");
    }
}
