// The user interface suite's windows and input on the display that xvfb-run gives the tests. Every
// click of the suite goes through clickAt, the one place the GUI test kit's real input replaces.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace uitest
{
// Pumps the message loop until the condition holds, for at most the bound.
bool pumpUntil (const std::function<bool()>& condition, int boundMs = 5000);

// A real left click through the X server (XTEST) at a point of the component, which must be on screen.
// Returns once the release has reached the component.
bool clickAt (juce::Component& component, juce::Point<int> local);

// A plain window at (100, 100) holding the component, mapped by the X server.
class OnScreen
{
public:
    explicit OnScreen (juce::Component& content);
    ~OnScreen();

    bool showing = false;

private:
    bool isMapped() const;

    void* const display;
    juce::Component holder;
};
} // namespace uitest
