// The single top-level window; its content component is the place every page hangs from.
#pragma once

#include "app/WindowPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SettingsStorage;

// The process-wide command manager: empty until someone first needs it, emptied by the main window's
// destructor. Message thread only.
extern std::unique_ptr<juce::ApplicationCommandManager> applicationCommandManager;

class MainWindow : public juce::DocumentWindow
{
public:
    static constexpr int minimumWidth = minimumWindowWidth;
    static constexpr int minimumHeight = minimumWindowHeight;
    static constexpr int maximumSide = 10000;

    // Opens the window with the content, placed by the stored geometry in settings (see
    // placeMainWindow); null settings: the default size, centred, and nothing stored at close.
    MainWindow (const juce::String& name, std::unique_ptr<juce::Component> content, SettingsStorage* settings);

    // A window with an empty page, for tests of the window alone.
    explicit MainWindow (const juce::String& name);

    // Stores whether it was maximised and where it was before (see normalGeometry), releases the command
    // manager, then the content goes.
    ~MainWindow() override;

    // The manager held by applicationCommandManager, made on first use.
    static juce::ApplicationCommandManager* getApplicationCommandManager();

    // The owned content.
    juce::Component* getMainContent() const noexcept { return mainContent; }

    // The close button's action; empty: the running JUCE application is asked to quit.
    std::function<void()> onCloseButton;

    void closeButtonPressed() override;

    // The main display's user-area height, read once per process.
    static int mainDisplayHeight();

    // Maximised by the window manager (its title-bar button, a double click, a keyboard shortcut) or
    // made full screen by the program.
    bool isMaximised();

private:
    void moved() override;
    void resized() override;

    // Sizes and places the window by the stored geometry; whether it is to open maximised.
    bool place();
    void storeGeometry();

    // The frame's left and top sides as JUCE knows them: nothing until it has read them.
    juce::Point<int> frameKnownToJuce();

    // The window's corner (its frame's, under a window manager) and its content's size, as stored.
    juce::Rectangle<int> currentGeometry();
    void rememberNormalGeometry();

    juce::Component* mainContent = nullptr;
    SettingsStorage* settings = nullptr;

    // On the ticks JUCE paints by: events read along with a reply are handled at once.
    juce::VBlankAttachment readQueuedEvents;

    // Where the window was last neither maximised nor minimised: what un-maximising brings back, and so
    // what a window closed maximised stores. A window manager keeps it to itself.
    juce::Rectangle<int> normalGeometry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
