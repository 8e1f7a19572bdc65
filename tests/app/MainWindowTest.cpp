// The main window: its part in the process-wide command manager (made on first use, emptied by the
// window's destructor), its fixed properties in the core, and the default page's views.
#include "app/ApplicationViews.h"
#include "app/MainWindow.h"

#include "support/app/ApplicationFixture.h"

#include "support/gui/GuiEnvironment.h"

#include <gtest/gtest.h>

TEST (MainWindowCommandManager, IsMadeOnFirstUseAndGoesWithTheWindow)
{
    auto window = std::make_unique<MainWindow> ("SonoPlate");
    EXPECT_EQ (applicationCommandManager, nullptr);

    auto* manager = MainWindow::getApplicationCommandManager();
    ASSERT_NE (manager, nullptr);
    EXPECT_EQ (manager, applicationCommandManager.get());
    EXPECT_EQ (MainWindow::getApplicationCommandManager(), manager);

    window.reset();
    EXPECT_EQ (applicationCommandManager, nullptr);
}

//==============================================================================
// The core's window: its fixed properties, the close button and what its destructor stores.
namespace
{
using ApplicationWindow = testsupport::ApplicationFixture;
}

TEST_F (ApplicationWindow, TitleTitleBarAndLimits)
{
    core().initialise();
    auto* window = core().getMainWindow();
    ASSERT_NE (window, nullptr);

    EXPECT_EQ (window->getName(), "SonoPlate");
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_TRUE (window->isResizable());
    EXPECT_EQ (window->getBackgroundColour(), juce::Colours::black);
    auto* limits = window->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 790);
    EXPECT_EQ (limits->getMinimumHeight(), 600);
    EXPECT_EQ (limits->getMaximumWidth(), 10000);
    EXPECT_EQ (limits->getMaximumHeight(), 10000);

    // No stored geometry on a display over 768 high: the default content size.
    ASSERT_NE (window->getMainContent(), nullptr);
    EXPECT_EQ (window->getMainContent()->getWidth(), 1023);
    EXPECT_EQ (window->getMainContent()->getHeight(), 768);
}

TEST_F (ApplicationWindow, TheCloseButtonAsksToQuitAndTheWindowStoresWhetherItWasFullScreen)
{
    for (const bool fullScreen : { true, false })
    {
        SCOPED_TRACE (fullScreen);
        settings().setValue (SettingsStorage::settingsKeyAppClosedWhileMaximized, ! fullScreen);
        core().initialise();
        core().getMainWindow()->setFullScreen (fullScreen);

        core().getMainWindow()->closeButtonPressed();
        EXPECT_EQ (quitRequests, 1);

        core().shutdown();
        application.reset();
        EXPECT_EQ (settings().getBoolValue (SettingsStorage::settingsKeyAppClosedWhileMaximized), fullScreen);
        EXPECT_EQ (applicationCommandManager, nullptr);
        quitRequests = 0;
    }
}

TEST (EmptyMainContent, ItsViewsOnlyEnableAndDisableThePage)
{
    auto content = makeEmptyMainContent();
    ASSERT_NE (content.component, nullptr);
    ASSERT_NE (content.views, nullptr);

    content.views->setMainContentEnabled (false);
    EXPECT_FALSE (content.component->isEnabled());
    content.views->setMainContentEnabled (true);
    EXPECT_TRUE (content.component->isEnabled());

    EXPECT_EQ (content.views->shownProgressDialog(), 0);
    EXPECT_FALSE (content.views->isLibrarianVisible());
    EXPECT_EQ (content.views->getLibrarianTab(), 0);

    // Once the page is gone the views still answer, doing nothing.
    content.component.reset();
    content.views->setMainContentEnabled (false);
}
