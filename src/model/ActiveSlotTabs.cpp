// The active slot's special tabs and the waveform preview's tremolo inputs.
#include "model/ActiveSlot.h"

#include "model/DataModel.h"
#include "model/ParameterText.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace
{
constexpr int waveformTab = 0;

// Parameters of the tremolo's LFO 1; those of LFO 2 sit lfoStride places later.
enum TremoloInput
{
    waveformTypeInput = 1,
    speedInput = 2,
    depthInput = 3,
    widthInput = 4,
    phaseOffsetInput = 5,
    hiCutInput = 6
};

constexpr int lfoStride = 7;
constexpr char tremoloEffectName[] = "Tremolo";

bool isLfo (int lfo)
{
    return lfo == 1 || lfo == 2;
}

const Parameter* tremoloParameter (const Effect& tremolo, TremoloInput input, int lfo)
{
    return tremolo.getParameter (input + lfoStride * (lfo - 1));
}

int tremoloValue (const Effect& tremolo, TremoloInput input, int lfo)
{
    const auto* parameter = tremoloParameter (tremolo, input, lfo);
    return parameter != nullptr ? parameter->value : 0;
}

// A percentage 0 to 100 as a fraction that never reaches 0 or 1 exactly: 0.001 to 0.999.
float fractionOfPercent (int value)
{
    return ((static_cast<float> (value) * 99.8f / 100.0f) + 0.1f) / 100.0f;
}
} // namespace

//==============================================================================
juce::Array<int> ActiveSlot::getSpecialTabTypes (bool& multiEffect) const
{
    juce::Array<int> types;
    multiEffect = isMultiEffectProduct();
    auto* slot = getSelectedSlot();

    if (slot == nullptr)
        return types;

    const auto tabs = slot->getSpecialTabs();
    const auto activeTemplate = multiEffect ? dataModel.products.getNameOfCurrentlyActiveSonoplateEffect() : juce::String();

    if (multiEffect && activeTemplate.isEmpty())
        return types;

    for (const auto& tab : tabs)
        if (! multiEffect || stringFromUtf8 (tab.templateName) == activeTemplate)
            types.add (tab.index);

    return types;
}

int ActiveSlot::getNumberOfSpecialTabs() const
{
    bool multiEffect = false;
    return getSpecialTabTypes (multiEffect).size();
}

int ActiveSlot::getSpecialTabType (int tab) const
{
    bool multiEffect = false;
    const auto types = getSpecialTabTypes (multiEffect);

    if (! juce::isPositiveAndBelow (tab, types.size()))
        return multiEffect ? 0 : -1;

    return types[tab];
}

//==============================================================================
template <typename Compute>
void ActiveSlot::forEachTremolo (Compute&& compute) const
{
    bool multiEffect = false;
    const auto types = getSpecialTabTypes (multiEffect);
    auto* slot = getSelectedSlot();

    if (slot == nullptr)
        return;

    // Each waveform tab shows the template's tremolos; with several, the last one read wins.
    for (const auto type : types)
    {
        if (type != waveformTab)
            continue;

        for (int e = 0; e < slot->getNumberOfEffects(); ++e)
        {
            Effect copy;

            {
                const juce::ScopedLock hold (slot->lock);
                const auto* effect = slot->getActiveEffect (e);

                if (effect == nullptr)
                    continue;

                copy = *effect;
            }

            if (copy.name == tremoloEffectName)
                compute (copy);
        }
    }
}

void ActiveSlot::getTremoloWaveformType (int lfo, int* out) const
{
    if (out != nullptr)
        forEachTremolo ([&] (const Effect& tremolo)
                        { *out = isLfo (lfo) ? tremoloValue (tremolo, waveformTypeInput, lfo) : 0; });
}

void ActiveSlot::getTremoloFraction (int input, int lfo, float* out) const
{
    if (out != nullptr)
        forEachTremolo ([input, lfo, out] (const Effect& tremolo)
                        { *out = isLfo (lfo) ? fractionOfPercent (tremoloValue (tremolo, static_cast<TremoloInput> (input), lfo)) : 0.0f; });
}

void ActiveSlot::getTremoloDepth (int lfo, float* out) const
{
    getTremoloFraction (depthInput, lfo, out);
}

void ActiveSlot::getTremoloWidth (int lfo, float* out) const
{
    getTremoloFraction (widthInput, lfo, out);
}

void ActiveSlot::getTremoloPhaseOffset (int lfo, float* out) const
{
    getTremoloFraction (phaseOffsetInput, lfo, out);
}

void ActiveSlot::getTremoloFrequency (int input, int lfo, float* out) const
{
    if (out == nullptr)
        return;

    const auto readFrequency = [input, lfo, out] (const Effect& tremolo)
    {
        if (! isLfo (lfo))
        {
            *out = 0.0f;
            return;
        }

        // A frequency is read from its display text, so it needs the meta entry.
        const auto* parameter = tremoloParameter (tremolo, static_cast<TremoloInput> (input), lfo);

        if (parameter != nullptr && parameter->meta != nullptr)
            *out = convertStringToFreq (ParameterText::displayTextOfStep (parameter->meta, parameter->value).toRawUTF8());
    };

    forEachTremolo (readFrequency);
}

void ActiveSlot::getTremoloSpeed (int lfo, float* out) const
{
    getTremoloFrequency (speedInput, lfo, out);
}

void ActiveSlot::getTremoloHiCut (int lfo, float* out) const
{
    getTremoloFrequency (hiCutInput, lfo, out);
}

float ActiveSlot::convertStringToFreq (const char* text)
{
    std::string_view remaining (text != nullptr ? text : "");
    const auto milli = remaining.find ("mHz") != std::string_view::npos;
    const auto kilo = ! milli && remaining.find ("kHz") != std::string_view::npos;
    const std::string_view unitCharacters = milli ? " mHz" : (kilo ? " kHz" : " Hz");

    while (! remaining.empty() && unitCharacters.find (remaining.back()) != std::string_view::npos)
        remaining.remove_suffix (1);

    const auto number = ParameterText::readDecimalNumber (remaining);

    // Beyond the float range there is no frequency to give.
    if (! number.has_value() || std::fabs (*number) > static_cast<double> (std::numeric_limits<float>::max()))
        return 0.0f;

    auto hertz = static_cast<float> (*number);

    if (milli)
        hertz /= 1000.0f;
    else if (kilo)
        hertz *= 1000.0f;

    return std::isfinite (hertz) ? hertz : 0.0f;
}
