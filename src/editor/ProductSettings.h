// The editor's "Product settings" tab: the device's own settings rather than the preset's (hardware DIP
// switches, status switches, the expression pedal's calibration, command-protocol settings, and the rows
// a multi-effect device describes in JSON).
#pragma once

#include "editor/GenericControls.h"
#include "model/DataModel.h"
#include "ui/Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One status-parameter switch of the selected slot; at most one of the two switches exists.
struct StatusParameterControl
{
    int index = -1;
    juce::String name;
    bool isVirtualDipSwitch = false;
    bool isOnOffSwitch = false;
    std::unique_ptr<VirtualDipSwitch> virtualDipSwitch;
    std::unique_ptr<GenericOnOff> onOffSwitch;

    // The switch, whichever it is; null for a record without one.
    GenericControlComponentBase* getSwitch() const;
};

// One row of the layout the device describes: a group header, or a control with its drop-down.
class productSettingsComponent : public juce::Component
    , public juce::ComboBox::Listener
{
public:
    productSettingsComponent (juce::String kind, juce::String name, juce::String dropDownName, int id);
    ~productSettingsComponent() override;

    void resized() override;
    // A user's choice stays on screen only: the device reports its values itself.
    void comboBoxChanged (juce::ComboBox*) override {}

    // values become the texts; the box is refilled (ids 1, 2 ...) and item index + 1 selected when the
    // index is below their number (-1 selects nothing).
    void setValues (const juce::StringArray& texts, int index);

    static constexpr const char* headerKind = "Header";
    static constexpr const char* controlKind = "Control";

    const int id;
    const juce::String kind;
    const juce::String name;
    juce::Label nameLabel;
    juce::Label dropDownNameLabel;
    juce::ComboBox comboBox;
    juce::StringArray values;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (productSettingsComponent)
};

/*  Built from the model when the editor is rebuilt; afterwards it follows only the device reports the
    application passes in. The status and settings switches hand their messages synchronously to the
    listener (the application's gateway), which may rebuild the editor, and so delete this tab, inside
    that call. Message thread only. */
class ProductSettings : public juce::Component
{
public:
    // commandProtocolSettingsToShow: the tab entry's list of {"groupName", "key"} objects (any var).
    ProductSettings (juce::MessageListener* gatewayListener, const juce::var& commandProtocolSettingsToShow = {});
    ~ProductSettings() override;

    // Applies one settings-page JSON text from the device (message type 9).
    void update (juce::String json);
    void handleCommandMessage (int id) override;
    // Refreshes the pedal picture and whether the calibrate button works (message type 17).
    void onExpressionPedalSenseChanged();
    void resized() override;

    // Appends a control for each listed device setting the device has: a switch under the setting's name
    // for two values (their names, or "On" and "Off"), a number for a range.
    void addCommandProtocolSettings (const juce::var& settingsToShow);

    juce::SharedResourcePointer<DataModel> dataModel;
    juce::MessageListener* const listener;
    std::unique_ptr<DipSwitch> bypassModeSwitch;
    std::unique_ptr<DipSwitch> killDrySwitch;
    std::vector<std::unique_ptr<StatusParameterControl>> statusParameterControls;
    std::unique_ptr<ImageAndTextButtonWithBorder> calibrateButton;
    juce::OwnedArray<productSettingsComponent> layoutRows;
    juce::OwnedArray<CommandProtocolSettingsControl> settingsControls;
    // Settings whose values span a range: after the switches.
    juce::OwnedArray<CommandProtocolNumberSettingControl> numberControls;

    static constexpr int switchHeight = 120;
    static constexpr int settingsControlStep = 180;

private:
    void applyLayout (const juce::var& groups);
    void applyValues (int id, const juce::var& values, int index);
    void applyValueIndex (int id, int index);
    bool connectedToMultiEffect();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductSettings)
};
