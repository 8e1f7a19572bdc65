// A component shown as a borderless top-level window of the private display, at a fixed place and size.
#pragma once

#include "support/DefaultWait.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport::gui
{
class TestWindow
{
public:
    // Puts content (not owned; it must outlive the window) at (0, 0) of a borderless window at
    // screenBounds, or at (100, 100) with the content's size when screenBounds is empty; waits (bounded)
    // until the server has mapped it, gives it the keyboard focus and settles. The test fails, naming
    // what did not happen, when the window does not map or take the focus within the bound.
    explicit TestWindow (juce::Component& content, juce::Rectangle<int> screenBounds = {}, juce::LookAndFeel* lookAndFeel = nullptr, int boundMs = testsupport::defaultWaitMs);
    ~TestWindow();

    juce::Component& getContent() noexcept { return content; }
    juce::Component& getHost() noexcept { return host; }
    juce::ComponentPeer* getPeer() const { return host.getPeer(); }

    // Whether the server shows the window (mapped and viewable).
    bool isMapped() const;

    // Gives the window the keyboard focus and waits (bounded) until JUCE knows it has it.
    bool takeFocus (int boundMs = testsupport::defaultWaitMs);

private:
    // Opaque, so it fills its whole area as JUCE expects of an opaque component.
    struct Host : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (findColour (juce::ResizableWindow::backgroundColourId)); }
    };

    Host host;
    juce::Component& content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestWindow)
};
} // namespace testsupport::gui
