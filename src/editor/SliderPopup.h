// The preview a parameter view shows over half of itself while one of its knobs is pressed: the
// modulation waveform (type 1) or the dynamic response (type 2).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ParameterControlComponentBase;

// A preview shown in the popup; it re-reads the model in updateFromData.
class SliderPopupPreview : public juce::Component
{
public:
    virtual void updateFromData() = 0;
};

/*  Owned by its parameter view and shared by the view's knobs. The previews are made on first need by
    the process-wide preview factory, which the editor page installs with the modifier displays; without
    one the popup shows its plain ground. Message thread only. */
class SliderPopup : public juce::Component
{
public:
    // Makes the preview for type 1 (waveform) or 2 (dynamic response); may give null.
    using PreviewFactory = std::function<std::unique_ptr<SliderPopupPreview> (int popupType)>;
    static void setPreviewFactory (PreviewFactory factory);

    static constexpr int waveformType = 1;
    static constexpr int gainResponseType = 2;
    // "Update Special tabs": the editor's special tabs follow the value just changed.
    static constexpr juce::CommandID updateSpecialTabsCommandId = 0x400080;

    explicit SliderPopup (int popupType);
    ~SliderPopup() override;

    // Chooses the half of the view away from the control, refreshes the preview and has the special
    // tabs refreshed (synchronously).
    void updateContent (ParameterControlComponentBase* control);

    void resized() override;
    void paint (juce::Graphics&) override;

    const int popupType;
    bool above = true;
    std::unique_ptr<SliderPopupPreview> waveformPreview;
    std::unique_ptr<SliderPopupPreview> gainResponsePreview;

private:
    void showPreview (std::unique_ptr<SliderPopupPreview>& preview, int type);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderPopup)
};
