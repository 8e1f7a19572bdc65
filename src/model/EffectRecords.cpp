/*
 * Fills an effect's value lists from a static template entry, finds a value again by one running
 * index, and turns a product table's status row into a switch record. The Effect constructor
 * copies names, links and slider alternatives into its own arrays but keeps pointers to the meta
 * tables, the visibility bits and the template entry, so those must outlive the effect and its
 * copies. Status parameters continue the numbering of the preset ones, and the index lookup relies
 * on that order. Table texts pass through the two string helpers at the end, one per encoding.
 */
#include "model/EffectRecords.h"

#include "entities/CodePoints.h"

#include "templates/SharedConstants.h"
#include "templates/SonoplateEffectEditorMetadata.h"

#include <algorithm>
#include <string_view>
#include <utility>

Parameter* Parameters::getParameter (int index)
{
    // Dropping const is sound here because this overload runs on a non-const object; the index
    // rules stay in the const overload alone.
    return const_cast<Parameter*> (std::as_const (*this).getParameter (index));
}

const Parameter* Parameters::getParameter (int index) const
{
    // A negative index would pass the size test below and reach getReference, which checks its
    // range only by assertion.
    if (index < 0)
        return nullptr;

    if (index < parameters.size())
        return &parameters.getReference (index);

    // With 5 preset and 2 status parameters, index 6 gives status parameter 1, while index 7 gives
    // 2, which is past the list, so null.
    const auto statusIndex = index - parameters.size();
    return statusIndex < statusParameters.size() ? &statusParameters.getReference (statusIndex) : nullptr;
}

//==============================================================================
Effect::Effect (const EffectInfo& sourceInfo, const std::vector<bool>* visibility)
    : name (stringFromLatin1 (sourceInfo.name))
    , effectIndex (static_cast<juce::uint8> (sourceInfo.index))
    , parameterMeta (sourceInfo.presetParameters)
    , statusParameterMeta (sourceInfo.statusParameters)
    , parameterVisibility (visibility)
    , info (&sourceInfo)
{
    // A negative count in a table reads as none, so the lists never index a table backwards.
    const auto presetCount = juce::jmax (0, sourceInfo.numberOfPresetParameters);
    const auto statusCount = juce::jmax (0, sourceInfo.numberOfStatusParameters);
    // A missing table gives null meta entries instead of offsets from a null pointer.
    const auto entry = [] (const tVZQSpecProp* table, int i)
    { return table != nullptr ? table + i : nullptr; };

    for (int i = 0; i < presetCount; ++i)
        parameters.add ({ 0, effectIndex, static_cast<juce::uint8> (i), 0, entry (parameterMeta, i), isParameterVisible (i) });

    // Numbered on from the preset count, so with 5 preset parameters the first status parameter is
    // 5, the index getParameter finds it under. They start hidden whatever the visibility bits
    // say.
    for (int i = 0; i < statusCount; ++i)
        statusParameters.add ({ 0, effectIndex, static_cast<juce::uint8> (presetCount + i), 0, entry (statusParameterMeta, i), false });

    numberOfParameters = parameters.size();
    numberOfStatusParameters = statusParameters.size();

    for (const auto& link : sourceInfo.linkMasters)
    {
        linkMaster copy;
        copy.masterParameter = link.masterParameter;
        copy.slaveParameters.addArray (link.linkedParameters.data(), static_cast<int> (link.linkedParameters.size()));
        copy.disablingValues.addArray (link.disablingValues.data(), static_cast<int> (link.disablingValues.size()));
        linkMasters.add (std::move (copy));
    }

    // Without a controlling effect both fields keep -1, whatever parameter the table names.
    if (sourceInfo.controllingEffect != -1)
    {
        controllingEffect = sourceInfo.controllingEffect;
        controllingParameter = sourceInfo.controllingParameter;
    }

    sliderAlternatives.addArray (sourceInfo.sliderAlternatives.data(), static_cast<int> (sourceInfo.sliderAlternatives.size()));

    // Two sub-sections may share a name: each one's parameters then appear in both.
    for (const auto& section : sourceInfo.subSections)
    {
        const auto sectionName = stringFromLatin1 (section.name);
        // The entry goes in empty first, because the loop below matches by name and must find it.
        // A later section's parameters are also appended to an earlier section of the same name.
        subSections.add ({ sectionName, {} });

        for (const auto& named : SonoplateEffectEditorMetadata::getSubSectionParameters (sourceInfo, section))
            for (auto& sameName : subSections)
                if (sameName.name == sectionName)
                    sameName.parameters.add ({ stringFromLatin1 (named.name), named.parameter });
    }

    if (SonoplateEffectEditorMetadata::hasSliderPopup (sourceInfo))
    {
        auxiliaryPairSet = true;
        auxiliaryPairFirst = sourceInfo.sliderPopupType;
    }
}

bool Effect::isParameterVisible (int p) const
{
    // The bounds come first because indexing a vector<bool> is unchecked and the bit list may be
    // shorter than the parameter list.
    return parameterVisibility != nullptr && p >= 0 && static_cast<std::size_t> (p) < parameterVisibility->size()
           && (*parameterVisibility)[static_cast<std::size_t> (p)];
}

//==============================================================================
StatusParameterToControlWithProductControlType StatusParameterToControlWithProductControlType::fromDefinition (const productDefinitions::statusParameterToControl& definition)
{
    namespace S = productDefinitions::StatusParameterToControl;

    struct NamedTitles
    {
        const char* name;
        StatusParameterStateTitle titles;
    };

    // clang-format off
    static constexpr NamedTitles titlesByName[] = {
        { S::wemp,             StatusParameterStateTitles::wempStateTitles },
        { S::globalTapTempo,   StatusParameterStateTitles::globalTapTempoStateTitles },
        { S::bypass,           StatusParameterStateTitles::bypassStateTitles },
        { S::killDry,          StatusParameterStateTitles::killDryStateTitles },
        { S::externalTapTempo, StatusParameterStateTitles::externalTapTempoStateTitles },
    };
    // clang-format on

    StatusParameterToControlWithProductControlType record;
    record.name = stringFromUtf8 (definition.name);
    record.algorithmId = definition.algoId;
    record.parameterId = definition.parameterId;
    record.productControlType = stringFromUtf8 (definition.controlType);

    // A name that matches no row leaves both titles empty.
    for (const auto& entry : titlesByName)
    {
        if (definition.name == entry.name)
        {
            record.stateTitleOn = entry.titles.stateTitleOn;
            record.stateTitleOff = entry.titles.stateTitleOff;
        }
    }

    return record;
}

juce::String stringFromLatin1 (std::string_view text)
{
    // Each byte is the code point of its value.
    codepoints::CodePoints codePoints (text.size());
    // The step through unsigned char matters where char is signed: byte 0xB0 must become 176, not
    // -80 turned into a huge code point.
    std::transform (text.begin(), text.end(), codePoints.begin(), [] (char c)
                    { return static_cast<juce::juce_wchar> (static_cast<unsigned char> (c)); });
    return codepoints::toString (codePoints);
}

juce::String stringFromUtf8 (std::string_view text)
{
    // The length is passed along because a string_view need not end in a zero byte.
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}
