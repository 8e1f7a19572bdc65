// The only file of the kit that sees JUCE's X11 internals (its window system and event-loop hooks).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "support/gui/JuceX11.h"

namespace testsupport::gui::detail
{
XDisplay* juceDisplay()
{
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        return windowSystem->getDisplay();
    return nullptr;
}

void syncJuceConnection()
{
    if (auto* display = juceDisplay())
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        ::XSync (display, False);
    }
}

bool juceHasQueuedEvents()
{
    if (auto* display = juceDisplay())
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        return ::XPending (display) > 0;
    }
    return false;
}

void dispatchQueuedXEvents()
{
    // JUCE's callback takes events until Xlib's queue is empty; bounded in case events keep coming.
    for (int round = 0; round < 100 && juceHasQueuedEvents(); ++round)
        if (auto* display = juceDisplay())
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
}
} // namespace testsupport::gui::detail
