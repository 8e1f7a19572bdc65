// The value records of the product list: one parameter value, the value lists of an effect or a
// modifier, one sub-effect of a template instance with its editor records, and a device status switch.
#pragma once

#include "products/ProductDefinition.h"
#include "templates/SonoplateEffectTemplates.h"

#include <juce_core/juce_core.h>

#include <vector>

// One target value. Copied freely; refers to its static meta entry without owning it.
struct Parameter
{
    juce::uint8 kind = 0; // 0 a parameter of an effect, 1 a modifier value
    juce::uint8 effectIndex = 0; // the effect's index, or the modifier's index
    juce::uint8 parameterIndex = 0; // position within the effect (status parameters after the preset ones) or modifier
    juce::int32 value = 0;
    const tVZQSpecProp* meta = nullptr; // null for modifier values
    bool visible = false;
};

// The base of Effect and Modifier. Both counts always equal the lengths of their lists.
struct Parameters
{
    int numberOfParameters = 0;
    juce::Array<Parameter> parameters;
    int numberOfStatusParameters = 0;
    juce::Array<Parameter> statusParameters;

    // Index p names preset parameter p below the preset count, then status parameter p minus that
    // count; anything else names nothing (null).
    Parameter* getParameter (int index);
    const Parameter* getParameter (int index) const;
};

struct parameterNameAndIndex
{
    juce::String name;
    int index = -1; // a parameter index of the effect
};

struct effectSubSection
{
    juce::String name;
    juce::Array<parameterNameAndIndex> parameters;
};

struct linkMaster
{
    int masterParameter = -1;
    juce::Array<int> slaveParameters;
    juce::Array<int> disablingValues;
};

// One sub-effect of a template instance: its values and what the editor needs of its template.
struct Effect : Parameters
{
    Effect() = default;

    // Built from a sub-effect of a static template with the product's visibility bits for it (null or
    // short: the parameters past the list are hidden). info must outlive the effect.
    Effect (const EffectInfo& info, const std::vector<bool>* visibility);

    juce::String name;
    juce::uint8 effectIndex = 0;
    const tVZQSpecProp* parameterMeta = nullptr;
    const tVZQSpecProp* statusParameterMeta = nullptr;
    const std::vector<bool>* parameterVisibility = nullptr;
    juce::Array<effectSubSection> subSections;
    juce::Array<linkMaster> linkMasters;
    bool auxiliaryPairSet = false; // the template's slider pop-up is set
    int auxiliaryPairFirst = -1;
    juce::Array<SliderAlternative> sliderAlternatives;
    int controllingEffect = -1;
    int controllingParameter = -1;

    // The static sub-effect this was built from, for the templates' own editor rules; null only for a
    // default-constructed effect.
    const EffectInfo* info = nullptr;

    // The visibility bit of preset parameter p; false past the bits or without any.
    bool isParameterVisible (int p) const;
};

class BE_Sonoplate;

// One template instance of a slot: the template's name and its sub-effects in template order (none
// when no template has the name).
struct SonoplateEffect
{
    juce::String name;
    juce::Array<Effect> effects;

    // The template of a stored preset (defined with SonoplateData): its stored template name when its
    // product runs that template; with no stored name, the product's only template. Empty otherwise,
    // and for null. A variant's preset counts as one of its main product. Any thread.
    static juce::String getSonoplateEffectName (const juce::ReferenceCountedObjectPtr<BE_Sonoplate>& preset);
};

// A device status parameter that the editor shows as a switch.
struct StatusParameterToControlWithProductControlType
{
    juce::String name;
    int algorithmId = 0;
    int parameterId = 0;
    int state = 0; // 1 means on
    juce::String productControlType;
    juce::String stateTitleOn; // empty for an unknown name
    juce::String stateTitleOff; // "-1" marks a switch with a single title

    static StatusParameterToControlWithProductControlType fromDefinition (const productDefinitions::statusParameterToControl& definition);
};

// Meta-table names are 8-bit Latin-1 text; the definition tables' texts are UTF-8. The text ends at a
// zero byte.
juce::String stringFromLatin1 (std::string_view text);
juce::String stringFromUtf8 (std::string_view text);
