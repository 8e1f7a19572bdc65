// The modulation preview of a template's two-LFO "Tremolo": the shapes of LFO 1 and LFO 2 and their mix
// over one period of the slower LFO heard, and the window that adds the show/hide buttons.
#pragma once

#include "model/DataModel.h"
#include "ui/Buttons.h"
#include "ui/LookAndFeel.h"
#include "ui/Meta.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/*  The drawing surface. updateFromData reads the active slot's tremolo; every paint synthesises the
    traces anew from the fields below, which the owner may also set. Message thread only. */
class Waveform : public juce::Component
    , public Meta
{
public:
    struct LfoParams
    {
        float speed = 0.0f; // Hz
        float width = 0.0f; // 0..1: the share of the period the falling half takes
        float depth = 0.0f; // 0..1
        float phase = 0.0f; // 0..1 of a period
        float hiCut = 0.1f; // Hz, of the smoothing low-pass
    };

    enum Shape
    {
        sine = 0,
        squaredSine = 1,
        fourthPowerSine = 2,
        triangle = 3,
        randomSteps = 4,
        square = 5
    };

    static constexpr juce::uint32 lfo1Colour = qv_colours::curveBlue;
    static constexpr juce::uint32 lfo2Colour = qv_colours::curveGold;
    static constexpr juce::uint32 mixColour = qv_colours::curveRed;

    Waveform();
    ~Waveform() override;

    // Reads the settings of the active template's first "Tremolo" while the slot has a waveform tab
    // (the fields keep their values otherwise), then repaints.
    void updateFromData();

    // One trace of 2n samples, 0 (top) to about 1 (bottom), over timeSpanMs: the first n let the
    // smoothing settle, the last n are drawn. Empty when n < 1. Any input gives finite samples.
    juce::Array<float> createWaveform (int n, int type, float speed, float width, float depth, float phase, float hiCut);

    void paint (juce::Graphics& g) override;

    // The time span that shows one period of the slower LFO heard (ms), 1 to 100,000: speeds that are
    // not finite or not above 0 take no part; with neither usable, 1000.
    static int computeTimeSpanMs (float lfo1Speed, float lfo2Speed, float mix);

    // Label k (0..4) of the time axis: "0 s", then k quarters of the span in seconds with three
    // decimals and a point whatever the locale ("0.125 s").
    static juce::String timeAxisText (int k, int spanMs);

    int timeSpanMs = 1000; // set by every paint
    std::array<LfoParams, 2> lfoParams;
    std::array<int, 2> waveformType { 0, 0 };
    float lfoMix = 0.1f; // 0: LFO 1 only, 1: LFO 2 only
    bool showLfo1 = true, showLfo2 = true;

private:
    // The one-pole low-pass every trace passes: y = (1 - c) x + c y', from y = 0.
    struct SmoothingFilter
    {
        float coefficient = 0.0f;
        float state = 0.0f;

        void reset (float newCoefficient);
        float process (float x);
    };

    void fillTable (int n, int type);
    void drawTrace (juce::Graphics& g, const juce::Array<float>& samples, juce::Colour colour, bool fillBelow);

    juce::Path tracePath;
    juce::Array<float> table, output, lfo1Trace, lfo2Trace;
    std::unique_ptr<SmoothingFilter> smoothingFilter;
    juce::SharedResourcePointer<DataModel> dataModel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Waveform)
};

/*  The preview with its three buttons: a tab of the editor page (isPopup false) or the slider popup's
    smaller preview (true). The LFO buttons show or hide their trace; "Result LFO" only names the mix. */
class WaveformWindow : public juce::Component
{
public:
    explicit WaveformWindow (bool isPopup);
    ~WaveformWindow() override;

    void resized() override;

    juce::SharedResourcePointer<DataModel> dataModel;
    Waveform waveform;
    LFOButton lfo1Button, lfo2Button, resultButton;
    const bool isPopup;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformWindow)
};
