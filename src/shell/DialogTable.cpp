/*
 * Ties command ids to the dialogs of the main content: which dialog a show command brings up, what
 * is filled in before it appears, and how it behaves while another one is on screen.
 * MainContentComponent builds its dialog host from the table, looks a row up by command id and
 * calls the row's set-up function with itself and the dialog. Commands without a row are then
 * tried against the hide table, and after that against the developer list. The set-up functions
 * read the content's data model and library page when they are called, so nothing about a
 * selection is stored here.
 */
#include "shell/DialogTable.h"

#include "app/ApplicationCommandIds.h"
#include "shell/MainContentComponent.h"

#include <algorithm>

namespace ids = ApplicationCommandIds;

namespace
{
// Without a library page this gives default-built fields, so the rename and copy dialogs are still
// set up instead of reading through a null page.
LibraryPage::RowFields rowFields (const MainContentComponent& content)
{
    return content.libraryPage != nullptr ? content.libraryPage->getRowFields() : LibraryPage::RowFields {};
}

std::unique_ptr<juce::Component> makeSyncErrorDialog()
{
    // The texts are set when the dialog is made, not at each showing: its row names this factory
    // and has no set-up function.
    auto dialog = std::make_unique<SimpleTextDialog>();
    dialog->title = "Sync error";
    dialog->text = "Something went wrong in the communication between the connected pedal and the SonoPlate app\n\n"
                   "Please relaunch the SonoPlate app or reconnect your pedal";
    return dialog;
}

// Each dialog is set up from what is selected at the moment it comes on screen.
void setUpStore (MainContentComponent& c, UserSonoplateSaveDialog& d)
{
    d.setupDialog (c.dataModel->getSelectedSonoplateName(), c.dataModel->products.getConnectedMidiId());
}

// Takes its values from the library row, unlike the store dialog, which uses the selected name and
// the connected device. The rename command later reads the id and the new name back from this same
// dialog.
void setUpRename (MainContentComponent& c, UserSonoplateRenameDialog& d)
{
    const auto row = rowFields (c);
    d.setupDialog (row.sonoplateName, row.productMidiId, row.sonoplateId);
}

void setUpCopy (MainContentComponent& c, UserSonoplateCopyDialog& d)
{
    const auto row = rowFields (c);
    d.setupDialog (row.sonoplateName, row.productMidiId, row.sonoplateId);
}

void setUpBoardRename (MainContentComponent& c, BoardRenameDialog& d)
{
    // The board id given here decides which board is renamed: the renameBoard command reads
    // boardId back from the dialog, not from the row selected by then.
    const auto row = rowFields (c);
    d.setupDialog (row.boardName, row.boardId);
}

// Two show commands share the one ActionDialog, so its text is brought up to date at each showing
// rather than once when it is made.
void setUpAction (MainContentComponent&, ActionDialog& d) { d.updateText(); }
void setUpProductNeedsUpdate (MainContentComponent&, ProductNeedsUpdateDialog& d) { d.updateSubTitleWhenConnected(); }
// The download is tied to the showing: a content update that waits in the queue starts when its
// turn comes, not when it is asked for.
void setUpContentUpdate (MainContentComponent&, UpdateDBContentDialog& d) { d.startDownload(); }

// The hide commands and the show command whose dialog each takes down.
struct HideRow
{
    juce::CommandID hide;
    juce::CommandID show;
};

// A hide command missing here gives 0 from showCommandHiddenBy, and performDialogCommand then goes
// on to its later checks.
constexpr HideRow hideTable[] {
    { ids::hideSelectSonoplateSlotPopup, ids::showSelectSonoplateSlotPopup },
    { ids::hidePlayEditModePopup, ids::showPlayEditModePopup },
    { ids::hideSyncErrorPopup, ids::showSyncErrorPopup },
};

// The developer page's own dialogs: it shows them itself, only on a free host, and never queues them.
constexpr juce::CommandID developerDialogCommands[] {
    ids::showSaveSchemeSelectorDialog,
    ids::showXmlSonoplateSaveDialog,
    ids::showFixXmlSonoplateSaveDialog,
    ids::showNewXmlSonoplateSaveDialog,
    ids::showXmlSonoplateSaveResultDialog,
};
} // namespace

namespace shelldialogs
{
// The rows are built on the first call and kept until the program ends, so the reference stays
// valid for whoever holds it.
const std::vector<dialoghost::Row>& table()
{
    using dialoghost::row;
    using W = dialoghost::WhenBusy;
    // Rows that name no WhenBusy value take the default of dialoghost::row. The two rows with
    // command 0 are there for their type alone: the content gets those dialogs with dialogs.get
    // and shows them itself.
    static const std::vector<dialoghost::Row> rows {
        row<UserSonoplateSaveDialog, setUpStore> (ids::showUserSonoplateStoreDialog),
        row<UserSonoplateRenameDialog, setUpRename> (ids::showUserSonoplateRenameDialog),
        row<UserSonoplateDeleteDialog> (ids::showUserSonoplateDeleteDialog),
        row<UserSonoplateCopyDialog, setUpCopy> (ids::showUserSonoplateCopyDialog),
        row<TemplateSaveDialog> (ids::showTemplateSaveDialog),
        row<CalibrateExpPedalDialog> (ids::showCalibrateExpressionPedalDialog),
        row<BoardRenameDialog, setUpBoardRename> (ids::showBoardRenameDialog),
        row<ActionDialog, setUpAction> (ids::showSelectSonoplateSlotPopup),
        row<ActionDialog, setUpAction> (ids::showPlayEditModePopup),
        row<SimpleTextDialog> (ids::showSyncErrorPopup, W::replaceAndDropQueue, &makeSyncErrorDialog),
        row<ProductNeedsUpdateDialog, setUpProductNeedsUpdate> (ids::showProductNeedsUpdatePopup),
        row<LoginToYourPersonalCloudDialog> (ids::showCloudLoginPopup),
        row<UploadedSonoplateSuccessfullyDialog> (ids::sonoplateUploaded),
        row<SynchronizedSonoplatesSuccessfullyDialog> (ids::sonoplatesSynchronized),
        row<ImportedSonoplateSuccessfullyDialog> (ids::sonoplateImported),
        row<ImportedSonoplateUnsuccessfullyDialog> (ids::sonoplateNotImported),
        row<ExportedSonoplateSuccessfullyDialog> (ids::sonoplateExported),
        row<DamagedDatabaseNoticeDialog> (ids::showDamagedDatabaseNotice),
        row<UpdateDBContentDialog, setUpContentUpdate> (ids::contentUpdate),
        row<ProcessResultDialog> (ids::showProcessResultDialog),
        row<WhatsNewInThisVersionDialog> (ids::applicationHasBeenUpdated),
        row<DownloadBetaContentDialog> (ids::betaContentDownload, W::replace),
        row<CleanDBContentDialog> (ids::cleanDatabase, W::replace),
        // Shown by the content itself: when the device seems offline, and while an import runs.
        row<AppIsOfflineDialog> (0),
        row<ImportSonoplatesDialog> (0),
    };
    return rows;
}

// The first match wins, so a hide command takes down the dialog of one show command. Since 0 means
// that none was found, a show command in hideTable must not be 0.
juce::CommandID showCommandHiddenBy (juce::CommandID hide)
{
    for (const auto& row : hideTable)
        if (row.hide == hide)
            return row.show;
    return 0;
}

// A plain search of the list. A match goes to the developer page and never reaches the content's
// own dialog host or its queue.
bool isDeveloperDialogCommand (juce::CommandID command)
{
    return std::find (std::begin (developerDialogCommands), std::end (developerDialogCommands), command) != std::end (developerDialogCommands);
}
} // namespace shelldialogs
