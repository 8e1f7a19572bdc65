// The library's rows in the whole application: where each leads, when back is offered, what an empty tab
// says and how the pane fits its window; real clicks on the shipped content.
#include "LibraryInTheApplication.h"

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
