// The reusable buttons. Each draws itself completely, so it looks the same under any look and feel.
// Members are public: the owning pages set them directly.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Centred text with a rounded border.
class TextButtonWithBorder : public juce::Button
{
public:
    explicit TextButtonWithBorder (const juce::String& text);
    ~TextButtonWithBorder() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButtonWithBorder)
};

// Text and an image after it, centred as one group, with a rounded border.
class ImageAndTextButtonWithBorder : public juce::Button
{
public:
    explicit ImageAndTextButtonWithBorder (const juce::String& text);
    ~ImageAndTextButtonWithBorder() override;

    // A null image changes nothing.
    void setImage (const juce::Image& newImage, float heightProportion);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;

    juce::Image image;
    float imageHeightProportion = 0.0f, imageAspectRatio = 0.0f;
    float imageHeight = 0.0f, imageWidth = 0.0f;
    int textX = 0, imageX = 0;
    bool centreTextOnly = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageAndTextButtonWithBorder)
};

class RadioButton : public juce::ToggleButton
{
public:
    RadioButton();
    ~RadioButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RadioButton)
};

// Space ticks it; Return goes on to the dialog, where it presses the default button.
class CheckBoxButton : public juce::ToggleButton
{
public:
    CheckBoxButton();
    ~CheckBoxButton() override;

    bool keyPressed (const juce::KeyPress& key) override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CheckBoxButton)
};

// Text only: no background, no border.
class CustomTextButton : public juce::TextButton
{
public:
    CustomTextButton();
    ~CustomTextButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomTextButton)
};

class LFOButton : public juce::TextButton
{
public:
    LFOButton();
    ~LFOButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    bool isActive = true;
    juce::Colour fillColour { juce::Colours::pink }, ringColour { juce::Colours::pink };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOButton)
};

class MappingCurveSelectButton : public juce::ToggleButton
{
public:
    MappingCurveSelectButton();
    ~MappingCurveSelectButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Colour buttonColour { juce::Colours::pink };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappingCurveSelectButton)
};

class ImageButtonWithBorder : public juce::ImageButton
{
public:
    ImageButtonWithBorder();
    ~ImageButtonWithBorder() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButtonWithBorder)
};

// A dark rounded ground whose corners on flatSide ("top", "bottom", "left" or "right") are square.
class ImageButtonNoBorder : public juce::ImageButton
{
public:
    ImageButtonNoBorder();
    ~ImageButtonNoBorder() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::String flatSide;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButtonNoBorder)
};

// A link drawn as its image with a border. Clicking opens the address through ui::openInBrowser.
// JUCE 7.0.5's URL assignment (setURL) copies an empty block through memcpy with a null pointer, which
// the undefined-behaviour sanitizer stops; giving the address at construction avoids it.
class HyperLinkButtonWithImageAndBorder : public juce::HyperlinkButton
{
public:
    explicit HyperLinkButtonWithImageAndBorder (const juce::Image& image, const juce::URL& url = {});
    ~HyperLinkButtonWithImageAndBorder() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void clicked() override;

    juce::Image image;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HyperLinkButtonWithImageAndBorder)
};

// Three vertical dots at the right edge.
class ListSettingsButton : public juce::Button
{
public:
    explicit ListSettingsButton (const juce::String& name);
    ~ListSettingsButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Colour dotColour { 0x00000000 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListSettingsButton)
};

class RenameButton : public juce::Button
{
public:
    explicit RenameButton (const juce::String& name);
    ~RenameButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Image icon;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenameButton)
};

class CopyButton : public juce::Button
{
public:
    explicit CopyButton (const juce::String& name);
    ~CopyButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Image icon;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CopyButton)
};

class DeleteButton : public juce::Button
{
public:
    explicit DeleteButton (const juce::String& name);
    ~DeleteButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Image icon;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeleteButton)
};

// Red with white text; a "Cancel" button is white with a red outline and red text. Return and Space go on to
// the dialog or page it sits in, which presses it (or a dialog's default button) once per key.
class RedButton : public juce::TextButton
{
public:
    explicit RedButton (const juce::String& text);
    ~RedButton() override;

    // Drawn as a cancel button rather than as a main action.
    bool isCancel() const { return getButtonText() == "Cancel"; }

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RedButton)
};

class WhiteButton : public juce::TextButton
{
public:
    explicit WhiteButton (const juce::String& text);
    ~WhiteButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WhiteButton)
};
