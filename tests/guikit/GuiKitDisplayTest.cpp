// Each test process has its own display: two processes of this program at once, each clicking on its
// own server, and neither server left behind.
#include "support/TempFolder.h"
#include "support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
using testsupport::gui::display;

constexpr const char* childVariable = "SONOPLATE_GUI_KIT_CHILD";

// The child's part: report its display and server, wait for its sibling, then click on its own window.
void runAsChild (const juce::File& folder)
{
    const auto own = folder.getChildFile (juce::String (::getpid()));
    ASSERT_TRUE (own.replaceWithText (juce::String (display().name()) + " " + juce::String (display().serverPid())));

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
}

bool processGone (pid_t pid)
{
    return ::kill (pid, 0) != 0 || juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString().fromLastOccurrenceOf (")", false, false).trim().startsWith ("Z");
}
} // namespace

TEST (GuiKitDisplay, TwoTestProcessesAtOnceEachHaveTheirOwnDisplay)
{
    if (const char* folder = std::getenv (childVariable))
    {
        runAsChild (juce::File (folder));
        return;
    }

    const testsupport::TempFolder rendezvous ("sonoplate-gui-kit");
    const juce::File folder (juce::String (rendezvous.path().string()));
    ::setenv (childVariable, folder.getFullPathName().toRawUTF8(), 1);

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const std::string filter = "--gtest_filter=GuiKitDisplay.TwoTestProcessesAtOnceEachHaveTheirOwnDisplay";
    const char* argv[] = { self.toRawUTF8(), filter.c_str(), nullptr };
    pid_t children[2] = {};
    for (auto& child : children)
        ASSERT_EQ (::posix_spawn (&child, argv[0], nullptr, nullptr, const_cast<char**> (argv), environ), 0);
    ::unsetenv (childVariable);

    for (auto child : children)
    {
        int status = -1;
        ASSERT_TRUE (testsupport::pumpUntil ([&]
                                             { return ::waitpid (child, &status, WNOHANG) == child; },
                                             "a child test process to end",
                                             60000));
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "child test process ended with wait status " << status;
    }

    juce::StringArray displays;
    for (auto child : children)
    {
        const auto report = juce::StringArray::fromTokens (folder.getChildFile (juce::String (child)).loadFileAsString(), " ", "");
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
