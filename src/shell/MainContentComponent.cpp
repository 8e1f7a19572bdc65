/*
 * Runs the main content of the window: it lays out the librarian, the views beside it and the
 * overlays, performs commands, and shows one dialog at a time in a popup host. A command enters at
 * perform and is tried as a dialog command before it is treated as a page command; device events
 * often use the same path through invokeCommand. The pages are optional and are tested for null
 * before use. The visible flags of the pages are the state resized reads to choose a view, so
 * showing or hiding the editor ends with resized. dialogs keeps the showing flag and the queue,
 * popupWindow the component on screen.
 */
#include "shell/MainContentComponent.h"

#include "app/ApplicationCommandIds.h"
#include "app/MainWindow.h"
#include "app/NativeWindowState.h"
#include "devmode/DeveloperEditorTabs.h"
#include "framework/datamodel/BigEndianWord.h"
#include "products/ProductDefinitions.h"
#include "shell/CommandTable.h"
#include "shell/DialogTable.h"
#include "shell/MainContentLayout.h"
#include "shell/PresetFileImport.h"

namespace ids = ApplicationCommandIds;

namespace
{
// A progress dialog back to its state before its process: no dots, no progress, its first texts.
void resetProgressDialog (ProgressBarDialog& dialog)
{
    // The host keeps one instance of each dialog, so without this reset the next showing would
    // begin with the progress and texts of the last run. The timer is stopped so that no later
    // tick changes them again.
    dialog.stopTimer();
    dialog.progress = 0.0;
    dialog.progressText = {};
    dialog.titleLabel->setText (dialog.savedTitle, juce::dontSendNotification);
    dialog.subtitleLabel->setText (dialog.savedSubtitle, juce::dontSendNotification);
}
} // namespace

// editor is built from the options member because the parameter has been moved from by then.
// Members are built in the order of their declaration, so options has to be declared before
// editor.
MainContentComponent::MainContentComponent (ShellOptions shellOptions)
    : options (std::move (shellOptions))
    , editor (options.editor)
    , dialogs (shelldialogs::table())
{
    // A factory left null leaves its page null. The factories get this content while it is still
    // being built: at that point it has no children and is not yet the command target, so a page
    // must not count on either.
    if (options.pages.makeAccountPages != nullptr)
        accountPages = options.pages.makeAccountPages (*this);
    if (options.pages.makeLibraryPage != nullptr)
        libraryPage = options.pages.makeLibraryPage (*this);
    if (options.pages.makeDeveloperPage != nullptr)
        developerPage = options.pages.makeDeveloperPage (*this);

    addAndMakeVisible (contentArea);

    // The holders start hidden; resized decides which one is shown.
    for (auto* holder : { &emptyContentHolder, &detailViewHolder, &editorHolder, &developerViewHolder })
        contentArea.addChildComponent (*holder);

    const auto putInto = [] (juce::Component& holder, juce::Component* page)
    {
        if (page != nullptr)
        {
            // resized takes a page's own visible flag as the wish to show it, so each page starts
            // with the flag off.
            page->setVisible (false);
            holder.addChildComponent (*page);
        }
    };
    putInto (emptyContentHolder, getEmptyContentView());
    putInto (detailViewHolder, getDetailView());
    putInto (editorHolder, &editor);
    // Added after the other holders, so the developer view lies above them in contentArea.
    putInto (developerViewHolder, developerPage != nullptr ? &developerPage->getDeveloperView() : nullptr);

    if (auto* librarian = getLibrarian())
        addAndMakeVisible (*librarian);

    addChildComponent (settingsPageScrollable);
    if (accountPages != nullptr)
    {
        addChildComponent (accountPages->getProfilePage());
        addChildComponent (accountPages->getLoginPage());
    }

    // The popup host holds the action popup from the start, as its first dialog.
    popupWindow.setNewPopupComponent (&dialogs.get<ActionDialog>(), popupBackgroundAlpha);
    // Added last, because JUCE puts later children in front: a dialog has to cover the pages and
    // the overlays alike.
    addChildComponent (popupWindow);

    keyboardfocus::makeHolder (*this);
    keyboardfocus::makeHolder (settingsPageScrollable);

    lookAndFeel.makeDefault();
    // From here on the command manager offers commands to this content first, whichever component
    // has the focus.
    MainWindow::getApplicationCommandManager()->setFirstCommandTarget (this);
    // Returns at once if no size has been set yet; the layout then comes with the first real size.
    resized();
}

// Cuts the links that could still lead into this object, step by step: the import thread, the
// timers, the command target, the default look and feel and the dialog on screen. The members
// themselves are destroyed after this body has run.
MainContentComponent::~MainContentComponent()
{
    // An import ends between two files before anything it stores into or reports to goes.
    presetImport.reset();

    // The window's geometry is the main window's to store: only it knows the frame around it.
    stopTimer (editorFreezeTimerId);
    stopTimer (importProgressTimerId);

    // The window may have released the manager already; never make a new one here.
    if (applicationCommandManager != nullptr && applicationCommandManager->getFirstCommandTarget (0) == this)
        applicationCommandManager->setFirstCommandTarget (nullptr);

    // The pages (members after it) go before the look and feel, which must not stay the default.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // The popup host lets go of the dialog it shows before the dialogs go.
    popupWindow.removeAllChildren();
    // removeAllChildren only detaches the dialog, so the popup host's pointer to it is cleared as
    // well.
    popupWindow.popupComponent = nullptr;
}

//==============================================================================
juce::Component* MainContentComponent::getLibrarian() const
{
    // Null without a library page, as with the two accessors below; callers test the result.
    return libraryPage != nullptr ? &libraryPage->getLibrarianComponent() : nullptr;
}

juce::Component* MainContentComponent::getDetailView() const
{
    return libraryPage != nullptr ? &libraryPage->getDetailViewComponent() : nullptr;
}

juce::Component* MainContentComponent::getEmptyContentView() const
{
    return libraryPage != nullptr ? &libraryPage->getEmptyContentViewComponent() : nullptr;
}

void MainContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (groundColourId));
}

void MainContentComponent::resized()
{
    // With no width there is nothing to divide, and the sizes in the editor's view model keep
    // their last values.
    if (getWidth() <= 0)
        return;

    // The layout is computed from the text just written, so it matches what layoutJson holds. The
    // text is rebuilt from the two widths each time, so a change made to layoutJson alone is lost
    // here.
    viewModel->layoutJson = shelllayout::writeJson (viewModel->searchResultListWidth, viewModel->detailViewMaximumWidth);
    const auto widths = shelllayout::readJson (viewModel->layoutJson);

    auto* detail = getDetailView();
    auto* empty = getEmptyContentView();
    auto* developer = developerPage != nullptr ? &developerPage->getDeveloperView() : nullptr;

    // isVisible gives a component's own flag, whatever its parents do. A page inside a hidden
    // holder can therefore still ask to be shown.
    shelllayout::Visibility visible;
    visible.developer = developer != nullptr && developer->isVisible();
    visible.editor = editor.isVisible();
    visible.detail = detail != nullptr && detail->isVisible();

    const auto layout = shelllayout::compute (getWidth(), getHeight(), widths, visible);

    contentArea.setBounds (layout.contentArea);
    if (auto* librarian = getLibrarian())
        librarian->setBounds (layout.librarian);

    using Holder = shelllayout::Holder;
    // One rectangle serves both: the holder is placed inside contentArea and the page inside the
    // holder, so they cover each other exactly only when its origin is 0, 0. The page's visible
    // flag is left alone, since it is input to the next layout.
    const auto place = [&layout] (juce::Component& holder, juce::Component* page)
    {
        holder.setBounds (layout.page);
        if (page != nullptr)
            page->setBounds (layout.page);
        holder.setVisible (true);
    };

    if (layout.shown == Holder::developer)
    {
        // The other holders stay as they are beneath this one. Once the developer view is no
        // longer chosen, the branch below sets their visibility afresh.
        place (developerViewHolder, developer);
    }
    else
    {
        developerViewHolder.setVisible (false);

        if (layout.shown == Holder::editor)
        {
            if (libraryPage != nullptr)
                libraryPage->hideEmptyContentMessage();
            emptyContentHolder.setVisible (false);
            detailViewHolder.setVisible (false);

            const auto width = layout.page.getWidth();
            // layOutParameterViews takes no arguments, so the sizes have to be in the view model
            // before it is called. It is skipped when the page has no width.
            editorViewModel->availableWidth = width;
            editorViewModel->availableHeight = getHeight();

            if (width > 0)
                editorViewModel->layOutParameterViews();

            place (editorHolder, &editor);
        }
        else
        {
            editorHolder.setVisible (false);

            if (layout.shown == Holder::detail)
            {
                place (detailViewHolder, detail);
                if (libraryPage != nullptr)
                    libraryPage->hideEmptyContentMessage();
                emptyContentHolder.setVisible (false);
            }
            else
            {
                place (emptyContentHolder, empty);
                detailViewHolder.setVisible (false);
            }
        }
    }

    // The overlays get their bounds even while hidden, so they are in place whenever they are made
    // visible. Settings and profile share one area; the login page and the popup take the
    // window's.
    settingsPageScrollable.setBounds (layout.columnOverlays);
    if (accountPages != nullptr)
    {
        accountPages->getProfilePage().setBounds (layout.columnOverlays);
        accountPages->getLoginPage().setBounds (layout.window);
    }
    popupWindow.setSize (layout.window.getWidth(), layout.window.getHeight());
}

//==============================================================================
bool MainContentComponent::keyPressed (const juce::KeyPress& key)
{
    // Escape held down closes once: its repeats reach nothing beneath.
    if (key != juce::KeyPress::escapeKey)
        return false;

    // With a dialog on screen the settings page beneath stays open. Escape is still consumed then,
    // as it is when there is nothing to close.
    if (keyboardfocus::isFirstPress (key) && settingsPageScrollable.isVisible() && ! dialogs.isShowing())
        invokeCommand (ids::settingsDone);
    return true;
}

// Returns false so that JUCE goes on offering the key change to the parents.
bool MainContentComponent::keyStateChanged (bool isKeyDown)
{
    if (! isKeyDown)
        keyboardfocus::forgetReleasedKeys();
    return false;
}

std::unique_ptr<juce::ComponentTraverser> MainContentComponent::createKeyboardFocusTraverser()
{
    return std::make_unique<keyboardfocus::Traverser>();
}

void MainContentComponent::focusGained (juce::Component::FocusChangeType)
{
    keepFocusInDialog();
}

void MainContentComponent::focusOfChildComponentChanged (juce::Component::FocusChangeType)
{
    keepFocusInDialog();
}

void MainContentComponent::keepFocusInDialog()
{
    // The window coming back to the front gives the focus back to whatever had it last, a page beneath
    // the dialog perhaps: keys must not reach it.
    auto* focused = focusedInside();
    // Nothing is done without a dialog, when the focus lies outside this content, or when the
    // popup already has it. The last case also ends the chain: moving the focus calls
    // focusOfChildComponentChanged, which comes back here.
    if (! dialogs.isShowing() || focused == nullptr || popupWindow.isParentOf (focused))
        return;

    // A DialogBase chooses which of its parts takes the keys. Another kind of component gets the
    // focus itself, and only while it is showing, since JUCE cannot focus a hidden one.
    if (auto* dialog = dynamic_cast<DialogBase*> (popupWindow.popupComponent))
        dialog->takeKeyboardFocus();
    else if (popupWindow.popupComponent != nullptr && popupWindow.popupComponent->isShowing())
        popupWindow.popupComponent->grabKeyboardFocus();
}

void MainContentComponent::parentHierarchyChanged()
{
    // A dialog answers a key's first press only; a repeat taken for a new press would answer the next one.
    if (getPeer() != nullptr)
        nativewindow::reportHeldKeysWithPressesAlone (*this);
}

void MainContentComponent::enablementChanged()
{
    // Disabled, the page loses the focus (JUCE takes it right after this); enabled again it gets it back.
    if (! isEnabled())
    {
        // Kept as a safe pointer, which turns null if the component is deleted while the content
        // is disabled.
        focusBeforeDisabled = focusedInside();
        return;
    }

    // A component inside that already has the focus keeps it.
    if (focusedInside() == nullptr)
        returnKeyboardFocus (focusBeforeDisabled);
}

juce::Component* MainContentComponent::focusedInside() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // The content itself counts as inside. A focus in another window gives null, just as no focus
    // does.
    return focused != nullptr && (focused == this || isParentOf (focused)) ? focused : nullptr;
}

// showDialog, returnKeyboardFocus and showSettings ask this before they move the focus, so a
// dialog that comes up while the user types in another window does not pull the keys away.
bool MainContentComponent::windowHasKeyboardFocus()
{
    auto* peer = getPeer();
    return peer != nullptr && peer->isFocused() && isShowing();
}

void MainContentComponent::returnKeyboardFocus (juce::Component::SafePointer<juce::Component>& before)
{
    // Emptied even if the focus cannot be given back now, so a later call does not return to a
    // component remembered for an earlier occasion.
    const auto target = std::exchange (before, nullptr);
    if (! windowHasKeyboardFocus())
        return;

    // The remembered component may since have been deleted, hidden, disabled or moved elsewhere.
    // In those cases the content takes the focus itself, so that keys such as Escape still arrive
    // here.
    if (target != nullptr && target->isShowing() && target->isEnabled() && target->getWantsKeyboardFocus() && (target == this || isParentOf (target)))
        target->grabKeyboardFocus();
    else if (isEnabled())
        grabKeyboardFocus();
}

// Both timers end here and are told apart by id. The import timer repeats until finishImport stops
// it; the freeze timer is used for a single tick.
void MainContentComponent::timerCallback (int timerId)
{
    if (timerId == importProgressTimerId)
    {
        // Polls the import's counters. presetImport is null once finishImport has run, so a late
        // tick does nothing.
        if (presetImport != nullptr)
            dialogs.get<ImportSonoplatesDialog>().showFilesDone (presetImport->getFilesDone(), presetImport->getNumFiles());
        return;
    }

    if (timerId != editorFreezeTimerId)
        return;

    // JUCE timers repeat, so it is stopped on its first tick; otherwise it would go on enabling
    // the editor while something else had disabled it.
    stopTimer (editorFreezeTimerId);
    editor.setEnabled (true);
}

//==============================================================================
juce::ApplicationCommandTarget* MainContentComponent::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void MainContentComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    shellcommands::appendAll (commands);
}

void MainContentComponent::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    shellcommands::describe (commandId, info);
}

void MainContentComponent::invokeCommand (juce::CommandID commandId)
{
    // The false makes the call synchronous: the command has been performed when this returns.
    // Callers count on that, for example when they close one dialog and then ask for the next.
    MainWindow::getApplicationCommandManager()->invoke (juce::ApplicationCommandTarget::InvocationInfo (commandId), false);
}

bool MainContentComponent::perform (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    const auto id = info.commandID;
    // A command without a named row in the command table is reported as not performed, and the
    // manager may offer it to another target.
    const auto* row = shellcommands::find (id);
    if (row == nullptr || row->name == nullptr)
        return false;

    // Dialog commands are tried first and end here. For the rest the result of performPageCommand
    // is not used: a command with a named row counts as performed.
    if (performDialogCommand (id))
        return true;

    performPageCommand (id);
    return true;
}

//==============================================================================
void MainContentComponent::showDialog (juce::Component& dialog)
{
    // Only a focus outside the popup is remembered. When one dialog replaces or follows another,
    // focusBeforeDialog still names the page component that had the keys before the first of them.
    if (auto* focused = focusedInside(); focused != nullptr && ! popupWindow.isParentOf (focused))
        focusBeforeDialog = focused;

    // The popup is filled and made visible before the focus is moved, because a component that is
    // not showing cannot take the keys.
    popupWindow.setNewPopupComponent (&dialog, popupBackgroundAlpha);
    popupWindow.setVisible (true);
    dialogs.setShowing (true);

    // The dialog takes the keys at once, wherever the focus was when it was asked for: a name dialog in its
    // text field, the others on their default button.
    if (! windowHasKeyboardFocus())
        return;

    if (auto* shown = dynamic_cast<DialogBase*> (&dialog))
        shown->takeKeyboardFocus();
    else if (dialog.getWantsKeyboardFocus())
        dialog.grabKeyboardFocus();
}

// A row set to queue waits while a dialog is on screen; one set to replace takes its place at
// once; replaceAndDropQueue also forgets those waiting. So showSyncErrorPopup, asked for during a
// rename with two dialogs queued, empties the queue and appears in place of the rename.
void MainContentComponent::showFromTable (const dialoghost::Row& row)
{
    if (row.whenBusy == dialoghost::WhenBusy::queue && dialogs.isShowing())
    {
        // A dialog already on screen is not queued behind itself, and its set-up does not run
        // again, so what the user has typed stays.
        if (! isOnScreen (dialogs.find (row)))
            dialogs.enqueue (row.show);
        return;
    }

    if (row.whenBusy == dialoghost::WhenBusy::replaceAndDropQueue)
        dialogs.clearQueue();

    auto& dialog = dialogs.dialogOf (row);
    if (row.setUp != nullptr)
        row.setUp (*this, dialog);
    showDialog (dialog);
}

void MainContentComponent::hideAndShowNext()
{
    // The flag has to go down before the next command is invoked. With it still set, showFromTable
    // would take the popup as busy and put the command back in the queue.
    dialogs.setShowing (false);

    if (dialogs.getQueue().isEmpty())
    {
        // Only the last dialog hides the popup and gives the focus back; between two dialogs the
        // popup stays up.
        popupWindow.setVisible (false);
        returnKeyboardFocus (focusBeforeDialog);
        return;
    }

    // The queue holds commands, not dialogs, so the next one comes back through perform and is set
    // up with the data of that moment.
    invokeCommand (dialogs.takeNext());
}

// A dialog on screen is closed and the next one follows; one still waiting just leaves the queue.
// If the slot popup waits behind a rename dialog, hideSelectSonoplateSlotPopup removes it from the
// queue and the rename stays.
void MainContentComponent::hidePopup (juce::CommandID showCommand)
{
    const auto* row = dialogs.rowOf (showCommand);
    if (row != nullptr && isOnScreen (dialogs.find (*row)))
        invokeCommand (ids::hideProgressDialog);
    else
        dialogs.dequeue (showCommand);
}

// True means that the id is a dialog matter, not that something came on screen: the dialog may
// have been queued, or there may be no developer page to show it.
bool MainContentComponent::performDialogCommand (juce::CommandID id)
{
    if (const auto* row = dialogs.rowOf (id))
    {
        showFromTable (*row);
        return true;
    }

    if (const auto show = shelldialogs::showCommandHiddenBy (id); show != 0)
    {
        hidePopup (show);
        return true;
    }

    if (shelldialogs::isDeveloperDialogCommand (id))
    {
        if (developerPage != nullptr)
            developerPage->perform (id);
        return true;
    }

    // Every dialog's close: the next one waiting comes up.
    if (id == ids::hideProgressDialog)
    {
        hideAndShowNext();
        return true;
    }

    return false;
}

// The settings, profile and login pages and the popup are left out, because they have to stay
// usable above the disabled pages.
void MainContentComponent::setPagesEnabled (bool enabled)
{
    editor.setEnabled (enabled);
    for (auto* page : { getLibrarian(), getEmptyContentView(), getDetailView() })
        if (page != nullptr)
            page->setEnabled (enabled);
}

// The way back from showLoginPage, whether the user signed in or went on without an account.
void MainContentComponent::returnFromLogIn()
{
    setPagesEnabled (true);
    if (auto* librarian = getLibrarian())
        librarian->setVisible (true);
}

void MainContentComponent::showAccountSignedIn()
{
    if (accountPages != nullptr)
        accountPages->showAccountSignedIn();
    returnFromLogIn();
}

// Dialog results are read from the dialog instances the host keeps, so such a command has to come
// after its dialog was filled in. An id without a case gives false, which perform ignores.
bool MainContentComponent::performPageCommand (juce::CommandID id)
{
    // Passes the same command on to the library page and drops it when there is none; the account
    // lambda below does likewise.
    const auto library = [this, id]
    {
        if (libraryPage != nullptr)
            libraryPage->perform (id);
    };
    const auto account = [this, id]
    {
        if (accountPages != nullptr)
            accountPages->perform (id);
    };

    switch (id)
    {
        case ids::noLogin:
            account();
            returnFromLogIn();
            return true;

        case ids::editSonoplate:
            showEditor();
            return true;

        case ids::hideEditor:
            removeEditor();
            return true;

        case ids::modifierValuesHasChanged:
            editor.modifierValuesHasChanged();
            return true;

        case ids::modifierControlledParameterHasChanged:
            // The view model goes through the parameter views before the editor is told, so the
            // editor reacts to values already brought up to date.
            for (auto* view : editorViewModel->parameterViews)
                editorViewModel->updateModifierControlledParameters (view);
            editor.modifierControlledParameterHasChanged();
            return true;

        case ids::refreshUiForModifierControlledParameters:
            editor.refreshModifierControlledParameters();
            return true;

        case ids::saveNewUserSonoplate:
            // An empty name saves nothing, yet the command counts as performed. The call needs
            // newId, but nothing here reads it.
            if (const auto& name = dialogs.get<TemplateSaveDialog>().newName; name.isNotEmpty())
            {
                juce::String newId;
                gateway->saveNewSonoplate (name, newId);
            }
            return true;

        case ids::copyUserSonoplate:
        {
            const auto& copy = dialogs.get<UserSonoplateCopyDialog>();
            juce::String newId;
            gateway->copySonoplate (copy.sonoplateId, copy.newName, newId);
            // Comes after the gateway's copy, so the library page does its part of the command
            // once the copy has been asked for.
            library();
            return true;
        }

        case ids::renameUserSonoplate:
        {
            const auto& rename = dialogs.get<UserSonoplateRenameDialog>();
            gateway->renameSonoplate (rename.sonoplateId, rename.newName);
            return true;
        }

        case ids::enterBoardMode:
            gateway->sendEnterBoardModeMessage();
            return true;

        case ids::leaveBoardMode:
            gateway->sendLeavingBoardModeMessage();
            return true;

        case ids::renameBoard:
        {
            const auto& rename = dialogs.get<BoardRenameDialog>();
            gateway->renameBoard (rename.boardId, rename.newName);
            // The detail view's title changes only when the renamed board is the one selected on
            // the connected product. The library gets the command in either case.
            if (libraryPage != nullptr && rename.boardId == dataModel->connectedProduct.getSelectedBoardID())
                libraryPage->updateDetailViewTitle();
            library();
            return true;
        }

        case ids::sendEditedSonoplateToDevice:
            gateway->editorStoreSonoplateToTarget();
            return true;

        case ids::sendDetailSonoplateToDevice:
            gateway->detailViewStoreSonoplateToTarget();
            return true;

        case ids::userLoggedInToPersonalCloud:
            gateway->userLoggedInToPersonalCloudSolution();
            return true;

        case ids::uploadSonoplate:
            gateway->uploadSonoplateToCloud();
            return true;

        case ids::downloadSonoplates:
            gateway->downloadSonoplatesFromCloud();
            return true;

        case ids::overwriteUserSonoplate:
            // Only a save that changed the stored preset is confirmed and shown in the list.
            if (dataModel->connectedProduct.activeSlot.updateSonoplate())
            {
                editor.payBackOnSonoPlateStoredSuccessfully();
                library();
            }
            else
            {
                juce::Logger::writeToLog ("Save: the preset was not stored; no confirmation shown");
            }
            return true;

        case ids::deleteUserSonoplate:
        case ids::userProfileImageAdded:
        case ids::userButtonPressed:
        case ids::libraryButtonPressed:
        case ids::favoritesButtonPressed:
        case ids::boardsButtonPressed:
        case ids::templatesButtonPressed:
        case ids::refreshSearchResult:
        case ids::clearLibraryRowButtons:
        case ids::removeLibraryRow:
            library();
            return true;

        case ids::freezeEditor:
            editor.setEnabled (false);
            // timerCallback enables the editor again. A second freeze within that time starts the
            // wait anew, since starting a running JUCE timer restarts it.
            startTimer (editorFreezeTimerId, options.editorFreezeTimeMs);
            return true;

        case ids::updateSpecialTabs:
            editor.updateSpecialTabs();
            return true;

        case ids::showSettings:
            // If the command comes while the page is already open, the focus may lie on one of its
            // own controls and must not replace the place to return to.
            if (! settingsPageScrollable.isVisible())
                focusBeforeOverlay = focusedInside();
            if (auto* librarian = getLibrarian())
                librarian->setEnabled (false);
            settingsPageScrollable.page.updateInfoTexts();
            settingsPageScrollable.setVisible (true);
            resized();
            // Tab goes on from the overlay into its controls; Escape closes it.
            if (windowHasKeyboardFocus() && ! dialogs.isShowing())
                settingsPageScrollable.grabKeyboardFocus();
            return true;

        case ids::settingsDone:
        {
            // Done before the focus is returned at the end: returnKeyboardFocus passes over a
            // disabled component.
            setPagesEnabled (true);
            dataModel->commitUserSettings();
            // Read and cleared in one step, so closing the page next time without a change does
            // not pass the command to the library again.
            const auto changed = std::exchange (settingsPageScrollable.page.settingsChanged, false);
            if (changed)
                library();
            settingsPageScrollable.setVisible (false);
            resized();
            // Hiding the page can leave the focus nowhere or on the content itself. Only then is
            // it given back; a control elsewhere that has it keeps it.
            if (! dialogs.isShowing() && (focusedInside() == nullptr || focusedInside() == this))
                returnKeyboardFocus (focusBeforeOverlay);
            return true;
        }

        case ids::showLoginPage:
            // The pages stay disabled until returnFromLogIn, settingsDone or myProfileDone enables
            // them.
            setPagesEnabled (false);
            settingsPageScrollable.setVisible (false);
            account();
            return true;

        case ids::myProfileDone:
            account();
            setPagesEnabled (true);
            return true;

        case ids::importUserSonoplates:
            importUserSonoplatesFromFiles();
            return true;

        default:
            return false;
    }
}

//==============================================================================
void MainContentComponent::showEditor()
{
    // While a dialog is up the request is dropped, not kept for later.
    if (popupWindow.isVisible())
        return;

    // Without a connected device the editor stays as it is and only the layout runs.
    if (isConnected())
    {
        for (auto* page : { getDetailView(), getEmptyContentView() })
            if (page != nullptr)
                page->setVisible (false);

        editor.createContent();
        resized();
        editor.setVisible (true);
        dataModel->connectedProduct.activeSlot.setStateValueShowEditor (true);
    }

    // If the editor was hidden before, the layout above still ran without it. This one sees its
    // visible flag and puts its holder up.
    resized();
}

void MainContentComponent::removeEditor()
{
    editor.setVisible (false);

    // The state belongs to the active slot, so it is written only with a device and a selected
    // slot. The editor is hidden in any case, even after the device has gone.
    if (isConnected() && dataModel->products.getSelectedSlot() != nullptr)
        dataModel->connectedProduct.activeSlot.setStateValueShowEditor (false);

    resized();
}

void MainContentComponent::showDeveloperView()
{
    if (developerPage == nullptr)
        return;

    developerPage->getDeveloperView().setVisible (true);
    resized();
}

juce::Rectangle<int> MainContentComponent::getStoredSizeAndPosition()
{
    auto& file = *dataModel->storage.settings.getUserSettings();
    // A missing key reads as 0, so before anything was stored the rectangle is empty and the
    // caller has to be ready for that.
    return { file.getIntValue (SettingsStorage::settingsKeyAppScreenPositionX),
             file.getIntValue (SettingsStorage::settingsKeyAppScreenPositionY),
             file.getIntValue (SettingsStorage::settingsKeyAppScreenSizeWidth),
             file.getIntValue (SettingsStorage::settingsKeyAppScreenSizeHeight) };
}

void MainContentComponent::setAppClosedWhileMaximized (bool maximized)
{
    dataModel->storage.settings.SetSetting (SettingsStorage::settingsKeyAppClosedWhileMaximized, maximized ? "1" : "0");
}

//==============================================================================
void MainContentComponent::onBoardSignalChainDirectionChanged()
{
    if (libraryPage != nullptr)
        libraryPage->onBoardSignalChainDirectionChanged();
}

void MainContentComponent::onStatusParametersReceived()
{
    auto* content = editor.getContent();
    // No editor content means there are no switches or modifier views to bring up to date.
    if (content == nullptr)
        return;

    if (auto* settings = content->productSettings.get())
    {
        const auto midiId = dataModel->products.getConnectedMidiId();
        const auto* slot = dataModel->products.getSelectedSlot();
        const auto statusCount = slot != nullptr ? slot->getStatusParametersToControl().size() : 0;

        // Multi-effect products skip the switches, but their modifier views are still told at the
        // end.
        if (! ProductDefinitions::isMultiEffect (midiId))
        {
            // Ends at the shorter of the two lists: with four controls and two status parameters
            // only positions 0 and 1 are updated. Without a selected slot the count is 0 and no
            // switch is touched. The position only limits the walk; the state is looked up by the
            // control's own index.
            for (size_t position = 0; position < settings->statusParameterControls.size() && (int) position < statusCount; ++position)
            {
                auto& control = *settings->statusParameterControls[position];
                const auto on = dataModel->connectedProduct.activeSlot.getStatusParameterIsOn (control.index);
                auto* toggle = control.getSwitch();
                if (toggle != nullptr)
                {
                    toggle->onState = on;
                    toggle->dataValueChanged();
                }
            }
        }
    }

    for (auto* view : content->modifierViews)
        view->onWempSwitchStateChanged();
}

void MainContentComponent::onMidiDeviceConnected()
{
    // With fewer than two preset slots there is nothing to choose between, so the popup is not
    // asked for.
    if (const auto* product = dataModel->products.getCurrentProduct(); product != nullptr && product->numberOfPresetSlots >= 2)
        invokeCommand (ids::showSelectSonoplateSlotPopup);

    if (libraryPage != nullptr)
        libraryPage->updateLibraryOnMidiChange();

    settingsPageScrollable.page.updateInfoTexts();
}

void MainContentComponent::onPotentiometerValuesChanged()
{
    auto* content = editor.getContent();
    if (content == nullptr)
        return;

    // The slot is fetched under the selection lock; its ids are read after the lock is released.
    juce::Array<juce::String> modifierIds;
    if (const auto* slot = dataModel->products.getSelectedSlot())
        modifierIds = slot->getModifierIDs();

    for (const auto& id : modifierIds)
    {
        // Several views may show the same modifier, so the search goes on after a match. A view
        // without a curve editor is passed over.
        for (auto* view : content->modifierViews)
            if (view->getActiveModifierId() == id && view->curveEditor != nullptr)
                view->curveEditor->setLiveValue (dataModel->connectedProduct.getPotentiometerNormalizedMidiValue (id));

        if (content->waveformWindow != nullptr)
            content->waveformWindow->waveform.updateFromData();
    }
}

void MainContentComponent::onPresetChanged (int presetNumber)
{
    const auto* product = dataModel->products.getCurrentProduct();
    if (product == nullptr || product->numberOfPresetSlots < 2)
        return;

    // A number among the product's preset slots takes the popup down, or out of the queue if it is
    // still waiting; another number asks for it. With slots 1 and 2, a change to 2 hides it and a
    // change to 7 shows it.
    invokeCommand (product->presetSlots.contains (presetNumber) ? ids::hideSelectSonoplateSlotPopup : ids::showSelectSonoplateSlotPopup);
}

void MainContentComponent::onHardwareStatusPackageReceived (const juce::String& text)
{
    devmode::showHardwareStatus (editor.getContent(), text);
}

juce::String MainContentComponent::deviceLogText (const juce::MemoryBlock& block)
{
    // Six words of four bytes are read below, 6 x 4 = 24, the last from bytes 20 to 23. A shorter
    // block gives an empty text, and bytes after the first 24 are ignored.
    if (block.getSize() < 24)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    const auto value = [bytes] (int index)
    {
        // The word is made unsigned before it is widened to 64 bits: the bytes FF FF FF FF read as
        // 4294967295, not as -1. The first byte is the highest, so 00 00 01 02 reads as 258.
        const auto word = framework::datamodel::readBigEndianWord (bytes + framework::datamodel::bytesPerWord * (size_t) index);
        return juce::String ((juce::uint64) static_cast<std::uint32_t> (word));
    };

    return "Serial Number: " + value (0) + "\nSVN Rev: " + value (1) + "\nPM Available: " + value (2) + "\nDM Available: " + value (3)
           + "\nSD Available: " + value (4) + "\nSD RAM Mbit: " + value (5);
}

void MainContentComponent::onLogReceived (const juce::MemoryBlock& block)
{
    auto* tab = devmode::developerComponent<DazevorAvovuLogComponent> (editor.getContent(), DeveloperTabFactory::log);
    if (tab == nullptr)
        return;

    // Tested here as well, so that a short block leaves the label's last text in place instead of
    // clearing it with the empty result of deviceLogText.
    if (block.getSize() < 24)
    {
        juce::Logger::writeToLog ("Device log: a block of " + juce::String ((int) block.getSize()) + " bytes is ignored");
        return;
    }

    tab->getLabel().setText (deviceLogText (block), juce::dontSendNotification);
    tab->repaint();
}

void MainContentComponent::onUsageLogReceived (const juce::MemoryBlock& block)
{
    devmode::showUsageLog (editor.getContent(), block);
}

void MainContentComponent::appendTrace (const juce::String& text)
{
    devmode::appendTrace (editor.getContent(), text);
}

// Covers the three content processes that report progress; another id gives null, so the result
// has to be tested.
ProgressBarDialog* MainContentComponent::progressDialogOf (juce::CommandID commandId)
{
    switch (commandId)
    {
        case ids::betaContentDownload:
            return &dialogs.get<DownloadBetaContentDialog>();
        case ids::cleanDatabase:
            return &dialogs.get<CleanDBContentDialog>();
        case ids::contentUpdate:
            return &dialogs.get<UpdateDBContentDialog>();
        default:
            return nullptr;
    }
}

void MainContentComponent::onProgressEnabledProcessDone (ProgressBarDialog& dialog, juce::CommandID commandId, bool succeeded, const juce::String& text)
{
    const bool onScreen = popupWindow.popupComponent == &dialog;

    // A failure on screen leaves the dialog up to show its own failed state. Off screen it changes
    // nothing, and in neither case does a result dialog follow.
    if (! succeeded)
    {
        if (onScreen)
        {
            dialog.stopTimer();
            dialog.progressCompleted (false);
        }
        return;
    }

    dialog.stopTimer();

    if (onScreen)
    {
        // The dialog is reset before it is closed, since the same instance is used for the next
        // run.
        resetProgressDialog (dialog);
        invokeCommand (ids::hideProgressDialog);
    }
    else
    {
        // The process is over, so a dialog still waiting for it must not come up later.
        dialogs.dequeue (commandId);
    }

    auto& result = dialogs.get<ProcessResultDialog>();
    result.resultTextEditor.setText (text, juce::sendNotification);
    result.repaint();
    // Goes through the table so that the row's busy rule applies: closing the progress dialog may
    // just have brought up another one. The pointer is used untested because the table has a row
    // for this command.
    showFromTable (*dialogs.rowOf (ids::showProcessResultDialog));
}

void MainContentComponent::onDeviceAppearOffline()
{
    if (dialogs.isShowing())
    {
        // The clean-database process reports the same way, so its dialog is treated like the other two.
        // One never made has no timer and is not on screen.
        ProgressBarDialog* const contentDialogs[] = { dialogs.find<UpdateDBContentDialog>(), dialogs.find<DownloadBetaContentDialog>(), dialogs.find<CleanDBContentDialog>() };
        for (auto* dialog : contentDialogs)
            if (dialog != nullptr)
                dialog->stopTimer();

        // Closing the one on screen lets the next in the queue come up. If none of the three is
        // showing, their commands are taken off the queue, so that no content process is begun by
        // its turn coming.
        if (std::any_of (std::begin (contentDialogs), std::end (contentDialogs), [this] (auto* dialog)
                         { return isOnScreen (dialog); }))
        {
            invokeCommand (ids::hideProgressDialog);
        }
        else
        {
            for (const auto command : { ids::contentUpdate, ids::betaContentDownload, ids::cleanDatabase })
                dialogs.dequeue (command);
        }
    }

    // Its row has command 0, so it cannot wait in the queue: it is shown directly, in place of
    // whatever is on screen.
    showDialog (dialogs.get<AppIsOfflineDialog>());
}

void MainContentComponent::importUserSonoplatesFromFiles()
{
    // Its dialog covers the window while it runs: only a command from elsewhere gets here meanwhile.
    if (presetImport != nullptr)
    {
        juce::Logger::writeToLog ("Preset import: an import is running; no second one is started");
        return;
    }

    const auto files = libraryPage != nullptr ? libraryPage->getFilesToImport() : juce::Array<juce::File> {};
    if (files.isEmpty())
    {
        // Choosing no files ends like an import that stored nothing, with the notice that nothing
        // was imported.
        finishImport (0);
        return;
    }

    auto& model = *dataModel;
    const auto* keyBytes = model.exportKey.get();
    // The import gets its own copy of the bytes and does not depend on the model's buffer while it
    // runs. A negative length is taken as 0 and gives an empty key.
    std::vector<std::uint8_t> key (keyBytes, keyBytes + juce::jmax (0, model.exportKeyLength));

    // The callback holds a safe pointer because the content may be gone when it runs. finishImport
    // changes components and deletes this import object, so the call has to arrive on the message
    // thread and not on the import's own.
    presetImport = std::make_unique<presetimport::ImportThread> (files,
                                                                 model.storage,
                                                                 std::move (key),
                                                                 model.products.getApplicationTable(),
                                                                 [safe = juce::Component::SafePointer<MainContentComponent> (this)] (int imported)
                                                                 {
                                                                     if (safe != nullptr)
                                                                         safe->finishImport (imported);
                                                                 });

    // Under a dialog already on screen the import runs without its own; the notice waits its turn.
    if (! dialogs.isShowing())
    {
        auto& progress = dialogs.get<ImportSonoplatesDialog>();
        // Shows 0 of the full number at once; the first poll comes only after one timer period.
        progress.showFilesDone (0, files.size());
        progress.startTimer (ProgressBarDialog::tickIntervalMs);
        showDialog (progress);
    }

    startTimer (importProgressTimerId, importProgressPeriodMs);
}

void MainContentComponent::finishImport (int imported)
{
    // Also reached when no import was started, as with an empty file list; stopping an idle timer
    // and resetting a null pointer do nothing.
    stopTimer (importProgressTimerId);
    presetImport.reset();

    // Its dots stop whether another dialog took its place meanwhile or not.
    auto* progress = dialogs.find<ImportSonoplatesDialog>();
    // hideAndShowNext hides the popup without clearing its component, so the showing flag is asked
    // as well.
    const bool onScreen = dialogs.isShowing() && isOnScreen (progress);
    if (progress != nullptr)
        resetProgressDialog (*progress);
    // Closed before the notice is asked for, so that the import's own dialog does not stand in its
    // way.
    if (onScreen)
        invokeCommand (ids::hideProgressDialog);

    // One imported file is enough: 1 of 5 refreshes the list and gives the success notice, 0 of 5
    // gives the other. The list is refreshed first, so it is current behind the notice.
    if (imported > 0)
    {
        if (libraryPage != nullptr)
            libraryPage->refreshLibrarySearch (true);
        invokeCommand (ids::sonoplateImported);
    }
    else
    {
        invokeCommand (ids::sonoplateNotImported);
    }
}
