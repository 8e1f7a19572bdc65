// One "Modifier" tab of the preset editor: the modifier's control on the device, the three parameters
// its curves drive, the mapping-curve editor with its point values, and the wire drawn between them.
#pragma once

#include "modifiers/ModifierData.h"
#include "modifiers/ModifierMappingWindow.h"

#include "model/DataModel.h"
#include "ui/Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <tuple>

/*  The tab's name is its kind ("MAPPING", "WEMP", "EXPRESSION PEDAL"; any other shows no control). The
    tab changes the active slot's modifier directly for a chosen parameter or a typed point value and
    reports every edit through the application commands, which the editor page turns into model
    changes and refreshes; any of those commands may delete this view, so nothing runs after one once
    the view is gone. Message thread only. */
class ModifierView : public juce::Component
    , public juce::ChangeBroadcaster
    , public juce::Label::Listener
    , public juce::ComboBox::Listener
{
public:
    ModifierView (juce::String tabName, int tabIndex);
    ~ModifierView() override;

    //==============================================================================
    // What the editor page's tab builder and the main content call.

    // Builds the record of one of the tab's modifiers from the model and appends it; the first becomes
    // the active one (curve 0), brings the point labels and hands its live position to the editor.
    void appendModifierRecord (const juce::String& id, const juce::String& type);
    // Refills the three boxes: "No selection" (id 1), then name k with id k + 2.
    void setParameterNames (const juce::StringArray& names);
    // The footswitch picture follows the device's footswitch state, on a tab of the footswitch alone.
    void onWempSwitchStateChanged();

    void populateModifierSelectionUi();
    void addLabels();
    void updateMappingWindowValueLabels (const juce::StringArray& pointTexts, const juce::String& minimumText, const juce::String& maximumText);

    juce::String getActiveModifierId() const;
    juce::String getSelectedModifierID() const;
    int getSelectedParameter() const;
    // The active record and its curve; both untouched when no record has a curve flag.
    void getIndexesForActiveTabParameter (int& modifierIndex, int& curveIndex) const;
    void setActiveParameter (int curve);

    // The point and range texts of the modifier's curve, shown through updateMappingWindowValueLabels.
    void showTextsOf (const juce::String& id, int curve);
    // Each box selects the parameter its curve drives in the model, "No selection" when none.
    void selectBoxesFromModel (const juce::String& id);

    void parameterSelectionButtonClicked();
    void modifierSelectionButtonClicked();
    void onExpressionPedalSenseChanged();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void labelTextChanged (juce::Label* label) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    // A point text as value and unit: "12.5 ms" gives "12.5" and "ms", "Off" gives "Off" and "".
    static std::pair<juce::String, juce::String> splitPointText (const juce::String& text);

    //==============================================================================
    std::unique_ptr<ModifierMappingWindow> curveEditor;
    juce::SharedResourcePointer<DataModel> dataModel;
    juce::Image linkIcon;
    std::unique_ptr<juce::ComboBox> parameterBox1, parameterBox2, parameterBox3;
    std::unique_ptr<MappingCurveSelectButton> curveButton1, curveButton2, curveButton3;
    juce::OwnedArray<juce::ImageButton> modifierButtons;
    juce::OwnedArray<juce::ImageButton> inactiveKnobButtons;
    juce::OwnedArray<juce::Label> knobNameLabels;
    juce::Array<modifierData> modifierRecords;
    juce::OwnedArray<juce::Label> pointValueLabels;
    juce::OwnedArray<juce::Label> pointUnitLabels;
    std::unique_ptr<juce::Label> maximumLabel;
    std::unique_ptr<juce::Label> minimumLabel;
    std::unique_ptr<juce::Label> mappingHeading;
    std::unique_ptr<juce::Label> rangeHeading;
    juce::OwnedArray<juce::Image> knobPictures;
    juce::OwnedArray<juce::Image> togglePictures;
    juce::OwnedArray<juce::Image> footswitchPictures;
    juce::OwnedArray<juce::Image> pedalPictures;
    int margin = 15;
    int buttonAreaLeft = 0, buttonAreaRight = 0, buttonAreaTop = 0, buttonAreaBottom = 0;
    int firstButtonWidth = 0, firstButtonHeight = 0;
    juce::String tabName;
    int tabIndex = 0;
    int curveButtonGroup = 42;

    static constexpr int modifierButtonGroup = 0x4321;

private:
    // Invokes the command synchronously; false when the view did not survive it.
    bool invokeCommand (juce::CommandID command);
    juce::ComboBox* boxForCurve (int curve) const;
    MappingCurveSelectButton* buttonForCurve (int curve) const;
    void deletePointLabels();
    int indexOfFirstModifierButtonOn() const;
    void paintWire (juce::Graphics& g, const juce::Component& button, int buttonIndex) const;
    void paintRow (juce::Graphics& g, const juce::OwnedArray<juce::Image>& pictures, int n, int top, int width) const;
    // The picture fitted into an image of the size by the placement, drawn in the colour as a mask or,
    // with a transparent colour, in its own colours. Kept per picture, size and colour: resampling the
    // large artwork on every paint would cost most of a drag's frame.
    const juce::Image& fittedPicture (const juce::Image& source, juce::Point<int> size, juce::RectanglePlacement placement, juce::Colour mask) const;

    mutable std::map<std::tuple<const void*, int, int, int, juce::uint32>, std::pair<juce::Image, juce::Image>> fittedPictures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModifierView)
};
