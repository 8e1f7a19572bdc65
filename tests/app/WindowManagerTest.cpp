// The program's main window under a real window manager (openbox, started on the test's private display):
// it opens where it was closed, start after start; closed maximised it opens maximised and un-maximises to
// the size it had before, painted whole at once; a stored rectangle is brought onto the screen, or refused
// when its size is not a window's own here.

#include <gtest/gtest.h>

#include "storage/SettingsStorage.h"
#include "support/TempFolder.h"
#include "support/gui/GuiEnvironment.h"
#include "support/gui/ProgramProcess.h"

#include <juce_graphics/juce_graphics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is handed to posix_spawnp() below, so openbox
// inherits the test's environment, and with it the DISPLAY it connects to.
extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;
using testsupport::gui::findViewableWindow;

// Asks about every 50 ms and returns true as soon as the condition holds. The condition is called
// many times, so it may keep a count between calls, as waitUntilPlaced() does.
bool waitFor (const std::function<bool()>& condition, Clock::duration bound)
{
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
    // One last look after the deadline, for a condition that came true during the final sleep.
    return condition();
}

// Returns the items of a 32-bit property, at most 64 of them. An empty result can mean that the
// property is missing, has another type, is empty or could not be read; callers cannot tell these
// apart.
std::vector<long> longsOf (Display* display, Window window, const char* property, Atom wantedType)
{
    std::vector<long> atoms;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (::XGetWindowProperty (display, window, ::XInternAtom (display, property, False), 0, 64, False, wantedType, &type, &format, &count, &left, &data) == Success
        && data != nullptr)
    {
        // Xlib hands out items of format 32 as C longs, which take 8 bytes each on 64-bit Linux.
        // Reading them as 32-bit integers would give wrong values.
        if (type == wantedType && format == 32)
            for (unsigned long i = 0; i < count; ++i)
                atoms.push_back (reinterpret_cast<long*> (data)[i]);
        ::XFree (data);
    }
    return atoms;
}

bool isMaximised (Display* display, Window window)
{
    const auto state = longsOf (display, window, "_NET_WM_STATE", XA_ATOM);
    const auto holds = [&] (const char* name)
    { return std::find (state.begin(), state.end(), static_cast<long> (::XInternAtom (display, name, False))) != state.end(); };
    // Both directions must be set: a window stretched only in height does not count as maximised.
    return holds ("_NET_WM_STATE_MAXIMIZED_VERT") && holds ("_NET_WM_STATE_MAXIMIZED_HORZ");
}

// The window's client area on the screen.
juce::Rectangle<int> clientArea (Display* display, Window window)
{
    // Under a window manager the window sits inside a frame, and XGetGeometry gives its place
    // within that frame. The second call replaces x and y by the place on the root window: a
    // client at 1, 20 in a frame at 100, 50 comes out at 101, 70.
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    ::XGetGeometry (display, window, &root, &x, &y, &width, &height, &border, &depth);
    ::XTranslateCoordinates (display, window, root, 0, 0, &x, &y, &child);
    return { x, y, static_cast<int> (width), static_cast<int> (height) };
}

// The screen's pixel at the point, as the X server composes it.
juce::Colour pixelOnScreen (Display* display, juce::Point<int> point)
{
    // Read from the root window, not the program's, so it is what the screen shows there. The
    // point must lie on the screen, or the X server answers with an error.
    auto* taken = ::XGetImage (display, DefaultRootWindow (display), point.x, point.y, 1, 1, AllPlanes, ZPixmap);
    if (taken == nullptr)
        return {};

    const auto pixel = XGetPixel (taken, 0, 0);
    XDestroyImage (taken);
    // Takes the pixel as 0xRRGGBB: 0x060e12 gives red 6, green 14, blue 18.
    return juce::Colour (static_cast<juce::uint8> ((pixel >> 16) & 0xff), static_cast<juce::uint8> ((pixel >> 8) & 0xff), static_cast<juce::uint8> (pixel & 0xff));
}

bool near (juce::Colour a, juce::Colour b)
{
    // Each channel may be off by 3, so rounding in a blended colour does not matter: 14 and 17
    // match, 14 and 18 do not. Alpha is not compared.
    const auto close = [] (juce::uint8 x, juce::uint8 y)
    { return std::abs (static_cast<int> (x) - static_cast<int> (y)) <= 3; };
    return close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen()) && close (a.getBlue(), b.getBlue());
}

// Maximises or restores the window the way a pager or a title-bar double click asks the window manager to.
void askToMaximise (Display* display, Window window, bool maximise = true)
{
    // The message names the window but goes to the root window, where the window manager listens.
    // It is only a request and the state changes some time later, so callers wait on isMaximised()
    // afterwards.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = ::XInternAtom (display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximise ? 1 : 0; // add or remove
    // Both directions travel in one message, so the window manager changes them together.
    event.xclient.data.l[1] = static_cast<long> (::XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = static_cast<long> (::XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1; // a user's request
    ::XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    ::XFlush (display);
}

// openbox on the test's display, for the test's life.
class WindowManager
{
public:
    // Starts openbox and waits up to 30 seconds until it has announced itself on the root window.
    // A failure does not throw; it leaves running false, which the test has to check before it
    // starts the program.
    explicit WindowManager (Display* display)
    {
        const char* argv[] = { "openbox", "--sm-disable", nullptr };
        // posix_spawnp returns an error number on failure and may leave pid undefined, so pid is
        // set back to 0, the mark for nothing to stop.
        if (::posix_spawnp (&pid, "openbox", nullptr, nullptr, const_cast<char**> (argv), environ) != 0)
            pid = 0;

        const auto check = ::XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
        // The test of pid comes first, so a failed start is reported at once and not after 30
        // seconds.
        running = pid != 0 && waitFor ([&]
                                       {
                                           Atom type = 0;
                                           int format = 0;
                                           unsigned long count = 0, left = 0;
                                           unsigned char* data = nullptr;
                                           const auto read = ::XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data);
                                           if (data != nullptr)
                                               ::XFree (data);
                                           // Success alone is not enough: the call also succeeds
                                           // when the property is missing, and then gives a count
                                           // of 0.
                                           return read == Success && count > 0;
                                       },
                                       std::chrono::seconds (30));
    }

    // Waits for openbox to end, so it is gone before the next test starts its own. The check for 0
    // matters: kill (0, ...) would signal the whole process group, the test included.
    ~WindowManager()
    {
        if (pid != 0)
        {
            ::kill (pid, SIGTERM);
            ::waitpid (pid, nullptr, 0);
        }
    }

    bool running = false;

private:
    pid_t pid = 0;
};

// Each test gets a new, empty home folder, and the program's settings file there is what links one
// run to the next. A test first starts a WindowManager, then takes turns with start() and close(),
// and reads or writes settings() while the program is not running. start() and close() use ASSERT,
// which leaves only the function it stands in, so the tests wrap them in ASSERT_NO_FATAL_FAILURE
// to stop there as well.
class ProgramUnderWindowManager : public ::testing::Test
{
protected:
    Display* display = testsupport::gui::display().connection();
    testsupport::TempFolder home;
    // Filled by start() and emptied by close(), so one test can run the program several times.
    std::optional<testsupport::gui::ProgramProcess> program;
    Window window = 0;

    // Has to be the file the program itself uses under this home; otherwise the tests would read
    // settings the program never wrote.
    juce::File settingsFile() const
    {
        return juce::File (juce::String (home.path().string())).getChildFile (".config/SonoPlate/SonoPlate." + SettingsStorage::filenameSuffix);
    }

    // Opens the file anew at each call, so it shows what the program wrote when it last closed.
    std::unique_ptr<juce::PropertiesFile> settings() const
    {
        // Before the program's first run the folder does not exist, and a test may want to write
        // settings by then.
        settingsFile().getParentDirectory().createDirectory();
        return std::make_unique<juce::PropertiesFile> (settingsFile(), SettingsStorage::propertiesFileOptions ("SonoPlate", SettingsStorage::filenameSuffix, 0));
    }

    // Starts the program and waits until the window manager shows its window and has settled it.
    void start()
    {
        testsupport::gui::ProgramProcess::Options options;
        options.program = SONOPLATE_APP_PATH;
        options.home = home.path().string();
        program.emplace (options);
        ASSERT_TRUE (program->started());
        window = program->waitForWindow (display, std::chrono::seconds (60));
        ASSERT_NE (window, 0u) << "no window named SonoPlate appeared";

        waitUntilPlaced();
    }

    // The window manager has placed the window once its frame extents are set and the area stays put.
    void waitUntilPlaced()
    {
        // Empty at first, so the first sample does not count as unchanged.
        std::optional<juce::Rectangle<int>> last;
        int steady = 0;
        waitFor ([&]
                 {
                     const auto now = clientArea (display, window);
                     // Counts samples in a row with the same area and with frame extents present;
                     // a move or a missing frame sets the count back to 0.
                     steady = (last == now && ! longsOf (display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty()) ? steady + 1 : 0;
                     last = now;
                     // Ten samples 50 ms apart mean about half a second without a change. If that
                     // does not happen within 20 seconds the wait just ends, and the caller's own
                     // checks decide.
                     return steady >= 10;
                 },
                 std::chrono::seconds (20));
    }

    // A size held in a point: x is the width, y the height. A key that is missing reads as 0.
    juce::Point<int> storedSize() const
    {
        const auto file = settings();
        return { file->getIntValue (SettingsStorage::settingsKeyAppScreenSizeWidth), file->getIntValue (SettingsStorage::settingsKeyAppScreenSizeHeight) };
    }

    void close()
    {
        const auto status = program->close (display);
        // Cleared before the status is checked, so nothing of the ended run is left even when the
        // check fails.
        program.reset();
        window = 0;
        ASSERT_TRUE (testsupport::gui::endedCleanly (status)) << "the program did not end cleanly";
    }

    juce::Rectangle<int> screen() const { return { 0, 0, DisplayWidth (display, DefaultScreen (display)), DisplayHeight (display, DefaultScreen (display)) }; }
};
} // namespace

TEST_F (ProgramUnderWindowManager, ReopensWhereItWasClosedAndMaximisedWhenClosedMaximised)
{
    ASSERT_NE (display, nullptr);
    // Started before the program, so the window is framed from the moment it opens. Its destructor
    // stops openbox when the test's body ends.
    WindowManager manager (display);
    ASSERT_TRUE (manager.running) << "openbox did not start (scripts/install-deps.sh test installs it)";

    // Start after start, the window comes back exactly where it was, not one frame further each time.
    ASSERT_NO_FATAL_FAILURE (start());
    // The reference for the rest of the test: later starts, and the un-maximised window at the
    // end, must match this area exactly.
    const auto first = clientArea (display, window);
    EXPECT_TRUE (screen().contains (first)) << first.toString();
    ASSERT_NO_FATAL_FAILURE (close());

    for (int again = 0; again < 2; ++again)
    {
        SCOPED_TRACE (again);
        ASSERT_NO_FATAL_FAILURE (start());
        const auto area = clientArea (display, window);
        EXPECT_EQ (area, first) << "opened at " << area.toString() << ", closed at " << first.toString();
        EXPECT_FALSE (isMaximised (display, window));
        ASSERT_NO_FATAL_FAILURE (close());
        EXPECT_EQ (settings()->getValue (SettingsStorage::settingsKeyAppClosedWhileMaximized), "0");
    }

    // The user maximises it and closes it: the settings keep the size it had before.
    ASSERT_NO_FATAL_FAILURE (start());
    askToMaximise (display, window);
    ASSERT_TRUE (waitFor ([&] { return isMaximised (display, window); }, std::chrono::seconds (10)));
    // The maximised state can be set before the window has its new size, so the area is read only
    // after it has settled.
    waitUntilPlaced();
    // Without a real change in width, the check of the stored size below would prove nothing.
    ASSERT_NE (clientArea (display, window).getWidth(), first.getWidth()) << "maximised, the window kept its size";
    ASSERT_NO_FATAL_FAILURE (close());
    EXPECT_EQ (settings()->getValue (SettingsStorage::settingsKeyAppClosedWhileMaximized), "1");
    // Corner minus position gives the size as a point: an area at 100, 50 of 1023 by 768 ends at
    // 1123, 818 and yields 1023, 768. That is the form storedSize() returns.
    EXPECT_EQ (storedSize().toString(), (first.getBottomRight() - first.getPosition()).toString()) << "the size before it was maximised";

    // It opens maximised, on the screen.
    ASSERT_NO_FATAL_FAILURE (start());
    EXPECT_TRUE (waitFor ([&] { return isMaximised (display, window); }, std::chrono::seconds (10))) << "closed maximised, it did not open maximised";
    waitUntilPlaced();
    const auto maximised = clientArea (display, window);
    EXPECT_TRUE (screen().contains (maximised)) << maximised.toString();
    // Leaves 40 pixels for the frame: on a screen 1600 wide, the client area must be wider than
    // 1560.
    EXPECT_GT (maximised.getWidth(), screen().getWidth() - 40);

    // Un-maximised, it comes back as it was before it was maximised, and is closed so.
    askToMaximise (display, window, false);
    ASSERT_TRUE (waitFor ([&]
                          { return ! isMaximised (display, window); },
                          std::chrono::seconds (10)));
    waitUntilPlaced();
    const auto restored = clientArea (display, window);
    // Place and size must both match, although the program was closed and started again while
    // maximised: the earlier area has come through the settings file.
    EXPECT_EQ (restored, first) << "un-maximised to " << restored.toString() << ", before maximising " << first.toString();
    ASSERT_NO_FATAL_FAILURE (close());
    // The flag was "1" after the last close and has to go back, or the next start would open
    // maximised again.
    EXPECT_EQ (settings()->getValue (SettingsStorage::settingsKeyAppClosedWhileMaximized), "0");
    EXPECT_EQ (storedSize().toString(), (first.getBottomRight() - first.getPosition()).toString());
}

TEST_F (ProgramUnderWindowManager, AStoredRectangleIsBroughtOntoTheScreenOrRefused)
{
    ASSERT_NE (display, nullptr);
    WindowManager manager (display);
    ASSERT_TRUE (manager.running) << "openbox did not start (scripts/install-deps.sh test installs it)";

    struct Row
    {
        const char* what;
        juce::Rectangle<int> stored;
        // Only width and height are compared; the place is free as long as the window lies on the
        // screen.
        juce::Rectangle<int> expectedSizeOnly; // the client size that must show
    };

    // The first two sizes cannot be a window's here and give way to 1023 by 768. The last two are
    // good sizes in a bad place, so they are kept and only moved: 1500 plus 1000 would end at
    // 2500.
    const std::vector<Row> rows {
        { "larger than the screen", { 1, 20, 2400, 1300 }, { 0, 0, 1023, 768 } },
        { "smaller than the window's minimum", { 100, 100, 500, 400 }, { 0, 0, 1023, 768 } },
        { "partly off the screen: moved onto it", { 1500, 700, 1000, 700 }, { 0, 0, 1000, 700 } },
        { "on no screen (one unplugged since): moved onto this one", { 5000, 3000, 1000, 700 }, { 0, 0, 1000, 700 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        {
            // All five keys are written for each row, because the program stored its own values
            // when it closed after the row before. The block ends before start(), so this object
            // is gone when the program opens the file.
            auto file = settings();
            file->setValue (SettingsStorage::settingsKeyAppScreenPositionX, row.stored.getX());
            file->setValue (SettingsStorage::settingsKeyAppScreenPositionY, row.stored.getY());
            file->setValue (SettingsStorage::settingsKeyAppScreenSizeWidth, row.stored.getWidth());
            file->setValue (SettingsStorage::settingsKeyAppScreenSizeHeight, row.stored.getHeight());
            file->setValue (SettingsStorage::settingsKeyAppClosedWhileMaximized, "0");
            ASSERT_TRUE (file->save());
        }

        ASSERT_NO_FATAL_FAILURE (start());
        const auto area = clientArea (display, window);
        EXPECT_EQ (area.getWidth(), row.expectedSizeOnly.getWidth()) << area.toString();
        EXPECT_EQ (area.getHeight(), row.expectedSizeOnly.getHeight()) << area.toString();
        // Together with the size checks this shows the move: a window 1000 by 700 that lies wholly
        // on the screen cannot still be at 5000, 3000.
        EXPECT_TRUE (screen().contains (area)) << area.toString();
        ASSERT_NO_FATAL_FAILURE (close());
    }
}

TEST_F (ProgramUnderWindowManager, RestoredMaximisedItPaintsWholeWithTheNoticeCentredOnIt)
{
    ASSERT_NE (display, nullptr);
    WindowManager manager (display);
    ASSERT_TRUE (manager.running) << "openbox did not start (scripts/install-deps.sh test installs it)";

    // Closed maximised by the user, from its first place.
    ASSERT_NO_FATAL_FAILURE (start());
    askToMaximise (display, window);
    ASSERT_TRUE (waitFor ([&]
                          { return isMaximised (display, window); },
                          std::chrono::seconds (10)));
    waitUntilPlaced();
    ASSERT_NO_FATAL_FAILURE (close());
    // An ASSERT, because the rest of the test needs a start that restores a maximised window.
    ASSERT_EQ (settings()->getValue (SettingsStorage::settingsKeyAppClosedWhileMaximized), "1");

    // Started again it comes back maximised, and every start after an update shows what is new: the
    // notice in the middle of the whole window, the shade over all of it, the far corner included.
    ASSERT_NO_FATAL_FAILURE (start());
    ASSERT_TRUE (waitFor ([&]
                          { return isMaximised (display, window); },
                          std::chrono::seconds (10)))
        << "closed maximised, it did not open maximised";
    waitUntilPlaced();
    const auto area = clientArea (display, window);
    // The window must be clearly wider than its usual 1023, so that painting only the old size
    // would leave the far corner without the shade.
    ASSERT_GT (area.getWidth(), 1023 + 200) << area.toString();

    const juce::Colour background (0xff0e222c);
    // Going 0.6 of the way to black leaves about 40 percent of each channel: 14, 34 and 44 become
    // about 6, 14 and 18.
    const auto shade = background.interpolatedWith (juce::Colours::black, 0.6f);
    // getBottomRight() is one past the last pixel, so the point is moved inwards to lie inside the
    // window.
    const auto farCorner = area.getBottomRight() - juce::Point<int> (30, 30);
    const auto noticeBody = area.getCentre() + juce::Point<int> (0, 100);

    // Declared outside the lambda, so the message below can show the last colours seen when the
    // wait runs out.
    juce::Colour corner, body;
    const auto painted = waitFor ([&]
                                  {
                                      corner = pixelOnScreen (display, farCorner);
                                      body = pixelOnScreen (display, noticeBody);
                                      // Both points must be right in the same pass, so shade and
                                      // notice are on the screen together.
                                      return near (corner, shade) && near (body, juce::Colours::white); },
                                  std::chrono::seconds (60));
    // An EXPECT, so the program is still closed, and its ending checked, when the painting was
    // wrong.
    EXPECT_TRUE (painted) << "far corner " << corner.toDisplayString (false) << " (the shade is " << shade.toDisplayString (false) << "), the notice's body "
                          << body.toDisplayString (false) << " at " << noticeBody.toString() << " in " << area.toString();
    ASSERT_NO_FATAL_FAILURE (close());
}
