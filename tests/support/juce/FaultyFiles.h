// Stream openers for the checked writer that fail as disks and file systems fail: a write refused after
// some bytes, a disk that takes only part of the bytes and says nothing, a sync that fails, a file that
// cannot be created, a file that vanishes before it is renamed into place. Each fault strikes only the
// files it names and counts how often it struck.
#pragma once

#include "storage/CheckedWrite.h"

#include <atomic>
#include <functional>
#include <memory>

namespace testsupport
{
enum class FileFault
{
    none,
    refuseAfter, // the write that would pass afterBytes is refused
    keepOnlyFirst, // every write says yes, but nothing past afterBytes reaches the file
    failSync,
    cannotCreate,
    vanishBeforeRename // all written and synced, then the temporary is gone
};

class FaultyFiles
{
public:
    // The target names a fault strikes (the writer opens their temporaries); empty: every file.
    using Selector = std::function<bool (const juce::String& targetFileName)>;

    FaultyFiles (FileFault fault = FileFault::none, juce::int64 afterBytes = 0, Selector strikes = {});

    // Only the files whose name is exactly targetFileName.
    static Selector named (const juce::String& targetFileName);

    // The fault the openers made so far play from their next file on (FileFault::none: the disk is
    // well again).
    void set (FileFault fault, juce::int64 afterBytes = 0, Selector strikes = {});

    // The opener to hand the writer: the writer's own for the files the fault spares.
    checkedwrite::StreamOpener opener() const;

    // How often the fault struck, and how many files the openers were asked for.
    int getStrikes() const noexcept { return state->strikes.load(); }
    int getOpens() const noexcept { return state->opens.load(); }

    // The target a temporary of the writer stands for (its name without the writer's additions).
    static juce::String targetNameOf (const juce::File& temporary);

    struct State
    {
        juce::CriticalSection lock;
        FileFault fault = FileFault::none;
        juce::int64 afterBytes = 0;
        Selector selector;
        std::atomic<int> strikes { 0 };
        std::atomic<int> opens { 0 };
    };

private:
    std::shared_ptr<State> state = std::make_shared<State>();
};
} // namespace testsupport
