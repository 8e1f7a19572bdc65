// The active slot's modifiers: their tabs and kinds, curve values and texts, the parameters they drive,
// and the mapping curves' heights and limits.
#include "model/ActiveSlot.h"

#include "model/DataModel.h"
#include "model/ParameterText.h"
#include "model/SaturatingCast.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// The mapping window's height and width in its own units.
constexpr float windowSize = 10000.0f;

// Point k of curve a in the list of every curve's n normalised points; 0 outside the curve or the list.
float curvePoint (const juce::Array<float>& normalised, int n, int a, int k)
{
    // Without the test against n, a point number past the end of its curve would read the first
    // values of the next curve.
    if (a < 0 || ! juce::isPositiveAndBelow (k, n))
        return 0.0f;

    // The curves lie one after another, so with n = 5 point 2 of curve 1 is element 7. The product
    // is formed in 64 bits because a large curve number could overflow an int before the range
    // test sees it.
    const auto index = static_cast<juce::int64> (a) * n + k;
    return juce::isPositiveAndBelow (index, static_cast<juce::int64> (normalised.size())) ? normalised.getUnchecked (static_cast<int> (index)) : 0.0f;
}

// A normalised value as a height in the window, the top at 0.
int heightOf (float normalised)
{
    // A value of 0.75 lies at 2500 and 0 lies at the bottom, 10000, so a larger value gives a
    // smaller height.
    return truncateSaturating ((1.0f - normalised) * windowSize);
}
} // namespace

//==============================================================================
juce::String ActiveSlot::getModifierIdForTab (int tab, int place) const
{
    auto* slot = getSelectedSlot();

    if (slot == nullptr)
        return {};

    // This is a copy of the tab list. The reference taken below points into it and ends with this
    // method, so the id has to leave by value.
    const auto tabs = slot->modifierTabs;

    if (! juce::isPositiveAndBelow (tab, tabs.size()))
        return {};

    const auto& modifiers = tabs.getReference (tab).modifiers;
    return juce::isPositiveAndBelow (place, modifiers.size()) ? modifiers.getReference (place).id : juce::String();
}

juce::String ActiveSlot::getModifierType (const juce::String& modifierId) const
{
    namespace T = productDefinitions::ModifierType;
    const auto* modifier = findModifier (modifierId);

    if (modifier == nullptr)
        return {};

    // The order decides for a modifier with several flags set: the wemp switch wins over the
    // toggle switch, and that over the expression pedal. A modifier with no flag is a
    // potentiometer, while an unknown id gives an empty string.
    if (modifier->isWempSwitch)
        return T::wempSwitch;

    if (modifier->isToggleSwitch)
        return T::toggleSwitch;

    if (modifier->isExpressionPedal)
        return T::expressionPedal;

    return T::potentiometer;
}

// Reads the flag itself, so it can be true for a modifier that getModifierType reports as a wemp
// switch.
bool ActiveSlot::modifierIsAToggleSwitch (const juce::String& modifierId) const
{
    const auto* modifier = findModifier (modifierId);
    return modifier != nullptr && modifier->isToggleSwitch;
}

int ActiveSlot::getNumberOfCurvePointsForModifier (const juce::String& modifierId) const
{
    const auto* modifier = findModifier (modifierId);
    return modifier != nullptr ? modifier->numberOfCurvePoints : 0;
}

// An unknown modifier has 0 points, and curvePoint then gives 0 whatever point is asked for.
float ActiveSlot::getNormalizedModifierValue (const juce::String& modifierId, int curve, int point) const
{
    const auto points = getNumberOfCurvePointsForModifier (modifierId);
    return curvePoint (dataModel.products.getNormalizedModifierValues (modifierId), points, curve, point);
}

//==============================================================================
const Parameter* ActiveSlot::findDrivenParameter (const juce::String& modifierId, int curve, bool& drives) const
{
    auto& products = dataModel.products;
    const auto effects = products.getModifierFXIds (modifierId);
    const auto parameters = products.getModifierParIds (modifierId);

    // A -1 in either list marks a curve without a target. The flag and the returned pointer are
    // separate answers: drives can be true with a null result when the target is not found.
    drives = juce::isPositiveAndBelow (curve, effects.size()) && effects[curve] != -1 && parameters[curve] != -1;
    return drives ? findParameter (effects[curve], parameters[curve]) : nullptr;
}

void ActiveSlot::getModifierLimitText (const juce::String& modifierId, int curve, bool maximum, juce::String& text) const
{
    bool drives = false;
    const auto* driven = findDrivenParameter (modifierId, curve, drives);

    // The caller's text stays as it was when the curve drives nothing, which differs from the
    // empty text set below.
    if (! drives)
        return;

    // A driven parameter the template does not have has no range and no converter: its text is empty.
    const auto* meta = driven != nullptr ? driven->meta : nullptr;
    text = meta != nullptr ? ParameterText::displayTextOfStep (meta, maximum ? meta->max : meta->min) : juce::String();
}

void ActiveSlot::getModifierMinimumValue (const juce::String& modifierId, int curve, juce::String& text) const
{
    getModifierLimitText (modifierId, curve, false, text);
}

void ActiveSlot::getModifierMaximumValue (const juce::String& modifierId, int curve, juce::String& text) const
{
    getModifierLimitText (modifierId, curve, true, text);
}

juce::StringArray ActiveSlot::getModifierCurvePointValueAndUnitTexts (const juce::String& modifierId, int curve) const
{
    juce::StringArray texts;
    const auto* modifier = findModifier (modifierId);

    if (modifier == nullptr)
        return texts;

    const auto n = juce::jmax (0, modifier->numberOfCurvePoints);
    bool drives = false;
    const auto* driven = findDrivenParameter (modifierId, curve, drives);
    const auto* meta = driven != nullptr ? driven->meta : nullptr;

    for (int k = 0; k < n; ++k)
    {
        // A curve without a target still gets one empty text per point, so the list is as long as
        // the modifier's point count either way.
        if (! drives)
        {
            texts.add ({});
            continue;
        }

        // Each curve takes n + 2 of the modifier's parameters and its points start after the first
        // two: with n = 5, point 0 of curve 1 is parameter 1 * 7 + 2 + 0 = 9. The curve cannot be
        // negative here, because drives is true only for a curve inside the effect list.
        const auto index = static_cast<juce::int64> (curve) * (n + 2) + 2 + k;
        const auto* point = index <= std::numeric_limits<int>::max() ? modifier->getParameter (static_cast<int> (index)) : nullptr;
        texts.add (ParameterText::displayTextOfStep (meta, point != nullptr ? point->value : 0));
    }

    return texts;
}

//==============================================================================
juce::Array<ModifierControlledParameter> ActiveSlot::getParametersControlledByModifiers() const
{
    juce::Array<ModifierControlledParameter> driven;
    auto& products = dataModel.products;
    auto* slot = getSelectedSlot();

    if (slot == nullptr)
        return driven;

    const auto midiId = products.getConnectedMidiId();
    const auto activeTemplate = products.getNameOfCurrentlyActiveSonoplateEffect().toStdString();

    // Entries are ordered by modifier and then by curve. The searches further down walk this list
    // from its end, so the last matching entry is tried first.
    for (const auto& id : slot->getModifierIDs())
    {
        const auto curves = products.getDefinitions().getMaxNumberOfParametersControlledByModifier (midiId, id.toStdString(), activeTemplate);

        for (int a = 0; a < curves; ++a)
        {
            const auto position = products.getIndexOfModifierControlledParameter (id, a);
            int e = 0;
            int p = 0;

            // Position 0 stands for no target, so such a curve adds no entry.
            if (position != 0 && products.findParameterAtVisiblePosition (position, e, p))
                driven.add ({ id, e, p });
        }
    }

    return driven;
}

// Interpolates linearly between the two curve points around x. With 5 points a segment is 2500
// wide, so x = 3000 falls in segment 2; if its ends have the values 0.5 and 0.75, their heights
// are 5000 and 2500 and the result is 5000 + 500 * -2500 / 2500 = 4500.
float ActiveSlot::computeY (float x, const juce::String& modifierId, int curve) const
{
    const auto n = getNumberOfCurvePointsForModifier (modifierId);

    // The negated range test also turns away NaN, and at least two points are needed to keep the
    // divisor n - 1 above 0.
    if (n < 2 || ! (x >= 0.0f && x <= windowSize))
        return 0.0f;

    const auto w = windowSize / static_cast<float> (n - 1);
    const auto W = static_cast<int> (w);

    // With more than 10001 points a segment is narrower than one unit, W becomes 0 and the final
    // division would have no valid divisor.
    if (W < 1)
        return 0.0f;

    // A point shared by two segments belongs to the lower one.
    int segment = 0;

    for (int i = 1; i < n && segment == 0; ++i)
        if (static_cast<float> (i - 1) * w <= x && x <= static_cast<float> (i) * w)
            segment = i;

    if (segment == 0)
        return 0.0f;

    const auto normalised = dataModel.products.getNormalizedModifierValues (modifierId);
    const auto yLeft = heightOf (curvePoint (normalised, n, curve, segment - 1));
    const auto yRight = heightOf (curvePoint (normalised, n, curve, segment));
    // The subtraction is done in 64 bits so that two heights at opposite ends of the int range
    // cannot overflow it.
    const auto difference = static_cast<float> (static_cast<juce::int64> (yRight) - yLeft);

    return static_cast<float> (yLeft) + (x - static_cast<float> ((segment - 1) * W)) * difference / static_cast<float> (W);
}

//==============================================================================
int ActiveSlot::findLastCurveDriving (const juce::String& modifierId, int effect, int parameter) const
{
    const auto effects = dataModel.products.getModifierFXIds (modifierId);
    const auto parameters = dataModel.products.getModifierParIds (modifierId);

    // When several curves of one modifier drive the same parameter, the one with the highest
    // number is returned.
    for (int a = effects.size(); --a >= 0;)
        if (effects[a] == effect && parameters[a] == parameter)
            return a;

    return -1;
}

// The result is the lowest or highest normalised value among the curve's points, not a step or a
// height. It is 0 when the modifier does not drive the parameter or the curve has no values.
float ActiveSlot::getModifierMappingCurveLimit (int effect, int parameter, const juce::String& modifierId, bool maximum) const
{
    const auto driven = getParametersControlledByModifiers();

    for (int i = driven.size(); --i >= 0;)
    {
        const auto& entry = driven.getReference (i);

        if (entry.effectIndex != effect || entry.parameterIndex != parameter || entry.modifierId != modifierId)
            continue;

        const auto curve = findLastCurveDriving (modifierId, effect, parameter);
        const auto n = getNumberOfCurvePointsForModifier (modifierId);
        const auto normalised = dataModel.products.getNormalizedModifierValues (modifierId);
        std::vector<float> slice;

        for (int k = 0; k < n && curve >= 0; ++k)
        {
            const auto index = static_cast<juce::int64> (curve) * n + k;

            // A list that ends inside the curve still gives limits from the points it has: with n
            // = 5 and 8 values, curve 1 uses elements 5 to 7.
            if (index >= normalised.size())
                break;

            slice.push_back (normalised.getUnchecked (static_cast<int> (index)));
        }

        // The iterators returned by minmax_element may be dereferenced only for a range that is
        // not empty.
        if (slice.empty())
            continue;

        const auto [lowest, highest] = std::minmax_element (slice.begin(), slice.end());
        return maximum ? *highest : *lowest;
    }

    return 0.0f;
}

float ActiveSlot::getModifierMappingCurveMinimumValue (int effect, int parameter, const juce::String& modifierId) const
{
    return getModifierMappingCurveLimit (effect, parameter, modifierId, false);
}

float ActiveSlot::getModifierMappingCurveMaximumValue (int effect, int parameter, const juce::String& modifierId) const
{
    return getModifierMappingCurveLimit (effect, parameter, modifierId, true);
}

// Looks across all modifiers of the slot, and the last one listed wins. The curve number counts
// within that modifier, and 0 means either its first curve or that nothing drives the parameter.
int ActiveSlot::getControllingCurveNumber (int effect, int parameter) const
{
    const auto driven = getParametersControlledByModifiers();

    for (int i = driven.size(); --i >= 0;)
    {
        const auto& entry = driven.getReference (i);

        if (entry.effectIndex != effect || entry.parameterIndex != parameter)
            continue;

        if (const auto curve = findLastCurveDriving (entry.modifierId, effect, parameter); curve >= 0)
            return curve;
    }

    return 0;
}
