// Areas to carve a fixed design from: a component's bounds opened past one edge, so rows carved towards
// that edge keep their design sizes in a component too small for them instead of squeezing.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui::layout
{
// Far more than any screen.
inline constexpr int unbounded = 1 << 20;

// Rows carved from the top run on past the lower edge.
inline juce::Rectangle<int> openBelow (juce::Rectangle<int> area)
{
    return area.withHeight (unbounded);
}

// Rows carved from the bottom run on past the upper edge.
inline juce::Rectangle<int> openAbove (juce::Rectangle<int> area)
{
    return area.withTop (area.getBottom() - unbounded);
}

// Columns carved from the right run on past the left edge.
inline juce::Rectangle<int> openLeft (juce::Rectangle<int> area)
{
    return area.withLeft (area.getRight() - unbounded);
}

// Columns carved from the left run on past the right edge.
inline juce::Rectangle<int> openRight (juce::Rectangle<int> area)
{
    return area.withWidth (unbounded);
}
} // namespace ui::layout
