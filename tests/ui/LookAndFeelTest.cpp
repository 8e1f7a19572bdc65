/*
 * Pins the program's look by numbers and pixels: its colour table, how buttons, progress bars,
 * labels, combo boxes, sliders and tabs are painted, and which embedded typeface a font name leads
 * to. The drawing tests paint into an image off screen and compare sample pixels or whole images.
 * To find the colour of text, they paint the same thing with and without it and look only at the
 * pixels that differ. The font tests compare typeface pointers, widths and drawn lines. All but
 * one use the fixture's look and feel; that one installs its own, after a font has already been
 * looked up.
 */
#include "UiTestSupport.h"

#include "ui/EmbeddedFonts.h"
#include "ui/GlyphFallback.h"

#include <memory>

using namespace uitest;

namespace
{
// Adds nothing to UiTest; it gives these tests a suite name of their own.
class LookAndFeelTest : public UiTest
{
};

// The on state is set whether or not the button toggles, so a plain button that happens to be on
// can be painted as well. Without a text the image shows the background alone and serves as the
// reference for finding the label's pixels.
juce::Image paintTextButton (bool toggles, bool on, const juce::String& text = {})
{
    juce::TextButton button (text);
    button.setClickingTogglesState (toggles);
    button.setToggleState (on, juce::dontSendNotification);
    button.setSize (100, 30);
    return paintComponent (button);
}

struct PaletteRow
{
    int id;
    // The number the id is expected to have, written out, so a constant that changes its value is
    // told apart from a colour that changes.
    int idValue;
    juce::uint32 argb;
};
} // namespace

TEST_F (LookAndFeelTest, PaletteSetsTheTableAndLeavesOtherIdsToTheBase)
{
    // Colours are given as ARGB. The focused outline of text editors is the one entry with zero
    // alpha, so that outline is invisible.
    const PaletteRow rows[] = {
        { juce::Slider::thumbColourId, 0x1001300, 0xffffffff },
        { juce::Slider::trackColourId, 0x1001310, 0xffcfcfcf },
        { juce::Slider::textBoxOutlineColourId, 0x1001700, 0xff808080 },
        { juce::Slider::rotarySliderFillColourId, 0x1001311, 0xffcfcfcf },
        { juce::ComboBox::backgroundColourId, 0x1000b00, 0xffcfcfcf },
        { juce::ComboBox::outlineColourId, 0x1000c00, 0xff999999 },
        { juce::ComboBox::textColourId, 0x1000a00, 0xffcfcfcf },
        { juce::ComboBox::arrowColourId, 0x1000e00, 0xffcfcfcf },
        { juce::HyperlinkButton::textColourId, 0x1001f00, 0xffb2b2b2 },
        { juce::PopupMenu::backgroundColourId, 0x1000700, 0xff0e222c },
        { juce::PopupMenu::textColourId, 0x1000600, 0xffcfcfcf },
        { juce::PopupMenu::highlightedBackgroundColourId, 0x1000900, 0xff445b65 },
        { juce::TextEditor::backgroundColourId, 0x1000200, 0xff999999 },
        { juce::TextEditor::textColourId, 0x1000201, 0xff333333 },
        { juce::TextEditor::outlineColourId, 0x1000205, 0xff999999 },
        { juce::TextEditor::focusedOutlineColourId, 0x1000206, 0x00000000 },
        { juce::TextEditor::highlightColourId, 0x1000202, 0xffcfcfcf },
        { juce::TextEditor::highlightedTextColourId, 0x1000203, 0xff16323f },
        { juce::DrawableButton::textColourOnId, 0x1004013, 0xffffffff },
        { juce::DrawableButton::textColourId, 0x1004010, 0xff000000 },
        { juce::TextButton::buttonColourId, 0x1000100, 0xff00ffff },
        { juce::TextButton::textColourOffId, 0x1000102, 0xff00ffff },
        { juce::TextButton::textColourOnId, 0x1000103, 0xff00ffff },
        { juce::AlertWindow::backgroundColourId, 0x1001800, 0xff595c5d },
        { juce::AlertWindow::textColourId, 0x1001810, 0xffcfcfcf },
        { juce::Label::textColourId, 0x1000281, 0xffcfcfcf },
        { juce::Label::textWhenEditingColourId, 0x1000284, 0xffcfcfcf },
        { juce::Label::backgroundWhenEditingColourId, 0x1000283, 0xff16323f },
        { juce::ProgressBar::backgroundColourId, 0x1001900, 0xffe2e2e2 },
        { juce::ProgressBar::foregroundColourId, 0x1001a00, 0xff0e222c },
        { juce::ScrollBar::thumbColourId, 0x1000400, 0xff16323f },
        { juce::ListBox::backgroundColourId, 0x1002800, 0xff0e222c },
        // JUCE's file chooser and a window's ground before its first paint.
        { juce::DirectoryContentsDisplayComponent::textColourId, 0x1000541, 0xffcfcfcf },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, 0x1000540, 0xff445b65 },
        { juce::DirectoryContentsDisplayComponent::highlightedTextColourId, 0x1000542, 0xffe2e2e2 },
        { juce::FileBrowserComponent::currentPathBoxBackgroundColourId, 0x1000640, 0xff0e222c },
        { juce::FileBrowserComponent::currentPathBoxTextColourId, 0x1000641, 0xffcfcfcf },
        { juce::FileBrowserComponent::currentPathBoxArrowColourId, 0x1000642, 0xffcfcfcf },
        { juce::FileBrowserComponent::filenameBoxBackgroundColourId, 0x1000643, 0xff999999 },
        { juce::FileBrowserComponent::filenameBoxTextColourId, 0x1000644, 0xff333333 },
        { juce::FileChooserDialogBox::titleTextColourId, 0x1000850, 0xffcfcfcf },
        { juce::ResizableWindow::backgroundColourId, 0x1005700, 0xff0e222c },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String::toHexString (row.idValue).toStdString());
        EXPECT_EQ (row.id, row.idValue);
        EXPECT_EQ (lookAndFeel.findColour (row.id).getARGB(), row.argb);
    }

    // A fresh JUCE look and feel for comparison: ids outside the table must give the same colour
    // as there.
    const juce::LookAndFeel_V3 base;
    // The ids belong to different enums, and a braced list in a range-for needs one common type,
    // hence the casts to int.
    for (const auto id : { (int) juce::TextButton::buttonOnColourId, (int) juce::Slider::backgroundColourId, (int) juce::ToggleButton::tickColourId, (int) juce::ListBox::outlineColourId })
    {
        SCOPED_TRACE (juce::String::toHexString (id).toStdString());
        EXPECT_EQ (lookAndFeel.findColour (id), base.findColour (id));
    }
}

TEST_F (LookAndFeelTest, TheProgramsColourIdsGiveThePaletteHereAndOnJucesOwnLookAndFeel)
{
    const struct
    {
        int id;
        juce::uint32 argb;
    } rows[] = {
        { qv_ColourIds::darkestColourId, 0xff0e222c },
        { qv_ColourIds::panelColourId, 0xff16323f },
        { qv_ColourIds::loginGroundColourId, 0xff14222b },
        { qv_ColourIds::borderColourId, 0xff2a657b },
        { qv_ColourIds::disabledColourId, 0xff445b65 },
        { qv_ColourIds::dimmedColourId, 0xff35454d },
        { qv_ColourIds::windowGreyColourId, 0xff595c5d },
        { qv_ColourIds::toggleOnColourId, 0xff999999 },
        { qv_ColourIds::textColourId, 0xffcfcfcf },
        { qv_ColourIds::brightTextColourId, 0xffe2e2e2 },
        { qv_ColourIds::accentColourId, 0xff67c7ea },
        { qv_ColourIds::redColourId, 0xff9b0000 },
        { qv_ColourIds::redDisabledColourId, 0xffe4b6b2 },
        { qv_ColourIds::focusFrameColourId, 0xffbe9f5c },
        { qv_ColourIds::curveBlueColourId, 0xff527bb6 },
        { qv_ColourIds::curveGoldColourId, 0xffbe9f5c },
        { qv_ColourIds::curveRedColourId, 0xffe34f3d },
    };

    // A view shown under JUCE's own look and feel finds the same colours once the palette is set on it.
    juce::LookAndFeel_V4 jucesOwn;
    // Puts the palette on an object that is not the program's own look and feel, so the colours
    // must come from this call alone.
    qv_LookAndFeel::setPaletteColours (jucesOwn);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String::toHexString (row.id).toStdString());
        // Own ids must stay outside 0x1000000 to 0x100ffff, or setting one could overwrite the
        // colour of a JUCE component.
        EXPECT_TRUE (row.id < 0x1000000 || row.id > 0x100ffff) << "in the range of JUCE's own ids";
        // Asked separately because findColour also returns a colour for an id nobody has set.
        EXPECT_TRUE (lookAndFeel.isColourSpecified (row.id));
        EXPECT_EQ (lookAndFeel.findColour (row.id).getARGB(), row.argb);
        EXPECT_TRUE (jucesOwn.isColourSpecified (row.id));
        EXPECT_EQ (jucesOwn.findColour (row.id).getARGB(), row.argb);
    }
}

TEST_F (LookAndFeelTest, ButtonBackgroundAndLabelFollowTheToggleState)
{
    struct Case
    {
        bool toggles, on;
        juce::uint32 fill, outline, label;
    };
    // The on state changes the fill only for a button that toggles: 0xff999999 on, 0xff595c5d off.
    // A plain button looks the same either way, and its label has the standard text colour instead
    // of the palette's cyan for text buttons.
    const Case cases[] = {
        { true, true, 0xff999999, 0xff999999, 0xff00ffff },
        { true, false, 0xff595c5d, 0xff999999, 0xff00ffff },
        { false, false, 0xff16323f, 0xff2a657b, 0xffcfcfcf },
        { false, true, 0xff16323f, 0xff2a657b, 0xffcfcfcf },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "toggles " << c.toggles << ", on " << c.on);
        const auto plain = paintTextButton (c.toggles, c.on);
        // The button is 100 by 30, so (50, 15) is its middle, which is pure fill only because this
        // image has no label. Rows 0 and 29 are the top and bottom outline.
        EXPECT_TRUE (colourNear (plain.getPixelAt (50, 15), c.fill));
        EXPECT_TRUE (colourNear (plain.getPixelAt (50, 0), c.outline));
        EXPECT_TRUE (colourNear (plain.getPixelAt (50, 29), c.outline));

        const auto labelled = paintTextButton (c.toggles, c.on, "HHHH");
        // Only pixels the label changed are searched, and the nearest one counts: the edges of
        // letters are blended with the fill, while a stem of an H reaches nearly the full colour.
        EXPECT_LE (nearestDistance (labelled, juce::Colour (c.label), {}, [&] (int x, int y)
                                    { return differs (plain, labelled, x, y); }),
                   8);
    }
}

TEST_F (LookAndFeelTest, ButtonOutlineIsThickerUnderTheMouseAndEmptyButtonsDrawNothing)
{
    juce::TextButton button;
    button.setSize (100, 30);
    // Calls the drawing method directly, so the mouse states are plain arguments and no real
    // pointer is needed.
    const auto draw = [&] (bool highlighted, bool down)
    {
        return paintInto (100, 30, [&] (juce::Graphics& g)
                          { lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, highlighted, down); });
    };

    // The stroke runs about y = 0.5: a thicker one covers more of row 1.
    const auto normal = draw (false, false), over = draw (true, false), pressed = draw (false, true);
    EXPECT_NE (normal.getPixelAt (50, 1), over.getPixelAt (50, 1));
    // The pressed flag without the highlighted one makes no difference to the background.
    EXPECT_TRUE (sameImage (normal, pressed));

    // One side of 1 or both of 0 leaves no room for an outline. The highlighted state is used
    // since it has the thicker stroke, and the result must equal an untouched image.
    for (const auto& size : { juce::Point<int> (1, 30), juce::Point<int> (100, 1), juce::Point<int> (0, 0) })
    {
        button.setSize (size.x, size.y);
        const auto image = paintInto (100, 30, [&] (juce::Graphics& g)
                                      { lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, true, false); });
        EXPECT_TRUE (sameImage (image, paintInto (100, 30, [] (juce::Graphics&) {})));
    }
}

TEST_F (LookAndFeelTest, ProgressBarFillsShowsStripesAndPicksTheTextColour)
{
    // The progress bar keeps a reference to this variable, so it has to be declared first and
    // outlive the bar.
    double value = 0.0;
    juce::ProgressBar bar (value);
    const juce::Colour grey (0xff808080);
    // The image stays 200 wide whatever width the bar is given, which lets the last check draw a
    // bar of width 0 on the same ground.
    const auto draw = [&] (int width, double progress, const juce::String& text)
    {
        return paintInto (
            200,
            20,
            [&] (juce::Graphics& g)
            { lookAndFeel.drawProgressBar (g, bar, width, 20, progress, text); },
            grey);
    };

    const auto full = draw (200, 1.0, {});
    for (const auto x : { 12, 100, 188 })
        EXPECT_TRUE (colourNear (full.getPixelAt (x, 10), 0xff0e222c)) << x;

    // At 0.5 the fill ends around x = 100, so 50 lies in the filled part and 150 in the unfilled
    // one.
    const auto half = draw (200, 0.5, {});
    EXPECT_TRUE (colourNear (half.getPixelAt (50, 10), 0xff0e222c));
    EXPECT_TRUE (colourNear (half.getPixelAt (150, 10), 0xffe2e2e2));

    // Indeterminate: stripes of the foreground at 0.85 opacity with gaps of the ground between them.
    const auto stripes = draw (200, -1.0, {});
    // The foreground at 0.85 over the grey ground. For red that is 128 + (14 - 128) * 0.85, about
    // 31.
    const auto stripe = juce::Colour (0xff808080).interpolatedWith (juce::Colour (0xff0e222c), 0.85f);
    EXPECT_LE (nearestDistance (stripes, stripe, { 10, 10, 180, 1 }), 2);
    // A distance of 0 asks for at least one pixel of untouched ground, so the stripes cannot cover
    // the whole row.
    EXPECT_LE (nearestDistance (stripes, grey, { 10, 10, 180, 1 }), 0);

    // Makes a filter that accepts only the pixels that differ between the two images. Copying a
    // juce::Image shares its pixel data, so capturing by value is cheap.
    const auto textPixels = [] (const juce::Image& without, const juce::Image& with)
    {
        return [without, with] (int x, int y)
        { return differs (without, with, x, y); };
    };
    const auto halfText = draw (200, 0.5, "HHHHHHHHHH");
    // The filter matters here: the unfilled half of the bar has this very colour, so without it
    // the check would pass with no text drawn.
    EXPECT_LE (nearestDistance (halfText, juce::Colour (0xffe2e2e2), {}, textPixels (half, halfText)), 8);

    // Stripes move with the clock: the text pixels are those that differ from the same frame without text.
    juce::Image stripesText, stripesPlain;
    // Both frames must fall into the same 15 ms step of the clock, or stripes that moved would be
    // taken for text. Counter values 1500 and 1514 both give 100, while 1515 gives 101 and the
    // pair is drawn again, up to 20 times.
    for (auto attempt = 0; attempt < 20; ++attempt)
    {
        const auto before = juce::Time::getMillisecondCounter() / 15;
        stripesPlain = draw (200, -1.0, {});
        stripesText = draw (200, -1.0, "HHHHHHHHHH");
        if (juce::Time::getMillisecondCounter() / 15 == before)
            break;
    }
    EXPECT_LE (nearestDistance (stripesText, juce::Colour (0xff0e222c), {}, textPixels (stripesPlain, stripesText)), 8);
    // The opposite check: no text pixel may come near the bright colour used over the half-filled
    // bar, so the indeterminate bar has dark text only.
    EXPECT_GT (nearestDistance (stripesText, juce::Colour (0xffe2e2e2), {}, textPixels (stripesPlain, stripesText)), 60);

    // A bar of width 0 must leave the ground as it was, with a known progress and an indeterminate
    // one alike, even when there is a text.
    for (const auto progress : { 0.5, -1.0 })
        EXPECT_TRUE (sameImage (draw (0, progress, "x"), paintInto (
                                                             200,
                                                             20,
                                                             [] (juce::Graphics&) {},
                                                             grey)));
}

TEST_F (LookAndFeelTest, DisabledLabelTextIsDrawnAtQuarterAlpha)
{
    juce::Label label ({}, "HHHH");
    // White on a transparent image: the alpha of the strongest pixel is then the opacity the text
    // was drawn with.
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setSize (120, 30);

    const auto maxAlpha = [] (const juce::Image& image)
    {
        auto alpha = 0;
        for (auto y = 0; y < image.getHeight(); ++y)
            for (auto x = 0; x < image.getWidth(); ++x)
                alpha = juce::jmax (alpha, (int) image.getPixelAt (x, y).getAlpha());
        return alpha;
    };

    // The enabled label sets the baseline. It proves that the text has a pixel covered completely,
    // so the lower maximum below can only come from the opacity.
    EXPECT_EQ (maxAlpha (paintComponent (label)), 255);
    label.setEnabled (false);
    // 0.248 * 255 is 63.24, so with the tolerance of 1 the maximum may be 63 or 64.
    EXPECT_NEAR (maxAlpha (paintComponent (label)), 0.248 * 255, 1.0);
}

TEST_F (LookAndFeelTest, ComboBoxArrowSitsInTheButtonRowsWhateverButtonY)
{
    juce::ComboBox box;
    box.setSize (200, 40);
    // Painted on the box's own fill, so every pixel that differs belongs to the arrow.
    const auto arrowRows = [&] (int buttonY, bool enabled)
    {
        box.setEnabled (enabled);
        // The ground follows the enabled state so that the box's own fill blends into it and
        // leaves just the arrow.
        const auto fill = juce::Colour (enabled ? 0xff0e222c : 0xff445b65);
        const auto image = paintInto (
            200,
            40,
            [&] (juce::Graphics& g)
            { lookAndFeel.drawComboBox (g, 200, 40, false, 170, buttonY, 30, 30, box); },
            fill);
        // Differences of up to 8 are ignored, which leaves out the faintest blended edge pixels.
        // The result is empty if nothing was drawn, so callers check has_value before reading it.
        return rowsWhere (image, [&] (juce::Colour c)
                          { return colourDistance (c, fill) > 8; });
    };

    // The button is 30 high in a box of 40, so a buttonY of 20 even reaches below the box. The
    // arrow must stay in rows 20 to 26 all the same.
    for (const auto buttonY : { 0, 7, 20 })
    {
        const auto rows = arrowRows (buttonY, true);
        ASSERT_TRUE (rows.has_value()) << buttonY;
        EXPECT_EQ (rows->getStart(), 20) << buttonY;
        EXPECT_EQ (rows->getEnd() - 1, 26) << buttonY;
    }

    const auto disabledRows = arrowRows (7, false);
    ASSERT_TRUE (disabledRows.has_value());
    // The end of a juce::Range is exclusive: 20 to 27 means the same rows 20 to 26 as for the
    // enabled box.
    EXPECT_EQ (*disabledRows, juce::Range<int> (20, 27));
}

TEST_F (LookAndFeelTest, RotarySliderWithoutRoomDrawsNothing)
{
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    const auto empty = paintInto (60, 60, [] (juce::Graphics&) {});
    // Sizes 8 and 9 are still too small for the dial, and 0 covers an empty area; in each case the
    // image must stay untouched.
    for (const auto size : { 8, 9, 0 })
        EXPECT_TRUE (sameImage (paintInto (60, 60, [&] (juce::Graphics& g)
                                           { lookAndFeel.drawRotarySlider (g, 0, 0, size, size, 0.5f, -2.0f, 2.0f, slider); }),
                                empty))
            << size;

    // With room: the track and the value ring.
    EXPECT_FALSE (sameImage (paintInto (60, 60, [&] (juce::Graphics& g)
                                        { lookAndFeel.drawRotarySlider (g, 0, 0, 60, 60, 0.5f, -2.0f, 2.0f, slider); }),
                             empty));
}

TEST_F (LookAndFeelTest, DocumentWindowButtonsByType)
{
    const std::pair<int, const char*> named[] = {
        { juce::DocumentWindow::closeButton, "close" },
        { juce::DocumentWindow::minimiseButton, "minimise" },
        { juce::DocumentWindow::maximiseButton, "maximise" },
    };
    for (const auto& [type, name] : named)
    {
        // The method hands over a new button that the caller owns, so it goes straight into a
        // unique_ptr.
        std::unique_ptr<juce::Button> button (lookAndFeel.createDocumentWindowButton (type));
        ASSERT_NE (button, nullptr) << type;
        EXPECT_EQ (button->getName(), name);
        EXPECT_NE (dynamic_cast<qv_LookAndFeel::GlassWindowButton*> (button.get()), nullptr);
    }

    // The button types are single bits, minimise 1, maximise 2 and close 4. So 3 is two of them at
    // once and 0 is none, and neither names a button to create.
    EXPECT_EQ (std::unique_ptr<juce::Button> (lookAndFeel.createDocumentWindowButton (3)), nullptr);
    EXPECT_EQ (std::unique_ptr<juce::Button> (lookAndFeel.createDocumentWindowButton (0)), nullptr);
}

TEST_F (LookAndFeelTest, ArialAndTheHelveticasAreTheEmbeddedLiberationSans)
{
    const juce::Font arial ("Arial", 16.0f, juce::Font::plain);
    EXPECT_GT (arial.getStringWidthFloat ("Preset"), 0.0f);
    // Typefaces are compared by pointer: the font must hold the very object the embedded lookup
    // returns, which also means the lookup has to return the same one on each call.
    EXPECT_EQ (arial.getTypefacePtr(), ui::getEmbeddedTypefaceWithFallback (ui::EmbeddedFace::sansRegular));

    const juce::Font bold ("Arial", 16.0f, juce::Font::bold);
    EXPECT_EQ (bold.getTypefacePtr(), ui::getEmbeddedTypefaceWithFallback (ui::EmbeddedFace::sansBold));
    EXPECT_NE (bold.getStringWidthFloat ("Preset"), arial.getStringWidthFloat ("Preset"));
    EXPECT_EQ (juce::Font ("Arial", 16.0f, juce::Font::italic).getTypefacePtr(), ui::getEmbeddedTypefaceWithFallback (ui::EmbeddedFace::sansItalic));

    // These two names are checked by width, which must match Arial's exactly.
    for (const auto* name : { "Helvetica Neue", "Helvetica" })
        EXPECT_EQ (juce::Font (name, 16.0f, juce::Font::plain).getStringWidthFloat ("Preset"), arial.getStringWidthFloat ("Preset")) << name;
    // A font made without a name uses JUCE's default sans-serif, which has to end at the embedded
    // face too.
    EXPECT_EQ (juce::Font (16.0f).getTypefacePtr(), ui::getEmbeddedTypefaceWithFallback (ui::EmbeddedFace::sansRegular));

    EXPECT_EQ (juce::Font ("Andale Mono", 16.0f, juce::Font::plain).getTypefacePtr(), ui::getEmbeddedTypefaceWithFallback (ui::EmbeddedFace::monoRegular));
    EXPECT_EQ (juce::Font (juce::Font::getDefaultMonospacedFontName(), 16.0f, juce::Font::plain).getTypefacePtr(),
               ui::getEmbeddedTypefaceWithFallback (ui::EmbeddedFace::monoRegular));
    // The counterpart: a name outside the replaced ones must not be turned into the embedded sans.
    EXPECT_NE (juce::Font ("DejaVu Serif", 16.0f, juce::Font::plain).getTypefacePtr(), ui::getEmbeddedTypefaceWithFallback (ui::EmbeddedFace::sansRegular));

    const auto mono = juce::Font ("Andale Mono", 16.0f, juce::Font::plain);
    // In a fixed-width face four narrow letters take as much room as four wide ones.
    EXPECT_FLOAT_EQ (mono.getStringWidthFloat ("iiii"), mono.getStringWidthFloat ("WWWW"));
}

TEST_F (LookAndFeelTest, FontHelpersSetTheirSizesAndWeights)
{
    struct Case
    {
        // The flag asks for bold, but not every helper depends on it: the list and large fonts are
        // bold even with false.
        void (*set) (juce::Graphics&, bool);
        bool flag;
        float height;
        bool bold;
    };
    const Case cases[] = {
        { qv_lookAndFeelHelpers::setDefaultSmallFont, false, 12.0f, false },
        { qv_lookAndFeelHelpers::setDefaultSmallFont, true, 12.0f, true },
        { qv_lookAndFeelHelpers::setDefaultMediumFont, false, 16.0f, false },
        { qv_lookAndFeelHelpers::setDefaultMediumFont, true, 16.0f, true },
        { qv_lookAndFeelHelpers::setDefaultListPrimaryFont, false, 20.0f, true },
        { qv_lookAndFeelHelpers::setDefaultLargeFont, false, 28.0f, true },
        { qv_lookAndFeelHelpers::setDefaultLargeFont, true, 28.0f, true },
    };

    // Nothing is drawn; the small image only provides a Graphics whose current font can be read
    // back.
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    for (const auto& c : cases)
    {
        // A new Graphics for each case, so a helper that sets no font cannot pass on the one left
        // by the case before.
        juce::Graphics g (image);
        c.set (g, c.flag);
        EXPECT_FLOAT_EQ (g.getCurrentFont().getHeight(), c.height);
        EXPECT_EQ (g.getCurrentFont().isBold(), c.bold) << c.height;
        EXPECT_EQ (g.getCurrentFont().getTypefaceName(), "Arial");
    }

    EXPECT_FLOAT_EQ (qv_lookAndFeelHelpers::getDefaultSmallMediumFont().getHeight(), 14.0f);
    // The getter returns the plain font although the setter of the same name chooses bold. Code
    // that takes the font itself has to embolden it, as the table of the Latin test does.
    EXPECT_FALSE (qv_lookAndFeelHelpers::getDefaultListPrimaryFont().isBold());

    EXPECT_EQ (qv_lookAndFeelHelpers::orbaltFont1().getTypefacePtr(), ui::getEmbeddedTypefaceWithFallback (ui::EmbeddedFace::condensedBold));
    EXPECT_EQ (qv_lookAndFeelHelpers::orbaltFont2().getTypefacePtr(), ui::getEmbeddedTypefaceWithFallback (ui::EmbeddedFace::sansBold));
    EXPECT_EQ (qv_lookAndFeelHelpers::orbaltFont3().getTypefacePtr(), ui::getEmbeddedTypefaceWithFallback (ui::EmbeddedFace::serifItalic));
    EXPECT_GT (qv_lookAndFeelHelpers::orbaltFont1().getStringWidthFloat ("Overdrive"), 0.0f);
}

namespace
{
// One line of white text on a transparent ground, its baseline at y = 30.
constexpr int textBaseline = 30;

juce::Image drawLine (const juce::Font& font, const juce::String& text)
{
    return paintInto (640, 44, [&] (juce::Graphics& g)
                      {
                          g.setColour (juce::Colours::white);
                          g.setFont (font);
                          g.drawSingleLineText (text, 4, textBaseline); });
}

// The smallest rectangle holding every pixel with some ink.
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    // Starts empty and stays so when no pixel has ink, which the spacing check relies on. The
    // first pixel replaces it instead of being joined to a rectangle at the origin: ink at (5, 10)
    // and (8, 12) gives (5, 10, 4, 3).
    juce::Rectangle<int> ink;
    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
    return ink;
}

// The face alone, without the fallback: what the program drew before.
juce::Font embeddedAlone (ui::EmbeddedFace face, float height)
{
    return juce::Font (ui::getEmbeddedTypeface (face)).withHeight (height);
}
} // namespace

TEST_F (LookAndFeelTest, LatinTextIsDrawnExactlyAsTheEmbeddedFaceDrawsIt)
{
    struct Case
    {
        juce::Font programFont;
        ui::EmbeddedFace face;
    };
    // Each font the program uses, next to the embedded face it should resolve to. The sizes
    // differ, so the comparison is not tied to a single height.
    const Case cases[] = {
        { qv_lookAndFeelHelpers::getDefaultSmallFont(), ui::EmbeddedFace::sansRegular },
        { qv_lookAndFeelHelpers::getDefaultMediumFont(), ui::EmbeddedFace::sansRegular },
        { qv_lookAndFeelHelpers::getDefaultMediumFont().boldened(), ui::EmbeddedFace::sansBold },
        { qv_lookAndFeelHelpers::getDefaultListPrimaryFont().boldened(), ui::EmbeddedFace::sansBold },
        { qv_lookAndFeelHelpers::getDefaultLargeFont().boldened(), ui::EmbeddedFace::sansBold },
        { juce::Font ("Arial", 16.0f, juce::Font::italic), ui::EmbeddedFace::sansItalic },
        { juce::Font ("Arial", 16.0f, juce::Font::bold | juce::Font::italic), ui::EmbeddedFace::sansBoldItalic },
        { juce::Font ("Andale Mono", 12.0f, juce::Font::plain), ui::EmbeddedFace::monoRegular },
        { qv_lookAndFeelHelpers::orbaltFont1().withHeight (6.5f), ui::EmbeddedFace::condensedBold },
        { qv_lookAndFeelHelpers::orbaltFont2().withHeight (14.0f), ui::EmbeddedFace::sansBold },
        { qv_lookAndFeelHelpers::orbaltFont3().withHeight (18.0f), ui::EmbeddedFace::serifItalic },
    };
    // The literal is split because a \x escape takes in every hex digit after it: without the
    // break, the e following \x9f would become part of the escape. The same goes for the b and the
    // a at the other two breaks.
    const juce::String latin (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"
                                                      "e \xe2\x80\x93 Tokyo Night Drive, \xc3\x86r\xc3\xb8sk\xc3\xb8"
                                                      "bing \xc2\xab\xc3\x87"
                                                      "a va?\xc2\xbb AVAWAY 1/2 \xe2\x82\xac\tTab"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.programFont.getTypefaceName() + " " + juce::String (c.programFont.getHeight()));
        const auto alone = embeddedAlone (c.face, c.programFont.getHeight());
        // Makes sure that two different typefaces are compared; if they were the same object, the
        // checks below would prove nothing.
        EXPECT_NE (c.programFont.getTypefacePtr(), alone.getTypefacePtr());
        // Both the pixels and the width must match exactly, without tolerance, so having a
        // fallback cannot shift or restyle text the face can draw itself.
        EXPECT_TRUE (sameImage (drawLine (c.programFont, latin), drawLine (alone, latin)));
        EXPECT_EQ (c.programFont.getStringWidthFloat (latin), alone.getStringWidthFloat (latin));
    }
}

TEST_F (LookAndFeelTest, CharactersTheFaceLacksAreDrawnFromAnInstalledFace)
{
    const auto program = qv_lookAndFeelHelpers::getDefaultLargeFont();
    const auto alone = embeddedAlone (ui::EmbeddedFace::sansRegular, program.getHeight());

    // A face draws every character it lacks as one and the same box, so swapping two of them changes
    // nothing; drawn from a face that has them, they differ.
    const std::pair<const char*, const char*> swaps[] = {
        { "\xe6\x9d\xb1\xe4\xba\xac", "\xe4\xba\xac\xe6\x9d\xb1" }, // Tokyo and its characters swapped
        { "\xe5\xb1\xb1\xe7\x94\xb0", "\xe7\x94\xb0\xe5\xb1\xb1" }, // a Japanese family name
        { "\xe3\x81\xb2\xe3\x82\x89", "\xe3\x82\x89\xe3\x81\xb2" }, // hiragana
        { "\xed\x95\x9c\xea\xb5\xad", "\xea\xb5\xad\xed\x95\x9c" }, // hangul
        { "\xe2\x9c\x93 \xe2\x9c\x97", "\xe2\x9c\x97 \xe2\x9c\x93" }, // check mark and ballot cross
    };
    for (const auto& [text, swapped] : swaps)
    {
        const auto a = juce::String (juce::CharPointer_UTF8 (text)), b = juce::String (juce::CharPointer_UTF8 (swapped));
        SCOPED_TRACE (a);
        // Checks the premise first: if the embedded face had these characters, the two orders
        // would differ here as well and the next check would say nothing about the fallback.
        ASSERT_TRUE (sameImage (drawLine (alone, a), drawLine (alone, b))) << "the embedded face has these characters";
        EXPECT_FALSE (sameImage (drawLine (program, a), drawLine (program, b)));
        // An empty name means that no installed face was found. The test therefore needs a machine
        // whose fonts cover all the scripts in the list.
        EXPECT_FALSE (ui::findFallbackFamilyFor (a[0]).isEmpty());
    }

    // Drawn at the primary's size on its baseline: an ideograph is about as tall as a capital with a
    // descender, and advances one em (Liberation Sans: 2048 units to the em, 1854 above and 434 below).
    const auto em = program.getHeight() * 2048.0f / (1854.0f + 434.0f);
    const auto ideograph = inkBounds (drawLine (program, juce::String (juce::CharPointer_UTF8 ("\xe6\x9d\xb1"))));
    const auto capital = inkBounds (drawLine (program, "H"));
    EXPECT_GE (ideograph.getHeight(), capital.getHeight());
    EXPECT_LE (ideograph.getHeight(), (int) (1.5f * (float) capital.getHeight()));
    EXPECT_GE (ideograph.getBottom(), textBaseline);
    // The ideograph may reach below the baseline by a fifth of an em at most; for an em of 25.1
    // that is 5 pixels, so down to 35.
    EXPECT_LE (ideograph.getBottom(), textBaseline + (int) (0.2f * em));
    // Two ideographs should advance two ems. The tolerance of 0.2 em leaves room for differences
    // between installed faces.
    EXPECT_NEAR (program.getStringWidthFloat (juce::String (juce::CharPointer_UTF8 ("\xe6\x9d\xb1\xe4\xba\xac"))), 2.0f * em, 0.2f * em);

    // Spacing the face lacks is blank too, not a box.
    const juce::String ideographicSpace (juce::CharPointer_UTF8 ("\xe3\x80\x80"));
    // Again the premise: the embedded face alone does leave ink for this character, so the blank
    // result below is owed to the fallback.
    ASSERT_FALSE (inkBounds (drawLine (alone, ideographicSpace)).isEmpty());
    EXPECT_TRUE (inkBounds (drawLine (program, ideographicSpace)).isEmpty());

    // A character no installed face has keeps the face's box.
    const juce::String unassigned (juce::CharPointer_UTF8 ("\xf4\x8f\xbf\xbd"));
    EXPECT_TRUE (ui::findFallbackFamilyFor (unassigned[0]).isEmpty());
    EXPECT_TRUE (sameImage (drawLine (program, unassigned), drawLine (alone, unassigned)));
}

// Does not use the fixture, because this test needs a font lookup to happen before any look and
// feel of the program is installed.
TEST (LookAndFeelInstall, AFontLookedUpBeforeInstallingGetsTheEmbeddedFaceAfter)
{
    // Declared first so that it is destroyed last: the fonts and the look and feel below need JUCE
    // running.
    const juce::ScopedJuceInitialiser_GUI juce;
    // Drops typefaces cached by tests that ran earlier in the same process, so the lookup that
    // follows is a real one and fills the cache with whatever Arial gives at that point.
    juce::Typeface::clearTypefaceCache();
    (void) juce::Font ("Arial", 16.0f, juce::Font::plain).getStringWidthFloat ("Preset");

    qv_LookAndFeel lookAndFeel;
    lookAndFeel.makeDefault();
    // The typeface cached under the same name before installing must not be handed out again.
    EXPECT_EQ (juce::Font ("Arial", 16.0f, juce::Font::plain).getTypefacePtr(), ui::getEmbeddedTypefaceWithFallback (ui::EmbeddedFace::sansRegular));
    EXPECT_GT (juce::Font ("Arial", 16.0f, juce::Font::plain).getStringWidthFloat ("Preset"), 0.0f);
    // The look and feel is a local object, so it is withdrawn as the default before its destructor
    // runs.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, TabsFillTheFrontTabAsPanelAndTheOthersDarkest)
{
    juce::TabbedButtonBar tabs (juce::TabbedButtonBar::TabsAtTop);
    tabs.addTab ("First", juce::Colours::grey, -1);
    tabs.addTab ("Second", juce::Colours::grey, -1);
    tabs.setBounds (0, 0, 300, 30);
    // Brings the second tab to the front, so the front colour is not simply tied to the first
    // position.
    tabs.setCurrentTabIndex (1);

    const auto image = paintComponent (tabs);
    for (const auto index : { 0, 1 })
    {
        const auto bounds = tabs.getTabButton (index)->getBounds();
        // 6 pixels in and 3 up from the bottom left corner: clear of the rounded top corners and
        // of the tab's name.
        const auto inside = bounds.getBottomLeft() + juce::Point<int> (6, -3);
        EXPECT_TRUE (colourNear (image.getPixelAt (inside.x, inside.y), index == 1 ? 0xff16323f : 0xff0e222c)) << index;
        // The top corners are rounded: the very corner stays clear.
        EXPECT_LT (image.getPixelAt (bounds.getX(), bounds.getY()).getAlpha(), 128) << index;
    }
    // Small letters are mostly blended edge pixels, hence the wide limit of 40. The tab's own
    // ground cannot meet it: its red alone is 207 - 14 = 193 away from the text colour.
    EXPECT_LE (nearestDistance (image, juce::Colour (0xffcfcfcf), tabs.getTabButton (0)->getBounds()), 40);
}
