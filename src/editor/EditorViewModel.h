// The editor's view model: the editor JSON that describes the tabs of the preset shown, and one layout
// record per parameter tab.
#pragma once

#include "editor/ViewModelParameterView.h"

#include "model/DataModel.h"

/*  Process-wide, reached through juce::SharedResourcePointer<EditorViewModel>: the first holder makes it,
    the last one deletes it. Built from the selected slot's active template and the product definitions
    of the model's own table; every model query takes the model's locks for that query only, and nothing
    is held across a build. Message thread only. */
class EditorViewModel
{
public:
    EditorViewModel();
    ~EditorViewModel();

    // The widest a parameter view is laid out.
    static constexpr int parameterViewMaxWidth = 635;

    // Throws away the last build and builds the tabs anew (addTabs). The application core's only way
    // to rebuild; the editor page then recreates its content from tabsJson.
    void buildModel();

    // Writes tabsJson and the parameter views: parameter tabs, special tabs, modifier tabs, then the
    // product settings tab. Missing data gives fewer tabs; no selected slot or no active template, none.
    // Lays the views out when a width is known already.
    void addTabs();

    // Appends one object per modifier tab of the product for the active template.
    void addModifierTabs (juce::Array<juce::var>& tabs);

    // Builds the view of a whole effect (subsection -1) or of one of its subsections and appends it; a
    // subsection out of range, or a tab without any parameter to list, gives no view.
    void addParameterView (int effect, int subsection, int tabIndex, juce::String name);

    // Sorts the modifiers driving each control's parameter into those a modifier tab shows and the
    // others, and rebuilds the view's JSON. Null: nothing.
    void updateModifierControlledParameters (ViewModelParameterView* view);

    // The width views are laid out at: the available width, at most parameterViewMaxWidth.
    int getParameterViewWidth() const;

    // Lays every view out at getParameterViewWidth(); nothing while the width is unknown (0).
    void layOutParameterViews();

    // The first view of the effect and subsection, as a parameter view looks its layout up; null for none.
    const ViewModelParameterView* findParameterView (int effect, int subsection) const;

    int availableWidth = 0; // written by the main content's layout
    int availableHeight = 0; // likewise; the editor does not read it
    juce::String tabsJson;
    juce::OwnedArray<ViewModelParameterView> parameterViews;
    juce::SharedResourcePointer<DataModel> dataModel;

private:
    void addTabsOfTemplate (SonoplateEffectSlot& slot, juce::Array<juce::var>& tabs);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorViewModel)
};
