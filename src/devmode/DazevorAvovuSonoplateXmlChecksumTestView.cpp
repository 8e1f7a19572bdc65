/*
 * Provides two small developer views that share their label and button layout. The first takes an
 * XML file from a provider, remembers it and shows whether its checksum matches; selecting and
 * checking are separate steps joined by selectedFile. The second flips the slot-popup setting in
 * the shared data model and shows the state read back from it.
 */
#include "devmode/DazevorAvovuSonoplateXmlChecksumTestView.h"

#include "devmode/DeveloperSettings.h"
#include "devmode/ToolViewLayout.h"
#include "devmode/XmlChecksum.h"

namespace
{
void centredLabel (juce::Component& parent, juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    parent.addAndMakeVisible (label);
}

void textOnlyButton (juce::Component& parent, ImageAndTextButtonWithBorder& button)
{
    button.centreTextOnly = true;
    parent.addAndMakeVisible (button);
}

// The three rows the two views share: a label, a centred button and a label, 55 high, 5 apart.
// What is left below them, from their lower edge.
juce::Rectangle<int> layOutRows (juce::Rectangle<int> area, juce::Label& top, juce::Button& button, juce::Label& below)
{
    using namespace devmode::toolLayout;
    const auto w = area.getWidth();

    area.removeFromTop (margin);
    top.setBounds (area.removeFromTop (rowHeight).reduced (margin, 0));
    area.removeFromTop (margin);
    // With a margin of 5, w = 600 gives x = 295 - 100 = 195 and a width of 200. withX sets an
    // absolute position, so the area is taken to start at the left edge.
    button.setBounds (area.removeFromTop (rowHeight).withX ((w - 2 * margin) / 2 - w / 6).withWidth (w / 3));
    area.removeFromTop (margin);
    below.setBounds (area.removeFromTop (rowHeight).reduced (margin, 0));
    return area;
}
} // namespace

DazevorAvovuSonoplateXmlChecksumTestView::DazevorAvovuSonoplateXmlChecksumTestView (std::unique_ptr<devmode::XmlFileProvider> provider)
    : fileProvider (provider != nullptr ? std::move (provider) : std::make_unique<devmode::NativeXmlFileProvider>())
{
    centredLabel (*this, instructionLabel, "Select the xml file and click \"Check integrity of XML file\"");
    textOnlyButton (*this, selectButton);
    centredLabel (*this, selectedFileLabel, "No XML file selected");
    centredLabel (*this, resultLabel, "Result of xml-file and checksum match goes here");
    textOnlyButton (*this, checkButton);

    selectButton.onClick = [this]
    { selectFile(); };
    checkButton.onClick = [this]
    { checkIntegrity(); };
}

DazevorAvovuSonoplateXmlChecksumTestView::~DazevorAvovuSonoplateXmlChecksumTestView() = default;

void DazevorAvovuSonoplateXmlChecksumTestView::resized()
{
    using namespace devmode::toolLayout;
    const auto w = getWidth();

    // Takes the rows left over by the shared layout and puts the result label and the check button
    // into them.
    auto area = layOutRows (devmode::toolLayout::rowsArea (*this), instructionLabel, selectButton, selectedFileLabel);
    area.removeFromTop (sectionGap);
    resultLabel.setBounds (area.removeFromTop (rowHeight).reduced (margin, 0));
    area.removeFromTop (sectionGap);
    // The same centring as for the button in layOutRows, written another way: w = 600 gives (590 -
    // 200) / 2 = 195.
    checkButton.setBounds (area.removeFromTop (rowHeight).withX (((w - 2 * margin) - w / 3) / 2).withWidth (w / 3));
}

void DazevorAvovuSonoplateXmlChecksumTestView::selectFile()
{
    // The choice is used as soon as the call returns, so a provider must hand the file back
    // directly and not through a later callback. The storage's cache root is passed along with the
    // request.
    const auto chosen = fileProvider->chooseXmlFile (dataModel->storage.cacheRoot);

    // A default File stands for a cancelled choice, so the selection and its label stay as they
    // are.
    if (chosen == juce::File())
        return;

    selectedFile = chosen;
    selectedFileLabel.setText ("Selected XML file: " + selectedFile.getFullPathName(), juce::dontSendNotification);
}

void DazevorAvovuSonoplateXmlChecksumTestView::checkIntegrity()
{
    // Until a file has been selected, this passes on a default File. The answer is a plain yes or
    // no, so the label has no separate text for other outcomes.
    const bool matches = devmode::xmlFileMatchesChecksum (selectedFile);
    resultLabel.setText (matches ? devmode::checksumtexts::success : devmode::checksumtexts::failure, juce::dontSendNotification);
}

//==============================================================================
DazevorAvovuDeveloperSettingsTestView::DazevorAvovuDeveloperSettingsTestView()
{
    centredLabel (*this, explanationLabel, "Click button to toggle weather or not you wish to disable the Sonoplate Slot Popup.");
    textOnlyButton (*this, toggleButton);
    centredLabel (*this, stateLabel, devmode::slotPopupStateText (dataModel->storage.settings));

    toggleButton.onClick = [this]
    { toggleSlotPopup(); };
}

DazevorAvovuDeveloperSettingsTestView::~DazevorAvovuDeveloperSettingsTestView() = default;

void DazevorAvovuDeveloperSettingsTestView::resized()
{
    // The three shared rows are the whole view, so the returned rest is not needed.
    layOutRows (devmode::toolLayout::rowsArea (*this), explanationLabel, toggleButton, stateLabel);
}

void DazevorAvovuDeveloperSettingsTestView::toggleSlotPopup()
{
    // The setting changes first and the label is then built from it, as in the constructor, so the
    // text follows the stored value instead of a copy kept here.
    devmode::toggleSlotPopupSetting (dataModel->storage.settings);
    stateLabel.setText (devmode::slotPopupStateText (dataModel->storage.settings), juce::dontSendNotification);
}
