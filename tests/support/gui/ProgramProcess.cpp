/*
 * Runs a program as a child with a home directory of its own, finds its windows by name and
 * process id, and ends it by a close request or by force. The child inherits the rest of this
 * process's environment, so a DISPLAY set by PrivateDisplay reaches it unless the options replace
 * it. The methods share pid and status: a non-zero pid without a status means a child still to be
 * waited for, and once either changes no further signal or wait is sent.
 */
#include "support/gui/ProgramProcess.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport::gui
{
namespace
{
using Clock = std::chrono::steady_clock;

// How often the program's state is looked at while a test waits for it.
constexpr auto pollPeriod = std::chrono::milliseconds (20);

// "HOME=/tmp/x" gives "HOME"; an entry without an equals sign is returned whole.
std::string nameOf (const std::string& entry)
{
    return entry.substr (0, entry.find ('='));
}
} // namespace

ProgramProcess::ProgramProcess (const Options& options)
{
    // These names are dropped from the inherited entries, so an old value cannot stand beside a
    // new one. Without the two XDG variables, programs that follow that convention fall back to
    // folders below HOME.
    std::vector<std::string> replaced { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME" };
    replaced.insert (replaced.end(), options.removed.begin(), options.removed.end());
    for (const auto& [name, value] : options.variables)
        replaced.push_back (name);

    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::find (replaced.begin(), replaced.end(), nameOf (*entry)) == replaced.end())
            entries.emplace_back (*entry);

    entries.push_back ("HOME=" + options.home);
    for (const auto& [name, value] : options.variables)
        entries.push_back (name + "=" + value);

    // Holds pointers into the strings of entries, which must not change from here until the spawn.
    std::vector<char*> environment;
    for (auto& entry : entries)
        environment.push_back (entry.data());
    environment.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init (&actions);

    // The child changes directory before it opens the output file or starts the program, so
    // relative paths for either resolve from there.
    if (! options.workingDirectory.empty())
        ::posix_spawn_file_actions_addchdir_np (&actions, options.workingDirectory.c_str());

    if (! options.outputFile.empty())
    {
        ::posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, options.outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ::posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
    }

    std::vector<char*> argv { const_cast<char*> (options.program.c_str()) };
    for (const auto& argument : options.arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);

    // Takes the program as a path, without searching PATH. After a failed start pid is 0, and the
    // waits below return at once with nothing.
    if (::posix_spawn (&pid, options.program.c_str(), &actions, nullptr, argv.data(), environment.data()) != 0)
        pid = 0;

    ::posix_spawn_file_actions_destroy (&actions);
}

ProgramProcess::~ProgramProcess()
{
    // No close request here, just the kill; the wait reaps the child so that no zombie stays
    // behind.
    if (pid != 0 && ! status)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
    }
}

XWindowId ProgramProcess::waitForWindow (XDisplay* display, std::chrono::milliseconds bound, const std::string& name)
{
    const auto deadline = Clock::now() + bound;

    while (pid != 0 && ! status && Clock::now() < deadline)
    {
        if (const auto window = findViewableWindow (display, name, pid); window != 0)
            return window;

        // A zero bound polls once and records the status, so a program that ends early does not
        // cost the whole wait.
        if (waitForExit (std::chrono::milliseconds (0)))
            return 0;

        std::this_thread::sleep_for (pollPeriod);
    }

    return 0;
}

std::optional<int> ProgramProcess::waitForExit (std::chrono::milliseconds bound)
{
    const auto deadline = Clock::now() + bound;

    while (pid != 0 && ! status)
    {
        int raw = 0;
        if (::waitpid (pid, &raw, WNOHANG) == pid)
            status = raw;
        else if (Clock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for (pollPeriod);
    }

    return status;
}

std::optional<int> ProgramProcess::close (XDisplay* display, std::chrono::milliseconds bound, const std::string& name)
{
    const auto deadline = Clock::now() + bound;

    while (pid != 0 && ! status && Clock::now() < deadline)
    {
        // Looked up each time, in case the program replaced its window meanwhile.
        if (const auto window = findViewableWindow (display, name, pid); window != 0)
            sendCloseRequest (display, window);

        // Each round waits up to about 500 ms before asking again, so the call can outlast its
        // bound: with 1200 ms, requests go out at roughly 0, 500 and 1000 ms, and the kill comes
        // near 1500.
        waitForExit (std::chrono::milliseconds (500));
    }

    if (pid != 0 && ! status)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
        // Forgets the reaped child, so the destructor leaves its id alone. The empty result tells
        // a killed program from one that ended itself.
        pid = 0;
        return std::nullopt;
    }

    return status;
}

// False also for an empty status, which a failed start or a kill in close leaves, and for an end
// by signal.
bool endedCleanly (const std::optional<int>& status)
{
    return status.has_value() && WIFEXITED (*status) && WEXITSTATUS (*status) == 0;
}
} // namespace testsupport::gui
