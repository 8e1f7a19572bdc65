// The developer tab that makes the content database the program ships: beta products to add, the
// export into a chosen folder and its outcome.
#pragma once

#include "devmode/DirectoryProvider.h"

#include "model/DataModel.h"
#include "ui/Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class DazevorAvovuExportCleanDBView : public juce::Component
    , public juce::ComboBox::Listener
{
public:
    // provider: where the export's folder comes from; null: the native chooser.
    explicit DazevorAvovuExportCleanDBView (std::unique_ptr<devmode::DirectoryProvider> provider = nullptr);
    ~DazevorAvovuExportCleanDBView() override;

    void resized() override;
    void comboBoxChanged (juce::ComboBox* box) override;

    void updateSelectedBetaProductsLabelText();
    void resetSelection();

    // Runs the whole export synchronously; its outcome is resultLabel's text.
    void exportCleanDatabase();

    static const juce::String noSelectionText;
    static const juce::String selectionPrefix;

    juce::Label infoLabel;
    juce::ComboBox betaProductComboBox;
    ImageAndTextButtonWithBorder resetButton { "Reset" };
    juce::Array<int> betaProductIds;
    juce::Label selectedBetaProductsLabel;
    juce::Array<int> selectedBetaProducts;
    ImageAndTextButtonWithBorder exportButton { "Export clean database" };
    juce::Label resultLabel;
    juce::SharedResourcePointer<DataModel> dataModel;

private:
    juce::String productName (int midiId) const;

    std::unique_ptr<devmode::DirectoryProvider> directoryProvider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuExportCleanDBView)
};
