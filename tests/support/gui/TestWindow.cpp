/*
 * Shows a component in a host window and waits until both the X server and JUCE report it ready.
 * The constructor lays out and shows the host, waits for isMapped, and only then takes the focus,
 * because X refuses focus to a window that is not viewable.
 */
#include "support/gui/TestWindow.h"

#include "support/gui/GuiEnvironment.h"
#include "support/juce/RecordingMessageListener.h"

#include <gtest/gtest.h>

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>

namespace testsupport::gui
{
TestWindow::TestWindow (juce::Component& contentToShow, juce::Rectangle<int> screenBounds, juce::LookAndFeel* lookAndFeel, int boundMs)
    : content (contentToShow)
{
    // X allows no window of zero size, so content without a size gets 1 by 1.
    if (screenBounds.isEmpty())
        screenBounds = { 100, 100, std::max (1, content.getWidth()), std::max (1, content.getHeight()) };

    if (lookAndFeel != nullptr)
        host.setLookAndFeel (lookAndFeel);

    host.setOpaque (true);
    host.setBounds (screenBounds);
    content.setBounds (screenBounds.withZeroOrigin());
    host.addAndMakeVisible (content);
    host.addToDesktop (0);
    host.setVisible (true);

    if (pumpUntil ([this]
                   { return isMapped(); },
                   "the test window to be mapped by the X server",
                   boundMs))
        takeFocus (boundMs);
}

TestWindow::~TestWindow()
{
    // The content and the look and feel are only borrowed, so the host lets go of both.
    host.removeFromDesktop();
    host.removeChildComponent (&content);
    host.setLookAndFeel (nullptr);
}

bool TestWindow::isMapped() const
{
    auto* peer = getPeer();
    if (peer == nullptr)
        return false;

    XWindowAttributes attributes {};
    auto* connection = display().connection();
    return ::XGetWindowAttributes (connection, reinterpret_cast<::Window> (peer->getNativeHandle()), &attributes) != 0
           && attributes.map_state == IsViewable;
}

bool TestWindow::takeFocus (int boundMs)
{
    host.toFront (true);
    if (auto* peer = getPeer())
        peer->grabFocus();

    return pumpUntil ([this]
                      {
                          // The peer is fetched anew on each poll rather than held across the
                          // wait.
                          auto* peer = getPeer();
                          return peer != nullptr && peer->isFocused(); },
                      "the test window to take the keyboard focus",
                      boundMs)
           && settle();
}
} // namespace testsupport::gui
