// The only file of the program that sees JUCE's X11 window system.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "app/NativeWindowState.h"

#include <algorithm>

namespace
{
using juce::X11Symbols;
using juce::XWindowSystemUtilities::Atoms;
using juce::XWindowSystemUtilities::GetXProperty;
using juce::XWindowSystemUtilities::ScopedXLock;

::Display* displayFor (juce::Component& window, ::Window& handle)
{
    // Callers start with a handle of 0 and test only the returned display: it comes back non-null
    // only together with a native window, so that one check covers both. The window system is
    // fetched without creating it, so a call made too early gives null instead of starting it.
    auto* peer = window.getPeer();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();

    if (peer == nullptr || system == nullptr || system->getDisplay() == nullptr)
        return nullptr;

    handle = reinterpret_cast<::Window> (peer->getNativeHandle());
    return handle != 0 ? system->getDisplay() : nullptr;
}

// A window manager that follows the desktop conventions names itself on the root window.
bool windowManagerRuns (::Display* display)
{
    // The atom is looked up, not created: if the server does not know the name, no window manager
    // can have set a property under it.
    const auto check = Atoms::getIfExists (display, "_NET_SUPPORTING_WM_CHECK");
    if (check == None)
        return false;

    const auto root = X11Symbols::getInstance()->xRootWindow (display, X11Symbols::getInstance()->xDefaultScreen (display));
    GetXProperty property (display, root, check, 0, 1, false, XA_WINDOW);
    return property.success && property.actualType == XA_WINDOW && property.numItems > 0;
}

// Whether the running window manager lists the protocol among those it supports.
bool windowManagerSupports (::Display* display, const char* name)
{
    const auto supported = Atoms::getIfExists (display, "_NET_SUPPORTED");
    const auto wanted = Atoms::getIfExists (display, name);
    if (supported == None || wanted == None)
        return false;

    const auto root = X11Symbols::getInstance()->xRootWindow (display, X11Symbols::getInstance()->xDefaultScreen (display));
    GetXProperty property (display, root, supported, 0, 4096, false, XA_ATOM);
    if (! property.success || property.actualType != XA_ATOM || property.actualFormat != 32)
        return false;

    // Xlib hands over format 32 data as an array of long, 8 bytes each on 64-bit Linux, so the
    // cast and the searched value both use long. The format check above must stay in front of this
    // cast.
    const auto* begin = juce::unalignedPointerCast<const long*> (property.data);
    return std::find (begin, begin + property.numItems, static_cast<long> (wanted)) != begin + property.numItems;
}
} // namespace

namespace nativewindow
{
// No answer and false mean different things to the caller: MainWindow::isMaximised falls back on
// JUCE's own full-screen state only when there is no answer. Once a window manager runs, a missing
// or unreadable state property counts as not maximised.
std::optional<bool> isMaximisedByWindowManager (juce::Component& window)
{
    ::Window handle = 0;
    auto* display = displayFor (window, handle);
    if (display == nullptr)
        return std::nullopt;

    ScopedXLock lock;
    if (! windowManagerRuns (display))
        return std::nullopt;

    const auto state = Atoms::getIfExists (display, "_NET_WM_STATE");
    if (state == None)
        return false;

    GetXProperty property (display, handle, state, 0, 64, false, XA_ATOM);
    if (! property.success || property.actualType != XA_ATOM || property.actualFormat != 32)
        return false;

    const auto* begin = juce::unalignedPointerCast<const long*> (property.data);
    const auto* end = begin + property.numItems;
    const auto holds = [&] (const char* name)
    {
        const auto atom = Atoms::getIfExists (display, name);
        return atom != None && std::find (begin, end, static_cast<long> (atom)) != end;
    };

    // A window stretched in one direction only holds just one of the two maximised atoms and does
    // not count as maximised.
    return (holds ("_NET_WM_STATE_MAXIMIZED_VERT") && holds ("_NET_WM_STATE_MAXIMIZED_HORZ")) || holds ("_NET_WM_STATE_FULLSCREEN");
}

void maximiseWhenShown (juce::Component& window)
{
    ::Window handle = 0;
    auto* display = displayFor (window, handle);
    if (display == nullptr)
        return;

    ScopedXLock lock;
    // The atoms are created if need be, because this may run before any other program has named
    // them. They are stored as long because Xlib expects that for format 32, whatever the size of
    // a long.
    const long wanted[] = { static_cast<long> (Atoms::getCreating (display, "_NET_WM_STATE_MAXIMIZED_VERT")),
                            static_cast<long> (Atoms::getCreating (display, "_NET_WM_STATE_MAXIMIZED_HORZ")) };

    // Appended: JUCE keeps its own states (task bar, always on top) in the same property.
    X11Symbols::getInstance()->xChangeProperty (display, handle, Atoms::getCreating (display, "_NET_WM_STATE"), XA_ATOM, 32, PropModeAppend,
                                                reinterpret_cast<const unsigned char*> (wanted), 2);
}
// Sends the request once, then reads the property over and over until it is filled or the bound
// has passed. The calling thread is blocked for that time, up to about two seconds.
std::optional<juce::BorderSize<int>> requestFrameSize (juce::Component& window)
{
    ::Window handle = 0;
    auto* display = displayFor (window, handle);
    if (display == nullptr)
        return std::nullopt;

    // A root of 0 means that no request went out, so the function returns at once instead of
    // waiting out the bound. The lock ends with the lambda, before the waiting starts.
    const auto root = [&]
    {
        ScopedXLock lock;
        if (! windowManagerRuns (display) || ! windowManagerSupports (display, "_NET_REQUEST_FRAME_EXTENTS"))
            return ::Window (0);

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = handle;
        event.xclient.message_type = Atoms::getCreating (display, "_NET_REQUEST_FRAME_EXTENTS");
        event.xclient.format = 32;
        const auto rootWindow = X11Symbols::getInstance()->xRootWindow (display, X11Symbols::getInstance()->xDefaultScreen (display));
        // A window manager listens on the root window with these two masks, so the message goes
        // there and names the window it concerns in its window field.
        X11Symbols::getInstance()->xSendEvent (display, rootWindow, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        return rootWindow;
    }();

    if (root == 0)
        return std::nullopt;

    // The window manager answers by setting the property. It says it does, so the bound is only for one
    // that fails to: long enough for a busy one to answer.
    const auto extents = Atoms::getCreating (display, "_NET_FRAME_EXTENTS");
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;

    do
    {
        {
            // The lock is taken anew for each read and released before the sleep, so other threads
            // can use the display in between. The sync pushes the request out of Xlib's buffer on
            // the first round.
            ScopedXLock lock;
            X11Symbols::getInstance()->xSync (display, False);
            GetXProperty property (display, handle, extents, 0, 4, false, XA_CARDINAL);
            if (property.success && property.actualType == XA_CARDINAL && property.actualFormat == 32 && property.numItems == 4)
            {
                const auto* sides = juce::unalignedPointerCast<const long*> (property.data);
                // The property lists left, right, top, bottom, while BorderSize takes top, left,
                // bottom, right. Sides of 4, 5, 30, 6 therefore become BorderSize (30, 4, 6, 5).
                return juce::BorderSize<int> (static_cast<int> (sides[2]), static_cast<int> (sides[0]), static_cast<int> (sides[3]), static_cast<int> (sides[1]));
            }
        }
        juce::Thread::sleep (2);
    } while (juce::Time::getMillisecondCounter() < deadline);

    return std::nullopt;
}

bool handleEventsReadAlready (juce::Component& window)
{
    ::Window handle = 0;
    auto* display = displayFor (window, handle);
    if (display == nullptr)
        return false;

    ScopedXLock lock;
    // QueuedAlready counts only the events already in the client's queue; it neither flushes nor
    // reads from the connection, so it is cheap enough for every tick.
    if (X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) <= 0)
        return false;

    // An event of no meaning to JUCE, sent to the window itself: its arrival wakes JUCE's reading, which
    // then takes every queued event in order.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = handle;
    event.xclient.message_type = Atoms::getCreating (display, "_SONOPLATE_READ_QUEUED_EVENTS");
    event.xclient.format = 32;
    // With an empty event mask the server delivers the message to the client that created the
    // window, which is this program. The flush is needed because the message could otherwise stay
    // in Xlib's output buffer and wake nothing.
    X11Symbols::getInstance()->xSendEvent (display, handle, False, NoEventMask, &event);
    X11Symbols::getInstance()->xFlush (display);
    return true;
}

void reportHeldKeysWithPressesAlone (juce::Component& window)
{
    ::Window handle = 0;
    auto* display = displayFor (window, handle);
    if (display == nullptr)
        return;

    ScopedXLock lock;
    // The setting belongs to this program's connection to the server, not to one window: the
    // window only serves to find the display.
    Bool supported = False;
    if (::XkbSetDetectableAutoRepeat (display, True, &supported) == False || supported == False)
        juce::Logger::writeToLog ("Keyboard: the X server repeats a held key with a release and a press; a held key may press twice");
}

void setGround (juce::Component& window, juce::Colour colour)
{
    ::Window handle = 0;
    auto* display = displayFor (window, handle);
    if (display == nullptr)
        return;

    ScopedXLock lock;
    XWindowAttributes attributes {};
    if (X11Symbols::getInstance()->xGetWindowAttributes (display, handle, &attributes) == 0 || attributes.visual == nullptr)
        return;

    // A true-colour visual's pixel is the channels at its masks' places (a 32-bit one keeps alpha above them).
    const auto place = [] (unsigned long mask, juce::uint8 value) -> unsigned long
    {
        // An empty mask has no set bit, so the search below would never end.
        if (mask == 0)
            return 0;
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        // With a mask of 0x00ff00 the shift is 8, so a value of 0x12 becomes 0x1200.
        return (static_cast<unsigned long> (value) << shift) & mask;
    };

    const auto* visual = attributes.visual;
    auto pixel = place (visual->red_mask, colour.getRed()) | place (visual->green_mask, colour.getGreen()) | place (visual->blue_mask, colour.getBlue());
    // Full alpha, so that a compositor does not show the ground as see-through.
    if (attributes.depth == 32)
        pixel |= 0xff000000ul;

    // JUCE's table of Xlib functions has no setter for it.
    ::XSetWindowBackground (display, handle, pixel);
}
} // namespace nativewindow
