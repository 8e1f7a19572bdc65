/*
 * Answers the preset editor's questions about one effect by searching its constant lists: which
 * control a parameter gets, whether another parameter's value disables it, and which meta entry
 * describes it. The number from getControlType is in the form that decodeControlType takes apart,
 * and getSubSectionParameters relies on getParameterMeta for the names of listed parameters.
 * Parameter numbers run over the preset parameters first and carry on into the status parameters.
 * The functions keep no state, and the returned names are views into the effect's tables, which
 * must outlive them.
 */
#include "templates/SonoplateEffectEditorMetadata.h"

#include <algorithm>

int SonoplateEffectEditorMetadata::getControlType (const EffectInfo& effect, int parameter)
{
    for (const auto& alternative : effect.sliderAlternatives)
        if (alternative.parameter == parameter)
            return alternative.controlType;

    return 0;
}

DecodedControlType SonoplateEffectEditorMetadata::decodeControlType (int controlType)
{
    // In C++ the remainder of a negative number is zero or negative, so -1 % 3 gives -1, which is
    // no EditorControl value.
    if (controlType < 0)
        return { EditorControl::slider, false };

    // Type 5 gives 5 % 3 = 2, a list box on a new row; type 2 gives the same list box without the
    // new row.
    return { static_cast<EditorControl> (controlType % 3), controlType > 2 };
}

bool SonoplateEffectEditorMetadata::isLinkMaster (const EffectInfo& effect, int parameter)
{
    return std::any_of (effect.linkMasters.begin(), effect.linkMasters.end(), [parameter] (const auto& link)
                        { return link.masterParameter == parameter; });
}

bool SonoplateEffectEditorMetadata::isDisabledByLinkMaster (const EffectInfo& effect, int parameter, std::span<const int> values)
{
    const auto contains = [] (std::span<const int> list, int value)
    { return std::find (list.begin(), list.end(), value) != list.end(); };

    for (const auto& link : effect.linkMasters)
    {
        if (! contains (link.linkedParameters, parameter))
            continue;

        const auto master = link.masterParameter;
        // Zero is itself a frequent disabling value, so a values span that is too short can
        // disable parameters: a link that disables at 0 takes effect when its master has no value.
        const int masterValue = (master >= 0 && static_cast<std::size_t> (master) < values.size()) ? values[static_cast<std::size_t> (master)] : 0;

        if (contains (link.disablingValues, masterValue))
            return true;
    }

    return false;
}

bool SonoplateEffectEditorMetadata::hasControllingParameter (const EffectInfo& effect)
{
    return effect.controllingEffect >= 0 && effect.controllingParameter >= 0;
}

bool SonoplateEffectEditorMetadata::hasSliderPopup (const EffectInfo& effect)
{
    return effect.sliderPopupType != -1 && effect.sliderPopupTag != -1;
}

int SonoplateEffectEditorMetadata::getNumberOfParameters (const EffectInfo& effect)
{
    return effect.numberOfPresetParameters + effect.numberOfStatusParameters;
}

const tVZQSpecProp* SonoplateEffectEditorMetadata::getParameterMeta (const EffectInfo& effect, int parameter)
{
    if (parameter < 0)
        return nullptr;

    if (parameter < effect.numberOfPresetParameters)
        return effect.presetParameters != nullptr ? effect.presetParameters + parameter : nullptr;

    // With 14 preset parameters, number 15 becomes status parameter 1.
    const int statusParameter = parameter - effect.numberOfPresetParameters;

    if (statusParameter < effect.numberOfStatusParameters && effect.statusParameters != nullptr)
        return effect.statusParameters + statusParameter;

    return nullptr;
}

std::vector<SonoplateEffectEditorMetadata::NamedParameter> SonoplateEffectEditorMetadata::getSubSectionParameters (const EffectInfo& effect, const SubSection& subSection)
{
    std::vector<NamedParameter> parameters;

    if (subSection.firstParameter >= 0 && subSection.numberOfParameters > 0 && subSection.parameterNames != nullptr)
    {
        // The run's table is read only up to its terminating entry; run parameters after it stay unnamed.
        bool tableEnded = false;

        for (int k = 0; k < subSection.numberOfParameters; ++k)
        {
            std::string_view name;

            if (! tableEnded)
            {
                const char* entryName = subSection.parameterNames[k].name;
                // Once this is set, k no longer indexes the table, which may be shorter than the
                // run.
                tableEnded = entryName == nullptr;

                if (! tableEnded)
                    name = entryName;
            }

            parameters.push_back ({ name, subSection.firstParameter + k });
        }
    }

    for (const int parameter : subSection.parameters)
    {
        const auto* meta = getParameterMeta (effect, parameter);
        parameters.push_back ({ (meta != nullptr && meta->name != nullptr) ? std::string_view (meta->name) : std::string_view(), parameter });
    }

    return parameters;
}
