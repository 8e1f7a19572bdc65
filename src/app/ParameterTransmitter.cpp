/*
 * Sends edited parameter and modifier values to the connected device by comparing the model with
 * copies of what was sent last. setCurrentAndTargetValues records which effects and modifiers to
 * watch, as addresses into the current product, and makes the copies equal to them, so that a
 * newly set product sends nothing by itself. transmitParametersIfNeeded then walks the same
 * addresses, sends each value that differs and updates its copy. Parameter copies are matched by
 * position alone, so every walk must use the order of the target list. Depending on the device's
 * definition, values leave as command protocol requests through the core or as sysex through the
 * connection.
 */
#include "app/ParameterTransmitter.h"

#include "app/ConnectedDevice.h"
#include "app/ParameterUpdates.h"
#include "app/SysexCommandBytes.h"

namespace
{
// Numbers the two value lists as one run, the status parameters following the parameters: with 5
// parameters, position 6 is status parameter 1. A position past both lists reads as 0.
int valueAt (const Modifier& modifier, int position)
{
    const auto n = modifier.parameters.size();

    if (position < n)
        return modifier.parameters.getReference (position).value;

    if (position - n < modifier.statusParameters.size())
        return modifier.statusParameters.getReference (position - n).value;

    return 0;
}

// Uses the same numbering as valueAt; a position past both lists changes nothing.
void setValueAt (Modifier& modifier, int position, int value)
{
    const auto n = modifier.parameters.size();

    if (position < n)
        modifier.parameters.getReference (position).value = value;
    else if (position - n < modifier.statusParameters.size())
        modifier.statusParameters.getReference (position - n).value = value;
}

// The pointer leads into the array, so it holds only until copies are added or cleared.
Modifier* findCopy (ModifierArray& copies, const juce::String& id)
{
    for (auto& modifier : copies.modifiers)
        if (modifier.id == id)
            return &modifier;

    return nullptr;
}

// The copy of a target modifier: its identity, counts and first value list.
Modifier copyOf (const Modifier& target)
{
    Modifier copy;
    copy.name = target.name;
    copy.id = target.id;
    copy.index = target.index;
    copy.numberOfCurvePoints = target.numberOfCurvePoints;
    copy.maxControlledParameters = target.maxControlledParameters;
    copy.groupLength = target.groupLength;
    copy.hardwareStatusPackageIndex = target.hardwareStatusPackageIndex;
    copy.numberOfParameters = target.numberOfParameters;
    copy.parameters = target.parameters;
    return copy;
}
} // namespace

// The connection is kept as a reference to the owner's pointer, since a unique_ptr cannot be
// copied. The owner may fill or empty it later, which is why it is tested for null at each send;
// the owner must outlive this object.
ParameterTransmitter::ParameterTransmitter (DataModel& modelToUse, juce::MessageListener& coreToUse, const std::unique_ptr<USBMidiConnection>& connectionToUse)
    : model (modelToUse)
    , core (coreToUse)
    , connection (connectionToUse)
{
}

// Both lists get one entry per slot and must stay in step, as they share the slot index. The
// entries are empty afterwards, so no modifier is sent until setCurrentAndTargetValues has filled
// them.
void ParameterTransmitter::resetModifierCopies (int slotCount)
{
    currentModifiers.clearQuick();
    for (int t = 0; t < slotCount; ++t)
        currentModifiers.add ({});
    targetModifiers.assign ((size_t) slotCount, {});
}

// Targets are kept as addresses and looked up in the current product at each use, so no pointer
// into a replaced product is held. A slot index that no longer exists gives null, which callers
// skip.
Effect* ParameterTransmitter::resolveEffect (const EffectAddress& address)
{
    auto* product = model.products.getCurrentProduct();

    if (product == nullptr || ! juce::isPositiveAndBelow (address.slot, product->slots.size()))
        return nullptr;

    return product->slots[address.slot]->getActiveEffect (address.effect);
}

Modifier* ParameterTransmitter::resolveModifier (const ModifierAddress& address)
{
    auto* product = model.products.getCurrentProduct();

    if (product == nullptr || ! juce::isPositiveAndBelow (address.slot, product->slots.size()))
        return nullptr;

    return product->slots[address.slot]->getModifier (address.id);
}

// One pass over all targets, sending only differences unless a full resend is asked for. The lock
// keeps the target lists and copies from being rebuilt by the setCurrent methods in the middle of
// a pass.
void ParameterTransmitter::transmitParametersIfNeeded()
{
    if (! model.connected)
        return;

    const juce::ScopedLock hold (transmit);

    auto& products = model.products;
    const auto midiId = products.getConnectedMidiId();
    const auto& definitions = products.getDefinitions();
    const bool multiEffect = midiId != 0xFFFF && definitions.isMultiEffect (midiId);
    int modifierSlot = 0;

    // On a multi-effect device the modifiers of the current slot are filed under entry 0, see
    // setCurrentAndTargetValues, so the index stays 0. Other devices have one entry per slot.
    if (! multiEffect)
    {
        modifierSlot = connectedDevice::currentSlotIndex (model);
    }

    const bool hasModifierTargets = juce::isPositiveAndBelow (modifierSlot, (int) targetModifiers.size()) && ! targetModifiers[(size_t) modifierSlot].empty();

    // A resend asked for while suspended is not lost: the flag is cleared only at the end of a
    // full pass, so it takes effect once transmission resumes.
    if (suspended || (targetParameterLists.isEmpty() && ! hasModifierTargets && ! resendAllParameters))
        return;

    // Runs on across all effects and does not restart at each one: after a first effect with 3
    // parameters, those of the second are at 3, 4 and so on.
    int position = 0;

    for (const auto& address : targetParameterLists)
    {
        auto* effect = resolveEffect (address);

        // An effect that cannot be found takes up no positions, just as it adds no copies in
        // setCurrentValuesToTargetValues. Both must treat it alike or the later positions would
        // shift.
        if (effect == nullptr)
            continue;

        for (const auto& target : effect->parameters)
        {
            // Every earlier position has a copy by now, so adding one at the end puts it exactly
            // at this position.
            if (position >= currentParameters.size())
            {
                currentParameters.add (target);
                transmitParameter (target);
            }
            else if (currentParameters.getReference (position).value != target.value || resendAllParameters)
            {
                currentParameters.getReference (position).value = target.value;
                transmitParameter (target);
            }

            ++position;
        }
    }

    if (modifierSlot >= 0)
        transmitModifiers (modifierSlot);

    resendAllParameters = false;
}

// Relies on the caller holding the lock. Only modifiers of the selected slot that have both a
// target and a copy are compared.
void ParameterTransmitter::transmitModifiers (int modifierSlot)
{
    auto& products = model.products;
    auto* slot = products.getSelectedSlot();

    if (slot == nullptr || ! juce::isPositiveAndBelow (modifierSlot, (int) targetModifiers.size())
        || ! juce::isPositiveAndBelow (modifierSlot, currentModifiers.size()))
        return;

    const auto ids = slot->getModifierIDs();

    if (ids.isEmpty())
        return;

    const auto midiId = products.getConnectedMidiId();
    const auto* definition = products.getDefinitions().findFirst (midiId);
    auto& targets = targetModifiers[(size_t) modifierSlot];
    auto& copies = currentModifiers.getReference (modifierSlot);

    const auto findTarget = [&] (const juce::String& id) -> Modifier*
    {
        for (const auto& address : targets)
            if (address.id == id)
                return resolveModifier (address);

        return nullptr;
    };

    // This protocol sends a whole group of values for one controlled parameter at a time; the
    // other path below sends changed values singly.
    if (definition != nullptr && definition->usesCommandProtocol)
    {
        const auto templateName = products.getNameOfCurrentlyActiveSonoplateEffect().toStdString();
        const int slotIndex = connectedDevice::currentSlotIndex (model);

        for (const auto& id : ids)
        {
            const auto* modifierDefinition = products.getDefinitions().getModifier (midiId, id.toStdString());
            auto* target = findTarget (id);
            auto* copy = findCopy (copies, id);

            if (modifierDefinition == nullptr || target == nullptr || copy == nullptr)
                continue;

            const auto points = juce::jmax (0, modifierDefinition->numberOfCurvePoints);
            // Each controlled parameter takes two leading values followed by its curve points.
            // With 3 points the stride is 5, so group 1 covers positions 5 to 9 and its curve
            // points are 7 to 9.
            const auto stride = points + 2;

            for (int c = 0; c < target->maxControlledParameters; ++c)
            {
                bool changed = false;

                // Runs through the whole group even after a difference is found, so that one
                // request brings all its copies up to date. Stopping early would leave differences
                // that send the same group again on the next pass.
                for (int k = c * stride; k < (c + 1) * stride; ++k)
                {
                    const auto value = valueAt (*target, k);

                    if (valueAt (*copy, k) != value)
                    {
                        setValueAt (*copy, k, value);
                        changed = true;
                    }
                }

                if (! changed && ! resendAllParameters)
                    continue;

                std::vector<int> curvePoints;

                for (int k = 0; k < points; ++k)
                    curvePoints.push_back (valueAt (*target, c * stride + 2 + k));

                const auto sectionId = parameterUpdates::modifierSectionId (products.getDefinitions().findLast (midiId), id.toStdString(), templateName);
                connectedDevice::sendCommandProtocolRequest (core, *parameterUpdates::liveModifierUpdate (slotIndex, sectionId, c, valueAt (*target, c * stride), valueAt (*target, c * stride + 1), curvePoints));
            }
        }

        return;
    }

    for (const auto& id : ids)
    {
        auto* target = findTarget (id);
        auto* copy = findCopy (copies, id);

        if (target == nullptr || copy == nullptr)
            continue;

        // Only the first value list is compared here; status parameters take part in the command
        // protocol path alone.
        for (int k = 0; k < target->parameters.size(); ++k)
        {
            const auto& value = target->parameters.getReference (k);

            if (k >= copy->parameters.size())
            {
                copy->parameters.add (value);
                transmitParameter (value);
            }
            else if (copy->parameters.getReference (k).value != value.value || resendAllParameters)
            {
                copy->parameters.getReference (k).value = value.value;
                transmitParameter (value);
            }
        }
    }
}

// Sends one value and leaves the copies alone; updating them is up to the caller.
void ParameterTransmitter::transmitParameter (Parameter parameter)
{
    if (! model.connected)
        return;

    auto& products = model.products;
    const auto midiId = products.getConnectedMidiId();
    const auto* definition = products.getDefinitions().findFirst (midiId);

    if (definition != nullptr && definition->usesCommandProtocol)
    {
        auto* slot = products.getSelectedSlot();

        // Values of another kind, or with an index beyond the effect's parameters, are dropped
        // silently. The caller has already updated its copy, so such a value is not tried again
        // until it changes or a full resend is asked for.
        if (slot == nullptr || parameter.kind != 0
            || (int) parameter.parameterIndex >= slot->getNumberOfParametersForEffect (parameter.effectIndex))
            return;

        const int slotIndex = connectedDevice::currentSlotIndex (model);

        connectedDevice::sendCommandProtocolRequest (core, *parameterUpdates::liveParameterUpdate (slotIndex, parameter.effectIndex, parameter.parameterIndex, parameter.value));
        return;
    }

    // Stays empty for a device that is not multi-effect, and also when no Sonoplate is selected.
    std::optional<parameterUpdates::PresetIds> preset;

    if (products.getDefinitions().isMultiEffect (midiId))
        if (const auto selected = model.storage.getSelectedSonoplate())
            preset = parameterUpdates::PresetIds { selected->productId, selected->effectId };

    auto payload = parameterUpdates::parameterPayload (parameter, preset);

    if (connection != nullptr)
        connection->prepareAndSendSysexData (sysexcommand::parameterValue, payload);
}

// Rebuilds the target lists for the product and takes its values as already sent. The addresses
// are looked up in the model's current product, so that should be the product passed in. Null
// leaves no targets and no copies.
void ParameterTransmitter::setCurrentAndTargetValues (Product* product)
{
    const juce::ScopedLock hold (transmit);

    targetParameterLists.clear();

    for (auto& entry : targetModifiers)
        entry.clear();

    if (product != nullptr)
    {
        // At least one entry, because the multi-effect case below uses entry 0. The lists only
        // grow: after a product with fewer slots the surplus entries remain, emptied by the loop
        // above.
        const auto slotCount = juce::jmax (1, product->slots.size());

        if ((int) targetModifiers.size() < slotCount)
            targetModifiers.resize ((size_t) slotCount);

        while (currentModifiers.size() < slotCount)
            currentModifiers.add ({});

        auto& products = model.products;
        const auto midiId = products.getConnectedMidiId();

        // The order in which effects are added here fixes the position of each parameter copy.
        const auto addSlot = [&] (int slotIndex, std::vector<ModifierAddress>& modifierTargets)
        {
            auto* slot = product->slots[slotIndex];
            const auto effects = slot->getNumberOfEffects();

            for (int e = 0; e < effects; ++e)
                targetParameterLists.add ({ slotIndex, e });

            for (const auto& id : slot->getModifierIDs())
                if (slot->getModifier (id) != nullptr)
                    modifierTargets.push_back ({ slotIndex, id });
        };

        if (midiId != 0 && midiId != 0xFFFF && products.getDefinitions().isMultiEffect (midiId))
        {
            // Only the current slot is watched. Its modifiers go under entry 0, but each address
            // keeps the real slot: for slot 2, entry 0 holds addresses with slot 2, so
            // resolveModifier still finds them.
            const int slotIndex = connectedDevice::currentSlotIndex (model);

            if (juce::isPositiveAndBelow (slotIndex, product->slots.size()))
                addSlot (slotIndex, targetModifiers[0]);
        }
        else
        {
            for (int t = 0; t < product->slots.size(); ++t)
                addSlot (t, targetModifiers[(size_t) t]);
        }
    }

    // Must come last, as it reads the lists just built. It takes the same lock again, which JUCE's
    // critical section allows within one thread.
    setCurrentValuesToTargetValues();
}

// Takes the model's present values as sent, so the next pass finds no difference. Edits not yet
// transmitted are therefore not sent, unless a full resend is pending.
void ParameterTransmitter::setCurrentValuesToTargetValues()
{
    const juce::ScopedLock hold (transmit);

    currentParameters.clearQuick();

    for (auto& entry : currentModifiers)
        entry.modifiers.clear();

    // Joins the parameters of all effects in target order, which gives the positions that
    // transmitParametersIfNeeded counts through.
    for (const auto& address : targetParameterLists)
        if (auto* effect = resolveEffect (address))
            currentParameters.addArray (effect->parameters);

    auto& products = model.products;
    const auto midiId = products.getConnectedMidiId();

    if (midiId != 0xFFFF && products.getDefinitions().isMultiEffect (midiId))
    {
        setCurrentModifierValuesToTargetValuesForSlot (0);
    }
    else if (auto* product = products.getCurrentProduct())
    {
        for (int t = 0; t < product->slots.size(); ++t)
            setCurrentModifierValuesToTargetValuesForSlot (t);
    }
}

// Appends to the slot's copies, so the caller must have cleared them first. A modifier that cannot
// be resolved gets no copy, and transmitModifiers then passes over it.
void ParameterTransmitter::setCurrentModifierValuesToTargetValuesForSlot (int slotIndex)
{
    auto* slot = model.products.getSelectedSlot();

    if (slot == nullptr || ! juce::isPositiveAndBelow (slotIndex, (int) targetModifiers.size())
        || ! juce::isPositiveAndBelow (slotIndex, currentModifiers.size()))
        return;

    auto& copies = currentModifiers.getReference (slotIndex);

    for (const auto& id : slot->getModifierIDs())
        for (const auto& address : targetModifiers[(size_t) slotIndex])
            if (address.id == id)
            {
                if (auto* target = resolveModifier (address))
                    copies.modifiers.add (copyOf (*target));

                // One copy for each id is enough, since findCopy returns the first match.
                break;
            }
}

// Takes the values of a single effect as sent, so the next pass does not transmit them, while
// differences in other effects are still found.
void ParameterTransmitter::setEffectCurrentToTargetValues (Product* product, int slotIndex, int effect)
{
    const juce::ScopedLock hold (transmit);

    if (product == nullptr || ! juce::isPositiveAndBelow (slotIndex, product->slots.size()))
        return;

    auto* slot = product->slots[slotIndex];

    if (! juce::isPositiveAndBelow (effect, slot->getNumberOfEffects()))
        return;

    // The target list and the copy's position run over the slots before this one unless the lists
    // hold only the current slot (multi-effect).
    int listIndex = -1;
    // Sums the parameter counts of the effects listed before this one: after effects with 4 and 3
    // parameters, its copies start at 7.
    int position = 0;

    for (int i = 0; i < targetParameterLists.size(); ++i)
    {
        const auto& address = targetParameterLists.getReference (i);

        if (address.slot == slotIndex && address.effect == effect)
        {
            listIndex = i;
            break;
        }

        if (auto* before = resolveEffect (address))
            position += before->parameters.size();
    }

    // The effect is not among the targets, for instance when it belongs to another slot of a
    // multi-effect device, so there is no copy to update.
    if (! juce::isPositiveAndBelow (listIndex, targetParameterLists.size()))
        return;

    auto* target = resolveEffect (targetParameterLists.getReference (listIndex));

    if (target == nullptr)
        return;

    for (int j = 0; j < target->parameters.size(); ++j)
    {
        // Existing copies take over only the value; where the copy list is still too short, the
        // whole parameter is added at its end.
        if (position + j < currentParameters.size())
            currentParameters.getReference (position + j).value = target->parameters.getReference (j).value;
        else
            currentParameters.add (target->parameters.getReference (j));
    }
}
