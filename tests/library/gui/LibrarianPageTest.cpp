// The library page with real widgets: its layout and drawing, the start state, the tabs and board mode
// through real clicks, the guides, the scroll position, row selection, the back step and the import.
#include "LibrarianFixture.h"

#include "library/CustomListItemContentComponent.h"

namespace librariantests
{
namespace
{
using namespace Library;

juce::String text (const juce::var& document)
{
    return juce::JSON::toString (document, false, 15);
}

juce::var listDocument (int rows, const juce::var& uiState = {})
{
    juce::Array<juce::var> items;
    for (int i = 0; i < rows; ++i)
    {
        auto* row = new juce::DynamicObject();
        row->setProperty (jsonKeyPrimaryText, "Row " + juce::String (i));
        items.add (juce::var (row));
    }

    auto* document = new juce::DynamicObject();
    document->setProperty (jsonKeyContentType, jsonKeySonoplateListItems.toString());
    document->setProperty (jsonKeyItems, items);
    if (! uiState.isVoid())
        document->setProperty (jsonKeyUiState, uiState);
    return juce::var (document);
}

juce::var makeUiState (const juce::var& listYPos, const juce::var& back, const juce::var& caption)
{
    auto* state = new juce::DynamicObject();
    if (! listYPos.isVoid())
        state->setProperty ("listYPos", listYPos);
    if (! back.isVoid())
        state->setProperty ("visibleBackButton", back);
    if (! caption.isVoid())
        state->setProperty ("textContentFrame", caption);
    return juce::var (state);
}

class LibrarianPageTests : public LibrarianTest
{
};

TEST_F (LibrarianPageTests, LaysItsChildrenOutAt380By800)
{
    auto& page = showPage (false);
    page.userButtonPressed(); // shows the import button
    ASSERT_TRUE (gui::settle());

    gui::expectBounds (page.navigationBar, { 0, 735, 380, 60 });
    gui::expectBounds (page.topLabel, { 40, 0, 380, 54 });
    gui::expectBounds (page.searchResultsList, { 0, 54, 380, 730 });
    gui::expectBounds (page.settingsButton, { 332, 8, 36, 28 });
    gui::expectBounds (page.importButton, { 206, 13, 122, 28 });
    gui::expectBounds (page.backButton, { 12, 12, 36, 36 });
    gui::expectBounds (page.gettingReadyLabel, { 38, 400, 304, 40 });
    gui::expectBounds (page.boardsLoadingLabel, { 10, 266, 360, 40 });
    for (const auto* guide : std::initializer_list<const juce::Component*> { &page.userGuide, &page.favoriteGuide, &page.boardsGuide, &page.boardsFWUpdateGuide })
        gui::expectBounds (*guide, { 0, 54, 380, 676 });

    // The list box stops one pixel above the bar.
    gui::expectBounds (*page.searchResultsList.listBox, { 0, 54, 380, 680 }, &page);

    // The guide's label and picture.
    gui::expectBounds (*page.userGuide.label, { 10, 67, 360, 135 }, &page.userGuide);
    gui::expectBounds (*page.userGuide.image, { 10, 242, 360, 338 }, &page.userGuide);
    EXPECT_EQ (page.favoriteGuide.image, nullptr);
}

TEST_F (LibrarianPageTests, DrawsItsGroundAndTheBackChevron)
{
    auto& page = showPage (false);
    gui::expectColourAt (page, { 20, 60 }, juce::Colour (0xff0e222c)); // under the list, no rows

    navigateBackButton back;
    back.setSize (36, 36);
    juce::Image image (juce::Image::ARGB, 36, 36, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        back.paintButton (g, false, false);
    }

    // Points on the stroke through (9, 7.3), (1.8, 14.5), (9, 21.7), none beside it.
    for (const auto& p : { juce::Point<int> (8, 8), juce::Point<int> (5, 11), juce::Point<int> (2, 14), juce::Point<int> (5, 18), juce::Point<int> (8, 21) })
    {
        const auto pixel = image.getPixelAt (p.x, p.y);
        EXPECT_GE (pixel.getAlpha(), 128) << p.toString();
        EXPECT_TRUE (gui::coloursMatch (pixel.withAlpha (1.0f), juce::Colour (0xffe2e2e2), 3)) << p.toString() << " " << pixel.toString();
    }
    for (const auto& p : { juce::Point<int> (14, 14), juce::Point<int> (9, 28), juce::Point<int> (20, 5), juce::Point<int> (1, 2) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();
}

TEST_F (LibrarianPageTests, StartsGettingReadyOnTemplatesUntilTheContentIsReady)
{
    auto& page = showPage (false);

    EXPECT_EQ (page.currentTab, 2);
    EXPECT_TRUE (page.navigationBar.buttons[2]->getToggleState());
    EXPECT_FALSE (page.navigationBar.isEnabled());
    EXPECT_TRUE (page.gettingReadyLabel.isVisible());
    EXPECT_EQ (page.gettingReadyLabel.getText(), "Getting ready ...");
    EXPECT_EQ (guides(), "0000");
    EXPECT_FALSE (page.backButton.isVisible());
    EXPECT_FALSE (page.importButton.isVisible());
    EXPECT_FALSE (page.boardsLoadingLabel.isVisible());
    EXPECT_TRUE (this->page->isLibrarianGettingReady());
    EXPECT_TRUE (vm().jsonText().isEmpty());

    // Before the content is ready a refresh hands the list the empty text and changes nothing else.
    page.refreshSearch (true);
    EXPECT_EQ (list().getNumRows(), 0);
    EXPECT_EQ (page.topLabel.getText(), "");

    this->page->finishLibrarianGettingReady();
    EXPECT_FALSE (this->page->isLibrarianGettingReady());
    EXPECT_EQ (page.gettingReadyLabel.getParentComponent(), nullptr);
    EXPECT_TRUE (page.navigationBar.isEnabled());
    EXPECT_EQ (page.topLabel.getText(), "Templates");
    EXPECT_EQ (list().contentType, "Sonoplate item"); // one template chain in the fixture
    EXPECT_TRUE (vm().jsonText().isNotEmpty());

    // A second content-ready changes nothing.
    vm().setJsonText ("kept");
    this->page->finishLibrarianGettingReady();
    EXPECT_EQ (vm().jsonText(), "kept");
}

TEST_F (LibrarianPageTests, TabClicksInvokeTheirCommandsInBarOrderAndSwitchTheView)
{
    auto& page = showPage();

    // clang-format off
    const struct { int tab; juce::CommandID command; int view; const char* caption; bool import; } cases[] = {
        { 0, 0x300000, 3, "User SonoPlates",   true  },
        { 1, 0x300010, 0, "Artist Sonoplates", false },
        { 2, 0x300030, 1, "Templates",         false },
        { 3, 0x300020, 2, "Favorites",         false },
        { 0, 0x300000, 3, "User SonoPlates",   true  },
        { 2, 0x300030, 1, "Templates",         false },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        commands->clear();
        clickTab (c.tab);
        EXPECT_EQ (invoked(), std::vector<juce::CommandID> { c.command }) << c.caption;
        EXPECT_EQ (page.currentTab, c.tab);
        EXPECT_EQ (vm().currentView, c.view);
        EXPECT_EQ (page.topLabel.getText(), c.caption);
        EXPECT_EQ (page.importButton.isVisible(), c.import) << c.caption;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (page.navigationBar.buttons[i]->getToggleState(), i == c.tab) << c.caption << " button " << i;
    }
}

TEST_F (LibrarianPageTests, GuidesFollowTheTabTheRowsAndTheDevice)
{
    auto& page = showPage();

    // With rows no guide shows on any tab.
    for (const auto tab : { 0, 1, 2, 3 })
    {
        clickTab (tab);
        EXPECT_GT (list().getNumRows(), 0) << tab;
        EXPECT_EQ (guides(), "0000") << tab;
    }

    // Empty lists: User and Favorites show theirs, Library and Templates none.
    for (const auto& id : { fx::annaLead, fx::bertDeep })
        ASSERT_TRUE (model().storage.updateSonoplateFavorite (id, false));
    page.boardsLoadingLabel.setVisible (true);
    page.favoritesButtonPressed();
    EXPECT_EQ (list().getNumRows(), 0);
    EXPECT_EQ (guides(), "0100");
    EXPECT_EQ (page.favoriteGuide.label->getText(), "You have no favorites");
    EXPECT_FALSE (page.boardsLoadingLabel.isVisible());

    list().setListItems (listDocument (0));
    for (const auto tab : { 1, 2 })
    {
        page.currentTab = tab;
        page.updateGetStartedGuides();
        EXPECT_EQ (guides(), "0000") << tab;
    }
    page.currentTab = 0;
    page.updateGetStartedGuides();
    EXPECT_EQ (guides(), "1000");
    page.importButton.setVisible (true);
    gui::snapshot (page, "user-guide");

    // The boards tab with an empty list: by the device; the loading label stays as it was.
    page.boardsButtonPressed();
    page.boardsLoadingLabel.setVisible (true);
    page.updateGetStartedGuides();
    EXPECT_EQ (guides(), "0010");
    EXPECT_TRUE (page.boardsLoadingLabel.isVisible());
    gui::snapshot (page, "boards-guide");

    connect (52); // asks for firmware 1.3.6
    model().connectedProduct.firmwareVersion = (1 << 24) | (3 << 16) | 5;
    page.updateGetStartedGuides();
    EXPECT_EQ (guides(), "0001");

    model().connectedProduct.firmwareVersion = (1 << 24) | (3 << 16) | 6;
    page.updateGetStartedGuides();
    EXPECT_EQ (guides(), "0000");
    EXPECT_TRUE (page.boardsLoadingLabel.isVisible());
}

TEST_F (LibrarianPageTests, TheBoardGuideNamesTheProductsWithBoards)
{
    EXPECT_EQ (Librarian::boardsGuideText ({}), "To load your boards please connect  to your PC or Mac using Bluetooth (if available) or a USB cable.");
    EXPECT_EQ (Librarian::boardsGuideText ({ "N" }), "To load your boards please connect N to your PC or Mac using Bluetooth (if available) or a USB cable.");
    EXPECT_EQ (Librarian::boardsGuideText ({ "A", "B" }), "To load your boards please connect A or B to your PC or Mac using Bluetooth (if available) or a USB cable.");
    EXPECT_EQ (Librarian::boardsGuideText ({ "A", "B", "C", "D" }), "To load your boards please connect A, B, C or D to your PC or Mac using Bluetooth (if available) or a USB cable.");

    // The page's own guide: the runtime products with boards, in list order.
    auto& page = showPage();
    juce::StringArray withBoards;
    for (const auto* product : model().products.products)
        if (product->hasBoards)
            withBoards.add (product->productName);
    ASSERT_FALSE (withBoards.isEmpty());
    EXPECT_EQ (page.namesOfBoardProducts(), withBoards);
    EXPECT_EQ (page.boardsGuide.label->getText(), Librarian::boardsGuideText (withBoards));
    ASSERT_NE (page.boardsGuide.image, nullptr);
    EXPECT_EQ (page.boardsGuide.image->getImage().getWidth(), 618);
    EXPECT_EQ (page.userGuide.image->getImage().getHeight(), 582);
}

TEST_F (LibrarianPageTests, BoardModeFollowsTheConnectedDevice)
{
    auto& page = showPage();
    const auto listTakesClicks = [this]
    {
        auto& box = *list().listBox;
        bool self = false, children = false;
        box.getInterceptsMouseClicks (self, children);
        return self && children;
    };

    // No device: nothing invoked, but leaving the boards tab still leaves board mode, once.
    clickTab (4);
    EXPECT_EQ (invoked(), std::vector<juce::CommandID> { 0x300025 });
    EXPECT_TRUE (page.boardMode);
    EXPECT_FALSE (page.waitingForBoardModeAck);
    commands->clear();
    clickTab (1);
    clickTab (2);
    EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x300010, 0x200341, 0x300030 }));
    EXPECT_FALSE (page.boardMode);

    // A command-protocol board: no "Enter board mode", the list stays clickable.
    connect (258);
    commands->clear();
    clickTab (4);
    EXPECT_EQ (invoked(), std::vector<juce::CommandID> { 0x300025 });
    EXPECT_TRUE (listTakesClicks());
    clickTab (2);

    // A SysEx board: "Enter board mode", clicks off until the device acknowledges.
    model().setConnected (false, 0);
    connect (52);
    commands->clear();
    clickTab (4);
    EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x300025, 0x200340 }));
    EXPECT_TRUE (page.waitingForBoardModeAck);
    EXPECT_FALSE (listTakesClicks());
    EXPECT_TRUE (this->page->isLibrarianInBoardMode());
    EXPECT_TRUE (this->page->libraryShowsBoards());

    this->page->onBoardModeAcknowledged();
    EXPECT_FALSE (page.waitingForBoardModeAck);
    EXPECT_TRUE (listTakesClicks());

    // The device's toggle sets the wait again; a disconnection clears board mode only.
    this->page->enterLibrarianDeviceBoardMode();
    EXPECT_TRUE (page.waitingForBoardModeAck);
    EXPECT_FALSE (listTakesClicks());
    this->page->clearLibrarianBoardMode();
    EXPECT_FALSE (page.boardMode);

    // Another tab makes the list clickable again even without the acknowledgement, and leaves board
    // mode only when it was still set.
    commands->clear();
    clickTab (0);
    EXPECT_EQ (invoked(), std::vector<juce::CommandID> { 0x300000 });
    EXPECT_TRUE (listTakesClicks());
}

TEST_F (LibrarianPageTests, TheScrollPositionComesFromTheLevelOrStays)
{
    // 24 rows in a list box of 720 pixels: 840 pixels to scroll.
    auto& page = showPage (true, 840);
    list().setListItems (listDocument (24));
    ASSERT_EQ (viewport().getViewedComponent()->getHeight() - viewport().getViewHeight(), 840);

    // clang-format off
    const struct { juce::var position; int y; } cases[] = {
        { 0.25, 210 }, { -0.5, 0 }, { 1.0, 840 }, { 2.0, 840 }, { 0, 0 }, { juce::var ("0.5"), 0 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        viewport().setViewPosition (0, 100);
        page.updateUiElementsFromJson (text (listDocument (24, makeUiState (c.position, true, "Caption"))).toRawUTF8());
        EXPECT_EQ (viewport().getViewPositionY(), c.y) << c.position.toString();
        EXPECT_DOUBLE_EQ (page.getListScrollFraction(), c.y / 840.0);
    }

    // Without "listYPos" the list goes to the top; without "uiState" nothing moves.
    viewport().setViewPosition (0, 300);
    page.updateUiElementsFromJson (text (listDocument (24, makeUiState ({}, true, "Caption"))).toRawUTF8());
    EXPECT_EQ (viewport().getViewPositionY(), 0);
    viewport().setViewPosition (0, 300);
    page.updateUiElementsFromJson (text (listDocument (24)).toRawUTF8());
    EXPECT_EQ (viewport().getViewPositionY(), 300);
}

TEST_F (LibrarianPageTests, RefreshKeepsThePositionOrTakesTheLevels)
{
    auto& page = showPage (true, 300);
    page.libraryButtonPressed();
    const auto products = list().getNumRows();
    ASSERT_EQ (products, 3);

    // A list box of 180 pixels shows under three rows: 15 pixels to scroll.
    ASSERT_GT (viewport().getViewedComponent()->getHeight(), viewport().getViewHeight());
    viewport().setViewPosition (0, 10);
    page.refreshSearch (true);
    EXPECT_EQ (viewport().getViewPositionY(), 10);

    page.refreshSearch (false); // the level's saved position is the top
    EXPECT_EQ (viewport().getViewPositionY(), 0);
}

TEST_F (LibrarianPageTests, SelectingARowShowsThePaneOrScrollsBoardsToTheTop)
{
    auto& page = showPage();
    page.libraryButtonPressed();
    ASSERT_EQ (list().contentType, "Product list items");

    // Ostrel Pedal, then Anna's group: her only preset's detail.
    const auto products = list().getNumRows();
    int ostrel = -1;
    for (int i = 0; i < products; ++i)
        if ((int) list().getItem (i)[jsonKeyProductCmsID] == fx::ostrelPedal)
            ostrel = i;
    ASSERT_GE (ostrel, 0);
    ASSERT_TRUE (clickRow (ostrel));
    EXPECT_EQ (list().contentType, "Sonoplate list items");
    EXPECT_TRUE (page.backButton.isVisible());
    EXPECT_TRUE (invoked().empty());

    int anna = -1;
    for (int i = 0; i < list().getNumRows(); ++i)
        if (list().getItem (i)[jsonKeyArtistId].toString() == fx::anna)
            anna = i;
    ASSERT_GE (anna, 0);
    commands->clear();
    host.relayouts = 0;
    ASSERT_TRUE (clickRow (anna));

    EXPECT_EQ (pane->calls, juce::StringArray ({ "setSonoplate " + fx::annaLead }));
    EXPECT_TRUE (pane->detail.isVisible());
    EXPECT_FALSE (pane->empty.isVisible());
    EXPECT_EQ (host.relayouts, 1);
    EXPECT_EQ (invoked(), std::vector<juce::CommandID> { 0x100066 });
    EXPECT_EQ (list().contentType, "Sonoplate list items") << "the list keeps its rows";

    // A board row (the boards list takes no row clicks; the page is told directly): the list goes to the
    // top.
    connect (52);
    model().connectedProduct.allBoardsReceived = true;
    for (int i = 0; i < 20; ++i)
    {
        const juce::ScopedLock hold (model().connectedProduct.boardLock);
        model().products.setBoard ("board-" + juce::String (i), "Board " + juce::String (i), { "-1", "-1", "-1", "-1", "-1" }, { nullptr, nullptr, nullptr, nullptr, nullptr }, i, i);
    }
    page.boardsButtonPressed();
    ASSERT_EQ (list().contentType, "Boards list items");
    ASSERT_GT (list().getNumRows(), 15);
    viewport().setViewPosition (0, 400);
    ASSERT_EQ (viewport().getViewPositionY(), 400);
    commands->clear();
    page.searchResultsListRowSelected (12);
    EXPECT_EQ (vm().detailDocument[jsonKeyContentType].toString(), "Board item");
    EXPECT_EQ (viewport().getViewPositionY(), 0);
    EXPECT_TRUE (invoked().empty());
}

TEST_F (LibrarianPageTests, TheBackStepReevaluatesTheGuidesOnlyOnTheUserTab)
{
    auto& page = showPage();
    page.libraryButtonPressed();
    list().getContentForRowIfOnscreen (0);
    page.searchResultsListRowSelected (0);
    ASSERT_TRUE (page.backButton.isVisible());

    // Library: a guide left showing stays.
    page.userGuide.setVisible (true);
    ASSERT_TRUE (gui::click (page.backButton));
    EXPECT_EQ (list().contentType, "Product list items");
    EXPECT_FALSE (page.backButton.isVisible());
    EXPECT_EQ (page.topLabel.getText(), "Artist Sonoplates");
    EXPECT_EQ (guides(), "1000");

    // User: the same step re-evaluates them.
    page.userButtonPressed();
    page.searchResultsListRowSelected (0);
    ASSERT_TRUE (page.backButton.isVisible());
    page.userGuide.setVisible (true);
    ASSERT_TRUE (gui::click (page.backButton));
    EXPECT_GT (list().getNumRows(), 0);
    EXPECT_EQ (guides(), "0000");
}

TEST_F (LibrarianPageTests, TheImportTakesTheConfirmedChoiceOnly)
{
    auto& page = showPage();
    page.userButtonPressed();
    ASSERT_TRUE (page.importButton.isVisible());

    ASSERT_TRUE (gui::click (page.importButton));
    ASSERT_EQ (chooser->requests.size(), 1u);
    const auto& request = chooser->requests[0];
    EXPECT_EQ (request.title, "Choose sonoplates");
    EXPECT_EQ (request.patterns, "*.spr");
    // Never used before: the user's home.
    EXPECT_EQ (request.initialLocation, juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    EXPECT_EQ (request.flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::canSelectMultipleItems);

    const juce::Array<juce::File> two { juce::File ("/tmp/a.spr"), juce::File ("/tmp/b.spr") };
    ASSERT_TRUE (chooser->answer (two));
    EXPECT_EQ (page.filesToImport, two);
    EXPECT_EQ (this->page->getFilesToImport(), two);
    EXPECT_EQ (invoked(), std::vector<juce::CommandID> { 0x800110 });

    // Cancelled: the earlier choice stays, nothing is invoked. It opened where the files came from, and
    // the settings keep that folder for the next start.
    commands->clear();
    ASSERT_TRUE (gui::click (page.importButton));
    ASSERT_EQ (chooser->requests.size(), 2u);
    EXPECT_EQ (chooser->requests[1].initialLocation, juce::File ("/tmp"));
    EXPECT_EQ (model().storage.settings.getUserSettings()->getValue (SettingsStorage::settingsKeyLastImportFolder), "/tmp");
    ASSERT_TRUE (chooser->answer ({}));
    EXPECT_EQ (page.filesToImport, two);
    EXPECT_TRUE (invoked().empty());

    // The settings button.
    ASSERT_TRUE (gui::click (page.settingsButton));
    EXPECT_EQ (invoked(), std::vector<juce::CommandID> { 0x500000 });
}

TEST_F (LibrarianPageTests, TextsThatCannotBeAppliedChangeNothing)
{
    auto& page = showPage();
    page.libraryButtonPressed();
    const auto rows = list().getNumRows();
    const auto caption = page.topLabel.getText();

    for (const char* bad : { (const char*) nullptr, "", "{", "not json", "null" })
    {
        EXPECT_EQ (page.updateFromJsonString (bad), "") << (bad != nullptr ? bad : "(null)");
        page.updateUiElementsFromJson (bad);
        EXPECT_EQ (list().getNumRows(), rows);
        EXPECT_EQ (page.topLabel.getText(), caption);
    }

    // An unknown content type applies only its ui state; keys of other types read as absent.
    EXPECT_EQ (page.updateFromJsonString (R"({ "Content type": "Mystery", "Items": [1, 2], "uiState": { "textContentFrame": 5, "visibleBackButton": "yes" } })"), "Mystery");
    EXPECT_EQ (list().getNumRows(), rows);
    EXPECT_EQ (page.topLabel.getText(), "");
    EXPECT_FALSE (page.backButton.isVisible());

    EXPECT_EQ (page.updateFromJsonString (R"({ "Content type": 7, "uiState": [ 1 ] })"), "");
    EXPECT_EQ (page.updateFromJsonString (R"({ "Content type": "Board item", "uiState": { "visibleBackButton": true, "textContentFrame": "Board" } })"), "Board item");
    EXPECT_TRUE (page.backButton.isVisible());
    EXPECT_EQ (page.topLabel.getText(), "Board");
    EXPECT_TRUE (pane->calls.isEmpty());

    // A preset detail without an item: the pane is hidden and the empty view shown.
    pane->detail.setVisible (true);
    pane->empty.setVisible (false);
    EXPECT_EQ (page.updateFromJsonString (R"({ "Content type": "Sonoplate item", "Items": [] })"), "Sonoplate item");
    EXPECT_FALSE (pane->detail.isVisible());
    EXPECT_TRUE (pane->empty.isVisible());
    EXPECT_TRUE (pane->calls.isEmpty());

    // With one: the pane gets the first item.
    EXPECT_EQ (page.updateFromJsonString (R"({ "Content type": "Sonoplate item", "Items": [ { "Sonoplate id": "x1" }, { "Sonoplate id": "x2" } ] })"), "Sonoplate item");
    EXPECT_EQ (pane->calls, juce::StringArray ({ "setSonoplate x1" }));
}
} // namespace
} // namespace librariantests
