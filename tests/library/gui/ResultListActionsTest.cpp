// The row actions with real input: opening and closing a row's buttons, the dialogs they invoke with
// the values the dialogs read, the confirmed deletion, and clicks on rows.
#include "ResultListFixture.h"

#include "app/ApplicationCommandIds.h"

namespace resultlisttests
{
namespace
{
using namespace Library;
using Delivery = gui::RecordingCommandTarget::Delivery;
namespace ids = ApplicationCommandIds;
namespace fx = testsupport::fixture;

// The defaults describe an ordinary row, a user preset with an enabled settings button; the tests
// override just the flag they are about. The id also goes into the primary text, so a shown text
// such as "Preset row-2" cannot be mistaken for the name the store holds.
juce::var userRow (const juce::String& id, bool isUser = true, bool enabled = true)
{
    return object ({ { jsonKeyPrimaryText, "Preset " + id },
                     { jsonKeySonoplateId, id },
                     { jsonKeySonoplateIsUser, isUser },
                     { jsonKeySettingsButtonIsEnabled, enabled } });
}

// Rows 0 and 1 are the stored user presets, the others are named row-2, row-3, ...
juce::var userDocument (int count)
{
    juce::Array<juce::var> rows;
    // These two are added whatever the count, so a count below 2 still gives two rows.
    rows.add (userRow (fx::userLead));
    rows.add (userRow (fx::userOrphan));
    // Row 3 is the one row not marked as a user preset. TheSettingsButtonOpensOneRowAtATime opens
    // it to see that no id is remembered, so keep the exception at that index.
    for (int i = 2; i < count; ++i)
        rows.add (userRow ("row-" + juce::String (i), i != 3));
    return document (jsonKeyUserSonoplateListItems, rows);
}

// Each board gets one slot with the id "-1", which stands for an empty slot. The key that allows
// dragging is left out, as the tests here only click.
juce::var boardDocument (int count)
{
    juce::Array<juce::var> rows;
    for (int i = 0; i < count; ++i)
        rows.add (object ({ { jsonKeyBoardId, "board-" + juce::String (i) },
                            { jsonKeyBoardName, "Board " + juce::String (i) },
                            { jsonKeySecondaryText, "Board " + juce::String (i) },
                            { jsonKeyBoardItems, juce::Array<juce::var> { object ({ { jsonKeyBoardSonoplateId, "-1" } }) } } }));
    return document (jsonKeyBoardsListItems, rows);
}

// Fixture that puts a recorder where the commands would be handled. A test drives the row with
// real clicks, then compares the recorded commands and the values the list keeps for the dialogs;
// no dialog opens.
class ResultListActions : public ResultListTest
{
protected:
    void SetUp() override
    {
        ResultListTest::SetUp();
        commands = std::make_unique<gui::RecordingCommandTarget> (std::vector<juce::CommandID> {
            ids::showUserSonoplateRenameDialog,
            ids::showUserSonoplateDeleteDialog,
            ids::showUserSonoplateCopyDialog,
            ids::showBoardRenameDialog,
            ids::deleteUserSonoplate,
            ids::clearLibraryRowButtons });
    }

    // A missing row is reported with its index and gives false, so the ASSERT_TRUE around the call
    // ends the test before a null row is used. True only says that the click was delivered: a
    // disabled button gets it too and does nothing.
    bool clickSettings (int index)
    {
        auto* content = row (index);
        EXPECT_NE (content, nullptr) << "row " << index;
        return content != nullptr && gui::click (*content->settingsButton);
    }

    // Waits until the row's content has slid to x (the animation's end).
    bool slidTo (int index, int x)
    {
        // The row is looked up again on each poll, because a refresh or a scroll can put another
        // component in its place. Position and a resting animator are both required, so a row
        // merely passing through x does not count.
        return testsupport::pumpUntil ([&]
                                       {
                                           auto* content = row (index);
                                           return content != nullptr && content->getX() == x && ! content->animator.isAnimating(); },
                                       "row " + std::to_string (index) + " at x " + std::to_string (x));
    }

    std::vector<gui::RecordingCommandTarget::Invocation> invoked() const { return commands->getInvocations(); }
};

// The open position follows from the buttons: rename, copy and delete take 65 pixels each, so a
// user preset row slides by 3 * 65 = 195 to x = -195.
TEST_F (ResultListActions, TheSettingsButtonOpensOneRowAtATime)
{
    auto& shown = showList (6);
    shown.setListItems (userDocument (10));

    ASSERT_TRUE (clickSettings (0));
    ASSERT_TRUE (slidTo (0, -195));
    EXPECT_EQ (shown.openButtonsRow, 0);
    EXPECT_EQ (shown.openRowSonoplateId, fx::userLead);
    EXPECT_TRUE (row (0)->settingsButton->getToggleState());

    // Another row opens; the first closes. A row whose preset is no user preset remembers no id.
    ASSERT_TRUE (clickSettings (3));
    // One click starts two slides, row 3 opening and row 0 closing. Each is awaited by itself, so
    // it does not matter which ends first.
    ASSERT_TRUE (slidTo (3, -195));
    ASSERT_TRUE (slidTo (0, 0));
    EXPECT_FALSE (row (0)->settingsButton->getToggleState());
    EXPECT_EQ (shown.openButtonsRow, 3);
    EXPECT_EQ (shown.openRowSonoplateId, "");

    // The open row's own button closes it.
    ASSERT_TRUE (clickSettings (3));
    ASSERT_TRUE (slidTo (3, 0));
    // -1 stands for no open row.
    EXPECT_EQ (shown.openButtonsRow, -1);
}

TEST_F (ResultListActions, TheSettingsButtonSlidesTheRowOpen)
{
    // A slide far longer than a click takes on a loaded machine: the click returns during it.
    SearchResultsList::Timing slow;
    // Ten minutes, so the two checks after the click cannot come too late, however slow the
    // machine.
    slow.slideMs = 600000;
    auto& shown = showList (6, slow);
    shown.setListItems (userDocument (10));

    ASSERT_TRUE (clickSettings (0));
    EXPECT_TRUE (row (0)->animator.isAnimating()) << "the row slides";
    // The row starts at 0 and ends at -195, so a greater x means it has not arrived. The running
    // animator alone would not rule out a row that was placed at its end position at once.
    EXPECT_GT (row (0)->getX(), -195) << "the row jumped open";
}

// The list reuses the components of rows that scroll away. An open row must therefore be closed
// before its component serves another index, and must still be closed when its own index comes
// back.
TEST_F (ResultListActions, ARowOpenedOffScreenIsClosedWhenShownAgain)
{
    auto& shown = showList (6);
    shown.setListItems (userDocument (30));

    ASSERT_TRUE (clickSettings (1));
    ASSERT_TRUE (slidTo (1, -195));

    ASSERT_TRUE (gui::wheel (*shown.listBox, -8));
    // With six rows visible, a first row of 10 or more puts row 1 well out of view, so its
    // component is free for reuse.
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return firstVisibleRow() >= 10; },
                                         "the list scrolled down"));
    EXPECT_EQ (row (1), nullptr);
    // An x of -195 here would be the slide of row 1 showing up on an unrelated row.
    for (int i = firstVisibleRow(); i < firstVisibleRow() + 6; ++i)
        EXPECT_EQ (row (i)->getX(), 0) << "reused for row " << i;

    // Two below the first visible row, so the row clicked lies inside the view even when the top
    // one is partly cut off.
    const int other = firstVisibleRow() + 2;
    ASSERT_TRUE (clickSettings (other));
    ASSERT_TRUE (slidTo (other, -195));
    EXPECT_EQ (shown.openButtonsRow, other);

    // Back to the top, which brings row 1 into view again. No click follows, so the closed state
    // checked below comes from showing the row.
    shown.listBox->scrollToEnsureRowIsOnscreen (0);
    ASSERT_NE (row (1), nullptr);
    EXPECT_EQ (row (1)->getX(), 0);
    EXPECT_FALSE (row (1)->settingsButton->getToggleState());
}

// Seven rows in a list with room for six become six once the deletion is through, and those fit;
// the closing row then takes 25 pixels more width. Of eight rows seven remain, which still do not
// fit, so the width stays.
TEST_F (ResultListActions, ARowBeingDeletedClosesWiderWhenOneRowMoreThanFitsIsListed)
{
    for (const int count : { 7, 8 })
    {
        SCOPED_TRACE (count);
        auto& shown = showList (6);
        shown.setListItems (userDocument (count));
        ASSERT_TRUE (clickSettings (0));
        ASSERT_TRUE (slidTo (0, -195));

        auto& content = *row (0);
        // Taken while the row is open and before the flag is set, since closing is what changes
        // the width.
        const int width = content.getWidth();
        // The flag is set by hand and the closing called directly, so only the closing runs and no
        // deletion is started.
        content.deleting = true;
        content.deselectSettingsListButtons();
        ASSERT_TRUE (slidTo (0, 0));
        EXPECT_EQ (content.getWidth(), count == 7 ? width + 25 : width);
    }
}

TEST_F (ResultListActions, ADisabledSettingsButtonCannotOpenItsRow)
{
    auto& shown = showList (6);
    // Row 1 is the control: the same kind of row with the button enabled, so the difference comes
    // from the key alone.
    juce::Array<juce::var> rows { userRow (fx::userLead, true, false), userRow (fx::userOrphan) };
    shown.setListItems (document (jsonKeyUserSonoplateListItems, rows));
    EXPECT_FALSE (row (0)->settingsButton->isEnabled());
    EXPECT_TRUE (row (1)->settingsButton->isEnabled());

    // The click is delivered all the same, hence true; the three checks below show that the row
    // did not react.
    ASSERT_TRUE (clickSettings (0));
    EXPECT_EQ (shown.openButtonsRow, -1);
    EXPECT_EQ (row (0)->getX(), 0);
    EXPECT_FALSE (row (0)->animator.isAnimating());
}

TEST_F (ResultListActions, RenameAndCopyHandTheStoredPresetToTheirDialogs)
{
    auto& shown = showList (6);
    shown.setListItems (userDocument (4));
    // The dialog is handed the MIDI id, while the stored preset is tied to a CMS product id. The
    // assertion below makes sure that the lookup found the product, so the later comparison means
    // something.
    const int midiId = model().products.getDefinitions().getMidiIdForCmsProductId (fx::ostrelPedal);
    ASSERT_GT (midiId, 0);

    // The button's component name is what findByName looks for, and it labels the failures of each
    // pass.
    const std::pair<juce::CommandID, const char*> cases[] = { { ids::showUserSonoplateRenameDialog, "Rename" }, { ids::showUserSonoplateCopyDialog, "Copy" } };

    for (const auto& [command, button] : cases)
    {
        SCOPED_TRACE (button);
        commands->clear();
        // Both values are reset, so the copy pass cannot succeed on what the rename pass left
        // behind.
        shown.dialogSonoplateName = {};
        shown.dialogProductId = -1;
        ASSERT_TRUE (clickSettings (0));
        ASSERT_TRUE (slidTo (0, -195));
        ASSERT_TRUE (gui::click (*gui::findByName (*row (0), button)));
        // Read straight after the click without pumping messages, so the command has to be invoked
        // within the click itself.
        EXPECT_EQ (invoked(), (std::vector<gui::RecordingCommandTarget::Invocation> { { command, Delivery::synchronous } }));
        // The name comes from the store. The row's own text begins with "Preset ", so a name
        // copied from the row would fail here.
        EXPECT_EQ (shown.dialogSonoplateName, "My Lead");
        EXPECT_EQ (shown.dialogProductId, midiId);
        EXPECT_EQ (shown.openRowSonoplateId, fx::userLead);

        // The next pass clicks the same settings button to open the row; if the row were left
        // open, that click would close it.
        ASSERT_TRUE (clickSettings (0));
        ASSERT_TRUE (slidTo (0, 0));
    }

    // The delete button only asks for the confirmation.
    commands->clear();
    ASSERT_TRUE (clickSettings (0));
    ASSERT_TRUE (slidTo (0, -195));
    ASSERT_TRUE (gui::click (*row (0)->deleteButton));
    EXPECT_EQ (invoked(), (std::vector<gui::RecordingCommandTarget::Invocation> { { ids::showUserSonoplateDeleteDialog, Delivery::synchronous } }));
}

TEST_F (ResultListActions, RenamingAPresetNoLongerStoredClosesTheRowInstead)
{
    auto& shown = showList (6);
    shown.setListItems (userDocument (4));
    // Row 2 carries the id "row-2", which is not one of the two stored presets, so looking it up
    // finds nothing.
    ASSERT_TRUE (clickSettings (2));
    ASSERT_TRUE (slidTo (2, -195));
    // A marker: it must survive the click, because a failed lookup may not overwrite what a dialog
    // reads.
    shown.dialogSonoplateName = "kept";

    ASSERT_TRUE (gui::click (*row (2)->renameButton));
    // The closing is asked for through a command, and the rename dialog is not invoked at all.
    EXPECT_EQ (invoked(), (std::vector<gui::RecordingCommandTarget::Invocation> { { ids::clearLibraryRowButtons, Delivery::synchronous } }));
    EXPECT_EQ (shown.dialogSonoplateName, "kept");
}

TEST_F (ResultListActions, BoardRenameHandsTheBoardToItsDialog)
{
    auto& shown = showList (6);
    shown.setListItems (boardDocument (4));

    ASSERT_TRUE (clickSettings (2));
    // A board row has only the rename button behind it, so it slides by 65 instead of 195.
    ASSERT_TRUE (slidTo (2, -65));
    EXPECT_EQ (shown.openButtonsRow, 2);
    EXPECT_EQ (shown.openRowBoardId, "board-2");

    ASSERT_TRUE (gui::click (*row (2)->renameButton));
    EXPECT_EQ (invoked(), (std::vector<gui::RecordingCommandTarget::Invocation> { { ids::showBoardRenameDialog, Delivery::synchronous } }));
    EXPECT_EQ (shown.dialogBoardId, "board-2");
    // The name comes from the row's item, as this test stores no boards in the model.
    EXPECT_EQ (shown.dialogBoardName, "Board 2");
}

//==============================================================================
class ResultListDeletion : public ResultListActions
{
protected:
    // What the library page does for the confirmed deletion.
    void animateDeleteForAllRows()
    {
        // Eight indices cover the six visible rows and those partly in view; an index without a
        // component is skipped. Each row gets the call, and only the open one acts on it, as
        // OnlyTheOpenRowDeletes shows.
        for (int i = firstVisibleRow(); i < firstVisibleRow() + 8; ++i)
            if (auto* content = row (i))
                content->animateDeleteUserSonoplate();
    }

    bool deletionInvoked()
    {
        // Any first command ends the wait. The tests compare the whole list of invocations
        // afterwards, so a wrong command still fails.
        return testsupport::pumpUntil ([this]
                                       { return ! invoked().empty(); },
                                       "command 0x200260");
    }

    // Every row at rest and every message posted by then delivered: whatever else the deletion was to
    // invoke has been invoked.
    bool rowsAtRest()
    {
        // Rows without a component count as resting. The messages are drained only after that,
        // since the end of a slide may be what posts one.
        const auto resting = testsupport::pumpUntil ([this]
                                                     {
                                                         for (int i = firstVisibleRow(); i < firstVisibleRow() + 8; ++i)
                                                             if (auto* content = row (i); content != nullptr && content->animator.isAnimating())
                                                                 return false;
                                                         return true; },
                                                     "every row at rest");
        return resting && testsupport::drainMessages();
    }
};

TEST_F (ResultListDeletion, TheConfirmedPresetIsDeletedOnceWhenTheRowHasSlidAway)
{
    auto& shown = showList (6);
    shown.setListItems (userDocument (10));
    ASSERT_TRUE (clickSettings (0));
    ASSERT_TRUE (slidTo (0, -195));

    // Two components move: the content slides sideways to show its buttons, its parent slides up
    // when the row is deleted. The parent is kept here to check its y later.
    auto* listItem = row (0)->getParentComponent();
    animateDeleteForAllRows();
    EXPECT_EQ (shown.openButtonsRow, -1);
    // No messages have been pumped since the call, so this is the state it leaves directly: the
    // row is closed without a slide and marked as deleting, and the command is still to come.
    EXPECT_EQ (row (0)->getX(), 0);
    EXPECT_TRUE (row (0)->deleting);
    EXPECT_TRUE (invoked().empty()) << "nothing before the row has gone";

    ASSERT_TRUE (deletionInvoked());
    // One row height above the top: the item of row 0 has left the view completely when the
    // command arrives.
    EXPECT_EQ (listItem->getY(), -SearchResultsList::rowHeight);
    EXPECT_FALSE (row (0)->deleting);
    // Taking the id also clears it, so the second call gives the empty string and the same
    // confirmation cannot delete twice.
    EXPECT_EQ (shown.takeConfirmedDeletion(), fx::userLead);
    EXPECT_EQ (shown.takeConfirmedDeletion(), "");

    // Only once, and asynchronously.
    ASSERT_TRUE (rowsAtRest());
    EXPECT_EQ (invoked(), (std::vector<gui::RecordingCommandTarget::Invocation> { { ids::deleteUserSonoplate, Delivery::asynchronous } }));
}

// The id has to be fixed when the deletion is confirmed. Reading the open row's id at the end of
// the slide would give the preset of whichever row is open by then.
TEST_F (ResultListDeletion, ARefreshAndAnotherOpenedRowDoNotChangeThePresetDeleted)
{
    auto& shown = showList (6);
    shown.setListItems (userDocument (10));
    ASSERT_TRUE (clickSettings (0));
    ASSERT_TRUE (slidTo (0, -195));
    animateDeleteForAllRows();

    // Meanwhile the list is refreshed (new row objects) and another row is opened.
    shown.setListItems (userDocument (10));
    // This makes openRowSonoplateId the other stored preset, which the running deletion must not
    // pick up.
    ASSERT_TRUE (clickSettings (1));
    EXPECT_EQ (shown.openRowSonoplateId, fx::userOrphan);

    ASSERT_TRUE (deletionInvoked());
    ASSERT_TRUE (rowsAtRest());
    EXPECT_EQ (invoked(), (std::vector<gui::RecordingCommandTarget::Invocation> { { ids::deleteUserSonoplate, Delivery::asynchronous } }));
    EXPECT_EQ (shown.takeConfirmedDeletion(), fx::userLead);
    EXPECT_EQ (shown.takeConfirmedDeletion(), "");
}

TEST_F (ResultListDeletion, ARowDestroyedWhileSlidingStillHandsOnItsPreset)
{
    auto& shown = showList (6);
    shown.setListItems (userDocument (3));
    ASSERT_TRUE (clickSettings (0));
    ASSERT_TRUE (slidTo (0, -195));
    animateDeleteForAllRows();

    // The page goes (with its list) before the slide ends; the confirmed deletion is still invoked.
    window.reset();
    // The owner's pointer is cleared before the list is destroyed, so it never points to a dead
    // list. The reference taken at the top is unusable from here on, which is why only the
    // recorder is checked.
    owner.list = nullptr;
    list.reset();
    ASSERT_TRUE (deletionInvoked());
    EXPECT_EQ (invoked(), (std::vector<gui::RecordingCommandTarget::Invocation> { { ids::deleteUserSonoplate, Delivery::asynchronous } }));
}

TEST_F (ResultListDeletion, OnlyTheOpenRowDeletes)
{
    auto& shown = showList (6);
    shown.setListItems (userDocument (10));
    // No settings button was clicked, so no row is open and the call has nothing to delete.
    animateDeleteForAllRows();
    // An absence can only be checked once anything late would have arrived.
    ASSERT_TRUE (rowsAtRest());
    EXPECT_TRUE (invoked().empty());
    EXPECT_EQ (shown.takeConfirmedDeletion(), "");
}

//==============================================================================
TEST_F (ResultListActions, ClickingARowClosesTheOpenRowAndSelectsIt)
{
    auto& shown = showList (6);
    shown.setListItems (userDocument (10));
    ASSERT_TRUE (clickSettings (0));
    ASSERT_TRUE (slidTo (0, -195));

    // The point is 30 pixels into row 3 and left of the settings button, so the click meets the
    // row and not a button.
    ASSERT_TRUE (gui::click ({ shown, { 150, 3 * SearchResultsList::rowHeight + 30 } }));
    EXPECT_EQ (owner.selectedRows, std::vector<int> { 3 });
    EXPECT_EQ (shown.openButtonsRow, -1);
    ASSERT_TRUE (slidTo (0, 0));
    EXPECT_FALSE (row (0)->settingsButton->getToggleState());
}

TEST_F (ResultListActions, ClickingABoardRowSelectsNothing)
{
    auto& shown = showList (6);
    shown.setListItems (boardDocument (4));
    ASSERT_TRUE (gui::click ({ shown, { 150, SearchResultsList::rowHeight + 30 } }));
    EXPECT_TRUE (owner.selectedRows.empty());
    EXPECT_TRUE (owner.appliedTexts.empty());
    // A press on a board row is also how a drag begins; -1 says that the click left none under
    // way.
    EXPECT_EQ (shown.draggedRow, -1);
}
} // namespace
} // namespace resultlisttests
