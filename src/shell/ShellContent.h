// The window content the program gives the core: the main content component and the core's views of it.
#pragma once

#include "app/ApplicationViews.h"
#include "shell/MainContentComponent.h"

/*  The core's views over the main content. Each area is the page that shows it: the device information
    is the main content component, the editor area the editor page, the library and account areas their
    pages; the main content's own area is this class. After the content went every area is the neutral
    one, so calls do nothing (questions answer no); so are the library and account areas without their
    page. Message thread only. */
class ShellViews : public ApplicationViews
    , private MainContentView
{
public:
    explicit ShellViews (MainContentComponent& content);
    ~ShellViews() override;

    MainContentView& mainContent() override;
    DeviceInformationView& deviceInformation() override;
    EditorView& editor() override;
    LibraryView& library() override;
    AccountView& account() override;

private:
    // The main content area; each runs only while the content is there.
    void setMainContentEnabled (bool enabled) override;
    void relayout() override;
    void invokeCommand (juce::CommandID commandId) override;
    void updateInfoTexts() override;
    void setWhatsNewText (const juce::String& text) override;
    void setDamagedDatabaseReport (const appdatabase::DamagedDatabaseReport& report) override;
    juce::CommandID shownProgressDialog() override;
    void setProgress (juce::CommandID dialog, double value, const juce::String& text) override;
    void onProgressEnabledProcessDone (juce::CommandID dialog, bool success, const juce::String& text) override;
    void openBluetoothMidiPairing() override;
    void setMessageListener (juce::MessageListener* listener) override;
    void showEditor() override;
    void removeEditor() override;
    void showAccountSignedIn() override;

    juce::Component::SafePointer<MainContentComponent> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShellViews)
};

// The main content built with the options, and its views.
MainContent makeShellMainContent (ShellOptions options);
