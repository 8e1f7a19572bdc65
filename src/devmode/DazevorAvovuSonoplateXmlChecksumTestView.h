// The developer tabs "XML integrity test" (a chosen file's checksum comment checked) and "Developer
// Settings" (the slot-popup setting toggled).
#pragma once

#include "devmode/DirectoryProvider.h"
#include "model/DataModel.h"
#include "ui/Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DazevorAvovuSonoplateXmlChecksumTestView : public juce::Component
{
public:
    // provider: where the file comes from; null: the native chooser.
    explicit DazevorAvovuSonoplateXmlChecksumTestView (std::unique_ptr<devmode::XmlFileProvider> provider = nullptr);
    ~DazevorAvovuSonoplateXmlChecksumTestView() override;

    void resized() override;

    // A confirmed choice becomes the selection; a cancel keeps the one before.
    void selectFile();

    // The result label says whether the selected file's digest matches its body.
    void checkIntegrity();

    juce::Label instructionLabel;
    ImageAndTextButtonWithBorder selectButton { "Select XML file" };
    juce::Label selectedFileLabel;
    juce::Label resultLabel;
    ImageAndTextButtonWithBorder checkButton { "Check integrity of XML file" };
    juce::File selectedFile;
    std::unique_ptr<devmode::XmlFileProvider> fileProvider;
    juce::SharedResourcePointer<DataModel> dataModel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuSonoplateXmlChecksumTestView)
};

class DazevorAvovuDeveloperSettingsTestView : public juce::Component
{
public:
    DazevorAvovuDeveloperSettingsTestView();
    ~DazevorAvovuDeveloperSettingsTestView() override;

    void resized() override;

    // Flips "shouldDisableSPSlotPopup" and shows the new state.
    void toggleSlotPopup();

    juce::Label explanationLabel;
    ImageAndTextButtonWithBorder toggleButton { "Toggle show SPSlotPopUp" };
    juce::Label stateLabel;
    juce::SharedResourcePointer<DataModel> dataModel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuDeveloperSettingsTestView)
};
