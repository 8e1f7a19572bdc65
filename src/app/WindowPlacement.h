// Where the main window opens: from the stored geometry, whether it was closed maximised, and the
// displays' user areas. A pure function, so every rule is testable without a display.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

struct WindowPlacement
{
    std::optional<juce::Point<int>> position; // the window's top-left corner (its frame's); none when centred
    juce::Point<int> contentSize; // the content's size before any maximising
    bool fullScreen = false; // maximised (JUCE's full screen with a native title bar)
    bool centred = false; // centred on the screen with the content's size
};

// The largest stored side that still counts as a window; a larger one is a damaged setting.
inline constexpr int maximumStoredWindowSide = 10000;

// The main window's resize limits: a smaller stored size is not the window's own.
inline constexpr int minimumWindowWidth = 790;
inline constexpr int minimumWindowHeight = 600;

// maximised: closed maximised. stored: the window's top-left corner (its frame's, under a window
// manager) and its content's width and height before it was maximised, from the settings (0 when
// unset). The stored size must lie between the minimum and the user area of the display that holds the
// corner (else the one most of the rectangle lies on, else the nearest one: a display unplugged since),
// and the corner is moved so the whole rectangle lies in that user area; a size that does not is
// refused for the default size, centred. Maximised, the window is then maximised from that rectangle.
// displays: the user areas, the main display first. mainDisplayHeight: the main display's user-area
// height, for the default size.
// frame: what a window manager adds around the window (nothing without one); the stored size plus the
// frame must fit the user area.
WindowPlacement placeMainWindow (bool maximised,
                                 juce::Rectangle<int> stored,
                                 const juce::Array<juce::Rectangle<int>>& displays,
                                 int mainDisplayHeight,
                                 juce::BorderSize<int> frame = {});

// The default content size for a main display of that user-area height: 4:3-ish below 768, else 1023 x 768.
juce::Point<int> defaultMainContentSize (int mainDisplayHeight);
