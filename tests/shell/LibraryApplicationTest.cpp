// The library page in the whole application: the shell's real views, the loopback content service and
// the device emulator; input through the kit.
#include "support/gui/GuiTest.h"
#include "support/shell/ApplicationUnderTest.h"

#include "library/CustomListItemContentComponent.h"
#include "library/LibrarianPage.h"

namespace gui = testsupport::gui;
using testsupport::ApplicationUnderTest;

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
        app = std::make_unique<ApplicationUnderTest> (ApplicationUnderTest::Options { true, withLibrary(), device, true });
        app->start();
        content = app->mainContent();
        ASSERT_NE (content, nullptr);
        page = dynamic_cast<LibrarianPage*> (content->libraryPage.get());
        ASSERT_NE (page, nullptr);

        ASSERT_TRUE (testsupport::pumpUntil ([this]
                                             { return ! page->isLibrarianGettingReady(); },
                                             "content ready",
                                             30000));
        ASSERT_TRUE (gui::settle());
        if (content->popupWindow.isVisible() && content->popupWindow.popupComponent == &content->whatsNewInThisVersionDialog)
        {
            ASSERT_TRUE (gui::click (*content->whatsNewInThisVersionDialog.buttons.getLast()));
            ASSERT_TRUE (testsupport::pumpUntil ([this]
                                                 { return ! content->popupWindow.isVisible(); },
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
}
