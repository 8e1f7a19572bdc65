// The developer tab "Sonoplate Converters": the converter table listed, every convertible stored preset
// converted and validated on a worker thread, and one chosen conversion exported as JSON.
#pragma once

#include "editor/GenericControls.h"
#include "model/DataModel.h"
#include "ui/Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// One run over the stored presets (ConverterTool); its text goes to onFinished on this thread. Asked to
// exit, it stops between presets and reports nothing.
class ConvertAllPossibleSonoplatesThread : public juce::Thread
{
public:
    ConvertAllPossibleSonoplatesThread (DataModel& modelToUse, std::function<void (int, const juce::String&)> onFinished);

    // Asks a running run to exit and waits for it (never kills it).
    ~ConvertAllPossibleSonoplatesThread() override;

    void run() override;

    int runNumber = 0; // set before each start; handed back with the run's end

private:
    DataModel& model;
    const std::function<void (int, const juce::String&)> finished;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConvertAllPossibleSonoplatesThread)
};

class DazevorAvovuSonoplateConverterTestView : public juce::Component
    , public juce::ComboBox::Listener
{
public:
    DazevorAvovuSonoplateConverterTestView();
    ~DazevorAvovuSonoplateConverterTestView() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    // The three click actions.
    void convertAllPossibleSonoplates();
    void showAllConverters();
    void convertAndExportJson();

    // The run's text in the editor (message thread).
    void showRunEnd (int runNumber, const juce::String& text);

    bool isRunning() const { return worker.isThreadRunning(); }
    int getRunsStarted() const { return runsStarted; }

    // One item per content product the model can name, its id the product's MIDI id.
    void addProductListToCombobox (juce::ComboBox& box, juce::Array<BE_Product::Ptr> products);

    ImageAndTextButtonWithBorder convertAllButton { "Convert All Possible Sonoplates" };
    ImageAndTextButtonWithBorder listingButton { "Show all existing converters" };
    juce::TextEditor output;
    juce::Label headingLabel;
    juce::Label destinationProductLabel;
    juce::Label destinationEffectLabel;
    juce::ComboBox destinationProductBox;
    juce::ComboBox destinationEffectBox;
    juce::Label originProductLabel;
    juce::Label originEffectLabel;
    juce::ComboBox originProductBox;
    juce::ComboBox originEffectBox;
    juce::Label artistLabel;
    juce::ComboBox artistBox;
    GenericOnOff templatesSwitch { "Only convert templates" };
    ImageAndTextButtonWithBorder exportButton { "Convert and export JSON" };
    juce::Label exportNote;
    juce::Array<BE_Product::Ptr> destinationProducts;
    juce::Array<BE_Product::Ptr> originProducts;
    juce::Array<BE_Artist::Ptr> artists;

private:
    static void clearAndDisable (juce::ComboBox& box);
    static void fillTemplates (juce::ComboBox& box, const juce::StringArray& names);

    int runsStarted = 0;
    juce::SharedResourcePointer<DataModel> dataModel; // before the worker: it outlives the run
    ConvertAllPossibleSonoplatesThread worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuSonoplateConverterTestView)
};
