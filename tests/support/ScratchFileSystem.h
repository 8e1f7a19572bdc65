// Small file systems of a test's own, mounted on a folder for the object's life: a disk that fills, one
// that runs out of files, one that cannot be written. Mounting needs root (as the tests run in CI);
// elsewhere mounted() is false and the test skips.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace testsupport
{
class ScratchFileSystem
{
public:
    struct Options
    {
        std::string size = "1m"; // tmpfs size
        std::string inodes; // tmpfs nr_inodes; empty: tmpfs's own
        bool readOnly = false;
    };

    // Mounts a tmpfs on folder (made when missing), owned by this user, 0700.
    ScratchFileSystem (const std::filesystem::path& folder, const Options& options);
    ScratchFileSystem (const std::filesystem::path& folder)
        : ScratchFileSystem (folder, Options {})
    {
    }
    ~ScratchFileSystem(); // unmounts

    ScratchFileSystem (const ScratchFileSystem&) = delete;
    ScratchFileSystem& operator= (const ScratchFileSystem&) = delete;

    bool mounted() const noexcept { return isMounted; }
    const std::filesystem::path& path() const noexcept { return folder; }

    // Writes a file until the file system has no byte left; whether it got there.
    bool fill() const;

    // Makes files until the file system has no file left; whether it got there.
    bool useUpFiles() const;

    // Whether this process may mount one at all.
    static bool canMount();

private:
    std::filesystem::path folder;
    bool isMounted = false;
};

// A folder this user cannot write, for the object's life: a read-only file system where the process may
// mount one (root writes wherever the permissions say no), else a folder without write permission.
class UnwritableFolder
{
public:
    explicit UnwritableFolder (const std::filesystem::path& folder);
    ~UnwritableFolder();

    UnwritableFolder (const UnwritableFolder&) = delete;
    UnwritableFolder& operator= (const UnwritableFolder&) = delete;

    // Whether the folder really cannot be written now.
    bool holds() const;

private:
    std::filesystem::path folder;
    std::unique_ptr<ScratchFileSystem> readOnly;
};
} // namespace testsupport
