// Selecting a stored preset into the current slot: its template, the modifiers rebuilt for it, its
// values and the device's knob positions.
#include "model/DataModel.h"

#include "products/ProductDefinitions.h"

namespace
{
// What a template switch replaces in a slot, kept to put back when the preset's values do not load.
struct SlotShape
{
    int activeSonoplateEffectIndex = 0;
    juce::Array<Modifier> modifiers;
    juce::Array<modifierTab> modifierTabs;
};

SlotShape takeShape (SonoplateEffectSlot& slot)
{
    const juce::ScopedLock hold (slot.lock);
    return { slot.activeSonoplateEffectIndex, slot.modifiers, slot.modifierTabs };
}

void restoreShape (SonoplateEffectSlot& slot, SlotShape shape)
{
    const juce::ScopedLock hold (slot.lock);
    slot.activeSonoplateEffectIndex = shape.activeSonoplateEffectIndex;
    slot.modifiers = std::move (shape.modifiers);
    slot.modifierTabs = std::move (shape.modifierTabs);
}

// Makes the slot's instance of the template active and rebuilds the slot's modifiers for it, every
// modifier value unassigned (-1). False, with the slot unchanged, when the slot has no such instance.
bool switchTemplate (SonoplateEffectSlot& slot, const juce::String& templateName)
{
    const juce::ScopedLock hold (slot.lock);

    int index = -1;

    for (int i = 0; i < slot.sonoplateEffects.size() && index < 0; ++i)
        if (slot.sonoplateEffects.getReference (i).name == templateName)
            index = i;

    if (index < 0 || slot.product == nullptr)
        return false;

    slot.activeSonoplateEffectIndex = index;

    const auto& definitions = slot.product->definitions;
    const auto midiId = slot.product->midiId;
    const auto name = templateName.toStdString();
    const auto groups = definitions.getModifierGroups (midiId, name);

    slot.modifiers.clear();
    slot.modifierTabs.clear();
    slot.addModifiers (&groups);

    for (const auto& id : slot.getModifierIDs())
    {
        if (auto* modifier = slot.getModifier (id))
        {
            modifier->maxControlledParameters = definitions.getMaxNumberOfParametersControlledByModifier (midiId, id.toStdString(), name);
            modifier->setNewParameters();
        }
    }

    return true;
}
} // namespace

bool DataModel::sonoplateFitsConnectedProduct (const BE_Sonoplate& preset)
{
    if (! connected || products.products.isEmpty())
        return false;

    // A variant's preset belongs to its main product; products sold under several MIDI ids share
    // their name, and the preset fits each of them.
    const auto productName = getProductName (ProductDefinitions::getMidiIdForCmsProductId (preset.productId));
    return productName.isNotEmpty() && productName == getProductName (products.getConnectedMidiId());
}

bool DataModel::setSelectedSonoplate (const juce::String& sonoplateId)
{
    storage.setSelectedSonoplate (sonoplateId);
    const auto preset = storage.getSelectedSonoplate();

    if (preset == nullptr || preset->id.isEmpty())
        return false;

    if (! sonoplateFitsConnectedProduct (*preset))
        return false;

    if (preset->sonoplateEffectName.isEmpty())
        return false;

    const auto templateName = SonoplateEffect::getSonoplateEffectName (preset);
    auto* switched = products.getSelectedSlot();

    if (templateName.isEmpty() || switched == nullptr)
        return false;

    auto previousShape = takeShape (*switched);

    if (! switchTemplate (*switched, templateName))
        return false;

    auto* slot = products.getSelectedSlot();
    const auto stillSelected = storage.getSelectedSonoplate();

    if (slot == nullptr || slot->getNumberOfEffects() <= 0 || stillSelected == nullptr || stillSelected->id.isEmpty())
        return true;

    // A stored blob too short for the template loads nothing: the slot shows what it showed before.
    if (! products.setSonoplateFromBuffer (stillSelected->data))
    {
        if (slot == switched)
            restoreShape (*switched, std::move (previousShape));

        return false;
    }

    // The device's knobs may stand elsewhere than the stored preset says; -1 means not yet received.
    const auto& knobs = connectedProduct.potentiometerValues;

    if (! knobs.isEmpty() && knobs.getFirst() != -1)
        connectedProduct.onPotentiometerValuesChanged (true);

    return true;
}
