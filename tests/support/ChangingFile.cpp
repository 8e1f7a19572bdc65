#include "support/ChangingFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport
{
ChangingFile::ChangingFile (const std::filesystem::path& pathToUse, std::vector<std::string> contentsToUse)
    : path (pathToUse)
    , contents (std::move (contentsToUse))
{
    if (contents.empty() || std::filesystem::exists (std::filesystem::symlink_status (path)))
        throw std::invalid_argument ("a changing file needs contents and a free path: " + path.string());

    makePipe (0);
    server = std::thread ([this] { serve(); });
}

ChangingFile::~ChangingFile()
{
    // Each open here lets the server's waiting open through; it ends once every contents was read.
    for (auto k = static_cast<size_t> (opens.load()); k < contents.size(); k = static_cast<size_t> (opens.load()))
    {
        const auto reader = ::open (pipe (k).c_str(), O_RDONLY | O_CLOEXEC);

        if (reader < 0)
            break;

        char buffer[4096];

        while (::read (reader, buffer, sizeof (buffer)) > 0)
        {
        }

        ::close (reader);
    }

    server.join();

    for (size_t k = 0; k < contents.size(); ++k)
        ::unlink (pipe (k).c_str());

    ::unlink (path.c_str());
}

std::filesystem::path ChangingFile::pipe (size_t k) const
{
    return path.string() + ".pipe-" + std::to_string (k);
}

// The k-th pipe, then in the path's place (the path is replaced at once, never missing).
void ChangingFile::makePipe (size_t k) const
{
    const auto temporary = path.string() + ".next";

    if (::mkfifo (pipe (k).c_str(), 0600) != 0 || ::link (pipe (k).c_str(), temporary.c_str()) != 0
        || std::rename (temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error ("no named pipe at " + path.string());
}

void ChangingFile::serve()
{
    // A reader that stops before the end makes a write fail, not the process end.
    sigset_t pipeSignal;
    sigemptyset (&pipeSignal);
    sigaddset (&pipeSignal, SIGPIPE);
    pthread_sigmask (SIG_BLOCK, &pipeSignal, nullptr);

    for (size_t k = 0; k < contents.size(); ++k)
    {
        // Waits for the reader that opens this pipe, by the path or by its own name.
        const auto writer = ::open (pipe (k).c_str(), O_WRONLY | O_CLOEXEC);

        if (writer < 0)
            return;

        ++opens;
        const auto& content = contents[k];

        for (size_t written = 0; written < content.size();)
        {
            const auto n = ::write (writer, content.data() + written, content.size() - written);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
                break;

            written += static_cast<size_t> (n);
        }

        // The next pipe is in place before this reader sees the end, so its next open finds it.
        if (k + 1 < contents.size())
            makePipe (k + 1);

        ::close (writer);
    }
}
} // namespace testsupport
