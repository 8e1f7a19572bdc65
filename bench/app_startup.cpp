// links: sonoplate::test_display sonoplate::test_support sonoplate::storage sonoplate::test_support_juce
// The program's start-up on a private display: the time from the start of the process to its first
// viewable window, with a fresh HOME (the content database is written) and again in the same HOME, and
// the resident memory 5 s after the window appeared. The later start runs on the demonstration set the
// program carries (argument 0) and on a content database of the size the maker ships, 21,544,960 bytes
// (argument 1: a synthetic one of as many presets, put in the HOME before the start). And its quit:
// from the window manager's close request to the end of the process (the window's own disappearance as
// a counter). The content service points at a closed loopback port, so no start waits on the network.
#include "BenchFailure.h"

#include "storage/SettingsStorage.h"
#include "support/TempFolder.h"
#include "support/gui/PrivateDisplay.h"
#include "support/juce/ContentFixture.h"

#include <benchmark/benchmark.h>

#include <juce_data_structures/juce_data_structures.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;
namespace gui = testsupport::gui;

const std::string programPath = std::string (SONOPLATE_BINARY_DIR) + "/bin/SonoPlate";

gui::PrivateDisplay& display()
{
    static gui::PrivateDisplay instance;
    return instance;
}

// A loopback port that was free a moment ago and has nothing listening now.
int closedLoopbackPort()
{
    const int fd = ::socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);
    ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address));
    ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length);
    ::close (fd);
    return ntohs (address.sin_port);
}

// A HOME whose settings send the content service to the closed port.
class Home
{
public:
    Home()
    {
        root.createDirectory();
        juce::PropertiesFile settings (root.getChildFile ("SonoPlate." + SettingsStorage::filenameSuffix),
                                       SettingsStorage::propertiesFileOptions ("SonoPlate", SettingsStorage::filenameSuffix, 0));
        settings.setValue (SettingsStorage::settingsKeyWebserver, "127.0.0.1:" + juce::String (closedLoopbackPort()));
        settings.save();
    }

    std::string path() const { return folder.path().string(); }

    // The content database the program opens (in its data folder), which it writes only when there is
    // none.
    juce::File databaseFile() const { return home().getChildFile (".local/share/SonoPlate/databaseV1.sqlite3"); }

private:
    juce::File home() const { return juce::File (juce::String (folder.path().string())); }

    testsupport::TempFolder folder { "sonoplate-bench-home" };
    const juce::File root = home().getChildFile (".config/SonoPlate"); // the settings' folder
};

// A synthetic content database of at least the shipped database's size, made once: its preset count
// follows from the size of a small one, so it keeps the size whatever the schema holds.
class ShippedSizeDatabase
{
public:
    static constexpr juce::int64 shippedBytes = 21'544'960;

    ShippedSizeDatabase()
    {
        constexpr int probePresets = 2000;
        const auto probe = folder.getChildFile ("probe.sqlite3");

        if (! testsupport::createSyntheticDatabase (probe, probePresets))
            benchsupport::fail ("the synthetic database could not be made");

        presets = (int) (shippedBytes * probePresets / juce::jmax ((juce::int64) 1, probe.getSize())) + 1;

        while (! file.existsAsFile() || file.getSize() < shippedBytes)
        {
            file.deleteFile();

            if (! testsupport::createSyntheticDatabase (file, presets))
                benchsupport::fail ("the synthetic database could not be made");

            if (file.getSize() < shippedBytes)
                presets += presets / 20 + 1;
        }
    }

    void copyInto (const Home& home) const
    {
        if (! home.databaseFile().getParentDirectory().createDirectory() || ! file.copyFileTo (home.databaseFile()))
            benchsupport::fail ("the database could not be put in the HOME");
    }

    int presets = 0;
    double megabytes() const { return (double) file.getSize() / 1.0e6; }

private:
    testsupport::TempFolder temporary { "sonoplate-bench-shipped-size" };
    const juce::File folder { juce::String (temporary.path().string()) };
    const juce::File file = folder.getChildFile ("databaseV1.sqlite3");
};

const ShippedSizeDatabase& shippedSizeDatabase()
{
    static const ShippedSizeDatabase made;
    return made;
}

struct Run
{
    pid_t pid = 0;
    gui::XWindowId window = 0;
    double seconds = 0;
};

// Starts the program and waits for its viewable window; nothing when it ended without one.
std::optional<Run> startOnce (const std::string& home)
{
    // The program's folders in this HOME, whatever the outer environment names.
    ::setenv ("HOME", home.c_str(), 1);
    ::unsetenv ("XDG_DATA_HOME");
    ::unsetenv ("XDG_CONFIG_HOME");
    const char* argv[] = { programPath.c_str(), nullptr };

    Run run;
    const auto begin = Clock::now();
    if (::posix_spawn (&run.pid, programPath.c_str(), nullptr, nullptr, const_cast<char**> (argv), environ) != 0)
        return std::nullopt;

    const auto deadline = begin + std::chrono::seconds (60);
    while (Clock::now() < deadline)
    {
        run.window = gui::findViewableWindow (display().connection(), "SonoPlate", run.pid);
        if (run.window != 0)
        {
            run.seconds = std::chrono::duration<double> (Clock::now() - begin).count();
            return run;
        }

        if (::waitpid (run.pid, nullptr, WNOHANG) == run.pid)
            return std::nullopt;

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    ::kill (run.pid, SIGKILL);
    ::waitpid (run.pid, nullptr, 0);
    return std::nullopt;
}

// Closes the window as a window manager would and waits for the exit (killing it after 30 s).
void close (const Run& run)
{
    const auto deadline = Clock::now() + std::chrono::seconds (30);
    while (Clock::now() < deadline)
    {
        if (const auto w = gui::findViewableWindow (display().connection(), "SonoPlate", run.pid); w != 0)
            gui::sendCloseRequest (display().connection(), w);

        for (int i = 0; i < 25; ++i)
        {
            if (::waitpid (run.pid, nullptr, WNOHANG) == run.pid)
                return;
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    }

    ::kill (run.pid, SIGKILL);
    ::waitpid (run.pid, nullptr, 0);
}

// A start that ended without a window (another instance of the same HOME still ending) is tried again.
std::optional<Run> start (const std::string& home)
{
    for (int attempt = 0; attempt < 120; ++attempt)
    {
        if (auto run = startOnce (home))
            return run;
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
    }
    return std::nullopt;
}

double residentMegabytes (pid_t pid)
{
    std::ifstream status ("/proc/" + std::to_string (pid) + "/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stod (line.substr (6)) / 1024.0; // kB
    return 0;
}

void BM_FirstStartToViewableWindow (benchmark::State& state)
{
    for (auto _ : state)
    {
        Home home;
        const auto run = start (home.path());
        if (! run)
        {
            state.SkipWithError ("the program showed no window");
            return;
        }
        state.SetIterationTime (run->seconds);
        close (*run);
    }
}

void BM_LaterStartToViewableWindow (benchmark::State& state)
{
    Home home;
    const bool shippedSize = state.range (0) == 1;

    if (shippedSize)
        shippedSizeDatabase().copyInto (home);

    if (const auto first = start (home.path()))
        close (*first);

    double rss = 0;
    for (auto _ : state)
    {
        const auto run = start (home.path());
        if (! run)
        {
            state.SkipWithError ("the program showed no window");
            return;
        }
        state.SetIterationTime (run->seconds);

        state.PauseTiming();
        std::this_thread::sleep_for (std::chrono::seconds (5));
        rss = std::max (rss, residentMegabytes (run->pid));
        close (*run);
        state.ResumeTiming();
    }

    state.counters["VmRSS_MB_5s"] = rss;
    state.counters["databaseMB"] = (double) home.databaseFile().getSize() / 1.0e6;

    if (shippedSize)
        state.counters["presets"] = shippedSizeDatabase().presets;
}
void BM_QuitAfterWindowClose (benchmark::State& state)
{
    Home home;
    if (const auto first = start (home.path()))
        close (*first);

    double windowGoneMs = 0;
    int quits = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        const auto run = start (home.path());
        if (! run)
        {
            state.SkipWithError ("the program showed no window");
            return;
        }
        // The start-up's own work (content service, device scan) is over.
        std::this_thread::sleep_for (std::chrono::seconds (3));
        state.ResumeTiming();

        const auto closedAt = Clock::now();
        auto askedAt = closedAt;
        gui::sendCloseRequest (display().connection(), run->window);

        std::optional<double> gone;
        bool ended = false;
        while (Clock::now() - closedAt < std::chrono::seconds (30))
        {
            if (::waitpid (run->pid, nullptr, WNOHANG) == run->pid)
            {
                ended = true;
                break;
            }

            const auto now = Clock::now();
            if (! gone && gui::findViewableWindow (display().connection(), "SonoPlate", run->pid) == 0)
                gone = std::chrono::duration<double, std::milli> (now - closedAt).count();

            // A request Xlib read during one of the program's own round trips waits for the next event.
            if (! gone && now - askedAt > std::chrono::milliseconds (500))
            {
                gui::sendCloseRequest (display().connection(), run->window);
                askedAt = now;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        if (! ended)
        {
            ::kill (run->pid, SIGKILL);
            ::waitpid (run->pid, nullptr, 0);
            state.SkipWithError ("the program did not end within 30 s of the close request");
            return;
        }

        state.SetIterationTime (std::chrono::duration<double> (Clock::now() - closedAt).count());
        windowGoneMs += gone.value_or (std::chrono::duration<double, std::milli> (Clock::now() - closedAt).count());
        ++quits;
    }

    if (quits > 0)
        state.counters["window_gone_ms"] = windowGoneMs / quits;
}
} // namespace

BENCHMARK (BM_FirstStartToViewableWindow)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_LaterStartToViewableWindow)->Arg (0)->Arg (1)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_QuitAfterWindowClose)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);
