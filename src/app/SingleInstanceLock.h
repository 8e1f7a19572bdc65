// The program's one-instance rule, per user: a lock on a file in the user's own program folder, held for
// the life of the process. Another user, or the same user under another HOME, has a lock of their own.
#pragma once

#include <juce_core/juce_core.h>

class SingleInstanceLock
{
public:
    static constexpr const char* fileName = "SonoPlate.lock"; // inside the cache root folder

    /*  Tries to take the lock on file, creating it (and its folder) when missing. Anything but a regular
        file of this user's with one name (a link, a folder, a FIFO, another user's file) is replaced: removed
        without following a link, then created anew, one start at a time. Only where the folder cannot
        be written does the program go without the lock (with a log line). The lock goes with the
        process, also when it ends without running the destructor. */
    explicit SingleInstanceLock (const juce::File& file);
    ~SingleInstanceLock();

    // Another process holds the lock: this one is a second instance.
    bool heldByAnotherProcess() const noexcept { return heldElsewhere; }

    // The lock is this process's (false also when the file could not be opened or locked at all).
    bool isHeld() const noexcept { return descriptor >= 0; }

private:
    // Takes the lock on the open file, or closes it.
    void lockOrClose (int fd, const juce::File& file);

    int descriptor = -1;
    bool heldElsewhere = false;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceLock)
};
