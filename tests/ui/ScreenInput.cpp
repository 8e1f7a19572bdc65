#include "ScreenInput.h"

#include <gtest/gtest.h>

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace uitest
{
namespace
{
// Xvfb runs no window manager, so the window-manager atoms that JUCE only looks up (once, when it
// first opens the display) are made before any test starts. The connection stays open to the end: the
// server forgets its atoms when its last client leaves.
class WindowManagerAtoms : public ::testing::Environment
{
public:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        for (const char* atom : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_ACTIVE_WINDOW", "_NET_WM_PID" })
            XInternAtom (display, atom, False);
        XSync (display, False);
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
        display = nullptr;
    }

private:
    ::Display* display = nullptr;
};

[[maybe_unused]] auto* const windowManagerAtoms = ::testing::AddGlobalTestEnvironment (new WindowManagerAtoms);

::Display* asDisplay (void* display)
{
    return static_cast<::Display*> (display);
}
} // namespace

bool pumpUntil (const std::function<bool()>& condition, int boundMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) boundMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

bool clickAt (juce::Component& component, juce::Point<int> local)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    const auto screen = component.localPointToGlobal (local);
    XTestFakeMotionEvent (display, -1, screen.x, screen.y, CurrentTime);
    XSync (display, False);
    const auto arrived = pumpUntil ([&]
                                    { return component.isMouseOver (true); });

    // Each half of the click is sent once the one before has reached the component.
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XSync (display, False);
    const auto pressed = arrived && pumpUntil ([&]
                                               { return component.isMouseButtonDown (true); });

    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);
    const auto released = pressed && pumpUntil ([&]
                                                { return ! component.isMouseButtonDown (true); });
    XCloseDisplay (display);
    return released;
}

OnScreen::OnScreen (juce::Component& content)
    : display (XOpenDisplay (nullptr))
{
    if (display == nullptr)
        return;

    holder.setSize (content.getWidth(), content.getHeight());
    holder.addAndMakeVisible (content);
    holder.setTopLeftPosition (100, 100);
    holder.addToDesktop (0);
    holder.setVisible (true);
    showing = pumpUntil ([this]
                         { return isMapped(); });
}

OnScreen::~OnScreen()
{
    holder.removeFromDesktop();
    holder.removeAllChildren();
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

bool OnScreen::isMapped() const
{
    auto* peer = holder.getPeer();
    XWindowAttributes attributes {};
    return peer != nullptr
           && XGetWindowAttributes (asDisplay (display), (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()), &attributes) != 0
           && attributes.map_state == IsViewable;
}
} // namespace uitest
