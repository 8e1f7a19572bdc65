// The dynamic-response display: side-by-side or stacked graphs, the plot's grid and 0 dB line, band
// segments at their heights, the one-to-one reference, the copy from the model (only all three bands),
// bit-exact device floats, and hostile device floats drawing finite segments.
#include "ModifiersTestSupport.h"

#include "modifiers/GainResponseCurvesWindow.h"

#include <bit>
#include <cstring>
#include <limits>
#include <vector>

using namespace modifierstest;
namespace gui = testsupport::gui;

namespace
{
constexpr juce::uint32 bright = 0xffe2e2e2;
constexpr juce::uint32 plot = 0xff0e222c;
constexpr juce::uint32 low = 0xff527bb6, high = 0xffe34f3d;

// A band of flat segments: the starts given (the rest 0), segment j at gains[j] dB.
GainBandData flatBand (std::vector<float> starts, std::vector<float> gains)
{
    GainBandData band;
    for (size_t j = 0; j < band.segmentStarts.size(); ++j)
        band.segmentStarts[j] = j < starts.size() ? starts[j] : 0.0f;
    for (size_t j = 0; j < gains.size() && j < 9; ++j)
        band.coefficients[3 * j] = gains[j];
    return band;
}

// The 144 bytes the device sends for the 36 floats: each word big-endian.
std::vector<juce::uint8> deviceBytes (const std::array<float, 36>& words)
{
    std::vector<juce::uint8> bytes;
    for (const auto word : words)
    {
        const auto bits = std::bit_cast<juce::uint32> (word);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back ((juce::uint8) (bits >> shift));
    }
    return bytes;
}

// The plot's y of a value on a graph, as the plot maps it.
int plotY (const gridAndCurves& grid, float value)
{
    const auto h = (float) grid.getHeight();
    return (int) (h - (value - (float) grid.yMin) / (float) (grid.yMax - grid.yMin) * h);
}

int plotX (const gridAndCurves& grid, int level)
{
    return (int) ((float) (level - grid.xMin) / (float) (grid.xMax - grid.xMin) * (float) grid.getWidth());
}
} // namespace

TEST_F (ModifierViewTest, GraphsSitSideBySideOnlyWhenWideEnough)
{
    GainResponseCurvesWindow window;
    auto& graphs = *window.graphsComp;

    window.setSize (1000, 455);
    gui::expectBounds (graphs, { 0, 0, 1000, 455 });
    gui::expectBounds (*graphs.gainCurveGraph, { 0, 0, 500, 455 });
    gui::expectBounds (*graphs.dynamicResponseGraph, { 500, 0, 500, 455 });

    window.setSize (1000, 456); // 0.456 in single precision is just above 0.456
    gui::expectBounds (*graphs.gainCurveGraph, { 0, 0, 1000, 228 });
    gui::expectBounds (*graphs.dynamicResponseGraph, { 0, 228, 1000, 228 });

    window.setSize (400, 300); // stacked: graphs of 400 x 150
    gui::expectBounds (*graphs.gainCurveGraph->grid, { 30, 30, 340, 90 });

    EXPECT_EQ (graphs.gainCurveGraph->title, "GAIN CURVE");
    EXPECT_EQ (graphs.dynamicResponseGraph->title, "DYNAMIC RESPONSE");
    EXPECT_EQ (window.captionLabel->getText(), "Gain response");
    EXPECT_EQ (window.captionLabel->findColour (juce::Label::textColourId), juce::Colour (0xff333333));

    // No size at all: stacked, nothing negative, paints.
    window.setSize (0, 0);
    EXPECT_EQ (graphs.gainCurveGraph->grid->getWidth(), 0);
    paintImage (window);
}

TEST_F (ModifierViewTest, PlotDrawsGridZeroLineAndSegmentsAtTheirHeights)
{
    GainResponseCurves graph ("GAIN CURVE", 0);
    graph.setSize (400, 300);
    auto& grid = *graph.grid;
    gui::expectBounds (grid, { 30, 30, 340, 240 });

    auto image = paintImage (grid);
    EXPECT_TRUE (near (image.getPixelAt (100, 109), juce::Colour (bright))) << "the 0 dB line";
    EXPECT_TRUE (near (image.getPixelAt (100, 108), juce::Colour (plot)));
    EXPECT_TRUE (near (image.getPixelAt (56, 150), juce::Colour (0xff35454d))) << "the input grid line of -100 dB";

    // Starts -200, -40, -20, then 0: segment 0 covers -120 to -41, 1 -40 to -21, 2 -20 to -1, 8 only 0.
    grid.bands[0].data = flatBand ({ -200.0f, -40.0f, -20.0f }, { 10.0f, 20.0f, 30.0f, 45.0f, 45.0f, 45.0f, 45.0f, 45.0f, -50.0f });
    grid.bands[0].valid = true;
    image = paintImage (grid);
    gui::snapshot (grid, "segments");

    EXPECT_TRUE (colourNear (image, { plotX (grid, -100), plotY (grid, 10.0f) }, low));
    EXPECT_TRUE (colourNear (image, { plotX (grid, -30), plotY (grid, 20.0f) }, low));
    EXPECT_TRUE (colourNear (image, { plotX (grid, -10), plotY (grid, 30.0f) }, low));
    EXPECT_FALSE (colourNear (image, { plotX (grid, -10), plotY (grid, 45.0f) }, low, 3)) << "segments 3 to 7 are empty";
    EXPECT_FALSE (colourNear (image, { plotX (grid, -100), plotY (grid, 20.0f) }, low, 3));
}

TEST_F (ModifierViewTest, AllZeroBandCoversTheDynamicReference)
{
    GainResponseCurves graph ("DYNAMIC RESPONSE", 1);
    graph.setSize (400, 300);
    auto& grid = *graph.grid;

    // Points along the one-to-one line from (w, h / 11) to (0, h).
    std::vector<juce::Point<int>> line;
    for (int level = -90; level <= -10; level += 7)
        line.push_back ({ plotX (grid, level), plotY (grid, (float) level) });

    // The 1-pixel dashes are smoothed into the ground: any light neutral grey counts.
    const auto greyNear = [] (const juce::Image& image, juce::Point<int> point)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const auto c = image.getPixelAt (point.x + dx, point.y + dy);
                const auto lo = juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
                const auto hi = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
                if (lo > 0x60 && hi - lo < 0x20)
                    return true;
            }
        return false;
    };

    auto image = paintImage (grid);
    int dashed = 0;
    for (const auto& point : line)
        dashed += greyNear (image, point) ? 1 : 0;
    EXPECT_GT (dashed, (int) line.size() / 2) << "the dashed reference";

    for (auto& band : grid.bands)
    {
        band.data = GainBandData {};
        band.data.segmentStarts[0] = -100.0f;
        band.valid = true;
    }

    image = paintImage (grid);
    for (const auto& point : line)
    {
        EXPECT_TRUE (colourNear (image, point, high)) << point.toString();
        EXPECT_FALSE (greyNear (image, point)) << point.toString();
    }
}

TEST_F (ModifierViewTest, CopiesTheModelsBandsOnlyWhenAllThreeAreThere)
{
    GainResponseCurvesWindow window;
    window.setSize (1000, 400);
    const auto& bands = window.graphsComp->gainCurveGraph->grid->bands;
    const auto& dynamicBands = window.graphsComp->dynamicResponseGraph->grid->bands;

    // Band records as the device sends them, stored as the band handler stores them.
    std::array<float, 36> words {};
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = -100.0f + 3.25f * (float) i;
    words[20] = std::numeric_limits<float>::quiet_NaN();
    words[21] = -std::numeric_limits<float>::denorm_min();
    const auto bytes = deviceBytes (words);

    EXPECT_FALSE (GainBandData::fromDeviceBytes (bytes.data(), 143).has_value());
    EXPECT_FALSE (GainBandData::fromDeviceBytes (nullptr, 144).has_value());
    const auto band = GainBandData::fromDeviceBytes (bytes.data(), (int) bytes.size());
    ASSERT_TRUE (band.has_value());

    EXPECT_FALSE (device().storeGainBand (1, *band)) << "only the next band may be appended";
    ASSERT_TRUE (device().storeGainBand (0, *band));
    ASSERT_TRUE (device().storeGainBand (1, flatBand ({ -120.0f }, { 5.0f })));

    window.updateFromData();
    for (const auto& b : bands)
        EXPECT_FALSE (b.valid) << "two records change nothing";

    ASSERT_TRUE (device().storeGainBand (2, flatBand ({ -120.0f }, { 15.0f })));
    window.updateFromData();
    for (size_t b = 0; b < 3; ++b)
        EXPECT_TRUE (bands[b].valid && dynamicBands[b].valid) << b;

    // Bit for bit what the device sent, the NaN's pattern and the sign of the tiny value included.
    EXPECT_EQ (std::memcmp (&bands[0].data, words.data(), sizeof (GainBandData)), 0);
    EXPECT_EQ (bands[1].data.coefficients[0], 5.0f);

    const auto image = paintImage (*window.graphsComp->gainCurveGraph->grid);
    EXPECT_GT (countColour (image, high), 0) << "band 2 drawn";

    // Back to two records: the graphs keep what they had.
    device().gainCurves.removeLast();
    window.updateFromData();
    EXPECT_TRUE (bands[2].valid);
    EXPECT_EQ (bands[2].data.coefficients[0], 15.0f);

    // A replaced band reaches the graphs with the next copy.
    ASSERT_TRUE (device().storeGainBand (2, flatBand ({ -120.0f }, { 25.0f })));
    ASSERT_TRUE (device().storeGainBand (1, flatBand ({ -120.0f }, { 35.0f })));
    window.updateFromData();
    EXPECT_EQ (bands[2].data.coefficients[0], 25.0f);
    EXPECT_EQ (dynamicBands[1].data.coefficients[0], 35.0f);
}

TEST_F (ModifierViewTest, HostileDeviceFloatsDrawFiniteSegments)
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    for (const auto kind : { 0, 1 })
    {
        GainResponseCurves graph ("G", kind);
        graph.setSize (400, 300);
        auto& grid = *graph.grid;

        // Band 0: a NaN start empties its segment, an infinite one is limited; huge values skip points.
        grid.bands[0].data = flatBand ({ -infinity, -60.0f, notANumber, -30.0f, infinity, -10.0f, -5.0f, 1.0e38f, -1.0e38f }, { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f });
        grid.bands[0].data.coefficients[3] = 1.0e38f; // segment 1's c0
        grid.bands[0].data.coefficients[5] = notANumber;
        // Band 1: gains so large that the points lie far outside the plot.
        grid.bands[1].data = flatBand ({ -120.0f, -60.0f }, { 1.0e30f, -1.0e30f });
        grid.bands[1].data.coefficients[2] = infinity;
        // Band 2: an ordinary flat line to compare with.
        grid.bands[2].data = flatBand ({ -120.0f }, { -20.0f });
        for (auto& band : grid.bands)
            band.valid = true;

        const auto image = paintImage (grid);
        EXPECT_GT (countColour (image, low), 0) << "kind " << kind << ": the finite parts of band 0";
        EXPECT_GT (countColour (image, high), 0) << "kind " << kind << ": band 2";
        if (kind == 0)
        {
            EXPECT_TRUE (colourNear (image, { 100, plotY (grid, -20.0f) }, high)) << "band 2's line at -20 dB";
        }

        graph.setSize (1, 1);
        paintImage (graph);
        graph.setSize (100000, 3);
        paintImage (*graph.grid);
    }
}
