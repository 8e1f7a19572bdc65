// The main window: its part in the process-wide command manager (made on first use, emptied by the
// window's destructor), its fixed properties in the core, and the default page's views.
#include "app/ApplicationViews.h"
#include "app/MainWindow.h"

#include "support/app/ApplicationFixture.h"

#include "support/gui/Facts.h"
#include "support/gui/GuiEnvironment.h"
#include "support/gui/JuceX11.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

    content.views->mainContent().setMainContentEnabled (false);
    EXPECT_FALSE (content.component->isEnabled());
    content.views->mainContent().setMainContentEnabled (true);
    EXPECT_TRUE (content.component->isEnabled());

    EXPECT_EQ (content.views->mainContent().shownProgressDialog(), 0);
    EXPECT_FALSE (content.views->library().isLibrarianVisible());
    EXPECT_EQ (content.views->library().getLibrarianTab(), 0);

    // Once the page is gone the views still answer, doing nothing.
    content.component.reset();
    content.views->mainContent().setMainContentEnabled (false);
}

//==============================================================================
// The window's very first frame, before the program has painted anything: what the X server shows.
namespace
{
// The screen's pixels in the area, as the X server composes them.
juce::Image screenPixels (::Display* display, juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
    auto* taken = ::XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), static_cast<unsigned> (area.getWidth()), static_cast<unsigned> (area.getHeight()), AllPlanes, ZPixmap);
    if (taken == nullptr)
        return {};

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (taken, x, y);
            image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> ((pixel >> 16) & 0xff), static_cast<juce::uint8> ((pixel >> 8) & 0xff), static_cast<juce::uint8> (pixel & 0xff)));
        }

    XDestroyImage (taken);
    return image;
}
} // namespace

TEST (MainWindowFirstFrame, ShowsTheLookAndFeelsGroundBeforeItsFirstPaint)
{
    auto* display = testsupport::gui::display().connection();
    ASSERT_NE (display, nullptr);

    // A light desktop below, where a window without a ground of its own flashes white.
    const auto root = DefaultRootWindow (display);
    ::XSetWindowBackground (display, root, WhitePixel (display, DefaultScreen (display)));
    ::XClearWindow (display, root);
    ::XSync (display, False);

    const juce::Colour ground (0xff0e222c);
    juce::LookAndFeel_V4 lookAndFeel;
    lookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, ground);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    {
        // Placed and shown by its constructor; no message is handled before the pixels are read, so the
        // program has painted nothing yet.
        MainWindow window ("SonoPlate");
        testsupport::gui::detail::syncJuceConnection();
        ::XSync (display, False);

        const auto bounds = window.getScreenBounds();
        ASSERT_FALSE (bounds.isEmpty());
        // With the desktop around it, for a person to see the window against it.
        const auto shown = bounds.expanded (40).getIntersection ({ 0, 0, DisplayWidth (display, DefaultScreen (display)), DisplayHeight (display, DefaultScreen (display)) });
        const auto pixels = screenPixels (display, shown);
        ASSERT_TRUE (pixels.isValid());
        testsupport::gui::snapshot (pixels, "first-frame");

        for (const auto point : { bounds.getCentre(), bounds.getTopLeft() + juce::Point<int> (5, 5), bounds.getBottomRight() - juce::Point<int> (5, 5) })
        {
            const auto local = point - shown.getTopLeft();
            EXPECT_EQ (pixels.getPixelAt (local.x, local.y).getARGB(), ground.getARGB()) << "at " << point.toString() << ": not the look and feel's ground";
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    ::XSetWindowBackground (display, root, BlackPixel (display, DefaultScreen (display)));
    ::XClearWindow (display, root);
    ::XSync (display, False);
}
