/*
 * Paints the four slivers between a rectangle and its rounded outline in one colour, by building a
 * single path from two loops that run in opposite directions and filling it.
 */
#include "modifiers/RoundedCorners.h"

namespace modifiers
{
void fillOutsideRoundedCorners (juce::Graphics& g, juce::Rectangle<float> area, float radius, juce::Colour colour)
{
    // Written as a negated comparison so that a NaN radius also returns here.
    if (area.isEmpty() || ! (radius > 0.0f))
        return;

    // A 10 by 40 area with radius 8 gets r = 5, so neighbouring arcs meet instead of crossing.
    const auto r = juce::jmin (radius, area.getWidth() * 0.5f, area.getHeight() * 0.5f);
    const auto step = 0.05f;
    const auto pi = juce::MathConstants<float>::pi;

    // The rounded outline clockwise, the outer rectangle anticlockwise: under the non-zero rule only the
    // corners between them are filled.
    juce::Path path;
    path.startNewSubPath (area.getX() + r, area.getY());

    const auto arc = [&] (float cx, float cy, float from)
    {
        for (auto a = from; a < from + 0.5f * pi; a += step)
            path.lineTo (cx + r * std::cos (a), cy + r * std::sin (a));

        // The loop stops short of the quarter turn, because 0.05 does not divide it evenly, so the
        // exact end point is added here.
        path.lineTo (cx + r * std::cos (from + 0.5f * pi), cy + r * std::sin (from + 0.5f * pi));
    };

    arc (area.getRight() - r, area.getY() + r, -0.5f * pi);
    arc (area.getRight() - r, area.getBottom() - r, 0.0f);
    arc (area.getX() + r, area.getBottom() - r, 0.5f * pi);
    arc (area.getX() + r, area.getY() + r, pi);
    path.closeSubPath();

    path.startNewSubPath (area.getTopLeft());
    path.lineTo (area.getBottomLeft());
    path.lineTo (area.getBottomRight());
    path.lineTo (area.getTopRight());
    path.closeSubPath();
    path.setUsingNonZeroWinding (true);

    g.setColour (colour);
    g.fillPath (path);
}
} // namespace modifiers
