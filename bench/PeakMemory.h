// The process's peak resident memory around one piece of work, from the kernel's high-water mark: freed
// heap is handed back first and the mark reset, so the figure is what the work itself added at its worst.
#pragma once

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <malloc.h>

namespace benchsupport
{
// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when unreadable.
inline long statusKiB (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    const auto prefix = std::string (field) + ":";

    while (std::getline (status, line))
        if (line.compare (0, prefix.size(), prefix) == 0)
            return std::strtol (line.c_str() + prefix.size(), nullptr, 10);

    return 0;
}

class PeakMemory
{
public:
    // Starts a measurement: the resident size now becomes the high-water mark.
    PeakMemory()
    {
        ::malloc_trim (0);
        std::ofstream ("/proc/self/clear_refs") << "5";
        startKiB = statusKiB ("VmRSS");
    }

    // How far the resident size rose above the start at its highest, in MiB.
    double growthMiB() const { return (double) (statusKiB ("VmHWM") - startKiB) / 1024.0; }

private:
    long startKiB = 0;
};
} // namespace benchsupport
