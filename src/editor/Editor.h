// The editor page: the preset's name, the tabs built from the editor JSON, the side panel that shows the
// knob-mapping tab on wide windows, and the save button with its feedback after a store.
#pragma once

#include "app/ApplicationViews.h"
#include "editor/DeveloperTabFactory.h"
#include "editor/EditorViewModel.h"
#include "editor/ParameterView.h"
#include "editor/ProductSettings.h"
#include "modifiers/ExprPedalMappingsWindow.h"
#include "modifiers/GainResponseCurvesWindow.h"
#include "modifiers/ModifierView.h"
#include "modifiers/Waveform.h"
#include "ui/Buttons.h"
#include "ui/LookAndFeel.h"
#include "ui/StoreFeedback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

// What the page is given by the program: where its messages go, its developer tabs, and the clock and
// tick of the save feedback (a test gives its own).
struct EditorPageServices
{
    juce::MessageListener* gatewayListener = nullptr; // the UI gateway's listener; null: messages dropped
    const DeveloperTabFactory* developerTabs = nullptr; // null: no developer tab
    std::function<juce::uint32()> clock = []
    { return juce::Time::getMillisecondCounter(); };
    int saveFeedbackTickMs = 500;
};

/*  Everything inside the editor page, built for one preset and thrown away with the next. Its tabs are
    built on its first layout and rebuilt only when the width crosses maximumTabAreaWidth +
    sidePanelWidth. Every tab component is owned here; the tabbed component only refers to them.
    Message thread only. */
class EditorContent : public juce::Component
{
public:
    explicit EditorContent (const EditorPageServices& services);
    ~EditorContent() override;

    // The side panel, painted with square upper and rounded lower corners.
    class OptionalMappingWindow : public juce::Component
    {
    public:
        OptionalMappingWindow();
        void paint (juce::Graphics&) override;

        std::unique_ptr<juce::Component> contentHolder;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptionalMappingWindow)
    };

    void paint (juce::Graphics&) override;
    void resized() override;

    // Rebuilds every tab from the editor JSON; mappingInTab puts the "MAPPING" modifier view in a tab
    // rather than in the side panel.
    void buildTabs (bool mappingInTab);
    // The view of the "MAPPING" modifier tab, or null.
    ModifierView* getMappingWindow() const;
    // Brings every modifier tab up to date with the model; reloadCurves also refills the tab records'
    // curves from it.
    void updateModifierView (bool reloadCurves);

    // The save button's click: the user-preset or the template save dialog, or nothing.
    void saveSelectedSonoplate();
    // Starts the save feedback on the save button ("Saving SonoPlate", then "SonoPlate saved
    // successfully", then back).
    void startSaveFeedback();

    static constexpr const char* saveText = "Save SonoPlate";
    static constexpr const char* savingText = StoreFeedback::savingText;
    static constexpr juce::uint32 tabColour = qv_colours::panel;
    static constexpr int tabColourId = qv_ColourIds::panelColourId;
    static constexpr int groundColourId = qv_ColourIds::darkestColourId;

    const EditorPageServices services;
    juce::SharedResourcePointer<DataModel> dataModel;
    juce::SharedResourcePointer<EditorViewModel> editorViewModel;
    juce::Label titleLabel;
    std::unique_ptr<ImageAndTextButtonWithBorder> saveButton;
    std::unique_ptr<StoreFeedback> saveFeedback; // made with the save button it refers to
    juce::OwnedArray<ModifierView> modifierViews;
    std::unique_ptr<GainResponseCurvesWindow> gainResponseWindow;
    std::unique_ptr<ExprPedalMappingsWindow> exprPedalMappingsWindow;
    std::unique_ptr<WaveformWindow> waveformWindow;
    std::unique_ptr<ProductSettings> productSettings;
    std::map<juce::String, std::unique_ptr<juce::Component>> developerComponents; // by "Tab type"
    std::unique_ptr<OptionalMappingWindow> optionalMappingWindow;
    ParameterViews parameterViews;
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    int maximumTabAreaWidth = 640;
    int sidePanelWidth = 640;
    int lastLaidOutWidth = -1;
    juce::String selectedTabName;
    int rebuildCount = 0; // how many times buildTabs ran

private:
    void addModifierTab (const juce::var& entry, const juce::String& tabName, int tabIndex, bool mappingInTab);
    void addTab (const juce::String& title, juce::Component& component);
    void addDeveloperTab (const juce::String& tabType, const juce::String& title, bool addAsTab);
    void selectTabAfterRebuild();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorContent)
};

/*  The page: owns the content of the preset shown, and runs the application's modifier and special-tab
    commands on it; the core's editor area. Every operation that works on the content does nothing while
    there is none. Message thread only. */
class Editor : public juce::Component
    , public EditorView
{
public:
    explicit Editor (EditorPageServices services = {});
    ~Editor() override;

    // Builds a new content from the editor view model's JSON for a product with the editor capability;
    // any other product keeps the current content.
    void createContent();
    void resized() override;

    void payBackOnSonoPlateStoredSuccessfully();
    void updateSpecialTabs();
    // Writes the edited curve of every modifier tab into the active slot's modifier.
    void modifierValuesHasChanged();
    void modifierControlledParameterHasChanged();
    void refreshModifierControlledParameters();

    EditorContent* getContent() const { return content.get(); }

    //==============================================================================
    // The core's editor area.
    void deleteEditorContent() override { content.reset(); }
    void setEditorVisible (bool visible) override { setVisible (visible); }
    void createEditorContent() override { createContent(); }
    void rebuildEditorModel() override { editorViewModel->buildModel(); }
    void reloadEditorValues() override;
    void setEditorTitle (const juce::String& name) override;
    void confirmEditorSaved() override;
    void refreshParameterControl (int effect, int parameter) override;
    void updateProductSettings (const juce::String& json) override;
    void showDipSwitches (int on1, int on2) override;
    void onExpressionPedalSenseChanged() override;
    void showGainCurves() override;
    void showExpressionPedalMapping (int set, const juce::Array<juce::uint16>& values) override;
    void setExpressionPedalPosition (juce::uint16 position) override;

    // The preview makers of the parameter controls' popup, over the modifier library's displays.
    static void installSliderPopupPreviews();

    // The raw modifier values of one controlled-parameter slot from its normalised points:
    // lo + point x (hi - lo), rounded half away from zero.
    static int rawCurveValue (float normalised, int lo, int hi);

    EditorPageServices services;
    juce::SharedResourcePointer<DataModel> dataModel;
    juce::SharedResourcePointer<EditorViewModel> editorViewModel;
    std::unique_ptr<EditorContent> content;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
