/*
 * Paints the program's buttons by overriding JUCE's paintButton, so their look comes from here and
 * from the colour ids and fonts of the look-and-feel. Shapes that several buttons share are drawn
 * by the free functions at the top, which take the button's state and size afresh at each paint.
 * Hover and press are passed on by the two picture buttons built on juce::ImageButton and ignored
 * by the rest. A few classes also change behaviour: which keys count as a click, whether the
 * button takes keyboard focus, and how a link is opened.
 */
#include "ui/Buttons.h"

#include "ui/BinaryDataHelper.h"
#include "ui/LookAndFeel.h"
#include "ui/OpenInBrowser.h"

namespace
{
// The outline is inset by one pixel, so its stroke, which straddles the path, is not clipped at
// the component's edge: a 100 x 30 button gets a 98 x 28 rectangle at (1, 1).
void drawBorder (juce::Graphics& g, const juce::Component& c)
{
    g.setColour (c.findColour (qv_ColourIds::borderColourId));
    g.drawRoundedRectangle (1.0f, 1.0f, (float) c.getWidth() - 2.0f, (float) c.getHeight() - 2.0f, 6.0f, 1.0f);
}

juce::Colour borderedTextColour (const juce::Component& c)
{
    return c.findColour (c.isEnabled() ? qv_ColourIds::brightTextColourId : qv_ColourIds::disabledColourId);
}

// The radio button's and the check box's text beside the mark.
void drawToggleText (juce::Graphics& g, juce::Button& button, juce::Colour colour)
{
    // A disabled button keeps its hue at half the opacity.
    g.setColour (colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.setFont (qv_lookAndFeelHelpers::getDefaultSmallMediumFont());
    // The text starts at 31 to clear the mark, whose stroke ends near x = 23; the 33 taken off the
    // width is that start plus a 2 pixel right margin.
    g.drawFittedText (button.getButtonText(), 31, 0, button.getWidth() - 33, button.getHeight(), juce::Justification::centredLeft, 10);
}

// The LFO and mapping-curve selectors' dot: on, a large disc with a ring; off, a small disc; a black centre.
void paintSelectorDot (juce::Graphics& g, bool on, juce::Colour fill, juce::Colour ring)
{
    // The discs and the ring share the centre (15, 15), so switching state does not make the dot
    // jump. The sizes are fixed pixels: the button has to be at least 30 x 30 to show the large
    // disc whole.
    g.setColour (fill);

    if (on)
    {
        g.fillEllipse (0.0f, 0.0f, 30.0f, 30.0f);
        g.setColour (ring);
        g.drawEllipse (5.0f, 5.0f, 20.0f, 20.0f, 4.0f);
    }
    else
    {
        g.fillEllipse (7.0f, 7.0f, 16.0f, 16.0f);
    }

    g.setColour (juce::Colours::black);
    g.fillEllipse (10.5f, 10.5f, 9.0f, 9.0f);
}

void drawImageFitted (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> box)
{
    // The image keeps its proportions and is centred in the box, so a box of another shape leaves
    // empty margins.
    if (image.isValid() && ! box.isEmpty())
        g.drawImage (image, box.toFloat(), juce::RectanglePlacement::centred);
}

// The rename, copy and delete buttons: the embedded icon with its label over the lower part.
void paintIconButton (juce::Graphics& g, juce::Button& button, juce::Image& icon, const char* resource, const char* label, int labelY, int labelH)
{
    const auto height = button.getHeight();
    // Asking again at each paint is cheap because the decoded picture comes from the cache; the
    // reference kept in the button's icon stops the cache from dropping it between paints.
    icon = BinaryDataHelper::getDisplayDependentFromMemory (resource, height);
    drawImageFitted (g, icon, button.getLocalBounds());

    g.setColour (button.findColour (qv_ColourIds::brightTextColourId));
    // The label's height follows the button's: 110 pixels give a font height of 20. The lower
    // limit keeps the font height above zero when the button has no height yet.
    g.setFont (g.getCurrentFont().withHeight (juce::jlimit (0.1f, 10000.0f, (float) height / 5.5f)));
    // One line and a minimum scale of 1.0 mean that a label too wide for the button is shortened,
    // not squeezed.
    g.drawFittedText (label, 0, labelY, button.getWidth(), labelH, juce::Justification::centred, 1, 1.0f);
}
} // namespace

TextButtonWithBorder::TextButtonWithBorder (const juce::String& text)
    : juce::Button (text)
{
    setButtonText (text);
}

TextButtonWithBorder::~TextButtonWithBorder() = default;

void TextButtonWithBorder::paintButton (juce::Graphics& g, bool, bool)
{
    g.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    g.setColour (borderedTextColour (*this));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, true);
    drawBorder (g, *this);
}

void TextButtonWithBorder::resized()
{
}

ImageAndTextButtonWithBorder::ImageAndTextButtonWithBorder (const juce::String& text)
    : juce::Button (text)
{
    setButtonText (text);
}

ImageAndTextButtonWithBorder::~ImageAndTextButtonWithBorder() = default;

void ImageAndTextButtonWithBorder::setImage (const juce::Image& newImage, float heightProportion)
{
    if (! newImage.isValid())
        return;

    image = newImage;
    imageHeightProportion = heightProportion;
    imageAspectRatio = (float) image.getWidth() / (float) image.getHeight();
    resized();
    repaint();
}

// Runs both when JUCE changes the bounds and when setImage() calls it, so the image and the bounds
// may be set in either order.
void ImageAndTextButtonWithBorder::resized()
{
    if (! image.isValid())
        return;

    imageHeight = (float) getHeight() * imageHeightProportion;
    imageWidth = imageHeight * imageAspectRatio;
}

void ImageAndTextButtonWithBorder::paintButton (juce::Graphics& g, bool, bool)
{
    const auto width = getWidth(), height = getHeight();
    const auto font = qv_lookAndFeelHelpers::getDefaultMediumFont();
    g.setFont (font);
    g.setColour (borderedTextColour (*this));

    // Rounded up, since a box even a fraction too narrow could cut the text off with an ellipsis.
    const auto textW = (int) std::ceil (font.getStringWidthFloat (getButtonText()));
    auto textLeft = 0;

    // With centreTextOnly the text is centred by itself and the image is not drawn at all.
    if (centreTextOnly)
    {
        textLeft = width / 2 - textW / 2;
    }
    else
    {
        // Text, a gap of 20 and the image are centred as one group. In a width of 200 with text 60
        // and image 40 the group is 120, so the text starts at 40 and the image at 120.
        const auto group = textW + (int) imageWidth + 20;
        textX = width / 2 - group / 2;
        imageX = textX + textW + 20;
        textLeft = textX;

        if (image.isValid())
            drawImageFitted (g, image, { imageX, height / 2 - (int) (imageHeight * 0.5f), (int) imageWidth, (int) imageHeight });
    }

    g.drawText (getButtonText(), textLeft, 0, textW, height, juce::Justification::centredLeft, true);
    drawBorder (g, *this);
}

RadioButton::RadioButton()
{
    // A click flips the state; clearing the other buttons of a set takes a JUCE radio group id,
    // which is not set here.
    setClickingTogglesState (true);
}

RadioButton::~RadioButton() = default;

void RadioButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto midY = (float) getHeight() / 2.0f;
    g.setColour (findColour (qv_ColourIds::darkestColourId));
    g.drawEllipse (1.5f, midY - 10.0f, 20.0f, 20.0f, 3.0f);

    if (getToggleState())
    {
        g.setColour (findColour (qv_ColourIds::accentColourId));
        // The dot's centre, 6.5 + 5, is x = 11.5, the same as the ring's, 1.5 + 10. Change both
        // together.
        g.fillEllipse (6.5f, midY - 5.0f, 10.0f, 10.0f);
    }

    drawToggleText (g, *this, findColour (qv_ColourIds::brightTextColourId));
}

CheckBoxButton::CheckBoxButton()
{
    setClickingTogglesState (true);
}

CheckBoxButton::~CheckBoxButton() = default;

// The base class treats Return as a click. Returning false reports the key as unused, so JUCE
// offers it to the parent components instead.
bool CheckBoxButton::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
        return false;
    return juce::ToggleButton::keyPressed (key);
}

void CheckBoxButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto midY = (float) getHeight() / 2.0f;
    g.setColour (findColour (qv_ColourIds::darkestColourId));
    g.drawRoundedRectangle (1.5f, midY - 10.0f, 20.0f, 20.0f, 2.0f, 1.5f);

    if (getToggleState())
    {
        g.setColour (findColour (qv_ColourIds::accentColourId));
        // Centred on the box: 4.8 + 6.7 is 11.5, as is 1.5 + 10.
        g.fillRoundedRectangle (4.8f, midY - 6.7f, 13.4f, 13.4f, 1.5f);
    }

    drawToggleText (g, *this, juce::Colours::black);
}

CustomTextButton::CustomTextButton() = default;
CustomTextButton::~CustomTextButton() = default;

void CustomTextButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (findColour (qv_ColourIds::brightTextColourId));
    g.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 10);
}

LFOButton::LFOButton() = default;
LFOButton::~LFOButton() = default;

void LFOButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The look follows isActive and not the toggle state, so a change of that flag shows only
    // after a repaint.
    paintSelectorDot (g, isActive, fillColour, ringColour);

    g.setColour (findColour (qv_ColourIds::textColourId));
    g.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    g.drawFittedText (getButtonText(), 37, 0, getWidth(), getHeight(), juce::Justification::centredLeft, 10);
}

MappingCurveSelectButton::MappingCurveSelectButton()
{
    setClickingTogglesState (true);
}

MappingCurveSelectButton::~MappingCurveSelectButton() = default;

void MappingCurveSelectButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The ring: each channel times 4/7, truncated, alpha kept.
    const auto darken = [] (juce::uint8 c)
    { return (juce::uint8) ((int) c * 4 / 7); };
    // A channel of 255 becomes 1020 / 7, truncated to 145.
    const juce::Colour ring (darken (buttonColour.getRed()), darken (buttonColour.getGreen()), darken (buttonColour.getBlue()), buttonColour.getAlpha());
    paintSelectorDot (g, getToggleState(), buttonColour, ring);
}

ImageButtonWithBorder::ImageButtonWithBorder() = default;
ImageButtonWithBorder::~ImageButtonWithBorder() = default;

void ImageButtonWithBorder::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The picture goes first, or it could cover the border.
    juce::ImageButton::paintButton (g, highlighted, down);
    g.setColour (findColour (qv_ColourIds::borderColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f, 5.0f, 1.0f);
}

ImageButtonNoBorder::ImageButtonNoBorder() = default;
ImageButtonNoBorder::~ImageButtonNoBorder() = default;

void ImageButtonNoBorder::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto width = getWidth(), height = getHeight();
    g.setColour (findColour (qv_ColourIds::darkestColourId));

    // The square fill covers the two corners on the flat side, and the rounded fill below supplies
    // the others: "top" on a 40 x 40 button fills the upper 20 rows, leaving just the bottom
    // corners round. Another value of flatSide leaves all four round.
    if (flatSide == "top")
        g.fillRect (0, 0, width, height / 2);
    else if (flatSide == "bottom")
        g.fillRect (0, height / 2, width, height / 2);
    else if (flatSide == "right")
        g.fillRect (width / 2, 0, width / 2, height);
    else if (flatSide == "left")
        g.fillRect (0, 0, width / 2, height);

    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 5.0f);
    // Painted last so that the picture lies on top of the background.
    juce::ImageButton::paintButton (g, highlighted, down);
}

// The link text is left empty because paintButton() draws the picture and no text.
HyperLinkButtonWithImageAndBorder::HyperLinkButtonWithImageAndBorder (const juce::Image& newImage, const juce::URL& url)
    : juce::HyperlinkButton ({}, url)
    , image (newImage)
{
}

HyperLinkButtonWithImageAndBorder::~HyperLinkButtonWithImageAndBorder() = default;

void HyperLinkButtonWithImageAndBorder::paintButton (juce::Graphics& g, bool, bool)
{
    drawImageFitted (g, image, getLocalBounds());
    g.setColour (findColour (qv_ColourIds::borderColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f, 5.0f, 1.0f);
}

void HyperLinkButtonWithImageAndBorder::clicked()
{
    // Never the base class's launch: it hands the address to a shell.
    const auto url = getURL();
    // A click on a button with an empty URL does nothing.
    if (! url.isEmpty())
        ui::openInBrowser (url);
}

ListSettingsButton::ListSettingsButton (const juce::String& name)
    : juce::Button (name)
{
    // A row's button: the list is one Tab stop, its rows' buttons are for the mouse.
    setWantsKeyboardFocus (false);
}

ListSettingsButton::~ListSettingsButton() = default;

void ListSettingsButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto height = getHeight();
    // The dot size is a whole number of pixels. At height 52 it is 4, and yMid is 26 - 2 = 24, the
    // top of the middle dot, which puts its centre at 26, half the height. Below a height of 13
    // the size is 0 and nothing shows.
    const auto d = (float) (height / 13);
    const auto yMid = (float) (height / 2 - height / 26);
    const auto x = (float) getWidth() - 3.5f * d;

    g.setColour (dotColour);
    g.fillEllipse (x, yMid - 2.3f * d, d, d);
    g.fillEllipse (x, yMid, d, d);
    g.fillEllipse (x, yMid + 2.3f * d, d, d);
}

RenameButton::RenameButton (const juce::String& name)
    : juce::Button (name)
{
    setWantsKeyboardFocus (false);
}

RenameButton::~RenameButton() = default;

void RenameButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto height = getHeight();
    // height / 6 is an integer division, so the label moves down in steps: heights 60 to 65 all
    // place it at 45.
    paintIconButton (g, *this, icon, "renameicon_png", "RENAME", (int) (4.5 * (height / 6)), (int) (height / 10.0));
}

CopyButton::CopyButton (const juce::String& name)
    : juce::Button (name)
{
    setWantsKeyboardFocus (false);
}

CopyButton::~CopyButton() = default;

void CopyButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto height = getHeight();
    // The position is computed in floating point and truncated once: height 64 gives 288 / 6 = 48.
    paintIconButton (g, *this, icon, "copyicon_png", "COPY", (int) (4.5 * height / 6.0), (int) (height / 10.0));
}

DeleteButton::DeleteButton (const juce::String& name)
    : juce::Button (name)
{
    setWantsKeyboardFocus (false);
}

DeleteButton::~DeleteButton() = default;

void DeleteButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto height = getHeight();
    paintIconButton (g, *this, icon, "deleteicon_png", "DELETE", (int) (4.5 * (height / 6)), height / 10);
}

RedButton::RedButton (const juce::String& text)
    : juce::TextButton (text)
{
}

RedButton::~RedButton() = default;

// Return and Space are reported as unused, so neither presses the button here and both can go on
// to the parent components.
bool RedButton::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey)
        return false;
    return juce::TextButton::keyPressed (key);
}

void RedButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The cancel form swaps the colours: white fill with red outline and text, in place of red
    // fill with white text.
    const auto cancel = isCancel();
    const auto width = (float) getWidth(), height = (float) getHeight();

    g.setColour (cancel ? juce::Colours::white : findColour (qv_ColourIds::redColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, 5.0f);

    if (cancel)
    {
        g.setColour (findColour (qv_ColourIds::redColourId));
        // Inset by half a pixel, so the one-pixel stroke lies wholly inside the bounds.
        g.drawRoundedRectangle (0.5f, 0.5f, width - 1.0f, height - 1.0f, 5.0f, 1.0f);
    }

    // The disabled colour is laid over fill and outline but before the text, which keeps its
    // normal colour on top.
    if (! isEnabled())
    {
        g.setColour (findColour (qv_ColourIds::redDisabledColourId));
        g.fillRoundedRectangle (0.0f, 0.0f, width, height, 5.0f);
    }

    g.setColour (cancel ? findColour (qv_ColourIds::redColourId) : juce::Colours::white);
    g.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
}

WhiteButton::WhiteButton (const juce::String& text)
    : juce::TextButton (text)
{
}

WhiteButton::~WhiteButton() = default;

// Enabled, hovered and pressed states all look the same, as none of them is consulted here.
void WhiteButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 5.0f);
    g.setColour (findColour (qv_ColourIds::redColourId));
    g.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
}
