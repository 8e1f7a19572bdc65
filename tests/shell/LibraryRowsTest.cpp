// The library's rows in the whole application: where each leads, when back is offered, what an empty tab
// says and how the pane fits its window; real clicks on the shipped content.
#include "LibraryInTheApplication.h"

#include "app/MainWindow.h"

TEST_F (LibraryInTheApplication, BackIsOfferedOnlyWhereItLeadsToAnotherLevel)
{
    start();
    waitForTheStartUpThread();

    // Bass templates exist for one product only: the Templates root passes straight to it, and back
    // would show the same list again.
    choose (&SettingsPage::bassButton);
    if (HasFatalFailure())
        return;
    ASSERT_EQ (librarian().currentTab, 2);
    ASSERT_GT (list().getNumRows(), 0);
    ASSERT_NE (list().contentType, Library::jsonKeyProductListItems.toString());
    EXPECT_FALSE (librarian().backButton.isVisible());
    gui::snapshot (librarian(), "bass-templates");
    const auto passed = rows();

    // A row picked there shows its preset beside the same list: still nothing to go back to.
    ASSERT_TRUE (clickRow (0));
    ASSERT_TRUE (gui::settle());
    EXPECT_EQ (rows(), passed);
    EXPECT_FALSE (librarian().backButton.isVisible());

    // Every instrument again, and one product left with a single preset: its row shows that preset
    // beside the product list, which is the tab's root, so there is no back either.
    choose (&SettingsPage::allButton);
    if (HasFatalFailure())
        return;
    const auto product = firstText ("SELECT cmsId FROM product WHERE name='Ambrel Noise Gate'");
    ASSERT_TRUE (product.isNotEmpty());
    execute (("DELETE FROM sonoplate WHERE productId=" + product + " AND id != (SELECT MIN(id) FROM sonoplate WHERE productId=" + product + ")").toRawUTF8());
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[1]));
    ASSERT_TRUE (gui::settle());
    ASSERT_EQ (list().contentType, Library::jsonKeyProductListItems.toString());
    const auto products = rows();
    const auto row = rowOfProduct (product.getIntValue());
    ASSERT_GE (row, 0);
    ASSERT_TRUE (clickRow (row));
    ASSERT_TRUE (gui::settle());
    EXPECT_EQ (rows(), products);
    EXPECT_TRUE (page->getDetailViewComponent().isVisible());
    EXPECT_FALSE (librarian().backButton.isVisible());
    gui::snapshot (*content, "one-preset-beside-the-products");
}

TEST_F (LibraryInTheApplication, EveryTabSaysWhatItHoldsAndThePaneFollowsTheList)
{
    constexpr int bassPedal = 14; // keeps no boards
    start (testsupport::DeviceProfile::fromProductTable (bassPedal));
    const auto name = juce::String (productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()).findLast (bassPedal)->displayName);

    // The Pedal tab of a device without boards says so instead of staying blank.
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[4]));
    ASSERT_TRUE (gui::settle());
    EXPECT_EQ (list().getNumRows(), 0);
    EXPECT_TRUE (librarian().noBoardsGuide.isVisible());
    ASSERT_NE (librarian().noBoardsGuide.label, nullptr);
    EXPECT_EQ (librarian().noBoardsGuide.label->getText().toStdString(), "Your Bass product keeps no preset boards.");
    EXPECT_TRUE (librarian().noBoardsGuide.label->isShowing());
    EXPECT_FALSE (librarian().boardsGuide.isVisible() || librarian().boardsFWUpdateGuide.isVisible());
    gui::snapshot (librarian(), "pedal-tab-without-boards");

    // The User tab with the pedal connected asks for no connection.
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[0]));
    ASSERT_TRUE (gui::settle());
    ASSERT_EQ (list().getNumRows(), 0);
    ASSERT_TRUE (librarian().userGuide.isVisible());
    ASSERT_NE (librarian().userGuide.label, nullptr);
    EXPECT_EQ (librarian().userGuide.label->getText().toStdString(), "Select a template to start making your own sonoplates.");
    EXPECT_FALSE (librarian().userGuide.image->isVisible());
    gui::snapshot (librarian(), "user-tab-connected");

    // Unplugged: the guide asks for the device again, with its picture; the Pedal tab asks for a board.
    app->ports().removePorts (name);
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return ! app->core().model().connected.load(); },
                                         "the pedal gone",
                                         10000));
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return librarian().userGuide.label != nullptr && librarian().userGuide.label->getText().startsWith ("Connect your SonoPlate product"); },
                                         "the guide asking for a device"));
    EXPECT_TRUE (librarian().userGuide.isVisible());
    EXPECT_TRUE (librarian().userGuide.image->isVisible());
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[4]));
    ASSERT_TRUE (gui::settle());
    EXPECT_FALSE (librarian().noBoardsGuide.isVisible());
    EXPECT_TRUE (librarian().boardsGuide.isVisible());

    // A preset picked in the Library tab and starred: the Favorites tab lists it, and the pane stays.
    auto& detail = page->getDetailViewComponent();
    openALibraryPresetList();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (clickRow (0));
    ASSERT_TRUE (gui::settle());
    ASSERT_TRUE (detail.isVisible());
    auto* star = favouriteButton();
    ASSERT_NE (star, nullptr);
    ASSERT_TRUE (gui::click (*star));
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[3]));
    ASSERT_TRUE (gui::settle());
    ASSERT_EQ (list().getNumRows(), 1);
    EXPECT_TRUE (detail.isVisible());

    // Another tab whose list lacks the preset: the pane goes.
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[2]));
    ASSERT_TRUE (gui::settle());
    EXPECT_FALSE (detail.isVisible());
    EXPECT_TRUE (page->getEmptyContentViewComponent().isVisible());
    gui::snapshot (*content, "templates-after-a-library-pick");

    // A settings change sends the tab to its root, which holds no preset: the pane goes.
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[1]));
    ASSERT_TRUE (gui::settle());
    ASSERT_EQ (list().contentType, Library::jsonKeySonoplateListItems.toString());
    ASSERT_TRUE (clickRow (1));
    ASSERT_TRUE (gui::settle());
    ASSERT_TRUE (detail.isVisible());
    choose (&SettingsPage::byArtistButton);
    if (HasFatalFailure())
        return;
    ASSERT_EQ (list().contentType, Library::jsonKeyArtistListItems.toString());
    EXPECT_FALSE (detail.isVisible());
}

namespace
{
// Every control on show in the pane and the whole artist picture lie inside the pane's panel (it ends 5
// short of the right edge), and the description's buttons stand clear of the description.
void expectEverythingInside (juce::Component& pane, const juce::String& where)
{
    const auto panel = pane.getLocalBounds().withTrimmedRight (5);

    for (auto* child : gui::findAll (pane, [] (juce::Component& c)
                                     { return c.isShowing() && c.getParentComponent() != nullptr; }))
    {
        // The parts of a control are its own business.
        if (child->getParentComponent() != &pane)
            continue;
        EXPECT_TRUE (panel.contains (gui::boundsRelativeTo (*child, pane))) << where << ": " << gui::describe (child) << " at " << gui::boundsRelativeTo (*child, pane).toString() << " outside " << panel.toString();
    }

    // The picture is a circle as tall as its component: whole only where the component is as wide.
    if (auto* picture = gui::findByName (pane, "artistImage"); picture != nullptr && picture->isShowing())
        EXPECT_GE (picture->getWidth(), picture->getHeight()) << where;

    auto* description = gui::findByName (pane, "descriptionEditor");
    for (const auto* name : { "editDescriptionButton", "saveDescriptionButton", "cancelDescriptionButton" })
        if (auto* button = gui::findByName (pane, name); button != nullptr && button->isShowing() && description != nullptr)
            EXPECT_FALSE (button->getBounds().intersects (description->getBounds())) << where << ": " << name;
}
} // namespace

TEST_F (LibraryInTheApplication, ThePaneFitsItsWindowAtEverySize)
{
    start();
    auto* pane = dynamic_cast<DetailViewPane*> (page->detailPane.get());
    ASSERT_NE (pane, nullptr);
    auto& view = pane->detailView.getSonoplateView();
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const juce::Point<int> sizes[] = { { MainWindow::minimumWidth, MainWindow::minimumHeight },
                                       { app->window()->getWidth(), app->window()->getHeight() },
                                       { MainWindow::minimumWidth, screen.getHeight() },
                                       { screen.getWidth(), MainWindow::minimumHeight },
                                       { screen.getWidth(), screen.getHeight() } };
    const auto everySize = [&] (const juce::String& what, juce::Component& view)
    {
        auto& window = *app->window();
        for (const auto& size : sizes)
        {
            window.setSize (size.x, size.y);
            ASSERT_TRUE (gui::settle());
            ASSERT_TRUE (view.isShowing());
            expectEverythingInside (view, what + " at " + size.toString());
            if (size == sizes[0])
                gui::snapshot (*content, what + "-minimum");
            if (size == sizes[4])
                gui::snapshot (*content, what + "-screen");
        }
        window.setSize (sizes[1].x, sizes[1].y);
        ASSERT_TRUE (gui::settle());
    };

    // A maker's preset, with its artist's picture.
    openALibraryPresetList();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (clickRow (0));
    ASSERT_TRUE (gui::settle());
    ASSERT_TRUE (view.isShowing());
    everySize ("artist-preset", view);
    if (HasFatalFailure())
        return;

    // A user preset whose description may be written, with its pencil: a copy of a template, with the
    // local artist's presets editable (the program started again on that content).
    waitForTheStartUpThread();
    execute ("INSERT OR IGNORE INTO artist (creatorId, name) VALUES ('local', 'Local User')");
    execute ("UPDATE artist SET canBeEdited=1 WHERE creatorId='local'");
    app->shutdown();
    app.reset();
    start();
    if (HasFatalFailure())
        return;
    pane = dynamic_cast<DetailViewPane*> (page->detailPane.get());
    ASSERT_NE (pane, nullptr);
    auto& userView = pane->detailView.getSonoplateView();
    juce::SharedResourcePointer<UItoGenericJuceGateway> gateway;
    juce::String mine;
    gateway->copySonoplate (firstText ("SELECT id FROM sonoplate WHERE creatorId='1210' AND readPermission>0 ORDER BY id"), "Mine", mine);
    ASSERT_TRUE (mine.isNotEmpty());
    execute (("UPDATE sonoplate SET readPermission=1 WHERE id='" + mine + "'").toRawUTF8());
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[0]));
    for (int step = 0; step < 4 && list().contentType != Library::jsonKeyUserSonoplateListItems.toString(); ++step)
        ASSERT_TRUE (clickRow (0)) << list().contentType;
    ASSERT_GE (rowOf (mine), 0);
    ASSERT_TRUE (clickRow (rowOf (mine)));
    ASSERT_TRUE (gui::settle());
    ASSERT_TRUE (userView.isShowing());
    ASSERT_NE (gui::findByName (userView, "editDescriptionButton"), nullptr);
    ASSERT_TRUE (gui::findByName (userView, "editDescriptionButton")->isShowing());
    everySize ("user-preset", userView);
    if (HasFatalFailure())
        return;

    // No device has given a serial number or a build: the settings page's device block shows none.
    openTheSettingsPage();
    if (HasFatalFailure())
        return;
    auto& settings = content->settingsPageScrollable;
    settings.viewport.setViewPosition (0, settings.page.serialLabel.getY() - 60);
    ASSERT_TRUE (gui::settle());
    EXPECT_EQ (settings.page.serialLabel.getText(), "");
    EXPECT_EQ (settings.page.deviceBuildLabel.getText(), "");
    EXPECT_EQ (gui::findByText (settings.page, "Serial number: ?"), nullptr);
    gui::snapshot (settings, "settings-without-a-device");
}

namespace
{
// The shipped content's two bass products share the name "Bass product"; their presets carry no effect
// template, and those of the first no effect the content knows.
constexpr int bassProduct = 34450; // the bass pedal of MIDI id 14
constexpr int otherBassProduct = 42755;
} // namespace

TEST_F (LibraryInTheApplication, TheRowOfAProductNameLeadsToThePresetsOfEveryProductOfThatName)
{
    constexpr int bassPedal = 14;
    start (testsupport::DeviceProfile::fromProductTable (bassPedal));
    ASSERT_EQ (productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()).findLast (bassPedal)->cmsProductId, bassProduct);
    auto bassPresets = texts ("SELECT id FROM sonoplate WHERE isUser=0 AND productId IN (" + juce::String (bassProduct) + "," + juce::String (otherBassProduct) + ")");
    bassPresets.sort (false);
    ASSERT_EQ (bassPresets.size(), 8);

    // The Library tab by product: one row for the name, marked as the connected pedal's.
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[1]));
    ASSERT_TRUE (gui::settle());
    ASSERT_EQ (list().contentType, Library::jsonKeyProductListItems.toString());
    int row = -1;
    for (int i = 0; i < list().getNumRows(); ++i)
        if (list().getItem (i)[Library::jsonKeyPrimaryText].toString() == "Bass product")
        {
            EXPECT_LT (row, 0) << "a second row of the name";
            row = i;
        }
    ASSERT_GE (row, 0);
    EXPECT_TRUE ((bool) list().getItem (row)[Library::jsonKeySonoplateIsForConnectedProduct]);
    list().listBox->scrollToEnsureRowIsOnscreen (row);
    ASSERT_TRUE (gui::settle());
    gui::snapshot (librarian(), "the-bass-row");

    // Below it, the presets of both products: every one of them is reached.
    const auto productOf = [this] (const juce::String& id)
    { return firstText ("SELECT productId FROM sonoplate WHERE id='" + id + "'").getIntValue(); };
    ASSERT_TRUE (clickRow (row));
    ASSERT_TRUE (gui::settle());
    ASSERT_EQ (list().contentType, Library::jsonKeySonoplateListItems.toString());
    juce::StringArray reached;
    walk (
        "Bass product",
        1,
        [&] (const juce::String& id, const juce::String& where)
        { EXPECT_TRUE (productOf (id) == bassProduct || productOf (id) == otherBassProduct) << where << " " << id; },
        reached);
    if (HasFatalFailure())
        return;
    reached.sort (false);
    EXPECT_EQ (reached.joinIntoString (" ").toStdString(), bassPresets.joinIntoString (" ").toStdString());
    gui::snapshot (*content, "below-the-bass-row");

    // A preset of the pedal's own product stores; one of the other product's does not.
    const auto openTheGroupOf = [this] (const juce::String& artist) -> bool
    {
        for (int i = 0; i < list().getNumRows(); ++i)
            if (list().getItem (i)[Library::jsonKeyArtistId].toString() == artist)
                return clickRow (i) && gui::settle();
        return false;
    };
    const auto onlyInTheFirst = firstText ("SELECT creatorId FROM sonoplate WHERE productId=" + juce::String (bassProduct) + " AND creatorId NOT IN (SELECT creatorId FROM sonoplate WHERE productId=" + juce::String (otherBassProduct) + ") ORDER BY creatorId");
    ASSERT_TRUE (openTheGroupOf (onlyInTheFirst));
    ASSERT_TRUE (page->getDetailViewComponent().isVisible());
    ASSERT_EQ (productOf (app->core().model().storage.getSelectedSonoplate()->id), bassProduct);
    auto* store = storeButton();
    ASSERT_NE (store, nullptr);
    ASSERT_TRUE (store->isEnabled()) << store->getButtonText();
    ASSERT_TRUE (gui::click (*store));
    EXPECT_TRUE (testsupport::pumpUntil ([this]
                                         { return storesReceived() == 1; },
                                         "the store at the pedal",
                                         10000));
    gui::snapshot (*content, "stored");

    const auto other = firstText ("SELECT id FROM sonoplate WHERE productId=" + juce::String (otherBassProduct));
    const auto otherArtist = artistOf (other);
    ASSERT_TRUE (openTheGroupOf (otherArtist));
    if (rowOf (other) >= 0)
        ASSERT_TRUE (clickRow (rowOf (other)) && gui::settle());
    ASSERT_EQ (app->core().model().storage.getSelectedSonoplate()->id, other);
    EXPECT_FALSE (storeButton()->isEnabled());

    // Two artists of one name: one row of the name, leading to the presets of both.
    waitForTheStartUpThread();
    const auto renamed = firstText ("SELECT creatorId FROM sonoplate WHERE productId=" + juce::String (bassProduct) + " AND creatorId != '" + otherArtist + "' ORDER BY creatorId");
    const auto sharedName = firstText ("SELECT name FROM artist WHERE creatorId='" + otherArtist + "'");
    execute (("UPDATE artist SET name='" + sharedName.replace ("'", "''") + "' WHERE creatorId='" + renamed + "'").toRawUTF8());
    app->shutdown();
    app.reset();
    start (testsupport::DeviceProfile::fromProductTable (bassPedal));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[1]));
    ASSERT_TRUE (gui::settle());
    for (int i = 0; i < list().getNumRows(); ++i)
        if (list().getItem (i)[Library::jsonKeyPrimaryText].toString() == "Bass product")
            ASSERT_TRUE (clickRow (i) && gui::settle());
    int groupsOfTheName = 0, groupRow = -1;
    for (int i = 0; i < list().getNumRows(); ++i)
        if (list().getItem (i)[Library::jsonKeySecondaryText].toString() == "by " + sharedName)
        {
            ++groupsOfTheName;
            groupRow = i;
        }
    ASSERT_EQ (groupsOfTheName, 1);
    ASSERT_TRUE (clickRow (groupRow));
    ASSERT_TRUE (gui::settle());
    juce::StringArray ofTheName;
    for (int i = 0; i < list().getNumRows(); ++i)
        ofTheName.add (artistOf (list().getItem (i)[Library::jsonKeySonoplateId].toString()));
    EXPECT_TRUE (ofTheName.contains (renamed) && ofTheName.contains (otherArtist)) << ofTheName.joinIntoString (" ");
    EXPECT_EQ (ofTheName.size(), (int) texts ("SELECT id FROM sonoplate WHERE productId IN (" + juce::String (bassProduct) + "," + juce::String (otherBassProduct) + ") AND creatorId IN ('" + renamed + "','" + otherArtist + "')").size());
    gui::snapshot (librarian(), "the-presets-of-two-artists-of-one-name");
}

TEST_F (LibraryInTheApplication, ByArtistAProductWithoutEffectsLeadsStraightToItsPresets)
{
    start();
    choose (&SettingsPage::byArtistButton);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[1]));
    ASSERT_TRUE (gui::settle());
    ASSERT_EQ (list().contentType, Library::jsonKeyArtistListItems.toString());
    auto bassPresets = texts ("SELECT id FROM sonoplate WHERE isUser=0 AND productId IN (" + juce::String (bassProduct) + "," + juce::String (otherBassProduct) + ")");
    bassPresets.sort (false);

    // Each artist, then its bass presets' row: the presets, or the one preset in the pane.
    const auto artists = rows();
    auto& detail = page->getDetailViewComponent();
    juce::StringArray reached;
    bool shown = false;
    for (int a = 0; a < artists.size(); ++a)
    {
        ASSERT_TRUE (clickRow (a));
        ASSERT_TRUE (gui::settle());
        const auto products = rows();
        int bass = -1;
        for (int i = 0; i < products.size(); ++i)
            if (list().getItem (i)[Library::jsonKeySecondaryText].toString() == "for Bass product")
                bass = i;

        if (bass >= 0)
        {
            const auto before = app->core().model().storage.getSelectedSonoplate();
            ASSERT_TRUE (clickRow (bass));
            ASSERT_TRUE (gui::settle());
            const auto where = artists[a] + " > Bass product";
            EXPECT_FALSE (librarian().emptyListGuide.isVisible()) << where;

            if (rows() == products)
            {
                // Its one preset, in the pane.
                const auto opened = app->core().model().storage.getSelectedSonoplate();
                ASSERT_NE (opened, nullptr) << where;
                EXPECT_NE (opened, before) << where;
                EXPECT_TRUE (detail.isVisible()) << where;
                reached.add (opened->id);
            }
            else
            {
                ASSERT_EQ (list().contentType, Library::jsonKeySonoplateListItems.toString()) << where;
                ASSERT_GT (list().getNumRows(), 0) << where;
                for (int i = 0; i < list().getNumRows(); ++i)
                    reached.add (list().getItem (i)[Library::jsonKeySonoplateId].toString());
                if (! shown)
                    gui::snapshot (librarian(), "the-bass-presets-of-an-artist");
                shown = true;
            }
        }

        for (int k = 0; k < 6 && list().contentType != Library::jsonKeyArtistListItems.toString(); ++k)
        {
            ASSERT_TRUE (librarian().backButton.isVisible());
            ASSERT_TRUE (gui::click (librarian().backButton));
            ASSERT_TRUE (gui::settle());
        }
        ASSERT_EQ (rows(), artists);
    }

    reached.sort (false);
    EXPECT_EQ (reached.joinIntoString (" ").toStdString(), bassPresets.joinIntoString (" ").toStdString());
}
