// A small disk of its own for a test: a tmpfs mounted on a fresh temporary folder, which a test can fill
// until only a few bytes are free. Mounting needs root (as in CI); a test that needs the disk skips
// without it (SONOPLATE_NEEDS_SMALL_DISK).
#pragma once

#include "support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport
{
class SmallDisk
{
public:
    // A tmpfs of bytes (whole pages); mounted() says whether it could be mounted.
    explicit SmallDisk (std::uint64_t bytes);
    ~SmallDisk();

    SmallDisk (const SmallDisk&) = delete;
    SmallDisk& operator= (const SmallDisk&) = delete;

    bool mounted() const noexcept { return isMounted; }
    const std::string& whyNotMounted() const noexcept { return reason; }
    const std::filesystem::path& path() const noexcept { return folder.path(); }

    std::uint64_t freeBytes() const;

    // Takes space with a file of its own (outside the folders a test uses) until at most bytesLeft are
    // free (tmpfs counts whole pages); false when it cannot.
    bool fillLeaving (std::uint64_t bytesLeft);

    // Gives back what fillLeaving took.
    void makeRoom();

private:
    TempFolder folder { "sonoplate-small-disk" };
    std::filesystem::path filler;
    bool isMounted = false;
    std::string reason;
};
} // namespace testsupport

// Skips the test when the small disk could not be mounted (the test process is not root).
#define SONOPLATE_NEEDS_SMALL_DISK(disk) \
    if (! (disk).mounted())              \
    GTEST_SKIP() << "a small disk of its own needs root to mount: " << (disk).whyNotMounted()
