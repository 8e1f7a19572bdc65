// The record of one modifier of a "Modifier" tab: its three mapping curves as normalised point values,
// the curve being edited, where the editor last drew the points, and the modifier's type.
#pragma once

#include <juce_core/juce_core.h>

#include <array>

// A plain value: copies share nothing (juce::Array copies its elements, juce::String is immutable).
struct modifierData
{
    std::array<bool, 3> curveActive {}; // the set flag names the curve being edited
    std::array<juce::Array<float>, 3> curveValues; // 0..1 over the driven parameter's range, -1 for none
    std::array<juce::Array<float>, 3> dotX, dotY; // the editor's drawing cache, rewritten on each paint
    bool isWempSwitch = false;
    bool isExpressionPedal = false;
    juce::String modifierId;
    juce::String modifierType;
};

namespace modifiers
{
// A point value of a curve whose controlled parameter is unassigned; such a point is never moved.
inline constexpr float noValue = -1.0f;

/*  Cuts the model's flat list of normalised values (Products::getNormalizedModifierValues) into the three
    curves: each takes a third (integer division), in slot order. Entries past three thirds are ignored;
    a list shorter than 3 gives three empty curves. */
std::array<juce::Array<float>, 3> splitIntoCurves (const juce::Array<float>& normalisedValues);

/*  A tab's record as built from one "Modifiers" entry: id and type texts, the curves from the model's
    list, the type flags (exact, case-sensitive: "WempSwitch", else "ExpressionPedal"), no curve active
    and an empty drawing cache. */
modifierData makeModifierRecord (const juce::String& modifierId, const juce::String& modifierType, const juce::Array<float>& normalisedValues);

// The first curve flag set in the record (0, 1, 2), or -1.
int activeCurveOf (const modifierData& record);

// The tab's active modifier: the first record with any curve flag set, or -1.
int indexOfActiveModifier (const juce::Array<modifierData>& records);
} // namespace modifiers
