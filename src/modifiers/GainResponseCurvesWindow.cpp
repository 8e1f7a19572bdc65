#include "modifiers/GainResponseCurvesWindow.h"

#include "modifiers/RoundedCorners.h"
#include "ui/LookAndFeel.h"

#include <cmath>
#include <optional>

namespace
{
constexpr int plotColourId = qv_ColourIds::darkestColourId;
constexpr int gridColourId = qv_ColourIds::dimmedColourId;
constexpr int brightColourId = qv_ColourIds::brightTextColourId;
constexpr int labelColourId = qv_ColourIds::textColourId;
constexpr int pageColourId = qv_ColourIds::panelColourId;
constexpr juce::uint32 captionColour = qv_colours::darkText;

// The graphs' axes (dB), one row per kind.
struct Axes
{
    int xMin, xMax, xStep, yMin, yMax, yStep;
};

constexpr Axes axesOfKind[] = {
    { -120, 0, 10, -60, 50, 10 }, // 0: gain curve
    { -100, 0, 10, -100, 10, 10 }, // 1: dynamic response
};

const Axes& axesFor (int kind)
{
    return axesOfKind[kind == 1 ? 1 : 0];
}

// A curve point far outside the plot is pulled in to this distance, which keeps the rasteriser's
// integer coordinates in range and the visible stroke's direction to well within a pixel.
constexpr double farOutside = 1.0e6;

// A segment start limited to the drawn range before it is truncated; nothing for a non-finite one.
std::optional<int> levelOf (float start, int xMin, int xMax)
{
    if (! std::isfinite (start))
        return std::nullopt;

    return (int) juce::jlimit ((float) xMin, (float) xMax + 1.0f, start);
}
} // namespace

//==============================================================================
gridAndCurves::gridAndCurves (int kindIn, int xMinIn, int xMaxIn, int xStepIn, int yMinIn, int yMaxIn, int yStepIn, std::array<juce::uint32, 3> bandColours)
    : kind (kindIn)
    , xMin (xMinIn)
    , xMax (xMaxIn)
    , xStep (xStepIn)
    , yMin (yMinIn)
    , yMax (yMaxIn)
    , yStep (yStepIn)
{
    for (size_t b = 0; b < bands.size(); ++b)
        bands[b].colour = bandColours[b];
}

gridAndCurves::~gridAndCurves() = default;

void gridAndCurves::drawBand (juce::Graphics& g, const Band& band)
{
    const auto w = (double) getWidth(), h = (double) getHeight();
    const auto& starts = band.data.segmentStarts;
    const auto& c = band.data.coefficients;
    const auto last = GainBandData::numSegments - 1;

    juce::Path path;
    bool startNew = true;

    for (int j = 0; j <= last; ++j)
    {
        const auto start = levelOf (starts[(size_t) j], xMin, xMax);

        if (! start.has_value())
            continue;

        int end = xMax + 1;

        if (j < last)
        {
            // A next start that is no number ends this segment where it begins; an infinite one is
            // limited like any other.
            const auto next = starts[(size_t) j + 1];
            end = std::isnan (next) ? *start : juce::jmin (xMax, (int) juce::jlimit ((float) xMin, (float) xMax + 1.0f, next));
        }

        const auto c0 = c[(size_t) (3 * j)], c1 = c[(size_t) (3 * j + 1)], c2 = c[(size_t) (3 * j + 2)];

        for (int x = juce::jmax (xMin, *start); x < end; ++x)
        {
            const auto level = (float) x;
            const auto gain = c2 * level * level + c1 * level + c0;
            const auto value = kind == 1 ? gain + level : gain;

            if (! std::isfinite (value))
            {
                startNew = true;
                continue;
            }

            const auto px = (double) (x - xMin) / (double) (xMax - xMin) * w;
            const auto py = juce::jlimit (-farOutside, h + farOutside, h - ((double) value - yMin) / (double) (yMax - yMin) * h);
            const juce::Point<float> point ((float) px, (float) py);

            if (startNew || x == xMin)
                path.startNewSubPath (point);
            else
                path.lineTo (point);

            startNew = false;
        }
    }

    g.setColour (juce::Colour (band.colour));
    g.strokePath (path, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void gridAndCurves::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    g.fillAll (findColour (plotColourId));

    g.setFont ((float) h * 0.05f);
    const std::pair<const char*, size_t> legend[] = { { "High", 2 }, { "Mid", 1 }, { "Low", 0 } };

    for (int row = 0; row < 3; ++row)
    {
        g.setColour (juce::Colour (bands[legend[row].second].colour));
        g.drawText (legend[row].first, 6, row * (h / 11), w / 10, h / 11, juce::Justification::left, true);
    }

    const auto xAxisDrawn = xMin < 0 && xMax >= 0 && xStep > 0;
    const auto yAxisDrawn = yMin < 0 && yMax > 0 && yStep > 0;

    if (xAxisDrawn)
    {
        const auto n = (xMax - xMin) / xStep;
        g.setColour (findColour (gridColourId));

        if (n > 0 && h > 0)
            for (int i = 1; i <= n; ++i)
                g.drawVerticalLine ((int) ((juce::int64) i * w / n), 0.0f, (float) h);
    }

    int y0 = 0;

    if (yAxisDrawn)
    {
        const auto n = (yMax - yMin) / yStep;

        if (n > 0 && w > 0)
        {
            for (int i = 1; i <= n; ++i)
            {
                const auto y = (int) ((juce::int64) i * h / n);
                const auto zeroLine = i * yStep == yMax;
                if (zeroLine)
                    y0 = y;

                g.setColour (findColour (zeroLine ? brightColourId : gridColourId));
                g.drawHorizontalLine (y, 0.0f, (float) w);
            }
        }
    }

    if (kind == 1)
    {
        const juce::Line<float> reference ((float) w, (float) y0, 0.0f, (float) h);

        if (reference.getLength() >= 0.1f)
        {
            const float dashes[] = { 5.0f, 3.0f };
            g.setColour (findColour (brightColourId));
            g.drawDashedLine (reference, dashes, 2, 1.0f);
        }
    }

    if (xAxisDrawn && xMax > xMin && yMax > yMin)
        for (const auto& band : bands)
            if (band.valid)
                drawBand (g, band);

    const auto area = getLocalBounds().toFloat();
    g.setColour (findColour (gridColourId));
    g.drawRoundedRectangle (area, 5.0f, 5.0f);
    modifiers::fillOutsideRoundedCorners (g, area, 5.0f, findColour (pageColourId));
}

//==============================================================================
GainResponseCurves::GainResponseCurves (const juce::String& titleIn, int kindIn)
    : title (titleIn)
    , kind (kindIn)
    , xMin (axesFor (kindIn).xMin)
    , xMax (axesFor (kindIn).xMax)
    , xStep (axesFor (kindIn).xStep)
    , yMin (axesFor (kindIn).yMin)
    , yMax (axesFor (kindIn).yMax)
    , yStep (axesFor (kindIn).yStep)
    , grid (std::make_unique<gridAndCurves> (kind, xMin, xMax, xStep, yMin, yMax, yStep, bandColours))
{
    setTitle (title);
    addAndMakeVisible (*grid);
}

GainResponseCurves::~GainResponseCurves() = default;

void GainResponseCurves::resized()
{
    grid->setBounds (30, 30, juce::jmax (0, getWidth() - 60), juce::jmax (0, getHeight() - 60));
}

void GainResponseCurves::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    g.fillAll (findColour (pageColourId));

    g.setColour (findColour (brightColourId));
    g.drawText (title, 0, 0, w, 30, juce::Justification::centred, true);
    g.drawText ("Input level [dB]", 0, 0, w, h, juce::Justification::centredBottom, true);

    g.setColour (findColour (labelColourId));

    if (xMin < 0 && xMax >= 0 && xStep > 0)
    {
        const auto n = (xMax - xMin) / xStep;

        const auto tick = (float) (w - 60) / (float) juce::jmax (1, n);

        // A graph narrower than its margins has no room for labels.
        if (n > 0 && tick >= 1.0f)
        {
            g.setFont ((float) h * 0.04f);

            for (int i = 0; i <= n; i += 2)
                g.drawText (juce::String (xMin + i * xStep), (int) (30.0f + (float) (i - 1) * tick), (int) ((float) h - 27.0f), 2 * (int) tick, (int) tick, juce::Justification::centredTop, false);
        }
    }

    if (yMin < 0 && yMax > 0 && yStep > 0)
    {
        const auto n = (yMax - yMin) / yStep;

        const auto tick = (float) (h - 60) / (float) juce::jmax (1, n);

        if (n > 0 && tick >= 1.0f)
        {

            for (int i = 0; i <= n; ++i)
                g.drawFittedText (juce::String (yMin + i * yStep), 0, (int) ((float) h - ((float) i * tick + 0.5f * tick + 30.0f)), 24, (int) tick, juce::Justification::centredRight, 1);
        }
    }
}

//==============================================================================
gainResponseCurvesWindowContentComponent::gainResponseCurvesWindowContentComponent()
    : gainCurveGraph (std::make_unique<GainResponseCurves> ("GAIN CURVE", 0))
    , dynamicResponseGraph (std::make_unique<GainResponseCurves> ("DYNAMIC RESPONSE", 1))
{
    addAndMakeVisible (*gainCurveGraph);
    addAndMakeVisible (*dynamicResponseGraph);
}

gainResponseCurvesWindowContentComponent::~gainResponseCurvesWindowContentComponent() = default;

void gainResponseCurvesWindowContentComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto ratio = (float) h / (float) w; // a zero width gives no number or infinity: stacked

    if ((double) ratio <= 0.456)
    {
        gainCurveGraph->setBounds (0, 0, w / 2, h);
        dynamicResponseGraph->setBounds (w / 2, 0, w / 2, h);
    }
    else
    {
        gainCurveGraph->setBounds (0, 0, w, h / 2);
        dynamicResponseGraph->setBounds (0, h / 2, w, h / 2);
    }

    repaint();
}

//==============================================================================
GainResponseCurvesWindow::GainResponseCurvesWindow()
    : graphsComp (std::make_unique<gainResponseCurvesWindowContentComponent>())
    , captionLabel (std::make_unique<juce::Label> (juce::String(), "Gain response"))
{
    addAndMakeVisible (*graphsComp);

    captionLabel->setEditable (false);
    captionLabel->setColour (juce::Label::textColourId, juce::Colour (captionColour));
    captionLabel->setFont (qv_lookAndFeelHelpers::getDefaultSmallFont());
    addAndMakeVisible (*captionLabel);
}

GainResponseCurvesWindow::~GainResponseCurvesWindow() = default;

void GainResponseCurvesWindow::resized()
{
    graphsComp->setBounds (getLocalBounds());
}

void GainResponseCurvesWindow::updateFromData()
{
    const auto& records = dataModel->connectedProduct.gainCurves;

    if (records.size() != 3)
        return;

    for (auto* graph : { graphsComp->gainCurveGraph.get(), graphsComp->dynamicResponseGraph.get() })
    {
        for (size_t b = 0; b < 3; ++b)
        {
            graph->grid->bands[b].data = records.getReference ((int) b);
            graph->grid->bands[b].valid = true;
        }
    }

    repaint();
}
