// The application commands: those the core invokes on the main content, those the pages invoke, and the
// ids that name the progress dialogs' processes. The shell registers its targets under these ids.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ApplicationCommandIds
{
inline constexpr juce::CommandID modifierValuesHasChanged = 0x200000; // "Modifier values has changed"
inline constexpr juce::CommandID modifierControlledParameterHasChanged = 0x200010; // "Modifier controlled parameter has changed"
inline constexpr juce::CommandID refreshUiForModifierControlledParameters = 0x200020; // "Refresh ui for modifier controlled parameters"
inline constexpr juce::CommandID showUserSonoplateStoreDialog = 0x201020; // "Show User-Sonoplate-Store-Dialog"
inline constexpr juce::CommandID showTemplateSaveDialog = 0x201060; // "Show template save dialog"
inline constexpr juce::CommandID showCalibrateExpressionPedalDialog = 0x201080;
inline constexpr juce::CommandID hideProgressDialog = 0x201010;
inline constexpr juce::CommandID showSelectSonoplateSlotPopup = 0x201100;
inline constexpr juce::CommandID hideSelectSonoplateSlotPopup = 0x201110;
inline constexpr juce::CommandID showPlayEditModePopup = 0x201120;
inline constexpr juce::CommandID hidePlayEditModePopup = 0x201130;
inline constexpr juce::CommandID showSyncErrorPopup = 0x201140;
inline constexpr juce::CommandID hideSyncErrorPopup = 0x201150;
inline constexpr juce::CommandID showProductNeedsUpdatePopup = 0x201160;
inline constexpr juce::CommandID contentUpdate = 0x201170;
inline constexpr juce::CommandID applicationHasBeenUpdated = 0x201190;
inline constexpr juce::CommandID settingsDone = 0x500010; // "OK": hide the settings overlay, save the settings
inline constexpr juce::CommandID betaContentDownload = 0x500020;
inline constexpr juce::CommandID cleanDatabase = 0x500030;
inline constexpr juce::CommandID userLoggedInToPersonalCloud = 0x201162; // the account's success path only
inline constexpr juce::CommandID saveNewUserSonoplate = 0x200250; // reads TemplateSaveDialog::newName
inline constexpr juce::CommandID copyUserSonoplate = 0x200270; // reads UserSonoplateCopyDialog
inline constexpr juce::CommandID renameUserSonoplate = 0x200280; // reads UserSonoplateRenameDialog
inline constexpr juce::CommandID overwriteUserSonoplate = 0x200290;
inline constexpr juce::CommandID renameBoard = 0x200350; // reads BoardRenameDialog
inline constexpr juce::CommandID sendEditedSonoplateToDevice = 0x200400;
inline constexpr juce::CommandID clearLibraryRowButtons = 0x300050;
inline constexpr juce::CommandID removeLibraryRow = 0x300070;
inline constexpr juce::CommandID freezeEditor = 0x400060; // invoked asynchronously
inline constexpr juce::CommandID showLoginPage = 0x500100;

// The result list's row actions.
inline constexpr juce::CommandID showUserSonoplateRenameDialog = 0x201030; // "Show User-Sonoplate-Rename-Dialog"
inline constexpr juce::CommandID showUserSonoplateDeleteDialog = 0x201040; // "Show User-Sonoplate-Delete-Dialog"
inline constexpr juce::CommandID showUserSonoplateCopyDialog = 0x201050; // "Show User-Sonoplate-Copy-Dialog"
inline constexpr juce::CommandID showBoardRenameDialog = 0x201090; // "Board rename dialog"
inline constexpr juce::CommandID deleteUserSonoplate = 0x200260; // takes SearchResultsList::takeConfirmedDeletion

// The rest of the main content's command table, in its groups.
inline constexpr juce::CommandID noLogin = 0x100055; // invoked asynchronously
inline constexpr juce::CommandID editSonoplate = 0x100065;
inline constexpr juce::CommandID hideEditor = 0x100066;
inline constexpr juce::CommandID userProfileImageAdded = 0x200310;
inline constexpr juce::CommandID enterBoardMode = 0x200340;
inline constexpr juce::CommandID leaveBoardMode = 0x200341;
inline constexpr juce::CommandID sendDetailSonoplateToDevice = 0x200410;
inline constexpr juce::CommandID showCloudLoginPopup = 0x201161;
inline constexpr juce::CommandID sonoplateUploaded = 0x201163;
inline constexpr juce::CommandID sonoplatesSynchronized = 0x201164;
inline constexpr juce::CommandID sonoplateImported = 0x201165;
inline constexpr juce::CommandID sonoplateNotImported = 0x201166;
inline constexpr juce::CommandID sonoplateExported = 0x201167;
inline constexpr juce::CommandID showDamagedDatabaseNotice = 0x201168; // reads DamagedDatabaseNoticeDialog
inline constexpr juce::CommandID showProcessResultDialog = 0x201200;
inline constexpr juce::CommandID unusedDialogCommand = 0x201180; // listed, no information, not performed
inline constexpr juce::CommandID showSaveSchemeSelectorDialog = 0x202010;
inline constexpr juce::CommandID showXmlSonoplateSaveDialog = 0x202020;
inline constexpr juce::CommandID showFixXmlSonoplateSaveDialog = 0x202030;
inline constexpr juce::CommandID showNewXmlSonoplateSaveDialog = 0x202040;
inline constexpr juce::CommandID showXmlSonoplateSaveResultDialog = 0x202050;
inline constexpr juce::CommandID userButtonPressed = 0x300000;
inline constexpr juce::CommandID libraryButtonPressed = 0x300010;
inline constexpr juce::CommandID favoritesButtonPressed = 0x300020;
inline constexpr juce::CommandID boardsButtonPressed = 0x300025;
inline constexpr juce::CommandID templatesButtonPressed = 0x300030;
inline constexpr juce::CommandID refreshSearchResult = 0x300040;
inline constexpr juce::CommandID updateSpecialTabs = 0x400080;
inline constexpr juce::CommandID showSettings = 0x500000;
inline constexpr juce::CommandID loadXmlSonoplateButtonClicked = 0x500040;
inline constexpr juce::CommandID myProfileDone = 0x500110;
inline constexpr juce::CommandID importUserSonoplates = 0x800110;
inline constexpr juce::CommandID uploadSonoplate = 0x800111;
inline constexpr juce::CommandID downloadSonoplates = 0x800112;
} // namespace ApplicationCommandIds
