// The whole application with the shell's real views on the kit's display: the start-up and shut-down
// with the main content, the window geometry kept across starts, and the settings overlay.
#include "support/gui/GuiTest.h"
#include "support/shell/ApplicationUnderTest.h"

#include "device/CommandProtocolMessages.h"
#include "library/LibrarianPage.h"
#include "storage/ProgramFolders.h"

namespace gui = testsupport::gui;
using testsupport::ApplicationUnderTest;

namespace
{
// The settings file as the next start reads it.
juce::String storedSetting (const juce::String& key)
{
    SettingsStorage settings (ProgramFolders::forDesktop().settings);
    return settings.getUserSettings()->getValue (key);
}
} // namespace

class WholeApplication : public ::testing::Test
{
protected:
    std::unique_ptr<ApplicationUnderTest> start (ApplicationUnderTest::Options options = {})
    {
        auto app = std::make_unique<ApplicationUnderTest> (std::move (options));
        app->start();
        return app;
    }

    modeltests::ScopedHome home;
};

TEST_F (WholeApplication, StartsWithTheShellAndKeepsTheWindowGeometryForTheNextStart)
{
    juce::Rectangle<int> closedAt;
    {
        auto app = start ({ true, {}, std::nullopt, false });
        auto* window = app->window();
        ASSERT_NE (window, nullptr);
        auto* content = app->mainContent();
        ASSERT_NE (content, nullptr);
        EXPECT_FALSE (content->isEnabled()); // until the core has its content

        window->setTopLeftPosition (40, 50);
        content->setSize (1100, 700);
        ASSERT_TRUE (gui::settle());
        EXPECT_EQ (content->contentArea.getBounds(), juce::Rectangle<int> (383, 0, 717, 700));
        // The gap between the library column and the content area shows the content's own ground.
        EXPECT_EQ (gui::colourAt (*content, { 381, 300 }), juce::Colour (MainContentComponent::backgroundColour));
        closedAt = content->getScreenBounds();
        app->shutdown();
    }

    EXPECT_EQ (storedSetting ("appScreenSizeWidth"), "1100");
    EXPECT_EQ (storedSetting ("appScreenSizeHeight"), "700");
    EXPECT_EQ (storedSetting ("appScreenPositionX"), juce::String (closedAt.getX()));
    EXPECT_EQ (storedSetting ("appScreenPositionY"), juce::String (closedAt.getY()));
    EXPECT_EQ (storedSetting ("appClosedWhileMaximized"), "0");

    auto again = start ({ true, {}, std::nullopt, false });
    auto* content = again->mainContent();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getWidth(), 1100);
    EXPECT_EQ (content->getHeight(), 700);
    EXPECT_EQ (content->getStoredSizeAndPosition(), closedAt);
}

TEST_F (WholeApplication, SettingsOverlayOpensAndItsOkButtonReturns)
{
    ShellOptions shell;
    shell.pages.makeLibraryPage = makeProgramLibraryPage;
    auto app = start ({ true, shell, std::nullopt, false });
    auto* content = app->mainContent();
    ASSERT_NE (content, nullptr);
    auto* page = dynamic_cast<LibrarianPage*> (content->libraryPage.get());
    ASSERT_NE (page, nullptr);

    // The core's own message brings the interface back, as after content-ready.
    app->core().handleMessage (EnableUserInterfaceMessage (true));
    ASSERT_TRUE (content->isEnabled());
    ASSERT_TRUE (gui::settle());

    // The library page's settings button.
    ASSERT_TRUE (gui::click (page->librarian.settingsButton));
    ASSERT_TRUE (testsupport::pumpUntil ([content]
                                         { return content->settingsPageScrollable.isVisible(); },
                                         "the settings overlay"));
    ASSERT_TRUE (gui::settle());

    ASSERT_TRUE (gui::click (content->settingsPageScrollable.okButton));
    EXPECT_TRUE (testsupport::pumpUntil ([content]
                                         { return ! content->settingsPageScrollable.isVisible(); }));
}

TEST_F (WholeApplication, AConnectingPedalWithThreeSlotsAsksForOneOfThem)
{
    auto app = start ({ true, {}, testsupport::DeviceProfile::fromProductTable (35), true });
    auto* content = app->mainContent();
    ASSERT_NE (content, nullptr);
    const auto selectSlotShown = [content]
    { return content->popupWindow.isVisible() && content->popupWindow.popupComponent == &content->dialogs.get<ActionDialog>(); };

    // Content ready (a first start shows what is new then; the pedal is looked for only after it), the
    // pedal found and its replies in: the select-slot popup waits behind the notice.
    ASSERT_TRUE (testsupport::pumpUntil ([content]
                                         { return content->dialogs.getQueue().contains (0x201100); },
                                         "the select-slot popup asked for",
                                         30000));
    ASSERT_EQ (content->popupWindow.popupComponent, &content->dialogs.get<WhatsNewInThisVersionDialog>());
    EXPECT_FALSE (selectSlotShown());

    ASSERT_TRUE (gui::settle());
    ASSERT_TRUE (gui::click (*content->dialogs.get<WhatsNewInThisVersionDialog>().buttons.getLast()));
    EXPECT_TRUE (testsupport::pumpUntil (selectSlotShown));

    EXPECT_TRUE (content->dialogs.get<ActionDialog>().text.contains ("SonoPlate 1, 2 or 3"));
    EXPECT_TRUE (content->isEnabled());
    EXPECT_TRUE (app->core().model().connected.load());

    // The pedal's knob turned to one of its preset slots, then to another preset.
    const auto announce = [&app] (const std::string& text)
    { app->emulator()->sendCommand (0x0F, testsupport::FrameBytes (text.begin(), text.end())); };
    announce ("Preset: 09");
    EXPECT_TRUE (testsupport::pumpUntil ([content]
                                         { return ! content->popupWindow.isVisible(); },
                                         "the select-slot popup hidden",
                                         10000));
    announce ("Preset: 07");
    EXPECT_TRUE (testsupport::pumpUntil (selectSlotShown, "the select-slot popup again", 10000));
}
