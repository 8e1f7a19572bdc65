// The developer views on the shipped model, in windows of the private display, through real clicks.
#include "devmode/DazevorAvovuDatabaseToolsView.h"
#include "devmode/DazevorAvovuExportCleanDBView.h"
#include "devmode/ReleaseExport.h"
#include "storage/PageCipher.h"
#include "ui/LookAndFeel.h"

#include "support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using testsupport::gui::click;
using testsupport::gui::TestWindow;

// Answers the chooser with a cancel, counting how often it was asked.
class CancellingProvider : public devmode::DirectoryProvider
{
public:
    // The view owns the provider, so a test cannot ask it for the count later. The number is kept
    // in the caller's variable, which must outlive the view.
    explicit CancellingProvider (int& asked)
        : timesAsked (asked)
    {
    }

    juce::File chooseDirectory() override
    {
        ++timesAsked;
        // A default-constructed File names no path, and the export view reads that as the user's
        // cancel.
        return {};
    }

private:
    int& timesAsked;
};

// The tests work on a real model and its database file. They click in the views and then compare
// the labels, the model's rows and the raw bytes of the file.
class DevmodeViews : public testsupport::gui::ShippedModelFixture
{
protected:
    void SetUp() override
    {
        ShippedModelFixture::SetUp();
        lookAndFeel.makeDefault();
    }

    // The default look and feel is reset before the base fixture goes and while the member is
    // still alive, since JUCE keeps only a pointer to the default.
    void TearDown() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ShippedModelFixture::TearDown();
    }

    // Products that should be offered need their beta content key before this call, as the test of
    // the choices does it. The provider given to the view always cancels, so no dialog opens and
    // no export starts.
    std::unique_ptr<DazevorAvovuExportCleanDBView> makeExportView()
    {
        model();
        auto view = std::make_unique<DazevorAvovuExportCleanDBView> (std::make_unique<CancellingProvider> (chooserAsked));
        view->setSize (900, 400);
        return view;
    }

    // Reads the file from disk and not through the model, so a change to the stored bytes shows
    // even if the rows stay equal. It returns a value, which is why it uses EXPECT: ASSERT works
    // only in functions returning void.
    juce::MemoryBlock liveBytes()
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (model().storage.databaseFile.loadFileAsData (bytes));
        return bytes;
    }

    qv_LookAndFeel lookAndFeel;
    int chooserAsked = 0;
};

TEST_F (DevmodeViews, TheExportViewLaysItsChildrenOut)
{
    auto view = makeExportView();

    // The full-width rows leave a margin of 5 on both sides of the 900 pixels. The 300 wide
    // controls start at 295, which is (890 - 300) / 2, and the reset button follows after a gap of
    // 5 at 600.
    EXPECT_EQ (juce::Rectangle<int> (5, 5, 890, 55), view->infoLabel.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (295, 65, 300, 44), view->betaProductComboBox.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (600, 65, 150, 44), view->resetButton.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (5, 114, 890, 55), view->selectedBetaProductsLabel.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (295, 174, 300, 55), view->exportButton.getBounds());
    // The rows above are 5 apart, while this one keeps 20 from the export button: 174 + 55 = 229,
    // and 229 + 20 = 249.
    EXPECT_EQ (juce::Rectangle<int> (5, 249, 890, 55), view->resultLabel.getBounds());

    EXPECT_EQ ("Select any potential beta-products you wish to add to the default-content of the app.", view->infoLabel.getText());
    EXPECT_EQ ("No beta-products have been selected. Will only export default content", view->selectedBetaProductsLabel.getText());
    EXPECT_EQ ("Result of exported content will be posted here. Be paitient. This takes a while.", view->resultLabel.getText());
    EXPECT_EQ ("Select additional product", view->betaProductComboBox.getTextWhenNothingSelected());
    EXPECT_EQ ("Reset", view->resetButton.getButtonText());
    EXPECT_EQ ("Export clean database", view->exportButton.getButtonText());
}

TEST_F (DevmodeViews, ChoosingAndResettingBetaProducts)
{
    auto& products = model().products.products;
    // Indexes 0 and 2 are used below. The product between them gets no key, so a list that offered
    // neighbours by mistake would show.
    ASSERT_GE (products.size(), 3);
    products[0]->betaContentKey = "KEY-A";
    products[2]->betaContentKey = "KEY-B";
    const auto a = products[0]->midiId, b = products[2]->midiId;
    const auto nameA = products[0]->productName, nameB = products[2]->productName;

    auto view = makeExportView();
    TestWindow window (*view);

    // Only the products with beta content are offered, in list order.
    ASSERT_EQ (2, view->betaProductComboBox.getNumItems());
    // The item ids are the products' midi ids and not their places in the list, so a selection
    // leads straight to its product.
    EXPECT_EQ (a, view->betaProductComboBox.getItemId (0));
    EXPECT_EQ (nameA, view->betaProductComboBox.getItemText (0));
    EXPECT_EQ (b, view->betaProductComboBox.getItemId (1));

    // The first product is chosen twice to show that a repeated choice is not added again: a, a, b
    // gives the list a, b.
    for (const auto id : { a, a, b })
    {
        // A combo box reports nothing when the id it already shows is set again. Emptying it
        // silently first makes the second choice of a product a real change, and the synchronous
        // notification has run when the next line is reached.
        view->betaProductComboBox.setSelectedId (0, juce::dontSendNotification);
        view->betaProductComboBox.setSelectedId (id, juce::sendNotificationSync);
    }

    EXPECT_EQ (juce::Array<int> ({ a, b }), view->selectedBetaProducts);
    EXPECT_EQ ("The following has been selected for beta-content download: \"" + nameA + "\", \"" + nameB + "\".",
               view->selectedBetaProductsLabel.getText());

    ASSERT_TRUE (click (view->resetButton));

    // Id 0 is how a combo box says that nothing is selected. The loop is pumped because the box
    // may be emptied only after the click has returned.
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return view->betaProductComboBox.getSelectedId() == 0; }));
    EXPECT_TRUE (view->selectedBetaProducts.isEmpty());
    EXPECT_EQ ("", view->betaProductComboBox.getText());
    EXPECT_EQ ("No beta-products have been selected. Will only export default content", view->selectedBetaProductsLabel.getText());

    // The asynchronous change that follows the reset selects nothing again.
    ASSERT_TRUE (testsupport::drainMessages());
    EXPECT_TRUE (view->selectedBetaProducts.isEmpty());
}

TEST_F (DevmodeViews, ACancelledChooserChangesNothing)
{
    auto view = makeExportView();
    TestWindow window (*view);
    // The row count and the bytes are taken before the click, as the state the cancelled export
    // has to leave behind.
    const auto rows = model().storage.getAllSonoplates().size();
    const auto before = liveBytes();

    ASSERT_TRUE (click (view->exportButton));

    EXPECT_EQ (1, chooserAsked);
    EXPECT_EQ ("Export Failed. User failed to choose a directory.", view->resultLabel.getText());
    EXPECT_EQ (before, liveBytes());
    EXPECT_EQ (rows, model().storage.getAllSonoplates().size());
    // The backup copy would lie beside the live file. A cancel must end before one is made.
    EXPECT_FALSE (model().storage.databaseFile.getSiblingFile ("databaseV1.sqlite3.backup").exists());
}

TEST_F (DevmodeViews, TheToolButtonsSwitchTheLiveFile)
{
    // The model is built before the view, whose buttons work on the model's database file.
    model();
    DazevorAvovuDatabaseToolsView view;
    view.setSize (900, 200);
    EXPECT_EQ (juce::Rectangle<int> (295, 5, 300, 55), view.encryptButton.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (295, 65, 300, 55), view.decryptButton.getBounds());
    EXPECT_EQ ("Encrypt database", view.encryptButton.getButtonText());
    EXPECT_EQ ("Decrypt database", view.decryptButton.getButtonText());

    TestWindow window (view);
    const auto presets = model().storage.getAllSonoplates().size();
    // With no presets the equal counts below would prove nothing.
    ASSERT_GT (presets, 0);
    // The shipped file starts out encrypted, which the first click relies on. The temporary block
    // lives until the end of the full expression, so the pointer into it is valid during the call.
    ASSERT_TRUE (storage::PageCipher::hasFileMarker (static_cast<const uint8_t*> (liveBytes().getData())));

    ASSERT_TRUE (click (view.decryptButton));
    // A plain SQLite file starts with these 16 bytes, of which the last is the zero, so the
    // comparison covers the zero too.
    EXPECT_EQ (0, std::memcmp (liveBytes().getData(), "SQLite format 3\0", 16));
    // The rows are read through the same running model, so it must still be able to read its
    // storage after the file has changed form.
    EXPECT_EQ (presets, model().storage.getAllSonoplates().size());

    ASSERT_TRUE (click (view.encryptButton));
    // The second click brings the marker back, so the switch works in both directions within one
    // session.
    EXPECT_TRUE (storage::PageCipher::hasFileMarker (static_cast<const uint8_t*> (liveBytes().getData())));
    EXPECT_EQ (presets, model().storage.getAllSonoplates().size());
}
} // namespace
