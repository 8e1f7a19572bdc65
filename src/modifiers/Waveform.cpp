/*
 * Turns the tremolo settings of two LFOs into curves and draws them with their mix, a time axis
 * and a frame, inside a window whose buttons switch the single curves on and off. Settings flow
 * from the active slot into the public fields, and paint turns those into samples. Paint must set
 * timeSpanMs first, because createWaveform converts speeds into read steps through it. The table
 * and output arrays are scratch space shared by both LFOs, so each result is copied out before the
 * next call overwrites them.
 */
#include "modifiers/Waveform.h"

#include "modifiers/RoundedCorners.h"
#include "ui/LookAndFeel.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr int surfaceColourId = qv_ColourIds::darkestColourId;
constexpr int axisColourId = qv_ColourIds::dimmedColourId;
constexpr int frameColourId = qv_ColourIds::disabledColourId;
constexpr int pageColourId = qv_ColourIds::panelColourId;

constexpr int minimumSpanMs = 1;
constexpr int maximumSpanMs = 100000;
constexpr int defaultSpanMs = 1000;

// More periods than this in the view would only draw a smear.
constexpr float maximumPeriodsShown = 17.0f;

// The width is a divisor of the read step: kept off 0 and 1.
constexpr float minimumWidth = 0.005f;
constexpr float maximumWidth = 0.99f;

bool usableSpeed (float speed)
{
    // Infinity passes the comparison with zero, so it needs the finite test; 1000 / speed would
    // otherwise become 0 ms.
    return std::isfinite (speed) && speed > 0.0f;
}

float unitRange (float value, float whenNotANumber)
{
    // NaN fails both comparisons inside jlimit and would come back unchanged, so it is replaced
    // first.
    return std::isnan (value) ? whenNotANumber : juce::jlimit (0.0f, 1.0f, value);
}

// The tremolo's percentages (0 to 100) as 0.001 to 0.999.
float fractionOfPercent (float percent)
{
    // 0 gives 0.001, 50 gives (49.9 + 0.1) / 100 = 0.5 and 100 gives 0.999, so the middle stays in
    // place.
    return (percent * 99.8f / 100.0f + 0.1f) / 100.0f;
}
} // namespace

//==============================================================================
void Waveform::SmoothingFilter::reset (float newCoefficient)
{
    coefficient = newCoefficient;
    // Both LFOs run through the same filter object, so the state must be cleared or one trace
    // would start from the other's last sample.
    state = 0.0f;
}

float Waveform::SmoothingFilter::process (float x)
{
    // Coefficient 0 passes the input through, and coefficient 1 holds the state at its starting 0.
    state = (1.0f - coefficient) * x + coefficient * state;
    return state;
}

//==============================================================================
Waveform::Waveform()
    : smoothingFilter (std::make_unique<SmoothingFilter>())
{
    setTitle ("Waveform");
}

Waveform::~Waveform() = default;

void Waveform::updateFromData()
{
    auto& slot = dataModel->connectedProduct.activeSlot;

    slot.getTremoloWaveformType (1, &waveformType[0]);
    slot.getTremoloWaveformType (2, &waveformType[1]);

    // If the getter leaves the NaN in place, lfoMix keeps its previous value.
    float mixPercent = std::numeric_limits<float>::quiet_NaN();
    slot.getTremoloMix (&mixPercent);

    if (! std::isnan (mixPercent))
        lfoMix = fractionOfPercent (mixPercent);

    for (int lfo = 1; lfo <= 2; ++lfo)
    {
        auto& p = lfoParams[(size_t) lfo - 1];
        slot.getTremoloSpeed (lfo, &p.speed);
        slot.getTremoloWidth (lfo, &p.width);
        slot.getTremoloDepth (lfo, &p.depth);
        slot.getTremoloPhaseOffset (lfo, &p.phase);
        slot.getTremoloHiCut (lfo, &p.hiCut);
    }

    // createWaveform applies the same limits to the width it is handed, so the stored width of LFO
    // 2 may lie outside them.
    lfoParams[0].width = juce::jlimit (minimumWidth, maximumWidth, lfoParams[0].width);
    repaint();
}

//==============================================================================
int Waveform::computeTimeSpanMs (float lfo1Speed, float lfo2Speed, float mix)
{
    const auto usable1 = usableSpeed (lfo1Speed), usable2 = usableSpeed (lfo2Speed);
    float speed = 0.0f;

    if (! usable1 && ! usable2)
        return defaultSpanMs;

    // A mix within one percent of either end counts as hearing one LFO only, and its speed alone
    // sets the span. Otherwise the slower one decides: speeds of 2 and 0.5 Hz at mix 0.5 give 1000
    // / 0.5 = 2000 ms.
    if (! usable1)
        speed = lfo2Speed;
    else if (! usable2)
        speed = lfo1Speed;
    else if (mix < 0.01f)
        speed = lfo1Speed;
    else if (mix > 0.99f)
        speed = lfo2Speed;
    else
        speed = juce::jmin (lfo1Speed, lfo2Speed);

    const auto span = std::trunc (1000.0 / (double) speed);
    // The limits are applied in double, before the cast, because a tiny speed gives a span far
    // beyond the range of int. Speeds above 1000 Hz truncate to 0 and are raised to 1.
    return (int) juce::jlimit ((double) minimumSpanMs, (double) maximumSpanMs, span);
}

juce::String Waveform::timeAxisText (int k, int spanMs)
{
    if (k <= 0)
        return "0 s";

    // Thousandths of a second in integers, so that no locale puts a comma in.
    const auto thousandths = std::llround ((double) k * (double) spanMs / 4.0);
    // A span of 200 ms with k = 1 gives 50 thousandths; the padding makes that "050", so the label
    // reads "0.050 s" and not "0.50 s".
    const auto fraction = juce::String (thousandths % 1000).paddedLeft ('0', 3);
    return juce::String (thousandths / 1000) + "." + fraction + " s";
}

//==============================================================================
void Waveform::fillTable (int n, int type)
{
    table.clearQuick();
    table.ensureStorageAllocated (n);

    // The sine shapes start a quarter cycle in, so entry 0 holds the peak value 1 and the middle
    // of the table holds 0.
    const auto quarter = n / 4;
    const auto twoPi = juce::MathConstants<double>::twoPi;

    // Four levels between 0.00 and 0.99, drawn anew on every fill, so this shape changes from one
    // paint to the next.
    float steps[4] {};
    if (type == randomSteps)
        for (auto& r : steps)
            r = (float) (std::rand() % 100) / 100.0f;

    for (int i = 0; i < n; ++i)
    {
        const auto s = (float) std::sin (twoPi * (double) (quarter + i) / (double) n);
        // Even powers lose the sign of s, so the squared and fourth-power shapes multiply it back
        // in to keep their lower half below 0.5.
        const auto sign = s < 0.0f ? -1.0f : (s > 0.0f ? 1.0f : 0.0f);
        float value = 0.0f;

        switch (type)
        {
            case sine:
                value = 0.5f + 0.5f * s;
                break;
            case squaredSine:
                value = 0.5f + 0.5f * sign * s * s;
                break;
            case fourthPowerSine:
                value = 0.5f + 0.5f * sign * s * s * s * s;
                break;
            case triangle:
            {
                const auto m = (float) i / (float) n;
                // Falls from 1 to 0 by the middle and climbs back, in step with the sine shapes.
                value = m < 0.5f ? 1.0f - 2.0f * m : 2.0f * m - 1.0f;
                break;
            }
            case randomSteps:
                // Fewer than four entries make quarter 0, which must not be divided by. The jmin
                // catches the remainder: with n = 10, entry 9 gives 9 / 2 = 4 and is held to step
                // 3.
                if (quarter > 0)
                    value = steps[juce::jmin (3, i / quarter)];
                break;
            case square:
                value = i < n / 2 ? 0.0f : 1.0f;
                break;
            default:
                break; // an unknown shape stays flat
        }

        table.add (value);
    }
}

// Reads the one-cycle table at a varying pace. Speed sets the pace, width splits it between the
// two halves of the cycle, phase sets the start, depth scales the values and hiCut smooths the
// result.
juce::Array<float> Waveform::createWaveform (int n, int type, float speed, float width, float depth, float phase, float hiCut)
{
    output.clearQuick();

    if (n < 1)
        return output;

    fillTable (n, type);

    // The owner may set timeSpanMs directly, so it is limited again here; a span of 0 would divide
    // by zero below.
    const auto spanMs = juce::jlimit (minimumSpanMs, maximumSpanMs, timeSpanMs);
    const auto rate = (double) n / ((double) spanMs / 1000.0);
    // The step is half the distance needed per sample, because the loop divides it by the width.
    // At 1 Hz, n = 500 and 1000 ms, rate is 500 and step is 0.5; width 0.5 turns that into one
    // entry per sample, one cycle across the view.
    auto step = (double) speed / rate * (double) n * 0.5;

    // A speed that is no speed holds the read position.
    if (! std::isfinite (step) || step < 0.0)
        step = 0.0;

    const auto w = std::isnan (width) ? 0.5 : (double) juce::jlimit (minimumWidth, maximumWidth, width);
    // Subtracting the floor wraps negative phases too: -0.25 becomes 0.75 and 1.25 becomes 0.25.
    const auto wrappedPhase = std::isfinite (phase) ? (double) phase - std::floor ((double) phase) : 0.0;
    // Depth 0 still leaves a gain of 0.001, and depth 1 gives 1.001.
    const auto gain = unitRange (depth, 0.0f) + 0.001f;
    const auto half = n / 2;

    double p = wrappedPhase * n;
    output.ensureStorageAllocated (2 * n);

    for (int k = 0; k < 2 * n; ++k)
    {
        // The first half of the table is crossed at step / (1 - w) and the second at step / w.
        // With w = 0.25 they take 75 and 25 percent of the period, and the period itself keeps its
        // length.
        p += p < (double) half ? step / (1.0 - w) : step / w;

        // fmod copes with a step longer than the whole table, and the floor restarts the reading
        // on a whole entry.
        if (p >= (double) n)
            p = std::floor (std::fmod (p, (double) n));

        // The position is cut down to the entry below it, with no interpolation. Limiting in
        // double keeps the cast within range, and getUnchecked relies on the index being valid.
        const auto index = juce::jlimit (0, n - 1, (int) juce::jlimit (0.0, (double) (n - 1), p));
        output.add (table.getUnchecked (index) * gain);
    }

    // A pulse this narrow is replaced by a flat line at the level that fills most of the cycle: at
    // w = 0.04 the zeros take 96 percent of it.
    if (type == square && (w <= 0.05 || w >= 0.95))
        output.fill (w <= 0.05 ? 0.0f : 1.0f);

    // The exponent in double, the exponential in single precision.
    auto coefficient = std::exp ((float) (-juce::MathConstants<double>::twoPi * (double) hiCut / rate));
    // A negative hiCut gives a value above 1, with which the filter would grow without bound, so
    // it is held at 1. NaN becomes 0, which leaves the trace unsmoothed.
    coefficient = std::isnan (coefficient) ? 0.0f : juce::jlimit (0.0f, 1.0f, coefficient);
    smoothingFilter->reset (coefficient);

    for (auto& sample : output)
        sample = smoothingFilter->process (sample);

    return output;
}

//==============================================================================
void Waveform::drawTrace (juce::Graphics& g, const juce::Array<float>& samples, juce::Colour colour, bool fillBelow)
{
    const auto w = getWidth();
    const auto h = (float) getHeight();

    // The unchecked reads below reach index 2w - 1, so a shorter array draws nothing.
    if (samples.size() < 2 * w || w < 1)
        return;

    tracePath.clear();
    tracePath.startNewSubPath (0.0f, samples.getUnchecked (w) * h);

    for (int i = 1; i < w; ++i)
        tracePath.lineTo ((float) i, samples.getUnchecked (w + i) * h);

    g.setColour (colour);
    g.strokePath (tracePath, juce::PathStrokeType (3.0f));

    if (fillBelow)
    {
        // The path is extended only after it has been stroked, so the sides and bottom of the
        // filled area get no outline.
        tracePath.lineTo ((float) w, h);
        tracePath.lineTo (0.0f, h);
        tracePath.closeSubPath();
        g.setColour (colour.withAlpha (0.2f));
        g.fillPath (tracePath);
    }
}

void Waveform::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    g.fillAll (findColour (surfaceColourId));

    timeSpanMs = computeTimeSpanMs (lfoParams[0].speed, lfoParams[1].speed, lfoMix);

    const auto& p1 = lfoParams[0];
    const auto& p2 = lfoParams[1];
    lfo1Trace = createWaveform (w, waveformType[0], p1.speed, p1.width, p1.depth, p1.phase, p1.hiCut);
    lfo2Trace = createWaveform (w, waveformType[1], p2.speed, p2.width, p2.depth, p2.phase, p2.hiCut);

    const auto mix = unitRange (lfoMix, 0.5f);
    // Both traces are already copied out, so the table is free to hold the mix. The two traces
    // have equal length, and both are empty when the view has no width.
    table.clearQuick();
    for (int i = 0; i < lfo1Trace.size() && i < lfo2Trace.size(); ++i)
        table.add (lfo2Trace.getUnchecked (i) * mix + lfo1Trace.getUnchecked (i) * (1.0f - mix));

    const auto drawLfo = [&] (const LfoParams& lfo, const juce::Array<float>& trace, juce::uint32 colour)
    {
        // Speeds of 20 and 1 Hz at an even mix give a span of 1000 ms, hence 20 periods for the
        // first, which gets the text instead of a curve. A NaN speed fails the comparison and also
        // ends up with the text.
        const auto periods = lfo.speed * (float) timeSpanMs / 1000.0f;

        if (periods < maximumPeriodsShown)
        {
            drawTrace (g, trace, juce::Colour (colour), false);
            return;
        }

        g.setColour (juce::Colour (colour));
        g.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
        // The text is centred in the band the trace would swing through, which reaches down from
        // the top in proportion to depth.
        const auto textHeight = (int) ((float) h * unitRange (lfo.depth, 0.0f));
        g.drawText ("Can't show waveform", 0, 0, w, textHeight, juce::Justification::centred, true);
    };

    if (showLfo1)
        drawLfo (p1, lfo1Trace, lfo1Colour);

    if (showLfo2)
        drawLfo (p2, lfo2Trace, lfo2Colour);

    // Drawn after the LFO traces so that it lies over them, and whatever the two show flags say.
    drawTrace (g, table, juce::Colour (mixColour), true);

    g.setColour (findColour (axisColourId));
    g.setFont (qv_lookAndFeelHelpers::getDefaultSmallFont());
    g.drawText (timeAxisText (0, timeSpanMs), 5, h - 16, 60, 12, juce::Justification::left, false);

    // Each label box ends at its quarter mark: in a view 400 wide, label 1 runs from 40 to 100.
    for (int k = 1; k <= 4; ++k)
        g.drawText (timeAxisText (k, timeSpanMs), k * (w / 4) - 60, h - 16, 60, 12, juce::Justification::left, false);

    const auto area = getLocalBounds().toFloat();
    g.setColour (findColour (frameColourId));
    g.drawRoundedRectangle (area, 5.0f, 5.0f);
    // Comes last, because it has to cover the square corners of the background and whatever the
    // frame's stroke left outside the curve.
    modifiers::fillOutsideRoundedCorners (g, area, 5.0f, findColour (pageColourId));
}

//==============================================================================
WaveformWindow::WaveformWindow (bool isPopupWindow)
    : isPopup (isPopupWindow)
{
    struct ButtonSpec
    {
        LFOButton& button;
        const char* text;
        juce::uint32 fill, ring;
    };

    // The rows hold references, so the loop below changes the member buttons themselves.
    const ButtonSpec buttonRows[] = {
        { lfo1Button, "LFO 1", Waveform::lfo1Colour, qv_colours::curveBlueRing },
        { lfo2Button, "LFO 2", Waveform::lfo2Colour, qv_colours::curveGoldRing },
        { resultButton, "Result LFO", Waveform::mixColour, qv_colours::curveRedRing },
    };

    addAndMakeVisible (waveform);

    for (const auto& row : buttonRows)
    {
        row.button.setButtonText (row.text);
        row.button.fillColour = juce::Colour (row.fill);
        row.button.ringColour = juce::Colour (row.ring);
        row.button.isActive = true;
        addAndMakeVisible (row.button);
    }

    // The button state and the show flag are flipped separately and agree because both start out
    // true. An owner that sets a show flag must set the button's isActive with it.
    const auto toggle = [this] (LFOButton& button, bool& shown)
    {
        button.isActive = ! button.isActive;
        shown = ! shown;
        button.repaint();
        waveform.repaint();
    };

    lfo1Button.onClick = [this, toggle]
    { toggle (lfo1Button, waveform.showLfo1); };
    lfo2Button.onClick = [this, toggle]
    { toggle (lfo2Button, waveform.showLfo2); };

    // Loads the slot's settings, so that the first paint does not show the field defaults.
    waveform.updateFromData();
}

WaveformWindow::~WaveformWindow() = default;

void WaveformWindow::resized()
{
    const auto width = getWidth(), height = getHeight();

    // The popup keeps the short captions given in the constructor.
    if (! isPopup)
    {
        lfo1Button.setButtonText ("LFO 1 (Show/Hide)");
        lfo2Button.setButtonText ("LFO 2 (Show/Hide)");
    }

    // A window 200 high gives the curve 140 in the popup and 100 in the tab. The jmax calls keep
    // sizes from going negative in a very small window.
    const auto waveformHeight = juce::jmax (0, (int) ((float) height * (isPopup ? 0.7f : 0.5f)));
    waveform.setBounds (15, 15, juce::jmax (0, width - 30), waveformHeight);

    const auto buttonWidth = juce::jmax (0, width / 3);
    // Must follow waveform.setBounds, since getBottom reads the bounds just set.
    const auto buttonY = waveform.getBottom() + 25;
    lfo1Button.setBounds (15, buttonY, buttonWidth, 30);
    lfo2Button.setBounds (15 + lfo1Button.getWidth(), buttonY, buttonWidth, 30);
    resultButton.setBounds (15 + lfo1Button.getWidth() + lfo2Button.getWidth(), buttonY, buttonWidth, 30);
}
