// Knob, pedal and wemp-switch values of the connected product: their positions from the raw values of
// the status package, and the parameters their mapping curves drive.
#include "model/ConnectedProduct.h"

#include "model/DataModel.h"
#include "model/SaturatingCast.h"

namespace
{
namespace ModifierType = productDefinitions::ModifierType;

// The mapping window's axis: positions run 0 to 10000 across, curve heights 0 (top) to 10000 down.
constexpr float windowSize = 10000.0f;

// A control at rest lets the knobs sharing its parameters have them back.
constexpr float wempRestFraction = 0.2f;
} // namespace

// Each control passes three stages: its gate, the movement test against
// previousPotentiometerValues, and the writing of up to three curve targets. The previous values
// are only read here, so the caller has to bring them up to date. The result is flat, two entries
// for each pair.
juce::Array<int> ConnectedProduct::onPotentiometerValuesChanged (bool force)
{
    juce::Array<int> written;
    auto& products = dataModel->products;
    auto* slot = products.getSelectedSlot();

    if (slot == nullptr)
        return written;

    for (const auto& id : slot->getModifierIDs())
    {
        const auto type = activeSlot.getModifierType (id);

        if (! passesGate (type))
            continue;

        // Both readings go through the same clamping, so jitter inside an end zone compares as
        // equal: raw 1 and raw 4 both become 0. An index outside the previous values also reads 0,
        // so a first reading of 300 counts as movement.
        const auto index = slot->getIndexIntoHardwareStatusPackage (id);
        const auto current = clampedRawValue (potentiometerValues, index);
        const auto previous = clampedRawValue (previousPotentiometerValues, index);

        // Noise of a few raw steps is no movement.
        if (! force && std::abs (previous - current) <= potentiometerDeadBand)
            continue;

        // Dropping three bits turns 0 to 1023 into 0 to 127, and x spreads that over the mapping
        // window. Raw 512 gives position 64 and x of about 5039; raw 1023 gives 127 and exactly
        // 10000.
        const auto position = current >> 3;
        const auto x = windowSize * static_cast<float> (position) / 127.0f;

        // An unforced movement drives parameters only on a product with capabilityFlag1 set; a
        // forced call skips this test and applies the positions regardless.
        if (! force)
        {
            const auto* product = products.getCurrentProduct();

            if (product == nullptr || ! product->capabilityFlag1)
                continue;
        }

        // Every target is placed before anything is written: a write may show or hide an effect.
        const auto targets = getCurveTargets (id);

        for (int curve = 0; curve < static_cast<int> (targets.size()); ++curve)
        {
            int effect = 0, parameter = 0;

            // Target 0 means the curve drives nothing. Other targets are visible positions, which
            // must be turned into an effect and parameter pair before they can be written.
            if (targets[static_cast<std::size_t> (curve)] == 0
                || ! products.findParameterAtVisiblePosition (targets[static_cast<std::size_t> (curve)], effect, parameter))
                continue;

            written.add (effect);
            written.add (parameter);
            applyCurve (id, curve, x, effect, parameter);

            // Position 25 is 0.197 and counts as released, 26 is 0.205 and does not, so the limit
            // lies between raw 207 and 208. The restore follows the switch's own write; the other
            // way round, the switch would overwrite what the knobs had just set.
            if (type == ModifierType::wempSwitch && static_cast<float> (position) / 127.0f <= wempRestFraction)
                restoreParametersSharedWith (id);
        }
    }

    return written;
}

// The wemp switch counts only while available, on and reported; the pedal only while plugged in and
// reported. Knobs and toggle switches always count.
bool ConnectedProduct::passesGate (const juce::String& type)
{
    // An unknown package index arrives as -1, which holdsRawValue rejects.
    if (type == ModifierType::wempSwitch)
        return supportsWempModifier() && getWempSwitchEnabled() && holdsRawValue (getWempSwitchHardwarePackageIndex());

    if (type == ModifierType::expressionPedal)
    {
        const auto* product = dataModel->products.getCurrentProduct();
        return product != nullptr && product->hasExpressionPedal && expressionPedalSense == 1
               && holdsRawValue (getExpressionPedalHardwarePackageIndex());
    }

    return true;
}

// Stricter than clampedRawValue, which turns a missing value into 0 and an excessive one into the
// maximum. Here both fail, so a switch or pedal that has not reported is not mistaken for one at
// rest.
bool ConnectedProduct::holdsRawValue (int index) const
{
    return juce::isPositiveAndBelow (index, potentiometerValues.size())
           && juce::isPositiveAndNotGreaterThan (potentiometerValues.getUnchecked (index), potentiometerMaximum);
}

std::array<int, 3> ConnectedProduct::getCurveTargets (const juce::String& modifierId)
{
    auto& products = dataModel->products;
    return { products.getIndexOfModifierControlledParameter (modifierId, 0),
             products.getIndexOfModifierControlledParameter (modifierId, 1),
             products.getIndexOfModifierControlledParameter (modifierId, 2) };
}

// Writes the height of the curve at x as a value of the parameter's range.
void ConnectedProduct::applyCurve (const juce::String& modifierId, int curve, float x, int effect, int parameter)
{
    auto& products = dataModel->products;
    const auto e = static_cast<unsigned int> (effect);
    const auto p = static_cast<unsigned int> (parameter);
    const auto* found = products.findParameter (e, p);

    if (found == nullptr)
        return;

    // A copy, so the kind and indices used for the write stay fixed whatever the calls in between
    // do to the entry behind the pointer.
    const auto target = *found;
    const auto lo = products.getParameterRangeMin (e, p);
    const auto hi = products.getParameterRangeMax (e, p);
    const auto y = activeSlot.computeY (x, modifierId, curve);
    // The subtraction is done in 64 bits because a range such as the full 32-bit one is wider than
    // an int can hold.
    const auto span = static_cast<float> (static_cast<juce::int64> (hi) - lo);
    // Heights grow downwards, so the curve is turned over: y 0 gives the maximum and y 10000 the
    // minimum. For a range of 0 to 100, y 2500 gives 75.
    const auto value = truncateSaturating (static_cast<float> (lo) + span * ((windowSize - y) / windowSize));

    // The kind selects the setter: 1 writes a modifier's parameter, 0 an effect's. Any other kind
    // leaves the model unchanged.
    if (target.kind == 1)
        products.setParameterValueForModifier (target.effectIndex, target.parameterIndex, value);
    else if (target.kind == 0)
        products.setParameterValueForEffect (target.effectIndex, target.parameterIndex, value);
}

// The wemp switch at rest: every other control driving one of its parameters sets all of its own
// parameters again from its position; a pedal only while plugged in.
void ConnectedProduct::restoreParametersSharedWith (const juce::String& wempId)
{
    auto& products = dataModel->products;
    auto* slot = products.getSelectedSlot();

    if (slot == nullptr)
        return;

    const auto shared = getCurveTargets (wempId);
    // Filled completely before the first write, since the matching relies on visible positions and
    // a write may shift those.
    juce::Array<juce::String> sharing;

    for (const auto& id : slot->getModifierIDs())
    {
        if (id == wempId)
            continue;

        for (int curve = 0; curve < static_cast<int> (shared.size()); ++curve)
        {
            const auto target = products.getIndexOfModifierControlledParameter (id, curve);

            for (const auto wempTarget : shared)
                if (wempTarget != 0 && target == wempTarget)
                    sharing.add (id);
        }
    }

    for (const auto& id : sharing)
    {
        if (activeSlot.getModifierType (id) == ModifierType::expressionPedal && expressionPedalSense != 1)
            continue;

        // Taken from the control's present position without a movement test, because the control
        // itself need not have moved when the switch is released.
        const auto x = windowSize * getPotentiometerNormalizedMidiValue (id);
        const auto targets = getCurveTargets (id);

        for (int curve = 0; curve < static_cast<int> (targets.size()); ++curve)
        {
            int effect = 0, parameter = 0;

            if (targets[static_cast<std::size_t> (curve)] != 0
                && products.findParameterAtVisiblePosition (targets[static_cast<std::size_t> (curve)], effect, parameter))
                applyCurve (id, curve, x, effect, parameter);
        }
    }
}

bool ConnectedProduct::supportsWempModifier()
{
    const auto templateName = dataModel->products.getNameOfCurrentlyActiveSonoplateEffect().toStdString();
    const auto* definition = dataModel->products.getDefinitions().findLast (dataModel->products.getConnectedMidiId());

    if (definition == nullptr)
        return false;

    // The first wemp switch found in the definition decides for the whole product; later ones are
    // not consulted.
    for (const auto& group : definition->modifierGroups)
        for (const auto& modifier : group.modifiers)
            if (modifier.type == productDefinitions::ModifierType::wempSwitch)
                return productDefinitions::ModifierSpecificationHelper::supportsTemplate (modifier, templateName);

    return false;
}

// The member pointer names the flag to look for, so one search serves both the switch and the
// pedal. It covers the slots of the whole product, not just the selected one, and stops at the
// first match.
int ConnectedProduct::findPackageIndex (bool Modifier::*kind)
{
    auto* product = dataModel->products.getCurrentProduct();

    if (product == nullptr)
        return -1;

    for (auto* slot : product->slots)
        for (const auto& id : slot->getModifierIDs())
            if (const auto* modifier = slot->getModifier (id); modifier != nullptr && modifier->*kind)
                return modifier->hardwareStatusPackageIndex;

    return -1;
}

int ConnectedProduct::getWempSwitchHardwarePackageIndex()
{
    return supportsWempModifier() ? findPackageIndex (&Modifier::isWempSwitch) : -1;
}

int ConnectedProduct::getExpressionPedalHardwarePackageIndex()
{
    const auto* product = dataModel->products.getCurrentProduct();
    return product != nullptr && product->hasExpressionPedal ? findPackageIndex (&Modifier::isExpressionPedal) : -1;
}

// The multi-effect answer comes before the template test, so true here does not mean the active
// template supports the switch; passesGate asks that separately.
bool ConnectedProduct::getWempSwitchEnabled()
{
    const auto midiId = dataModel->products.getConnectedMidiId();

    if (midiId != 0 && dataModel->products.getDefinitions().isMultiEffect (midiId))
        return true;

    if (! supportsWempModifier())
        return false;

    const auto* slot = dataModel->products.getSelectedSlot();

    if (slot == nullptr)
        return false;

    for (const auto& status : slot->getStatusParametersToControl())
        if (status.name == productDefinitions::StatusParameterToControl::wemp)
            return status.state == 1;

    return false;
}

// Raw values within the dead band of either end read as that end; an index outside the values reads 0.
int ConnectedProduct::clampedRawValue (const juce::Array<int>& values, int index) const
{
    if (! juce::isPositiveAndBelow (index, values.size()))
        return 0;

    const auto raw = values.getUnchecked (index);

    // With a dead band of 4 and a maximum of 1023, raw 0 to 4 read as 0 and 1019 upwards as 1023.
    // Negative and oversized values end up there too, which keeps the later shift within 0 to 127.
    if (raw <= potentiometerDeadBand)
        return 0;

    if (raw >= potentiometerMaximum - potentiometerDeadBand)
        return potentiometerMaximum;

    return raw;
}

float ConnectedProduct::getPotentiometerNormalizedMidiValue (const juce::String& modifierId)
{
    const auto* slot = dataModel->products.getSelectedSlot();
    const auto index = slot != nullptr ? slot->getIndexIntoHardwareStatusPackage (modifierId) : -1;
    // Uses the same 128 steps as onPotentiometerValuesChanged, so a restored knob lands on the
    // same x as a moved one: raw 512 gives 64 / 127, about 0.504. Without a selected slot the
    // index is -1 and the result 0.
    return static_cast<float> (clampedRawValue (potentiometerValues, index) >> 3) / 127.0f;
}
