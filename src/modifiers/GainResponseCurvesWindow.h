// The three-band compressor's static curves as two graphs: the gain curve (gain against input level)
// and the dynamic response (output against input level, over a one-to-one reference).
#pragma once

#include "model/DataModel.h"
#include "ui/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/*  The plot of one graph: grid, legend and the valid bands' curves. A band becomes valid with its first
    copy and stays so. Device floats are not trusted: a non-finite segment start empties its segment, a
    non-finite value skips its point. */
class gridAndCurves : public juce::Component
{
public:
    struct Band
    {
        GainBandData data;
        juce::uint32 colour = 0;
        bool valid = false;
    };

    gridAndCurves (int kind, int xMin, int xMax, int xStep, int yMin, int yMax, int yStep, std::array<juce::uint32, 3> bandColours);
    ~gridAndCurves() override;

    void paint (juce::Graphics& g) override;

    const int kind, xMin, xMax, xStep, yMin, yMax, yStep;
    std::array<Band, 3> bands; // 0 low, 1 mid, 2 high

private:
    void drawBand (juce::Graphics& g, const Band& band);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (gridAndCurves)
};

// One graph: kind 0 the gain curve, kind 1 the dynamic response; its frame, title and axis labels
// around the plot.
class GainResponseCurves : public juce::Component
{
public:
    GainResponseCurves (const juce::String& title, int kind);
    ~GainResponseCurves() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr std::array<juce::uint32, 3> bandColours { qv_colours::curveBlue, qv_colours::curveGold, qv_colours::curveRed };

    const juce::String title;
    const int kind;
    const int xMin, xMax, xStep, yMin, yMax, yStep;
    std::unique_ptr<gridAndCurves> grid;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainResponseCurves)
};

// The two graphs, side by side when the area is wide enough (height / width at most 0.456), stacked
// otherwise.
class gainResponseCurvesWindowContentComponent : public juce::Component
{
public:
    gainResponseCurvesWindowContentComponent();
    ~gainResponseCurvesWindowContentComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    std::unique_ptr<GainResponseCurves> gainCurveGraph, dynamicResponseGraph;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (gainResponseCurvesWindowContentComponent)
};

/*  The editor page's dynamic-response tab and the slider popup's preview. updateFromData copies the
    model's band records into both graphs once all three are there. Message thread only. */
class GainResponseCurvesWindow : public juce::Component
{
public:
    GainResponseCurvesWindow();
    ~GainResponseCurvesWindow() override;

    // Copies the model's three band records into both graphs and repaints; with any other number of
    // records it changes nothing.
    void updateFromData();

    void paint (juce::Graphics&) override {}
    void resized() override;

    juce::SharedResourcePointer<DataModel> dataModel;
    std::unique_ptr<gainResponseCurvesWindowContentComponent> graphsComp;
    std::unique_ptr<juce::Label> captionLabel; // styled, placed by no one yet

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainResponseCurvesWindow)
};
