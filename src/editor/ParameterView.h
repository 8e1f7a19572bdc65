// One "Parameters" tab of the editor: a scrolling area with a control for every parameter the view
// model lists for an effect or one of its subsections, and the owner of all such tabs.
#pragma once

#include "editor/EditorViewModel.h"
#include "editor/MouseOverHandler.h"
#include "editor/ParameterControls.h"
#include "editor/SliderPopup.h"
#include "ui/Meta.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  Built from the parameter-view JSON of the view model (found afresh on every resized and modifier
    refresh, so a changed JSON moves controls and markers but never adds or removes them). A control is
    built only for an element whose "Control parameter id" names a parameter of the effect; each keeps
    the index of its element. A change message from a control that is a link master is passed on, so
    that ParameterViews re-evaluates every control of every view. Message thread only. */
class ParameterView : public juce::Component
    , public Meta
    , public juce::ChangeListener
    , public juce::ChangeBroadcaster
    , public MouseOverHandler
{
public:
    ParameterView (int effect, int subsection);
    ~ParameterView() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void triggerMouseOverEvent (juce::Component* control, juce::String text) override;
    void terminateMouseOverEvent() override;

    void resized() override;
    void paint (juce::Graphics&) override;

    // Rebuilds every control's modifier list from the view JSON and repaints.
    void modifierControlledParameterHasChanged();
    // Re-reads the curve range of every modifier of every control and sorts the lists again.
    void modifierCurveRangesHaveChanged();
    // Enables each control exactly while no link master disables its parameter.
    void updateLinkMasterEnablement();

    int getEffectIndex() const { return effectIndex; }
    int getSubsectionIndex() const { return subsectionIndex; }
    const juce::OwnedArray<ParameterControlComponentBase>& getControls() const { return controls; }
    SliderPopup* getSliderPopup() const { return sliderPopup.get(); }
    juce::Viewport& getViewport() { return viewport; }
    juce::Component& getContent() { return content; }
    juce::TextEditor* getHelpBox() const { return helpBox.get(); }

private:
    juce::var findViewJson() const;
    // The controls array when it still has as many elements as when the controls were built.
    const juce::Array<juce::var>* matchingControlElements (const juce::var& json) const;

    juce::SharedResourcePointer<DataModel> dataModel;
    juce::SharedResourcePointer<EditorViewModel> editorViewModel;
    juce::Component content;
    juce::Viewport viewport;
    const int effectIndex;
    const int subsectionIndex; // -1: the whole effect
    int builtElementCount = 0;
    juce::OwnedArray<ParameterControlComponentBase> controls;
    std::unique_ptr<SliderPopup> sliderPopup;
    std::unique_ptr<juce::TextEditor> helpBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterView)
};

// Owns every parameter view of the editor; a link-master change in one re-enables controls in all.
class ParameterViews : public juce::ChangeListener
{
public:
    ParameterViews();
    ~ParameterViews() override;

    // The new view, owned here; the caller shows it.
    juce::Component* addView (int effect, int subsection);
    // Deletes every view, last first.
    void clear();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    const juce::OwnedArray<ParameterView>& getViews() const { return views; }

private:
    juce::SharedResourcePointer<DataModel> dataModel;
    juce::OwnedArray<ParameterView> views;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterViews)
};
