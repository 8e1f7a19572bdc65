// The modifier suite's fixture and pixel helpers: the shared model installed before any view takes it,
// the application's look and feel as the default, components painted into images.
#pragma once

#include "support/gui/GuiTest.h"

#include "ui/LookAndFeel.h"

#include <functional>

namespace modifierstest
{
// The views hold the shared model, so every test builds it first, in its own environment; Base is the
// plain model fixture or the kit's shipped-model one.
template <typename Base>
class WithModelAndLook : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        this->model();
        lookAndFeel.makeDefault();
    }

    void TearDown() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        Base::TearDown();
    }

    ConnectedProduct& device() { return this->model().connectedProduct; }

    qv_LookAndFeel lookAndFeel;
};

using ModifierViewTest = WithModelAndLook<modeltests::DataModelFixture>;
using ShippedModifierViewTest = WithModelAndLook<testsupport::gui::ShippedModelFixture>;

// The component as it paints itself and its children, one pixel per unit.
inline juce::Image paintImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return testsupport::gui::coloursMatch (a, b, tolerance);
}

// Pixels of the colour (within the tolerance) in the area (the whole image when empty).
inline int countColour (const juce::Image& image, juce::uint32 colour, juce::Rectangle<int> area = {}, int tolerance = 2)
{
    if (area.isEmpty())
        area = image.getBounds();

    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), juce::Colour (colour), tolerance))
                ++count;

    return count;
}

// Whether a pixel of the colour lies within radius of the point.
inline bool colourNear (const juce::Image& image, juce::Point<int> point, juce::uint32 colour, int radius = 1)
{
    return countColour (image, colour, juce::Rectangle<int> (point.x - radius, point.y - radius, 2 * radius + 1, 2 * radius + 1).getIntersection (image.getBounds())) > 0;
}
} // namespace modifierstest
