// The library page in the whole application: the shell's real views, the loopback content service and
// the device emulator; input through the kit.
#include "LibraryInTheApplication.h"

#include "storage/ProgramFolders.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFileSystem.h"
#include "support/juce/CapturingLogger.h"
#include "ui/LookAndFeel.h"

#include <juce_cryptography/juce_cryptography.h>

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
                                         { return content->popupWindow.isVisible() && content->popupWindow.popupComponent == &content->dialogs.get<UserSonoplateDeleteDialog>(); },
                                         "the delete dialog"));
    ASSERT_TRUE (gui::settle());
    ASSERT_TRUE (gui::click (*content->dialogs.get<UserSonoplateDeleteDialog>().buttons[1]));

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

TEST_F (LibraryInTheApplication, EveryTemplatesRowLeadsToPresets)
{
    start();
    ASSERT_EQ (librarian().currentTab, 2);
    ASSERT_EQ (list().contentType, Library::jsonKeyProductListItems.toString());
    const auto products = list().getNumRows();
    ASSERT_GT (products, 1);

    // Every product the content offers templates for, and only those.
    auto offered = texts ("SELECT DISTINCT productId FROM sonoplate WHERE creatorId='1210' AND readPermission>0 AND isUser=0");
    auto listed = juce::StringArray();
    for (int i = 0; i < products; ++i)
        listed.add (list().getItem (i)[Library::jsonKeyProductCmsID].toString());
    offered.sort (false);
    listed.sort (false);
    EXPECT_EQ (listed.joinIntoString (" ").toStdString(), offered.joinIntoString (" ").toStdString());

    // Every path ends in templates, and every template is reached.
    juce::StringArray reached;
    walk ("Templates", 0, ofArtist ("1210"), reached);
    auto templates = texts ("SELECT id FROM sonoplate WHERE creatorId='1210' AND readPermission>0 AND isUser=0");
    templates.sort (false);
    reached.sort (false);
    EXPECT_EQ (reached.joinIntoString (" ").toStdString(), templates.joinIntoString (" ").toStdString());

    // Browsed by artist, through the settings page.
    choose (&SettingsPage::byArtistButton);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return list().contentType == Library::jsonKeyArtistListItems.toString(); },
                                         "the artists of the Templates tab"));
    ASSERT_EQ (librarian().currentTab, 2);
    juce::StringArray byArtist;
    walk ("Templates by artist", 0, ofArtist ("1210"), byArtist);
    byArtist.sort (false);
    EXPECT_EQ (byArtist.joinIntoString (" ").toStdString(), templates.joinIntoString (" ").toStdString());
}

TEST_F (LibraryInTheApplication, WithoutTemplatePresetsTheTemplatesTabSaysSo)
{
    start();
    waitForTheStartUpThread();
    execute ("DELETE FROM sonoplate WHERE creatorId='1210'");

    // Away and back: the tab is read again from the database.
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[1]));
    ASSERT_TRUE (testsupport::pumpUntil ([this] { return librarian().currentTab == 1; }, "the Library tab"));
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[2]));
    ASSERT_TRUE (testsupport::pumpUntil ([this] { return librarian().currentTab == 2; }, "the Templates tab"));
    ASSERT_TRUE (gui::settle());
    EXPECT_EQ (list().getNumRows(), 0);
    EXPECT_FALSE (librarian().backButton.isVisible());
    EXPECT_TRUE (librarian().emptyListGuide.isVisible());
    ASSERT_NE (librarian().emptyListGuide.label, nullptr);
    EXPECT_EQ (librarian().emptyListGuide.label->getText(), "There are no templates here yet.");
    EXPECT_TRUE (librarian().emptyListGuide.label->isShowing());
    gui::snapshot (librarian(), "no-templates");

    // The Library tab still lists its products, without the guide.
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[1]));
    ASSERT_TRUE (testsupport::pumpUntil ([this] { return librarian().currentTab == 1; }, "the Library tab again"));
    ASSERT_TRUE (gui::settle());
    EXPECT_GT (list().getNumRows(), 0);
    EXPECT_FALSE (librarian().emptyListGuide.isVisible());
}

// Each product type stores from the pane: the click reaches the device as a store and shows the
// feedback, whatever the product type calls its button.
struct StoreCase
{
    int midiId;
    const char* productType;
};

void PrintTo (const StoreCase& c, std::ostream* out)
{
    *out << c.midiId << " (" << c.productType << ")";
}

class StoreForEveryProductType : public LibraryInTheApplication
    , public ::testing::WithParamInterface<StoreCase>
{
};

TEST_P (StoreForEveryProductType, TheStoreClickStoresInTheDevice)
{
    start (testsupport::DeviceProfile::fromProductTable (GetParam().midiId));
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[1]));
    ASSERT_TRUE (gui::settle());
    openAPresetForTheConnectedProduct();
    if (HasFatalFailure())
        return;

    auto* store = storeButton();
    ASSERT_NE (store, nullptr);
    ASSERT_TRUE (store->isEnabled()) << store->getButtonText();
    EXPECT_EQ (store->getButtonText().toStdString(), std::string ("Store in ") + GetParam().productType);
    // Opening the preset sent it to the edit buffer; nothing was stored yet.
    ASSERT_TRUE (gui::settle());
    ASSERT_EQ (storesReceived(), 0);
    ASSERT_TRUE (gui::click (*store));

    EXPECT_EQ (store->getButtonText(), "Saving SonoPlate");
    EXPECT_TRUE (testsupport::pumpUntil ([this]
                                         { return storesReceived() > 0; },
                                         "the store at the device",
                                         10000));
    EXPECT_TRUE (testsupport::pumpUntil ([store]
                                         { return store->getButtonText() == "SonoPlate saved successfully"; },
                                         "the store confirmed",
                                         10000));
    gui::snapshot (page->getDetailViewComponent(), "stored");
    ASSERT_TRUE (gui::settle());
    EXPECT_EQ (storesReceived(), 1);
}

INSTANTIATE_TEST_SUITE_P (EmulatedProducts,
                          StoreForEveryProductType,
                          ::testing::Values (StoreCase { 29, "Bass pedal" }, StoreCase { 52, "Multi-effect board" }, StoreCase { 258, "Multi-effect board" }, StoreCase { 105, "Pedal" }),
                          [] (const ::testing::TestParamInfo<StoreCase>& info)
                          { return std::to_string (info.param.midiId); });

TEST_F (LibraryInTheApplication, ADoubleClickOnAUserProductRowSelectsItOnceAndSendsNothing)
{
    constexpr int product = 105;
    start (testsupport::DeviceProfile::fromProductTable (product));
    const auto cms = productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()).findLast (product)->cmsProductId;
    const auto shipped = firstText ("SELECT id FROM sonoplate WHERE isUser=0 AND productId=" + juce::String (cms) + " ORDER BY id");
    ASSERT_TRUE (shipped.isNotEmpty());
    juce::SharedResourcePointer<UItoGenericJuceGateway> gateway;
    juce::String first, second;
    gateway->copySonoplate (shipped, "First", first);
    gateway->copySonoplate (shipped, "Second", second);
    ASSERT_TRUE (first.isNotEmpty() && second.isNotEmpty());

    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[0]));
    ASSERT_TRUE (gui::settle());
    ASSERT_EQ (list().contentType, Library::jsonKeyProductListItems.toString());
    int row = -1;
    for (int i = 0; i < list().getNumRows(); ++i)
        if ((int) list().getItem (i)[Library::jsonKeyProductCmsID] == cms)
            row = i;
    ASSERT_GE (row, 0);

    // What one click shows: the product's user presets, two rows, under the product row.
    ASSERT_TRUE (clickRow (row));
    ASSERT_TRUE (gui::settle());
    const auto oneLevelDown = rows();
    ASSERT_EQ (list().contentType, Library::jsonKeyUserSonoplateListItems.toString());
    ASSERT_EQ (oneLevelDown.size(), 2);
    ASSERT_LT (row, 2);
    ASSERT_TRUE (gui::click (librarian().backButton));
    ASSERT_TRUE (gui::settle());
    ASSERT_EQ (list().contentType, Library::jsonKeyProductListItems.toString());

    const auto selectedBefore = app->core().model().storage.getSelectedSonoplate();
    const auto sentBefore = presetsSent();
    list().listBox->scrollToEnsureRowIsOnscreen (row);
    ASSERT_TRUE (gui::doubleClick ({ list(), { 150, list().listBox->getRowPosition (row, true).getCentreY() } }));
    ASSERT_TRUE (gui::settle());

    // The same as one click: no preset picked, none sent, no row drawn as picked.
    EXPECT_EQ (list().contentType, Library::jsonKeyUserSonoplateListItems.toString());
    EXPECT_EQ (rows(), oneLevelDown);
    EXPECT_EQ (app->core().model().storage.getSelectedSonoplate(), selectedBefore);
    EXPECT_EQ (presetsSent(), sentBefore);
    EXPECT_TRUE (pickedRows().empty());
    EXPECT_FALSE (frameDrawnOn (0) || frameDrawnOn (1));
    gui::snapshot (list(), "after-double-click");

    // On a preset row, as one click there: that row picked, and its preset.
    ASSERT_TRUE (clickRow (0));
    ASSERT_TRUE (gui::settle());
    EXPECT_EQ (pickedRows(), std::vector<int> { 0 });
    ASSERT_TRUE (gui::doubleClick ({ list(), { 150, list().listBox->getRowPosition (1, true).getCentreY() } }));
    ASSERT_TRUE (gui::settle());
    const auto chosen = app->core().model().storage.getSelectedSonoplate();
    ASSERT_NE (chosen, nullptr);
    EXPECT_EQ (chosen->id, list().getItem (1)[Library::jsonKeySonoplateId].toString());
    EXPECT_EQ (pickedRows(), std::vector<int> { 1 });
    EXPECT_TRUE (frameDrawnOn (1));
    EXPECT_FALSE (frameDrawnOn (0));
}

TEST_F (LibraryInTheApplication, NameDialogsTakeTypingAsSoonAsTheyShow)
{
    start();
    juce::SharedResourcePointer<UItoGenericJuceGateway> gateway;
    juce::String mine;
    gateway->copySonoplate (storedIds()[0], "Mine", mine);
    ASSERT_TRUE (mine.isNotEmpty());

    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[0]));
    for (int step = 0; step < 4 && list().contentType != Library::jsonKeyUserSonoplateListItems.toString(); ++step)
        ASSERT_TRUE (clickRow (0)) << list().contentType;
    ASSERT_EQ (list().contentType, Library::jsonKeyUserSonoplateListItems.toString());

    // The row's buttons opened, then one of them clicked: the dialog takes the keys typed at once.
    const auto openDialogOfMine = [this, &mine] (bool rename) -> InputDialog*
    {
        int row = -1;
        for (int i = 0; i < list().getNumRows(); ++i)
            if (list().getItem (i)[Library::jsonKeySonoplateId].toString() == mine)
                row = i;
        if (row < 0)
            return nullptr;
        list().listBox->scrollToEnsureRowIsOnscreen (row);
        // A row whose buttons were open slides back after its dialog: aim at it once it rests.
        if (! testsupport::pumpUntil ([this, row]
                                      {
                                          auto* c = list().getContentForRowIfOnscreen (row);
                                          return c != nullptr && c->getX() == 0 && ! c->animator.isAnimating(); },
                                      "the row at rest"))
            return nullptr;
        auto* shown = list().getContentForRowIfOnscreen (row);
        if (shown == nullptr || ! gui::click (*shown->settingsButton))
            return nullptr;
        if (! testsupport::pumpUntil ([this, row]
                                      {
                                          auto* c = list().getContentForRowIfOnscreen (row);
                                          return c != nullptr && c->getX() < 0 && ! c->animator.isAnimating(); },
                                      "the row's buttons open"))
            return nullptr;
        auto* open = list().getContentForRowIfOnscreen (row);
        InputDialog* dialog = rename ? static_cast<InputDialog*> (&content->dialogs.get<UserSonoplateRenameDialog>()) : &content->dialogs.get<UserSonoplateCopyDialog>();
        if (! gui::click (rename ? static_cast<juce::Button&> (*open->renameButton) : *open->copyButton))
            return nullptr;
        return testsupport::pumpUntil ([this, dialog]
                                       { return content->popupWindow.isVisible() && content->popupWindow.popupComponent == dialog; },
                                       "the dialog")
                   ? dialog
                   : nullptr;
    };

    // Rename: the name shown is replaced by what is typed.
    auto* dialog = openDialogOfMine (true);
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (gui::typeText ("Renamed"));
    ASSERT_TRUE (testsupport::pumpUntil ([dialog]
                                         { return dialog->textEditor->getText() == "Renamed"; },
                                         "the typed name in the field"))
        << dialog->textEditor->getText();
    gui::snapshot (*content, "rename-typed");
    ASSERT_TRUE (gui::click (*dialog->buttons[1]));
    EXPECT_TRUE (testsupport::pumpUntil ([this, &mine]
                                         { return app->core().model().getSonoplateNameFromID (mine) == "Renamed"; },
                                         "the preset renamed",
                                         10000));
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return ! content->popupWindow.isVisible(); },
                                         "the dialog closed"));

    // Copy: the same.
    dialog = openDialogOfMine (false);
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (gui::typeText ("Copied"));
    ASSERT_TRUE (testsupport::pumpUntil ([dialog]
                                         { return dialog->textEditor->getText() == "Copied"; },
                                         "the typed name in the field"))
        << dialog->textEditor->getText();
    ASSERT_TRUE (gui::click (*dialog->buttons[1]));
    EXPECT_TRUE (testsupport::pumpUntil ([this]
                                         { return firstText ("SELECT id FROM sonoplate WHERE isUser=1 AND name='Copied'").isNotEmpty(); },
                                         "the copy stored",
                                         10000));
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return ! content->popupWindow.isVisible(); },
                                         "the dialog closed"));

    // Save as new, as the editor's save button asks for it after a click elsewhere took the focus.
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[0]));
    MainContentComponent::invokeCommand (ApplicationCommandIds::showTemplateSaveDialog);
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return content->popupWindow.isVisible() && content->popupWindow.popupComponent == &content->dialogs.get<TemplateSaveDialog>(); },
                                         "the save dialog"));
    ASSERT_TRUE (gui::typeText ("Saved"));
    EXPECT_TRUE (testsupport::pumpUntil ([this]
                                         { return content->dialogs.get<TemplateSaveDialog>().textEditor->getText() == "Saved"; },
                                         "the typed name in the field"))
        << content->dialogs.get<TemplateSaveDialog>().textEditor->getText();
    ASSERT_TRUE (gui::click (*content->dialogs.get<TemplateSaveDialog>().buttons[0]));
}

TEST_F (LibraryInTheApplication, ThePickedPresetRowAloneShowsAsPicked)
{
    start();
    openALibraryPresetList();
    if (HasFatalFailure())
        return;

    EXPECT_TRUE (pickedRows().empty());

    ASSERT_TRUE (clickRow (1));
    ASSERT_TRUE (gui::settle());
    ASSERT_TRUE (page->getDetailViewComponent().isVisible());
    const auto id = list().getItem (1)[Library::jsonKeySonoplateId].toString();
    ASSERT_EQ (app->core().model().storage.getSelectedSonoplate()->id, id);
    EXPECT_EQ (pickedRows(), std::vector<int> { 1 });

    // The frame is drawn on that row only.
    EXPECT_TRUE (frameDrawnOn (1));
    EXPECT_FALSE (frameDrawnOn (0));
    gui::snapshot (list(), "one-picked-row");

    // Another pick moves it; a new level starts with none.
    ASSERT_TRUE (clickRow (2));
    ASSERT_TRUE (gui::settle());
    EXPECT_EQ (pickedRows(), std::vector<int> { 2 });
    ASSERT_TRUE (gui::click (librarian().backButton));
    ASSERT_TRUE (gui::settle());
    EXPECT_TRUE (pickedRows().empty());
}

TEST_F (LibraryInTheApplication, APickedRowStaysPickedThroughARefreshThatStillListsItsPreset)
{
    start();
    openALibraryPresetList();
    if (HasFatalFailure())
        return;

    // Starring a preset in the pane makes the core refresh the list on show.
    const auto star = [this] (bool on)
    {
        auto* button = favouriteButton();
        ASSERT_NE (button, nullptr);
        ASSERT_TRUE (button->isShowing());
        ASSERT_NE (button->getToggleState(), on);
        ASSERT_TRUE (gui::click (*button));
    };
    // The list's rows are new objects once a refreshed document is applied; the old row is held, so
    // its object cannot come back at the same address.
    const auto starAndWaitForTheRefresh = [&] (const char* what)
    {
        const auto rowBefore = list().getItem (0);
        star (true);
        ASSERT_TRUE (testsupport::pumpUntil ([&]
                                             { return list().getItem (0).getDynamicObject() != rowBefore.getDynamicObject(); },
                                             what,
                                             10000));
        ASSERT_TRUE (gui::settle());
    };

    ASSERT_TRUE (clickRow (1));
    ASSERT_TRUE (gui::settle());
    const auto first = list().getItem (1)[Library::jsonKeySonoplateId].toString();
    ASSERT_EQ (pickedRows(), std::vector<int> { 1 });
    starAndWaitForTheRefresh ("the list refreshed");
    if (HasFatalFailure())
        return;
    EXPECT_EQ (pickedRows(), std::vector<int> { rowOf (first) });
    EXPECT_TRUE (frameDrawnOn (rowOf (first)));
    gui::snapshot (list(), "picked-after-refresh");

    // A second favourite, picked last.
    ASSERT_TRUE (clickRow (2));
    ASSERT_TRUE (gui::settle());
    const auto second = list().getItem (2)[Library::jsonKeySonoplateId].toString();
    starAndWaitForTheRefresh ("the list refreshed again");
    if (HasFatalFailure())
        return;
    EXPECT_EQ (pickedRows(), std::vector<int> { rowOf (second) });

    // The Favorites tab lists both; the top one picked, then unstarred: the refreshed list no longer
    // holds it, and the row now in its place is no pick.
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[3]));
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return librarian().currentTab == 3; },
                                         "the Favorites tab"));
    ASSERT_TRUE (gui::settle());
    ASSERT_GE (rowOf (first), 0);
    ASSERT_GE (rowOf (second), 0);
    ASSERT_TRUE (clickRow (0));
    ASSERT_TRUE (gui::settle());
    const auto unstarred = list().getItem (0)[Library::jsonKeySonoplateId].toString();
    const auto count = list().getNumRows();
    EXPECT_EQ (pickedRows(), std::vector<int> { 0 });
    star (false);
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return list().getNumRows() == count - 1; },
                                         "the favourites refreshed without it",
                                         10000));
    ASSERT_TRUE (gui::settle());
    EXPECT_EQ (rowOf (unstarred), -1);
    EXPECT_TRUE (pickedRows().empty());
    EXPECT_FALSE (frameDrawnOn (0));
}

TEST_F (LibraryInTheApplication, ALevelThatASettingsChangeEmptiesSaysSo)
{
    start();
    waitForTheStartUpThread();
    // Guitar templates only: the bass filter leaves the Templates tab with nothing.
    execute ("UPDATE sonoplate SET segment='Guitar' WHERE creatorId='1210'");
    ASSERT_EQ (librarian().currentTab, 2);
    ASSERT_GT (list().getNumRows(), 0);
    ASSERT_FALSE (librarian().emptyListGuide.isVisible());

    choose (&SettingsPage::bassButton);
    if (HasFatalFailure())
        return;
    EXPECT_EQ (librarian().currentTab, 2);
    EXPECT_EQ (list().getNumRows(), 0);
    EXPECT_TRUE (librarian().emptyListGuide.isVisible());
    ASSERT_NE (librarian().emptyListGuide.label, nullptr);
    EXPECT_EQ (librarian().emptyListGuide.label->getText().toStdString(), "There are no templates here yet.");
    EXPECT_TRUE (librarian().emptyListGuide.label->isShowing());
    gui::snapshot (librarian(), "bass-templates");

    // Every instrument again: the templates, and no guide over them.
    choose (&SettingsPage::allButton);
    if (HasFatalFailure())
        return;
    EXPECT_GT (list().getNumRows(), 0);
    EXPECT_FALSE (librarian().emptyListGuide.isVisible());
}

TEST_F (LibraryInTheApplication, AnInstrumentChosenOnTheSettingsPageListsItsPresetsAlone)
{
    start();
    waitForTheStartUpThread();

    // Every settings change sends the tabs back to their roots, and each walk ends where it began.
    const auto openTab = [this] (int tab)
    {
        ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[tab]));
        ASSERT_TRUE (testsupport::pumpUntil ([this, tab]
                                             { return librarian().currentTab == tab; },
                                             "the tab"));
        ASSERT_TRUE (gui::settle());
    };

    // Each tab's root as it lists every instrument.
    std::map<int, juce::StringArray> everything;
    for (const auto tab : { 1, 2 })
    {
        openTab (tab);
        if (HasFatalFailure())
            return;
        everything[tab] = rows();
        ASSERT_GT (everything[tab].size(), 0) << "tab " << tab;
    }

    const struct
    {
        RadioButton SettingsPage::*button;
        const char* segment;
    } instruments[] = { { &SettingsPage::guitarButton, "Guitar" }, { &SettingsPage::bassButton, "Bass" } };

    for (const auto& instrument : instruments)
    {
        choose (instrument.button);
        if (HasFatalFailure())
            return;

        // Library, then Templates: something listed, every path ends in presets of the instrument.
        for (const auto tab : { 1, 2 })
        {
            const auto name = juce::String (tab == 1 ? "Library" : "Templates") + " under " + instrument.segment;
            openTab (tab);
            if (HasFatalFailure())
                return;
            ASSERT_GT (list().getNumRows(), 0) << name;
            if (tab == 1 && juce::String (instrument.segment) == "Bass")
                gui::snapshot (librarian(), "bass-library");

            const auto segmentCheck = inSegment (instrument.segment);
            const auto artistCheck = ofArtist ("1210");
            const PresetCheck check = [&] (const juce::String& id, const juce::String& where)
            {
                segmentCheck (id, where);
                if (tab == 2)
                    artistCheck (id, where);
            };
            juce::StringArray reached;
            walk (name, 0, check, reached);
            if (HasFatalFailure())
                return;
            EXPECT_FALSE (reached.isEmpty()) << name;
        }
    }

    // Every instrument again: each tab lists what it listed at the start.
    choose (&SettingsPage::allButton);
    if (HasFatalFailure())
        return;
    for (const auto tab : { 1, 2 })
    {
        openTab (tab);
        if (HasFatalFailure())
            return;
        EXPECT_EQ (rows(), everything[tab]) << "tab " << tab;
    }
}

//==============================================================================
// The keyboard on the library page, as a person without a mouse uses it.
namespace
{
const juce::KeyPress returnPress (juce::KeyPress::returnKey);
const juce::KeyPress downPress (juce::KeyPress::downKey);
const juce::KeyPress tabPress (juce::KeyPress::tabKey);

// What the program sent the device beside its polls: a picked preset and its values.
int sentBesidesPolls (const DeviceEmulator& emulator)
{
    int count = 0;
    for (const auto& frame : emulator.getReceived())
        if (frame.forThisDevice && frame.command != DeviceEmulator::statusPoll && frame.command != DeviceEmulator::serialNumberPoll && frame.command != DeviceEmulator::identityRequest)
            ++count;
    return count;
}

// Whether the focus frame shows round the control, read from the pixels the ancestor paints: its ring
// lies just outside the control (inside the control's parent where the parent ends first).
bool focusFrameShownRound (juce::Component& control, juce::Component& ancestor)
{
    auto ring = control.getBounds().expanded (4);
    if (auto* parent = control.getParentComponent())
        ring = ring.getIntersection (parent->getLocalBounds());
    const auto* parent = control.getParentComponent();
    const auto onTheRing = (parent != nullptr ? ancestor.getLocalPoint (parent, juce::Point<int> (ring.getCentreX(), ring.getY() + 1)) : juce::Point<int> (ring.getCentreX(), ring.getY() + 1));
    return gui::coloursMatch (gui::colourAt (ancestor, onTheRing), juce::Colour (qv_colours::focusFrame), 40);
}
} // namespace

TEST_F (LibraryInTheApplication, ReturnInTheLibraryOpensNothing)
{
    start();
    const auto selected = app->core().model().storage.getSelectedSonoplate();
    const auto nothingOpened = [this, &selected]
    {
        EXPECT_FALSE (content->settingsPageScrollable.isVisible());
        EXPECT_FALSE (content->popupWindow.isVisible()) << gui::describe (content->popupWindow.popupComponent);
        EXPECT_EQ (app->core().model().storage.getSelectedSonoplate(), selected);
    };

    // After the notice of the first start was closed with a click.
    ASSERT_TRUE (gui::pressKey (returnPress));
    nothingOpened();

    // After a click on the caption, beside the settings button.
    ASSERT_TRUE (gui::click (librarian().topLabel));
    ASSERT_TRUE (gui::pressKey (returnPress));
    nothingOpened();

    // After a click on a tab, and on a row that leads on: the list changes only by the click.
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[1]));
    ASSERT_TRUE (gui::settle());
    ASSERT_TRUE (clickRow (0));
    ASSERT_TRUE (gui::settle());
    const auto level = rows();
    ASSERT_TRUE (gui::pressKey (returnPress));
    nothingOpened();
    EXPECT_EQ (rows(), level);

    // After the settings were opened and closed with the mouse.
    ASSERT_TRUE (gui::click (librarian().settingsButton));
    ASSERT_TRUE (gui::click (content->settingsPageScrollable.okButton));
    ASSERT_TRUE (gui::settle());
    ASSERT_TRUE (gui::pressKey (returnPress));
    nothingOpened();

    // The settings button reached by Tab wears the frame, and then Space opens the settings; Escape closes
    // them and the focus is back on the button.
    auto& settingsButton = librarian().settingsButton;
    for (int i = 0; i < 12 && ! settingsButton.hasKeyboardFocus (false); ++i)
        ASSERT_TRUE (gui::pressKey (tabPress));
    ASSERT_TRUE (settingsButton.hasKeyboardFocus (false)) << gui::describe (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_TRUE (gui::settle());
    EXPECT_TRUE (focusFrameShownRound (settingsButton, librarian()));
    ASSERT_TRUE (gui::pressKey (juce::KeyPress (juce::KeyPress::spaceKey)));
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return content->settingsPageScrollable.isVisible(); },
                                         "the settings"));
    ASSERT_TRUE (gui::pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (content->settingsPageScrollable.isVisible());
    EXPECT_TRUE (settingsButton.hasKeyboardFocus (false)) << gui::describe (juce::Component::getCurrentlyFocusedComponent());
}

// Product 105 connected and user presets of its own, listed on the User tab.
class LibraryKeys : public LibraryInTheApplication
{
protected:
    static constexpr int product = 105;

    static int productCms() { return productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()).findLast (product)->cmsProductId; }

    // Started with the product connected and, once the start-up thread is done, user presets of the names
    // copied from its first shipped preset; their ids in that order.
    void startWithUserPresets (std::initializer_list<const char*> names, juce::StringArray& ids)
    {
        start (testsupport::DeviceProfile::fromProductTable (product));
        waitForTheStartUpThread();
        const auto shipped = firstText ("SELECT id FROM sonoplate WHERE isUser=0 AND productId=" + juce::String (productCms()) + " ORDER BY id");
        ASSERT_TRUE (shipped.isNotEmpty());
        juce::SharedResourcePointer<UItoGenericJuceGateway> gateway;
        for (const auto* name : names)
        {
            juce::String id;
            gateway->copySonoplate (shipped, name, id);
            ASSERT_TRUE (id.isNotEmpty()) << name;
            ids.add (id);
        }
    }

    // The User tab and the product's row: its user presets, none picked.
    void openTheUserPresets (int boundMs = testsupport::defaultWaitMs)
    {
        ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[0]));
        ASSERT_TRUE (gui::settle());
        const auto productRow = rowOfProduct (productCms());
        ASSERT_GE (productRow, 0);
        ASSERT_TRUE (clickRow (productRow));
        ASSERT_TRUE (gui::settle (boundMs));
        ASSERT_EQ (list().contentType, Library::jsonKeyUserSonoplateListItems.toString());
    }
};

TEST_F (LibraryKeys, ArrowKeysFrameTheUserPresetsAndReturnPicksTheThird)
{
    juce::StringArray ids;
    startWithUserPresets ({ "First", "Second", "Third", "Fourth" }, ids);
    ASSERT_NO_FATAL_FAILURE (openTheUserPresets());
    ASSERT_GE (list().getNumRows(), 4);

    const auto selectedBefore = app->core().model().storage.getSelectedSonoplate();
    ASSERT_TRUE (gui::settle());
    const auto sentBefore = sentBesidesPolls (*app->emulator());

    // Three arrows: the frame on the third row, nothing picked, nothing sent.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (gui::pressKey (downPress));
    EXPECT_EQ (list().framedRow, 2);
    EXPECT_TRUE (pickedRows().empty());
    EXPECT_EQ (app->core().model().storage.getSelectedSonoplate(), selectedBefore);
    EXPECT_EQ (sentBesidesPolls (*app->emulator()), sentBefore);
    auto* framed = list().listBox->getComponentForRowNumber (2);
    ASSERT_NE (framed, nullptr);
    EXPECT_TRUE (gui::coloursMatch (gui::colourAt (*framed, { framed->getWidth() / 2, 1 }), juce::Colour (qv_colours::focusFrame), 40));
    EXPECT_FALSE (gui::coloursMatch (gui::colourAt (*list().listBox->getComponentForRowNumber (1), { framed->getWidth() / 2, 1 }), juce::Colour (qv_colours::focusFrame), 40));
    gui::snapshot (list(), "third-row-framed");

    // Return picks it, as a click would: that preset selected, drawn picked and sent to the device.
    ASSERT_TRUE (gui::pressKey (returnPress));
    const auto third = list().getItem (2)[Library::jsonKeySonoplateId].toString();
    ASSERT_TRUE (testsupport::pumpUntil ([this, &third]
                                         {
                                             const auto chosen = app->core().model().storage.getSelectedSonoplate();
                                             return chosen != nullptr && chosen->id == third; },
                                         "the third preset picked"));
    EXPECT_EQ (pickedRows(), std::vector<int> { 2 });
    EXPECT_TRUE (page->getDetailViewComponent().isVisible());
    EXPECT_TRUE (testsupport::pumpUntil ([this, sentBefore]
                                         { return sentBesidesPolls (*app->emulator()) > sentBefore; },
                                         "the preset sent to the device"));
    gui::snapshot (list(), "third-row-picked");
}

TEST_F (LibraryKeys, AnArrowHeldOnTenThousandUserPresetsMovesARowARepeatAndSendsNothing)
{
    constexpr int presets = 10000;
    juce::StringArray ids;
    startWithUserPresets ({ "Held 00000" }, ids);
    if (HasFatalFailure())
        return;
    const auto first = ids[0];

    // The others as copies of that one, made in one statement.
    juce::String sql ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + juce::String (presets - 1) + ") ");
    sql << "INSERT INTO sonoplate (id, creatorId, effectId, productId, modelId, sonoplateEffectName, name, description, segment, isUser, data, version, created, updated) ";
    sql << "SELECT s.id || '-' || n.i, s.creatorId, s.effectId, s.productId, s.modelId, s.sonoplateEffectName, printf ('Held %05d', n.i), s.description, s.segment, 1, s.data, s.version, s.created, s.updated ";
    sql << "FROM n, sonoplate s WHERE s.id = '" << first.replace ("'", "''") << "'";
    execute (sql.toRawUTF8());

    ASSERT_NO_FATAL_FAILURE (openTheUserPresets (30000));
    ASSERT_GE (list().getNumRows(), presets);

    const auto selectedBefore = app->core().model().storage.getSelectedSonoplate();
    ASSERT_TRUE (gui::settle());
    const auto sentBefore = sentBesidesPolls (*app->emulator());

    // Down held for 150 repeats: the frame 150 rows on (the first shows it on the top row), that row on
    // screen, nothing picked or sent; a second hold goes on from there.
    constexpr int repeats = 150;
    ASSERT_TRUE (gui::holdKey (downPress, repeats));
    EXPECT_EQ (list().framedRow, repeats - 1);
    ASSERT_TRUE (gui::holdKey (downPress, repeats));
    EXPECT_EQ (list().framedRow, 2 * repeats - 1);
    EXPECT_NE (list().getContentForRowIfOnscreen (2 * repeats - 1), nullptr) << "the framed row scrolled into view";
    EXPECT_TRUE (pickedRows().empty());
    EXPECT_EQ (app->core().model().storage.getSelectedSonoplate(), selectedBefore);
    EXPECT_EQ (sentBesidesPolls (*app->emulator()), sentBefore);
    gui::snapshot (list(), "held-arrow");

    // Return picks the row the frame is on.
    const auto framedId = list().getItem (2 * repeats - 1)[Library::jsonKeySonoplateId].toString();
    ASSERT_TRUE (gui::pressKey (returnPress));
    ASSERT_TRUE (testsupport::pumpUntil ([this, &framedId]
                                         {
                                             const auto chosen = app->core().model().storage.getSelectedSonoplate();
                                             return chosen != nullptr && chosen->id == framedId; },
                                         "the framed preset picked"));
    EXPECT_TRUE (testsupport::pumpUntil ([this, sentBefore]
                                         { return sentBesidesPolls (*app->emulator()) > sentBefore; },
                                         "the picked preset sent to the device"));
}

TEST_F (LibraryKeys, TabWalksTheDetailPaneInReadingOrderWithTheFocusFrameOnEachControl)
{
    // A user preset of the connected product: the pane offers export, edit and store (the description's
    // own buttons keep the focus in its text and are for the mouse).
    juce::StringArray ids;
    startWithUserPresets ({ "Mine" }, ids);
    ASSERT_NO_FATAL_FAILURE (openTheUserPresets());
    const auto mine = ids[0];
    ASSERT_TRUE (clickRow (rowOf (mine)));
    ASSERT_TRUE (gui::settle());
    auto& detail = page->getDetailViewComponent();
    ASSERT_TRUE (detail.isVisible());

    // Tab on from the list, over the tabs, into the pane.
    for (int i = 0; i < 12 && ! detail.isParentOf (juce::Component::getCurrentlyFocusedComponent()); ++i)
        ASSERT_TRUE (gui::pressKey (tabPress));
    ASSERT_TRUE (detail.isParentOf (juce::Component::getCurrentlyFocusedComponent())) << gui::describe (juce::Component::getCurrentlyFocusedComponent());

    juce::Array<juce::Component*> walked;
    for (auto* focused = juce::Component::getCurrentlyFocusedComponent(); detail.isParentOf (focused) && ! walked.contains (focused);
         focused = juce::Component::getCurrentlyFocusedComponent())
    {
        SCOPED_TRACE (gui::describe (focused));
        walked.add (focused);
        ASSERT_TRUE (gui::settle());
        EXPECT_TRUE (focusFrameShownRound (*focused, detail));
        gui::snapshot (detail, "tab-" + juce::String (walked.size()) + "-" + focused->getName());
        ASSERT_TRUE (gui::pressKey (tabPress));
    }

    // Every control of the pane once, top to bottom and, on one height, left to right.
    ASSERT_EQ (walked.size(), 3);
    EXPECT_EQ (walked.getLast(), storeButton());
    for (int i = 1; i < walked.size(); ++i)
    {
        const auto before = gui::boundsRelativeTo (*walked[i - 1], detail), now = gui::boundsRelativeTo (*walked[i], detail);
        EXPECT_TRUE (now.getY() > before.getY() || (now.getY() == before.getY() && now.getX() > before.getX()))
            << gui::describe (walked[i - 1]) << " " << before.toString() << " before " << gui::describe (walked[i]) << " " << now.toString();
    }

    // Shift + Tab walks back.
    ASSERT_TRUE (gui::pressKey (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), walked.getLast());
}

TEST_F (LibraryKeys, KeysWhileTheContentIsDisabledDoNothingAndTheFocusComesBackAfter)
{
    juce::StringArray ids;
    startWithUserPresets ({ "One", "Two", "Three" }, ids);
    ASSERT_NO_FATAL_FAILURE (openTheUserPresets());
    ASSERT_TRUE (gui::pressKey (downPress));
    ASSERT_EQ (list().framedRow, 0);

    // Disabled, as while a device connects: the keys reach nothing.
    const auto selected = app->core().model().storage.getSelectedSonoplate();
    ASSERT_TRUE (gui::settle());
    const auto sent = sentBesidesPolls (*app->emulator());
    app->core().views().mainContent().setMainContentEnabled (false);
    for (const auto& key : { downPress, returnPress, tabPress })
        ASSERT_TRUE (gui::pressKey (key));
    EXPECT_EQ (list().framedRow, 0);
    EXPECT_EQ (app->core().model().storage.getSelectedSonoplate(), selected);
    EXPECT_EQ (sentBesidesPolls (*app->emulator()), sent);
    EXPECT_FALSE (content->settingsPageScrollable.isVisible());

    // Enabled again, the list has the keys back where they were.
    app->core().views().mainContent().setMainContentEnabled (true);
    ASSERT_TRUE (gui::settle());
    EXPECT_TRUE (list().listBox->hasKeyboardFocus (true)) << gui::describe (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_TRUE (gui::pressKey (downPress));
    EXPECT_EQ (list().framedRow, 1);
    ASSERT_TRUE (gui::pressKey (returnPress));
    EXPECT_EQ (pickedRows(), std::vector<int> { 1 });
}

// The folder a release before this one kept everything in (data and settings together, under
// ~/.config/Application Support) at the next start: moved into the new folders, or, where a disk has no
// room, kept and used; either way nothing is lost and the user's presets are listed.
class FolderOfTheReleaseBefore : public LibraryInTheApplication
{
protected:
    // A first start in the new folders leaves two user presets, then those folders become the one folder
    // of the release before, in staging (pictures, content packages, database, settings and all).
    void leaveTheFolderOfTheReleaseBefore()
    {
        start();
        waitForTheStartUpThread();
        const auto shipped = storedIds();
        ASSERT_FALSE (shipped.isEmpty());
        {
            juce::SharedResourcePointer<UItoGenericJuceGateway> gateway;
            gateway->copySonoplate (shipped[0], "Kept Lead", mine.getReference (0));
            gateway->copySonoplate (shipped[0], "Kept Rhythm", mine.getReference (1));
        }
        ASSERT_TRUE (mine[0].isNotEmpty() && mine[1].isNotEmpty());
        clientId = app->core().model().storage.settings.getUserSettings()->getValue (SettingsStorage::settingsKeyCid);
        ASSERT_EQ (clientId.length(), 32);
        app->shutdown();
        app.reset();

        const auto folders = ProgramFolders::forDesktop();
        ASSERT_TRUE (folders.data.moveFileTo (staging));
        ASSERT_TRUE (folders.settings.getChildFile ("SonoPlate.Properties").moveFileTo (staging.getChildFile ("SonoPlate.Properties")));
        ASSERT_TRUE (folders.settings.deleteRecursively());
        staging.getChildFile ("SonoPlate.lock").deleteFile();
        ASSERT_TRUE (staging.getChildFile ("databaseV1.sqlite3").existsAsFile());
        ASSERT_TRUE (staging.getChildFile ("img").isDirectory());
        ASSERT_TRUE (staging.getChildFile ("XML").isDirectory());
        left = filesBelow (staging);
    }

    // The staged folder where the release before kept it, in the HOME in use.
    void placeTheFolderOfTheReleaseBefore()
    {
        const auto previous = ProgramFolders::previousFolder();
        ASSERT_TRUE (previous.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (staging.copyDirectoryTo (previous));
        ASSERT_EQ (filesBelow (previous), left);
    }

    // Every file below folder by its relative name, with the digest of its bytes.
    static std::map<juce::String, juce::String> filesBelow (const juce::File& folder)
    {
        std::map<juce::String, juce::String> found;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
            found[file.getRelativePathFrom (folder)] = juce::MD5 (file).toHexString();
        return found;
    }

    // The ids of the presets the User tab lists, down its first rows.
    juce::StringArray listedUserPresets()
    {
        juce::StringArray ids;
        EXPECT_TRUE (gui::click (*librarian().navigationBar.buttons[0]));
        for (int step = 0; step < 4 && list().contentType != Library::jsonKeyUserSonoplateListItems.toString() && list().getNumRows() > 0; ++step)
            EXPECT_TRUE (clickRow (0)) << list().contentType;
        for (int i = 0; i < list().getNumRows(); ++i)
            ids.add (list().getItem (i)[Library::jsonKeySonoplateId].toString());
        ids.sort (false);
        return ids;
    }

    // Started again: both presets listed, the settings read as they were.
    void expectTheUsersPresetsAndSettings()
    {
        start();
        if (HasFatalFailure())
            return;
        auto expected = mine;
        expected.sort (false);
        EXPECT_EQ (listedUserPresets(), expected);
        EXPECT_EQ (app->core().model().storage.settings.getUserSettings()->getValue (SettingsStorage::settingsKeyCid), clientId);
    }

    // Every file is there; the pictures, which no start writes again, hold the same bytes (the content
    // packages may come anew from the loopback service, whose address is another each start).
    void expectEveryFileIn (const juce::File& data, const juce::File& settings)
    {
        for (const auto& [name, digest] : left)
        {
            const auto file = name.startsWith ("SonoPlate.Properties") ? settings.getChildFile (name) : data.getChildFile (name);
            EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
            if (name.startsWith ("img/"))
                EXPECT_EQ (juce::MD5 (file).toHexString(), digest) << file.getFullPathName();
        }
    }

    // Started again in the folder of the release before, which stayed: everything is in it and the log
    // says why, with "<previous>" standing for the folder.
    void expectThePreviousFolderKept (const juce::String& why)
    {
        testsupport::CapturingLogger log;
        expectTheUsersPresetsAndSettings();
        const auto previous = ProgramFolders::previousFolder();
        EXPECT_EQ (app->core().getCacheRoot(), previous);
        expectEveryFileIn (previous, previous);
        const auto lines = log.getLines().joinIntoString ("\n");
        EXPECT_TRUE (lines.contains (why.replace ("<previous>", previous.getFullPathName()))) << lines;
    }

    testsupport::TempFolder scratch { "sonoplate-release-before" };
    const juce::File staging = juce::File (juce::String (scratch.path().string())).getChildFile ("staged");
    juce::StringArray mine { "", "" };
    juce::String clientId;
    std::map<juce::String, juce::String> left;
};

TEST_F (FolderOfTheReleaseBefore, MovesWholeAtTheNextStartAndItsPresetsAreListed)
{
    leaveTheFolderOfTheReleaseBefore();
    placeTheFolderOfTheReleaseBefore();
    ASSERT_FALSE (HasFatalFailure());
    const auto folders = ProgramFolders::forDesktop();

    expectTheUsersPresetsAndSettings();

    expectEveryFileIn (folders.data, folders.settings);
    EXPECT_FALSE (ProgramFolders::previousFolder().getParentDirectory().exists());
    EXPECT_EQ (app->core().getCacheRoot(), folders.data);
}

// A home folder whose disk is full: the files move by renaming, which needs no room, so the program
// starts in the new folders with everything in them.
TEST_F (FolderOfTheReleaseBefore, OnAFullDiskNothingIsLostAndTheProgramStarts)
{
    if (! testsupport::ScratchFileSystem::canMount())
        GTEST_SKIP() << "a full disk needs root to mount";
    leaveTheFolderOfTheReleaseBefore();

    const testsupport::ScratchFileSystem disk (scratch.path() / "home", { "8m", {}, false });
    ASSERT_TRUE (disk.mounted());
    const testsupport::ScopedEnvironment fullHome ("HOME", disk.path().c_str());
    placeTheFolderOfTheReleaseBefore();
    ASSERT_TRUE (disk.fill());
    ASSERT_FALSE (HasFatalFailure());

    expectTheUsersPresetsAndSettings();

    const auto folders = ProgramFolders::inUse();
    expectEveryFileIn (folders.data, folders.settings);
    EXPECT_EQ (folders.data, ProgramFolders::forDesktop().data);
    EXPECT_FALSE (ProgramFolders::previousFolder().exists());
}

// A home folder without a file to spare: the new folders cannot be made, so nothing moves and the program
// starts in the folder of the release before.
TEST_F (FolderOfTheReleaseBefore, WhenTheNewFoldersCannotBeMadeThePreviousOneIsUsed)
{
    if (! testsupport::ScratchFileSystem::canMount())
        GTEST_SKIP() << "a full disk needs root to mount";
    leaveTheFolderOfTheReleaseBefore();

    // Files enough for the folder of the release before and the folders above it.
    const testsupport::ScratchFileSystem disk (scratch.path() / "home", { "8m", std::to_string (left.size() + 16), false });
    ASSERT_TRUE (disk.mounted());
    const testsupport::ScopedEnvironment fullHome ("HOME", disk.path().c_str());
    placeTheFolderOfTheReleaseBefore();
    ASSERT_TRUE (disk.useUpFiles());
    ASSERT_FALSE (HasFatalFailure());

    expectThePreviousFolderKept ("nothing is moved and the program uses <previous>");
}

// The data folder on a disk of its own without room for the database: the files copied there go again,
// the ones renamed come back, and the program starts in the folder of the release before.
TEST_F (FolderOfTheReleaseBefore, WhenTheDataFolderHasNoRoomEverythingStaysAndIsUsed)
{
    if (! testsupport::ScratchFileSystem::canMount())
        GTEST_SKIP() << "a full disk needs root to mount";
    leaveTheFolderOfTheReleaseBefore();

    placeTheFolderOfTheReleaseBefore();
    const testsupport::ScratchFileSystem small (scratch.path() / "data", { "64k", {}, false });
    ASSERT_TRUE (small.mounted());
    const testsupport::ScopedEnvironment dataHome ("XDG_DATA_HOME", small.path().c_str());
    ASSERT_FALSE (HasFatalFailure());

    expectThePreviousFolderKept ("everything stays in <previous> and the program uses it");
    EXPECT_TRUE (filesBelow (juce::File (juce::String (small.path().string()))).empty());
    EXPECT_TRUE (filesBelow (ProgramFolders::forDesktop().settings).empty());
}

TEST_F (LibraryKeys, ReturnHeldOnARowThatLeadsOnOpensItsLevelAndPicksNothingThere)
{
    juce::StringArray ids;
    startWithUserPresets ({ "Alpha", "Beta" }, ids);
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[0]));
    ASSERT_TRUE (gui::settle());
    ASSERT_EQ (list().contentType, Library::jsonKeyProductListItems.toString());
    const auto productRow = rowOfProduct (productCms());
    ASSERT_GE (productRow, 0);

    // Tab on to the list (past the caption's buttons), the frame on the product's row by the arrows.
    for (int i = 0; i < 6 && ! list().listBox->hasKeyboardFocus (true); ++i)
        ASSERT_TRUE (gui::pressKey (tabPress));
    ASSERT_TRUE (list().listBox->hasKeyboardFocus (true)) << gui::describe (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_TRUE (gui::pressKey (juce::KeyPress (juce::KeyPress::homeKey)));
    for (int i = 0; i < productRow; ++i)
        ASSERT_TRUE (gui::pressKey (downPress));
    ASSERT_EQ (list().framedRow, productRow);
    const auto selected = app->core().model().storage.getSelectedSonoplate();

    // Held: the first press opens the product's presets, the repeats land on them and pick none.
    const gui::KeyPressesSeen presses (*list().listBox, returnPress);
    ASSERT_TRUE (gui::keyDown (returnPress));
    const auto repeated = testsupport::pumpUntil ([&presses]
                                                  { return presses.count() >= 4; },
                                                  "the held key's repeats");
    ASSERT_TRUE (gui::keyUp (returnPress));
    ASSERT_TRUE (repeated);
    EXPECT_EQ (list().contentType, Library::jsonKeyUserSonoplateListItems.toString());
    EXPECT_TRUE (pickedRows().empty());
    EXPECT_EQ (app->core().model().storage.getSelectedSonoplate(), selected);
    EXPECT_FALSE (page->getDetailViewComponent().isVisible());
}
