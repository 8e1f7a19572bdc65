// A private X server for one process: Xvfb on a display number of its own, so pointer, focus and keyboard
// map are never shared with another test process. Plain Xlib, no JUCE and no GoogleTest, so benchmarks
// can use it too.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

// Xlib's Display, declared without Xlib's macros (None, Bool, Status ...), which break other headers.
struct _XDisplay;

namespace testsupport::gui
{
using XDisplay = ::_XDisplay;
using XWindowId = unsigned long; // Xlib's Window

class PrivateDisplay
{
public:
    // Starts Xvfb (1920 x 1080, 24 bits, no TCP) and waits until it accepts connections, checks that it
    // has XTEST, creates the window-manager atoms a bare server lacks and sets DISPLAY to it. Construct it
    // before JUCE's GUI initialiser, which opens its connection to whatever DISPLAY names. Throws
    // std::runtime_error, saying what failed, when the server cannot be started or lacks XTEST.
    PrivateDisplay();

    // Stops the server (see stop) and restores DISPLAY.
    ~PrivateDisplay();

    PrivateDisplay (const PrivateDisplay&) = delete;
    PrivateDisplay& operator= (const PrivateDisplay&) = delete;

    // ":<number>".
    const std::string& name() const noexcept { return displayName; }
    pid_t serverPid() const noexcept { return pid; }

    // The display's own connection, for the XTEST input and the window queries; message thread only.
    XDisplay* connection() const noexcept { return control; }

    // False once the server has ended; the text says how it ended.
    bool isRunning();
    std::string describeEnd() const;

    // Closes the display's connection and ends the server by its process id: SIGTERM, then SIGKILL when
    // it has not ended within five seconds. Nothing when already stopped.
    void stop();

    static constexpr int width = 1920;
    static constexpr int height = 1080;

private:
    pid_t pid = 0;
    std::string displayName;
    XDisplay* control = nullptr;
    std::optional<std::string> previousDisplay;
    std::optional<int> endStatus;
};

// The atoms a window manager creates and that JUCE only looks up (a bare Xvfb has none of them).
void createWindowManagerAtoms (XDisplay* display);

// The first viewable window below parent (the root when 0) whose name is wanted and, when owner is not
// 0, whose _NET_WM_PID is owner; 0 when there is none. Windows that vanish during the walk are skipped.
XWindowId findViewableWindow (XDisplay* display, const std::string& wanted, pid_t owner = 0, XWindowId parent = 0);

// A window's WM_NAME and _NET_WM_PID, when it has them.
std::optional<std::string> windowName (XDisplay* display, XWindowId window);
// The class of its WM_CLASS (what a desktop entry's StartupWMClass names), when it has one.
std::optional<std::string> windowClass (XDisplay* display, XWindowId window);
std::optional<long> windowPid (XDisplay* display, XWindowId window);

// Asks a window to close the way a window manager does (WM_PROTOCOLS / WM_DELETE_WINDOW).
void sendCloseRequest (XDisplay* display, XWindowId window);
} // namespace testsupport::gui
