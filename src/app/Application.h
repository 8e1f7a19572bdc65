// The application object: owns the main window; later the device link and the content start-up.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/MainWindow.h"

class BriskoApplication : public juce::JUCEApplication
{
public:
    BriskoApplication() = default;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void anotherInstanceStarted (const juce::String&) override {}

    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }

private:
    std::unique_ptr<MainWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BriskoApplication)
};
