// The modulation preview: the span and its axis texts, the synthesised traces (shapes, width, depth,
// smoothing, and any input staying finite), the model's tremolo read in, the window's layout, drawing and
// its show/hide buttons under real clicks.
#include "ModifiersTestSupport.h"

#include "modifiers/Waveform.h"
#include "templates/SonoplateEffectTemplateNames.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <set>
#include <string>

using namespace modifierstest;
namespace gui = testsupport::gui;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// A German decimal comma for the time of the object; false when no such locale is installed.
class GermanNumbers
{
public:
    GermanNumbers()
        : previous (std::setlocale (LC_ALL, nullptr))
    {
        for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "de_DE" })
            if (! active && std::setlocale (LC_ALL, name) != nullptr)
                active = true;
    }

    ~GermanNumbers() { std::setlocale (LC_ALL, previous.c_str()); }

    bool active = false;

private:
    std::string previous;
};

// A window whose preview is fed directly, as the owner may: deterministic sine shapes.
void setLfos (Waveform& waveform, float speed1, float speed2, float mix)
{
    waveform.lfoParams[0] = { speed1, 0.5f, 0.999f, 0.0f, 1.0e6f };
    waveform.lfoParams[1] = { speed2, 0.5f, 0.999f, 0.0f, 1.0e6f };
    waveform.waveformType = { Waveform::sine, Waveform::sine };
    waveform.lfoMix = mix;
}
} // namespace

//==============================================================================
TEST_F (ModifierViewTest, SpanShowsOnePeriodOfTheSlowerLfoHeard)
{
    struct Case
    {
        float speed1, speed2, mix;
        int spanMs;
    };

    const Case cases[] = {
        { 2.0f, 8.0f, 0.5f, 500 }, // the slower of both
        { 2.0f, 0.5f, 0.005f, 500 }, // LFO 1 alone is heard
        { 2.0f, 0.5f, 0.995f, 2000 }, // LFO 2 alone is heard
        { 0.0f, 4.0f, 0.5f, 250 }, // a speed of 0 takes no part
        { 0.0f, 0.0f, 0.5f, 1000 }, // nothing usable
        { notANumber, -3.0f, 0.5f, 1000 },
        { infinity, 3.0f, 0.5f, 333 },
        { 1.0e-9f, 1.0e-9f, 0.5f, 100000 }, // limited
        { 1.0e9f, 1.0e9f, notANumber, 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Waveform::computeTimeSpanMs (c.speed1, c.speed2, c.mix), c.spanMs) << c.speed1 << ", " << c.speed2 << ", " << c.mix;

    // The paint sets the span it draws with.
    Waveform waveform;
    waveform.setSize (400, 200);
    setLfos (waveform, 2.0f, 8.0f, 0.5f);
    paintImage (waveform);
    EXPECT_EQ (waveform.timeSpanMs, 500);
}

TEST_F (ModifierViewTest, TimeAxisReadsSecondsWithAPointInEveryLocale)
{
    const juce::StringArray expected { "0 s", "0.125 s", "0.250 s", "0.375 s", "0.500 s" };

    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (Waveform::timeAxisText (k, 500), expected[k]);

    EXPECT_EQ (Waveform::timeAxisText (4, 100000), "100.000 s");
    EXPECT_EQ (Waveform::timeAxisText (1, 333), "0.083 s");

    GermanNumbers german;
    if (! german.active)
        GTEST_SKIP() << "no German locale installed (the test environment's LOCPATH provides one)";

    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (Waveform::timeAxisText (k, 500), expected[k]) << "under a decimal comma";
}

//==============================================================================
TEST_F (ModifierViewTest, SineSquareDepthAndRandomStepsSynthesiseAsSpecified)
{
    Waveform waveform;
    waveform.timeSpanMs = 1000;
    constexpr int n = 400;

    // One period across the view, width 0.5: the sine starts at its maximum, reaches 0 at half period.
    const auto sine = waveform.createWaveform (n, Waveform::sine, 1.0f, 0.5f, 0.999f, 0.0f, 1.0e6f);
    ASSERT_EQ (sine.size(), 2 * n);
    EXPECT_NEAR (sine[n - 1], 1.0f, 1.0e-5f);
    EXPECT_NEAR (sine[n / 2 - 1], 0.0f, 1.0e-5f);
    EXPECT_NEAR (sine[2 * n - 1], 1.0f, 1.0e-5f);

    // The square's width rules override the shape and the depth.
    for (const auto& [width, level] : { std::pair { 0.03f, 0.0f }, std::pair { 0.97f, 1.0f } })
    {
        const auto square = waveform.createWaveform (n, Waveform::square, 1.0f, width, 0.3f, 0.0f, 1.0e6f);
        ASSERT_EQ (square.size(), 2 * n);
        for (const auto sample : square)
            ASSERT_NEAR (sample, level, 1.0e-6f) << "width " << width;
    }

    // Depth 0 still scales by 0.001: a trace along the top edge.
    const auto flat = waveform.createWaveform (n, Waveform::sine, 1.0f, 0.5f, 0.0f, 0.0f, 1.0e6f);
    for (const auto sample : flat)
        ASSERT_LE (sample, 0.001f + 1.0e-7f);

    // Random steps: four runs of hundredths over one period.
    const auto steps = waveform.createWaveform (n, Waveform::randomSteps, 1.0f, 0.5f, 0.999f, 0.0f, 1.0e6f);
    int runs = 1;
    for (int i = n; i < 2 * n; ++i)
    {
        const auto hundredths = steps[i] * 100.0f;
        ASSERT_NEAR (hundredths, std::round (hundredths), 1.0e-3f) << i;
        if (i > n && steps[i] != steps[i - 1])
            ++runs;
    }
    EXPECT_LE (runs, 5); // four steps, the period's start falling inside one of them

    // A low high cut smooths the square's jump: the samples climb instead.
    const auto smoothed = waveform.createWaveform (n, Waveform::square, 1.0f, 0.5f, 0.999f, 0.0f, 2.0f);
    EXPECT_GT (smoothed[n + n / 2 + 1], 0.0f);
    EXPECT_LT (smoothed[n + n / 2 + 1], 0.5f);
}

TEST_F (ModifierViewTest, AnyInputGivesFiniteSamplesInRange)
{
    Waveform waveform;
    constexpr int n = 97;

    struct Case
    {
        int type;
        float speed, width, depth, phase, hiCut;
        int spanMs;
    };

    const Case cases[] = {
        { Waveform::sine, 1.0f, 0.0f, 0.5f, 0.0f, 100.0f, 1000 },
        { Waveform::square, 1.0f, 1.0f, 0.5f, 0.0f, 100.0f, 1000 },
        { Waveform::triangle, 1.0f, notANumber, 0.5f, 0.0f, 100.0f, 1000 },
        { Waveform::sine, -3.0f, 0.5f, 0.5f, 0.0f, 100.0f, 1000 },
        { Waveform::sine, notANumber, 0.5f, notANumber, notANumber, notANumber, 1000 },
        { Waveform::sine, infinity, -infinity, infinity, -infinity, -infinity, 0 },
        { Waveform::fourthPowerSine, 3.0e38f, 0.5f, 1.0e38f, 7.5f, 1.0e38f, std::numeric_limits<int>::max() },
        { Waveform::squaredSine, 1.0f, 0.5f, -5.0f, -7.25f, -5.0f, std::numeric_limits<int>::min() },
        { 9, 1.0f, 0.5f, 0.5f, 0.0f, 100.0f, 1000 },
        { -1, 1.0f, 0.5f, 0.5f, 0.0f, 100.0f, 1000 },
    };

    for (const auto& c : cases)
    {
        waveform.timeSpanMs = c.spanMs;
        const auto trace = waveform.createWaveform (n, c.type, c.speed, c.width, c.depth, c.phase, c.hiCut);
        ASSERT_EQ (trace.size(), 2 * n);
        for (const auto sample : trace)
        {
            ASSERT_TRUE (std::isfinite (sample)) << "type " << c.type << " speed " << c.speed;
            ASSERT_GE (sample, 0.0f);
            ASSERT_LE (sample, 1.001f + 1.0e-6f);
        }
    }

    // An unknown shape is flat; a phase of 7.5 periods is half a period.
    waveform.timeSpanMs = 1000;
    for (const auto sample : waveform.createWaveform (n, 9, 1.0f, 0.5f, 0.9f, 0.0f, 100.0f))
        ASSERT_EQ (sample, 0.0f);
    EXPECT_EQ (waveform.createWaveform (n, Waveform::triangle, 1.0f, 0.5f, 0.9f, 7.5f, 100.0f),
               waveform.createWaveform (n, Waveform::triangle, 1.0f, 0.5f, 0.9f, 0.5f, 100.0f));

    // No samples for no width; one pixel still gives its two.
    EXPECT_TRUE (waveform.createWaveform (0, Waveform::sine, 1.0f, 0.5f, 0.5f, 0.0f, 100.0f).isEmpty());
    EXPECT_TRUE (waveform.createWaveform (-5, Waveform::sine, 1.0f, 0.5f, 0.5f, 0.0f, 100.0f).isEmpty());
    EXPECT_EQ (waveform.createWaveform (1, Waveform::randomSteps, 1.0f, 0.5f, 0.5f, 0.0f, 100.0f).size(), 2);

    // Painting any of it, at any size, draws fill and frame at least.
    for (const auto& size : { juce::Point<int> { 0, 0 }, { 1, 1 }, { 3, 500 }, { 300, 2 } })
    {
        waveform.setSize (size.x, size.y);
        waveform.lfoParams[0] = { notANumber, infinity, -infinity, notANumber, notANumber };
        waveform.lfoParams[1] = { 1.0e38f, notANumber, 1.0e38f, -infinity, -1.0f };
        waveform.waveformType = { 77, -3 };
        waveform.lfoMix = notANumber;
        paintImage (waveform);
    }
}

//==============================================================================
TEST_F (ShippedModifierViewTest, ReadsTheTremoloOfTheActiveSlotOnItsOwnScale)
{
    ASSERT_FALSE (selectFixturePreset (39, SonoplateEffectTemplateNames::YarlowTapTremolo).isEmpty());

    auto* slot = model().products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    constexpr int tremolo = 1;
    auto* effect = slot->getActiveEffect (tremolo);
    ASSERT_NE (effect, nullptr);
    ASSERT_EQ (effect->name, "Tremolo");

    const auto setRaw = [&] (int parameter, int value)
    {
        const juce::ScopedLock hold (slot->lock);
        effect->getParameter (parameter)->value = value;
    };

    setRaw (1, 3); // LFO 1 triangle
    setRaw (8, 5); // LFO 2 square
    setRaw (3, 5000); // LFO 1 depth
    setRaw (5, 180); // LFO 1 phase
    setRaw (4, 10000); // LFO 1 width
    setRaw (11, 10000); // LFO 2 width
    setRaw (7, 50); // mix

    Waveform waveform;
    waveform.updateFromData();

    EXPECT_EQ (waveform.waveformType[0], 3);
    EXPECT_EQ (waveform.waveformType[1], 5);
    EXPECT_NEAR (waveform.lfoParams[0].depth, 0.5f, 1.0e-6f);
    EXPECT_NEAR (waveform.lfoParams[0].phase, 0.5f, 1.0e-6f);
    EXPECT_NEAR (waveform.lfoParams[0].width, 0.99f, 1.0e-6f); // LFO 1's width is limited
    EXPECT_NEAR (waveform.lfoParams[1].width, 0.999f, 1.0e-6f); // LFO 2's is kept
    EXPECT_NEAR (waveform.lfoMix, 0.5f, 1.0e-6f);
    EXPECT_GT (waveform.lfoParams[0].speed, 0.0f);
    EXPECT_GT (waveform.lfoParams[1].hiCut, 0.0f);

    // A product without a waveform tab leaves the settings alone.
    connect (35);
    waveform.lfoParams[0].depth = 0.25f;
    waveform.updateFromData();
    EXPECT_EQ (waveform.lfoParams[0].depth, 0.25f);
}

//==============================================================================
TEST_F (ModifierViewTest, TabAndPopupLayOutSurfaceAndButtons)
{
    WaveformWindow tab (false);
    tab.setSize (600, 400);
    gui::expectBounds (tab.waveform, { 15, 15, 570, 200 });
    gui::expectBounds (tab.lfo1Button, { 15, 240, 200, 30 });
    gui::expectBounds (tab.lfo2Button, { 215, 240, 200, 30 });
    gui::expectBounds (tab.resultButton, { 415, 240, 200, 30 });
    EXPECT_EQ (tab.lfo1Button.getButtonText(), "LFO 1 (Show/Hide)");
    EXPECT_EQ (tab.lfo2Button.getButtonText(), "LFO 2 (Show/Hide)");
    EXPECT_EQ (tab.resultButton.getButtonText(), "Result LFO");
    EXPECT_EQ (tab.lfo1Button.fillColour, juce::Colour (0xff527bb6));
    EXPECT_EQ (tab.lfo2Button.ringColour, juce::Colour (0xff8b7037));

    WaveformWindow popup (true);
    popup.setSize (600, 280);
    gui::expectBounds (popup.waveform, { 15, 15, 570, 196 });
    gui::expectBounds (popup.lfo1Button, { 15, 236, 200, 30 });
    EXPECT_EQ (popup.lfo1Button.getButtonText(), "LFO 1");

    // Too small for anything: nothing negative, nothing thrown.
    popup.setSize (0, 0);
    EXPECT_GE (popup.waveform.getWidth(), 0);
    paintImage (popup);
}

TEST_F (ModifierViewTest, TooManyPeriodsShowTheNoticeInTheCentreOnly)
{
    Waveform waveform;
    waveform.setSize (570, 200);
    setLfos (waveform, 1.0f, 20.0f, 0.5f);
    const auto image = paintImage (waveform);
    gui::snapshot (waveform, "notice");

    // The mix's light fill lies over the notice, so its letters are a little tinted.
    const auto fifth = 570 / 5;
    constexpr int tinted = 20;
    EXPECT_GT (countColour (image, Waveform::lfo2Colour, { fifth, 0, 3 * fifth, 200 }, tinted), 0) << "the notice";
    EXPECT_EQ (countColour (image, Waveform::lfo2Colour, { 0, 0, fifth, 200 }, tinted), 0);
    EXPECT_EQ (countColour (image, Waveform::lfo2Colour, { 4 * fifth, 0, 570 - 4 * fifth, 200 }, tinted), 0);

    // LFO 1's one period and the mix are still drawn.
    EXPECT_GT (countColour (image, Waveform::lfo1Colour, { 0, 0, fifth, 200 }), 0);
    EXPECT_GT (countColour (image, Waveform::mixColour), 0);
    EXPECT_TRUE (near (image.getPixelAt (285, 198), juce::Colour (0xff445b65))) << "the frame";
    EXPECT_TRUE (near (image.getPixelAt (0, 0), juce::Colour (0xff16323f))) << "a rounded corner";
}

TEST_F (ModifierViewTest, LfoButtonsShowAndHideTheirTracesUnderRealClicks)
{
    WaveformWindow window (false);
    window.setSize (600, 400);
    setLfos (window.waveform, 2.0f, 8.0f, 0.5f);
    gui::TestWindow shown (window);

    const auto lfo1Pixels = [&]
    { return countColour (paintImage (window.waveform), Waveform::lfo1Colour); };
    ASSERT_GT (lfo1Pixels(), 0);

    ASSERT_TRUE (gui::click (window.lfo1Button));
    EXPECT_FALSE (window.lfo1Button.isActive);
    EXPECT_FALSE (window.waveform.showLfo1);
    EXPECT_EQ (lfo1Pixels(), 0);
    EXPECT_TRUE (window.waveform.showLfo2);
    gui::snapshot (window, "lfo1-hidden");

    ASSERT_TRUE (gui::click (window.lfo1Button));
    EXPECT_TRUE (window.lfo1Button.isActive);
    EXPECT_GT (lfo1Pixels(), 0);

    // "Result LFO" does nothing.
    const auto before = paintImage (window.waveform);
    ASSERT_TRUE (gui::click (window.resultButton));
    EXPECT_TRUE (window.resultButton.isActive);
    EXPECT_TRUE (window.waveform.showLfo1 && window.waveform.showLfo2);
    const auto after = paintImage (window.waveform);
    int differing = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            differing += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}
