// Real mouse and keyboard input through the X server's XTEST extension: the events pass the server's
// hit testing and stacking order, JUCE's peer, enablement, listeners, double-click timing, drag
// thresholds and the keyboard focus, as a person's would. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace testsupport::gui
{
// Where input is aimed: a component and a point in its own coordinates (its centre when none is given).
struct Target
{
    Target (juce::Component& c)
        : component (&c)
    {
    }
    Target (juce::Component& c, juce::Point<int> p)
        : component (&c)
        , local (p)
    {
    }

    juce::Component* component;
    std::optional<juce::Point<int>> local;
};

enum class MouseButton
{
    left = 1,
    middle = 2,
    right = 3
};

// Every call below with a Target first checks it: the test fails, and nothing is sent, when the point is
// off screen or the server or JUCE would hand the event to another window or component (the target's
// children count as the target). Each call waits until the display has settled afterwards; it returns
// whether the input went out and settled.
bool moveTo (const Target& target);
bool click (const Target& target, juce::ModifierKeys modifiers = {}, MouseButton button = MouseButton::left);
bool doubleClick (const Target& target);

// Press, hold (the test pumps or checks what it likes meanwhile), release where the pointer is then.
bool press (const Target& target, MouseButton button = MouseButton::left);
bool release (MouseButton button = MouseButton::left);

// Presses at target, moves by offset in steps equal steps (each settled), releases there.
bool drag (const Target& target, juce::Point<int> offset, int steps = 10, MouseButton button = MouseButton::left);

// Wheel notches at target: positive turns away from the user (scrolls up), negative towards.
bool wheel (const Target& target, int notches);

// A key with its modifiers (shift, ctrl or command, alt), to the window that has the keyboard focus.
bool pressKey (const juce::KeyPress& key);

// The key pressed and kept down, as by a hand: the server repeats it at its own pace until keyUp lets it
// go. Both settle.
bool keyDown (const juce::KeyPress& key);
bool keyUp (const juce::KeyPress& key);

// Counts the presses of the key that reach the component while it lives (seen before the component's own
// handling, which goes on as before): how a test knows a held key's repeats have arrived.
class KeyPressesSeen : private juce::KeyListener
{
public:
    KeyPressesSeen (juce::Component& component, const juce::KeyPress& key);
    ~KeyPressesSeen() override;

    int count() const noexcept { return seen; }

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;

    juce::Component::SafePointer<juce::Component> component;
    juce::KeyPress counted;
    int seen = 0;
};

// A key held down for repeats presses, as the server's auto-repeat delivers them: each press sent at once
// after the one before, none waiting for the program to handle the last; then settles.
bool holdKey (const juce::KeyPress& key, int repeats);

// Types the text (UTF-8) key by key; a character that the server's keyboard map lacks goes on a spare
// key code for its keystroke, and the map is put back afterwards. "\n" is Return, "\t" Tab.
bool typeText (const juce::String& text);

// Without the receiver check: a click at a point of the screen, for what a person aims beside a target
// (a covered button, the shade around a dialog). It still fails the test when the point is off screen.
bool clickAtScreen (juce::Point<int> screenPoint, MouseButton button = MouseButton::left);
} // namespace testsupport::gui
