/*
 * Paints the app's buttons off screen and checks the result by sampling pixels at fixed places.
 * Each test sizes a button, sets its state and compares colours within a tolerance, so the
 * coordinates hold only for the sizes set beside them. Text is judged by painting the button with
 * and without it and looking at the pixels that changed, which needs no knowledge of where the
 * glyphs fall. Layout values that a button works out while painting are read after a paint.
 */
#include "UiTestSupport.h"

#include "ui/BinaryDataHelper.h"
#include "ui/Buttons.h"

using namespace uitest;

namespace
{
class ButtonsTest : public UiTest
{
};

juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Pixels where the text changed the picture: the same button painted with and without its text.
template <typename ButtonType>
int textDistanceTo (ButtonType& button, const juce::String& text, juce::uint32 wanted)
{
    // The order counts: the bare picture first, then the labelled one. The button is left with the
    // given text, whatever it showed before. Smoothed glyph edges blend into the fill, so the
    // result is the distance of the nearest changed pixel rather than an average.
    button.setButtonText ({});
    const auto plain = paintComponent (button);
    button.setButtonText (text);
    const auto labelled = paintComponent (button);
    return nearestDistance (labelled, juce::Colour (wanted), {}, [&] (int x, int y)
                            { return differs (plain, labelled, x, y); });
}
} // namespace

TEST_F (ButtonsTest, RedButtonCancelIsWhiteWithRedAndOtherTextsAreRed)
{
    struct Case
    {
        const char* text;
        juce::uint32 fill, textColour;
        bool outlined;
    };
    // The match is on the exact text: "Cancel" turns the button white with an outline, while
    // "cancel" is filled red like "OK".
    const Case cases[] = {
        { "Cancel", 0xffffffff, 0xff9b0000, true },
        { "cancel", 0xff9b0000, 0xffffffff, false },
        { "OK", 0xff9b0000, 0xffffffff, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        RedButton button (c.text);
        button.setSize (120, 36);
        const auto image = paintComponent (button);
        EXPECT_TRUE (colourNear (image.getPixelAt (8, 18), c.fill));
        // The right-hand side is true in all three rows: the top edge is red from the outline on
        // "Cancel" and from the fill on the others.
        EXPECT_EQ (colourDistance (image.getPixelAt (60, 0), juce::Colour (0xff9b0000)) < 40, c.outlined || c.fill == 0xff9b0000);
        EXPECT_LE (textDistanceTo (button, c.text, c.textColour), 8);
    }

    RedButton disabled ("Delete");
    disabled.setSize (120, 36);
    disabled.setEnabled (false);
    EXPECT_TRUE (colourNear (paintComponent (disabled).getPixelAt (8, 18), 0xffe4b6b2));
}

TEST_F (ButtonsTest, WhiteButtonIsWhiteWithRedTextEnabledOrNot)
{
    WhiteButton button ("Keep");
    button.setSize (120, 36);
    EXPECT_TRUE (colourNear (paintComponent (button).getPixelAt (8, 18), 0xffffffff));
    EXPECT_LE (textDistanceTo (button, "Keep", 0xff9b0000), 8);

    // Taken after the text check, which repaints the button and leaves it labelled "Keep" again,
    // so the two pictures differ in the enabled state alone.
    const auto enabledImage = paintComponent (button);
    button.setEnabled (false);
    EXPECT_TRUE (sameImage (enabledImage, paintComponent (button)));
}

TEST_F (ButtonsTest, TextButtonWithBorderGreysItsTextWhenDisabledAndKeepsItsBorder)
{
    TextButtonWithBorder button ("Import");
    EXPECT_EQ (button.getName(), "Import");
    button.setSize (140, 40);

    for (const auto enabled : { true, false })
    {
        SCOPED_TRACE (enabled);
        button.setEnabled (enabled);
        // The letters are replaced by four H, whose straight strokes give pixels in the full text
        // colour.
        EXPECT_LE (textDistanceTo (button, "HHHH", enabled ? 0xffe2e2e2 : 0xff445b65), 8);
        const auto image = paintComponent (button);
        // The alpha is forced to 1 so that only the colour itself is compared. Rows 1 and 38 lie
        // just inside the top and bottom of the 40 high button.
        EXPECT_TRUE (colourNear (image.getPixelAt (70, 1).withAlpha (1.0f), 0xff2a657b, 3));
        EXPECT_TRUE (colourNear (image.getPixelAt (70, 38).withAlpha (1.0f), 0xff2a657b, 3));
    }
}

TEST_F (ButtonsTest, ImageAndTextButtonCentresTextAndImageAsOneGroup)
{
    ImageAndTextButtonWithBorder button ({});
    button.setSize (200, 60);
    // Half of the height of 60 makes the picture 30 high, and as it is square also 30 wide.
    button.setImage (solidImage (30, 30, juce::Colours::red), 0.5f);
    EXPECT_FLOAT_EQ (button.imageWidth, 30.0f);

    // A text exactly 80 wide in the Medium font.
    const auto font = qv_lookAndFeelHelpers::getDefaultMediumFont();
    juce::String text;
    // Glyph widths depend on the font, so the text is searched for rather than fixed. Both loops
    // end at the first mix of W and i whose width rounds up to 80.
    for (auto narrow = 0; narrow < 40 && text.isEmpty(); ++narrow)
        for (auto wide = 0; wide < 10 && text.isEmpty(); ++wide)
        {
            const auto candidate = juce::String::repeatedString ("W", wide) + juce::String::repeatedString ("i", narrow);
            if ((int) std::ceil (font.getStringWidthFloat (candidate)) == 80)
                text = candidate;
        }
    ASSERT_TRUE (text.isNotEmpty());
    button.setButtonText (text);

    const auto image = paintComponent (button);
    // The group is text 80 + gap 20 + image 30 = 130 wide. Centred on x 100 it starts at 100 - 65
    // = 35, and the image follows at 35 + 80 + 20 = 135.
    EXPECT_EQ (button.textX, 35);
    EXPECT_EQ (button.imageX, 135);
    // The image covers x 135 to 164. The samples outside it stay one pixel clear of the edge, at
    // 133 and 166, to leave room for smoothing.
    EXPECT_TRUE (colourNear (image.getPixelAt (135, 30), 0xffff0000));
    EXPECT_TRUE (colourNear (image.getPixelAt (164, 30), 0xffff0000));
    EXPECT_FALSE (colourNear (image.getPixelAt (133, 30), 0xffff0000, 60));
    EXPECT_FALSE (colourNear (image.getPixelAt (166, 30), 0xffff0000, 60));

    // A null image changes nothing; without any image the text sits 10 left of the centre.
    button.setImage ({}, 0.9f);
    EXPECT_FLOAT_EQ (button.imageHeightProportion, 0.5f);

    ImageAndTextButtonWithBorder bare (text);
    bare.setSize (200, 60);
    // Painted for its side effect: textX is worked out while painting. The text's 80 and the gap's
    // 20 still count as 100, so it starts at 100 - 50 = 50.
    paintComponent (bare);
    EXPECT_EQ (bare.textX, 100 - 100 / 2);
    bare.centreTextOnly = true;
    const auto centred = paintComponent (bare);
    EXPECT_TRUE (centred.isValid());
}

TEST_F (ButtonsTest, ImageButtonNoBorderSquaresTheCornersOfItsFlatSide)
{
    struct Case
    {
        const char* side;
        bool topLeft, topRight, bottomLeft, bottomRight; // square, that is fully covered
    };
    // A flat side squares the two corners it touches, so "left" squares the top left and the
    // bottom left.
    const Case cases[] = {
        { "left", true, false, true, false },
        { "right", false, true, false, true },
        { "top", true, true, false, false },
        { "bottom", false, false, true, true },
        { "", false, false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.side);
        ImageButtonNoBorder button;
        button.flatSide = c.side;
        button.setSize (40, 30);
        const auto image = paintComponent (button);
        // A rounded corner leaves its outermost pixel partly or wholly transparent; full alpha
        // therefore means a square one.
        const auto square = [&] (int x, int y)
        { return image.getPixelAt (x, y).getAlpha() == 255; };
        EXPECT_EQ (square (0, 0), c.topLeft);
        EXPECT_EQ (square (39, 0), c.topRight);
        EXPECT_EQ (square (0, 29), c.bottomLeft);
        EXPECT_EQ (square (39, 29), c.bottomRight);
        EXPECT_TRUE (colourNear (image.getPixelAt (20, 15), 0xff0e222c));
    }
}

TEST_F (ButtonsTest, MappingCurveAndLfoButtonsDrawTheirRings)
{
    MappingCurveSelectButton curve;
    curve.setSize (30, 30);
    EXPECT_EQ (curve.getClickingTogglesState(), true);
    // Switched off, the button leaves the ring's place transparent. Switched on, the samples run
    // inwards down the middle column: row 1 outside the ring, row 4 on it, row 15 at the centre.
    EXPECT_EQ (paintComponent (curve).getPixelAt (15, 4).getAlpha(), 0);
    curve.setToggleState (true, juce::dontSendNotification);
    const auto on = paintComponent (curve);
    EXPECT_TRUE (colourNear (on.getPixelAt (15, 4), 0xff916d74, 0));
    EXPECT_TRUE (colourNear (on.getPixelAt (15, 1), 0xffffc0cb, 0));
    EXPECT_TRUE (colourNear (on.getPixelAt (15, 15), 0xff000000, 0));

    LFOButton lfo;
    lfo.setSize (30, 30);
    lfo.fillColour = juce::Colour (0xff00ff00);
    lfo.ringColour = juce::Colour (0xff0000ff);
    const auto active = paintComponent (lfo);
    EXPECT_TRUE (colourNear (active.getPixelAt (15, 4), 0xff0000ff, 0));
    EXPECT_TRUE (colourNear (active.getPixelAt (15, 1), 0xff00ff00, 0));
    // Inactive, the ring's place turns transparent, while the fill further in, at row 8, stays.
    lfo.isActive = false;
    const auto inactive = paintComponent (lfo);
    EXPECT_EQ (inactive.getPixelAt (15, 4).getAlpha(), 0);
    EXPECT_TRUE (colourNear (inactive.getPixelAt (15, 8), 0xff00ff00, 0));
}

TEST_F (ButtonsTest, RadioAndCheckBoxMarkWhenOn)
{
    RadioButton radio;
    radio.setSize (200, 30);
    CheckBoxButton check;
    check.setSize (200, 30);

    // The two types are cast to their common base so that one list can hold both. The mark is
    // sampled at the left, halfway down the height of 30, before and after switching on.
    for (auto* button : { static_cast<juce::Button*> (&radio), static_cast<juce::Button*> (&check) })
    {
        EXPECT_TRUE (button->getClickingTogglesState());
        EXPECT_FALSE (colourNear (paintComponent (*button).getPixelAt (11, 15), 0xff67c7ea, 10));
        button->setToggleState (true, juce::dontSendNotification);
        EXPECT_TRUE (colourNear (paintComponent (*button).getPixelAt (11, 15), 0xff67c7ea));
    }

    EXPECT_LE (textDistanceTo (radio, "HHHH", 0xffe2e2e2), 8);
    EXPECT_LE (textDistanceTo (check, "HHHH", 0xff000000), 8);
}

TEST_F (ButtonsTest, ListSettingsButtonDrawsThreeDotsAtTheRightEdge)
{
    ListSettingsButton button ("3 dots");
    button.dotColour = juce::Colour (0xffe2e2e2);
    button.setSize (60, 65);
    // The samples are the dots' middles, half a diameter (2.5) from the corners: x 42.5 + 2.5 =
    // 45, and y 18.5 + 2.5 = 21, then 32.5 and 44.
    const auto image = paintComponent (button);

    // d = 5, dots at x 42.5 and y 30 - 11.5, 30, 30 + 11.5 (top-left corners).
    for (const auto y : { 21, 32, 44 })
        EXPECT_TRUE (colourNear (image.getPixelAt (45, y), 0xffe2e2e2)) << y;
    EXPECT_EQ (image.getPixelAt (20, 32).getAlpha(), 0);
}

TEST_F (ButtonsTest, RenameCopyDeleteLabelsSitAtTheirRows)
{
    RenameButton rename ("Rename");
    CopyButton copy ("Copy");
    DeleteButton remove ("Delete");

    // The label's rows: where the button differs from its icon drawn alone.
    const auto labelCentre = [] (juce::Button& button, const char* resource, juce::Image& icon)
    {
        button.setSize (100, 65);
        const auto painted = paintComponent (button);
        EXPECT_TRUE (icon.isValid());
        // Draws the same icon at the same size and place as the button does, so that what still
        // differs is the label.
        const auto iconOnly = paintInto (100, 65, [&] (juce::Graphics& g)
                                         { g.drawImage (BinaryDataHelper::getDisplayDependentFromMemory (resource, 65), { 0.0f, 0.0f, 100.0f, 65.0f }, juce::RectanglePlacement::centred); });
        std::optional<juce::Range<int>> rows;
        for (auto y = 0; y < 65; ++y)
            for (auto x = 0; x < 100; ++x)
                if (differs (painted, iconOnly, x, y))
                {
                    // Ranges are half open, so row y is y to y + 1. One differing pixel is enough
                    // for a row, hence the break.
                    rows = rows ? rows->getUnionWith ({ y, y + 1 }) : juce::Range<int> (y, y + 1);
                    break;
                }
        // Without a label the result is -1, which fails the comparisons below.
        return rows ? (float) (rows->getStart() + rows->getEnd()) / 2.0f : -1.0f;
    };

    const auto renameCentre = labelCentre (rename, "renameicon_png", rename.icon);
    const auto copyCentre = labelCentre (copy, "copyicon_png", copy.icon);
    const auto deleteCentre = labelCentre (remove, "deleteicon_png", remove.icon);

    // Boxes (y 45, 48, 45; 6 high): the capitals' middle lies near each box's middle.
    EXPECT_NEAR (renameCentre, 48.0f, 1.5f);
    // The copy label's box starts 3 lower: 48 + 6 / 2 = 51, against 45 + 3 = 48 for the other two.
    EXPECT_NEAR (copyCentre, 51.0f, 1.5f);
    EXPECT_NEAR (deleteCentre, 48.0f, 1.5f);
    EXPECT_NEAR (copyCentre - renameCentre, 3.0f, 1.0f);
}

TEST_F (ButtonsTest, HyperlinkButtonDrawsItsImageAndBorderWithoutText)
{
    HyperLinkButtonWithImageAndBorder link (solidImage (10, 10, juce::Colours::red));
    link.setButtonText ("should not show");
    link.setSize (60, 40);
    const auto image = paintComponent (link);
    // Scaled to 40 x 40 and centred in a width of 60, the image covers x 10 to 49: column 30 is
    // inside, column 2 outside.
    EXPECT_TRUE (colourNear (image.getPixelAt (30, 20), 0xffff0000));
    EXPECT_EQ (image.getPixelAt (2, 20).getAlpha(), 0); // the image fits the height: 40 x 40, centred
    EXPECT_TRUE (colourNear (image.getPixelAt (30, 0).withAlpha (1.0f), 0xff2a657b, 3));
}
