// The sizes the developer window's tool tabs share: rows and buttons 55 high, 5 apart and 5 in from the
// sides.
#pragma once

#include "ui/LayoutAreas.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace devmode::toolLayout
{
inline constexpr int margin = 5;
inline constexpr int rowHeight = 55;
inline constexpr int buttonGap = 30; // between two buttons side by side
inline constexpr int sectionGap = 20; // before a result row

// The view's width with room below for every row: in a view too low for them the rows keep their heights
// past its lower edge rather than squeeze.
inline juce::Rectangle<int> rowsArea (const juce::Component& view)
{
    return ui::layout::openBelow (view.getLocalBounds());
}
} // namespace devmode::toolLayout
