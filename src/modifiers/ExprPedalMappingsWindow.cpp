#include "modifiers/ExprPedalMappingsWindow.h"

#include "modifiers/RoundedCorners.h"
#include "ui/LookAndFeel.h"

namespace
{
constexpr float pedalScale = 1023.0f;
constexpr int markerColourId = qv_ColourIds::disabledColourId;
constexpr int pageColourId = qv_ColourIds::panelColourId;
constexpr juce::uint32 legendTextColour = qv_colours::text;
constexpr float lineThickness = 3.0f;

// A device value as a fraction of the pedal's travel; larger values are clipped.
float travel (std::uint16_t value)
{
    return juce::jmin (pedalScale, (float) value) / pedalScale;
}
} // namespace

//==============================================================================
tMap tMap::read (const std::array<juce::uint16, 48>& maps, int footswitch, int curve)
{
    if (! juce::isPositiveAndBelow (footswitch, 3) || ! juce::isPositiveAndBelow (curve, 4))
        return {};

    const auto first = (size_t) (16 * footswitch + 4 * curve);
    return { maps[first], maps[first + 1], maps[first + 2], maps[first + 3] };
}

//==============================================================================
mappingWindow::mappingWindow() = default;
mappingWindow::~mappingWindow() = default;

void mappingWindow::drawAndConnect (juce::Graphics& g, int curve, float)
{
    if (! juce::isPositiveAndBelow (curve, 4))
        return;

    const auto& map = maps[(size_t) curve];
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Point<float> p1 { travel (map.startPosition) * w, (1.0f - travel (map.startValue)) * h };
    const juce::Point<float> p2 { travel (map.endPosition) * w, (1.0f - travel (map.endValue)) * h };

    const auto disc = [&g] (juce::Point<float> centre, int diameter)
    {
        const auto offset = (float) (diameter / 2);
        g.fillEllipse (centre.x - offset, centre.y - offset, (float) diameter, (float) diameter);
    };

    g.setColour (findColour (curveColourIds[(size_t) curve]));
    disc (p1, dotDiameter);
    disc (p2, dotDiameter);
    g.drawLine ({ p1, p2 }, lineThickness);
    g.drawLine ({ p2, { w, p2.y } }, lineThickness);
    g.drawLine ({ { 0.0f, p1.y }, p1 }, lineThickness);

    g.setColour (juce::Colours::black);
    disc (p1, dotCentreDiameter);
    disc (p2, dotCentreDiameter);
}

void mappingWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    for (const auto curve : { 0, 1, 3, 2 })
        drawAndConnect (g, curve, 0.0f);

    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto x = travel (pedalValue) * w;
    g.setColour (findColour (markerColourId));
    g.drawLine (x, 0.0f, x, h, lineThickness);

    modifiers::fillOutsideRoundedCorners (g, getLocalBounds().toFloat(), 6.0f, findColour (pageColourId));
}

//==============================================================================
ExprPedalMappingsWindowContentComp::ExprPedalMappingsWindowContentComp()
    : footswitchLabel (std::make_unique<juce::Label> (juce::String(), "FOOTSWITCH "))
    , delayTimeLabel (std::make_unique<juce::Label> (juce::String(), "Delay Time"))
    , feedbackLabel (std::make_unique<juce::Label> (juce::String(), "Feedback"))
    , delayLevelLabel (std::make_unique<juce::Label> (juce::String(), "Delay Level"))
    , looperLevelLabel (std::make_unique<juce::Label> (juce::String(), "Looper Level"))
    , curveView (std::make_unique<mappingWindow>())
{
    addAndMakeVisible (*curveView);
    addAndMakeVisible (*footswitchLabel);

    for (auto* label : { delayTimeLabel.get(), feedbackLabel.get(), delayLevelLabel.get(), looperLevelLabel.get() })
    {
        label->setColour (juce::Label::textColourId, juce::Colour (legendTextColour));
        label->setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
        addAndMakeVisible (*label);
    }
}

ExprPedalMappingsWindowContentComp::~ExprPedalMappingsWindowContentComp() = default;

void ExprPedalMappingsWindowContentComp::setMap (tMap* map, int index, unsigned short value)
{
    if (map == nullptr || ! juce::isPositiveAndBelow (index, 4))
    {
        juce::Logger::writeToLog ("Expression-pedal curve ignored: " + juce::String (map == nullptr ? "no curve" : "curve index " + juce::String (index)));
        return;
    }

    curveView->maps[(size_t) index] = *map;
    curveView->pedalValue = value;
    curveView->repaint();

    static const char* const headings[] = { "Footswitch A", "Footswitch B", "Footswitch C" };
    const auto footswitch = dataModel->connectedProduct.expressionPedalCurveFootswitch;

    if (juce::isPositiveAndBelow (footswitch, 3))
        footswitchLabel->setText (headings[footswitch], juce::dontSendNotification);

    footswitchLabel->setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
}

void ExprPedalMappingsWindowContentComp::resized()
{
    const auto w = getWidth(), h = getHeight(), m = margin;

    gridWidth = juce::jmax (0, w - 2 * m);
    gridHeight = juce::jmax (0, (int) (0.75f * (float) h - (float) (2 * m)));
    curveView->setBounds (m, 2 * m, gridWidth, gridHeight);
    footswitchLabel->setBounds (m, 0, juce::jmax (0, w - 2 * m), m);

    const auto step = (w - 2 * m) / 4;
    const auto labelWidth = juce::jmax (0, (int) (0.75f * (float) step));
    const auto row = 3 * m + gridHeight;
    int i = 0;

    for (auto* label : { delayTimeLabel.get(), feedbackLabel.get(), delayLevelLabel.get(), looperLevelLabel.get() })
        label->setBounds (m + 20 + i++ * step, row, labelWidth, m);
}

void ExprPedalMappingsWindowContentComp::paint (juce::Graphics& g)
{
    if (gridWidth <= 0 || gridHeight <= 0)
        return;

    const auto m = margin;
    const auto step = (getWidth() - 2 * m) / 4;
    const auto row = 3 * m + gridHeight;

    for (int i = 0; i < 4; ++i)
    {
        const auto x = (float) (m + i * step), y = (float) row;
        g.setColour (findColour (legendColourIds[(size_t) i]));
        g.fillEllipse (x, y, 15.0f, 15.0f);
        g.setColour (juce::Colours::black);
        g.fillEllipse (x + 3.0f, y + 3.0f, 9.0f, 9.0f);
    }
}

//==============================================================================
ExprPedalMappingsWindow::ExprPedalMappingsWindow()
    : contentComp (std::make_unique<ExprPedalMappingsWindowContentComp>())
{
    addAndMakeVisible (*contentComp);
}

ExprPedalMappingsWindow::~ExprPedalMappingsWindow() = default;

void ExprPedalMappingsWindow::resized()
{
    contentComp->setBounds (0, topMargin, getWidth(), juce::jmax (0, getHeight() - topMargin));
}
