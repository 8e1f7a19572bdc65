/*
 * Draws a modifier's three curves as points and turns vertical drags into new normalised values.
 * Painting goes curve by curve: drawAndConnectDots computes the point positions, stores them in
 * the record and draws them, then drawMarker places the live position on the same curve. Lines and
 * dot centres are drawn from those stored positions, so the base drawAndConnectDots has to run
 * before them, as it does in both subclasses. A press picks a point by its x, and a drag writes
 * that point's value into the shared record and announces it through two commands.
 */
#include "modifiers/ModifierMappingWindow.h"

#include "app/MainWindow.h"
#include "app/ApplicationCommandIds.h"
#include "modifiers/RoundedCorners.h"
#include "ui/LookAndFeel.h"

#include <cmath>

namespace
{
constexpr float cornerRadius = 6.0f;
constexpr float markerInnerRingScale = 0.8f;
constexpr float footswitchLevelEnd = 100.0f;
constexpr float footswitchDash[] = { 10.0f, 10.0f };
constexpr float lineThickness = 3.0f;

// The footswitch's live position snapped to its points: released, then the pressure curve's first point.
constexpr float releasedBelow = 0.02f;
constexpr float pressureCurveStart = 0.25f;

bool isCurveIndex (int curve)
{
    return curve >= 0 && curve < 3;
}

// Drawn only when it has points and a controlled parameter.
bool isDrawable (const juce::Array<float>& values)
{
    return ! values.isEmpty() && values.getFirst() != modifiers::noValue;
}
} // namespace

ModifierMappingWindow::ModifierMappingWindow (juce::Array<modifierData>& records)
    : modifiers (&records)
{
    // The field and the corners cover every pixel.
    setOpaque (true);
}

ModifierMappingWindow::~ModifierMappingWindow() = default;

int ModifierMappingWindow::getIndexOfActiveModifier() const
{
    return modifiers::indexOfActiveModifier (*modifiers);
}

bool ModifierMappingWindow::setLiveValue (float newValue)
{
    // Written as a negated range test because NaN fails both comparisons and is so refused along
    // with values outside the range.
    if (! (newValue >= 0.0f && newValue <= 1.0f) || newValue == liveValue)
        return false;

    liveValue = newValue;
    repaint();
    return true;
}

juce::Colour ModifierMappingWindow::scaledColour (int curve, float factor)
{
    const juce::Colour colour (curveColours[(size_t) juce::jlimit (0, 2, curve)]);
    // Divided rather than multiplied by the reciprocal: the table's values are exact quotients, which a
    // rounded reciprocal can truncate one below.
    const auto scale = [factor] (juce::uint8 component)
    { return (juce::uint8) (int) ((float) component / (factor + 1.0f)); };

    // Alpha is kept while the colour parts shrink: a component of 255 becomes 102 with factor 1.5
    // (255 / 2.5) and 145 with factor 0.75 (255 / 1.75, truncated).
    return juce::Colour (scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue()), colour.getAlpha());
}

const juce::Array<float>* ModifierMappingWindow::activeCurveValues (int curve) const
{
    const auto active = getIndexOfActiveModifier();

    if (active < 0 || ! isCurveIndex (curve))
        return nullptr;

    return &modifiers->getReference (active).curveValues[(size_t) curve];
}

juce::Colour ModifierMappingWindow::colourForCurve (int curve) const
{
    const auto active = getIndexOfActiveModifier();
    const auto edited = active >= 0 ? modifiers::activeCurveOf (modifiers->getReference (active)) : -1;

    return curve == edited ? juce::Colour (curveColours[(size_t) juce::jlimit (0, 2, curve)]) : dimmedColour (curve);
}

int ModifierMappingWindow::yForValue (float value) const
{
    // Screen y grows downwards, hence 1 - value: in a field 195 high, 0.25 gives 146.25 and is
    // drawn at 146, while 1 lies at 0.
    const auto y = (double) getHeight() * (1.0 - (double) value);

    if (! std::isfinite (y))
        return 0;

    // Far outside the field is as good as just outside it, and keeps the conversion defined.
    return (int) juce::jlimit (-1.0e6, 1.0e6, y);
}

juce::Point<float> ModifierMappingWindow::storedDot (int curve, int point) const
{
    // Needs an active record, since the index is used unchecked here. juce::Array's operator[]
    // yields 0 for a point beyond the cache, so a missing position reads as the top left corner.
    const auto& record = modifiers->getReference (getIndexOfActiveModifier());
    return { record.dotX[(size_t) curve][point], record.dotY[(size_t) curve][point] };
}

void ModifierMappingWindow::fillDisc (juce::Graphics& g, juce::Point<float> centre, float diameter, juce::Colour colour) const
{
    g.setColour (colour);
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

void ModifierMappingWindow::drawLineBetween (juce::Graphics& g, int curve, int from, int to) const
{
    g.drawLine (juce::Line<float> (storedDot (curve, from), storedDot (curve, to)), lineThickness);
}

void ModifierMappingWindow::drawDotCentres (juce::Graphics& g, int curve) const
{
    const auto* values = activeCurveValues (curve);

    for (int j = 0; values != nullptr && j < values->size(); ++j)
        fillDisc (g, storedDot (curve, j), dotCentreDiameter, juce::Colours::black);
}

void ModifierMappingWindow::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const auto active = getIndexOfActiveModifier();
    if (active < 0)
        return;

    // The active modifier is by definition one with a flag set, so this index is 0 to 2 and can
    // address the curve arrays directly.
    const auto curve = modifiers::activeCurveOf (modifiers->getReference (active));
    const auto points = modifiers->getReference (active).curveValues[(size_t) curve].size();
    const auto x = juce::roundToInt (e.position.x);
    // The spacing is whole pixels, and half of it is added below to round to the nearest point:
    // 300 pixels and five points give 75, so x = 100 picks point 1 (137 / 75) and x = 120 picks
    // point 2 (157 / 75).
    const auto spacing = points >= 2 ? getWidth() / (points - 1) : 0;

    // Too narrow a field (or too short a curve) has no point to pick; otherwise the nearest end point
    // stands for a press beside the field.
    selectedPoint = spacing > 0 ? juce::jlimit (0, points - 1, (x + spacing / 2) / spacing) : -1;
    mouseDownY = juce::roundToInt (e.position.y);
}

void ModifierMappingWindow::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const auto height = getHeight();
    const auto active = getIndexOfActiveModifier();

    if (active >= 0 && height >= 1)
    {
        auto& record = modifiers->getReference (active);
        auto& values = record.curveValues[(size_t) modifiers::activeCurveOf (record)];

        // selectedPoint may be -1 or stem from a press on a longer curve, so it is checked against
        // the current size before the value is read.
        if (juce::isPositiveAndBelow (selectedPoint, values.size()) && values[selectedPoint] != modifiers::noValue)
        {
            // Press position plus dragged distance is the pointer's own y, so the point goes to
            // the pointer instead of keeping an offset. In a field 200 high, a press at 150
            // dragged up by 50 gives y = 100, v = 0.5 and the value 0.5; past the edges the clamp
            // holds the value at 0 or 1.
            const auto y = mouseDownY + juce::roundToInt (e.position.y - e.mouseDownPosition.y);
            const auto v = juce::jlimit (0.0f, 1.0f, (float) y / (float) height);
            values.set (selectedPoint, 1.0f - v);

            // The editor page runs both commands inside invoke and may rebuild this tab meanwhile.
            const SafePointer<ModifierMappingWindow> alive (this);
            auto* manager = MainWindow::getApplicationCommandManager();

            manager->invoke (juce::ApplicationCommandTarget::InvocationInfo (ApplicationCommandIds::modifierValuesHasChanged), false);
            if (alive == nullptr)
                return;

            manager->invoke (juce::ApplicationCommandTarget::InvocationInfo (ApplicationCommandIds::refreshUiForModifierControlledParameters), false);
            if (alive == nullptr)
                return;
        }
    }

    repaint();
}

void ModifierMappingWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    if (const auto active = getIndexOfActiveModifier(); active >= 0)
    {
        const auto edited = modifiers::activeCurveOf (modifiers->getReference (active));

        // The edited curve last, so its points cover the others where they meet.
        const auto drawCurve = [this, &g] (int curve)
        {
            // activeCurveValues returns null for a missing active modifier or a bad index; neither
            // occurs inside this branch, so the result can be dereferenced.
            if (! isDrawable (*activeCurveValues (curve)))
                return;

            drawAndConnectDots (curve, g);
            drawMarker (curve, g);
        };

        for (int curve = 0; curve < 3; ++curve)
            if (curve != edited)
                drawCurve (curve);

        drawCurve (edited);
    }

    // Has to come last, because it covers what the curves drew in the square corners.
    modifiers::fillOutsideRoundedCorners (g, getLocalBounds().toFloat(), cornerRadius, findColour (qv_ColourIds::panelColourId));
}

void ModifierMappingWindow::drawAndConnectDots (int curve, juce::Graphics& g)
{
    const auto active = getIndexOfActiveModifier();
    if (active < 0 || ! isCurveIndex (curve))
        return;

    auto& record = modifiers->getReference (active);
    const auto& values = record.curveValues[(size_t) curve];
    auto& xs = record.dotX[(size_t) curve];
    auto& ys = record.dotY[(size_t) curve];
    const auto points = values.size();
    const auto spacing = points >= 2 ? (float) getWidth() / (float) (points - 1) : 0.0f;
    const auto colour = colourForCurve (curve);

    // The caches grow but do not shrink, so entries past the current point count can be left over
    // from a longer curve. The unchecked writes in the loop below rely on this size.
    if (xs.size() < points)
        xs.resize (points);
    if (ys.size() < points)
        ys.resize (points);

    for (int j = 0; j < points; ++j)
    {
        const juce::Point<float> dot { (float) j * spacing, (float) yForValue (values.getUnchecked (j)) };
        xs.setUnchecked (j, dot.x);
        ys.setUnchecked (j, dot.y);

        fillDisc (g, dot, dotDiameter, juce::Colours::black);
        fillDisc (g, dot, dotDiameter, colour);
    }
}

void ModifierMappingWindow::drawMarker (int curve, juce::Graphics& g)
{
    const auto* values = activeCurveValues (curve);
    if (values == nullptr)
        return;

    const auto width = (float) getWidth();
    const auto points = values->size();
    const auto x = liveValue * width;
    auto y = 0.0f;

    if (points >= 2)
    {
        const auto spacing = width / (float) (points - 1);
        const auto whole = (int) spacing;

        // Finds the segment holding x and interpolates along it: width 400 and five points give
        // 100 per segment, so a live value of 0.375 has x = 150 and lands halfway between the
        // heights of points 1 and 2. On a shared point the left segment wins.
        for (int i = 1; i < points; ++i)
        {
            if (spacing * (float) i >= x && x >= spacing * (float) (i - 1))
            {
                const auto yA = yForValue (values->getUnchecked (i - 1));
                const auto yB = yForValue (values->getUnchecked (i));
                // A segment under one pixel wide truncates to 0; the left point's height is then
                // taken instead of dividing by zero.
                y = whole == 0 ? (float) yA
                               : (x - (float) ((i - 1) * whole)) * (float) (yB - yA) / (float) whole + (float) yA;
                break;
            }
        }
    }

    const juce::Point<float> centre { x, y };
    const auto active = getIndexOfActiveModifier();

    if (curve == modifiers::activeCurveOf (modifiers->getReference (active)))
    {
        const juce::Colour colour (curveColours[(size_t) curve]);
        fillDisc (g, centre, markerDiameter, colour);
        fillDisc (g, centre, markerInnerRingScale * markerDiameter, markerRingColour (curve));
        fillDisc (g, centre, dotDiameter, colour);
    }
    else
    {
        fillDisc (g, centre, dotDiameter, dimmedColour (curve));
    }

    fillDisc (g, centre, dotCentreDiameter, juce::Colours::black);
}

void PotentiometerMappingWindow::drawAndConnectDots (int curve, juce::Graphics& g)
{
    ModifierMappingWindow::drawAndConnectDots (curve, g);

    const auto* values = activeCurveValues (curve);
    if (values == nullptr)
        return;

    g.setColour (colourForCurve (curve));
    // The lines run from dot centre to dot centre over the coloured discs, so the black centres
    // are drawn afterwards to cover the line ends.
    for (int j = 0; j + 1 < values->size(); ++j)
        drawLineBetween (g, curve, j, j + 1);

    drawDotCentres (g, curve);
}

void WempMappingWindow::drawAndConnectDots (int curve, juce::Graphics& g)
{
    ModifierMappingWindow::drawAndConnectDots (curve, g);

    const auto* values = activeCurveValues (curve);
    if (values == nullptr || values->isEmpty())
        return;

    // Reads the position the base class has just stored, and needs the check for an empty curve
    // above, as there would be no point 0.
    const auto released = storedDot (curve, 0);
    g.setColour (colourForCurve (curve));
    g.drawDashedLine ({ released, { footswitchLevelEnd, released.y } }, footswitchDash, juce::numElementsInArray (footswitchDash), lineThickness);

    g.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    g.drawText ("Default", juce::Rectangle<float> (released.x + 20.0f, released.y - 20.0f, 100.0f, 20.0f), juce::Justification::centredLeft, true);

    // Released and pressed are not one travel: no line from point 0 to point 1.
    for (int j = 1; j + 1 < values->size(); ++j)
        drawLineBetween (g, curve, j, j + 1);

    drawDotCentres (g, curve);
}

void WempMappingWindow::drawMarker (int curve, juce::Graphics& g)
{
    // A live value of 0.01 snaps to 0 and one of 0.1 to 0.25, which is point 1 of a five-point
    // curve. The snapped value replaces liveValue itself, so setLiveValue compares the next
    // position with it and a repeated 0.1 counts as new. Snapping again changes nothing, which
    // matters because this runs once per drawn curve.
    if (liveValue < releasedBelow)
        liveValue = 0.0f;
    else if (liveValue < pressureCurveStart)
        liveValue = pressureCurveStart;

    ModifierMappingWindow::drawMarker (curve, g);
}
