// Where the main window opens: from the stored geometry, whether it was closed full screen, and the
// displays' user areas. A pure function, so every rule is testable without a display.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

struct WindowPlacement
{
    std::optional<juce::Point<int>> position; // the window's top-left corner, at its current size
    juce::Point<int> contentSize; // (0, 0): the content keeps its size
    bool fullScreen = false;
    bool centred = false; // centred on the screen with the content's size
};

// The largest stored side that still counts as a window; a larger one is a damaged setting.
inline constexpr int maximumStoredWindowSide = 10000;

// maximised: closed while full screen. stored: x, y, width, height from the settings (0 when unset).
// displays: the user areas, the main display first. mainDisplayHeight: the main display's user-area
// height, for the default size.
WindowPlacement placeMainWindow (bool maximised,
                                 juce::Rectangle<int> stored,
                                 const juce::Array<juce::Rectangle<int>>& displays,
                                 int mainDisplayHeight);

// The default content size for a main display of that user-area height: 4:3-ish below 768, else 1023 x 768.
juce::Point<int> defaultMainContentSize (int mainDisplayHeight);
