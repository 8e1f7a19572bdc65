// A file that is another file each time it is opened, as one changed between two reads: a named pipe at
// the path gives the reader that opens it the first contents, and before that reader sees the end, a new
// pipe with the next contents takes its place. A reader that opens it twice sees two files.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace testsupport
{
class ChangingFile
{
public:
    // path must not exist; contents is what each open in turn gets (at least one).
    ChangingFile (const std::filesystem::path& path, std::vector<std::string> contents);

    // Reads what no reader took, so the thread that serves them ends, and removes every pipe.
    ~ChangingFile();

    ChangingFile (const ChangingFile&) = delete;
    ChangingFile& operator= (const ChangingFile&) = delete;

    // How many opens for reading were served so far, each with its own contents.
    int getNumOpens() const noexcept { return opens.load(); }

private:
    // The k-th pipe's own name, by which it is reached whatever became of the path.
    std::filesystem::path pipe (size_t k) const;
    void makePipe (size_t k) const;
    void serve();

    const std::filesystem::path path;
    const std::vector<std::string> contents;
    std::atomic<int> opens { 0 };
    std::thread server;
};
} // namespace testsupport
