// The single top-level window; its content component is the place every page hangs from.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The process-wide command manager: empty until someone first needs it, emptied by the main window's
// destructor. Message thread only.
extern std::unique_ptr<juce::ApplicationCommandManager> applicationCommandManager;

class MainWindow : public juce::DocumentWindow
{
public:
    explicit MainWindow (const juce::String& name);
    ~MainWindow() override;

    // The manager held by applicationCommandManager, made on first use.
    static juce::ApplicationCommandManager* getApplicationCommandManager();

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
