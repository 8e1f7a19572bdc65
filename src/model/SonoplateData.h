// A stored preset's blob cut into its parts, for the preset validator and the template converters.
#pragma once

#include "entities/BusinessEntities.h"

/*  Built on the stack, used for one check or conversion. The cut follows the preset's template (see
    SonoplateEffect::getSonoplateEffectName) and the modifiers of its product (modelId) that support the
    template, in group order; the blob must be exactly 24 + 4 x (preset parameters) + 4 x (modifier
    values) bytes. When the preset cannot be cut (no preset, no template, one of the two bass products
    whose presets carry no template data, any other size) all four arrays stay empty.

    Unlike the protocol record framework::datamodel::SonoplateData, which reads the whole blob as words,
    this one knows where each value belongs. Reads only the constant tables: any thread. */
class SonoplateData
{
public:
    explicit SonoplateData (const BE_Sonoplate::Ptr& preset);
    ~SonoplateData();

    // Content products whose presets hold no template data.
    static constexpr int bassProductWithoutTemplateData1 = 34450;
    static constexpr int bassProductWithoutTemplateData2 = 42755;

    bool isEmpty() const noexcept { return headerBytes.isEmpty(); }

    juce::Array<juce::uint8> headerBytes; // blob bytes 0 to 3
    juce::Array<juce::uint8> nameBytes; // blob bytes 4 to 23 as stored
    juce::Array<juce::Array<int>> effectValues; // per sub-effect of the template, its preset-parameter values
    juce::Array<juce::Array<int>> modifierValues; // per modifier, its value groups one after the other

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonoplateData)
};
