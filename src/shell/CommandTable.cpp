/*
 * Keeps the application commands as one constant table and answers from it which ids exist and
 * what the command manager should show for each. Listing walks the table in order, while
 * describing an id first searches for its row and then copies the texts into the JUCE info object.
 * Nothing changes the table at run time, so there is no state to set up and no order of calls. The
 * header must stay included: its extern declaration gives the const table external linkage. The
 * array size must follow the rows: too many do not compile, and too few leave zeroed rows with id
 * 0 at the end.
 */
#include "shell/CommandTable.h"

#include "app/ApplicationCommandIds.h"

namespace shellcommands
{
namespace
{
namespace ids = ApplicationCommandIds;

// The category is a plain string that JUCE groups commands by, so rows of one group share one
// constant instead of repeating the text. This group has three rows, and they are the ones marked
// as translated; the category text itself is passed on untranslated even for them.
constexpr const char* general = "General";
constexpr const char* modifier = "Modifier category";
// Rows of one category need not stand together, as the table follows the order in which ids are
// reported. This one appears before the board rows, right after them and again at the end of the
// table.
constexpr const char* presets = "Template/User SonoPlates category";
// Covers entering, leaving and renaming. The press of the boards button is filed under the
// librarian, and the rename dialog under the dialogs.
constexpr const char* boards = "Boards category";
// Besides commands that show a dialog, this group holds those that hide one and notices of a
// finished action, such as sonoplateExported.
constexpr const char* dialog = "Dialog category";
constexpr const char* librarian = "Librarian category";
// Showing and hiding the editor are not in this group but in the general one.
constexpr const char* editor = "Editor category";
constexpr const char* settings = "Settings category";
constexpr const char* developer = "Developer tools category";
} // namespace

// clang-format off
const std::array<Row, 69> table { {
    { ids::noLogin, "No Login", "User use app anonymously", general, true },
    { ids::editSonoplate, "Edit sonoplate", "Show the editor", general, true },
    { ids::hideEditor, "Hide the editor", "", general, true },
    { ids::modifierValuesHasChanged, "Modifier values has changed", "", modifier, false },
    { ids::modifierControlledParameterHasChanged, "Modifier controlled parameter has changed", "", modifier, false },
    { ids::refreshUiForModifierControlledParameters, "Refresh ui for modifier controlled parameters", "", modifier, false },
    { ids::saveNewUserSonoplate, "Store user SonoPlate", "The user would like to store a SonoPlate to the file system", presets, false },
    { ids::deleteUserSonoplate, "Delete user SonoPlate", "The user would like to delete a SonoPlate from the file system", presets, false },
    { ids::copyUserSonoplate, "Copy user SonoPlate", "The user would like to copy a SonoPlate from the file system", presets, false },
    { ids::renameUserSonoplate, "Rename user SonoPlate", "The user would like to rename a SonoPlate from the file system", presets, false },
    { ids::overwriteUserSonoplate, "Save Editor changes to existing SonoPlate", "The user would like to save Editor changes to an existing SonoPlate from the file system", presets, false },
    { ids::userProfileImageAdded, "The user added a new user profile image", "", presets, false },
    { ids::enterBoardMode, "Enter board mode", "The user has pressed the boards button", boards, false },
    { ids::leaveBoardMode, "Leave board mode", "The user has pressed any other button than the boards button.", boards, false },
    { ids::renameBoard, "Rename board", "The user would like to rename a board", boards, false },
    { ids::sendEditedSonoplateToDevice, "User pressed Store to Pedal", "User has pressed Store To Pedal", presets, false },
    { ids::sendDetailSonoplateToDevice, "User pressed Store to Pedal", "User has pressed Store To Pedal", presets, false },
    { ids::hideProgressDialog, "Dialog should go invisible", "The currently visible dialog should go invisible", dialog, false },
    { ids::showUserSonoplateStoreDialog, "Show User-Sonoplate-Store-Dialog", "The user pressed save sonoplate in the editor while editing a User Sonoplate.", dialog, false },
    { ids::showUserSonoplateRenameDialog, "Show User-Sonoplate-Rename-Dialog", "The user is attempting to rename a sonoplate from the list of userSonoplates.", dialog, false },
    { ids::showUserSonoplateDeleteDialog, "Show User-Sonoplate-Delete-Dialog", "The user pressed delete on the settingsbuttons of a user-sonoplate-row-component", dialog, false },
    { ids::showUserSonoplateCopyDialog, "Show User-Sonoplate-Copy-Dialog", "The user pressed copy on the settingsbuttons of a user-sonoplate-row-component", dialog, false },
    { ids::showTemplateSaveDialog, "Show template save dialog", "The user has pressed the 'save sonoplate' button in the Editor with a template open.", dialog, false },
    { ids::showCalibrateExpressionPedalDialog, "Show calibrate expression pedal dialog", "The user has pressed the 'calibrarte expression pedal' button in the Editor tab 'Product settings'", dialog, false },
    { ids::showBoardRenameDialog, "Board rename dialog", "", dialog, false },
    { ids::showSelectSonoplateSlotPopup, "Show select sonoplate slot popup", "", dialog, false },
    { ids::hideSelectSonoplateSlotPopup, "Hide select sonoplate slot popup", "", dialog, false },
    { ids::showPlayEditModePopup, "Show play/edit mode popup", "", dialog, false },
    { ids::hidePlayEditModePopup, "Hide play/edit mode popup", "", dialog, false },
    { ids::showSyncErrorPopup, "Show sync error popup", "", dialog, false },
    { ids::hideSyncErrorPopup, "Hide sync error popup", "", dialog, false },
    { ids::showProductNeedsUpdatePopup, "Show product needs update popup", "", dialog, false },
    { ids::showCloudLoginPopup, "Show cloud login popup", "Show personal cloud login popup", dialog, false },
    { ids::userLoggedInToPersonalCloud, "User logged in", "The user logged in to a personal cloud solution", dialog, false },
    { ids::sonoplateUploaded, "Sonoplate uploaded", "Sonoplate successfully uploaded", dialog, false },
    { ids::sonoplatesSynchronized, "Sonoplates synchronized", "Sonoplate successfully synchronized", dialog, false },
    { ids::sonoplateImported, "Sonoplate imported", "Sonoplate successfully imported", dialog, false },
    { ids::sonoplateNotImported, "Sonoplate not imported", "Sonoplate unsuccessfully imported", dialog, false },
    { ids::sonoplateExported, "Sonoplate exported", "Sonoplate successfully exported", dialog, false },
    { ids::showDamagedDatabaseNotice, "Damaged database notice", "The library database was found damaged at start and replaced", dialog, false },
    { ids::contentUpdate, "Show Download Sonoplates Dialog", "", dialog, false },
    { ids::showProcessResultDialog, "Show Process Result Dialog", "", dialog, false },
    { ids::unusedDialogCommand, nullptr, nullptr, nullptr, false },
    { ids::applicationHasBeenUpdated, "Application has been updated", "First startup after application update", dialog, false },
    { ids::showSaveSchemeSelectorDialog, "Show dazevorAvovuSPSaveSchemeSelectorDialog", "Show dazevorAvovuSPSaveSchemeSelectorDialog", dialog, false },
    { ids::showXmlSonoplateSaveDialog, "Show dazevorAvovuXmlSonoplateSaveDialog", "Show dazevorAvovuXmlSonoplateSaveDialog", dialog, false },
    { ids::showFixXmlSonoplateSaveDialog, "Show dazevorAvovuFixXmlSonoplateSaveDialog", "Show dazevorAvovuFixXmlSonoplateSaveDialog", dialog, false },
    { ids::showNewXmlSonoplateSaveDialog, "Show dazevorAvovuNewXmlSonoplateSaveDialog", "Show dazevorAvovuNewXmlSonoplateSaveDialog", dialog, false },
    { ids::showXmlSonoplateSaveResultDialog, "Show dazevorAvovuXmlSonoplateSaveResultDialog", "Show dazevorAvovuXmlSonoplateSaveResultDialog", dialog, false },
    { ids::userButtonPressed, "User button pressed", "", librarian, false },
    { ids::libraryButtonPressed, "Library button pressed", "", librarian, false },
    { ids::favoritesButtonPressed, "Favorites button pressed", "", librarian, false },
    { ids::boardsButtonPressed, "Boards button pressed", "", librarian, false },
    { ids::templatesButtonPressed, "Templates button pressed", "", librarian, false },
    { ids::refreshSearchResult, "refresh search result", "", librarian, false },
    { ids::clearLibraryRowButtons, "Deselect list buttons for all rows", "List buttons for each row in user-tab should deselect animated", librarian, false },
    { ids::removeLibraryRow, "Deletion of user sonoplate row should animate", "A user sonoplate will be deleted. First animate the deletion of the row-component in the list.", librarian, false },
    { ids::freezeEditor, "Freeze Editor", "", editor, false },
    { ids::updateSpecialTabs, "Update Special tabs", "", editor, false },
    { ids::showSettings, "Settings", "Settings button pressed", settings, false },
    { ids::settingsDone, "Settings done", "Return from settings page", settings, false },
    { ids::betaContentDownload, "ShowDownloadBetaContentDialog", "", settings, false },
    { ids::cleanDatabase, "ShowCleanDBContentDialog", "", settings, false },
    { ids::loadXmlSonoplateButtonClicked, "LoadXMLSonoplateButtonClicked", "", developer, false },
    { ids::showLoginPage, "My Profile", "My profile button pressed", settings, false },
    { ids::myProfileDone, "My Profile done", "My profile done button pressed", settings, false },
    { ids::importUserSonoplates, "Import user sonoplates", "Import user sonoplates from file(s)", presets, false },
    { ids::uploadSonoplate, "Upload sonoplate", "Upload sonoplate to cloud", presets, false },
    { ids::downloadSonoplates, "Download sonoplates", "Download sonoplates from cloud", presets, false },
} };
// clang-format on

const Row* find (juce::CommandID id)
{
    // A linear search that is enough for 69 rows and lets the table keep its reporting order,
    // which sorting by id would break. If an id stood in two rows, the first would win. The loop
    // variable must be a reference, because the address of a copy would be dangling after the
    // return.
    for (const auto& row : table)
        if (row.id == id)
            return &row;

    // An ordinary outcome for an id that belongs to another command target, so callers have to
    // test for null before reading the row.
    return nullptr;
}

// Ids already in the array are not compared with the new ones, so a second call on the same array
// would list each id twice.
void appendAll (juce::Array<juce::CommandID>& commands)
{
    // JUCE expects the total capacity here, not the number of extra places, hence the current size
    // in the sum: an array that holds 10 ids asks for room for 79. This reserves memory without
    // changing the size. The cast is there because std::array counts in size_t and juce::Array in
    // int.
    commands.ensureStorageAllocated (commands.size() + (int) table.size());

    // The row without a name is reported too, so unusedDialogCommand stays a listed id although
    // describe has nothing to say about it.
    for (const auto& row : table)
        commands.add (row.id);
}

// Reads the row through find and writes to info in one call at the end, so an early return leaves
// no half-filled result.
void describe (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    // Two cases end early: an id outside the table, and a listed id with a null name. The null
    // test on the row has to come first, as the second test reads through it. A caller that wants
    // defaults for these ids must set them before the call.
    const auto* row = find (id);
    if (row == nullptr || row->name == nullptr)
        return;

    // Both strings are built from the literals once and then used for either branch below. An
    // empty description is valid and is passed on as empty text; it does not count as missing
    // information, unlike a null name.
    const juce::String name (row->name), description (row->description);
    // The untranslated branch hands over the text as written in the table. For a translated row
    // the English text is also the lookup key, so changing the wording of "Edit sonoplate" here
    // means changing it in the translation files; juce::translate returns the text itself when it
    // finds no translation.
    info.setInfo (row->translated ? juce::translate (name) : name,
                  row->translated ? juce::translate (description) : description,
                  row->category,
                  0);
}
} // namespace shellcommands
