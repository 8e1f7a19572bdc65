// The window content the program gives the core: the main content component and the core's views of it.
#pragma once

#include "app/ApplicationViews.h"
#include "shell/MainContentComponent.h"

/*  The core's page seam over the main content: each call forwarded to the page it names. Calls after
    the content went do nothing; editor calls without editor content do nothing; library and account
    calls without their page do nothing (questions answer no). Message thread only. */
class ShellViews : public ApplicationViews
{
public:
    explicit ShellViews (MainContentComponent& content);
    ~ShellViews() override;

    // Main content.
    void setMainContentEnabled (bool enabled) override;
    void relayout() override;
    void invokeCommand (juce::CommandID commandId) override;
    void onMidiDeviceConnected() override;
    void onDeviceAppearOffline() override;
    void onPresetChanged (int presetNumber) override;
    void onBoardSignalChainDirectionChanged() override;
    void onPotentiometerValuesChanged() override;
    void onStatusParametersReceived() override;
    void onHardwareStatusPackageReceived (const juce::String& text) override;
    void onLogReceived (const juce::MemoryBlock& block) override;
    void onUsageLogReceived (const juce::MemoryBlock& block) override;
    void updateInfoTexts() override;
    void setWhatsNewText (const juce::String& text) override;
    void setDamagedDatabaseReport (const appdatabase::DamagedDatabaseReport& report) override;
    juce::CommandID shownProgressDialog() override;
    void setProgress (juce::CommandID dialog, double value, const juce::String& text) override;
    void onProgressEnabledProcessDone (juce::CommandID dialog, bool success, const juce::String& text) override;
    void openBluetoothMidiPairing() override;
    void setMessageListener (juce::MessageListener* listener) override;

    // Editor.
    void showEditor() override;
    void removeEditor() override;
    void deleteEditorContent() override;
    void setEditorVisible (bool visible) override;
    void createEditorContent() override;
    void rebuildEditorModel() override;
    void reloadEditorValues() override;
    void setEditorTitle (const juce::String& name) override;
    void confirmEditorSaved() override;
    void refreshParameterControl (int effect, int parameter) override;
    void updateProductSettings (const juce::String& json) override;
    void showDipSwitches (int on1, int on2) override;
    void onExpressionPedalSenseChanged() override;
    void showGainCurves() override;
    void showExpressionPedalMapping (int set, const juce::Array<juce::uint16>& values) override;
    void setExpressionPedalPosition (juce::uint16 position) override;
    void appendTrace (const juce::String& text) override;

    // Library.
    void refreshLibrarySearch (bool keepScrollPosition) override;
    void refreshLibraryDetail (bool send) override;
    void updateLibraryOnMidiChange() override;
    void updateDetailViewTitle() override;
    void setDetailViewVisible (bool visible) override;
    void setEmptyContentViewVisible (bool visible) override;
    void showEmptyContentMessage() override;
    void resetLibraryDetailPane() override;
    void resetLibraryToRoot() override;
    void setLibraryHiddenItems (const juce::Array<int>& productIds, const juce::StringArray& artistIds) override;
    bool isLibrarianGettingReady() override;
    void finishLibrarianGettingReady() override;
    int getLibrarianTab() override;
    bool isLibrarianVisible() override;
    bool isLibrarianInBoardMode() override;
    void enterLibrarianDeviceBoardMode() override;
    void clearLibrarianBoardMode() override;
    void onBoardModeAcknowledged() override;
    bool libraryShowsBoards() override;
    void showBoardTransferProgress (const juce::String& text) override;
    void rebuildBoardsList() override;

    // Account pages.
    void showAccountSignedIn() override;
    void showLoginPage (const juce::String& message, bool keep) override;
    void showProfileReply (const juce::String& message, bool clearPasswords) override;
    void showLoggedOut (const juce::String& message, bool keep) override;

private:
    EditorContent* editorContent() const;
    LibraryPage* library() const;
    AccountPages* account() const;

    juce::Component::SafePointer<MainContentComponent> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShellViews)
};

// The main content built with the options, and its views.
MainContent makeShellMainContent (ShellOptions options);
