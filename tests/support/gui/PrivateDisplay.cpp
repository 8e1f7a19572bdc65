/*
 * Starts an Xvfb server as a child process, keeps one Xlib connection to it and points DISPLAY at
 * it, so that whatever opens X afterwards lands there. The constructor runs in a fixed order: fork
 * and exec, read the display number from a pipe, install the Xlib handlers, connect, check XTEST,
 * create atoms, and set DISPLAY last. stop undoes this, and its caller must have closed any other
 * connection to the server first, because a broken one ends the process. endStatus is the shared
 * record that the child has been reaped; once set, its process id is neither waited for nor
 * signalled again. The free functions below query windows over a connection the caller passes in.
 */
#include "support/gui/PrivateDisplay.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport::gui
{
namespace
{
using Clock = std::chrono::steady_clock;

// Windows can vanish between a tree walk and the query of their attributes; JUCE, outside a standalone
// program, installs no handler of its own, and Xlib's default one ends the process on any error.
int ignoreXErrors (::Display*, XErrorEvent*)
{
    // Returning is enough: the failed Xlib call still reports failure through its result, which
    // the window queries below check. The handler counts for the whole process, so it covers
    // JUCE's connection too.
    return 0;
}

// The constructor fills this in once the display number is known, so the handler below only has to
// write out finished text.
char brokenConnectionText[160] = "the private X server is gone";

int reportBrokenConnection (::Display*)
{
    // Xlib would call exit(), whose destructors then run into JUCE's half-torn connection: say why and
    // end at once, failing (no allocation, no destructor).
    const auto ignored = ::write (STDERR_FILENO, brokenConnectionText, std::strlen (brokenConnectionText));
    (void) ignored;
    ::_exit (1);
}

std::string readAll (std::FILE* file)
{
    std::string text;
    if (file == nullptr)
        return text;

    // The child's output descriptors share this file's offset, which therefore stands at the end
    // of what the server wrote.
    std::rewind (file);
    char buffer[4096];
    while (const auto count = std::fread (buffer, 1, sizeof (buffer), file))
        text.append (buffer, count);

    // The last lines say why it failed; the warnings before them about missing key symbols do not.
    constexpr std::size_t keep = 2000;
    // Of 5000 bytes the last 2000 remain; 2000 or fewer come back whole.
    return text.size() > keep ? text.substr (text.size() - keep) : text;
}

// Takes the raw status from waitpid, not an exit code: on Linux 256 reads as "exited with status
// 1" and 15 as "ended by signal 15".
std::string describeStatus (int status)
{
    if (WIFEXITED (status))
        return "exited with status " + std::to_string (WEXITSTATUS (status));
    if (WIFSIGNALED (status))
        return "ended by signal " + std::to_string (WTERMSIG (status));
    return "ended, wait status " + std::to_string (status);
}

// Waits (bounded) until the child has ended; its wait status, or nothing when it is still running.
std::optional<int> reap (pid_t pid, Clock::duration bound)
{
    const auto deadline = Clock::now() + bound;
    for (;;)
    {
        // The child is looked at before the deadline is, so even a bound of zero checks once.
        int status = 0;
        const auto result = ::waitpid (pid, &status, WNOHANG);
        if (result == pid)
            return status;
        if (result < 0 && errno != EINTR)
            return 0; // not our child any more: nothing left to wait for
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}
} // namespace

PrivateDisplay::PrivateDisplay()
{
    // Both ends close on exec; the child lifts that from the write end alone, so the server
    // inherits just the end it reports through.
    int ready[2] = { -1, -1 };
    if (::pipe2 (ready, O_CLOEXEC) != 0)
        throw std::runtime_error (std::string ("cannot make a pipe for Xvfb: ") + std::strerror (errno));

    // Xvfb's output, kept to explain a failed start; unnamed, so nothing is left behind.
    std::FILE* log = std::tmpfile();

    // Everything the child needs is prepared here: between fork and exec it may not allocate.
    const std::string readyFd = std::to_string (ready[1]);
    // The array points into readyFd, which has to stay alive until the exec.
    const char* argv[] = { "Xvfb", "-displayfd", readyFd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", nullptr };
    const pid_t parent = ::getpid();
    const int logFd = log != nullptr ? ::fileno (log) : -1;
    const int nullFd = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);

    pid = ::fork();
    if (pid < 0)
    {
        ::close (ready[0]);
        ::close (ready[1]);
        if (nullFd >= 0)
            ::close (nullFd);
        if (log != nullptr)
            std::fclose (log);
        throw std::runtime_error (std::string ("cannot start Xvfb: ") + std::strerror (errno));
    }

    if (pid == 0)
    {
        // The server ends with the thread that started it, also when that one is killed.
        ::prctl (PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between the fork and the prctl call, the death signal would never
        // come; a changed parent id reveals that case.
        if (::getppid() != parent)
            ::_exit (127);

        ::fcntl (ready[1], F_SETFD, 0);
        // dup2 leaves close-on-exec off the copies, so standard input, output and error survive
        // the exec while the original descriptors do not.
        if (nullFd >= 0)
            ::dup2 (nullFd, STDIN_FILENO);
        if (logFd >= 0)
        {
            ::dup2 (logFd, STDOUT_FILENO);
            ::dup2 (logFd, STDERR_FILENO);
        }

        ::execvp ("Xvfb", const_cast<char* const*> (argv));
        const char message[] = "cannot run Xvfb (is the xvfb package installed?)\n";
        const auto ignored = ::write (STDERR_FILENO, message, sizeof (message) - 1);
        (void) ignored;
        ::_exit (127);
    }

    ::close (ready[1]);
    if (nullFd >= 0)
        ::close (nullFd);

    // Always throws. A constructor that throws gets no destructor call, so everything acquired so
    // far is released here. The server is ended and reaped before its log is read, so that its
    // last output is included.
    auto fail = [&] (const std::string& what)
    {
        if (ready[0] >= 0)
            ::close (ready[0]);
        if (control != nullptr)
        {
            ::XCloseDisplay (control);
            control = nullptr;
        }
        ::kill (pid, SIGTERM);
        auto status = reap (pid, std::chrono::seconds (5));
        if (! status)
        {
            ::kill (pid, SIGKILL);
            status = reap (pid, std::chrono::seconds (5));
        }
        const auto output = readAll (log);
        if (log != nullptr)
            std::fclose (log);
        throw std::runtime_error (what + (status ? " (Xvfb " + describeStatus (*status) + ")" : std::string())
                                  + (output.empty() ? std::string() : "; its output:\n" + output));
    };

    // -displayfd: the server writes its display number and a newline once it accepts connections.
    std::string number;
    // One deadline covers the whole report, however many pieces it arrives in; each poll gets only
    // the time that is left.
    const auto deadline = Clock::now() + std::chrono::seconds (30);
    while (number.empty() || number.back() != '\n')
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
        if (left <= 0)
            fail ("Xvfb did not report a display within 30 s");

        pollfd entry { ready[0], POLLIN, 0 };
        const auto polled = ::poll (&entry, 1, static_cast<int> (left));
        if (polled < 0 && errno == EINTR)
            continue;
        // A timed-out poll goes round again, and the check at the top of the loop then reports it.
        if (polled <= 0)
            continue;

        char buffer[32];
        const auto count = ::read (ready[0], buffer, sizeof (buffer));
        if (count < 0 && errno == EINTR)
            continue;
        // The parent has closed its own copy of the write end, so the read returns 0 once the
        // server is gone, instead of blocking until the deadline.
        if (count <= 0)
            fail ("Xvfb ended before it reported a display");
        number.append (buffer, static_cast<std::size_t> (count));
        // A display number is a few digits, so longer input without a newline is something else
        // and must not pile up.
        if (number.size() > 16)
            fail ("Xvfb reported no display number: " + number);
    }
    ::close (ready[0]);
    ready[0] = -1;
    // Drops the newline: "99\n" becomes the display name ":99".
    number.pop_back();
    displayName = ":" + number;

    ::XSetErrorHandler (ignoreXErrors);
    // Filled in before the handler that prints it is installed.
    std::snprintf (brokenConnectionText, sizeof (brokenConnectionText), "\nThe connection to the private X server %s (Xvfb, process %d) broke: the server has ended.\n", displayName.c_str(), static_cast<int> (pid));
    ::XSetIOErrorHandler (reportBrokenConnection);

    control = ::XOpenDisplay (displayName.c_str());
    if (control == nullptr)
        fail ("cannot connect to Xvfb on " + displayName);

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! ::XTestQueryExtension (control, &eventBase, &errorBase, &major, &minor))
        fail ("Xvfb on " + displayName + " has no XTEST extension, which the tests' real mouse and keyboard input needs");

    // Only the parent's handle goes; the server keeps writing through its own descriptors. From
    // here on nothing may call fail, which would read the closed log.
    if (log != nullptr)
        std::fclose (log);

    createWindowManagerAtoms (control);

    // Stays empty when DISPLAY was not set, which tells stop to unset it rather than restore a
    // value.
    if (const char* previous = std::getenv ("DISPLAY"))
        previousDisplay = previous;
    ::setenv ("DISPLAY", displayName.c_str(), 1);
}

PrivateDisplay::~PrivateDisplay()
{
    stop();
}

bool PrivateDisplay::isRunning()
{
    // A reaped process id can be given to another process, so a recorded end is final and the id
    // is not asked about again.
    if (endStatus || pid <= 0)
        return false;

    int status = 0;
    // Returns 0 while the server runs. The call that returns the id also reaps the child, so its
    // status must be kept now: it cannot be fetched twice.
    if (::waitpid (pid, &status, WNOHANG) == pid)
    {
        endStatus = status;
        return false;
    }

    return true;
}

std::string PrivateDisplay::describeEnd() const
{
    const auto what = "Xvfb on " + displayName + " (process " + std::to_string (pid) + ")";
    // Goes by the recorded status and does not look at the process itself, so call isRunning first
    // for a current answer.
    return endStatus ? what + " " + describeStatus (*endStatus) : what + " is running";
}

void PrivateDisplay::stop()
{
    // Goes before the signal: XCloseDisplay still talks to the server, and on a broken connection
    // reportBrokenConnection would end this process.
    if (control != nullptr)
    {
        ::XCloseDisplay (control);
        control = nullptr;
    }

    if (pid > 0 && ! endStatus)
    {
        ::kill (pid, SIGTERM);
        endStatus = reap (pid, std::chrono::seconds (5));
        if (! endStatus)
        {
            ::kill (pid, SIGKILL);
            // If even SIGKILL brings no status in time, 0 is recorded, so that a later stop does
            // not wait again.
            endStatus = reap (pid, std::chrono::seconds (5)).value_or (0);
        }
    }

    // After a first stop both previousDisplay and displayName are empty, so a second one, such as
    // the destructor's, leaves DISPLAY alone.
    if (previousDisplay)
        ::setenv ("DISPLAY", previousDisplay->c_str(), 1);
    else if (! displayName.empty())
        ::unsetenv ("DISPLAY");
    previousDisplay.reset();
    displayName.clear();
}

void createWindowManagerAtoms (::Display* display)
{
    // False for only_if_exists makes the server create an atom it does not have yet.
    for (const char* atomName : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_ACTIVE_WINDOW", "_NET_WM_PID" })
        ::XInternAtom (display, atomName, False);

    ::XSync (display, False);
}

std::optional<std::string> windowName (::Display* display, ::Window window)
{
    XTextProperty property {};
    if (::XGetWMName (display, window, &property) == 0 || property.value == nullptr)
        return std::nullopt;

    // The length comes from nitems, so the bytes are copied as they are, without relying on a
    // terminator or converting the encoding.
    std::string name (reinterpret_cast<const char*> (property.value), property.nitems);
    ::XFree (property.value);
    return name;
}

std::optional<std::string> windowClass (::Display* display, ::Window window)
{
    XClassHint hint {};
    if (::XGetClassHint (display, window, &hint) == 0)
        return std::nullopt;

    // The class is copied before the release below; Xlib allocates both strings, so the unused
    // res_name needs freeing as well.
    std::optional<std::string> found;
    if (hint.res_class != nullptr)
        found = hint.res_class;

    if (hint.res_name != nullptr)
        ::XFree (hint.res_name);
    if (hint.res_class != nullptr)
        ::XFree (hint.res_class);
    return found;
}

std::optional<long> windowPid (::Display* display, ::Window window)
{
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;

    if (::XGetWindowProperty (display, window, ::XInternAtom (display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &actualType, &actualFormat, &items, &remaining, &data)
            != Success
        || data == nullptr)
        return std::nullopt;

    std::optional<long> result;
    // Xlib hands format 32 items over as longs, which take 8 bytes on 64-bit Linux, hence the cast
    // to long. A property of another type yields no items and so no result.
    if (items == 1 && actualFormat == 32)
        result = *reinterpret_cast<const long*> (data);
    ::XFree (data);
    return result;
}

::Window findViewableWindow (::Display* display, const std::string& wanted, pid_t owner, ::Window parent)
{
    // 0 stands for the root window; the recursive calls pass a real parent.
    if (parent == 0)
        parent = DefaultRootWindow (display);

    ::Window root = 0, parentOfParent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;

    if (::XQueryTree (display, parent, &root, &parentOfParent, &children, &count) == 0)
        return 0;

    ::Window found = 0;
    // Depth first, stopping at the first match. XQueryTree lists children from the bottom of the
    // stack up, so among matching siblings the lowest wins.
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        // A window without a name or process id yields an empty optional, which equals no wanted
        // value, not even an empty name. A window that does not match is still searched, since the
        // match may lie below it.
        XWindowAttributes attributes {};
        if (::XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
            && windowName (display, children[i]) == wanted && (owner == 0 || windowPid (display, children[i]) == owner))
            found = children[i];
        else
            found = findViewableWindow (display, wanted, owner, children[i]);
    }

    if (children != nullptr)
        ::XFree (children);

    return found;
}

// Only asks: the program decides whether and when it closes. With NoEventMask the event goes to
// the client that created the window, and the flush sends it at once instead of leaving it in
// Xlib's buffer.
void sendCloseRequest (::Display* display, ::Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = ::XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long> (::XInternAtom (display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    ::XSendEvent (display, window, False, NoEventMask, &event);
    ::XFlush (display);
}
} // namespace testsupport::gui
