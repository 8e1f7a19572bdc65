// Each test process has its own display: two processes of this program at once, each clicking on its
// own server; no server outlives its process, and a server that ends under a test is reported. The
// cases start copies of this program, which play the child's part of the same case.
#include "support/TempFolder.h"
#include "support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
using testsupport::gui::display;

constexpr const char* childVariable = "SONOPLATE_GUI_KIT_CHILD"; // the folder the processes share

const char* childFolder()
{
    return std::getenv (childVariable);
}

// Starts this program on one case, as a child that shares folder; its output goes to output when given.
pid_t startChild (const juce::File& folder, const std::string& testName, const juce::File& output = {})
{
    ::setenv (childVariable, folder.getFullPathName().toRawUTF8(), 1);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init (&actions);
    if (output != juce::File())
    {
        ::posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, output.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
    }

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const std::string filter = "--gtest_filter=" + testName;
    const char* argv[] = { self.toRawUTF8(), filter.c_str(), nullptr };
    pid_t child = 0;
    const auto started = ::posix_spawn (&child, argv[0], &actions, nullptr, const_cast<char**> (argv), environ);
    ::posix_spawn_file_actions_destroy (&actions);
    ::unsetenv (childVariable);

    EXPECT_EQ (started, 0);
    return started == 0 ? child : 0;
}

// The child's wait status, once it has ended (bounded).
std::optional<int> waitForChild (pid_t child)
{
    int status = -1;
    if (child != 0 && testsupport::pumpUntil ([&]
                                              { return ::waitpid (child, &status, WNOHANG) == child; },
                                              "a child test process to end",
                                              60000))
        return status;
    return std::nullopt;
}

bool processGone (pid_t pid)
{
    // A process that has ended but whose parent has not collected it yet is a zombie: gone all the same.
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    return ::kill (pid, 0) != 0 || stat.fromLastOccurrenceOf (")", false, false).trim().startsWith ("Z");
}

// Writes "<display> <server pid>" to <folder>/<own pid>.
void reportDisplay (const juce::File& folder)
{
    ASSERT_TRUE (folder.getChildFile (juce::String (::getpid())).replaceWithText (juce::String (display().name()) + " " + juce::String (display().serverPid())));
}

juce::StringArray reportOf (const juce::File& folder, pid_t child)
{
    return juce::StringArray::fromTokens (folder.getChildFile (juce::String (child)).loadFileAsString(), " ", "");
}
} // namespace

TEST (GuiKitDisplay, TwoTestProcessesAtOnceEachHaveTheirOwnDisplay)
{
    if (const char* shared = childFolder())
    {
        const juce::File folder (shared);
        reportDisplay (folder);

        // Both children must be running at once for the case to mean anything.
        ASSERT_TRUE (testsupport::pumpUntil ([&]
                                             { return folder.getNumberOfChildFiles (juce::File::findFiles) >= 2; },
                                             "the sibling process",
                                             30000));

        juce::TextButton button ("here");
        button.setSize (100, 40);
        int clicks = 0;
        button.onClick = [&]
        { ++clicks; };
        testsupport::gui::TestWindow window (button);
        ASSERT_TRUE (testsupport::gui::click (button));
        EXPECT_EQ (clicks, 1);
        return;
    }

    const testsupport::TempFolder rendezvous ("sonoplate-gui-kit");
    const juce::File folder (juce::String (rendezvous.path().string()));
    const auto name = "GuiKitDisplay.TwoTestProcessesAtOnceEachHaveTheirOwnDisplay";
    const pid_t children[] = { startChild (folder, name), startChild (folder, name) };

    juce::StringArray displays;
    for (auto child : children)
    {
        const auto status = waitForChild (child);
        ASSERT_TRUE (status.has_value());
        EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0) << "child test process ended with wait status " << *status;

        const auto report = reportOf (folder, child);
        ASSERT_EQ (report.size(), 2) << "child " << child << " reported nothing";
        displays.add (report[0]);
        const auto server = static_cast<pid_t> (report[1].getIntValue());
        EXPECT_TRUE (testsupport::pumpUntil ([&]
                                             { return processGone (server); },
                                             "the child's Xvfb to end",
                                             10000));
    }

    EXPECT_NE (displays[0], displays[1]);
    EXPECT_FALSE (displays.contains (juce::String (display().name())));
}

TEST (GuiKitDisplay, NoServerOutlivesAKilledProcessAndAServerThatEndsIsReported)
{
    if (const char* shared = childFolder())
    {
        const juce::File folder (shared);
        reportDisplay (folder);

        if (folder.getChildFile ("kill-the-process").exists())
            ::raise (SIGKILL); // no tear-down, no destructor: only the parent-death signal is left

        ::kill (display().serverPid(), SIGKILL);
        testsupport::pumpUntil ([]
                                { return false; },
                                "the end of the X server to be noticed",
                                10000);
        return;
    }

    const testsupport::TempFolder shared ("sonoplate-gui-kit");
    const juce::File folder (juce::String (shared.path().string()));
    const auto name = "GuiKitDisplay.NoServerOutlivesAKilledProcessAndAServerThatEndsIsReported";

    // A test process killed outright takes its server with it.
    ASSERT_TRUE (folder.getChildFile ("kill-the-process").create().wasOk());
    const auto killed = startChild (folder, name);
    const auto killedStatus = waitForChild (killed);
    ASSERT_TRUE (killedStatus.has_value());
    EXPECT_TRUE (WIFSIGNALED (*killedStatus) && WTERMSIG (*killedStatus) == SIGKILL) << "wait status " << *killedStatus;
    const auto orphanReport = reportOf (folder, killed);
    ASSERT_EQ (orphanReport.size(), 2);
    const auto orphan = static_cast<pid_t> (orphanReport[1].getIntValue());
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return processGone (orphan); },
                                         "the killed process's Xvfb to end",
                                         10000));

    // A server that ends under a running test fails it, saying so.
    ASSERT_TRUE (folder.getChildFile ("kill-the-process").deleteFile());
    const auto output = folder.getChildFile ("output.txt");
    const auto reporting = startChild (folder, name, output);
    const auto reportingStatus = waitForChild (reporting);
    ASSERT_TRUE (reportingStatus.has_value());
    EXPECT_FALSE (WIFEXITED (*reportingStatus) && WEXITSTATUS (*reportingStatus) == 0) << "the test passed although its server ended";
    const auto text = output.loadFileAsString();
    const auto serverReport = reportOf (folder, reporting);
    ASSERT_EQ (serverReport.size(), 2);
    EXPECT_TRUE (text.contains ("private X server " + serverReport[0])) << text;
    EXPECT_TRUE (text.contains ("has ended")) << text;
}
