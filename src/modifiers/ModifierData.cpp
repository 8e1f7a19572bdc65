/*
 * Turns the model's flat value list into a modifier record, and answers which modifier and which
 * curve are active by scanning the records' flags in order. The functions keep no state of their
 * own, so the flags in the records are the one source of that answer.
 */
#include "modifiers/ModifierData.h"

namespace modifiers
{
std::array<juce::Array<float>, 3> splitIntoCurves (const juce::Array<float>& normalisedValues)
{
    std::array<juce::Array<float>, 3> curves;
    const auto third = normalisedValues.size() / 3;

    for (int curve = 0; curve < 3; ++curve)
    {
        curves[(size_t) curve].ensureStorageAllocated (third);

        // With 16 values a third is 5, so point 2 of curve 1 reads entry 7. The index stays below
        // three thirds, which the unchecked read relies on.
        for (int point = 0; point < third; ++point)
            curves[(size_t) curve].add (normalisedValues.getUnchecked (curve * third + point));
    }

    return curves;
}

modifierData makeModifierRecord (const juce::String& modifierId, const juce::String& modifierType, const juce::Array<float>& normalisedValues)
{
    modifierData record;
    record.modifierId = modifierId;
    record.modifierType = modifierType;
    record.curveValues = splitIntoCurves (normalisedValues);
    record.isWempSwitch = modifierType == "WempSwitch";
    record.isExpressionPedal = ! record.isWempSwitch && modifierType == "ExpressionPedal";
    return record;
}

int activeCurveOf (const modifierData& record)
{
    for (int curve = 0; curve < 3; ++curve)
        if (record.curveActive[(size_t) curve])
            return curve;

    return -1;
}

int indexOfActiveModifier (const juce::Array<modifierData>& records)
{
    for (int i = 0; i < records.size(); ++i)
        if (activeCurveOf (records.getReference (i)) >= 0)
            return i;

    return -1;
}
} // namespace modifiers
