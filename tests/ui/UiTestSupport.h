// The user interface suite's fixture and pixel helpers: JUCE running with the look and feel installed,
// components painted into images.
#pragma once

#include "app/MainWindow.h"
#include "ui/LookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace uitest
{
class UiTest : public ::testing::Test
{
protected:
    UiTest() { lookAndFeel.makeDefault(); }

    ~UiTest() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        applicationCommandManager.reset();
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    qv_LookAndFeel lookAndFeel;
};

// The component as it paints itself, at one pixel per unit, on a transparent ground.
inline juce::Image paintComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

inline juce::Image paintInto (int width, int height, const std::function<void (juce::Graphics&)>& draw, juce::Colour ground = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    if (! ground.isTransparent())
        g.fillAll (ground);
    draw (g);
    return image;
}

// Largest channel difference of two colours, alpha included.
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), juce::jmax (std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha())));
}

// The pixel of the image nearest to a colour, within the rectangle (the whole image when empty), over
// the pixels the filter accepts.
inline int nearestDistance (const juce::Image& image, juce::Colour wanted, juce::Rectangle<int> area = {}, const std::function<bool (int, int)>& filter = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    auto best = 1000;
    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            if (! filter || filter (x, y))
                best = juce::jmin (best, colourDistance (image.getPixelAt (x, y), wanted));
    return best;
}

inline bool differs (const juce::Image& a, const juce::Image& b, int x, int y)
{
    return a.getPixelAt (x, y) != b.getPixelAt (x, y);
}

inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (auto y = 0; y < a.getHeight(); ++y)
        for (auto x = 0; x < a.getWidth(); ++x)
            if (differs (a, b, x, y))
                return false;
    return true;
}

// Rows holding a pixel the predicate accepts: first and last, or none.
inline std::optional<juce::Range<int>> rowsWhere (const juce::Image& image, const std::function<bool (juce::Colour)>& accept)
{
    std::optional<juce::Range<int>> rows;
    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            if (accept (image.getPixelAt (x, y)))
            {
                rows = rows ? rows->getUnionWith (juce::Range<int> (y, y + 1)) : juce::Range<int> (y, y + 1);
                break;
            }
    return rows;
}

inline ::testing::AssertionResult colourNear (juce::Colour actual, juce::uint32 wanted, int tolerance = 2)
{
    if (colourDistance (actual, juce::Colour (wanted)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not "
                                         << juce::Colour (wanted).toDisplayString (true);
}
} // namespace uitest
