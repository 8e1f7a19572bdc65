// The expression-pedal display: the layout of field, heading and legend, the curves as painted, the
// pedal marker, the heading following the model's footswitch, and device values past the scale.
#include "ModifiersTestSupport.h"

#include "modifiers/ExprPedalMappingsWindow.h"

using namespace modifierstest;
namespace gui = testsupport::gui;

namespace
{
constexpr juce::uint32 black = 0xff000000;
constexpr juce::uint32 marker = 0xff445b65;

// The page as the editor builds it, content 1000 x 400.
struct Page
{
    Page()
    {
        window.setSize (1000, 425);
    }

    ExprPedalMappingsWindowContentComp& content() { return *window.contentComp; }
    mappingWindow& field() { return *window.contentComp->curveView; }

    ExprPedalMappingsWindow window;
};
} // namespace

TEST_F (ModifierViewTest, PedalContentLaysOutFieldHeadingAndLegend)
{
    Page page;
    EXPECT_EQ (page.window.topMargin, 25);
    EXPECT_EQ (page.window.pedalValue, 0);
    gui::expectBounds (page.content(), { 0, 25, 1000, 400 });
    gui::expectBounds (page.field(), { 15, 30, 970, 270 });
    gui::expectBounds (*page.content().footswitchLabel, { 15, 0, 970, 15 });

    const std::pair<juce::Label*, int> legend[] = {
        { page.content().delayTimeLabel.get(), 35 },
        { page.content().feedbackLabel.get(), 277 },
        { page.content().delayLevelLabel.get(), 519 },
        { page.content().looperLevelLabel.get(), 761 },
    };

    for (const auto& [label, x] : legend)
    {
        gui::expectBounds (*label, { x, 315, 181, 15 });
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffcfcfcf));
    }

    EXPECT_EQ (page.content().footswitchLabel->getText(), "FOOTSWITCH ");
    EXPECT_EQ (page.field().dotDiameter, 15);
    EXPECT_EQ (page.field().dotCentreDiameter, 9);

    // Legend discs: coloured ring, black centre.
    const auto image = paintImage (page.content());
    const int discX[] = { 15, 257, 499, 741 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (near (image.getPixelAt (discX[i] + 2, 315 + 7), juce::Colour (ExprPedalMappingsWindowContentComp::legendColours[(size_t) i]))) << i;
        EXPECT_TRUE (near (image.getPixelAt (discX[i] + 7, 315 + 7), juce::Colour (black))) << i;
    }

    // Before the first layout, and at no size, nothing is painted and nothing breaks.
    ExprPedalMappingsWindowContentComp unlaid;
    EXPECT_EQ (unlaid.gridWidth, 0);
    paintImage (unlaid);
    page.window.setSize (0, 0);
    EXPECT_EQ (page.content().gridHeight, 0);
    paintImage (page.window);
}

TEST_F (ModifierViewTest, CurvesAreDrawnInOrderWithThePedalMarkerOnTop)
{
    Page page;
    auto& field = page.field();
    const juce::Point<int> centre { 485, 135 };

    // The diagonal from heel and zero to toe and full passes through the centre.
    tMap diagonal { 0, 1023, 0, 1023 };
    page.content().setMap (&diagonal, 0, 0);
    auto image = paintImage (field);
    EXPECT_TRUE (colourNear (image, centre, mappingWindow::curveColours[0]));
    EXPECT_TRUE (near (image.getPixelAt (485, 20), juce::Colour (black)));
    EXPECT_TRUE (near (image.getPixelAt (0, 0), juce::Colour (0xff16323f))) << "a rounded corner";

    // Four equal curves: curve 2 is drawn last.
    for (int k = 1; k < 4; ++k)
        page.content().setMap (&diagonal, k, 0);
    image = paintImage (field);
    EXPECT_TRUE (colourNear (image, centre, mappingWindow::curveColours[2]));
    EXPECT_FALSE (colourNear (image, centre, mappingWindow::curveColours[3]));

    // The pedal position arrives with the next curve; its marker covers the curves.
    page.window.pedalValue = 512;
    EXPECT_EQ (field.pedalValue, 0) << "the page is only told";
    page.content().setMap (&diagonal, 3, page.window.pedalValue);
    image = paintImage (field);
    EXPECT_TRUE (near (image.getPixelAt (485, 135), juce::Colour (marker)));
    EXPECT_TRUE (near (image.getPixelAt (485, 20), juce::Colour (marker)));

    // A curve flat at the top to 300, falling to the bottom at 700, flat from there.
    tMap falling { 300, 700, 1023, 0 };
    page.content().setMap (&falling, 2, 0);
    image = paintImage (field);
    gui::snapshot (field, "falling");
    EXPECT_TRUE (colourNear (image, { 100, 1 }, mappingWindow::curveColours[2]));
    EXPECT_TRUE (colourNear (image, { 850, 268 }, mappingWindow::curveColours[2]));
    EXPECT_TRUE (colourNear (image, { 474, 135 }, mappingWindow::curveColours[2])) << "the fall's middle";
}

TEST_F (ModifierViewTest, HeadingNamesTheModelsFootswitchAndBadCallsAreIgnored)
{
    Page page;
    tMap curve { 100, 200, 300, 400 };

    device().expressionPedalCurveFootswitch = 1;
    page.content().setMap (&curve, 0, 0);
    EXPECT_EQ (page.content().footswitchLabel->getText(), "Footswitch B");
    EXPECT_EQ (page.field().maps[0], curve);

    device().expressionPedalCurveFootswitch = 3;
    page.content().setMap (&curve, 1, 0);
    EXPECT_EQ (page.content().footswitchLabel->getText(), "Footswitch B");

    device().expressionPedalCurveFootswitch = 2;
    tMap other { 1, 2, 3, 4 };
    page.content().setMap (nullptr, 2, 77);
    page.content().setMap (&other, 4, 77);
    page.content().setMap (&other, -1, 77);
    EXPECT_EQ (page.content().footswitchLabel->getText(), "Footswitch B");
    EXPECT_EQ (page.field().pedalValue, 0);
    EXPECT_EQ (page.field().maps[2], tMap {});
}

TEST_F (ModifierViewTest, ModelCurvesReadByFootswitchAndValuesPastTheScaleAreClipped)
{
    auto& maps = device().expressionPedalCurveMap;
    for (size_t i = 0; i < maps.size(); ++i)
        maps[i] = (juce::uint16) (i + 1);

    EXPECT_EQ (tMap::read (maps, 0, 0), (tMap { 1, 2, 3, 4 }));
    EXPECT_EQ (tMap::read (maps, 1, 2), (tMap { 25, 26, 27, 28 }));
    EXPECT_EQ (tMap::read (maps, 2, 3), (tMap { 45, 46, 47, 48 }));
    EXPECT_EQ (tMap::read (maps, 3, 0), tMap {});
    EXPECT_EQ (tMap::read (maps, 0, 4), tMap {});
    EXPECT_EQ (tMap::read (maps, -1, -1), tMap {});

    // Device values up to 65535 draw as 1023: the curve's toe point sits in the top-right corner.
    Page page;
    tMap beyond { 65535, 65535, 65535, 65535 };
    page.content().setMap (&beyond, 2, 65535);
    const auto image = paintImage (page.field());
    EXPECT_TRUE (colourNear (image, { 960, 1 }, mappingWindow::curveColours[2]));
    EXPECT_TRUE (colourNear (image, { 968, 135 }, marker, 2));
}
