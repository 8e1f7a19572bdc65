// The real program as a process of its own on a display: started with the environment a test gives it,
// found by its window, closed the way a window manager closes it. Plain Xlib and POSIX, like the private
// display, so benchmarks can use it too.
#pragma once

#include "support/gui/PrivateDisplay.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport::gui
{
// How long a test waits for a started program's window or end: a whole sanitized program starting or
// closing behind several times as many busy processes as cores took longer than a minute.
inline constexpr std::chrono::milliseconds programWait = std::chrono::minutes (5);

class ProgramProcess
{
public:
    struct Options
    {
        std::string program;
        std::vector<std::string> arguments; // after the program's own name
        std::string home; // HOME for the program
        // Set for the program after HOME. The XDG base-directory variables of the program's folders
        // (XDG_DATA_HOME, XDG_CONFIG_HOME) are removed unless they are set here.
        std::vector<std::pair<std::string, std::string>> variables;
        std::vector<std::string> removed; // variables of the test's environment the program goes without
        std::string workingDirectory; // empty: the test's own
        std::string outputFile; // the program's standard output and error (appended); empty: the test's own
    };

    // Starts the program; started() tells whether it could be.
    explicit ProgramProcess (const Options& options);
    // Kills the program when it still runs.
    ~ProgramProcess();

    ProgramProcess (const ProgramProcess&) = delete;
    ProgramProcess& operator= (const ProgramProcess&) = delete;

    bool started() const noexcept { return pid != 0; }
    pid_t processId() const noexcept { return pid; }

    // The program's viewable window of that name once it shows one; 0 when it ended first (its end is
    // kept for waitForExit) or the bound passed.
    XWindowId waitForWindow (XDisplay* display, std::chrono::milliseconds bound, const std::string& name = "SonoPlate");

    // The program's wait status once it ended; none while it runs past the bound.
    std::optional<int> waitForExit (std::chrono::milliseconds bound);

    // Asks its window to close, as a window manager does, again while it runs (a request the program's
    // X connection had already read waits for the next event); killed when it still runs after the
    // bound. The wait status; none when it had to be killed.
    std::optional<int> close (XDisplay* display, std::chrono::milliseconds bound = programWait, const std::string& name = "SonoPlate");

private:
    pid_t pid = 0;
    std::optional<int> status;
};

// Whether the wait status is an exit with 0.
bool endedCleanly (const std::optional<int>& status);
} // namespace testsupport::gui
