// The editor's switches that no preset parameter binds by itself: the on/off slide switch, the DIP
// switch that mirrors a hardware switch, the clickable DIP switch, and the DIP switch bound to one
// setting of a command-protocol device.
#pragma once

#include "model/DataModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  A press posts the command id to the parent (asynchronously); the parent decides, sets onState and
    calls controlValueChanged or dataValueChanged to move the thumb. Message thread only. */
class GenericControlComponentBase : public juce::Component
{
public:
    GenericControlComponentBase();

    virtual void controlValueChanged() {}
    virtual void dataValueChanged() {}

    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // Ids drawn from one process-wide counter above this base, so two switches never share one.
    static constexpr int firstCommandId = 0x30000000;
    static int nextCommandId();

    bool onState = false;
    int commandId = -1; // -1: the switch posts nothing

    static constexpr int thumbAnimationMs = 150;

protected:
    void postPress();
    // Tells accessibility clients the state may have changed.
    void announceState();

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericControlComponentBase)
};

// The slide switch's thumb: a press on it is a press on the switch.
class uiControlComponentOnOffThumb : public juce::Component
{
public:
    uiControlComponentOnOffThumb();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::Image image;
    juce::Image disabledImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (uiControlComponentOnOffThumb)
};

class GenericOnOff : public GenericControlComponentBase
{
public:
    explicit GenericOnOff (const juce::String& title);
    ~GenericOnOff() override;

    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void controlValueChanged() override;
    void dataValueChanged() override;

    // Where the thumb sits for a state at the current size.
    juce::Rectangle<int> thumbBoundsFor (bool on) const;
    juce::Rectangle<int> trackBounds() const { return { 0, trackTop, trackWidth, trackHeight }; }

    juce::Label titleLabel;
    juce::Image trackImage;
    juce::Image disabledTrackImage;
    uiControlComponentOnOffThumb thumb;
    juce::ComponentAnimator animator;

    // clang-format off
    static constexpr float trackHeightPerTrackWidth = 0.4848485f;
    static constexpr float thumbWidthPerThumbHeight = 0.9318182f;
    static constexpr float thumbWidthPerTrackHeight = 0.8541667f;
    // clang-format on

    int trackTop = 0;
    int trackHeight = 33;
    int trackWidth = 68;
    int thumbXOff = 3;
    int thumbXOn = 36;

private:
    void moveThumb();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericOnOff)
};

// The thumb of a DipSwitch (dark) and of a VirtualDipSwitch (light).
class uiControlComponentDipSwitchThumb : public juce::Component
{
public:
    uiControlComponentDipSwitchThumb();
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (uiControlComponentDipSwitchThumb)
};

class uiControlComponentDipSwitchThumbActive : public juce::Component
{
public:
    uiControlComponentDipSwitchThumbActive();
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (uiControlComponentDipSwitchThumbActive)
};

// The geometry the two DIP switches share.
struct DipSwitchGeometry
{
    // clang-format off
    static constexpr float trackWidthPerTrackLength = 0.4848485f;
    static constexpr float thumbHeightPerThumbWidth = 1.0731708f;
    static constexpr float thumbHeightPerTrackWidth = 0.8541667f;
    static constexpr int trackTop    = 28;
    static constexpr int trackLength = 68;
    static constexpr int trackWidth  = 33;
    static constexpr int thumbYOn    = 31;
    static constexpr int thumbYOff   = 63;
    static constexpr int labelGap    = 16; // from the track to its labels
    static constexpr int labelRightGap = 5;
    // clang-format on

    static juce::Rectangle<int> thumbBounds (bool on);
    static juce::Rectangle<int> upperLabelBounds (int width);
    static juce::Rectangle<int> lowerLabelBounds (int width);
    static juce::Rectangle<int> trackBounds() { return { 0, trackTop, trackWidth, trackLength }; }
    static void setUpLabel (juce::Label& label);
};

/*  Shows a hardware DIP switch of the device; it posts nothing. Its holder sets the state through
    setOnState when the device reports the switch. */
class DipSwitch : public juce::Component
{
public:
    DipSwitch();
    ~DipSwitch() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Sets the state and moves the thumb there in 150 ms.
    void setOnState (bool on);

    bool onState = false;
    juce::Label upperLabel;
    juce::Label lowerLabel;
    uiControlComponentDipSwitchThumb thumb;
    juce::ComponentAnimator animator;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DipSwitch)
};

// A DIP switch a person can press; on is the upper position.
class VirtualDipSwitch : public GenericControlComponentBase
{
public:
    VirtualDipSwitch (const juce::String& upperText, const juce::String& lowerText);
    ~VirtualDipSwitch() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void controlValueChanged() override;
    void dataValueChanged() override;

    const juce::String upperText;
    const juce::String lowerText;
    juce::Label upperLabel;
    juce::Label lowerLabel;
    uiControlComponentDipSwitchThumbActive thumb;
    juce::ComponentAnimator animator;

private:
    void moveThumb();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualDipSwitch)
};

/*  A DIP switch bound to one device setting (1 upper, 0 lower), under the setting's name. Inert until it
    has a value from the device; a press writes the connected product first and only then tells the
    parent, which sends the setting. Message thread only. */
class CommandProtocolSettingsControl : public juce::Component
{
public:
    CommandProtocolSettingsControl (const juce::String& groupName,
                                    const juce::String& key,
                                    const juce::String& upperText,
                                    const juce::String& lowerText,
                                    const juce::String& settingName = {});

    void paint (juce::Graphics&) override {}
    void resized() override;
    void handleCommandMessage (int commandId) override;

    // Reads the setting from the connected product; a value of 0 or 1 becomes the initial state and
    // makes the control live. False, and the control stays as it is, for any other value or none.
    bool loadValueFromDevice();

    // The height of the name line above the switch's track.
    static constexpr int nameHeight = 26;
    // A number control's field below that line.
    static constexpr int numberGap = 2;
    static constexpr int numberHeight = 33;
    static constexpr int numberMaximumWidth = 160;

    VirtualDipSwitch dipSwitch;
    juce::Label nameLabel;
    const juce::String groupName;
    const juce::String key;
    bool initialValue = false;
    bool hasValue = false;
    juce::SharedResourcePointer<DataModel> dataModel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandProtocolSettingsControl)
};

/*  A number bound to one device setting that takes a range of values, under the setting's name. Inert
    until the device gave a value inside the range; a change writes the connected product first and
    only then posts commandId to the parent, which sends the setting. Message thread only. */
class CommandProtocolNumberSettingControl : public juce::Component
{
public:
    CommandProtocolNumberSettingControl (const juce::String& groupName, const juce::String& key, const juce::String& settingName, int minimum, int maximum);

    void resized() override;

    // Reads the setting from the connected product; a value inside the range becomes the number shown
    // and makes the control live. False, and the control stays as it is, otherwise.
    bool loadValueFromDevice();

    juce::Label nameLabel;
    juce::Slider number { juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft };
    const juce::String groupName;
    const juce::String key;
    const int minimum;
    const int maximum;
    int commandId = -1;
    bool hasValue = false;
    juce::SharedResourcePointer<DataModel> dataModel;

private:
    void numberChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandProtocolNumberSettingControl)
};
