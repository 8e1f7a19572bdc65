// The editor's widget for one parameter of one effect of the selected slot: a knob with value and unit
// texts, an on/off switch, or a drop-down of every value. Each writes the step the user chose into the
// model and re-reads the model when its owner says the value may have changed.
#pragma once

#include "editor/GenericControls.h"
#include "editor/MouseOverHandler.h"
#include "editor/ParameterInfo.h"
#include "ui/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SliderPopup;

/*  The parameter view builds a control only for a parameter the effect has, so the indices are valid
    when it is built. Every user change and every dataValueChanged sends a change message (asynchronous,
    coalesced); the view listens. Message thread only: the display texts go through the value
    converters. */
class ParameterControlComponentBase : public juce::Component
    , public juce::ChangeBroadcaster
    , public juce::MultiTimer
{
public:
    ParameterControlComponentBase (int effect, int parameter, const juce::String& name);
    ~ParameterControlComponentBase() override;

    // The user changed the control: write the model and tell the listeners.
    virtual void controlValueChanged() = 0;
    // The model may hold a new value: re-read it and tell the listeners.
    virtual void dataValueChanged() = 0;
    void timerCallback (int) override {}

    // Help texts are never triggered from here.
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}

    ParameterInfo& getInfo() { return *parameterInfo.getFirst(); }
    const ParameterInfo& getInfo() const { return *parameterInfo.getFirst(); }

    juce::Rectangle<int> getMarkerBounds() const { return { markerX, markerY, markerWidth, markerHeight }; }

    bool virtualFrontOnly = false; // only changes the drawing
    int nameLabelHeight = 17;
    juce::SharedResourcePointer<DataModel> dataModel;
    juce::Image markerImage;
    int markerX = 0;
    int markerY = 0;
    int markerWidth = 0;
    int markerHeight = 0;
    juce::OwnedArray<ParameterInfo> parameterInfo;
    MouseOverHandler* mouseOverHandler = nullptr; // the view's; not owned
    int elementIndex = -1; // the element of the view JSON this control was built from

    // clang-format off
    static constexpr juce::uint32 markerColour            = qv_colours::brightText;
    static constexpr juce::uint32 markerDisabledColour    = qv_colours::disabled;
    static constexpr juce::uint32 comboMarkerDisabledColour = qv_colours::panel;
    static constexpr juce::uint32 labelTextColour         = qv_colours::brightText;
    static constexpr int markerColourId                   = qv_ColourIds::brightTextColourId;
    static constexpr int markerDisabledColourId           = qv_ColourIds::disabledColourId;
    static constexpr int comboMarkerDisabledColourId      = qv_ColourIds::panelColourId;
    // clang-format on

protected:
    ActiveSlot& activeSlot() { return dataModel->connectedProduct.activeSlot; }
    bool writeModel (int step);
    // Height gives the width through the marker picture's proportions.
    void setMarker (int x, int y, int height);
    void drawMarker (juce::Graphics& g, int disabledColourId);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterControlComponentBase)
};

// A rotary knob; double click types a value. A model change glides the knob there in a few ticks.
class ParameterControlComponentSlider : public ParameterControlComponentBase
    , public juce::Slider::Listener
    , public juce::Label::Listener
{
public:
    ParameterControlComponentSlider (int effect, int parameter, const juce::String& name, SliderPopup* popup, int glideIntervalMs = 25);
    ~ParameterControlComponentSlider() override;

    void controlValueChanged() override;
    void dataValueChanged() override;
    void timerCallback (int timerId) override;
    void sliderValueChanged (juce::Slider*) override;
    void labelTextChanged (juce::Label*) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    static constexpr int glideTimerId = 2;

    juce::Label nameLabel;
    juce::Label valueLabel;
    juce::Label unitLabel;
    int glideStep = 0;
    juce::Slider slider;
    SliderPopup* sliderPopup = nullptr; // the view's; null when it has none
    const int glideInterval;

private:
    void showStep (int step);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterControlComponentSlider)
};

// An on/off slide switch: on for a value above 0.
class ParameterControlComponentOnOff : public ParameterControlComponentBase
{
public:
    ParameterControlComponentOnOff (int effect, int parameter, const juce::String& name);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;
    void controlValueChanged() override;
    void dataValueChanged() override;

    GenericOnOff onOff;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterControlComponentOnOff)
};

/*  A drop-down of every step of the parameter. Step k has the item id k - minimum + 1, so a range that
    starts below 0 never gets the id 0, which a combo box cannot select. */
class ParameterControlComponentComboBox : public ParameterControlComponentBase
    , public juce::ComboBox::Listener
{
public:
    ParameterControlComponentComboBox (int effect, int parameter, const juce::String& name);
    ~ParameterControlComponentComboBox() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void controlValueChanged() override;
    void dataValueChanged() override;
    void comboBoxChanged (juce::ComboBox*) override;

    int itemIdForStep (int step) const { return step - getInfo().minimum + 1; }
    int stepForItemId (int itemId) const { return itemId - 1 + getInfo().minimum; }

    juce::Label nameLabel;
    juce::ComboBox comboBox;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterControlComponentComboBox)
};
