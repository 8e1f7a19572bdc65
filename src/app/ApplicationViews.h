// What the application core asks of the pages, by area: the main content, the device information, the
// editor, the library and the account pages. Each page implements its area; the core reaches an area
// through ApplicationViews, which gives a neutral one where the page is absent. Tests record the calls.
#pragma once

#include "storage/DamagedDatabase.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  Every area below is message thread only and each call has a neutral default: a page without that call
    inherits it, so the call does nothing and a question answers no (false, 0). Calls are synchronous. */

//==============================================================================
// The main content: its enablement, layout, commands, dialogs and pages.
class MainContentView
{
public:
    virtual ~MainContentView();

    virtual void setMainContentEnabled (bool) {}
    virtual void relayout() {}
    // Runs the command before it returns.
    virtual void invokeCommand (juce::CommandID) {}
    virtual void updateInfoTexts() {}
    virtual void setWhatsNewText (const juce::String& /*text*/) {}
    virtual void setDamagedDatabaseReport (const appdatabase::DamagedDatabaseReport& /*report*/) {}
    // The command id of the progress dialog on screen; 0 when none is.
    virtual juce::CommandID shownProgressDialog() { return 0; }
    virtual void setProgress (juce::CommandID /*dialog*/, double /*value*/, const juce::String& /*text*/) {}
    virtual void onProgressEnabledProcessDone (juce::CommandID /*dialog*/, bool /*success*/, const juce::String& /*text*/) {}
    virtual void openBluetoothMidiPairing() {}
    // The core, for the view models that post to it; null before it goes.
    virtual void setMessageListener (juce::MessageListener*) {}
    // The editor page shown in the content area, or taken away.
    virtual void showEditor() {}
    virtual void removeEditor() {}
    // A sign-up or log-in succeeded: the log-in page goes and the other pages come back.
    virtual void showAccountSignedIn() {}
};

//==============================================================================
// What the connected device reports, shown wherever the content shows it.
class DeviceInformationView
{
public:
    virtual ~DeviceInformationView();

    virtual void onMidiDeviceConnected() {}
    virtual void onDeviceAppearOffline() {}
    virtual void onPresetChanged (int /*presetNumber*/) {}
    virtual void onBoardSignalChainDirectionChanged() {}
    virtual void onPotentiometerValuesChanged() {}
    virtual void onStatusParametersReceived() {}
    virtual void onHardwareStatusPackageReceived (const juce::String& /*text*/) {}
    virtual void onLogReceived (const juce::MemoryBlock& /*block*/) {}
    virtual void onUsageLogReceived (const juce::MemoryBlock& /*block*/) {}
    virtual void appendTrace (const juce::String& /*text*/) {}
};

//==============================================================================
// The editor page and the content of the preset it shows; content calls do nothing without content.
class EditorView
{
public:
    virtual ~EditorView();

    virtual void deleteEditorContent() {}
    virtual void setEditorVisible (bool) {}
    virtual void createEditorContent() {}
    virtual void rebuildEditorModel() {}
    virtual void reloadEditorValues() {}
    virtual void setEditorTitle (const juce::String& /*name*/) {}
    virtual void confirmEditorSaved() {}
    virtual void refreshParameterControl (int /*effect*/, int /*parameter*/) {}
    virtual void updateProductSettings (const juce::String& /*json*/) {}
    virtual void showDipSwitches (int /*on1*/, int /*on2*/) {}
    virtual void onExpressionPedalSenseChanged() {}
    virtual void showGainCurves() {}
    virtual void showExpressionPedalMapping (int /*set*/, const juce::Array<juce::uint16>& /*values*/) {}
    virtual void setExpressionPedalPosition (juce::uint16) {}
};

//==============================================================================
// The library column, the detail pane and the empty-content view.
class LibraryView
{
public:
    virtual ~LibraryView();

    virtual void refreshLibrarySearch (bool /*keepScrollPosition*/) {}
    virtual void refreshLibraryDetail (bool /*send*/) {}
    virtual void updateLibraryOnMidiChange() {}
    virtual void updateDetailViewTitle() {}
    virtual void setDetailViewVisible (bool) {}
    virtual void setEmptyContentViewVisible (bool) {}
    virtual void showEmptyContentMessage() {}
    virtual void resetLibraryDetailPane() {}
    virtual void resetLibraryToRoot() {}
    virtual void setLibraryHiddenItems (const juce::Array<int>& /*productIds*/, const juce::StringArray& /*artistIds*/) {}
    virtual bool isLibrarianGettingReady() { return false; }
    virtual void finishLibrarianGettingReady() {}
    virtual int getLibrarianTab() { return 0; }
    virtual bool isLibrarianVisible() { return false; }
    virtual bool isLibrarianInBoardMode() { return false; }
    virtual void enterLibrarianDeviceBoardMode() {}
    virtual void clearLibrarianBoardMode() {}
    virtual void onBoardModeAcknowledged() {}
    virtual bool libraryShowsBoards() { return false; }
    // The library's caption made visible with the text of a board transfer's progress.
    virtual void showBoardTransferProgress (const juce::String& /*text*/) {}
    // The boards list built anew from the model, the library laid out again and the caption hidden.
    virtual void rebuildBoardsList() {}
};

//==============================================================================
// The account's replies on the log-in and profile pages.
class AccountView
{
public:
    virtual ~AccountView();

    virtual void showLoginPage (const juce::String& /*message*/, bool /*keep*/) {}
    virtual void showProfileReply (const juce::String& /*message*/, bool /*clearPasswords*/) {}
    virtual void showLoggedOut (const juce::String& /*message*/, bool /*keep*/) {}
};

//==============================================================================
/*  The areas as the core reaches them. Each accessor gives the page's area while the page is there and a
    neutral one otherwise (before the page exists, without it, after the content went). Ask each call
    anew: an area is not kept across calls. Message thread only. */
class ApplicationViews
{
public:
    virtual ~ApplicationViews();

    virtual MainContentView& mainContent();
    virtual DeviceInformationView& deviceInformation();
    virtual EditorView& editor();
    virtual LibraryView& library();
    virtual AccountView& account();
};

// The main window's content and the views the core reaches it through. The window owns the content;
// the core owns the views and drops them with the window.
struct MainContent
{
    std::unique_ptr<juce::Component> component;
    std::unique_ptr<ApplicationViews> views;
};

// The content until the shell provides its own: an empty page whose views only enable and disable it.
MainContent makeEmptyMainContent();
