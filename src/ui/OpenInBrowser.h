// The one way the program opens a web page.
#pragma once

#include <juce_core/juce_core.h>

namespace ui
{
// Hands an https address with a host to xdg-open as its single argument (no shell) and reaps it in the
// background. Anything else (another scheme, no host, a blank or control character) is refused with a
// log line. Returns whether xdg-open was started.
bool openInBrowser (const juce::URL& url);

// Whether openInBrowser would hand this address on.
bool isOpenableInBrowser (const juce::URL& url);
} // namespace ui
