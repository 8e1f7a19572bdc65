/*
 * Mounts a tmpfs on a temporary folder and controls its free space through one filler file. The
 * constructor leaves a reason when it cannot mount, and fillLeaving then refuses, so it never
 * fills the disk beneath the folder.
 */
#include "support/SmallDisk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace testsupport
{
SmallDisk::SmallDisk (std::uint64_t bytes)
    : filler (folder.path() / ".filler")
{
    if (::geteuid() != 0)
    {
        reason = "the test process is not root";
        return;
    }

    const auto options = "size=" + std::to_string (bytes) + ",mode=0755";

    if (::mount ("tmpfs", folder.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
    {
        reason = std::string ("mount failed: ") + std::strerror (errno);
        return;
    }

    isMounted = true;
}

SmallDisk::~SmallDisk()
{
    // Lazily: a file a test still holds open keeps the mount busy only until it is closed.
    if (isMounted)
        ::umount2 (folder.path().c_str(), MNT_DETACH);
}

std::uint64_t SmallDisk::freeBytes() const
{
    struct statvfs info
    {
    };

    if (::statvfs (folder.path().c_str(), &info) != 0)
        return 0;

    return static_cast<std::uint64_t> (info.f_bavail) * info.f_frsize;
}

bool SmallDisk::fillLeaving (std::uint64_t bytesLeft)
{
    if (! isMounted)
        return false;

    // O_APPEND lets a later call add to the space already taken.
    const auto descriptor = ::open (filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);

    if (descriptor < 0)
        return false;

    const std::vector<char> zeros (4096, 0);

    while (freeBytes() > bytesLeft)
    {
        // With 4096-byte pages, 12288 free and 5000 to leave, it writes 4096, then 3192. The
        // second write takes a whole page, so 4096 remain.
        const auto wanted = std::min<std::uint64_t> (zeros.size(), freeBytes() - bytesLeft);

        if (::write (descriptor, zeros.data(), static_cast<size_t> (wanted)) <= 0)
            break;
    }

    ::close (descriptor);
    return freeBytes() <= bytesLeft;
}

// Removing the filler frees its pages; a missing filler is no error.
void SmallDisk::makeRoom()
{
    std::error_code ignored;
    std::filesystem::remove (filler, ignored);
}
} // namespace testsupport
