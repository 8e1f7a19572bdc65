// The library page in the whole application: the shell's real views, the loopback content service and
// the device emulator; input through the kit.
#include "support/gui/GuiTest.h"
#include "support/shell/ApplicationUnderTest.h"

#include "app/UItoGenericJuceGateway.h"
#include "products/ProductDefinitions.h"
#include "library/CustomListItemContentComponent.h"
#include "library/DetailViewPane.h"
#include "library/LibrarianPage.h"

#include "support/juce/PresetRows.h"

namespace gui = testsupport::gui;
using testsupport::ApplicationUnderTest;
using testsupport::DeviceEmulator;
using testsupport::FrameBytes;
using testsupport::ReceivedFrame;

namespace
{
ShellOptions withLibrary()
{
    ShellOptions options;
    options.pages.makeLibraryPage = makeProgramLibraryPage;
    return options;
}
} // namespace

class LibraryInTheApplication : public ::testing::Test
{
protected:
    // Started, content ready, the what's-new notice of a first start closed.
    void start (std::optional<testsupport::DeviceProfile> device = std::nullopt)
    {
        ApplicationUnderTest::Options options { true, withLibrary(), device, true };
        // The emulated board never sends every reply a board owes after connecting: the watchdog must
        // not give up on it while the test drives it.
        options.replyWatchdogMs = 600000;
        app = std::make_unique<ApplicationUnderTest> (std::move (options));
        // The board's toggle switch in edit mode: no popup asks for it.
        if (auto* emulator = app->emulator())
            emulator->sysexState().panel.toggles = { 2, 0 };
        app->start();
        content = app->mainContent();
        ASSERT_NE (content, nullptr);
        page = dynamic_cast<LibrarianPage*> (content->libraryPage.get());
        ASSERT_NE (page, nullptr);

        ASSERT_TRUE (testsupport::pumpUntil ([this]
                                             { return ! page->isLibrarianGettingReady(); },
                                             "content ready",
                                             30000));
        // A board is looked for once the content is ready. The replies it owes after connecting never
        // come from the emulated board, so the interface stays disabled: enabled by hand.
        if (device.has_value())
        {
            ASSERT_TRUE (testsupport::pumpUntil ([this]
                                                 { return app->core().model().connected.load(); },
                                                 "the board connected",
                                                 10000));
            app->core().views().setMainContentEnabled (true);
        }

        // A first start shows what is new once the content is ready.
        ASSERT_TRUE (gui::settle());
        if (content->popupWindow.isVisible() && content->popupWindow.popupComponent == &content->whatsNewInThisVersionDialog)
        {
            ASSERT_TRUE (gui::click (*content->whatsNewInThisVersionDialog.buttons.getLast()));
            ASSERT_TRUE (testsupport::pumpUntil ([this]
                                                 { return ! content->popupWindow.isVisible() || content->popupWindow.popupComponent != &content->whatsNewInThisVersionDialog; },
                                                 "the notice closed"));
        }
    }

    void TearDown() override
    {
        if (app != nullptr)
            app->shutdown();
        app.reset();
    }

    Librarian& librarian() { return page->librarian; }
    SearchResultsList& list() { return librarian().searchResultsList; }

    bool clickRow (int row)
    {
        list().listBox->scrollToEnsureRowIsOnscreen (row);
        const auto y = list().listBox->getRowPosition (row, true).getCentreY();
        return gui::click ({ list(), { 150, y } });
    }

    juce::StringArray storedIds() { return testsupport::storedPresetIds (app->core().model()); }

    // The rows of the list as text, one a line.
    juce::StringArray rows()
    {
        juce::StringArray shown;
        for (int i = 0; i < list().getNumRows(); ++i)
            shown.add (juce::JSON::toString (list().getItem (i), true));
        return shown;
    }

    modeltests::ScopedHome home;
    std::unique_ptr<ApplicationUnderTest> app;
    MainContentComponent* content = nullptr;
    LibrarianPage* page = nullptr;
};

TEST_F (LibraryInTheApplication, ContentReadyShowsTemplatesThenRowClicksReachAPreset)
{
    start();
    EXPECT_EQ (librarian().currentTab, 2);
    EXPECT_TRUE (librarian().navigationBar.isEnabled());
    EXPECT_EQ (librarian().topLabel.getText(), "Templates");
    EXPECT_GT (list().getNumRows(), 0);

    // Library: products, effects, presets, down to a preset shown in the pane.
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[1]));
    ASSERT_EQ (librarian().currentTab, 1);
    auto& detail = page->getDetailViewComponent();
    for (int step = 0; step < 5 && ! detail.isVisible(); ++step)
    {
        ASSERT_GT (list().getNumRows(), 0) << list().contentType;
        ASSERT_TRUE (clickRow (0)) << "step " << step;
    }

    ASSERT_TRUE (detail.isVisible());
    EXPECT_FALSE (page->getEmptyContentViewComponent().isVisible());
    const auto selected = app->core().model().storage.getSelectedSonoplate();
    ASSERT_NE (selected, nullptr);
    EXPECT_EQ (librarian().viewModel->detailDocument[Library::jsonKeyItems][0][Library::jsonKeySonoplateId].toString(), selected->id);
    auto* pane = dynamic_cast<DetailViewPane*> (page->detailPane.get());
    ASSERT_NE (pane, nullptr);
    EXPECT_EQ (pane->detailView.getSonoplateView().getSonoplateId(), selected->id);
    EXPECT_EQ (pane->detailView.getSonoplateView().getTitle(), selected->name);
}

TEST_F (LibraryInTheApplication, AUserPresetDeletedThroughItsRowGoesFromTheDatabaseAndTheList)
{
    start();
    const auto before = storedIds();
    ASSERT_FALSE (before.isEmpty());

    // Two user presets, copies of a shipped one.
    juce::SharedResourcePointer<UItoGenericJuceGateway> gateway;
    juce::String mine, kept;
    gateway->copySonoplate (before[0], "Mine", mine);
    gateway->copySonoplate (before[0], "Kept", kept);
    ASSERT_TRUE (mine.isNotEmpty() && kept.isNotEmpty());

    // The User tab, down to the user presets themselves.
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[0]));
    for (int step = 0; step < 4 && list().contentType != Library::jsonKeyUserSonoplateListItems.toString(); ++step)
        ASSERT_TRUE (clickRow (0)) << list().contentType;
    ASSERT_EQ (list().contentType, Library::jsonKeyUserSonoplateListItems.toString());

    int row = -1;
    for (int i = 0; i < list().getNumRows(); ++i)
        if (list().getItem (i)[Library::jsonKeySonoplateId].toString() == mine)
            row = i;
    ASSERT_GE (row, 0);
    auto expectedRows = rows();
    expectedRows.remove (row);

    // Its action buttons, its delete button, the dialog's "Delete".
    list().listBox->scrollToEnsureRowIsOnscreen (row);
    auto* shown = list().getContentForRowIfOnscreen (row);
    ASSERT_NE (shown, nullptr);
    ASSERT_TRUE (gui::click (*shown->settingsButton));
    ASSERT_TRUE (testsupport::pumpUntil ([this, row]
                                         {
                                             auto* c = list().getContentForRowIfOnscreen (row);
                                             return c != nullptr && c->getX() < 0 && ! c->animator.isAnimating(); },
                                         "the row's buttons open"));
    ASSERT_TRUE (gui::click (*list().getContentForRowIfOnscreen (row)->deleteButton));
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return content->popupWindow.isVisible() && content->popupWindow.popupComponent == &content->userSonoplateDeleteDialog; },
                                         "the delete dialog"));
    ASSERT_TRUE (gui::settle());
    ASSERT_TRUE (gui::click (*content->userSonoplateDeleteDialog.buttons[1]));

    // The row slides away, the preset goes, the core refreshes the list.
    ASSERT_TRUE (testsupport::pumpUntil ([this, &mine]
                                         { return ! storedIds().contains (mine) && ! rows().joinIntoString ("").contains (mine); },
                                         "the preset gone from the database and the list",
                                         10000));
    auto expectedIds = before;
    expectedIds.add (kept);
    expectedIds.sort (false);
    auto ids = storedIds();
    ids.sort (false);
    EXPECT_EQ (ids, expectedIds);
    EXPECT_TRUE (testsupport::pumpUntil ([this, &expectedRows]
                                         { return rows() == expectedRows; },
                                         "every other row unchanged"));
}

TEST_F (LibraryInTheApplication, ADisconnectionClearsBoardModeAndTheListAndPaneFollow)
{
    start (testsupport::DeviceProfile::fromProductTable (52));
    auto& model = app->core().model();
    ASSERT_TRUE (model.connected.load());

    // The boards tab of a SysEx board: board mode, acknowledged by the board.
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[4]));
    EXPECT_TRUE (librarian().boardMode);
    EXPECT_TRUE (testsupport::pumpUntil ([this]
                                         { return ! librarian().waitingForBoardModeAck; },
                                         "the board-mode acknowledgement",
                                         10000));
    page->setDetailViewVisible (true);
    page->setEmptyContentViewVisible (false);

    // Unplugged: board mode cleared, the boards list gives way to the connect guide; the pane stays
    // where the core left it.
    app->ports().removePorts (juce::String (productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()).findLast (52)->displayName));
    ASSERT_TRUE (testsupport::pumpUntil ([&model]
                                         { return ! model.connected.load(); },
                                         "the board gone",
                                         10000));
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return ! librarian().boardMode && librarian().boardsGuide.isVisible(); },
                                         "board mode cleared and the connect guide shown"));
    EXPECT_EQ (list().getNumRows(), 0);
    EXPECT_EQ (librarian().currentTab, 4);
    EXPECT_TRUE (page->getDetailViewComponent().isVisible());
    EXPECT_FALSE (page->getEmptyContentViewComponent().isVisible());
}

TEST_F (LibraryInTheApplication, ABoardDraggedOntoAnotherReachesTheBoardAsOneMove)
{
    constexpr int product = 52; // SysEx, mirrors the library, boards can be dragged
    start (testsupport::DeviceProfile::fromProductTable (product));
    auto& model = app->core().model();
    ASSERT_TRUE (model.connected.load());

    // The emulated board sends no boards: the model holds them as if it had.
    {
        const juce::ScopedLock hold (model.connectedProduct.boardLock);
        for (int i = 0; i < 7; ++i)
            model.products.setBoard ("board-" + juce::String (i), "Board " + juce::String (i), { "-1", "-1", "-1", "-1", "-1" }, { nullptr, nullptr, nullptr, nullptr, nullptr }, i, i);
    }
    model.connectedProduct.allBoardsReceived = true;

    // "Enter board mode" goes out; the board's acknowledgement lets the list take input again.
    auto* emulator = app->emulator();
    const auto received = [emulator] (int command)
    {
        std::vector<ReceivedFrame> found;
        for (const auto& frame : emulator->getReceived())
            if (frame.forThisDevice && frame.command == command)
                found.push_back (frame);
        return found;
    };
    ASSERT_TRUE (gui::settle());
    ASSERT_FALSE (content->popupWindow.isVisible());
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[4]));
    ASSERT_TRUE (librarian().boardMode);
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return ! librarian().waitingForBoardModeAck; },
                                         "the board-mode acknowledgement",
                                         10000));
    EXPECT_EQ (received (DeviceEmulator::enterBoardMode).size(), 1u);
    ASSERT_EQ (list().contentType, Library::jsonKeyBoardsListItems.toString());
    ASSERT_GT (list().getNumRows(), 6);
    ASSERT_TRUE (gui::settle());

    // Board 2 dragged by its handle onto board 5.
    auto* dragged = list().getContentForRowIfOnscreen (2);
    ASSERT_NE (dragged, nullptr);
    ASSERT_EQ (dragged->boardId, "board-2");
    ASSERT_TRUE (gui::drag ({ *dragged, { 150, 10 } }, { 0, 3 * SearchResultsList::rowHeight }));
    ASSERT_TRUE (testsupport::pumpUntil ([&received]
                                         { return ! received (0x63).empty(); },
                                         "the move on the board",
                                         10000));
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return list().draggedRow == -1 && ! list().isDragAndDropActive(); },
                                         "the drag's end"));
    ASSERT_TRUE (gui::settle());

    // Exactly one move: the board's id padded with spaces to 32 bytes, then where it was and where it goes.
    const auto moves = received (0x63);
    ASSERT_EQ (moves.size(), 1u);
    FrameBytes expected (32, 0x20);
    for (int i = 0; i < 7; ++i)
        expected[(size_t) i] = (std::uint8_t) juce::String ("board-2")[i];
    expected.push_back (2);
    expected.push_back (5);
    EXPECT_EQ (moves[0].payload, expected);
    EXPECT_TRUE (testsupport::pumpUntil ([this]
                                         { return list().getItem (5)[Library::jsonKeyBoardId].toString() == "board-2"
                                                  && list().getItem (2)[Library::jsonKeyBoardId].toString() == "board-3"; },
                                         "the list in the new order"));
}
