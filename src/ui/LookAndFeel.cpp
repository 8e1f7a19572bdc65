/*
 * Gives JUCE's widgets the program's dark look: the constructor registers the colours,
 * getTypefaceForFont swaps common font names for embedded faces, and the draw methods paint the
 * controls. Colours come partly from ids, which a component can override, and partly straight from
 * the palette constants, which it cannot. The font helpers ask for a face by name and so rely on
 * makeDefault having installed this object. Tab widths and tab painting share one measuring
 * function, as do the ends of the rotary ring, so that those parts agree.
 */
#include "ui/LookAndFeel.h"

#include "ui/EmbeddedFonts.h"

namespace qv_lookAndFeelHelpers
{
namespace
{
// Holds just a name and a height; the face is found when the font is used, through
// getTypefaceForFont of the default look and feel.
juce::Font arial (float height)
{
    return juce::Font ("Arial", height, juce::Font::plain);
}

// Takes the face directly, without a lookup by name. The font has JUCE's default height, so a
// caller wanting another size must set it; with no typeface at all it is JUCE's default font.
juce::Font embedded (ui::EmbeddedFace face)
{
    if (auto typeface = ui::getEmbeddedTypefaceWithFallback (face))
        return juce::Font (typeface);
    return {};
}
} // namespace

juce::Font getDefaultSmallFont() { return arial (12.0f); }
juce::Font getDefaultSmallMediumFont() { return arial (14.0f); }
juce::Font getDefaultMediumFont() { return arial (16.0f); }
juce::Font getDefaultListPrimaryFont() { return arial (20.0f); }
juce::Font getDefaultLargeFont() { return arial (28.0f); }

void setDefaultSmallFont (juce::Graphics& g, bool bold)
{
    g.setFont (bold ? getDefaultSmallFont().boldened() : getDefaultSmallFont());
}

void setDefaultMediumFont (juce::Graphics& g, bool bold)
{
    g.setFont (bold ? getDefaultMediumFont().boldened() : getDefaultMediumFont());
}

// The flag is ignored here and in setDefaultLargeFont: both set the bold font whatever is passed,
// although the matching getters return the plain one.
void setDefaultListPrimaryFont (juce::Graphics& g, bool)
{
    g.setFont (getDefaultListPrimaryFont().boldened());
}

void setDefaultLargeFont (juce::Graphics& g, bool)
{
    g.setFont (getDefaultLargeFont().boldened());
}

juce::Font orbaltFont1() { return embedded (ui::EmbeddedFace::condensedBold); }
juce::Font orbaltFont2() { return embedded (ui::EmbeddedFace::sansBold); }
juce::Font orbaltFont3() { return embedded (ui::EmbeddedFace::serifItalic); }

// Two rings that touch, so the frame stands out on light and dark grounds alike. The outer line is
// 2.5 wide and centred 1.25 inside the edge, covering 0 to 2.5; the inner is 1 wide and centred at
// 3, covering 2.5 to 3.5. A corner of 6 becomes 4 on the inner ring, and jmax keeps a square
// corner from going negative.
void drawFocusFrame (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    g.setColour (juce::Colour (qv_colours::focusFrame));
    g.drawRoundedRectangle (area.reduced (1.25f), cornerSize, 2.5f);
    g.setColour (juce::Colour (qv_colours::darkest));
    g.drawRoundedRectangle (area.reduced (3.0f), juce::jmax (0.0f, cornerSize - 2.0f), 1.0f);
}
} // namespace qv_lookAndFeelHelpers

namespace
{
using namespace qv_colours;

// JUCE's own default sans-serif name is included, so text drawn in a font nobody chose gets the
// embedded face too.
bool isSansName (const juce::String& name)
{
    return name == "Arial" || name == "Helvetica Neue" || name == "Helvetica" || name == juce::Font::getDefaultSansSerifFontName();
}

bool isMonoName (const juce::String& name)
{
    return name == "Andale Mono" || name == juce::Font::getDefaultMonospacedFontName();
}

// How far the focus frame lies outside the focused control.
constexpr int focusFrameMargin = 4;

// Space between a tab's label and its sides.
constexpr float tabLabelPadding = 4.0f;

// A tab's label in the Small font, in at most two lines broken between words: the width of the narrowest
// such layout, so that many tabs share a narrow bar.
float tabLabelWidth (const juce::String& text)
{
    const auto font = qv_lookAndFeelHelpers::getDefaultSmallFont();
    auto words = juce::StringArray::fromTokens (text.trim(), false);
    // Several spaces in a row would otherwise leave empty words, and with them splits that put
    // nothing on a line.
    words.removeEmptyStrings();
    auto narrowest = font.getStringWidthFloat (text.trim());

    // Tries each place for the line break; a split is as wide as its wider line. With words 30, 20
    // and 40 wide and spaces of 5, one line takes 100, a break after the first word max (30, 65) =
    // 65 and after the second max (55, 40) = 55, so 55 is returned. A single word or an empty text
    // skips the loop and keeps its plain width.
    for (int split = 1; split < words.size(); ++split)
        narrowest = juce::jmin (narrowest, juce::jmax (font.getStringWidthFloat (words.joinIntoString (" ", 0, split)), font.getStringWidthFloat (words.joinIntoString (" ", split))));

    return narrowest;
}

// A circle of diameter d on the ring's middle circle at angle a: the round end of a rotary ring.
void addRingCap (juce::Path& path, float cx, float cy, float middleRadius, float d, float angle)
{
    // JUCE's rotary angles start at the top and run clockwise, hence sine for x and minus cosine
    // for y: angle 0 lies straight above the centre, half pi to its right. Taking off d / 2 turns
    // the circle's centre into the corner addEllipse wants.
    path.addEllipse (cx + middleRadius * std::sin (angle) - d / 2.0f,
                     cy - middleRadius * std::cos (angle) - d / 2.0f,
                     d,
                     d);
}
} // namespace

qv_LookAndFeel::qv_LookAndFeel()
{
    setColour (juce::Slider::thumbColourId, juce::Colour (0xffffffff));
    setColour (juce::Slider::trackColourId, juce::Colour (0xffcfcfcf));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff808080));
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffcfcfcf));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xffcfcfcf));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff999999));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xffcfcfcf));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffcfcfcf));
    setColour (juce::HyperlinkButton::textColourId, juce::Colour (softText));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff0e222c));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffcfcfcf));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff445b65));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff999999));
    setColour (juce::TextEditor::textColourId, juce::Colour (darkText));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff999999));
    // Alpha zero hides the text editor's own focused outline, leaving the focus frame to mark it.
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffcfcfcf));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff16323f));
    setColour (juce::DrawableButton::textColourOnId, juce::Colour (0xffffffff));
    setColour (juce::DrawableButton::textColourId, juce::Colour (0xff000000));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff00ffff));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xff00ffff));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xff00ffff));
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff595c5d));
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xffcfcfcf));
    setColour (juce::Label::textColourId, juce::Colour (0xffcfcfcf));
    setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffcfcfcf));
    setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff16323f));
    setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xffe2e2e2));
    setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xff0e222c));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff16323f));
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff0e222c));

    // JUCE's own file chooser (where the system has none) on the dark list: light names, the popup
    // menus' highlight, a path box like the combo boxes, a name box like the text editors.
    setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colour (text));
    setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colour (disabled));
    setColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId, juce::Colour (brightText));
    setColour (juce::FileBrowserComponent::currentPathBoxBackgroundColourId, juce::Colour (darkest));
    setColour (juce::FileBrowserComponent::currentPathBoxTextColourId, juce::Colour (text));
    setColour (juce::FileBrowserComponent::currentPathBoxArrowColourId, juce::Colour (text));
    setColour (juce::FileBrowserComponent::filenameBoxBackgroundColourId, juce::Colour (toggleOn));
    setColour (juce::FileBrowserComponent::filenameBoxTextColourId, juce::Colour (darkText));
    setColour (juce::FileChooserDialogBox::titleTextColourId, juce::Colour (text));

    // A top-level window's ground before its content first paints.
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (darkest));

    // The program's own ids, beside JUCE's above; pages such as LoginPage look their ground up by
    // them.
    setPaletteColours (*this);
}

qv_LookAndFeel::~qv_LookAndFeel() = default;

// Works on the look and feel passed in, which need not be this class. A component's findColour
// asks the look and feel in force, and JUCE answers an id it was never given with black.
void qv_LookAndFeel::setPaletteColours (juce::LookAndFeel& lookAndFeel)
{
    lookAndFeel.setColour (qv_ColourIds::darkestColourId, juce::Colour (darkest));
    lookAndFeel.setColour (qv_ColourIds::panelColourId, juce::Colour (panel));
    lookAndFeel.setColour (qv_ColourIds::loginGroundColourId, juce::Colour (loginGround));
    lookAndFeel.setColour (qv_ColourIds::borderColourId, juce::Colour (border));
    lookAndFeel.setColour (qv_ColourIds::disabledColourId, juce::Colour (disabled));
    lookAndFeel.setColour (qv_ColourIds::dimmedColourId, juce::Colour (dimmed));
    lookAndFeel.setColour (qv_ColourIds::windowGreyColourId, juce::Colour (windowGrey));
    lookAndFeel.setColour (qv_ColourIds::toggleOnColourId, juce::Colour (toggleOn));
    lookAndFeel.setColour (qv_ColourIds::textColourId, juce::Colour (text));
    lookAndFeel.setColour (qv_ColourIds::brightTextColourId, juce::Colour (brightText));
    lookAndFeel.setColour (qv_ColourIds::accentColourId, juce::Colour (accent));
    lookAndFeel.setColour (qv_ColourIds::redColourId, juce::Colour (red));
    lookAndFeel.setColour (qv_ColourIds::redDisabledColourId, juce::Colour (redDisabled));
    lookAndFeel.setColour (qv_ColourIds::focusFrameColourId, juce::Colour (focusFrame));
    lookAndFeel.setColour (qv_ColourIds::curveBlueColourId, juce::Colour (curveBlue));
    lookAndFeel.setColour (qv_ColourIds::curveGoldColourId, juce::Colour (curveGold));
    lookAndFeel.setColour (qv_ColourIds::curveRedColourId, juce::Colour (curveRed));
}

void qv_LookAndFeel::makeDefault()
{
    // JUCE keeps a plain pointer and takes no ownership, so this object must outlive its time as
    // the default.
    juce::LookAndFeel::setDefaultLookAndFeel (this);
    // Typefaces found before the switch are cached; without this, fonts already used would keep
    // the system's face instead of going through getTypefaceForFont.
    juce::Typeface::clearTypefaceCache();
}

// Chooses the face by name first and style second: bold "Arial" gives sansBold, bold and italic
// sansBoldItalic. A name in neither list, or a face that could not be had, falls through to JUCE's
// own lookup.
juce::Typeface::Ptr qv_LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();
    juce::Typeface::Ptr typeface;

    if (isSansName (name))
    {
        const auto face = font.isBold() ? (font.isItalic() ? ui::EmbeddedFace::sansBoldItalic : ui::EmbeddedFace::sansBold)
                                        : (font.isItalic() ? ui::EmbeddedFace::sansItalic : ui::EmbeddedFace::sansRegular);
        typeface = ui::getEmbeddedTypefaceWithFallback (face);
    }
    else if (isMonoName (name))
    {
        // There is a single monospaced face, so bold and italic are not told apart here.
        typeface = ui::getEmbeddedTypefaceWithFallback (ui::EmbeddedFace::monoRegular);
    }

    return typeface != nullptr ? typeface : LookAndFeel_V3::getTypefaceForFont (font);
}

void qv_LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool)
{
    // One pixel less than the button, and drawn from 0.5, so that the outline's stroke has room
    // inside the bounds.
    const auto w = (float) button.getWidth() - 1.0f;
    const auto h = (float) button.getHeight() - 1.0f;
    if (w <= 0.0f || h <= 0.0f)
        return;

    // The corner is 15% of the shorter side: a button of 100 x 30 gets 0.15 * 29 = 4.35.
    const auto corner = juce::jmin (0.15f * w, 0.15f * h);
    const auto left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    juce::Path outline;
    // A corner is rounded only when neither of its two sides joins another button, so a row of
    // joined buttons looks like one piece with round outer ends.
    outline.addRoundedRectangle (0.5f, 0.5f, w, h, corner, corner, ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));

    juce::Colour fill (panel), stroke (border);
    // A toggling button shows its state by the fill and has the "on" colour as its edge in both
    // states. The colour JUCE passes in is not used for either kind.
    if (button.getClickingTogglesState())
    {
        fill = juce::Colour (button.getToggleState() ? toggleOn : windowGrey);
        stroke = juce::Colour (toggleOn);
    }

    g.setColour (fill);
    g.fillPath (outline);
    g.setColour (stroke);
    g.strokePath (outline, juce::PathStrokeType (highlighted ? 1.7f : 1.2f));
}

void qv_LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto width = button.getWidth(), height = button.getHeight();
    const auto font = getTextButtonFont (button, height);
    g.setFont (font);

    // Only toggling buttons take their text colour from the button's ids and fade when disabled;
    // the others use the palette's text colour throughout.
    if (button.getClickingTogglesState())
    {
        const auto id = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
        g.setColour (button.findColour (id).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    }
    else
    {
        g.setColour (juce::Colour (text));
    }

    const auto yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) height));
    const auto cornerSize = juce::jmin (width, height) / 2;
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // The sides are indented less where another button joins. For a button of 100 x 24, cornerSize
    // is 12, giving 2 + 12 / 2 = 8 on a free side and 2 + 12 / 4 = 5 on a joined one, unless 60%
    // of the font height is less.
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));

    g.drawFittedText (button.getButtonText(), leftIndent, yIndent, width - leftIndent - rightIndent, height - yIndent * 2, juce::Justification::centred, 2);
}

void qv_LookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress, const juce::String& textToShow)
{
    if (width < 1 || height < 1)
        return;

    const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);
    const auto foreground = bar.findColour (juce::ProgressBar::foregroundColourId);
    const auto w = (float) width, h = (float) height, radius = 0.5f * h;

    // A value outside 0 to 1 means that the progress is unknown, and moving stripes are drawn
    // instead.
    if (progress >= 0.0 && progress <= 1.0)
    {
        juce::Path rounded;
        rounded.addRoundedRectangle (0.0f, 0.0f, w, h, radius);
        g.setColour (background);
        g.fillPath (rounded);

        juce::Graphics::ScopedSaveState saved (g);
        // Clipping to the rounded shape lets the plain rectangle below follow the round ends, even
        // when it is only a few pixels wide. The saved state lifts the clip again before the text
        // is drawn.
        g.reduceClipRegion (rounded);
        g.setColour (foreground);
        g.fillRect (0.0f, 0.0f, w * (float) progress, h);
    }
    else
    {
        // Moving stripes cut out of a rounded bar: one pixel every 15 ms while the bar repaints.
        const auto period = 2 * height;
        // At a height of 20 the period is 40 pixels, so the offset runs from 0 to 39 in 600 ms and
        // the pattern then repeats without a jump. Dividing before the cast keeps even the largest
        // counter value within an int.
        const auto offset = (int) (juce::Time::getMillisecondCounter() / 15) % period;

        juce::Path stripes;
        // Starts up to a period left of the bar and ends past its right edge, so the slanted
        // stripes leave no gap at either end.
        for (auto x = (float) -offset; x < (float) (width + period); x += (float) period)
            stripes.addQuadrilateral (x, 0.0f, x + (float) period * 0.5f, 0.0f, x, h, x - (float) period * 0.5f, h);

        // The cleared image holds the rounded bar; stripes filled from it stay transparent outside
        // its round ends.
        juce::Image barImage (juce::Image::ARGB, width, height, true);
        {
            // The inner block ends this Graphics before the image is used as a fill, so that its
            // drawing is finished by then.
            juce::Graphics imageGraphics (barImage);
            imageGraphics.setColour (foreground);
            imageGraphics.fillRoundedRectangle (0.0f, 0.0f, w, h, radius);
        }

        juce::Graphics::ScopedSaveState saved (g);
        g.setTiledImageFill (barImage, 0, 0, 0.85f);
        g.fillPath (stripes);
    }

    if (textToShow.isNotEmpty())
    {
        // At one half the filled part reaches the middle of the centred text, and the text changes
        // colour to stay readable on it.
        g.setColour (progress < 0.5 ? foreground : background);
        g.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
        g.drawFittedText (textToShow, 0, 0, width, height, juce::Justification::centred, 1);
    }
}

void qv_LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colour (darkest));
    g.fillRect (0, 0, width, height);
}

juce::Font qv_LookAndFeel::getPopupMenuFont()
{
    return qv_lookAndFeelHelpers::getDefaultMediumFont();
}

void qv_LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int, int buttonW, int buttonH, juce::ComboBox& box)
{
    const auto enabled = box.isEnabled();
    g.setColour (juce::Colour (enabled ? darkest : disabled));
    const auto corner = juce::jmin (0.15f * (float) width, 0.15f * (float) height);
    g.fillRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, corner);

    // A 7 x 7 right triangle in the button's lower right corner, its right angle rounded.
    const auto right = (float) (buttonX + buttonW - 3);
    // Measured from the top of the box, since the button's own y is ignored. With buttonX +
    // buttonW = 100 and buttonH = 24, the corners are (97, 14), (97, 21) and (90, 21).
    const auto bottom = (float) (buttonH - 3);
    const auto top = (float) (buttonH - 10);
    constexpr float radius = 3.5f;
    const auto cx = right - radius, cy = top + radius;

    juce::Path arrow;
    arrow.startNewSubPath (right, top);
    arrow.lineTo (right, top + radius);
    // Walks the quarter circle that replaces the right angle, in steps of 0.05 radians from the
    // right side down to the bottom; in the example, from (97, 17.5) to (93.5, 21).
    for (auto a = juce::MathConstants<float>::halfPi + 0.05f; a < juce::MathConstants<float>::pi; a += 0.05f)
        arrow.lineTo (cx + radius * std::sin (a), cy - radius * std::cos (a));
    // The loop stops short of pi, so this line ends the arc exactly on the bottom edge.
    arrow.lineTo (cx, bottom);
    arrow.lineTo (right - 7.0f, bottom);
    arrow.closeSubPath();

    g.setColour (juce::Colour (enabled ? text : panel));
    g.fillPath (arrow);
}

juce::Font qv_LookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return qv_lookAndFeelHelpers::getDefaultMediumFont();
}

void qv_LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the label is edited its text editor shows the text; drawing it here as well would show
    // it twice.
    if (! label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.248f;
        const auto font = getLabelFont (label);

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);

        const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        // As many lines as fit the height, but at least one: an area 40 high with a font of 16
        // allows 2.
        g.drawFittedText (label.getText(), area, label.getJustificationType(), juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())), label.getMinimumHorizontalScale());

        // Sets the colour for the border, which the last line draws whether or not the label is
        // being edited.
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds());
}

void qv_LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The track comes first so that the knob lies on top of it.
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void qv_LookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float, float, float, const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The track is a quarter of the thumb radius thick and reaches t / 2 beyond the range at both
    // ends: a radius of 8 gives t = 2, one pixel past each end.
    const auto t = 0.25f * (float) getSliderThumbRadius (slider);
    g.setColour (slider.findColour (juce::Slider::trackColourId));

    const auto horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
                            || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
    if (horizontal)
        g.fillRoundedRectangle ((float) x - t / 2.0f, (float) y + (float) height / 2.0f - t / 2.0f, (float) width + t, t, 2.0f);
    else
        g.fillRoundedRectangle ((float) x + (float) width / 2.0f - t / 2.0f, (float) y - t / 2.0f, t, (float) height + t, 5.0f);
}

void qv_LookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // One less than the radius JUCE lays the slider out with, so the knob stays inside the room
    // kept for it.
    const auto r = (float) (getSliderThumbRadius (slider) - 1);
    const juce::Colour knob (0xffffffff);
    const auto outline = slider.isEnabled() ? 0.8f : 0.3f;
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    // The single-value styles draw one knob and return; the three-value styles draw their middle
    // knob below and go on to the two pointers. A style not tested for, such as LinearBar, gets no
    // knob.
    if (style == juce::Slider::LinearHorizontal)
    {
        drawGlassSphere (g, sliderPos - r, fy + fh * 0.5f - r, r * 2.0f, knob, outline);
        return;
    }
    if (style == juce::Slider::LinearVertical)
    {
        drawGlassSphere (g, fx + fw * 0.5f - r, sliderPos - r, r * 2.0f, knob, outline);
        return;
    }

    if (style == juce::Slider::ThreeValueVertical)
        drawGlassSphere (g, fx + fw * 0.5f - r, sliderPos - r, r * 2.0f, knob, outline);
    else if (style == juce::Slider::ThreeValueHorizontal)
        drawGlassSphere (g, sliderPos - r, fy + fh * 0.5f - r, r * 2.0f, knob, outline);

    if (style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical)
    {
        const auto sr = juce::jmin (r, fw * 0.4f);
        // The minimum's pointer lies on one side of the track and the maximum's on the other. In a
        // slider too narrow for both they are held inside it: with fx = 0, fw = 20 and r = 8 the
        // left one starts at max (0, -6) = 0 and the right one at min (4, 10) = 4.
        drawGlassPointer (g, juce::jmax (0.0f, fx + fw * 0.5f - r * 2.0f), minSliderPos - r, r * 2.0f, knob, outline, 1);
        drawGlassPointer (g, juce::jmin (fx + fw - r * 2.0f, fx + fw * 0.5f), maxSliderPos - sr, r * 2.0f, knob, outline, 3);
    }
    else if (style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal)
    {
        const auto sr = juce::jmin (r, fh * 0.4f);
        drawGlassPointer (g, minSliderPos - sr, juce::jmax (0.0f, fy + fh * 0.5f - r * 2.0f), r * 2.0f, knob, outline, 2);
        drawGlassPointer (g, maxSliderPos - r, juce::jmin (fy + fh - r * 2.0f, fy + fh * 0.5f), r * 2.0f, knob, outline, 4);
    }
}

void qv_LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float startAngle, float endAngle, juce::Slider& slider)
{
    // Leaves 4 pixels free all round. The halves are whole numbers, so a shorter side of 9 gives 4
    // - 4 = 0 and nothing is drawn, while 10 gives a radius of 1.
    const auto R = (float) (juce::jmin (width / 2, height / 2) - 4);
    if (R <= 0.0f)
        return;

    const auto cx = (float) x + (float) width / 2.0f, cy = (float) y + (float) height / 2.0f;
    // The slider position is a proportion from 0 to 1, mapped here onto the range of angles.
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);
    // These follow from the 0.77 passed to addPieSegment, the inner radius as a share of the
    // outer: the ring is 0.23 R thick and its middle lies at (0.77 + 1) / 2 = 0.885 R. With R = 50
    // it runs from 38.5 to 50 and the caps are 11.5 wide. Change one of the three numbers and the
    // caps no longer fit.
    const auto d = 0.23f * R, middle = 0.885f * R;
    const auto enabled = slider.isEnabled();

    juce::Path track;
    track.addPieSegment (cx - R, cy - R, 2.0f * R, 2.0f * R, startAngle, endAngle, 0.77f);
    addRingCap (track, cx, cy, middle, d, startAngle);
    addRingCap (track, cx, cy, middle, d, endAngle);
    g.setColour (juce::Colour (enabled ? darkest : panel));
    g.fillPath (track);

    juce::Path value;
    addRingCap (value, cx, cy, middle, d, startAngle);
    value.addPieSegment (cx - R, cy - R, 2.0f * R, 2.0f * R, startAngle, angle, 0.77f);
    // Forced to full alpha because the cap at the value's end is filled over the arc in a second
    // pass; a translucent colour would show where they overlap.
    g.setColour (enabled ? slider.findColour (juce::Slider::rotarySliderFillColourId).withAlpha (1.0f) : juce::Colour (disabled));
    g.fillPath (value);

    juce::Path cap;
    addRingCap (cap, cx, cy, middle, d, angle);
    // Still uses the colour set for the value arc.
    g.fillPath (cap);
}

void qv_LookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX, int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft)
{
    g.fillAll (juce::Colour (windowGrey));

    const auto active = window.isActiveWindow();
    // The title takes 65% of the bar's height; the limits keep the font height valid for a bar of
    // no height.
    juce::Font font (juce::jlimit (0.1f, 10000.0f, (float) h * 0.65f), juce::Font::bold);
    g.setFont (font);

    auto textW = (int) std::ceil (font.getStringWidthFloat (window.getName()));
    auto iconW = 0, iconH = 0;
    if (icon != nullptr && icon->isValid() && icon->getHeight() > 0)
    {
        iconH = (int) font.getHeight();
        // Scaled to the font's height in proportion, plus 4 pixels before the text: a 32 x 32 icon
        // beside a font 16 high takes 20. Multiplying before the division keeps the whole-number
        // result from dropping to 0.
        iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
    }

    textW = juce::jmin (titleSpaceW, textW + iconW);
    // Centred in the whole window, then moved back if it would run out of the title space. With w
    // = 400 and a title 100 wide it starts at 150; if the space runs from 10 to 210 it would end
    // at 250, so it starts at 110 instead.
    auto textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (iconW > 0)
    {
        g.setOpacity (active ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    // A title colour set on the window or on this look and feel wins; otherwise one is derived
    // from the window's background, with less contrast while the window is inactive.
    if (window.isColourSpecified (juce::DocumentWindow::textColourId) || isColourSpecified (juce::DocumentWindow::textColourId))
        g.setColour (window.findColour (juce::DocumentWindow::textColourId));
    else
        g.setColour (window.getBackgroundColour().contrasting (active ? 0.7f : 0.4f));

    g.drawText (window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}

void qv_LookAndFeel::drawFileBrowserRow (juce::Graphics& g,
                                         int width,
                                         int height,
                                         const juce::File& file,
                                         const juce::String& filename,
                                         juce::Image* icon,
                                         const juce::String& fileSizeDescription,
                                         const juce::String& fileTimeDescription,
                                         bool isDirectory,
                                         bool isItemSelected,
                                         int itemIndex,
                                         juce::DirectoryContentsDisplayComponent& list)
{
    // The size and the date are passed on empty, so the base class draws the icon and the name and
    // leaves their columns free for the code below.
    LookAndFeel_V3::drawFileBrowserRow (g, width, height, file, filename, icon, {}, {}, isDirectory, isItemSelected, itemIndex, list);

    // JUCE draws the size and the date dark grey, lost on the dark list and on the highlight: in the
    // row's own text colour here, a little dimmer than the name, in JUCE's places.
    if (width <= 450 || isDirectory)
        return;

    // The list's type is not itself a component, hence the cast; when it succeeds, colours set on
    // that list take precedence over those of this look and feel.
    const auto* component = dynamic_cast<juce::Component*> (&list);
    const auto id = isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId : juce::DirectoryContentsDisplayComponent::textColourId;
    g.setColour ((component != nullptr ? component->findColour (id) : findColour (id)).withMultipliedAlpha (0.7f));
    g.setFont ((float) height * 0.5f);

    // At a width of 600 the size column starts at 420 and is 52 wide, the date column starts at
    // 480 and is 112 wide; both end 8 pixels before what follows.
    const auto sizeX = juce::roundToInt ((float) width * 0.7f);
    const auto dateX = juce::roundToInt ((float) width * 0.8f);
    g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight, 1);
    g.drawFittedText (fileTimeDescription, dateX, 0, width - 8 - dateX, height, juce::Justification::centredRight, 1);
}

juce::Button* qv_LookAndFeel::createFileBrowserGoUpButton()
{
    // JUCE's arrow is a faint black, lost on the dialog's grey.
    auto* button = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);

    juce::Path arrow;
    // Runs from y = 100 to y = 0 and so points up, as y grows downwards. The button scales the
    // drawing, so only its proportions count.
    arrow.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);

    juce::DrawablePath image;
    image.setFill (juce::Colour (qv_colours::text));
    image.setPath (arrow);
    // JUCE's button makes its own copies of the images, so the local drawable may go when the
    // method returns.
    button->setImages (&image);

    return button;
}

// Returns a new button that the caller takes over, or null for a type it does not know. The shapes
// use whatever units are handy, since paintButton scales them to fit.
juce::Button* qv_LookAndFeel::createDocumentWindowButton (int buttonType)
{
    juce::Path shape;

    if (buttonType == juce::DocumentWindow::closeButton)
    {
        shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, 0.35f);
        shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, 0.35f);
        // The same shape twice: this button looks alike in both toggle states, unlike the maximise
        // button, which changes to the fullscreen shape.
        return new GlassWindowButton ("close", shape, shape);
    }

    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.25f);
        return new GlassWindowButton ("minimise", shape, shape);
    }

    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        shape.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, 0.25f);
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.25f);

        juce::Path fullscreen;
        fullscreen.startNewSubPath (45.0f, 100.0f);
        fullscreen.lineTo (0.0f, 100.0f);
        fullscreen.lineTo (0.0f, 0.0f);
        fullscreen.lineTo (100.0f, 0.0f);
        fullscreen.lineTo (100.0f, 45.0f);
        fullscreen.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
        // Turns the open line into an outline with an area, because paintButton fills its shapes
        // and strokes nothing.
        juce::PathStrokeType (30.0f).createStrokedPath (fullscreen, fullscreen);

        return new GlassWindowButton ("maximise", shape, fullscreen);
    }

    return nullptr;
}

void qv_LookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    const auto area = button.getActiveArea().toFloat();

    juce::Path shape;
    // Rounded at the top alone. The height is not shortened like the width, so the lower edge
    // falls half a pixel below the tab's area.
    shape.addRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, area.getWidth() - 1.0f, area.getHeight(), 6.0f, 6.0f, true, true, false, false);

    g.setColour (juce::Colour (button.getToggleState() ? panel : darkest));
    g.fillPath (shape);
    g.setColour (juce::Colour (panel));
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    // The label keeps its lines; where the bar gives the tab less than their width it is squeezed across.
    const auto textArea = button.getTextArea().toFloat().reduced (tabLabelPadding, 0.0f);
    const auto natural = tabLabelWidth (button.getButtonText()) + 1.0f; // the layout's rounding
    juce::AttributedString label;
    label.append (button.getButtonText().trim(), qv_lookAndFeelHelpers::getDefaultSmallFont(), juce::Colour (text));
    label.setJustification (juce::Justification::centred);
    label.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    layout.createLayout (label, natural);

    // Never above 1, so a label is squeezed but not stretched: 28 pixels for a natural width of 56
    // give 0.5. With no width at all the factor stays 1, as a scale of 0 would be a transform that
    // cannot be inverted.
    const auto squeeze = textArea.getWidth() > 0.0f ? juce::jmin (1.0f, textArea.getWidth() / natural) : 1.0f;
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (squeeze, 1.0f, textArea.getCentreX(), textArea.getCentreY()));
    // Laid out and drawn at the natural width; the transform narrows it about the centre. Laying
    // it out at the narrow width instead would break it into more lines.
    layout.draw (g, textArea.withSizeKeepingCentre (natural, textArea.getHeight()));
}

std::unique_ptr<juce::FocusOutline> qv_LookAndFeel::createFocusOutlineForComponent (juce::Component&)
{
    struct Frame : public juce::FocusOutline::OutlineWindowProperties
    {
        // Kept inside the parent, which clips it: a control at its parent's edge still shows the whole ring.
        juce::Rectangle<int> getOutlineBounds (juce::Component& focused) override
        {
            // A control at (100, 100) of 80 x 20 gets a frame at (96, 96) of 88 x 28.
            const auto around = focused.getScreenBounds().expanded (focusFrameMargin);
            const auto* parent = focused.getParentComponent();
            return parent != nullptr ? around.getIntersection (parent->getScreenBounds()) : around;
        }
        // The frame takes 3.5 pixels of the margin of 4, so it stays off the control, except at a
        // side where the parent's edge has cut the margin away and the ring lies over the control.
        void drawOutline (juce::Graphics& g, int width, int height) override { qv_lookAndFeelHelpers::drawFocusFrame (g, juce::Rectangle<int> (width, height).toFloat(), 6.0f); }
    };

    return std::make_unique<juce::FocusOutline> (std::make_unique<Frame>());
}

int qv_LookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int)
{
    // Matches drawTabButton: label, the one pixel for rounding and the padding on both sides. A
    // label 55 wide asks for 55 + 1 + 8 = 64, and a tab whose text area is that wide is drawn
    // without squeezing.
    return (int) std::ceil (tabLabelWidth (button.getButtonText()) + 1.0f + 2.0f * tabLabelPadding);
}

// Left empty on purpose, so that JUCE's own shading behind the front tab is not drawn.
void qv_LookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int)
{
}

qv_LookAndFeel::GlassWindowButton::GlassWindowButton (const juce::String& name, const juce::Path& normal, const juce::Path& toggled)
    : juce::Button (name)
    , normalShape (normal)
    , toggledShape (toggled)
{
}

qv_LookAndFeel::GlassWindowButton::~GlassWindowButton() = default;

void qv_LookAndFeel::GlassWindowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The button brightens from 0.55 to 0.8 under the mouse and to 1 when pressed there; a
    // disabled button has half of that.
    auto alpha = highlighted ? (down ? 1.0f : 0.8f) : 0.55f;
    if (! isEnabled())
        alpha *= 0.5f;

    const auto w = (float) getWidth(), h = (float) getHeight();
    auto diameter = juce::jmin (w, h);
    // The disc takes 90% of the shorter side with 5% free at its edges: a button of 20 x 20 gives
    // x = 1 and a diameter of 18.
    const auto x = 0.05f * diameter;
    const auto y = std::abs (w - h) / 2.0f + 0.05f * diameter;
    diameter *= 0.9f;

    // Dark at the top and light at the bottom: the first colour belongs to the lower end, y +
    // diameter.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe6e6e6).withMultipliedAlpha (alpha), 0.0f, y + diameter, juce::Colour (0xff999999).withMultipliedAlpha (alpha), 0.0f, y, false));
    g.fillEllipse (x, y, diameter, diameter);

    // The symbol keeps 2 pixels from the disc on each side, so a disc of 18 leaves 14. A disc of 4
    // or less stays without a symbol.
    const auto inset = diameter - 4.0f;
    if (inset <= 0.0f)
        return;

    auto& shape = getToggleState() ? toggledShape : normalShape;
    g.setColour (juce::Colours::black.withAlpha (0.9f * alpha));
    // The final true keeps the shape's proportions, so the flat minimise bar is not stretched into
    // a square.
    g.fillPath (shape, shape.getTransformToScaleToFit (x + 2.0f, y + 2.0f, inset, inset, true));
}
