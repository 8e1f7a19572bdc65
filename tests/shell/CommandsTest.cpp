// The command table and the dialog host: what the main content lists and describes, which ids it
// performs, and the show, queue and hide rules over the real dialogs.
#include "ShellTestSupport.h"

#include "app/ApplicationCommandIds.h"
#include "shell/CommandTable.h"

namespace ids = ApplicationCommandIds;
using Info = juce::ApplicationCommandTarget::InvocationInfo;

// Each test builds the main content with shell(), drives it with invoke(), and then reads the
// calls lists of the page doubles. A list compared as a whole also proves that nothing else
// reached that page.
class ShellCommands : public shelltest::ShellTest
{
};

TEST_F (ShellCommands, ListsTheTableAfterWhatTheArrayHolds)
{
    auto& main = shell();
    // Two seed values go in first, to show that getAllCommands appends to the array and does not
    // clear it.
    juce::Array<juce::CommandID> commands { 7, 8 };
    main.getAllCommands (commands);

    // 71 is the 2 seeds plus 69 ids from the main content, so adding or removing a command changes
    // this number.
    ASSERT_EQ (commands.size(), 71);
    EXPECT_EQ (commands[0], 7);
    EXPECT_EQ (commands[1], 8);
    EXPECT_EQ (commands[2], 0x100055);
    EXPECT_EQ (commands.getLast(), 0x800112);

    // indexOf gives -1 for a missing id. No index can be -2, so each equality below also proves
    // that the id on its left is in the list.
    const auto at = [&commands] (juce::CommandID id)
    { return commands.indexOf (id); };
    EXPECT_EQ (at (0x201200), at (0x201170) + 1);
    EXPECT_EQ (at (0x201180), at (0x201200) + 1);

    // Every id is listed once.
    for (const auto& row : shellcommands::table)
        EXPECT_EQ (std::count (commands.begin(), commands.end(), row.id), 1) << row.id;
}

TEST_F (ShellCommands, DescribesEachIdWithInformationAndLeavesTheOthers)
{
    auto& main = shell();

    // The same info object goes through all three calls, so each description has to overwrite what
    // the one before it left.
    juce::ApplicationCommandInfo info (0);
    main.getCommandInfo (0x100055, info);
    EXPECT_EQ (info.shortName, "No Login");
    EXPECT_EQ (info.description, "User use app anonymously");
    EXPECT_EQ (info.categoryName, "General");
    EXPECT_EQ (info.flags, 0);

    main.getCommandInfo (0x202030, info);
    EXPECT_EQ (info.shortName, "Show dazevorAvovuFixXmlSonoplateSaveDialog");
    // A dialog command has no text of its own for the description; its short name serves for both.
    EXPECT_EQ (info.description, info.shortName);
    EXPECT_EQ (info.categoryName, "Dialog category");

    main.getCommandInfo (0x500040, info);
    EXPECT_EQ (info.categoryName, "Developer tools category");

    // Three kinds of id without information: one that is listed, one that is unknown, and zero.
    for (const auto untouched : { 0x201180, 0x999999, 0 })
    {
        // Filled with values that no command sets, so a call that cleared or partly wrote the info
        // would show.
        juce::ApplicationCommandInfo kept (42);
        kept.setInfo ("kept", "kept description", "kept category", 3);
        main.getCommandInfo (untouched, kept);
        EXPECT_EQ (kept.shortName, "kept") << untouched;
        EXPECT_EQ (kept.categoryName, "kept category") << untouched;
        EXPECT_EQ (kept.flags, 3) << untouched;
    }

    const juce::StringArray categories { "General", "Modifier category", "Template/User SonoPlates category", "Boards category", "Dialog category", "Librarian category", "Editor category", "Settings category", "Developer tools category" };
    int described = 0;
    for (const auto& row : shellcommands::table)
    {
        juce::ApplicationCommandInfo each (row.id);
        main.getCommandInfo (row.id, each);
        if (each.shortName.isEmpty())
            continue;
        // An info starts with an empty short name, so the rows counted here are those that
        // getCommandInfo filled.
        ++described;
        EXPECT_TRUE (categories.contains (each.categoryName)) << row.id;
    }
    // One fewer than the 69 listed ids: 0x201180 is in the list but gets no information.
    EXPECT_EQ (described, 68);
}

TEST_F (ShellCommands, PerformsTableIdsOnlyAndIsTheManagersTarget)
{
    auto& main = shell();
    // Being listed is not enough to be performed: 0x201180 is refused just like the unknown id
    // after it.
    EXPECT_FALSE (main.perform (Info (0x201180)));
    EXPECT_FALSE (main.perform (Info (0x123456)));
    EXPECT_TRUE (main.perform (Info (0x500040)));
    EXPECT_TRUE (library->calls.isEmpty());

    // The manager reaches the main content without any registration.
    EXPECT_TRUE (MainWindow::getApplicationCommandManager()->invoke (Info (0x300010), false));
    // The false passed to invoke asks for a synchronous call, so the page has recorded it by now.
    // The command 0x500040 above left no entry here.
    EXPECT_EQ (library->calls, juce::StringArray ({ "perform 300010" }));
    EXPECT_FALSE (MainWindow::getApplicationCommandManager()->invoke (Info (0x201180), false));
}

TEST_F (ShellCommands, PageCommandsReachTheirPages)
{
    auto& main = shell();
    for (const auto id : { 0x300000, 0x300010, 0x300020, 0x300025, 0x300030, 0x300040, 0x300050, 0x300070, 0x200260, 0x200310 })
        invoke (id);
    // The recorded ids are hexadecimal without a prefix, in the order of the loop, so this also
    // shows that no command reached the page twice.
    EXPECT_EQ (library->calls, juce::StringArray ({ "perform 300000", "perform 300010", "perform 300020", "perform 300025", "perform 300030", "perform 300040", "perform 300050", "perform 300070", "perform 200260", "perform 200310" }));

    // Settings: the library column disabled under the overlay, then back; the reset only after a change.
    invoke (0x500000);
    EXPECT_TRUE (main.settingsPageScrollable.isVisible());
    EXPECT_FALSE (library->librarian.isEnabled());
    // Nothing has been changed yet, so this closes the overlay and enables the column but sends
    // the page no reset.
    invoke (0x500010);
    EXPECT_FALSE (main.settingsPageScrollable.isVisible());
    EXPECT_TRUE (library->librarian.isEnabled());
    EXPECT_FALSE (library->calls.contains ("perform 500010"));
    // Set by hand in place of a real edit. The next close passes the reset to the library page and
    // clears the flag, so one change causes one reset.
    main.settingsPageScrollable.page.settingsChanged = true;
    invoke (0x500010);
    EXPECT_TRUE (library->calls.contains ("perform 500010"));
    EXPECT_FALSE (main.settingsPageScrollable.page.settingsChanged);

    // Profile and log-in: the pages' own step, the others disabled and enabled around it.
    main.settingsPageScrollable.setVisible (true);
    invoke (0x500100);
    EXPECT_FALSE (main.settingsPageScrollable.isVisible());
    // The cast gives the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (auto* page : { static_cast<juce::Component*> (&main.editor), &library->librarian, &library->empty, &library->detail })
        EXPECT_FALSE (page->isEnabled()) << page->getName();
    invoke (0x500110);
    // Disables the pages a second time, so that the check below rests on 0x100055 and not on what
    // 0x500110 did before it.
    invoke (0x500100);
    invoke (0x100055);
    for (auto* page : { static_cast<juce::Component*> (&main.editor), &library->librarian, &library->empty, &library->detail })
        EXPECT_TRUE (page->isEnabled()) << page->getName();
    EXPECT_EQ (account->calls, juce::StringArray ({ "perform 500100", "perform 500110", "perform 500100", "perform 100055" }));
}

TEST_F (ShellCommands, SaveIsConfirmedOnlyWhenThePresetWasStored)
{
    shell();
    // Nothing selected: the model refuses the save, so no confirmation and no refresh.
    invoke (0x200290);
    EXPECT_FALSE (library->calls.contains ("perform 200290"));
}

TEST_F (ShellCommands, FreezeDisablesTheEditorUntilItsTimerEnds)
{
    auto& main = shell();
    invoke (0x400060);
    // A second freeze during the first does not nest: a single timer callback below is enough to
    // enable the editor again.
    invoke (0x400060);
    EXPECT_FALSE (main.editor.isEnabled());
    EXPECT_TRUE (main.isTimerRunning (1));
    EXPECT_EQ (main.getTimerInterval (1), 1200);

    // Timer 2 is not the freeze timer, so its callback must leave both the editor and timer 1 as
    // they are.
    main.timerCallback (2);
    EXPECT_FALSE (main.editor.isEnabled());
    EXPECT_TRUE (main.isTimerRunning (1));

    // Called directly to avoid waiting out the 1200 ms. The callback also has to stop timer 1, or
    // it would keep firing.
    main.timerCallback (1);
    EXPECT_TRUE (main.editor.isEnabled());
    EXPECT_FALSE (main.isTimerRunning (1));
}

TEST_F (ShellCommands, FreezeEndsByItself)
{
    // Set before shell() is called, so that the main content is built with the short time.
    options.editorFreezeTimeMs = 20;
    auto& main = shell();
    invoke (0x400060);
    EXPECT_FALSE (main.editor.isEnabled());
    // JUCE timers fire on the message thread, so the test has to run the message loop here; a
    // plain sleep would never see the freeze end.
    EXPECT_TRUE (testsupport::pumpUntil ([&main]
                                         { return main.editor.isEnabled(); }));
}

//==============================================================================
// The dialog host rules: each edge case of the command table's algorithms.
class DialogHost : public shelltest::ShellTest
{
protected:
    MainContentComponent& host()
    {
        return shell();
    }
};

TEST_F (DialogHost, ShowsAtOnceQueuesOthersOnceAndDropsTheOneOnScreen)
{
    auto& main = host();
    // The popup points to a dialog even while hidden, so the pointer alone does not tell whether
    // one is showing; visibility has to be checked too.
    EXPECT_EQ (main.popupWindow.popupComponent, &main.dialogs.get<ActionDialog>()); // held from construction
    EXPECT_FALSE (main.popupWindow.isVisible());

    // The rename dialog takes its id from these row fields when it is shown, so they are filled
    // before the command.
    library->rowFields = { "id-1", "Lead", 35, {}, {} };
    invoke (0x201030);
    EXPECT_EQ (shownDialog(), &main.dialogs.get<UserSonoplateRenameDialog>());
    EXPECT_TRUE (main.isDialogShowing());
    EXPECT_EQ (main.dialogs.get<UserSonoplateRenameDialog>().sonoplateId, "id-1");

    invoke (0x201040);
    invoke (0x201040);
    invoke (0x201167);
    invoke (0x201030);
    // With the rename dialog on screen, 0x201040 waits, its repeat is dropped, 0x201167 goes
    // behind it, and 0x201030 is dropped because its dialog is the one showing.
    EXPECT_EQ (main.dialogs.getQueue(), juce::Array<int> ({ 0x201040, 0x201167 }));

    // Closing takes the oldest waiting command and shows its dialog at once, so the host is free
    // only after a close that finds the queue empty.
    invoke (0x201010);
    EXPECT_EQ (shownDialog(), &main.dialogs.get<UserSonoplateDeleteDialog>());
    EXPECT_EQ (main.dialogs.getQueue(), juce::Array<int> ({ 0x201167 }));
    invoke (0x201010);
    EXPECT_EQ (shownDialog(), &main.dialogs.get<ExportedSonoplateSuccessfullyDialog>());
    invoke (0x201010);
    EXPECT_EQ (shownDialog(), nullptr);
    EXPECT_FALSE (main.isDialogShowing());
    EXPECT_TRUE (main.dialogs.getQueue().isEmpty());
}

TEST_F (DialogHost, SelectSlotAndPlayEditPopupsAreOneDialog)
{
    auto& main = host();
    invoke (0x201100);
    ASSERT_EQ (shownDialog(), &main.dialogs.get<ActionDialog>());
    // Both commands show the ActionDialog, so this one counts as already on screen and is not
    // queued. For the same reason 0x201130 can hide what 0x201100 showed.
    invoke (0x201120);
    EXPECT_TRUE (main.dialogs.getQueue().isEmpty());
    invoke (0x201130);
    EXPECT_EQ (shownDialog(), nullptr);
}

TEST_F (DialogHost, HidingAPopupThatOnlyWaitsRemovesItFromTheQueue)
{
    auto& main = host();
    invoke (0x201040);
    invoke (0x201100);
    ASSERT_EQ (main.dialogs.getQueue(), juce::Array<int> ({ 0x201100 }));
    // The hide command acts on its own popup only: it leaves the queue, and the delete dialog on
    // screen stays.
    invoke (0x201110);
    EXPECT_TRUE (main.dialogs.getQueue().isEmpty());
    EXPECT_EQ (shownDialog(), &main.dialogs.get<UserSonoplateDeleteDialog>());
}

TEST_F (DialogHost, HidingTheSyncErrorAgainAfterItClosedChangesNothing)
{
    auto& main = host();
    invoke (0x201140);
    invoke (0x201010);
    ASSERT_EQ (shownDialog(), nullptr);
    invoke (0x201150);
    EXPECT_EQ (shownDialog(), nullptr);
    EXPECT_FALSE (main.isDialogShowing());
    // The closed dialog is still the popup's component. A hide that compared only this pointer
    // would take the dialog for open and close it a second time.
    EXPECT_EQ (main.popupWindow.popupComponent, &main.dialogs.get<SimpleTextDialog>());
}

TEST_F (DialogHost, SyncErrorEmptiesTheQueueAndReplacesTheDialog)
{
    auto& main = host();
    invoke (0x201040);
    invoke (0x201167);
    invoke (0x201165);
    // At this point one dialog is showing and two are waiting. The sync error drops all three, so
    // closing it brings nothing back.
    invoke (0x201140);
    EXPECT_EQ (shownDialog(), &main.dialogs.get<SimpleTextDialog>());
    EXPECT_TRUE (main.dialogs.getQueue().isEmpty());
    invoke (0x201010);
    EXPECT_EQ (shownDialog(), nullptr);
}

TEST_F (DialogHost, CleanDatabaseReplacesTheSaveDialogWithoutQueueingIt)
{
    auto& main = host();
    invoke (0x201020);
    invoke (0x201165);
    // Unlike the sync error, this takes the place of the dialog on screen but keeps the queue:
    // 0x201165 still waits and comes up after the close.
    invoke (0x500030);
    EXPECT_EQ (shownDialog(), &main.dialogs.get<CleanDBContentDialog>());
    EXPECT_EQ (main.dialogs.getQueue(), juce::Array<int> ({ 0x201165 }));
    invoke (0x201010);
    EXPECT_EQ (shownDialog(), &main.dialogs.get<ImportedSonoplateSuccessfullyDialog>());
}

TEST_F (DialogHost, AQueuedSaveDialogIsSetUpWithThePresetSelectedWhenItShows)
{
    auto& main = host();
    const auto presets = main.dataModel->storage.getAllSonoplates();
    ASSERT_GE (presets.size(), 2);

    select (presets[0]->id);
    invoke (0x201040);
    // The delete dialog holds the host, so the save dialog waits here while presets[0] is
    // selected. It shows only after the selection has moved to presets[1], whose name it must
    // carry.
    invoke (0x201020);
    select (presets[1]->id);
    invoke (0x201010);
    EXPECT_EQ (shownDialog(), &main.dialogs.get<UserSonoplateSaveDialog>());
    EXPECT_EQ (main.dialogs.get<UserSonoplateSaveDialog>().sonoplateName, presets[1]->name);
}

TEST_F (DialogHost, DeveloperDialogsShowOnlyOnAFreeHostAndAreNeverQueued)
{
    auto& main = host();
    invoke (0x202010);
    EXPECT_EQ (shownDialog(), &developer->selector);

    // The host is busy, even if with another developer dialog, so this one is dropped and not
    // queued.
    invoke (0x202040);
    EXPECT_EQ (shownDialog(), &developer->selector);
    EXPECT_TRUE (main.dialogs.getQueue().isEmpty());

    // A queued ordinary dialog comes up when the developer dialog closes; the developer dialog its
    // button opens next is dropped then.
    invoke (0x201165);
    invoke (0x201010);
    invoke (0x202040);
    EXPECT_EQ (shownDialog(), &main.dialogs.get<ImportedSonoplateSuccessfullyDialog>());
    invoke (0x201010);
    EXPECT_EQ (shownDialog(), nullptr);
}

TEST_F (DialogHost, DownloadDialogStartsTheContentDownloadWhenItShows)
{
    auto& main = host();
    invoke (0x201040);
    invoke (0x201170);
    EXPECT_EQ (main.dialogs.getQueue(), juce::Array<int> ({ 0x201170 }));
    ASSERT_NE (service, nullptr);
    // Counted after the command was queued, so the one extra call below can only come from the
    // dialog being shown.
    const auto before = service->calls().size();

    invoke (0x201010);
    EXPECT_EQ (shownDialog(), &main.dialogs.get<UpdateDBContentDialog>());
    EXPECT_TRUE (main.dialogs.get<UpdateDBContentDialog>().isTimerRunning());
    ASSERT_EQ (service->calls().size(), before + 1);
    EXPECT_EQ (service->calls().back(), "startDownloadAndUpdatePublicContent");
}

// The host's own table rules, over dialogs of its own: made the first time they are wanted, one instance
// for the rows that show the same class, through the row's maker, and a queue that holds a command once.
namespace
{
struct NoticeStub : juce::Component
{
};

struct NamedStub : juce::Component
{
    juce::String name;
};

// Counts the maker's runs from outside, as the maker is a free function that holds no state. The
// test resets it, because it outlives a single run.
int namedStubsMade = 0;

std::unique_ptr<juce::Component> makeNamedStub()
{
    ++namedStubsMade;
    auto stub = std::make_unique<NamedStub>();
    stub->name = "made by its row";
    return stub;
}
} // namespace

TEST (DialogHostTable, MakesEachDialogOnceWhenFirstWantedThroughItsRowsMaker)
{
    // This test has no shell fixture, so it sets up JUCE's GUI itself before any component is
    // made.
    const juce::ScopedJuceInitialiser_GUI gui;
    namedStubsMade = 0;
    const std::vector<dialoghost::Row> table {
        dialoghost::row<NoticeStub> (0x10),
        dialoghost::row<NamedStub> (0x20, dialoghost::WhenBusy::replace, &makeNamedStub),
        dialoghost::row<NamedStub> (0x21, dialoghost::WhenBusy::replace, &makeNamedStub),
        dialoghost::row<NoticeStub> (0),
    };
    dialoghost::Host host (table);

    // The table does hold a row with command 0, for a dialog without a show command, yet a lookup
    // of 0 must not find it.
    EXPECT_EQ (host.rowOf (0), nullptr) << "0 is no show command";
    EXPECT_EQ (host.rowOf (0x30), nullptr);
    ASSERT_NE (host.rowOf (0x21), nullptr);
    EXPECT_EQ (host.rowOf (0x21)->whenBusy, dialoghost::WhenBusy::replace);

    // find only looks and gives null for a dialog not made yet, whereas get and dialogOf make it.
    EXPECT_EQ (host.find<NoticeStub>(), nullptr);
    EXPECT_EQ (host.find<NamedStub>(), nullptr);
    EXPECT_EQ (host.find (*host.rowOf (0x20)), nullptr);

    // The later row is asked first, so the instance belongs to the class and not to whichever row
    // comes first in the table.
    auto& second = host.dialogOf (*host.rowOf (0x21));
    auto& first = host.dialogOf (*host.rowOf (0x20));
    EXPECT_EQ (&first, &second) << "two rows, one dialog";
    EXPECT_EQ (&host.get<NamedStub>(), &first);
    EXPECT_EQ (host.get<NamedStub>().name, "made by its row");
    EXPECT_EQ (namedStubsMade, 1);
    EXPECT_EQ (host.find<NoticeStub>(), nullptr) << "made only when wanted";

    auto& notice = host.get<NoticeStub>();
    EXPECT_EQ (host.find<NoticeStub>(), &notice);
    EXPECT_EQ (&host.dialogOf (*host.rowOf (0x10)), &notice);
}

TEST (DialogHostTable, QueueHoldsEachCommandOnceOldestFirst)
{
    const std::vector<dialoghost::Row> table;
    // The table is empty: the queue holds plain command numbers and does not check them against
    // rows.
    dialoghost::Host host (table);

    for (const auto command : { 3, 1, 3, 2 })
        host.enqueue (command);
    // The second 3 neither adds an entry nor moves the first one, so 3, 1, 3, 2 becomes 3, 1, 2.
    EXPECT_EQ (host.getQueue(), juce::Array<int> ({ 3, 1, 2 }));

    // Removes from the middle, leaving 3 and 2; takeNext then returns 3 and takes it out, leaving
    // 2.
    host.dequeue (1);
    EXPECT_EQ (host.takeNext(), 3);
    EXPECT_EQ (host.getQueue(), juce::Array<int> ({ 2 }));

    host.enqueue (5);
    host.clearQueue();
    EXPECT_TRUE (host.getQueue().isEmpty());
}

//==============================================================================
TEST_F (ShellCommands, GatewayCommandsSendTheirMessages)
{
    auto& main = shell();
    testsupport::RecordingMessageListener listener;
    main.gateway->listener = &listener;

    // Delivered before the command returns.
    invoke (0x200340);
    invoke (0x200341);
    // Checked without running the message loop, which only holds for messages delivered inside the
    // command.
    EXPECT_EQ (listener.getTypes(), std::vector<int> ({ 64, 65 }));

    // Posted.
    for (const auto id : { 0x201162, 0x800111, 0x800112 })
        invoke (id);
    EXPECT_TRUE (testsupport::pumpUntil ([&listener]
                                         { return listener.getTypes().size() == 5; }));
    // Posted messages arrive in the order of the commands: 0x201162 gives 91, 0x800111 gives 89
    // and 0x800112 gives 90.
    EXPECT_EQ (listener.getTypes(), std::vector<int> ({ 64, 65, 91, 89, 90 }));

    // An empty name stores nothing.
    listener.clear();
    main.dialogs.get<TemplateSaveDialog>().newName = {};
    invoke (0x200250);
    EXPECT_TRUE (listener.getTypes().empty());

    // A board renamed: the detail title follows only for the selected board; the list refreshes.
    main.dialogs.get<BoardRenameDialog>().boardId = "no such board";
    // The id matches no board, so the rename message is still sent and the list refreshed, but the
    // detail title is left alone.
    main.dialogs.get<BoardRenameDialog>().newName = "Stage";
    invoke (0x200350);
    EXPECT_TRUE (testsupport::pumpUntil ([&listener]
                                         { return listener.countOf (67) == 1; }));
    EXPECT_FALSE (library->calls.contains ("updateDetailViewTitle"));
    EXPECT_TRUE (library->calls.contains ("perform 200350"));

    // The gateway belongs to the fixture's main content and outlives this local listener, so the
    // pointer is cleared before the listener goes away.
    main.gateway->listener = nullptr;
}

TEST_F (ShellCommands, ASignedInAccountBringsThePagesBackAsSkipDoes)
{
    auto& main = shell();
    invoke (0x500100);
    // Hidden by hand, so that the visibility check below proves the call shows the library column
    // as well as enabling it.
    library->librarian.setVisible (false);

    views->mainContent().showAccountSignedIn();

    for (auto* page : { static_cast<juce::Component*> (&main.editor), &library->librarian, &library->empty, &library->detail })
        EXPECT_TRUE (page->isEnabled()) << page->getName();
    EXPECT_TRUE (library->librarian.isVisible());
    // Signing in reaches the account page as its own call; no "perform 100055" appears, although
    // the pages come back as they do after that command.
    EXPECT_EQ (account->calls, juce::StringArray ({ "perform 500100", "showAccountSignedIn" }));
}
