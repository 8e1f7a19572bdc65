#include "devmode/DazevorAvovuSonoplateConverterTestView.h"

#include "devmode/ConverterTool.h"
#include "validation/SonoplateEffectConverter.h"

namespace texts = devmode::convertertexts;

ConvertAllPossibleSonoplatesThread::ConvertAllPossibleSonoplatesThread (DataModel& modelToUse, std::function<void (int, const juce::String&)> onFinished)
    : juce::Thread ("ConvertAllPossibleSonoplatesThread")
    , model (modelToUse)
    , finished (std::move (onFinished))
{
}

ConvertAllPossibleSonoplatesThread::~ConvertAllPossibleSonoplatesThread()
{
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void ConvertAllPossibleSonoplatesThread::run()
{
    const auto result = devmode::convertAllPossibleSonoplates (model.storage.getAllSonoplates(), [this]
                                                               { return threadShouldExit(); });

    if (result.completed && finished != nullptr)
        finished (runNumber, result.text);
}

//==============================================================================
DazevorAvovuSonoplateConverterTestView::DazevorAvovuSonoplateConverterTestView()
    : worker (*dataModel, [safe = juce::Component::SafePointer<DazevorAvovuSonoplateConverterTestView> (this)] (int run, const juce::String& text)
              { juce::MessageManager::callAsync ([safe, run, text]
                                                 {
                                                       if (safe != nullptr)
                                                           safe->showRunEnd (run, text); }); })
{
    for (auto* button : { &convertAllButton, &listingButton, &exportButton })
    {
        button->centreTextOnly = true;
        addAndMakeVisible (*button);
    }

    output.setReadOnly (true);
    output.setMultiLine (true, true);
    output.setFont (juce::Font ("Andale Mono", 12.0f, juce::Font::plain));
    output.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff000000));
    output.setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
    output.setText (texts::initial, false);
    addAndMakeVisible (output);

    const std::pair<juce::Label*, const char*> labels[] = {
        { &headingLabel, "Specify values to convert Sonoplates:" },
        { &destinationProductLabel, "Select destination product:" },
        { &destinationEffectLabel, "Select destination SonoplateEffect:" },
        { &originProductLabel, "Select origin product:" },
        { &originEffectLabel, "Select origin SonoplateEffect:" },
        { &artistLabel, "Optional: Select specific artist:" },
        { &exportNote, "You can find the json file in your app folder .../SonoPlate/Dazevor Avovu/Orbalt json/" },
    };

    for (const auto& [label, text] : labels)
    {
        label->setText (text, juce::dontSendNotification);
        addAndMakeVisible (*label);
    }

    headingLabel.setJustificationType (juce::Justification::centredBottom);
    exportNote.setJustificationType (juce::Justification::centred);

    for (auto* box : { &destinationProductBox, &destinationEffectBox, &originProductBox, &originEffectBox, &artistBox })
    {
        box->setEnabled (false);
        box->addListener (this);
        addAndMakeVisible (*box);
    }

    addAndMakeVisible (templatesSwitch);

    convertAllButton.onClick = [this]
    { convertAllPossibleSonoplates(); };
    listingButton.onClick = [this]
    { showAllConverters(); };
    exportButton.onClick = [this]
    { convertAndExportJson(); };

    resized();
}

DazevorAvovuSonoplateConverterTestView::~DazevorAvovuSonoplateConverterTestView()
{
    for (auto* box : { &destinationProductBox, &destinationEffectBox, &originProductBox, &originEffectBox, &artistBox })
        box->removeListener (this);
}

void DazevorAvovuSonoplateConverterTestView::paint (juce::Graphics&)
{
    if (destinationProductBox.isEnabled())
        return;

    destinationProducts = devmode::productsForMidiIds (*dataModel, devmode::destinationMidiIds());
    addProductListToCombobox (destinationProductBox, destinationProducts);
    destinationProductBox.setEnabled (true);
}

void DazevorAvovuSonoplateConverterTestView::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int t = w / 3;
    const int half = (w - 15) / 2;
    const int right = 5 + half + 5;

    convertAllButton.setBounds ((w - 2 * t - 30) / 2, 5, t, 45);
    listingButton.setBounds (convertAllButton.getX() + t + 30, 5, t, 45);
    output.setBounds (5, convertAllButton.getBottom() + 5, w - 10, (int) ((float) h / 2.5f - 55.0f));
    headingLabel.setBounds (5, output.getBottom() + 5, w - 10, 30);

    destinationProductLabel.setBounds (5, headingLabel.getBottom() + 5, half, 30);
    destinationEffectLabel.setBounds (right, headingLabel.getBottom() + 5, half, 30);
    destinationProductBox.setBounds (5, destinationProductLabel.getBottom() + 5, half, 30);
    destinationEffectBox.setBounds (right, destinationProductLabel.getBottom() + 5, half, 30);

    originProductLabel.setBounds (5, destinationProductBox.getBottom() + 5, half, 30);
    originEffectLabel.setBounds (right, destinationProductBox.getBottom() + 5, half, 30);
    originProductBox.setBounds (5, originProductLabel.getBottom() + 5, half, 30);
    originEffectBox.setBounds (right, originProductLabel.getBottom() + 5, half, 30);

    artistLabel.setBounds (5, originProductBox.getBottom() + 5, half, 30);
    artistBox.setBounds (5, artistLabel.getBottom() + 5, half, 30);
    templatesSwitch.setBounds (right, originProductBox.getBottom() + 5, half, artistBox.getBottom() - (originProductBox.getBottom() + 5));

    exportButton.setBounds (w / 2 - w / 6, artistBox.getBottom() + (h - artistBox.getBottom()) / 2 - 22, t, 45);
    exportNote.setBounds (5, exportButton.getBottom() + 5, w - 10, h - exportButton.getBottom() - 5);
}

void DazevorAvovuSonoplateConverterTestView::handleCommandMessage (int commandId)
{
    if (commandId != templatesSwitch.commandId)
        return;

    templatesSwitch.onState = ! templatesSwitch.onState;
    templatesSwitch.controlValueChanged();
}

void DazevorAvovuSonoplateConverterTestView::clearAndDisable (juce::ComboBox& box)
{
    box.clear (juce::dontSendNotification);
    box.setEnabled (false);
}

void DazevorAvovuSonoplateConverterTestView::fillTemplates (juce::ComboBox& box, const juce::StringArray& names)
{
    box.clear (juce::dontSendNotification);
    box.addItemList (names, 1);
    box.setEnabled (true);
}

void DazevorAvovuSonoplateConverterTestView::comboBoxChanged (juce::ComboBox* box)
{
    if (box == nullptr || box == &artistBox || box->getSelectedId() == 0)
        return;

    const int toMidiId = destinationProductBox.getSelectedId();
    const auto toTemplate = destinationEffectBox.getText();

    if (box == &destinationProductBox)
    {
        clearAndDisable (originProductBox);
        clearAndDisable (originEffectBox);
        clearAndDisable (artistBox);
        fillTemplates (destinationEffectBox, devmode::destinationTemplates (toMidiId));
    }
    else if (box == &destinationEffectBox)
    {
        clearAndDisable (originEffectBox);
        clearAndDisable (artistBox);
        originProductBox.clear (juce::dontSendNotification);
        originProducts = devmode::productsForMidiIds (*dataModel, devmode::originMidiIds (toMidiId, toTemplate));
        addProductListToCombobox (originProductBox, originProducts);
        originProductBox.setEnabled (true);
    }
    else if (box == &originProductBox)
    {
        clearAndDisable (artistBox);
        fillTemplates (originEffectBox, devmode::originTemplates (toMidiId, toTemplate, originProductBox.getSelectedId()));
    }
    else if (box == &originEffectBox)
    {
        artists = devmode::artistsFor (*dataModel, originProductBox.getSelectedId(), originEffectBox.getText());
        fillTemplates (artistBox, devmode::artistItems (artists));
    }
}

void DazevorAvovuSonoplateConverterTestView::addProductListToCombobox (juce::ComboBox& box, juce::Array<BE_Product::Ptr> products)
{
    for (const auto& [midiId, name] : devmode::productItems (*dataModel, products))
        box.addItem (name, midiId);
}

void DazevorAvovuSonoplateConverterTestView::convertAllPossibleSonoplates()
{
    output.setText (texts::begun, false);

    if (! worker.isThreadRunning())
    {
        worker.runNumber = ++runsStarted;
        worker.startThread (juce::Thread::Priority::background);
    }
}

void DazevorAvovuSonoplateConverterTestView::showAllConverters()
{
    output.setText (devmode::converterListing (*dataModel), false);
}

void DazevorAvovuSonoplateConverterTestView::showRunEnd (int run, const juce::String& text)
{
    // A summary that arrives after a later run has started belongs to the earlier one.
    if (run != runsStarted)
        return;

    output.setText (text, false);
}

void DazevorAvovuSonoplateConverterTestView::convertAndExportJson()
{
    const auto artistId = devmode::exportArtistId (artists, templatesSwitch.onState, artistBox.getText());

    SonoplateEffectConverter::convertSonoplatesAndExportAsJson (originProductBox.getSelectedId(),
                                                                originEffectBox.getText(),
                                                                destinationProductBox.getSelectedId(),
                                                                destinationEffectBox.getText(),
                                                                artistId);
}
