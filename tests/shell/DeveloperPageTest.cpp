// The developer page in the whole application with the program's own page maker: built with the main
// content and never shown by what the program does; only the main content's own call shows the window and
// only the first export command shows the first dialog.
#include "devmode/DazevorAvovuDeveloperPage.h"

#include "support/gui/GuiTest.h"
#include "support/shell/ApplicationUnderTest.h"

#include "app/ApplicationCommandIds.h"
#include "app/MainWindow.h"

namespace gui = testsupport::gui;
using testsupport::ApplicationUnderTest;

namespace
{
// Every command the process-wide manager is asked to invoke, in order.
class InvokedCommands : private juce::ApplicationCommandManagerListener
{
public:
    InvokedCommands() { MainWindow::getApplicationCommandManager()->addListener (this); }
    ~InvokedCommands() override { MainWindow::getApplicationCommandManager()->removeListener (this); }

    bool anyDeveloperDialogCommand() const
    {
        for (auto id : ids)
            if (id >= ApplicationCommandIds::showSaveSchemeSelectorDialog && id <= ApplicationCommandIds::showXmlSonoplateSaveResultDialog)
                return true;
        return false;
    }

    juce::Array<juce::CommandID> ids;

private:
    void applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo& info) override { ids.add (info.commandID); }
    void applicationCommandListChanged() override {}
};
} // namespace

TEST (DeveloperPageInTheApplication, StaysHiddenUntilTheContentShowsIt)
{
    modeltests::ScopedHome home;
    ApplicationUnderTest::Options options { true, {}, testsupport::DeviceProfile::fromProductTable (35), true };
    options.shell.pages.makeDeveloperPage = devmode::makeDeveloperPage;
    ApplicationUnderTest app (std::move (options));
    InvokedCommands invoked;
    app.start();

    auto* content = app.mainContent();
    ASSERT_NE (content, nullptr);
    auto* page = dynamic_cast<DazevorAvovuDeveloperPage*> (content->developerPage.get());
    ASSERT_NE (page, nullptr);
    content->setSize (1100, 700);

    const auto developerDialogUp = [content, page]
    {
        if (! content->popupWindow.isVisible())
            return false;
        for (auto id = ApplicationCommandIds::showSaveSchemeSelectorDialog; id <= ApplicationCommandIds::showXmlSonoplateSaveResultDialog; id += 0x10)
            if (content->popupWindow.popupComponent == page->getDialogFor (id))
                return true;
        return false;
    };
    const auto expectNeverShown = [&] (const char* after)
    {
        SCOPED_TRACE (after);
        EXPECT_FALSE (page->window.isVisible());
        EXPECT_FALSE (page->window.isShowing());
        EXPECT_FALSE (content->developerViewHolder.isVisible());
        EXPECT_FALSE (developerDialogUp());
        EXPECT_FALSE (invoked.anyDeveloperDialogCommand());
    };
    expectNeverShown ("the start");

    // Content ready (what is new shows first), the pedal found: its select-slot popup behind the notice.
    ASSERT_TRUE (testsupport::pumpUntil ([content]
                                         { return content->dialogs.getQueue().contains (ApplicationCommandIds::showSelectSonoplateSlotPopup); },
                                         "the select-slot popup asked for",
                                         30000));
    expectNeverShown ("content ready and the pedal connecting");
    ASSERT_TRUE (gui::settle());
    ASSERT_TRUE (gui::click (*content->dialogs.get<WhatsNewInThisVersionDialog>().buttons.getLast()));
    ASSERT_TRUE (testsupport::pumpUntil ([content]
                                         { return content->popupWindow.popupComponent == &content->dialogs.get<ActionDialog>(); },
                                         "the select-slot popup"));

    // The pedal's knob on a preset slot: its preset opens.
    const std::string announcement = "Preset: 09";
    app.emulator()->sendCommand (0x0F, testsupport::FrameBytes (announcement.begin(), announcement.end()));
    ASSERT_TRUE (testsupport::pumpUntil ([content]
                                         { return ! content->popupWindow.isVisible(); },
                                         "the select-slot popup hidden",
                                         10000));
    expectNeverShown ("a preset opened");

    MainContentComponent::invokeCommand (ApplicationCommandIds::showSettings);
    ASSERT_TRUE (content->settingsPageScrollable.isVisible());
    ASSERT_TRUE (gui::settle());
    ASSERT_TRUE (gui::click (content->settingsPageScrollable.okButton));
    ASSERT_TRUE (testsupport::pumpUntil ([content]
                                         { return ! content->settingsPageScrollable.isVisible(); },
                                         "the settings closed"));
    expectNeverShown ("the settings opened and closed");

    // What the library's navigation buttons invoke (the library page is not built here).
    for (auto id : { ApplicationCommandIds::userButtonPressed, ApplicationCommandIds::libraryButtonPressed, ApplicationCommandIds::favoritesButtonPressed, ApplicationCommandIds::boardsButtonPressed, ApplicationCommandIds::templatesButtonPressed })
        MainContentComponent::invokeCommand (id);
    ASSERT_TRUE (gui::settle());
    expectNeverShown ("each navigation command");

    // The first export command shows the selector in the popup host.
    ASSERT_FALSE (content->isDialogShowing());
    MainContentComponent::invokeCommand (ApplicationCommandIds::showSaveSchemeSelectorDialog);
    EXPECT_TRUE (content->popupWindow.isVisible());
    EXPECT_EQ (content->popupWindow.popupComponent, &page->saveSchemeSelectorDialog);
    EXPECT_TRUE (page->saveSchemeSelectorDialog.isShowing());
    ASSERT_TRUE (gui::click (*page->saveSchemeSelectorDialog.buttons.getFirst()));
    EXPECT_FALSE (content->isDialogShowing());

    // The content's own call: the window over the right-hand area, at most 640 wide.
    content->showDeveloperView();
    ASSERT_TRUE (gui::settle());
    const auto rightHand = content->contentArea.getWidth();
    EXPECT_TRUE (content->developerViewHolder.isVisible());
    EXPECT_EQ (content->developerViewHolder.getBounds(), juce::Rectangle<int> (0, 0, juce::jmin (rightHand, 640), 700));
    EXPECT_EQ (page->window.getBounds(), juce::Rectangle<int> (0, 0, juce::jmin (rightHand, 640), 700));
    EXPECT_TRUE (page->window.isShowing());
    EXPECT_EQ (page->window.getTabs().getBounds(), juce::Rectangle<int> (0, 54, juce::jmin (rightHand, 640) - 5, 700 - 59));
}
