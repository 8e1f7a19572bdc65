// The program's start-up in the test process: the core built as the executable builds it, on the GUI
// kit's private display, with the emulator's MIDI ports, the loopback content service, the shipped
// content database and short periods; the main window's content is the shell's with its real views, or a
// plain page with recording views. Torn down in the program's order.
#pragma once

#include "app/BriskoApplication.h"
#include "shell/MainContentComponent.h"

#include "support/app/RecordingApplicationViews.h"
#include "support/content/LoopbackContentService.h"
#include "support/emulator/EmulatorMidiPortBackend.h"
#include "support/juce/DataModelFixture.h"

#include <memory>
#include <optional>

namespace testsupport
{
class ApplicationUnderTest
{
public:
    struct Options
    {
        bool realViews = true; // false: a plain page with RecordingApplicationViews
        ShellOptions shell; // the pages the shell hosts (with the real views)
        std::optional<DeviceProfile> device; // plugged in at start, under its product's display name
        bool contentService = true; // false: no content service (content never gets ready)
        // How long the core waits for the replies a device owes after connecting before it gives up on
        // it (and drops its messages); the emulator never sends some of them, so a test that drives a
        // connected device further lengthens it.
        int replyWatchdogMs = shortReplyWatchdogMs;
    };

    // HOME must already point at the folder the program keeps its settings in (modeltests::ScopedHome),
    // so a second start finds what the first one stored.
    explicit ApplicationUnderTest (Options options);
    // shutdown(), when the test has not.
    ~ApplicationUnderTest();

    // Installs the environment, builds the core and runs its start-up; the window is on screen after.
    void start();
    // The program's shut-down: the core's shutdown, the core with its window, then the model's
    // environment; the content service and the ports go with this object.
    void shutdown();

    BriskoApplication& core() { return *application; }
    MainWindow* window() const { return application != nullptr ? application->getMainWindow() : nullptr; }
    // The shell's content; null with recording views or without a window.
    MainContentComponent* mainContent() const;
    RecordingApplicationViews* recordingViews() const { return views; }
    DeviceEmulator* emulator() const { return device.get(); }
    LoopbackContentService& service() { return contentService; }
    EmulatorMidiPortBackend& ports() { return portBackend; }

    static constexpr int shortReplyWatchdogMs = 400;


private:
    ModelEnvironment environment();

    Options options;
    LoopbackContentService contentService;
    // Before the ports, so it outlives them: the backend's "EmulatorMidiIn" thread delivers to it until
    // the backend is destroyed.
    std::unique_ptr<DeviceEmulator> device;
    EmulatorMidiPortBackend portBackend;
    RecordingApplicationViews* views = nullptr; // owned by the core
    std::unique_ptr<BriskoApplication> application;
    bool installed = false;

    JUCE_DECLARE_NON_COPYABLE (ApplicationUnderTest)
};
} // namespace testsupport
