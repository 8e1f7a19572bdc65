/*
 * Mounts small tmpfs file systems for tests and uses up their bytes or inodes by creating files
 * until the kernel reports ENOSPC. UnwritableFolder builds on the same mount, read-only, when the
 * process is root, and falls back to folder permissions otherwise.
 */
#include "support/ScratchFileSystem.h"

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport
{
ScratchFileSystem::ScratchFileSystem (const std::filesystem::path& where, const Options& options)
    : folder (where)
{
    if (! canMount())
        return;

    std::error_code ignored;
    std::filesystem::create_directories (folder, ignored);

    auto data = "size=" + options.size + ",mode=0700,uid=" + std::to_string (::geteuid()) + ",gid=" + std::to_string (::getegid());
    // Without nr_inodes tmpfs applies its own limit.
    if (! options.inodes.empty())
        data += ",nr_inodes=" + options.inodes;

    const unsigned long flags = MS_NOSUID | MS_NODEV | (options.readOnly ? MS_RDONLY : 0);
    isMounted = ::mount ("tmpfs", folder.c_str(), "tmpfs", flags, data.c_str()) == 0;
}

ScratchFileSystem::~ScratchFileSystem()
{
    // MNT_DETACH unmounts even while a file inside is still open.
    if (isMounted)
        ::umount2 (folder.c_str(), MNT_DETACH);
}

bool ScratchFileSystem::canMount()
{
    return ::geteuid() == 0;
}

bool ScratchFileSystem::fill() const
{
    const auto file = folder / ".filler";
    const int fd = ::open (file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // With no inode or space left for the filler itself, the disk already counts as full.
    if (fd < 0)
        return errno == ENOSPC;

    const std::vector<char> block (65536, 'x');
    bool full = false;

    // Big blocks, then single bytes, until not one more fits.
    for (size_t size = block.size(); size > 0 && ! full; size /= 2)
        for (;;)
        {
            const auto written = ::write (fd, block.data(), size);
            if (written < 0)
            {
                // ENOSPC for a larger block only moves on to half its size: 65536, 32768, down to
                // 1. Only a refused single byte proves the disk full; another error leaves this
                // false.
                full = errno == ENOSPC && size == 1;
                break;
            }
        }

    ::close (fd);
    return full;
}

bool ScratchFileSystem::useUpFiles() const
{
    for (int i = 0;; ++i)
    {
        const auto file = folder / (".inode" + std::to_string (i));
        const int fd = ::open (file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno == ENOSPC;
        ::close (fd);
    }
}

UnwritableFolder::UnwritableFolder (const std::filesystem::path& where)
    : folder (where)
{
    std::error_code ignored;
    std::filesystem::create_directories (folder, ignored);

    // Root ignores permission bits, so only a read-only mount stops it.
    if (ScratchFileSystem::canMount())
        readOnly = std::make_unique<ScratchFileSystem> (folder, ScratchFileSystem::Options { "64k", {}, true });
    else
        ::chmod (folder.c_str(), S_IRUSR | S_IXUSR);
}

UnwritableFolder::~UnwritableFolder()
{
    // Restores owner access so that the folder can be cleaned up.
    if (readOnly == nullptr)
        ::chmod (folder.c_str(), S_IRWXU);
}

// O_EXCL makes the probe a new file, which is removed again if it could be created.
bool UnwritableFolder::holds() const
{
    const auto probe = folder / ".probe";
    const int fd = ::open (probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;

    ::close (fd);
    ::unlink (probe.c_str());
    return false;
}
} // namespace testsupport
