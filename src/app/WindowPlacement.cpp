#include "app/WindowPlacement.h"

#include <cmath>
#include <limits>

namespace
{
bool containsCorner (juce::Rectangle<int> display, juce::Point<int> corner)
{
    return display.getX() <= corner.x && corner.x < display.getRight() && display.getY() <= corner.y && corner.y < display.getBottom();
}

bool isUsable (juce::Rectangle<int> stored)
{
    return stored.getWidth() > 0 && stored.getHeight() > 0 && stored.getWidth() <= maximumStoredWindowSide
           && stored.getHeight() <= maximumStoredWindowSide;
}

// The display that holds the corner, else the one the rectangle overlaps most, else the one nearest to
// it (the first, the main display, on a tie). displays is not empty.
const juce::Rectangle<int>& homeDisplay (const juce::Array<juce::Rectangle<int>>& displays, juce::Rectangle<int> stored)
{
    for (const auto& display : displays)
        if (containsCorner (display, stored.getPosition()))
            return display;

    const juce::Rectangle<int>* best = nullptr;
    juce::int64 bestArea = 0;

    for (const auto& display : displays)
    {
        const auto overlap = display.getIntersection (stored);
        const auto area = static_cast<juce::int64> (overlap.getWidth()) * overlap.getHeight();
        if (area > bestArea)
        {
            bestArea = area;
            best = &display;
        }
    }

    if (best != nullptr)
        return *best;

    // On no display (one that was unplugged): the nearest, by the gap between the two rectangles.
    const auto gap = [] (int lowA, int highA, int lowB, int highB)
    { return static_cast<juce::int64> (juce::jmax (0, lowB - highA, lowA - highB)); };

    best = &displays.getReference (0);
    auto bestDistance = std::numeric_limits<juce::int64>::max();

    for (const auto& display : displays)
    {
        const auto dx = gap (stored.getX(), stored.getRight(), display.getX(), display.getRight());
        const auto dy = gap (stored.getY(), stored.getBottom(), display.getY(), display.getBottom());
        if (dx * dx + dy * dy < bestDistance)
        {
            bestDistance = dx * dx + dy * dy;
            best = &display;
        }
    }

    return *best;
}
} // namespace

juce::Point<int> defaultMainContentSize (int mainDisplayHeight)
{
    if (mainDisplayHeight < 768)
    {
        const auto width = static_cast<int> (std::trunc (static_cast<float> (mainDisplayHeight) * 1.33203125f));
        return { width, mainDisplayHeight };
    }

    return { 1023, 768 };
}

WindowPlacement placeMainWindow (bool maximised,
                                 juce::Rectangle<int> stored,
                                 const juce::Array<juce::Rectangle<int>>& displays,
                                 int mainDisplayHeight,
                                 juce::BorderSize<int> frame)
{
    WindowPlacement placement;

    // A corner further out than any screen reaches is as far as that, so no sum below overflows.
    constexpr int farthest = 1 << 24;
    stored.setPosition (juce::jlimit (-farthest, farthest, stored.getX()), juce::jlimit (-farthest, farthest, stored.getY()));

    if (isUsable (stored) && ! displays.isEmpty())
    {
        const auto& display = homeDisplay (displays, stored);
        const auto outerWidth = stored.getWidth() + frame.getLeftAndRight();
        const auto outerHeight = stored.getHeight() + frame.getTopAndBottom();
        const bool sizeFits = stored.getWidth() >= minimumWindowWidth && stored.getHeight() >= minimumWindowHeight
                              && outerWidth <= display.getWidth() && outerHeight <= display.getHeight();

        if (sizeFits)
        {
            placement.position = juce::Point<int> (juce::jlimit (display.getX(), display.getRight() - outerWidth, stored.getX()),
                                                   juce::jlimit (display.getY(), display.getBottom() - outerHeight, stored.getY()));
            placement.contentSize = { stored.getWidth(), stored.getHeight() };
        }
    }

    if (placement.contentSize.x == 0)
    {
        placement.contentSize = defaultMainContentSize (mainDisplayHeight);
        placement.centred = true;
    }

    // Maximised over the rectangle it had before, which un-maximising brings back.
    placement.fullScreen = maximised;
    return placement;
}
