// Knob, pedal and wemp-switch values of the connected product: their positions from the raw values of
// the status package, and the parameters their mapping curves drive.
#include "model/ConnectedProduct.h"

#include "model/DataModel.h"

bool ConnectedProduct::supportsWempModifier()
{
    const auto templateName = dataModel->products.getNameOfCurrentlyActiveSonoplateEffect().toStdString();
    const auto* definition = dataModel->products.getDefinitions().findLast (dataModel->products.getConnectedMidiId());

    if (definition == nullptr)
        return false;

    for (const auto& group : definition->modifierGroups)
        for (const auto& modifier : group.modifiers)
            if (modifier.type == productDefinitions::ModifierType::wempSwitch)
                return productDefinitions::ModifierSpecificationHelper::supportsTemplate (modifier, templateName);

    return false;
}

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
    return static_cast<float> (clampedRawValue (potentiometerValues, index) >> 3) / 127.0f;
}

