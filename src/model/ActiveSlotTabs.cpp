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
    hiCutInput = 6,
    mixInput = 7 // shared by both LFOs: read as LFO 1's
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

float fractionOfRange (int value, int min, int max)
{
    const auto f = (static_cast<double> (value) - min) / (static_cast<double> (max) - min);
    return static_cast<float> (f * 0.998 + 0.001);
}

// Where the value sits in its parameter's own range, as a fraction that never reaches 0 or 1 exactly
// (0.001 to 0.999 inside the range). Depth and width run 0 to 10000 and the phase 0 to 360, so a fixed
// percentage scale would put them far past the preview; without a usable range, 0 to 100 is assumed.
float fractionOfRange (const Parameter* parameter)
{
    if (parameter == nullptr)
        return fractionOfRange (0, 0, 100);

    const auto* meta = parameter->meta;
    const auto usable = meta != nullptr && meta->max > meta->min;
    return fractionOfRange (parameter->value, usable ? meta->min : 0, usable ? meta->max : 100);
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

    // One set of LFO settings: the first tremolo of the template, read once however many waveform tabs
    // the slot lists.
    if (! types.contains (waveformTab))
        return;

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
        {
            compute (copy);
            return;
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
                        { *out = isLfo (lfo) ? fractionOfRange (tremoloParameter (tremolo, static_cast<TremoloInput> (input), lfo)) : 0.0f; });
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

void ActiveSlot::getTremoloMix (float* out) const
{
    getTremoloFrequency (mixInput, 1, out);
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
