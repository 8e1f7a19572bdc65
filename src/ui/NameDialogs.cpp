/*
 * Wires the buttons of the naming dialogs and checks typed names before a command acts on them. A
 * setup method, where a dialog has one, stores which preset or board is meant and puts the saved
 * subtitle and picture back. An accept button then reads the text field, tests the name, stores it
 * in newName and invokes the command, which picks it up from there, so the storing has to come
 * first. A failed test shows an error and leaves the dialog open. The dialogs for library rows
 * also clear the row's buttons on Cancel.
 */
#include "ui/NameDialogs.h"

#include "app/ApplicationCommandIds.h"

namespace ids = ApplicationCommandIds;

namespace
{
const juce::String emptyNameError ("You cannot give a SonoPlate an empty name.\nUse your imagination and enter a brilliant new name.");
const juce::String nameTakenError ("A SonoPlate with that name already exists.\nPlease enter a unique name for your SonoPlate.");
const juce::String emptyBoardNameError ("You cannot give a board an empty name.\nUse your imagination and enter a brilliant new name.");
const juce::String boardNameTakenError ("A board with that name already exists.\nPlease enter a unique name for your board.");
const juce::String enterNewName ("Enter a new name for your SonoPlate");

// Taken is kept apart from rejected because it is not an error in every dialog: renaming a preset
// to the name it already has is harmless, while copying or saving as new under a used name must be
// refused.
enum class Verdict
{
    accepted,
    rejected, // the error is on screen
    taken // unique check failed; the caller decides
};

// The checks the preset-name dialogs share; the name is taken as typed (not trimmed).
Verdict checkSonoplateName (ButtonDialog& dialog, const juce::String& name, int midiId)
{
    if (name.isEmpty())
    {
        dialog.showError (emptyNameError);
        return Verdict::rejected;
    }

    if (! dialog.dataModel->storage.sonoplateNameForMidiIdIsUnique (name, midiId))
        return Verdict::taken;

    // The length is tested last, so a name that is both taken and too long comes back as taken.
    // 255 characters pass, 256 are refused.
    if (name.length() > nameDialogs::maximumNameLength)
    {
        dialog.showError (nameDialogs::tooManyCharactersError());
        return Verdict::rejected;
    }

    return Verdict::accepted;
}

// The dialog objects are set up again for each use, so the subtitle and picture of the previous
// use are replaced by the copies the dialog saved.
void putBackSavedLook (ButtonDialog& dialog)
{
    dialog.subtitleLabel->setText (dialog.savedSubtitle, juce::dontSendNotification);
    dialog.image = dialog.savedImage;
    dialog.repaint();
}
// Leaving a library row's dialog also takes that row's buttons away.
void closeAndClearRowButtons (ButtonDialog& dialog)
{
    dialog.closeDialog();
    dialogs::invokeCommand (ids::clearLibraryRowButtons);
}

// The button at index is used without a null test, so callers make sure of the button count first.
// The handler refers to the dialog and must not run after the dialog is gone.
void assignCloseAndClearRow (ButtonDialog& dialog, int index)
{
    dialog.buttons[index]->onClick = [&dialog]
    { closeAndClearRowButtons (dialog); };
}
} // namespace

juce::String nameDialogs::tooManyCharactersError()
{
    return juce::String ("You have too many characters. You may only use ") + juce::String (maximumNameLength) + " characters.";
}

//==============================================================================
UserSonoplateSaveDialog::UserSonoplateSaveDialog()
    : ButtonDialog ("Save SonoPlate", "You can either overwrite your existing SonoPlate or save it as a new SonoPlate.", dialogs::picture ("dialogdownload_png"), { "Cancel", "Overwrite", "Save as new" })
{
    if (! hasButtons (3))
        return;
    buttons[0]->onClick = [this]
    { closeDialog(); };
    buttons[1]->onClick = [this]
    {
        // The overwrite is invoked ahead of the sending, so the two commands are issued in the
        // order save, then device.
        closeDialog();
        dialogs::invokeCommand (ids::overwriteUserSonoplate);
        dialogs::invokeCommand (ids::sendEditedSonoplateToDevice);
    };
    buttons[2]->onClick = [this]
    {
        closeDialog();
        dialogs::invokeCommand (ids::showTemplateSaveDialog);
    };
}

UserSonoplateSaveDialog::~UserSonoplateSaveDialog() = default;

void UserSonoplateSaveDialog::setupDialog (juce::String name, int midiId)
{
    sonoplateName = name;
    productMidiId = midiId;
    putBackSavedLook (*this);
}

//==============================================================================
void UserSonoplateNameDialog::showFor (const juce::String& shownName, int midiId, const juce::String& id)
{
    // The stored MIDI id is the one the uniqueness check uses later, and the preset id lets the
    // rename dialog recognise an unchanged name. Both must belong to the row whose name is shown.
    productMidiId = midiId;
    sonoplateId = id;
    textEditor->setText (shownName, true);
    putBackSavedLook (*this);
}

//==============================================================================
UserSonoplateRenameDialog::UserSonoplateRenameDialog()
    : UserSonoplateNameDialog ("Rename SonoPlate", enterNewName, dialogs::picture ("dialogtextfield_png"), { "Cancel", "Done" }, {})
{
    if (! hasButtons (2))
        return;
    assignCloseAndClearRow (*this, 0);
    buttons[1]->onClick = [this]
    {
        const auto name = textEditor->getText();
        const auto verdict = checkSonoplateName (*this, name, productMidiId);
        if (verdict == Verdict::taken)
        {
            // An unchanged name fails the uniqueness check against the preset itself. It is
            // compared with the name stored under this preset's id: if equal, the dialog closes
            // without a rename, otherwise another preset owns the name.
            if (name == dataModel->getSonoplateNameFromID (sonoplateId))
            {
                closeAndClearRowButtons (*this);
            }
            else
            {
                showError (nameTakenError);
            }
            return;
        }
        if (verdict != Verdict::accepted)
            return;

        dialogs::invokeCommand (ids::freezeEditor, true);
        // The rename command takes the name from this member, so it is filled before the command
        // is invoked and only with a name that passed the checks.
        newName = name;
        dialogs::invokeCommand (ids::renameUserSonoplate);
        closeAndClearRowButtons (*this);
    };
}

UserSonoplateRenameDialog::~UserSonoplateRenameDialog() = default;

void UserSonoplateRenameDialog::setupDialog (juce::String name, int midiId, juce::String id)
{
    showFor (name, midiId, id);
}

//==============================================================================
UserSonoplateDeleteDialog::UserSonoplateDeleteDialog()
    : ButtonDialog ("Delete SonoPlate?", "Are you sure you want to delete this SonoPlate?", dialogs::picture ("dialogwastebin_png"), { "Cancel", "Delete" })
{
    if (! hasButtons (2))
        return;
    assignCloseAndClearRow (*this, 0);
    buttons[1]->onClick = [this]
    {
        // This dialog stores no preset id or name, so the command has to know by itself which row
        // to remove.
        closeDialog();
        dialogs::invokeCommand (ids::removeLibraryRow);
    };
}

UserSonoplateDeleteDialog::~UserSonoplateDeleteDialog() = default;

//==============================================================================
UserSonoplateCopyDialog::UserSonoplateCopyDialog()
    : UserSonoplateNameDialog ("Copy SonoPlate", enterNewName, dialogs::picture ("dialogcopy_png"), { "Cancel", "Done" }, {})
{
    if (! hasButtons (2))
        return;
    assignCloseAndClearRow (*this, 0);
    buttons[1]->onClick = [this]
    {
        const auto name = textEditor->getText();
        const auto verdict = checkSonoplateName (*this, name, productMidiId);
        // There is no exception for an unchanged name here, because a copy cannot share the name
        // of its source.
        if (verdict == Verdict::taken)
            showError (nameTakenError);
        if (verdict != Verdict::accepted)
            return;

        newName = name;
        dialogs::invokeCommand (ids::copyUserSonoplate);
        closeAndClearRowButtons (*this);
    };
}

UserSonoplateCopyDialog::~UserSonoplateCopyDialog() = default;

void UserSonoplateCopyDialog::setupDialog (juce::String name, int midiId, juce::String id)
{
    // The suggested text differs from the source name: "Warm" is offered as "Warm copy". It still
    // goes through the uniqueness check on "Done", so a second copy needs another name.
    showFor (name + " copy", midiId, id);
}

//==============================================================================
TemplateSaveDialog::TemplateSaveDialog()
    : InputDialog ("Save SonoPlate", "Enter a cool new name for your SonoPlate.", dialogs::picture ("dialogdownload_png"), { "Cancel", "Done" }, {})
{
    if (! hasButtons (2))
        return;
    buttons[0]->onClick = [this]
    {
        // Unlike the rename and copy dialogs, this one has no setup method that fills the field,
        // so both ways out empty it for the next use.
        closeDialog();
        textEditor->setText ({}, true);
    };
    buttons[1]->onClick = [this]
    {
        const auto name = textEditor->getText();
        // The new preset belongs to the connected product, so its name is checked against that
        // product's MIDI id, read at the moment of the click.
        const auto verdict = checkSonoplateName (*this, name, dataModel->products.getConnectedMidiId());
        if (verdict == Verdict::taken)
            showError (nameTakenError);
        if (verdict != Verdict::accepted)
            return;

        // The name is kept in the member before the field is emptied, since the save command runs
        // after that and needs it.
        newName = name;
        closeDialog();
        textEditor->setText ({}, true);
        dialogs::invokeCommand (ids::saveNewUserSonoplate);
        dialogs::invokeCommand (ids::sendEditedSonoplateToDevice);
    };
}

TemplateSaveDialog::~TemplateSaveDialog() = default;

//==============================================================================
BoardRenameDialog::BoardRenameDialog()
    : InputDialog ("Rename Board", "Enter a new name for your board", dialogs::picture ("dialogtextfield_png"), { "Cancel", "Done" }, {})
{
    if (! hasButtons (2))
        return;
    assignCloseAndClearRow (*this, 0);
    buttons[1]->onClick = [this]
    {
        const auto name = textEditor->getText();
        if (name.isEmpty())
        {
            showError (emptyBoardNameError);
            return;
        }

        if (! isUniqueBoardName (name))
        {
            // The board's own name also counts as taken, so the name given to setupDialog is
            // compared first: an unchanged name just closes the dialog.
            if (name == boardName)
            {
                closeAndClearRowButtons (*this);
            }
            else
            {
                showError (boardNameTakenError);
            }
            return;
        }

        if (name.length() > nameDialogs::maximumNameLength)
        {
            showError (nameDialogs::tooManyCharactersError());
            return;
        }

        dialogs::invokeCommand (ids::freezeEditor, true);
        newName = name;
        dialogs::invokeCommand (ids::renameBoard);
        closeAndClearRowButtons (*this);
    };
}

BoardRenameDialog::~BoardRenameDialog() = default;

// Stores the name to recognise an unchanged entry by, and the id of the board that the rename is
// for.
void BoardRenameDialog::setupDialog (juce::String name, juce::String id)
{
    boardName = name;
    boardId = id;
    textEditor->setText (name, true);
    putBackSavedLook (*this);
}

bool BoardRenameDialog::isUniqueBoardName (const juce::String& name)
{
    // Without a device, or a connected device without a current product, the name counts as taken.
    if (! dataModel->connected.load())
        return false;

    // The lock is held until the method returns, covering both the lookup of the current product
    // and the walk over its boards.
    const juce::ScopedLock hold (dataModel->connectedProduct.boardLock);
    auto* product = dataModel->products.getCurrentProduct();
    if (product == nullptr || ! product->hasBoards)
        return false;

    // Case does not make a board name unique: with a board "Lead" present, "lead" is refused.
    for (auto* board : product->boards)
        if (board->name.equalsIgnoreCase (name))
            return false;
    return true;
}
