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

// The display whose left edge is at x and whose top edge is nearest y (the first on a tie); the first
// display when no left edge is at x.
juce::Rectangle<int> fallbackDisplay (const juce::Array<juce::Rectangle<int>>& displays, juce::Point<int> corner)
{
    const juce::Rectangle<int>* best = nullptr;
    auto bestDistance = std::numeric_limits<juce::int64>::max();

    for (const auto& display : displays)
    {
        if (display.getX() != corner.x)
            continue;

        const auto distance = std::abs (static_cast<juce::int64> (display.getY()) - corner.y);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = &display;
        }
    }

    return best != nullptr ? *best : displays.getFirst();
}

// The smallest top edge >= 0 among the displays whose left edge is 0 (a menu bar's height on a system
// that keeps one); 0 when none qualifies, so the content never exceeds the display.
int topInset (const juce::Array<juce::Rectangle<int>>& displays)
{
    int inset = -1;

    for (const auto& display : displays)
        if (display.getX() == 0 && display.getY() >= 0 && (inset < 0 || display.getY() < inset))
            inset = display.getY();

    return juce::jmax (0, inset);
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
                                 int mainDisplayHeight)
{
    WindowPlacement placement;
    const auto corner = stored.getPosition();

    if (isUsable (stored))
    {
        bool onADisplay = false;

        for (const auto& display : displays)
        {
            if (! containsCorner (display, corner))
                continue;

            onADisplay = true;
            placement.position = corner;

            if (maximised)
            {
                placement.fullScreen = true;
                placement.contentSize = { display.getWidth(), display.getHeight() };
            }
            else
            {
                placement.contentSize = { stored.getWidth(), stored.getHeight() };
            }
        }

        if (maximised && ! onADisplay && ! displays.isEmpty())
        {
            const auto display = fallbackDisplay (displays, corner);
            placement.position = display.getPosition();
            placement.contentSize = { display.getWidth(), juce::jmax (1, display.getHeight() - topInset (displays)) };
            placement.fullScreen = true;
        }
    }

    if (placement.contentSize.x == 0 && ! maximised)
    {
        placement.position.reset();
        placement.contentSize = defaultMainContentSize (mainDisplayHeight);
        placement.centred = true;
    }

    return placement;
}
