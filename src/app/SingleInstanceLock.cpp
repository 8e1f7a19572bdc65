#include "app/SingleInstanceLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// O_NOFOLLOW: a link at the name is never opened through; O_NONBLOCK: a FIFO there opens at once.
constexpr int openFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

juce::String errorText (int error)
{
    return juce::String (std::strerror (error));
}

void logLine (const juce::File& file, const juce::String& what)
{
    juce::Logger::writeToLog ("Start-up: the instance lock " + file.getFullPathName() + " " + what);
}

// Only a regular file of this user's with no other name is ours to lock: locking a FIFO, a device or a
// file that is also another file (a second name of the database, whose locks are SQLite's) is not.
bool isOwnLockFile (int fd)
{
    struct stat status = {};
    return ::fstat (fd, &status) == 0 && S_ISREG (status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 1;
}

bool entryExists (const juce::File& file)
{
    struct stat status = {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0;
}

// Removes what stands at the name without following a link: anything but a folder in one step, a folder
// with what it holds. What cannot be emptied (another user's folder) is moved aside under a name of its own.
bool removeEntry (const juce::File& file)
{
    const auto* path = file.getFullPathName().toRawUTF8();

    if (::unlink (path) == 0 || errno == ENOENT)
        return true;

    if (file.deleteRecursively (false) || ! entryExists (file))
        return true;

    const auto aside = file.getSiblingFile ("." + file.getFileName() + "." + juce::String::toHexString (juce::Random().nextInt64()) + ".replaced");
    return ::rename (path, aside.getFullPathName().toRawUTF8()) == 0;
}

// Holds a lock on the folder while one start replaces what stands at the lock's name, so two starts never
// replace each other's lock file. Released when the descriptor closes.
class FolderLock
{
public:
    explicit FolderLock (const juce::File& folder)
        : fd (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd >= 0 && ::flock (fd, LOCK_EX) != 0)
        {
            ::close (fd);
            fd = -1;
        }
    }

    ~FolderLock()
    {
        if (fd >= 0)
            ::close (fd);
    }

    bool isHeld() const noexcept { return fd >= 0; }

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (FolderLock)
};
} // namespace

SingleInstanceLock::SingleInstanceLock (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    const auto* path = file.getFullPathName().toRawUTF8();

    int fd = ::open (path, openFlags | O_CREAT, 0600);
    if (fd >= 0 && isOwnLockFile (fd))
    {
        lockOrClose (fd, file);
        return;
    }

    const auto error = errno;
    if (fd >= 0)
        ::close (fd);

    if (! entryExists (file))
    {
        // Better a second instance than a program that cannot start: the rule is not enforced.
        logLine (file, "cannot be opened: " + errorText (error));
        return;
    }

    // A link, a folder, a FIFO or another user's file stands at the name: it is replaced, whatever it is,
    // one start at a time.
    const FolderLock replacing (file.getParentDirectory());
    if (! replacing.isHeld())
    {
        logLine (file, "cannot be replaced: its folder cannot be locked: " + errorText (errno));
        return;
    }

    // Another start may have replaced it meanwhile, and may be about to lock the new file.
    constexpr int attempts = 3;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        fd = ::open (path, openFlags);
        if (fd >= 0 && isOwnLockFile (fd))
        {
            lockOrClose (fd, file);
            return;
        }

        if (fd >= 0)
            ::close (fd);

        if (! removeEntry (file))
        {
            logLine (file, "cannot be replaced: " + errorText (errno));
            return;
        }

        fd = ::open (path, openFlags | O_CREAT | O_EXCL, 0600);
        if (fd >= 0)
        {
            logLine (file, "was no lock file of this user's; it is replaced");
            lockOrClose (fd, file);
            return;
        }

        // A start outside the folder lock made the file after the removal: it is looked at again.
        if (errno != EEXIST)
        {
            logLine (file, "cannot be created: " + errorText (errno));
            return;
        }
    }

    logLine (file, "keeps changing; the program runs without it");
}

void SingleInstanceLock::lockOrClose (int fd, const juce::File& file)
{
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;

    if (::fcntl (fd, F_SETLK, &whole) == 0)
    {
        descriptor = fd;
        return;
    }

    const auto error = errno;
    ::close (fd);

    if (error == EACCES || error == EAGAIN)
        heldElsewhere = true;
    else
        logLine (file, "cannot be taken: " + errorText (error));
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (descriptor >= 0)
        ::close (descriptor);
}
