// `cmake --install` of this build into a scratch prefix puts the program in the desktop's menu: the
// program, a desktop entry that desktop-file-validate accepts (its name, a comment, its categories, its
// icon, its window's class), the icon at every size desktops ask for, and AppStream metadata that
// `appstreamcli validate --no-net` accepts. The installed program, started from the prefix with the build
// folder out of its sight, shows its window and ends cleanly.

#include <gtest/gtest.h>

#include "support/ScratchFileSystem.h"
#include "support/TempFolder.h"
#include "support/gui/GuiEnvironment.h"
#include "support/gui/ProgramProcess.h"

#include <juce_graphics/juce_graphics.h>

#include <map>

#include <unistd.h>

namespace
{
using testsupport::gui::ProgramProcess;

constexpr const char* appId = "com.example.sonoplate";
constexpr int iconSizes[] = { 16, 22, 24, 32, 48, 64, 128, 256, 512 };

struct Run
{
    int exitCode = -1;
    juce::String output;
};

// Runs a command to its end (a minute at most); its exit code and what it wrote.
Run run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    Run result;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;
    result.output = process.readAllProcessOutput();
    if (process.waitForProcessToFinish (60000))
        result.exitCode = (int) process.getExitCode();
    return result;
}

// The keys of the entry's [Desktop Entry] group.
std::map<juce::String, juce::String> desktopEntry (const juce::File& file)
{
    std::map<juce::String, juce::String> keys;
    bool inGroup = false;
    for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
    {
        if (line.startsWith ("["))
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.contains ("="))
            keys[line.upToFirstOccurrenceOf ("=", false, false)] = line.fromFirstOccurrenceOf ("=", false, false);
    }
    return keys;
}

class Installed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto installed = run ({ SONOPLATE_CMAKE_COMMAND, "--install", SONOPLATE_BUILD_DIR, "--prefix", prefix.getFullPathName() });
        ASSERT_EQ (installed.exitCode, 0) << installed.output;
    }

    juce::File at (const juce::String& relative) const { return prefix.getChildFile (relative); }
    juce::File entryFile() const { return at ("share/applications/" + juce::String (appId) + ".desktop"); }
    juce::File metadataFile() const { return at ("share/metainfo/" + juce::String (appId) + ".metainfo.xml"); }

    testsupport::TempFolder scratch { "sonoplate-install" };
    const juce::File prefix = juce::File (juce::String (scratch.path().string())).getChildFile ("prefix");
};
} // namespace

TEST_F (Installed, TheDesktopEntryAndTheMetadataPassTheDesktopsOwnChecks)
{
    ASSERT_TRUE (entryFile().existsAsFile());
    ASSERT_TRUE (metadataFile().existsAsFile());

    const auto entryCheck = run ({ "desktop-file-validate", entryFile().getFullPathName() });
    EXPECT_EQ (entryCheck.exitCode, 0) << "desktop-file-validate (scripts/install-deps.sh test installs it): " << entryCheck.output;
    EXPECT_TRUE (entryCheck.output.trim().isEmpty()) << entryCheck.output;

    const auto metadataCheck = run ({ "appstreamcli", "validate", "--no-net", metadataFile().getFullPathName() });
    EXPECT_EQ (metadataCheck.exitCode, 0) << "appstreamcli (scripts/install-deps.sh test installs it): " << metadataCheck.output;

    // The entry says what the menu shows and finds the program and its icon in the prefix.
    auto keys = desktopEntry (entryFile());
    EXPECT_EQ (keys["Type"], "Application");
    EXPECT_EQ (keys["Name"], "SonoPlate");
    EXPECT_TRUE (keys["Comment"].isNotEmpty());
    EXPECT_EQ (keys["Categories"], "AudioVideo;Audio;Midi;");
    EXPECT_EQ (keys["Icon"], appId);
    EXPECT_TRUE (at ("bin").getChildFile (keys["Exec"]).existsAsFile()) << keys["Exec"];

    // The metadata names the same program by the same id.
    const auto metadata = juce::parseXML (metadataFile());
    ASSERT_NE (metadata, nullptr);
    const auto text = [&metadata] (const char* name, const char* inner = nullptr)
    {
        auto* element = metadata->getChildByName (name);
        element = element != nullptr && inner != nullptr ? element->getChildByName (inner) : element;
        return element != nullptr ? element->getAllSubText() : juce::String();
    };
    EXPECT_EQ (text ("id"), appId);
    EXPECT_EQ (text ("launchable"), entryFile().getFileName());
    EXPECT_EQ (text ("provides", "binary"), keys["Exec"]);
    EXPECT_TRUE (text ("summary").isNotEmpty());
}

TEST_F (Installed, TheIconIsThereAtEverySizeDesktopsAskFor)
{
    for (const auto size : iconSizes)
    {
        const auto icon = at ("share/icons/hicolor/" + juce::String (size) + "x" + juce::String (size) + "/apps/" + juce::String (appId) + ".png");
        const auto image = juce::ImageFileFormat::loadFrom (icon);
        ASSERT_TRUE (image.isValid()) << icon.getFullPathName();
        EXPECT_EQ (image.getWidth(), size);
        EXPECT_EQ (image.getHeight(), size);
        // Drawn, not blank: its middle is the pedal's, its corner the transparent ground.
        EXPECT_GT (image.getPixelAt (size / 2, size / 2).getAlpha(), 200) << size;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << size;
    }
}

TEST_F (Installed, TheInstalledProgramStartsWithoutTheBuildFolder)
{
    auto* display = testsupport::gui::display().connection();
    ASSERT_NE (display, nullptr);

    const auto program = at ("bin/SonoPlate");
    ASSERT_TRUE (program.existsAsFile());
    ASSERT_EQ (::access (program.getFullPathName().toRawUTF8(), X_OK), 0);

    testsupport::TempFolder home { "sonoplate-install-home" };
    ProgramProcess::Options options;
    options.home = home.path().string();
    options.workingDirectory = home.path().string();
    options.removed = { "LOCPATH" }; // the test locales lie in the build folder
    options.outputFile = (home.path() / "program.log").string();

    // Where this process may mount, the program runs in a mount namespace of its own in which an empty
    // file system covers the build folder.
    if (testsupport::ScratchFileSystem::canMount())
    {
        options.program = "/usr/bin/unshare";
        options.arguments = { "--mount", "--", "/bin/sh", "-c", "mount -t tmpfs tmpfs \"$1\" && exec \"$2\"", "sh", SONOPLATE_BUILD_DIR, program.getFullPathName().toStdString() };
    }
    else
    {
        options.program = program.getFullPathName().toStdString();
    }

    const auto log = [&options]
    { return juce::File (options.outputFile).loadFileAsString(); };
    ProgramProcess installed (options);
    ASSERT_TRUE (installed.started());
    const auto window = installed.waitForWindow (display, testsupport::gui::programWait);
    ASSERT_NE (window, 0u) << log();

    // The desktop ties the window to the entry by its class.
    EXPECT_EQ (testsupport::gui::windowClass (display, window).value_or (""), desktopEntry (entryFile())["StartupWMClass"].toStdString());

    EXPECT_TRUE (testsupport::gui::endedCleanly (installed.close (display))) << log();
    EXPECT_TRUE (juce::File (juce::String (home.path().string())).getChildFile (".local/share/SonoPlate/databaseV1.sqlite3").existsAsFile());
}
