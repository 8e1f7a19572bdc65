/*
 * Hands the core a view for each area of the window and forwards calls on the main content area to
 * the component behind it. Each accessor looks at the content pointer anew, which turns null by
 * itself when the component is deleted, and then falls back to the base class's view. The
 * forwarding methods do not check it, so a caller must ask mainContent() again for each use rather
 * than keep the reference past the content's life. makeShellMainContent builds the component and
 * the views over it.
 */
#include "shell/ShellContent.h"

#include "app/ApplicationCommandIds.h"

ShellViews::ShellViews (MainContentComponent& c)
    : content (&c)
{
}

ShellViews::~ShellViews() = default;

//==============================================================================
MainContentView& ShellViews::mainContent()
{
    if (content == nullptr)
        return ApplicationViews::mainContent();
    return *this;
}

DeviceInformationView& ShellViews::deviceInformation()
{
    if (content == nullptr)
        return ApplicationViews::deviceInformation();
    return *content;
}

EditorView& ShellViews::editor()
{
    if (content == nullptr)
        return ApplicationViews::editor();
    return content->editor;
}

LibraryView& ShellViews::library()
{
    if (content == nullptr || content->libraryPage == nullptr)
        return ApplicationViews::library();
    return *content->libraryPage;
}

AccountView& ShellViews::account()
{
    if (content == nullptr || content->accountPages == nullptr)
        return ApplicationViews::account();
    return *content->accountPages;
}

//==============================================================================
// Reached through mainContent() only, so the content is there.
void ShellViews::setMainContentEnabled (bool enabled)
{
    content->setEnabled (enabled);
}

void ShellViews::relayout()
{
    content->resized();
}

void ShellViews::invokeCommand (juce::CommandID commandId)
{
    MainContentComponent::invokeCommand (commandId);
}

void ShellViews::updateInfoTexts()
{
    content->settingsPageScrollable.page.updateInfoTexts();
}

void ShellViews::setWhatsNewText (const juce::String& text)
{
    // The false keeps the editor from telling its listeners of a text change.
    content->dialogs.get<WhatsNewInThisVersionDialog>().whatsNewTextEditor.setText (text, false);
}

void ShellViews::setDamagedDatabaseReport (const appdatabase::DamagedDatabaseReport& report)
{
    content->dialogs.get<DamagedDatabaseNoticeDialog>().setReport (report);
}

juce::CommandID ShellViews::shownProgressDialog()
{
    // The window is asked first, since popupComponent alone does not tell whether a dialog is on
    // screen. The result is 0 as well when the popup shows some other dialog.
    if (! content->popupWindow.isVisible())
        return 0;

    namespace ids = ApplicationCommandIds;
    for (const auto id : { ids::betaContentDownload, ids::cleanDatabase, ids::contentUpdate })
        if (content->popupWindow.popupComponent == content->progressDialogOf (id))
            return id;

    return 0;
}

void ShellViews::setProgress (juce::CommandID dialog, double value, const juce::String& text)
{
    auto* progressDialog = content->progressDialogOf (dialog);
    if (progressDialog == nullptr)
        return;

    // Values outside 0 to 1 are clamped: 1.2 is stored as 1.0 and -0.5 as 0.0.
    progressDialog->progress = juce::jlimit (0.0, 1.0, value);
    progressDialog->progressText = text;
    progressDialog->repaint();
}

void ShellViews::onProgressEnabledProcessDone (juce::CommandID dialog, bool success, const juce::String& text)
{
    if (auto* progressDialog = content->progressDialogOf (dialog))
        content->onProgressEnabledProcessDone (*progressDialog, dialog, success, text);
}

void ShellViews::openBluetoothMidiPairing()
{
    // The desktop pairs Bluetooth MIDI devices itself on this platform.
    juce::Logger::writeToLog ("Bluetooth MIDI pairing: done by the system's own settings here");
}

void ShellViews::setMessageListener (juce::MessageListener* listener)
{
    content->editor.services.gatewayListener = listener;
    content->dialogs.get<CalibrateExpPedalDialog>().gatewayListener = listener;
    // The library page can be absent while the content is there, so it needs its own check.
    if (content->libraryPage != nullptr)
        content->libraryPage->setMessageListener (listener);
}

void ShellViews::showEditor()
{
    content->showEditor();
}

void ShellViews::removeEditor()
{
    content->removeEditor();
}

void ShellViews::showAccountSignedIn()
{
    content->showAccountSignedIn();
}

//==============================================================================
MainContent makeShellMainContent (ShellOptions options)
{
    auto component = std::make_unique<MainContentComponent> (std::move (options));
    MainContent made;
    // The views must be made before the move below, which leaves component null. Their pointer
    // stays right afterwards, because moving a unique_ptr hands over the same object at the same
    // address.
    made.views = std::make_unique<ShellViews> (*component);
    made.component = std::move (component);
    return made;
}
