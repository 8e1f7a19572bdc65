// What the JUCE-linked fuzz targets share: a logger that drops every line (readers log each refused
// input, and printing them would cost more than the reading), and a temporary HOME for targets that
// keep files, removed when the process ends.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

namespace fuzzsupport
{
class SilentLogger : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

inline void silenceLogging()
{
    static SilentLogger logger;
    juce::Logger::setCurrentLogger (&logger);
}

// Points HOME at a new empty folder and returns it; the folder goes at exit.
inline juce::File useTemporaryHome()
{
    static const auto home = []
    {
        // In memory when the system offers it: the targets write files for every input.
        const juce::File shared ("/dev/shm");
        auto folder = shared.isDirectory() && shared.hasWriteAccess() ? shared.getChildFile ("fuzz-home-" + juce::String (::getpid()))
                                                                      : juce::File::createTempFile ("fuzz-home");
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        std::atexit ([]
                     { juce::File (juce::String (::getenv ("HOME"))).deleteRecursively(); });
        return folder;
    }();
    return home;
}

// A target whose seeds are files of the program's own writers writes them into the folder that
// SONOPLATE_WRITE_SEEDS names and ends the process; without it this does nothing.
template <typename WriteSeeds>
void writeSeedsWhenAsked (WriteSeeds&& writeSeeds)
{
    if (const auto* seeds = std::getenv ("SONOPLATE_WRITE_SEEDS"))
    {
        writeSeeds (juce::File (juce::String (seeds)));
        std::exit (0);
    }
}
} // namespace fuzzsupport
