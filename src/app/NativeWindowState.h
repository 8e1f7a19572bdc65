// What the window manager knows of a top-level window and JUCE does not: whether it shows it maximised,
// and the request to manage it maximised from its first showing.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace nativewindow
{
// Whether the window manager shows the window maximised (in both directions) or full screen; nothing
// when no window manager runs, or the window has no native window.
std::optional<bool> isMaximisedByWindowManager (juce::Component& window);

// Before the window is first shown: asks the window manager to take it maximised (a window manager
// ignores the maximise message for a window it does not manage yet).
void maximiseWhenShown (juce::Component& window);
// Before the window is first shown: the frame the window manager will put around it, as it estimates it
// on request; nothing without a window manager, with one that does not offer the request, or when it does
// not answer within a bound.
std::optional<juce::BorderSize<int>> requestFrameSize (juce::Component& window);

// Makes JUCE handle the events of the window's display that the client library has read already: a
// request that waits for its reply (ours, or JUCE's own while it paints) reads every event before the
// reply into a queue, and JUCE looks at that queue only when more bytes arrive. Left there, a resize by
// the window manager waits for the next mouse move. Returns whether there were any.
bool handleEventsReadAlready (juce::Component& window);

// The X server repeats a held key as a release and a press. JUCE takes the pair for a repeat only when the
// press has arrived by the time it reads the release, which it often has not, and then reports the key
// let go: the next repeat would count as a new press. Asked here, the server repeats a held key with
// presses alone, so a key goes up only when it is let go. Nothing before the window has a native window.
void reportHeldKeysWithPressesAlone (juce::Component& window);

// The colour the X server fills the window with wherever the program has not painted yet: from the first
// frame, before the content's first paint arrives (without it the server shows whatever lay below).
void setGround (juce::Component& window, juce::Colour colour);
} // namespace nativewindow
