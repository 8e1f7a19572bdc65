// The layout record of one parameter tab: its controls, where the flow layout puts them, which modifiers
// drive each parameter, and the whole as the parameter-view JSON its view reads.
#pragma once

#include <juce_core/juce_core.h>

// One control of a parameter tab.
struct parameterViewControl
{
    // 0 slider, 1 on/off switch, 2 combo box; 3, 4 and 5 are the same kinds starting a new row.
    int controlType = 0;
    int parameterIndex = 0; // preset parameters first, then status parameters
    juce::String name;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool startsNewRow = false;
    juce::Array<juce::String> visibleModifierIds; // driving modifiers that a modifier tab shows
    juce::Array<juce::String> hiddenModifierIds; // driving modifiers that no modifier tab shows
    bool onlyVisibleInDazevorAvovu = false; // developer-view controls; none is built by the editor

    JUCE_LEAK_DETECTOR (parameterViewControl)
};

/*  Owned by the editor view model, one per parameter tab, and rebuilt with it. Every operation ends by
    writing layoutJson again, so the text always matches the fields. Message thread only. */
class ViewModelParameterView
{
public:
    ViewModelParameterView (const juce::String& tabName, int effect, int subsection, int tab);

    // clang-format off
    static constexpr int horizontalBorderLeft = 32;
    static constexpr int verticalBorderTop    = 32;
    static constexpr int sliderSize           = 124;
    static constexpr int comboBoxWidth        = 268;
    static constexpr int comboBoxHeight       = 68;
    static constexpr int horizontalSpacing    = 20;
    static constexpr int verticalSpacing      = 40;
    // clang-format on

    // Sliders (types 0 and 3) are square; every other kind has the combo box's size.
    static int controlWidth (int type);
    static int controlHeight (int type);

    // Flows the controls into rows for the width and rebuilds the JSON. A row holds controls of one type:
    // a change of type, a control that starts a row, or too little width left starts the next one. A
    // width of 0 or less changes nothing; a view without controls gets the width and a height of 0.
    void resized (int width);

    // Writes the fields into layoutJson.
    void buildLayout();

    juce::String name;
    int effectIndex = -1;
    int subsectionIndex = -1; // -1: the whole effect
    int tabIndex = -1;
    juce::OwnedArray<parameterViewControl> controls;
    bool shouldShowSliderPopUp = false;
    int sliderPopupType = -1;
    int contentWidth = 0;
    int contentHeight = 0;
    juce::String layoutJson;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewModelParameterView)
};
