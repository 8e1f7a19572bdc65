// The main window's one content component: the library column, the content area with its four pages,
// the overlays and the popup host that shows one dialog at a time; the application's command target.
#pragma once

#include "app/UItoGenericJuceGateway.h"
#include "editor/Editor.h"
#include "editor/EditorViewModel.h"
#include "model/DataModel.h"
#include "model/ViewModel.h"
#include "shell/DialogHost.h"
#include "shell/PresetFileImport.h"
#include "ui/Dialogs.h"
#include "ui/KeyboardFocus.h"
#include "ui/LookAndFeel.h"
#include "ui/NameDialogs.h"
#include "ui/NoticeDialogs.h"
#include "ui/PageFactories.h"
#include "ui/SettingsPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the program builds the main content with.
struct ShellOptions
{
    PageFactories pages; // the makers of the pages that land later; empty makers: no such page
    EditorPageServices editor; // the editor page's developer tabs, clock and feedback tick
    int editorFreezeTimeMs = 1200;
};

/*  Built once with the window; pages are only shown, hidden, refilled and laid out afterwards, and each
    dialog is made by the dialog host the first time it is wanted. Members are public: the views of the core
    and the tests reach the pages and the dialog host directly. Members are declared (and built) in an order
    that lets every page go before the look and feel. Message thread only. */
class MainContentComponent : public juce::Component
    , public juce::ApplicationCommandTarget
    , public juce::MultiTimer
    , public PageHost
    , public DeviceInformationView
{
public:
    explicit MainContentComponent (ShellOptions options = {});
    ~MainContentComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback (int timerId) override;

    //==============================================================================
    // Keys. Escape closes the settings overlay; Tab walks the controls shown in reading order (a focused
    // button takes Return and Space, see keyboardfocus::Rules). While a dialog is on screen the focus stays
    // in it.
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void focusGained (juce::Component::FocusChangeType cause) override;
    void focusOfChildComponentChanged (juce::Component::FocusChangeType cause) override;
    void enablementChanged() override;
    // On a window of its own: a held key's repeats come as presses alone (nativewindow).
    void parentHierarchyChanged() override;

    //==============================================================================
    // Commands.
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& info) override;

    // Invokes the command synchronously through the process-wide command manager.
    static void invokeCommand (juce::CommandID commandId);

    //==============================================================================
    // PageHost.
    bool isDialogShowing() const override { return dialogs.isShowing(); }
    void showDialog (juce::Component& dialog) override;
    void relayout() override { resized(); }

    //==============================================================================
    // What the core and the commands call; the device information is the core's area of that name.
    void showEditor();
    void removeEditor();
    // The developer window in the content area; nothing else shows it.
    void showDeveloperView();

    juce::Rectangle<int> getStoredSizeAndPosition();
    void setAppClosedWhileMaximized (bool maximized);

    void onBoardSignalChainDirectionChanged() override;
    void onStatusParametersReceived() override;
    void onMidiDeviceConnected() override;
    void onPotentiometerValuesChanged() override;
    void onPresetChanged (int presetNumber) override;
    void onHardwareStatusPackageReceived (const juce::String& text) override;
    void onLogReceived (const juce::MemoryBlock& block) override;
    void onUsageLogReceived (const juce::MemoryBlock& block) override;
    // Inserts the device's trace text at the caret of the developer trace and options tabs.
    void appendTrace (const juce::String& text) override;
    void onProgressEnabledProcessDone (ProgressBarDialog& dialog, juce::CommandID commandId, bool succeeded, const juce::String& text);
    void onDeviceAppearOffline() override;

    // Starts the import of the library page's chosen files on a thread of its own behind its progress
    // dialog; the notice follows when the last file is done. One import at a time.
    void importUserSonoplatesFromFiles();

    // A sign-up or log-in succeeded: the log-in page goes and, as after "Skip", the pages the profile
    // command disabled are enabled again and the library is shown.
    void showAccountSignedIn();

    // The progress dialog of a content process's command id (0x500020, 0x500030, 0x201170), or null.
    ProgressBarDialog* progressDialogOf (juce::CommandID commandId);

    // The device log block's text: six big-endian unsigned 32-bit values after their labels; empty for a
    // block under 24 bytes.
    static juce::String deviceLogText (const juce::MemoryBlock& block);

    // The library column, the detail pane and the empty view of the library page; null without one.
    juce::Component* getLibrarian() const;
    juce::Component* getDetailView() const;
    juce::Component* getEmptyContentView() const;

    //==============================================================================
    static constexpr juce::uint32 backgroundColour = qv_colours::darkest;
    static constexpr int groundColourId = qv_ColourIds::darkestColourId;
    static constexpr int editorFreezeTimerId = 1;
    static constexpr int importProgressTimerId = 2; // while an import runs: its dialog follows it
    static constexpr int importProgressPeriodMs = 100;
    static constexpr float popupBackgroundAlpha = 0.6f;

    const ShellOptions options;
    juce::SharedResourcePointer<DataModel> dataModel;
    juce::SharedResourcePointer<ViewModel> viewModel;
    juce::SharedResourcePointer<EditorViewModel> editorViewModel;
    juce::SharedResourcePointer<UItoGenericJuceGateway> gateway;
    qv_LookAndFeel lookAndFeel;
    keyboardfocus::Rules keyboardFocusRules;

    // The pages; a page without a maker is null and its area stays empty.
    std::unique_ptr<AccountPages> accountPages;
    std::unique_ptr<LibraryPage> libraryPage;
    SettingsPageScrollable settingsPageScrollable;
    Editor editor;
    std::unique_ptr<DeveloperPage> developerPage;

    juce::Component contentArea;
    juce::Component emptyContentHolder;
    juce::Component detailViewHolder;
    juce::Component editorHolder;
    juce::Component developerViewHolder;

    PopupWindowWithDisabledBackground popupWindow;
    // Every dialog of the window; tests reach one as dialogs.get<TemplateSaveDialog>().
    dialoghost::Host dialogs;

    // The import that runs, or null; after the dialogs and the model, so it ends before they go.
    std::unique_ptr<presetimport::ImportThread> presetImport;

private:
    // The dialog host rules: a row's dialog shown now, queued or taking the screen as the row says.
    void showFromTable (const dialoghost::Row& row);
    void hideAndShowNext();
    // Hides the dialog of the show command when it is the one on screen, else drops the command's turn.
    void hidePopup (juce::CommandID showCommand);
    bool isOnScreen (const juce::Component* dialog) const { return dialog != nullptr && popupWindow.popupComponent == dialog; }

    // The last file of the import is done: its dialog goes, the list is refreshed and the notice shows.
    void finishImport (int imported);

    bool performDialogCommand (juce::CommandID id);
    bool performPageCommand (juce::CommandID id);
    void setPagesEnabled (bool enabled);
    // Back from the log-in page: the pages enabled again and the library shown.
    void returnFromLogIn();
    bool isConnected() const { return dataModel->connected.load(); }

    // Whether this window has the desktop's keyboard focus: only then may the focus move inside it (taking
    // it would raise the window over the program the user is in).
    bool windowHasKeyboardFocus();
    // The focus back where it was before a dialog, an overlay or a disabled time took it, when that control
    // is still there to take it; else on this page.
    void returnKeyboardFocus (juce::Component::SafePointer<juce::Component>& before);
    // The component inside this page that has the focus, or null.
    juce::Component* focusedInside() const;
    // With a dialog on screen, a focus outside it goes into it.
    void keepFocusInDialog();

    juce::Component::SafePointer<juce::Component> focusBeforeDialog;
    juce::Component::SafePointer<juce::Component> focusBeforeOverlay;
    juce::Component::SafePointer<juce::Component> focusBeforeDisabled;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};
