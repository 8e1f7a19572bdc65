/*
 * Builds the view that converts stored Sonoplates between products and shows the outcome as text.
 * The combo boxes form a chain of destination product, destination effect, origin product, origin
 * effect and artist: a choice fills the next box and empties those after it, and the export reads
 * the chain as it stands. The bulk conversion takes another path: a click starts the worker
 * thread, whose summary is posted back to the message thread and shown if its run number is still
 * the latest. The first paint fills the head of the chain.
 */
#include "devmode/DazevorAvovuSonoplateConverterTestView.h"

#include "devmode/ConverterTool.h"
#include "devmode/ToolViewLayout.h"
#include "validation/SonoplateEffectConverter.h"

namespace texts = devmode::convertertexts;

namespace
{
constexpr int buttonHeight = 45;
constexpr int lineHeight = 30; // the heading, the labels and the boxes
} // namespace

ConvertAllPossibleSonoplatesThread::ConvertAllPossibleSonoplatesThread (DataModel& modelToUse, std::function<void (int, const juce::String&)> onFinished)
    : juce::Thread ("ConvertAllPossibleSonoplatesThread")
    , model (modelToUse)
    , finished (std::move (onFinished))
{
}

// The wait has no time limit and must end here, because run() uses members that are destroyed
// right after this body.
ConvertAllPossibleSonoplatesThread::~ConvertAllPossibleSonoplatesThread()
{
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void ConvertAllPossibleSonoplatesThread::run()
{
    // The callback carries the exit request into the conversion, so the destructor's signal can
    // end a long run early.
    const auto result = devmode::convertAllPossibleSonoplates (model.storage.getAllSonoplates(), [this]
                                                               { return threadShouldExit(); });

    // A run that was cut short has completed false, and its text is dropped.
    if (result.completed && finished != nullptr)
        finished (runNumber, result.text);
}

//==============================================================================
DazevorAvovuSonoplateConverterTestView::DazevorAvovuSonoplateConverterTestView()
    : worker (*dataModel, [safe = juce::Component::SafePointer<DazevorAvovuSonoplateConverterTestView> (this)] (int run, const juce::String& text)
              { juce::MessageManager::callAsync ([safe, run, text]
                                                 {
                                                       // This runs later on the message thread, when the
                                                       // view may already be gone; the SafePointer is then
                                                       // null. The text is captured by value because the
                                                       // worker's result ends with run().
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
    output.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    output.setColour (juce::TextEditor::textColourId, juce::Colours::white);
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
        // The boxes start disabled, and paint() takes the disabled destination product box as the
        // sign that the products are still to be loaded.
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

// After this body the members go in reverse order of declaration, so the worker is destroyed first
// and waits for its run while dataModel is still held.
DazevorAvovuSonoplateConverterTestView::~DazevorAvovuSonoplateConverterTestView()
{
    for (auto* box : { &destinationProductBox, &destinationEffectBox, &originProductBox, &originEffectBox, &artistBox })
        box->removeListener (this);
}

// Loads the destination products on the first paint instead of in the constructor. Enabling the
// box at the end is what stops later paints from adding the same items again.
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
    using namespace devmode::toolLayout;
    const auto w = getWidth(), h = getHeight();
    const auto buttonWidth = w / 3;
    // Two columns and three margins make up the width: with a margin of 5, w = 605 gives (605 -
    // 15) / 2 = 295, and 5 + 295 + 5 + 295 + 5 = 605.
    const auto columnWidth = (w - 3 * margin) / 2;

    auto area = rowsArea (*this).withTrimmedTop (margin);
    auto buttons = area.removeFromTop (buttonHeight);
    // Half of the width that the two buttons and their gap leave over goes to the left, which
    // centres the pair.
    buttons.removeFromLeft ((w - 2 * buttonWidth - buttonGap) / 2);
    convertAllButton.setBounds (buttons.removeFromLeft (buttonWidth));
    buttons.removeFromLeft (buttonGap);
    listingButton.setBounds (buttons.removeFromLeft (buttonWidth));

    // The output down to two fifths of the height, less the button row above it.
    area.removeFromTop (margin);
    // With h = 600 this is 240 - 55 = 185. A low view would give a negative height, such as 40 -
    // 55 = -15 for h = 100, so jmax holds it at 0.
    output.setBounds (area.removeFromTop (juce::jmax (0, (int) ((float) h / 2.5f - (float) (buttonHeight + 2 * margin)))).reduced (margin, 0));
    area.removeFromTop (margin);
    headingLabel.setBounds (area.removeFromTop (lineHeight).reduced (margin, 0));

    // Two columns 5 apart.
    const auto pairRow = [&] (juce::Component& left, juce::Component& right)
    {
        area.removeFromTop (margin);
        auto row = area.removeFromTop (lineHeight).withTrimmedLeft (margin);
        left.setBounds (row.removeFromLeft (columnWidth));
        row.removeFromLeft (margin);
        right.setBounds (row.removeFromLeft (columnWidth));
    };
    pairRow (destinationProductLabel, destinationEffectLabel);
    pairRow (destinationProductBox, destinationEffectBox);
    pairRow (originProductLabel, originEffectLabel);
    pairRow (originProductBox, originEffectBox);

    // The artist's label and box on the left, the templates switch as high as both on the right.
    area.removeFromTop (margin);
    auto lower = area.removeFromTop (lineHeight + margin + lineHeight).withTrimmedLeft (margin);
    auto artistColumn = lower.removeFromLeft (columnWidth);
    artistLabel.setBounds (artistColumn.removeFromTop (lineHeight));
    artistColumn.removeFromTop (margin);
    artistBox.setBounds (artistColumn.removeFromTop (lineHeight));
    lower.removeFromLeft (margin);
    templatesSwitch.setBounds (lower.removeFromLeft (columnWidth));

    // The export button about the middle of what is left above the lower edge, its note below it to the
    // edge.
    area.removeFromTop ((h - area.getY()) / 2 - buttonHeight / 2);
    // Centred by hand: w = 600 gives x = 300 - 100 = 200 and a width of 200.
    exportButton.setBounds (area.removeFromTop (buttonHeight).withX (w / 2 - w / 6).withWidth (buttonWidth));
    area.removeFromTop (margin);
    exportNote.setBounds (area.withHeight (h - area.getY()).reduced (margin, 0));
}

// Flips the switch for its own command id and ignores other ids. The new onState has no effect
// until convertAndExportJson() reads it.
void DazevorAvovuSonoplateConverterTestView::handleCommandMessage (int commandId)
{
    if (commandId != templatesSwitch.commandId)
        return;

    templatesSwitch.onState = ! templatesSwitch.onState;
    templatesSwitch.controlValueChanged();
}

void DazevorAvovuSonoplateConverterTestView::clearAndDisable (juce::ComboBox& box)
{
    // Without a notification, emptying a box does not come back into comboBoxChanged().
    box.clear (juce::dontSendNotification);
    box.setEnabled (false);
}

void DazevorAvovuSonoplateConverterTestView::fillTemplates (juce::ComboBox& box, const juce::StringArray& names)
{
    box.clear (juce::dontSendNotification);
    // Item ids count from 1 because JUCE keeps 0 for "nothing selected": two names get the ids 1
    // and 2. The callers read these boxes by text, not by id.
    box.addItemList (names, 1);
    box.setEnabled (true);
}

// Moves the chain on by one step. A new choice makes the later boxes out of date, so they are
// emptied before the next one is filled from the choices made so far.
void DazevorAvovuSonoplateConverterTestView::comboBoxChanged (juce::ComboBox* box)
{
    // The artist box ends the chain, so nothing depends on it. An id of 0 means that the box has
    // no selected item to work from.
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
        // This box is refilled at once, so it is cleared here without being disabled; the old
        // items have to go because addProductListToCombobox() appends.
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
        // The artists are kept as well as listed, because the export needs them together with the
        // text chosen in the box.
        artists = devmode::artistsFor (*dataModel, originProductBox.getSelectedId(), originEffectBox.getText());
        fillTemplates (artistBox, devmode::artistItems (artists));
    }
}

// The MIDI id serves as the item id, so getSelectedId() can be passed on as a product's MIDI id
// without a look-up. Existing items stay in the box.
void DazevorAvovuSonoplateConverterTestView::addProductListToCombobox (juce::ComboBox& box, juce::Array<BE_Product::Ptr> products)
{
    for (const auto& [midiId, name] : devmode::productItems (*dataModel, products))
        box.addItem (name, midiId);
}

// A click during a run resets the text but starts no second run; the summary of the current run
// still carries the latest number and will replace the text.
void DazevorAvovuSonoplateConverterTestView::convertAllPossibleSonoplates()
{
    output.setText (texts::begun, false);

    if (! worker.isThreadRunning())
    {
        // Set while the thread is stopped, since run() reads it on the worker. The first start
        // makes both numbers 1.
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
    // The artist id is worked out from the stored artists, the templates switch and the text of
    // the artist box.
    const auto artistId = devmode::exportArtistId (artists, templatesSwitch.onState, artistBox.getText());

    // The origin pair goes before the destination pair, the reverse of the order on screen. Both
    // pairs are an id and a text, so the compiler would not notice a swap.
    SonoplateEffectConverter::convertSonoplatesAndExportAsJson (originProductBox.getSelectedId(),
                                                                originEffectBox.getText(),
                                                                destinationProductBox.getSelectedId(),
                                                                destinationEffectBox.getText(),
                                                                artistId);
}
