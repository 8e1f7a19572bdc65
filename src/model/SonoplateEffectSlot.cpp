#include "model/SonoplateEffectSlot.h"

#include "model/Product.h"

#include "templates/SonoplateEffectTemplates.h"

SonoplateEffectSlot::SonoplateEffectSlot (Product* owner)
    : product (owner)
{
    const auto* definition = product->getDefinition();

    if (definition == nullptr)
        return;

    for (const auto& templateName : definition->effectTemplates)
    {
        if (templateName.empty())
            continue;

        SonoplateEffect instance;
        instance.name = stringFromUtf8 (templateName);

        if (const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName))
        {
            for (const auto& info : effectTemplate->effects)
            {
                const auto* visibility = product->definitions.getParameterVisibilityInfo (info.index, product->midiId, templateName);
                instance.effects.add (Effect (info, visibility));
            }
        }

        sonoplateEffects.add (std::move (instance));
    }

    addModifiers (&definition->modifierGroups);

    // A single-template slot has one special tab, meant for whatever template is active; a multi-template
    // slot keeps only the tabs that name their template.
    if (sonoplateEffects.size() == 1)
    {
        if (! definition->specialTabs.empty())
            specialTabs.add ({ definition->specialTabs.front().index, {} });
    }
    else
    {
        for (const auto& tab : definition->specialTabs)
            if (! tab.templateName.empty())
                specialTabs.add (tab);
    }

    for (const auto& status : definition->statusParametersToControl)
        statusParametersToControl.add (StatusParameterToControlWithProductControlType::fromDefinition (status));
}

SonoplateEffectSlot::~SonoplateEffectSlot() = default;

void SonoplateEffectSlot::addModifiers (const std::vector<productDefinitions::ModifierGroup>* groups)
{
    if (groups == nullptr)
        return;

    int runningIndex = 0;

    for (const auto& group : *groups)
    {
        modifierTab tab;
        tab.name = stringFromUtf8 (group.groupType);

        for (const auto& definition : group.modifiers)
        {
            const Modifier modifier (definition, runningIndex++);
            modifiers.add (modifier);
            tab.modifiers.add (modifier);
        }

        modifierTabs.add (std::move (tab));
    }
}

//==============================================================================
SonoplateEffect* SonoplateEffectSlot::getActiveSonoplateEffect()
{
    const juce::ScopedLock hold (lock);
    const auto active = activeSonoplateEffectIndex;
    return juce::isPositiveAndBelow (active, sonoplateEffects.size()) ? &sonoplateEffects.getReference (active) : nullptr;
}

Effect* SonoplateEffectSlot::getActiveEffect (int e)
{
    const juce::ScopedLock hold (lock);
    auto* instance = getActiveSonoplateEffect();

    if (instance == nullptr || ! juce::isPositiveAndBelow (e, instance->effects.size()))
        return nullptr;

    return &instance->effects.getReference (e);
}

int SonoplateEffectSlot::getNumberOfEffects()
{
    const juce::ScopedLock hold (lock);
    const auto* instance = getActiveSonoplateEffect();
    return instance != nullptr ? instance->effects.size() : 0;
}

int SonoplateEffectSlot::getNumberOfParametersForEffect (int e)
{
    const auto* effect = getActiveEffect (e);
    return effect != nullptr ? effect->numberOfParameters : -1;
}

int SonoplateEffectSlot::getNumberOfStatusParametersForEffect (int e)
{
    const auto* effect = getActiveEffect (e);
    return effect != nullptr ? effect->numberOfStatusParameters : -1;
}

bool SonoplateEffectSlot::getParameterVisible (int e, int p)
{
    const auto* effect = getActiveEffect (e);
    return effect != nullptr && p < effect->numberOfParameters && effect->isParameterVisible (p);
}

//==============================================================================
juce::Array<juce::String> SonoplateEffectSlot::getModifierIDs() const
{
    juce::Array<juce::String> ids;

    for (const auto& modifier : modifiers)
        ids.add (modifier.id);

    return ids;
}

Modifier* SonoplateEffectSlot::getModifier (const juce::String& id)
{
    for (auto& modifier : modifiers)
        if (modifier.id == id)
            return &modifier;

    return nullptr;
}

int SonoplateEffectSlot::getIndexIntoHardwareStatusPackage (const juce::String& id) const
{
    for (const auto& modifier : modifiers)
        if (modifier.id == id)
            return modifier.hardwareStatusPackageIndex;

    return -1;
}

juce::Array<StatusParameterToControlWithProductControlType> SonoplateEffectSlot::getStatusParametersToControl() const
{
    return statusParametersToControl;
}

juce::Array<productDefinitions::specialTab> SonoplateEffectSlot::getSpecialTabs() const
{
    return specialTabs;
}
