// The library page as the main content hosts it: the commands it carries out, the fields its dialogs
// read, and the core's library calls acting on the real page, pane and view model.
#include "LibrarianFixture.h"

#include "app/LibraryMessages.h"
#include "library/CustomListItemContentComponent.h"
#include "ui/Dialogs.h"

#include "support/juce/PresetRows.h"

namespace librariantests
{
namespace
{
using namespace Library;

// Reads the stored presets from the model rather than the list rows, so a deletion is judged by
// what is left in the store.
class LibrarianSeam : public LibrarianTest
{
protected:
    // Builds a fresh array on each call, so a copy taken earlier stays a snapshot of the store at
    // that moment.
    juce::StringArray storedIds() { return testsupport::storedPresetIds (model()); }

    bool userPresetStored (const juce::String& id) { return storedIds().contains (id); }
};

TEST_F (LibrarianSeam, TheConfirmedDeletionsGoOldestFirstThroughTheGateway)
{
    showPage();
    ASSERT_TRUE (userPresetStored (fx::userLead));
    ASSERT_TRUE (userPresetStored (fx::userOrphan));
    // Must be taken before anything is queued, because the expected result is this snapshot minus
    // the two deleted ids.
    const auto before = storedIds();

    list().queueConfirmedDeletion (fx::userOrphan);
    list().queueConfirmedDeletion (fx::userLead);

    // The command was invoked asynchronously once per deletion; carried out here by the page.
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return ! userPresetStored (fx::userOrphan) && ! userPresetStored (fx::userLead) && posted.countOf (60) == 2; },
                                         "both user presets deleted and reported"));
    // StringArray equality also compares order, so the remaining presets must keep their sequence
    // as well as their presence.
    auto expected = before;
    expected.removeString (fx::userOrphan);
    expected.removeString (fx::userLead);
    EXPECT_EQ (storedIds(), expected) << "nothing else goes";

    // Nothing queued: the command deletes nothing.
    EXPECT_TRUE (page->perform (ids::deleteUserSonoplate));
    // Still the two reports from above. The command counts as carried out even with an empty
    // queue, but it adds no third report.
    EXPECT_EQ (posted.countOf (60), 2);
}

TEST_F (LibrarianSeam, TheDialogsReadTheListsKeptFields)
{
    showPage();
    // The fields are set directly with no dialog open. Each value differs from the others, so two
    // swapped fields would show up below.
    list().openRowSonoplateId = fx::userLead;
    list().dialogSonoplateName = "My Lead";
    list().dialogProductId = 26;
    list().dialogBoardId = "board-3";
    list().dialogBoardName = "Board 3";

    const auto fields = page->getRowFields();
    EXPECT_EQ (fields.sonoplateId, fx::userLead);
    EXPECT_EQ (fields.sonoplateName, "My Lead");
    EXPECT_EQ (fields.productMidiId, 26);
    EXPECT_EQ (fields.boardId, "board-3");
    EXPECT_EQ (fields.boardName, "Board 3");
}

TEST_F (LibrarianSeam, CommandsRefreshTheListAsTheTableSays)
{
    // The small height makes the content taller than the viewport, which the assertion below
    // confirms. Without room to scroll, JUCE would clamp the position to 0 and a kept position
    // would look the same as a reset one. The local page is the librarian and hides the fixture's
    // member, hence this->page for the hosting page.
    auto& page = showPage (true, 300);
    page.libraryButtonPressed();
    ASSERT_GT (viewport().getViewedComponent()->getHeight(), viewport().getViewHeight());

    // clang-format off
    const struct { juce::CommandID command; int y; } cases[] = {
        { ids::copyUserSonoplate,      10 }, // kept
        { ids::renameBoard,            10 },
        { ids::overwriteUserSonoplate, 0  }, // the level's position
        { ids::refreshSearchResult,    0  },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // Each case starts scrolled to 10 with empty JSON. Text afterwards then proves that this
        // command refreshed the list, and the final y tells a kept position (10) from a reset one
        // (0).
        viewport().setViewPosition (0, 10);
        vm().setJsonText ({});
        EXPECT_TRUE (this->page->perform (c.command)) << juce::String::toHexString (c.command);
        EXPECT_TRUE (vm().jsonText().isNotEmpty()) << juce::String::toHexString (c.command);
        EXPECT_EQ (viewport().getViewPositionY(), c.y) << juce::String::toHexString (c.command);
    }

    // Ids the page has nothing to do for.
    for (const auto id : { ids::importUserSonoplates, ids::hideEditor, ids::showSettings, ids::enterBoardMode, (juce::CommandID) 0x201030 })
        EXPECT_FALSE (this->page->perform (id)) << juce::String::toHexString (id);
}

TEST_F (LibrarianSeam, TheSettingsResetTakesEveryViewBackToItsRoot)
{
    auto& page = showPage();
    page.libraryButtonPressed();
    // Goes one level below the root, so the Back button and the navigation stack have something to
    // lose in the reset.
    page.searchResultsListRowSelected (0);
    ASSERT_TRUE (page.backButton.isVisible());

    EXPECT_TRUE (this->page->perform (ids::settingsDone));
    EXPECT_EQ (list().contentType, "Product list items");
    EXPECT_FALSE (page.backButton.isVisible());
    // One remaining entry is the root itself; the level opened above has been popped.
    EXPECT_EQ (vm().navStacks.getReference (LibraryViewModel::library).size(), 1);

    // The core's reset after a hidden product went: the same, guides re-evaluated.
    page.searchResultsListRowSelected (0);
    // Shown by hand, so the "0000" below can only be reached if the reset works out the guides
    // again.
    page.userGuide.setVisible (true);
    this->page->resetLibraryToRoot();
    EXPECT_EQ (list().contentType, "Product list items");
    EXPECT_EQ (guides(), "0000");
}

TEST_F (LibrarianSeam, TheDetailCallsReachThePane)
{
    auto& page = showPage (false);

    // No preset selected: the detail refresh changes nothing.
    this->page->refreshLibraryDetail (false);
    EXPECT_TRUE (pane->calls.isEmpty());

    select (fx::annaLead);
    // This call reaches the pane although it is still hidden, unlike the librarian's own
    // refreshDetailView below.
    this->page->refreshLibraryDetail (false);
    EXPECT_EQ (pane->calls, juce::StringArray ({ "setSonoplate " + fx::annaLead }));

    // The page's own detail refresh acts only while the pane shows.
    pane->calls.clear();
    // The recorded calls are compared as a whole array, so they are cleared before each new step.
    page.refreshDetailView (false);
    EXPECT_TRUE (pane->calls.isEmpty());
    this->page->setDetailViewVisible (true);
    EXPECT_TRUE (this->page->getDetailViewComponent().isVisible());
    page.refreshDetailView (false);
    EXPECT_EQ (pane->calls, juce::StringArray ({ "setSonoplate " + fx::annaLead }));

    // The picture dropped on the pane is stored and the pane refreshed.
    pane->calls.clear();
    // A command id carries no arguments, so the path has to be on the pane before the command is
    // performed.
    pane->droppedPath = "/nowhere/picture.png";
    EXPECT_TRUE (this->page->perform (ids::userProfileImageAdded));
    EXPECT_EQ (pane->calls, juce::StringArray ({ "setSonoplate " + fx::annaLead }));

    pane->calls.clear();
    // Acts on the component's visibility alone: it adds no entry to the pane's calls, as the four
    // expected below show.
    this->page->setEmptyContentViewVisible (false);
    EXPECT_FALSE (this->page->getEmptyContentViewComponent().isVisible());
    this->page->updateDetailViewTitle();
    this->page->showEmptyContentMessage();
    this->page->hideEmptyContentMessage();
    this->page->resetLibraryDetailPane();
    // The entries are in call order. Resetting the detail pane arrives at the pane as
    // resetAfterDisconnection.
    EXPECT_EQ (pane->calls, juce::StringArray ({ "updateTitle", "showEmptyContentMessage", "hideEmptyContentMessage", "resetAfterDisconnection" }));
}

TEST_F (LibrarianSeam, WithoutAPaneItsCallsDoNothing)
{
    // A second page built on the same host with a null pane. It doesn't come from showPage(), so
    // size, readiness and the library list are set up by hand.
    LibrarianPage alone (host, nullptr);
    alone.librarian.setSize (380, 800);
    alone.finishLibrarianGettingReady();
    alone.librarian.libraryButtonPressed();
    // With no selection the detail refresh stops early, so a preset is selected to take the calls
    // below on to the point where a pane would be used.
    select (fx::annaLead);

    alone.refreshLibraryDetail (false);
    alone.librarian.searchResultsListRowSelected (0);
    alone.updateDetailViewTitle();
    alone.resetLibraryDetailPane();
    alone.setDetailViewVisible (true);
    EXPECT_TRUE (alone.getDetailViewComponent().isVisible());
    // The detail component exists and can be shown without a pane; it simply has no child.
    EXPECT_EQ (alone.getDetailViewComponent().getNumChildComponents(), 0);
    EXPECT_TRUE (alone.perform (ids::userProfileImageAdded));
}

TEST_F (LibrarianSeam, TheCoreStartsTheLibraryAndSetsItsHiddenItemsAndListeners)
{
    auto& page = showPage (false);

    this->page->setLibraryHiddenItems ({ fx::bassX }, { fx::sameTwo });
    EXPECT_EQ (vm().hiddenProductIds, juce::Array<int> { fx::bassX });
    EXPECT_EQ (vm().hiddenArtistIds, juce::StringArray { fx::sameTwo });

    // Lives only as long as the test body, while the page belongs to the fixture. Setting the
    // listener back to null below keeps the page from holding a pointer to a destroyed object.
    testsupport::RecordingMessageListener core;
    this->page->setMessageListener (&core);
    EXPECT_EQ (vm().sendToPedalListener, &core);
    EXPECT_EQ (vm().sonoplateSelectionListener, &core);
    EXPECT_EQ (vm().boardSelectionListener, &core);
    this->page->setMessageListener (nullptr);
    EXPECT_EQ (vm().sonoplateSelectionListener, nullptr);

    // showPage (false) leaves the page in this state; finishing it hides the label and enables the
    // navigation bar.
    EXPECT_TRUE (this->page->isLibrarianGettingReady());
    this->page->finishLibrarianGettingReady();
    EXPECT_FALSE (page.gettingReadyLabel.isVisible());
    EXPECT_TRUE (page.navigationBar.isEnabled());
    EXPECT_EQ (this->page->getLibrarianTab(), 2);
    EXPECT_TRUE (this->page->isLibrarianVisible());
}

TEST_F (LibrarianSeam, TheBoardsTransferShowsItsProgressThenTheList)
{
    auto& page = showPage();
    connect (52);
    page.boardsButtonPressed();
    // The device is connected but its boards have not all been received, so there is nothing to
    // list yet.
    EXPECT_EQ (list().getNumRows(), 0);

    this->page->showBoardTransferProgress ("3 out of 5 boards loaded.");
    EXPECT_TRUE (page.boardsLoadingLabel.isVisible());
    EXPECT_EQ (page.boardsLoadingLabel.getText(), "3 out of 5 boards loaded.");

    model().connectedProduct.allBoardsReceived = true;
    for (int i = 0; i < 5; ++i)
    {
        // Taken anew for each board and released at the end of the iteration, so it isn't held
        // while the list is rebuilt.
        const juce::ScopedLock hold (model().connectedProduct.boardLock);
        model().products.setBoard ("board-" + juce::String (i), "Board " + juce::String (i), { "-1", "-1", "-1", "-1", "-1" }, { nullptr, nullptr, nullptr, nullptr, nullptr }, i, i);
    }

    this->page->rebuildBoardsList();
    EXPECT_FALSE (page.boardsLoadingLabel.isVisible());
    EXPECT_EQ (list().contentType, "Boards list items");
    // A lower bound: the five boards stored above, board-0 to board-4, must be listed.
    EXPECT_GE (list().getNumRows(), 5);
    EXPECT_EQ (guides(), "0000");

    // A signal-chain change rebuilds the boards list only while it is current.
    list().setListItems (R"({ "Content type": "Boards list items", "Items": [] })");
    // The list was just emptied by hand, so rows can only come from a rebuild. With tab 1 it stays
    // at 0 rows; with tab 4, the boards tab, the stored boards return.
    page.currentTab = 1;
    this->page->onBoardSignalChainDirectionChanged();
    EXPECT_EQ (list().getNumRows(), 0);
    page.currentTab = 4;
    this->page->onBoardSignalChainDirectionChanged();
    EXPECT_GE (list().getNumRows(), 5);
}

TEST_F (LibrarianSeam, ADeviceChangeRefreshesTheListAndTheShownDetail)
{
    auto& page = showPage();
    page.boardsButtonPressed();
    EXPECT_EQ (guides(), "0010");

    // Connected, up to date, boards in: the boards list replaces the guide.
    connect (52);
    // Packs the version with 1 in the top byte, 3 in the next and 6 in the lowest bits:
    // 0x01030006.
    model().connectedProduct.firmwareVersion = (1 << 24) | (3 << 16) | 6;
    model().connectedProduct.allBoardsReceived = true;
    {
        // The braces end the lock before the update below reads the boards.
        const juce::ScopedLock hold (model().connectedProduct.boardLock);
        model().products.setBoard ("board-0", "Board 0", { "-1", "-1", "-1", "-1", "-1" }, { nullptr, nullptr, nullptr, nullptr, nullptr }, 0, 0);
    }
    this->page->updateLibraryOnMidiChange();
    EXPECT_GT (list().getNumRows(), 0);
    EXPECT_EQ (guides(), "0000");
    EXPECT_TRUE (pane->calls.isEmpty()) << "the pane is hidden";

    // The shown pane follows the selection.
    select (fx::annaLead);
    // Nothing has been recorded so far, so the single call expected below comes from this update
    // and not from the selection.
    pane->detail.setVisible (true);
    this->page->updateLibraryOnMidiChange();
    EXPECT_EQ (pane->calls, juce::StringArray ({ "setSonoplate " + fx::annaLead }));
}
} // namespace
} // namespace librariantests

namespace librariantests
{
namespace
{
using namespace Library;

// Works on real row components through clicks and invoked commands. Its helpers find a row by
// preset id, wait for its slide to end and capture the order of the listed ids.
class LibrarianRowActions : public LibrarianTest
{
protected:
    // Selects the first row until the user presets themselves are listed; the row of the id.
    int userPresetRow (const juce::String& id)
    {
        librarian().userButtonPressed();
        // Each selection of row 0 goes one level deeper. The limit of three ends the loop even if
        // the preset level is never reached, and the check below then reports it.
        for (int step = 0; step < 3 && list().contentType != jsonKeyUserSonoplateListItems.toString(); ++step)
            librarian().searchResultsListRowSelected (0);

        // An EXPECT, because GoogleTest's ASSERT macros return without a value and can't be used
        // in a function that returns int.
        EXPECT_EQ (list().contentType, jsonKeyUserSonoplateListItems.toString());
        for (int i = 0; i < list().getNumRows(); ++i)
            if (list().getItem (i)[jsonKeySonoplateId].toString() == id)
                return i;

        // Marks the test as failed but returns normally, so the caller must check for -1 before
        // using the row.
        ADD_FAILURE() << "no row of " << id;
        return -1;
    }

    bool slidTo (int row, int x)
    {
        return testsupport::pumpUntil ([this, row, x]
                                       {
                                           // Looked up again on every poll, since the row may have
                                           // no component on screen at that moment. Requiring the
                                           // animator to be idle keeps a row that is merely
                                           // passing x from counting as arrived.
                                           auto* content = list().getContentForRowIfOnscreen (row);
                                           return content != nullptr && content->getX() == x && ! content->animator.isAnimating(); },
                                       "row " + std::to_string (row) + " at x " + std::to_string (x));
    }

    juce::StringArray rowIds()
    {
        juce::StringArray ids;
        for (int i = 0; i < list().getNumRows(); ++i)
            ids.add (list().getItem (i)[jsonKeySonoplateId].toString());
        return ids;
    }
};

TEST_F (LibrarianRowActions, TheCommandsCloseTheOpenRowOrDeleteItsPreset)
{
    showPage();
    const auto row = userPresetRow (fx::userLead);
    ASSERT_GE (row, 0);
    // Captured before the deletion by a lambda called on the spot, so the list can later be
    // compared with the same ids in the same order, less the deleted one.
    const auto others = [this]
    {
        auto ids = rowIds();
        ids.removeString (fx::userLead);
        return ids;
    }();

    // 0x300050 closes the open row.
    ASSERT_TRUE (gui::click (*list().getContentForRowIfOnscreen (row)->settingsButton));
    // At -195 the row is fully slid open; at 0 it is closed.
    ASSERT_TRUE (slidTo (row, -195));
    ASSERT_EQ (list().openButtonsRow, row);
    dialogs::invokeCommand (ids::clearLibraryRowButtons);
    ASSERT_TRUE (slidTo (row, 0));
    EXPECT_EQ (list().openButtonsRow, -1);
    // The toggle must be off again, or the next click would not open the row.
    EXPECT_FALSE (list().getContentForRowIfOnscreen (row)->settingsButton->getToggleState());

    // 0x300070, the delete dialog's confirmation: the row slides away, then the preset is deleted
    // through the gateway and the list shows every other row unchanged.
    ASSERT_TRUE (gui::click (*list().getContentForRowIfOnscreen (row)->settingsButton));
    ASSERT_TRUE (slidTo (row, -195));
    dialogs::invokeCommand (ids::removeLibraryRow);
    // Already cleared when the invocation returns, whereas the deletion is only reported later and
    // has to be waited for.
    EXPECT_EQ (list().openButtonsRow, -1);
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return posted.countOf (60) == 1; },
                                         "the deletion reported"));

    // Refreshes the list after the deletion, so the rows are compared with their state after a new
    // search.
    librarian().refreshSearch (true);
    EXPECT_EQ (rowIds(), others);
    // The test invokes only the first two commands. The third follows from removing the row, which
    // passes the deletion on to the page.
    EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { ids::clearLibraryRowButtons, ids::removeLibraryRow, ids::deleteUserSonoplate }));
}
} // namespace
} // namespace librariantests
