// Starts the real program on the test process's private display, waits for its window, closes it the way
// a window manager would (WM_DELETE_WINDOW) and expects a clean exit; the first start writes the content
// database the program carries, the second leaves it as it is.

#include <gtest/gtest.h>

#include "storage/DBalSqlite3.h"
#include "support/TempFolder.h"
#include "support/gui/GuiEnvironment.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <spawn.h>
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
        {
            // The program allows one instance per machine: while another one (of another test run) holds
            // the lock, it hands over its command line and ends at once. Try again once that one is gone.
            if (! WIFEXITED (exitStatus) || WEXITSTATUS (exitStatus) != 0)
                FAIL() << "the program exited before showing its window, status " << exitStatus;

            pid = 0;
            std::this_thread::sleep_for (std::chrono::milliseconds (500));
            continue;
        }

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
