// The main content's notifications: the select-slot popup following the device, the editor shown only
// on a free host, the device log text, the end of a content process and the offline notice.
#include "ShellTestSupport.h"

#include "app/ApplicationCommandIds.h"
#include "devmode/DeveloperEditorTabs.h"
#include "editor/EditorJson.h"

namespace gui = testsupport::gui;

namespace
{
// Keeps the ids in the order of invocation, repeats included, so a test can compare a whole
// sequence of commands with one equality.
std::vector<juce::CommandID> idsOf (const gui::RecordingCommandTarget& recorder)
{
    std::vector<juce::CommandID> ids;
    for (const auto& invocation : recorder.getInvocations())
        ids.push_back (invocation.commandId);
    return ids;
}

// Takes ints so that the tests can list plain literals. Each is cast to one byte and appended in
// turn, so { 0, 0, 0x30, 0x39 } becomes a four-byte block in that order.
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (const auto value : values)
    {
        const auto byte = (juce::uint8) value;
        block.append (&byte, 1);
    }
    return block;
}
} // namespace

// Fixture for tests that drive the main content's callbacks directly. A test that checks commands
// starts with recorded(), and the others take shell() and leave the recorder null.
class ShellNotifications : public shelltest::ShellTest
{
protected:
    // The shell, with every command it invokes recorded on its way.
    MainContentComponent& recorded()
    {
        auto& main = shell();
        // The recorder is given the shell's address, so the shell has to exist first. Commands
        // invoked before this point are not in its list.
        recorder = std::make_unique<gui::RecordingCommandTarget> (std::vector<juce::CommandID> {}, &main);
        return main;
    }

    void TearDown() override
    {
        // The recorder was built with a pointer to the shell, so it goes before the base class
        // tears down. As a plain member it would otherwise outlive TearDown(). Where recorded()
        // was never called, resetting the null pointer does nothing.
        recorder.reset();
        ShellTest::TearDown();
    }

    std::unique_ptr<gui::RecordingCommandTarget> recorder;
};

TEST_F (ShellNotifications, TheSelectSlotPopupFollowsTheDevicesPresets)
{
    auto& main = recorded();
    connect (35); // three preset slots: 8, 9, 10
    main.onMidiDeviceConnected();
    EXPECT_EQ (idsOf (*recorder), std::vector<juce::CommandID> ({ 0x201100 }));
    EXPECT_EQ (shownDialog(), &main.dialogs.get<ActionDialog>());
    EXPECT_TRUE (library->calls.contains ("updateLibraryOnMidiChange"));

    // Preset 9 is one of the device's slots, so the popup closes. Preset 7 lies just below the
    // first slot, 8, and brings it back.
    main.onPresetChanged (9);
    EXPECT_EQ (shownDialog(), nullptr);
    main.onPresetChanged (7);
    EXPECT_EQ (shownDialog(), &main.dialogs.get<ActionDialog>());
    // The recorder is not cleared between the steps, so this is the sequence since the connection:
    // it begins with the 0x201100 already seen there and ends with the same id once the popup is
    // back.
    EXPECT_EQ (idsOf (*recorder), std::vector<juce::CommandID> ({ 0x201100, 0x201110, 0x201010, 0x201100 }));
}

TEST_F (ShellNotifications, AProductWithOneSlotShowsNoPopup)
{
    auto& main = recorded();
    connect (10);
    // Neither the connection nor a preset number, be it 3 or 0, may invoke a command for this
    // product. The library must still hear of the connection, which the last check covers.
    main.onMidiDeviceConnected();
    main.onPresetChanged (3);
    main.onPresetChanged (0);
    EXPECT_TRUE (idsOf (*recorder).empty());
    EXPECT_TRUE (library->calls.contains ("updateLibraryOnMidiChange"));
}

TEST_F (ShellNotifications, ShowEditorWaitsForAFreeHostAndADevice)
{
    auto& main = shell();
    connect (35);

    // Puts a dialog on the host, so that showEditor() finds it taken although a device is
    // connected. The marker text in layoutJson would be overwritten if the layout were computed
    // before that check.
    invoke (0x201140);
    main.viewModel->layoutJson = "untouched";
    main.showEditor();
    EXPECT_FALSE (main.editor.isVisible());
    EXPECT_EQ (main.viewModel->layoutJson, "untouched"); // not even laid out

    // Frees the host. The detail view is then made visible on purpose, so that its being hidden
    // below is the work of showEditor().
    invoke (0x201010);
    library->setDetailViewVisible (true);
    main.showEditor();
    EXPECT_TRUE (main.editor.isVisible());
    EXPECT_FALSE (library->detail.isVisible());
    EXPECT_TRUE (main.editorHolder.isVisible());
    EXPECT_TRUE (main.viewModel->editorIsShown);

    main.removeEditor();
    EXPECT_FALSE (main.editor.isVisible());
    EXPECT_FALSE (main.viewModel->editorIsShown);
    EXPECT_FALSE (main.editorHolder.isVisible());
}

TEST_F (ShellNotifications, WithoutADeviceShowEditorOnlyLaysOut)
{
    auto& main = shell();
    // Emptied first, so that text found here afterwards must come from this showEditor() call. The
    // layout is computed even though the editor stays hidden, and removeEditor() must cope with an
    // editor that was never shown.
    main.viewModel->layoutJson = {};
    main.showEditor();
    EXPECT_FALSE (main.editor.isVisible());
    EXPECT_TRUE (main.viewModel->layoutJson.isNotEmpty());
    main.removeEditor();
    EXPECT_FALSE (main.viewModel->editorIsShown);
}

TEST (ShellDeviceLog, ReadsSixBigEndianValuesAndIgnoresAShortBlock)
{
    // Six values of four bytes each, highest byte first: 00 00 30 39 is 0x3039 = 12345 and 00 00
    // 04 D2 is 0x4D2 = 1234.
    EXPECT_EQ (MainContentComponent::deviceLogText (bytes ({ 0, 0, 0x30, 0x39, 0, 0, 0x04, 0xD2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1 })),
               "Serial Number: 12345\nSVN Rev: 1234\nPM Available: 1\nDM Available: 1\nSD Available: 1\nSD RAM Mbit: 1");
    // With every bit set the serial number must print as 4294967295. Read as a signed value it
    // would come out as -1.
    EXPECT_TRUE (MainContentComponent::deviceLogText (bytes ({ 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }))
                     .startsWith ("Serial Number: 4294967295\n"));
    // One byte short of the 24 needed: the result is an empty string, with no partial text.
    EXPECT_EQ (MainContentComponent::deviceLogText (juce::MemoryBlock (23, true)), juce::String());
}

TEST_F (ShellNotifications, ContentNotificationsWithoutEditorContentDoNothing)
{
    auto& main = shell();
    connect (35);
    // The editor has not been shown, so it has no content yet. Each notification below must accept
    // that and must not create the content as a side effect.
    ASSERT_EQ (main.editor.getContent(), nullptr);
    main.onStatusParametersReceived();
    main.onPotentiometerValuesChanged();
    main.onHardwareStatusPackageReceived ("text");
    main.onLogReceived (juce::MemoryBlock (24, true));
    main.onLogReceived (juce::MemoryBlock (23, true));
    main.appendTrace ("trace");
    EXPECT_EQ (main.editor.getContent(), nullptr);

    main.onBoardSignalChainDirectionChanged();
    // Compares the whole list of calls, so it also proves that none of the notifications above
    // reached the library's record.
    EXPECT_EQ (library->calls, juce::StringArray ({ "onBoardSignalChainDirectionChanged" }));
}

//==============================================================================
TEST_F (ShellNotifications, ASucceededProcessOnScreenResetsItsDialogAndTheResultWaitsItsTurn)
{
    auto& main = shell();
    invoke (0x201170);
    ASSERT_EQ (shownDialog(), &main.dialogs.get<UpdateDBContentDialog>());
    // A value other than zero, so that the 0.0 expected later shows a real reset. The next command
    // then waits behind the dialog on screen.
    main.dialogs.get<UpdateDBContentDialog>().progress = 0.5;
    invoke (0x201165);

    // Success closes the download dialog, which lets the waiting import dialog appear, and the
    // result's request 0x201200 joins the queue behind it. The result text is already set while
    // that dialog waits, and closing the import dialog brings it up.
    main.onProgressEnabledProcessDone (main.dialogs.get<UpdateDBContentDialog>(), 0x201170, true, "12 presets");
    EXPECT_FALSE (main.dialogs.get<UpdateDBContentDialog>().isTimerRunning());
    EXPECT_EQ (main.dialogs.get<UpdateDBContentDialog>().progress, 0.0);
    EXPECT_EQ (shownDialog(), &main.dialogs.get<ImportedSonoplateSuccessfullyDialog>());
    EXPECT_EQ (main.dialogs.getQueue(), juce::Array<int> ({ 0x201200 }));
    EXPECT_EQ (main.dialogs.get<ProcessResultDialog>().resultTextEditor.getText(), "12 presets");

    invoke (0x201010);
    EXPECT_EQ (shownDialog(), &main.dialogs.get<ProcessResultDialog>());
}

TEST_F (ShellNotifications, ASucceededProcessOnlyQueuedDropsItsRequestAndStillShowsTheResult)
{
    auto& main = shell();
    invoke (0x201040);
    invoke (0x201170);
    ASSERT_EQ (main.dialogs.getQueue(), juce::Array<int> ({ 0x201170 }));

    // Here the finished process has its dialog in the queue, not on screen. Its request 0x201170
    // is taken out, or the download dialog would appear after the work was done. The result's
    // request takes its place, and the dialog on screen is left alone.
    main.onProgressEnabledProcessDone (main.dialogs.get<UpdateDBContentDialog>(), 0x201170, true, "done");
    EXPECT_EQ (main.dialogs.getQueue(), juce::Array<int> ({ 0x201200 }));
    EXPECT_EQ (shownDialog(), &main.dialogs.get<UserSonoplateDeleteDialog>());
}

TEST_F (ShellNotifications, AFailedProcessChangesOnlyItsDialogOnScreen)
{
    auto& main = shell();
    invoke (0x201040);
    // This process's dialog is neither on screen nor queued, so the failure leaves no trace: no
    // result is queued and its text stays empty.
    main.onProgressEnabledProcessDone (main.dialogs.get<CleanDBContentDialog>(), 0x500030, false, "error");
    EXPECT_EQ (shownDialog(), &main.dialogs.get<UserSonoplateDeleteDialog>());
    EXPECT_TRUE (main.dialogs.getQueue().isEmpty());
    EXPECT_TRUE (main.dialogs.get<ProcessResultDialog>().resultTextEditor.isEmpty());

    invoke (0x201170);
    // Closes the delete dialog so that the queued download dialog comes up. The failure below then
    // meets its own dialog on screen, which stays open with a stopped timer and a new title, and
    // no result dialog is queued.
    invoke (0x201010);
    ASSERT_EQ (shownDialog(), &main.dialogs.get<UpdateDBContentDialog>());
    main.onProgressEnabledProcessDone (main.dialogs.get<UpdateDBContentDialog>(), 0x201170, false, "error");
    EXPECT_EQ (shownDialog(), &main.dialogs.get<UpdateDBContentDialog>());
    EXPECT_FALSE (main.dialogs.get<UpdateDBContentDialog>().isTimerRunning());
    EXPECT_EQ (main.dialogs.get<UpdateDBContentDialog>().titleLabel->getText(), "Download of SonoPlates failed");
    EXPECT_TRUE (main.dialogs.getQueue().isEmpty());
}

TEST_F (ShellNotifications, OfflineClosesTheDownloadShowsTheNextAndReplacesItAtOnce)
{
    auto& main = recorded();
    invoke (0x201170);
    invoke (0x201040);
    ASSERT_EQ (shownDialog(), &main.dialogs.get<UpdateDBContentDialog>());
    // Drops the commands the setup may have caused, so that the list below belongs to the offline
    // notice alone.
    recorder->clear();

    main.onDeviceAppearOffline();
    EXPECT_FALSE (main.dialogs.get<UpdateDBContentDialog>().isTimerRunning());
    // Closing the download with 0x201010 makes the queue show its next entry, 0x201040. The
    // offline dialog then takes the host from that one, which is not put back in the queue.
    EXPECT_EQ (idsOf (*recorder), std::vector<juce::CommandID> ({ 0x201010, 0x201040 }));
    EXPECT_EQ (shownDialog(), &main.dialogs.get<AppIsOfflineDialog>());
    EXPECT_TRUE (main.dialogs.getQueue().isEmpty());
}

TEST_F (ShellNotifications, OfflineDropsQueuedDownloadsAndShowsOnAFreeHost)
{
    auto& main = shell();
    main.onDeviceAppearOffline();
    EXPECT_EQ (shownDialog(), &main.dialogs.get<AppIsOfflineDialog>());
    EXPECT_TRUE (main.isDialogShowing());

    // Closes the offline dialog, so that 0x201040 takes the free host and the three commands after
    // it have to wait. Of those three, 0x201167 alone survives the offline notice, while the
    // dialog on screen is replaced.
    invoke (0x201010);
    invoke (0x201040);
    invoke (0x201170);
    invoke (0x500020);
    invoke (0x201167);
    main.onDeviceAppearOffline();
    EXPECT_EQ (main.dialogs.getQueue(), juce::Array<int> ({ 0x201167 }));
    EXPECT_EQ (shownDialog(), &main.dialogs.get<AppIsOfflineDialog>());
}

//==============================================================================
// The feeds of the developer tabs, on an editor content whose tab list names them.
class ShellDeveloperFeeds : public ShellNotifications
{
protected:
    // Connects a device and fills tabsJson before showing the editor: without a device the editor
    // stays hidden, and tabs named after the first layout would come too late for it.
    EditorContent& contentWithDeveloperTabs()
    {
        registerDeveloperTabs (factory);
        options.editor.developerTabs = &factory;
        auto& main = shell (1600, 800);
        connect (258);

        juce::Array<juce::var> tabs;
        for (const auto* type : { "Log", "Trace", "Options", "Usage Log", "Hardware Status" })
        {
            auto entry = std::make_unique<juce::DynamicObject>();
            entry->setProperty (editorjson::tabType, type);
            entry->setProperty (editorjson::tabName, type);
            // A juce::var counts references to its object, so the unique_ptr must release it here.
            // Keeping ownership would delete the object twice.
            tabs.add (juce::var (entry.release()));
        }
        auto root = std::make_unique<juce::DynamicObject>();
        root->setProperty (editorjson::tabs, tabs);
        main.editorViewModel->tabsJson = juce::JSON::toString (juce::var (root.release()), true);

        // The content builds its tabs on its first layout, which showing the editor gives it.
        main.showEditor();
        EXPECT_TRUE (main.editor.isVisible());
        EXPECT_NE (main.editor.getContent(), nullptr);
        return *main.editor.getContent();
    }

    template <typename ComponentClass>
    ComponentClass* tab (const char* kind)
    {
        // Looks the component up afresh on each call and can give null, so the tests assert on the
        // result before using it.
        return devmode::developerComponent<ComponentClass> (content->editor.getContent(), kind);
    }

    // The options hold this factory's address. As a member of the fixture it lasts until after
    // TearDown().
    DeveloperTabFactory factory;
};

TEST_F (ShellDeveloperFeeds, LogTraceAndUsageLogReachTheirTabs)
{
    contentWithDeveloperTabs();
    auto* log = tab<DazevorAvovuLogComponent> ("Log");
    ASSERT_NE (log, nullptr);

    // From here the data enters through the device information view, not through the main
    // content's own methods as in the tests above.
    views->deviceInformation().onLogReceived (bytes ({ 0, 0, 0x30, 0x39, 0, 0, 0x04, 0xD2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1 }));
    EXPECT_EQ (log->getLabel().getText(), "Serial Number: 12345\nSVN Rev: 1234\nPM Available: 1\nDM Available: 1\nSD Available: 1\nSD RAM Mbit: 1");
    // A block one byte short must leave the earlier text standing and not blank the label.
    views->deviceInformation().onLogReceived (juce::MemoryBlock (23, true));
    EXPECT_TRUE (log->getLabel().getText().startsWith ("Serial Number: 12345"));

    views->deviceInformation().appendTrace ("a");
    views->deviceInformation().appendTrace ("b");
    ASSERT_NE (tab<DazevorAvovuTraceComponent> ("Trace"), nullptr);
    // Traces are appended, not replaced: "a" and then "b" read "ab", and the console of the
    // Options tab receives the same text.
    EXPECT_EQ (tab<DazevorAvovuTraceComponent> ("Trace")->getTextEditor().getText(), "ab");
    ASSERT_NE (tab<DazevorAvovuOptionsComponent> ("Options"), nullptr);
    EXPECT_EQ (tab<DazevorAvovuOptionsComponent> ("Options")->getConsole().getText(), "ab");

    views->deviceInformation().onUsageLogReceived (juce::MemoryBlock (128, true));
    ASSERT_NE (tab<DazevorAvovuUsageLogComponent> ("Usage Log"), nullptr);
    EXPECT_TRUE (tab<DazevorAvovuUsageLogComponent> ("Usage Log")->getLabel().getText().startsWith ("E. Power Up: 0"));

    // The hardware status goes only to a tab on screen; this content is in no window.
    views->deviceInformation().onHardwareStatusPackageReceived ("status");
    ASSERT_NE (tab<DazevorAvovuHardwareStatusComponent> ("Hardware Status"), nullptr);
    EXPECT_NE (tab<DazevorAvovuHardwareStatusComponent> ("Hardware Status")->getLabel().getText(), "status");
}
