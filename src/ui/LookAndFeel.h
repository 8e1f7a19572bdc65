// The application's dark blue-grey look: the palette, the redrawn standard widgets, the shared fonts and
// colours. The main content owns the one instance and makes it the default.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Colour values shared by the look and feel and the buttons.
namespace qv_colours
{
inline constexpr juce::uint32 darkest = 0xff0e222c;
inline constexpr juce::uint32 panel = 0xff16323f;
inline constexpr juce::uint32 loginGround = 0xff14222b; // the login page, a shade apart from the others
inline constexpr juce::uint32 border = 0xff2a657b;
inline constexpr juce::uint32 disabled = 0xff445b65;
inline constexpr juce::uint32 dimmed = 0xff35454d;
inline constexpr juce::uint32 windowGrey = 0xff595c5d;
inline constexpr juce::uint32 toggleOn = 0xff999999;
inline constexpr juce::uint32 text = 0xffcfcfcf;
inline constexpr juce::uint32 softText = 0xffb2b2b2; // links, and picked text on a light field
inline constexpr juce::uint32 darkText = 0xff333333; // text on the light grey fields
inline constexpr juce::uint32 brightText = 0xffe2e2e2;
inline constexpr juce::uint32 accent = 0xff67c7ea;
inline constexpr juce::uint32 red = 0xff9b0000;
inline constexpr juce::uint32 redDisabled = 0xffe4b6b2; // the red button's face while it is disabled
inline constexpr juce::uint32 focusFrame = 0xffbe9f5c; // apart from the accent (connected) and the bright (picked) frames
// The curves, bands and traces of the modifier displays.
inline constexpr juce::uint32 curveBlue = 0xff527bb6;
inline constexpr juce::uint32 curveGold = 0xffbe9f5c;
inline constexpr juce::uint32 curveRed = 0xffe34f3d;
// The rings round the curves' selector dots, darker shades of the curves.
inline constexpr juce::uint32 curveBlueRing = 0xff21395a;
inline constexpr juce::uint32 curveGoldRing = 0xff8b7037;
inline constexpr juce::uint32 curveRedRing = 0xffae3628;
} // namespace qv_colours

// The palette as colour ids of the program's own, in a range JUCE's ids (0x1000000 to 0x100ffff) leave
// free: views paint with findColour (qv_ColourIds::panelColourId) and qv_LookAndFeel sets each id once
// from the palette above.
struct qv_ColourIds
{
    enum ColourIds
    {
        darkestColourId = 0x5100000,
        panelColourId,
        loginGroundColourId,
        borderColourId,
        disabledColourId,
        dimmedColourId,
        windowGreyColourId,
        toggleOnColourId,
        textColourId,
        brightTextColourId,
        accentColourId,
        redColourId,
        redDisabledColourId,
        focusFrameColourId,
        curveBlueColourId,
        curveGoldColourId,
        curveRedColourId
    };
};

namespace qv_lookAndFeelHelpers
{
juce::Font getDefaultSmallFont();
juce::Font getDefaultSmallMediumFont();
juce::Font getDefaultMediumFont();
juce::Font getDefaultListPrimaryFont();
juce::Font getDefaultLargeFont();

void setDefaultSmallFont (juce::Graphics& g, bool bold);
void setDefaultMediumFont (juce::Graphics& g, bool bold);
// These two are always bold; the flag is kept for the callers' symmetry.
void setDefaultListPrimaryFont (juce::Graphics& g, bool bold);
void setDefaultLargeFont (juce::Graphics& g, bool bold);

// The lettering faces of the board and the artist preset names, from embedded fonts. Made on first use,
// not during static initialisation: JUCE's font list must exist first and must outlive them.
juce::Font orbaltFont1();
juce::Font orbaltFont2();
juce::Font orbaltFont3();

// The keyboard focus frame inside the rectangle: a ring in the focus colour with a dark line inside it, so it
// shows on the dark pages and on a dialog's white body alike.
void drawFocusFrame (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);
} // namespace qv_lookAndFeelHelpers

class qv_LookAndFeel : public juce::LookAndFeel_V3
{
public:
    qv_LookAndFeel();
    ~qv_LookAndFeel() override;

    // Sets the program's colour ids (qv_ColourIds) from the palette: this look and feel has them, and so
    // does JUCE's own default, which paints a view shown before or after this one is the default.
    static void setPaletteColours (juce::LookAndFeel& lookAndFeel);

    // Makes this the default look and feel and drops the faces JUCE cached before, so a font looked up
    // earlier under "Arial" no longer keeps its empty face.
    void makeDefault();

    // "Arial", the Helveticas and the default sans-serif name get the embedded Liberation Sans; "Andale
    // Mono" and the default monospaced name the embedded Liberation Mono (Linux matches names exactly).
    // Characters those faces lack (Japanese, Chinese, Korean, symbols) come from installed faces.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress, const juce::String& textToShow) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isMouseButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX, int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    juce::Button* createFileBrowserGoUpButton() override;
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File&, const juce::String& filename, juce::Image* icon, const juce::String& fileSizeDescription, const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected, int itemIndex, juce::DirectoryContentsDisplayComponent&) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;
    // The focus frame round the focused control, a little outside it.
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override;
    // As wide as the label in at most two lines, so the tabs of a narrow editor share its bar.
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;

    // A document window's own close, minimise and maximise buttons: a grey disc with a black symbol.
    class GlassWindowButton : public juce::Button
    {
    public:
        GlassWindowButton (const juce::String& name, const juce::Path& normal, const juce::Path& toggled);
        ~GlassWindowButton() override;

        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        juce::Path normalShape, toggledShape;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassWindowButton)
    };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (qv_LookAndFeel)
};
