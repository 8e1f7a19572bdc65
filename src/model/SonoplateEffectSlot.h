// One effect slot of a product: an instance of every template the product runs, the modifiers, special
// tabs and status switches of the slot, and the state of the preset loaded into it.
#pragma once

#include "model/EffectRecords.h"
#include "model/Modifier.h"

#include "products/ProductDefinition.h"

#include <vector>

class Product;

/*  Locks: `lock` (recursive) guards activeSonoplateEffectIndex and the sonoplateEffects list; it is held
    only while a record is found or a count read. The list's shape never changes after construction, so a
    found record stays valid for the slot's life; values are read and written without a lock. Modifiers,
    tabs, status switches and the preset state take no lock: the message thread rebuilds them. */
class SonoplateEffectSlot
{
public:
    // Builds a slot of product, whose midiId and definition table are set already.
    explicit SonoplateEffectSlot (Product* product);
    ~SonoplateEffectSlot();

    juce::Array<SonoplateEffect> sonoplateEffects;
    int activeSonoplateEffectIndex = 0;
    juce::CriticalSection lock;
    juce::Array<Modifier> modifiers;
    juce::Array<StatusParameterToControlWithProductControlType> statusParametersToControl;
    juce::Array<modifierTab> modifierTabs;
    juce::Array<productDefinitions::specialTab> specialTabs;
    juce::String sonoplateId;
    bool hasSonoplate = false;
    bool isUserSonoplate = false;
    bool showEditor = false;
    Product* product = nullptr;

    // Appends one modifier per product-table row of every group (indices counted from 0 over this call)
    // and one tab per group, also for a group without modifiers. Does not clear the lists first.
    void addModifiers (const std::vector<productDefinitions::ModifierGroup>* groups);

    // The active template instance, or null when the active index names none.
    SonoplateEffect* getActiveSonoplateEffect();
    // Effect e of the active template, or null.
    Effect* getActiveEffect (int e);

    // Counts of the active template: 0 effects without one; -1 for an effect it does not have.
    int getNumberOfEffects();
    int getNumberOfParametersForEffect (int e);
    int getNumberOfStatusParametersForEffect (int e);
    // The product's visibility bit p of effect e; false for a preset parameter e does not have.
    bool getParameterVisible (int e, int p);

    juce::Array<juce::String> getModifierIDs() const;
    // The first modifier with the id, or null.
    Modifier* getModifier (const juce::String& id);
    // Its hardware-status package index, -1 when no modifier has the id.
    int getIndexIntoHardwareStatusPackage (const juce::String& id) const;

    juce::Array<StatusParameterToControlWithProductControlType> getStatusParametersToControl() const;
    juce::Array<productDefinitions::specialTab> getSpecialTabs() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonoplateEffectSlot)
};
