// The read-only display of how the expression pedal drives delay time, feedback, delay level and looper
// level for one footswitch: the curve field with the pedal position, a heading and a colour legend.
#pragma once

#include "model/DataModel.h"
#include "ui/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

// One pedal curve on the device's 0..1023 scale: startValue up to startPosition, a straight line to
// endValue at endPosition, endValue from there to the toe.
struct tMap
{
    std::uint16_t startPosition = 0;
    std::uint16_t endPosition = 0;
    std::uint16_t startValue = 0;
    std::uint16_t endValue = 0;

    bool operator== (const tMap&) const = default;

    // Curve k (0..3) of footswitch f (0..2) of the model's 48 map values; all zero when either index
    // is outside its range.
    static tMap read (const std::array<juce::uint16, 48>& maps, int footswitch, int curve);
};

/*  The curve field: black, the four curves drawn 0, 1, 3, 2 (curve 2 on top), the pedal marker, the
    page-coloured rounded corners. Values past 1023 are drawn at 1023. */
class mappingWindow : public juce::Component
{
public:
    mappingWindow();
    ~mappingWindow() override;

    void paint (juce::Graphics& g) override;

    // Draws curve k (0..3): its flat parts, the line between its points and the points' discs. The
    // float takes no part.
    void drawAndConnect (juce::Graphics& g, int curve, float);

    static constexpr std::array<juce::uint32, 4> curveColours { qv_colours::curveBlue, qv_colours::curveGold, qv_colours::curveRed, qv_colours::brightText };
    static constexpr std::array<int, 4> curveColourIds { qv_ColourIds::curveBlueColourId, qv_ColourIds::curveGoldColourId, qv_ColourIds::curveRedColourId, qv_ColourIds::brightTextColourId };

    std::array<tMap, 4> maps {};
    juce::uint16 pedalValue = 0;
    int dotDiameter = 15;
    int dotCentreDiameter = 9;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (mappingWindow)
};

/*  Heading, legend and curve field. The application hands it each curve of the footswitch whose maps
    changed last (setMap, curves 0 to 3) with the pedal position; the heading follows the model's index of
    that footswitch. Message thread only. */
class ExprPedalMappingsWindowContentComp : public juce::Component
{
public:
    ExprPedalMappingsWindowContentComp();
    ~ExprPedalMappingsWindowContentComp() override;

    // Copies *map into curve index of the field, sets the field's pedal position to value and repaints
    // it, then names the model's last changed footswitch in the heading ("Footswitch A" to "C"; another
    // index keeps the heading). A null map or an index outside 0..3 is ignored with a log line.
    void setMap (tMap* map, int index, unsigned short value);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Legend entry i's disc colour: "Delay Time", "Feedback", "Delay Level", "Looper Level".
    static constexpr std::array<juce::uint32, 4> legendColours { qv_colours::curveRed, qv_colours::brightText, qv_colours::curveGold, qv_colours::curveBlue };
    static constexpr std::array<int, 4> legendColourIds { qv_ColourIds::curveRedColourId, qv_ColourIds::brightTextColourId, qv_ColourIds::curveGoldColourId, qv_ColourIds::curveBlueColourId };

    juce::SharedResourcePointer<DataModel> dataModel;
    std::unique_ptr<juce::Label> footswitchLabel, delayTimeLabel, feedbackLabel, delayLevelLabel, looperLevelLabel;
    std::unique_ptr<mappingWindow> curveView;
    int margin = 15;
    int gridWidth = 0, gridHeight = 0; // set by resized

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExprPedalMappingsWindowContentComp)
};

// The editor page's tab: the content below a top margin. pedalValue is the pedal position the
// application last stored, passed with its next setMap calls.
class ExprPedalMappingsWindow : public juce::Component
{
public:
    ExprPedalMappingsWindow();
    ~ExprPedalMappingsWindow() override;

    void resized() override;

    std::unique_ptr<ExprPedalMappingsWindowContentComp> contentComp;
    int topMargin = 25;
    juce::uint16 pedalValue = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExprPedalMappingsWindow)
};
