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
