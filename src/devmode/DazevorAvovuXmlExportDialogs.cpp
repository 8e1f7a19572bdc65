/*
 * Leads the developer from the choice of a save scheme to an export request. The first two dialogs
 * only close themselves and invoke the show command of the next step. The fix and the new dialog
 * check their texts, send artist name, title and id through the gateway and then invoke the
 * command of the result dialog. The fix dialog exports what setupDialog() captured, so that call
 * has to come before its export; the new dialog reads its own editors at the click. A text that
 * fails a check leaves the dialog open with a notice in its subtitle.
 */
#include "devmode/DazevorAvovuXmlExportDialogs.h"

#include "app/ApplicationCommandIds.h"
#include "storage/SettingsStorage.h"

namespace devmode
{
// Built at the first call and shared by all later ones. The bytes go through CharPointer_UTF8
// because a plain char literal given to juce::String is expected to be ASCII. A hex escape takes
// in every hex digit that follows it, so the character after \xa7 or \xa3 must not be a digit or a
// letter from a to f; here "%" and "$" end them.
const juce::String& forbiddenNameCharacters()
{
    // Section and pound sign are two bytes each in UTF-8.
    static const juce::String characters (juce::CharPointer_UTF8 ("_!#\xc2\xa7%&/()=?`@\xc2\xa3$"
                                                                  "{[]}|,.;:+-*"));
    return characters;
}

// One listed character anywhere in the name is enough: "Deep-Bass" is refused for its hyphen,
// while "Deep Bass 2" passes, as the space is not listed. An empty name holds none of them and
// gives false, which is why both export methods test for emptiness separately.
bool containsForbiddenNameCharacter (const juce::String& name)
{
    return name.containsAnyOf (forbiddenNameCharacters());
}

juce::Image exportDialogPicture()
{
    return dialogs::picture ("dialogdownload_png");
}
} // namespace devmode

namespace
{
using namespace ApplicationCommandIds;

// The name of the preset's artist: its own artist record, else the content index's; empty when neither.
juce::String artistNameOf (const BE_Sonoplate& preset, DataModel& model)
{
    if (preset.artist != nullptr)
        return preset.artist->name;

    if (auto artist = model.storage.cache->getArtistById (preset.artistId))
        return artist->name;

    return {};
}

// Validation notices replace the subtitle until the next close puts it back.
void showNotice (ButtonDialog& dialog, const juce::String& notice)
{
    dialog.subtitleLabel->setText (notice, juce::dontSendNotification);
}

// Fills the caller's pointer, which stays the owner: addAndMakeVisible() only links the label into
// the parent. The empty first argument is the component's name, the second the text shown.
void setUpLabel (juce::Component& parent, std::unique_ptr<juce::Label>& label, const char* text)
{
    label = std::make_unique<juce::Label> (juce::String(), text);
    parent.addAndMakeVisible (*label);
}
} // namespace

//==============================================================================
DazevorAvovuSPSaveSchemeSelectorDialog::DazevorAvovuSPSaveSchemeSelectorDialog()
    : ButtonDialog ("Save SonoPlate",
                    "Now that you have Dazevor Avovu super powers,\nyou must decide which way you wish to save this sonoplate.",
                    devmode::exportDialogPicture(),
                    { "Cancel", "Normal sonoplate", "XML sonoplate" })
{
    // The handlers below index up to buttons[2], so without three buttons none of them is set.
    if (! hasButtons (3))
        return;

    buttons[0]->onClick = [this]
    { closeDialog(); };

    // The selection is read at the click and not when the dialog is built, so the same dialog
    // object serves whatever preset is selected by then.
    buttons[1]->onClick = [this]
    {
        closeDialog();
        dialogs::invokeCommand (dataModel->storage.getSelectedSonoplateIsATemplate() ? showTemplateSaveDialog : showUserSonoplateStoreDialog);
    };

    buttons[2]->onClick = [this]
    {
        closeDialog();
        const auto selected = dataModel->storage.getSelectedSonoplate();
        // A user preset goes straight to the export as a new one. Any other selection, and no
        // selection at all, goes to the dialog that asks whether to fix or to create. The null
        // test has to stay in front, since isUser is read through the pointer.
        dialogs::invokeCommand (selected != nullptr && selected->isUser ? showNewXmlSonoplateSaveDialog
                                                                        : showXmlSonoplateSaveDialog);
    };
}

DazevorAvovuSPSaveSchemeSelectorDialog::~DazevorAvovuSPSaveSchemeSelectorDialog() = default;

//==============================================================================
DazevorAvovuXmlSonoplateSaveDialog::DazevorAvovuXmlSonoplateSaveDialog()
    : ButtonDialog ("Export XML SonoPlate",
                    "Okay, Mr Super User. Do you want to fix an existing,\nreleased sonoplate or are you creating a brand new one?",
                    devmode::exportDialogPicture(),
                    { "Cancel", "Fix sonoplate", "New sonoplate" })
{
    if (! hasButtons (3))
        return;

    buttons[0]->onClick = [this]
    { closeDialog(); };

    buttons[1]->onClick = [this]
    {
        closeDialog();
        // A fix needs the id and the names of a selected preset, so with nothing selected the
        // click only closes the dialog. The new export below has no such condition.
        if (dataModel->storage.getSelectedSonoplate() != nullptr)
            dialogs::invokeCommand (showFixXmlSonoplateSaveDialog);
    };

    buttons[2]->onClick = [this]
    {
        closeDialog();
        dialogs::invokeCommand (showNewXmlSonoplateSaveDialog);
    };
}

DazevorAvovuXmlSonoplateSaveDialog::~DazevorAvovuXmlSonoplateSaveDialog() = default;

//==============================================================================
const juce::String DazevorAvovuFixXmlSonoplateSaveDialog::forbiddenCharacterNotice = "Please use only characters and digits in the sonoplate name";
const juce::String DazevorAvovuFixXmlSonoplateSaveDialog::emptyTitleNotice =
    "You can't export a sonoplate with an empty SonoPlate title.\nEnter a cool title for your SonoPlate";

DazevorAvovuFixXmlSonoplateSaveDialog::DazevorAvovuFixXmlSonoplateSaveDialog()
    : InputDialog ("Export XML SonoPlate",
                   "In case you need to change the name of the sonoplate,\nyou can do so. Otherwise simply click Export",
                   devmode::exportDialogPicture(),
                   { "Cancel", "Export" },
                   {})
{
    if (! hasButtons (2))
        return;

    buttons[0]->onClick = [this]
    {
        // Cancel empties the editor just as a finished export does; setupDialog() fills it again
        // from the selection.
        closeDialog();
        textEditor->setText ({}, true);
    };

    buttons[1]->onClick = [this]
    { exportSonoplate(); };
}

DazevorAvovuFixXmlSonoplateSaveDialog::~DazevorAvovuFixXmlSonoplateSaveDialog() = default;

void DazevorAvovuFixXmlSonoplateSaveDialog::setupDialog()
{
    // Cleared first, so that the capture of an earlier opening cannot be exported when nothing is
    // selected now.
    captured.reset();
    if (const auto selected = dataModel->storage.getSelectedSonoplate())
        captured = Captured { selected->id, selected->name, artistNameOf (*selected, *dataModel) };

    // Without a capture the three fields are empty strings and the subtitle begins "Artist: ,
    // SonoPlate ID: . In case you need"; the missing capture itself is what exportSonoplate()
    // tests later.
    const auto fields = captured.value_or (Captured {});
    subtitleLabel->setText ("Artist: " + fields.artistName + ", SonoPlate ID: " + fields.id
                                + ". In case you need to change\nthe name of the sonoplate, you can do so. Otherwise simply click Export",
                            juce::dontSendNotification);
    textEditor->setText (fields.name, true);
}

// Only the title comes from the editor; artist name and id come from the capture, so the export
// keeps the preset's identity while its name may change.
void DazevorAvovuFixXmlSonoplateSaveDialog::exportSonoplate()
{
    // Nothing was selected when the dialog was set up: there is no preset to fix.
    if (! captured.has_value())
    {
        closeDialog();
        textEditor->setText ({}, true);
        return;
    }

    const auto title = textEditor->getText();

    // A refused title returns before anything is sent, closed or cleared, so the user can correct
    // the text in place.
    if (devmode::containsForbiddenNameCharacter (title))
        return showNotice (*this, forbiddenCharacterNotice);

    if (title.isEmpty())
        return showNotice (*this, emptyTitleNotice);

    // The title is a copy taken above, so emptying the editor afterwards does not touch it. The
    // result dialog is asked for as soon as the message is sent; no outcome is read here.
    gateway->exportSonoplateMessage (captured->artistName, title, captured->id);
    closeDialog();
    textEditor->setText ({}, true);
    dialogs::invokeCommand (showXmlSonoplateSaveResultDialog);
}

//==============================================================================
const juce::String DazevorAvovuNewXmlSonoplateSaveDialog::chooserTitle = "Choose a directory to save your SonoPlate XML";
// Takes the place of the id in the export message, where the fix dialog sends the captured one. It
// is a fixed text, so each new preset is sent with the same one and it identifies none of them.
const juce::String DazevorAvovuNewXmlSonoplateSaveDialog::newSonoplateId = "ID_FOR_NEW_SONOPLATES_WILL_BE_GEN_IN_UMBRACO";
const juce::String DazevorAvovuNewXmlSonoplateSaveDialog::forbiddenCharacterNotice = "Please use only characters and digits in the artist and sonoplate name";
const juce::String DazevorAvovuNewXmlSonoplateSaveDialog::emptyArtistNotice = "Please enter an artist name or select one from the drop-down list.";
const juce::String DazevorAvovuNewXmlSonoplateSaveDialog::emptyTitleNotice = "Please enter a name for the sonoplate.";

DazevorAvovuNewXmlSonoplateSaveDialog::DazevorAvovuNewXmlSonoplateSaveDialog (std::unique_ptr<devmode::DirectoryProvider> provider)
    : ButtonDialog ("Export XML SonoPlate",
                    "Select an existing artist from the drop-down list\nor enter a new one and enter a name for the SonoPlate.",
                    devmode::exportDialogPicture(),
                    { "Cancel", "Export" })
    , directoryProvider (std::move (provider))
{
    if (directoryProvider == nullptr)
    {
        // Opens where the last export went; a stored text that is no full path opens the desktop.
        directoryProvider = std::make_unique<devmode::NativeDirectoryProvider> (chooserTitle,
                                                                                [this]
                                                                                {
                                                                                    const auto path = dataModel->storage.settings.getUserSettings()->getValue (
                                                                                        SettingsStorage::settingsKeyDeveloperSonoplateXmlExportImportPath);
                                                                                    // juce::File expects a full path, so the stored text
                                                                                    // is tested before a File is made from it.
                                                                                    return juce::File::isAbsolutePath (path)
                                                                                               ? juce::File (path)
                                                                                               : juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
                                                                                });
    }

    setUpLabel (*this, existingArtistsLabel, "Existing Artists:");

    artistComboBox = std::make_unique<juce::ComboBox>();
    artistComboBox->setEditableText (false);
    artistComboBox->setTextWhenNothingSelected ("No existing artist selected");
    artistComboBox->setTextWhenNoChoicesAvailable ("Couldn't find any existing artists");
    // A choice in the box reaches the export only through comboBoxChanged(), which copies it into
    // the artist editor.
    artistComboBox->addListener (this);
    addAndMakeVisible (*artistComboBox);

    setUpLabel (*this, artistNameLabel, "Name of artist:");

    artistNameEditor = std::make_unique<juce::TextEditor>();
    dialogs::styleTextField (*artistNameEditor);
    artistNameEditor->addListener (this);
    addAndMakeVisible (*artistNameEditor);

    setUpLabel (*this, titleLabelOfSonoplate, "Title of sonoplate:");

    titleEditor = std::make_unique<juce::TextEditor>();
    dialogs::styleTextField (*titleEditor);
    titleEditor->addListener (this);
    addAndMakeVisible (*titleEditor);

    // Read once: artists that arrive later show after the next start. A combo box item needs a name.
    int itemId = 0;
    // The callback holds itemId by reference, so it may run only while this constructor does. Item
    // ids start at 1 because a combo box uses 0 for "nothing selected". A row without a name uses
    // up no id: the names "A", "" and "B" give the items 1 and 2.
    dataModel->storage.database->getArtists ([this, &itemId] (const appdatabase::ArtistRow& row)
                                             {
                                                 if (row.name.isNotEmpty())
                                                     artistComboBox->addItem (row.name, ++itemId); });

    // No early return here, unlike in the other dialogs: the size and the layout below are needed
    // with or without the buttons.
    if (hasButtons (2))
    {
        buttons[0]->onClick = [this]
        { closeDialog(); };

        buttons[1]->onClick = [this]
        { exportSonoplate(); };
    }

    // Set before the size, so that the layout which follows already finds it. setSize() lays out
    // only when the size changes; the explicit resized() covers the case that it did not.
    headerRatio = 0.4f;
    setSize (510, 490);
    resized();
}

DazevorAvovuNewXmlSonoplateSaveDialog::~DazevorAvovuNewXmlSonoplateSaveDialog()
{
    // Done while the dialog is still whole, before its members are destroyed, so no late change
    // message reaches it.
    titleEditor->removeListener (this);
    artistNameEditor->removeListener (this);
    artistComboBox->removeListener (this);
}

void DazevorAvovuNewXmlSonoplateSaveDialog::resized()
{
    // The title editor is made last of the six components, so once it exists the others do too. A
    // layout that comes earlier, during construction, skips this part.
    if (titleEditor != nullptr)
    {
        const auto x = sideMargin;
        const auto width = getWidth() - 2 * sideMargin;
        const auto halfGap = spacing / 2;
        constexpr int fieldHeight = 40;
        constexpr int labelHeight = 13;

        // Stacked upwards from the button row.
        auto bottom = getDefaultBottomComponentTopY() - spacing;
        // Puts a component with its lower edge at "bottom" and moves "bottom" above it for the
        // next one. With bottom 300 and a spacing of 20, the title editor spans 260 to 300, its
        // label 237 to 250, and the artist editor ends at 217.
        const auto place = [&] (juce::Component& component, int height, int gapAbove)
        {
            component.setBounds (x, bottom - height, width, height);
            bottom = component.getY() - gapAbove;
        };

        place (*titleEditor, fieldHeight, halfGap);
        place (*titleLabelOfSonoplate, labelHeight, spacing);
        place (*artistNameEditor, fieldHeight, halfGap);
        place (*artistNameLabel, labelHeight, spacing);
        place (*artistComboBox, fieldHeight, halfGap);
        place (*existingArtistsLabel, labelHeight, spacing);
    }

    ButtonDialog::resized();
}

// Overwrites whatever was typed as the artist. The export reads the editor and not the box, so a
// chosen name can still be edited before it is sent.
void DazevorAvovuNewXmlSonoplateSaveDialog::comboBoxChanged (juce::ComboBox* box)
{
    if (box == artistComboBox.get())
        artistNameEditor->setText (box->getText(), true);
}

void DazevorAvovuNewXmlSonoplateSaveDialog::exportSonoplate()
{
    const auto artist = artistNameEditor->getText();
    const auto title = titleEditor->getText();

    // Both texts are tested for forbidden characters before either is tested for emptiness, so a
    // bad title is reported even while the artist is still missing.
    if (devmode::containsForbiddenNameCharacter (artist) || devmode::containsForbiddenNameCharacter (title))
        return showNotice (*this, forbiddenCharacterNotice);

    if (artist.isEmpty())
        return showNotice (*this, emptyArtistNotice);

    if (title.isEmpty())
        return showNotice (*this, emptyTitleNotice);

    // The folder is asked for only when both texts have passed. A cancel gives File() and returns
    // with the dialog open and its texts kept.
    const auto folder = directoryProvider->chooseDirectory();
    if (folder == juce::File())
        return;

    closeDialog();
    // The message below carries no folder. This setting is where the choice is put, before the
    // message goes out, and it is also where the native chooser starts next time.
    dataModel->storage.settings.SetSetting (SettingsStorage::settingsKeyDeveloperSonoplateXmlExportImportPath, folder.getFullPathName());

    gateway->exportSonoplateMessage (artistNameEditor->getText(), titleEditor->getText(), newSonoplateId);
    dialogs::invokeCommand (showXmlSonoplateSaveResultDialog);

    // The fields are emptied only now because the message above reads the editors. If an artist
    // was selected, the box's change message arrives later and makes comboBoxChanged() write the
    // box's empty text into the artist editor once more.
    artistComboBox->setSelectedId (0, juce::sendNotificationAsync);
    artistNameEditor->setText ({}, true);
    titleEditor->setText ({}, true);
}

//==============================================================================
DazevorAvovuXmlSonoplateSaveResultDialog::DazevorAvovuXmlSonoplateSaveResultDialog()
    : ButtonDialog ("Export XML SonoPlate Result",
                    "Export XML SonoPlate Result Goes Here.",
                    devmode::exportDialogPicture(),
                    { "Copy message to Clipboard", "OK" })
{
    if (! hasButtons (2))
        return;

    // Copies the message as it stands at the click and leaves the dialog open; only "OK" closes
    // it.
    buttons[0]->onClick = [this]
    { juce::SystemClipboard::copyTextToClipboard (resultMessage); };

    buttons[1]->onClick = [this]
    { closeDialog(); };
}

DazevorAvovuXmlSonoplateSaveResultDialog::~DazevorAvovuXmlSonoplateSaveResultDialog() = default;
