// A child process of the test that is killed (SIGKILL, as a crash or kill -9) once it reports that it
// has come far enough: the state it leaves on disk is what the next start finds.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace testsupport
{
// A child process running `work`, which reports through a pipe (report()) when it has come far enough;
// the parent waits for the report, optionally a little longer, and kills it.
class KilledChild
{
public:
    explicit KilledChild (const std::function<void (int reportFd)>& work)
    {
        int fds[2] = { -1, -1 };

        if (pipe (fds) != 0)
            return;

        pid = fork();

        if (pid == 0)
        {
            close (fds[0]);
            work (fds[1]);
            _exit (0);
        }

        close (fds[1]);
        reportFd = fds[0];
    }

    ~KilledChild()
    {
        killNow();

        if (reportFd >= 0)
            close (reportFd);
    }

    // Waits for the child's next report; false when the child ended or died first.
    bool waitForReport()
    {
        char byte = 0;
        return pid > 0 && read (reportFd, &byte, 1) == 1;
    }

    void killNow()
    {
        if (pid > 0)
        {
            kill (pid, SIGKILL);
            int status = 0;
            waitpid (pid, &status, 0);
            pid = -1;
        }
    }

    // Waits for the child's report, then for `after`, and kills it. False when the child died first.
    bool killAfterReport (std::chrono::milliseconds after)
    {
        const bool reported = waitForReport();

        if (reported)
            std::this_thread::sleep_for (after);

        killNow();
        return reported;
    }

    static void report (int fd)
    {
        const char byte = 'r';
        [[maybe_unused]] const auto written = write (fd, &byte, 1);
    }

private:
    pid_t pid = -1;
    int reportFd = -1;
};
} // namespace testsupport
