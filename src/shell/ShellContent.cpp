#include "shell/ShellContent.h"

#include "app/ApplicationCommandIds.h"
#include "modifiers/ExprPedalMappingsWindow.h"

ShellViews::ShellViews (MainContentComponent& c)
    : content (&c)
{
}

ShellViews::~ShellViews() = default;

EditorContent* ShellViews::editorContent() const
{
    return content != nullptr ? content->editor.getContent() : nullptr;
}

LibraryPage* ShellViews::library() const
{
    return content != nullptr ? content->libraryPage.get() : nullptr;
}

AccountPages* ShellViews::account() const
{
    return content != nullptr ? content->accountPages.get() : nullptr;
}

//==============================================================================
void ShellViews::setMainContentEnabled (bool enabled)
{
    if (content != nullptr)
        content->setEnabled (enabled);
}

void ShellViews::relayout()
{
    if (content != nullptr)
        content->resized();
}

void ShellViews::invokeCommand (juce::CommandID commandId)
{
    if (content != nullptr)
        MainContentComponent::invokeCommand (commandId);
}

void ShellViews::onMidiDeviceConnected()
{
    if (content != nullptr)
        content->onMidiDeviceConnected();
}

void ShellViews::onDeviceAppearOffline()
{
    if (content != nullptr)
        content->onDeviceAppearOffline();
}

void ShellViews::onPresetChanged (int presetNumber)
{
    if (content != nullptr)
        content->onPresetChanged (presetNumber);
}

void ShellViews::onBoardSignalChainDirectionChanged()
{
    if (content != nullptr)
        content->onBoardSignalChainDirectionChanged();
}

void ShellViews::onPotentiometerValuesChanged()
{
    if (content != nullptr)
        content->onPotentiometerValuesChanged();
}

void ShellViews::onStatusParametersReceived()
{
    if (content != nullptr)
        content->onStatusParametersReceived();
}

void ShellViews::onHardwareStatusPackageReceived (const juce::String& text)
{
    if (content != nullptr)
        content->onHardwareStatusPackageReceived (text);
}

void ShellViews::onLogReceived (const juce::MemoryBlock& block)
{
    if (content != nullptr)
        content->onLogReceived (block);
}

void ShellViews::onUsageLogReceived (const juce::MemoryBlock& block)
{
    if (content != nullptr)
        content->onUsageLogReceived (block);
}

void ShellViews::updateInfoTexts()
{
    if (content != nullptr)
        content->settingsPageScrollable.page.updateInfoTexts();
}

void ShellViews::setWhatsNewText (const juce::String& text)
{
    if (content != nullptr)
        content->dialogs.get<WhatsNewInThisVersionDialog>().whatsNewTextEditor.setText (text, false);
}

void ShellViews::setDamagedDatabaseReport (const appdatabase::DamagedDatabaseReport& report)
{
    if (content != nullptr)
        content->dialogs.get<DamagedDatabaseNoticeDialog>().setReport (report);
}

juce::CommandID ShellViews::shownProgressDialog()
{
    if (content == nullptr || ! content->popupWindow.isVisible())
        return 0;

    namespace ids = ApplicationCommandIds;
    for (const auto id : { ids::betaContentDownload, ids::cleanDatabase, ids::contentUpdate })
        if (content->popupWindow.popupComponent == content->progressDialogOf (id))
            return id;

    return 0;
}

void ShellViews::setProgress (juce::CommandID dialog, double value, const juce::String& text)
{
    auto* progressDialog = content != nullptr ? content->progressDialogOf (dialog) : nullptr;
    if (progressDialog == nullptr)
        return;

    progressDialog->progress = juce::jlimit (0.0, 1.0, value);
    progressDialog->progressText = text;
    progressDialog->repaint();
}

void ShellViews::onProgressEnabledProcessDone (juce::CommandID dialog, bool success, const juce::String& text)
{
    if (auto* progressDialog = content != nullptr ? content->progressDialogOf (dialog) : nullptr)
        content->onProgressEnabledProcessDone (*progressDialog, dialog, success, text);
}

void ShellViews::openBluetoothMidiPairing()
{
    // The desktop pairs Bluetooth MIDI devices itself on this platform.
    juce::Logger::writeToLog ("Bluetooth MIDI pairing: done by the system's own settings here");
}

void ShellViews::setMessageListener (juce::MessageListener* listener)
{
    if (content == nullptr)
        return;

    content->editor.services.gatewayListener = listener;
    content->dialogs.get<CalibrateExpPedalDialog>().gatewayListener = listener;
    if (auto* page = library())
        page->setMessageListener (listener);
}

//==============================================================================
void ShellViews::showEditor()
{
    if (content != nullptr)
        content->showEditor();
}

void ShellViews::removeEditor()
{
    if (content != nullptr)
        content->removeEditor();
}

void ShellViews::deleteEditorContent()
{
    if (content != nullptr)
        content->editor.content.reset();
}

void ShellViews::setEditorVisible (bool visible)
{
    if (content != nullptr)
        content->editor.setVisible (visible);
}

void ShellViews::createEditorContent()
{
    if (content != nullptr)
        content->editor.createContent();
}

void ShellViews::rebuildEditorModel()
{
    if (content != nullptr)
        content->editorViewModel->buildModel();
}

void ShellViews::reloadEditorValues()
{
    auto* editor = editorContent();
    if (editor == nullptr)
        return;

    for (auto* view : editor->parameterViews.getViews())
        for (auto* control : view->getControls())
            control->dataValueChanged();

    editor->updateModifierView (true);
}

void ShellViews::setEditorTitle (const juce::String& name)
{
    if (auto* editor = editorContent())
        editor->titleLabel.setText (name, juce::dontSendNotification);
}

void ShellViews::confirmEditorSaved()
{
    if (editorContent() != nullptr)
        content->editor.payBackOnSonoPlateStoredSuccessfully();
}

void ShellViews::refreshParameterControl (int effect, int parameter)
{
    auto* editor = editorContent();
    if (editor == nullptr)
        return;

    for (auto* view : editor->parameterViews.getViews())
        if (view->getEffectIndex() == effect)
            for (auto* control : view->getControls())
                if (control->getInfo().parameterIndex == parameter)
                    control->dataValueChanged();
}

void ShellViews::updateProductSettings (const juce::String& json)
{
    if (auto* editor = editorContent(); editor != nullptr && editor->productSettings != nullptr)
        editor->productSettings->update (json);
}

void ShellViews::showDipSwitches (int on1, int on2)
{
    auto* editor = editorContent();
    if (editor == nullptr || editor->productSettings == nullptr)
        return;

    if (auto& first = editor->productSettings->bypassModeSwitch)
        first->setOnState (on1 != 0);
    if (auto& second = editor->productSettings->killDrySwitch)
        second->setOnState (on2 != 0);
}

void ShellViews::onExpressionPedalSenseChanged()
{
    auto* editor = editorContent();
    if (editor == nullptr)
        return;

    for (auto* view : editor->modifierViews)
        view->onExpressionPedalSenseChanged();
    if (editor->productSettings != nullptr)
        editor->productSettings->onExpressionPedalSenseChanged();
}

void ShellViews::showGainCurves()
{
    if (auto* editor = editorContent(); editor != nullptr && editor->gainResponseWindow != nullptr)
        editor->gainResponseWindow->updateFromData();
}

void ShellViews::showExpressionPedalMapping (int set, const juce::Array<juce::uint16>& values)
{
    auto* editor = editorContent();
    if (editor == nullptr || editor->exprPedalMappingsWindow == nullptr || editor->exprPedalMappingsWindow->contentComp == nullptr)
        return;

    juce::ignoreUnused (set); // the model's active set names the footswitch in the heading
    auto& window = *editor->exprPedalMappingsWindow;

    // Four curves of four values each: start and end position, start and end value.
    for (int k = 0; k < 4 && 4 * k + 3 < values.size(); ++k)
    {
        tMap map { values[4 * k], values[4 * k + 1], values[4 * k + 2], values[4 * k + 3] };
        window.contentComp->setMap (&map, k, window.pedalValue);
    }
}

void ShellViews::setExpressionPedalPosition (juce::uint16 position)
{
    if (auto* editor = editorContent(); editor != nullptr && editor->exprPedalMappingsWindow != nullptr)
        editor->exprPedalMappingsWindow->pedalValue = position;
}

void ShellViews::appendTrace (const juce::String& text)
{
    if (content != nullptr)
        content->appendTrace (text);
}

//==============================================================================
// Library calls: to the library page when there is one.
void ShellViews::refreshLibrarySearch (bool keepScrollPosition)
{
    if (auto* page = library())
        page->refreshLibrarySearch (keepScrollPosition);
}

void ShellViews::updateLibraryOnMidiChange()
{
    if (auto* page = library())
        page->updateLibraryOnMidiChange();
}

void ShellViews::updateDetailViewTitle()
{
    if (auto* page = library())
        page->updateDetailViewTitle();
}

void ShellViews::showEmptyContentMessage()
{
    if (auto* page = library())
        page->showEmptyContentMessage();
}

void ShellViews::resetLibraryDetailPane()
{
    if (auto* page = library())
        page->resetLibraryDetailPane();
}

void ShellViews::resetLibraryToRoot()
{
    if (auto* page = library())
        page->resetLibraryToRoot();
}

void ShellViews::finishLibrarianGettingReady()
{
    if (auto* page = library())
        page->finishLibrarianGettingReady();
}

void ShellViews::enterLibrarianDeviceBoardMode()
{
    if (auto* page = library())
        page->enterLibrarianDeviceBoardMode();
}

void ShellViews::clearLibrarianBoardMode()
{
    if (auto* page = library())
        page->clearLibrarianBoardMode();
}

void ShellViews::onBoardModeAcknowledged()
{
    if (auto* page = library())
        page->onBoardModeAcknowledged();
}

void ShellViews::rebuildBoardsList()
{
    if (auto* page = library())
        page->rebuildBoardsList();
}

void ShellViews::refreshLibraryDetail (bool send)
{
    if (auto* page = library())
        page->refreshLibraryDetail (send);
}

void ShellViews::setDetailViewVisible (bool visible)
{
    if (auto* page = library())
        page->setDetailViewVisible (visible);
}

void ShellViews::setEmptyContentViewVisible (bool visible)
{
    if (auto* page = library())
        page->setEmptyContentViewVisible (visible);
}

void ShellViews::setLibraryHiddenItems (const juce::Array<int>& productIds, const juce::StringArray& artistIds)
{
    if (auto* page = library())
        page->setLibraryHiddenItems (productIds, artistIds);
}

void ShellViews::showBoardTransferProgress (const juce::String& text)
{
    if (auto* page = library())
        page->showBoardTransferProgress (text);
}

bool ShellViews::isLibrarianGettingReady() { return library() != nullptr && library()->isLibrarianGettingReady(); }
int ShellViews::getLibrarianTab() { return library() != nullptr ? library()->getLibrarianTab() : 0; }
bool ShellViews::isLibrarianVisible() { return library() != nullptr && library()->isLibrarianVisible(); }
bool ShellViews::isLibrarianInBoardMode() { return library() != nullptr && library()->isLibrarianInBoardMode(); }
bool ShellViews::libraryShowsBoards() { return library() != nullptr && library()->libraryShowsBoards(); }

//==============================================================================
void ShellViews::showAccountSignedIn()
{
    if (content != nullptr)
        content->showAccountSignedIn();
}

void ShellViews::showLoginPage (const juce::String& message, bool keep)
{
    if (auto* pages = account())
        pages->showLoginPage (message, keep);
}

void ShellViews::showProfileReply (const juce::String& message, bool clearPasswords)
{
    if (auto* pages = account())
        pages->showProfileReply (message, clearPasswords);
}

void ShellViews::showLoggedOut (const juce::String& message, bool keep)
{
    if (auto* pages = account())
        pages->showLoggedOut (message, keep);
}

//==============================================================================
MainContent makeShellMainContent (ShellOptions options)
{
    auto component = std::make_unique<MainContentComponent> (std::move (options));
    MainContent made;
    made.views = std::make_unique<ShellViews> (*component);
    made.component = std::move (component);
    return made;
}
