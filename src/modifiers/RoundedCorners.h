// The page-coloured corners that round off the modifier views' drawing surfaces.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace modifiers
{
// Fills, in colour, the part of area that lies outside the same rectangle with corners of the radius
// (limited to half the shorter side), the arcs sampled every 0.05 radians.
void fillOutsideRoundedCorners (juce::Graphics& g, juce::Rectangle<float> area, float radius, juce::Colour colour);
} // namespace modifiers
