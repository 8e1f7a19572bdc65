/*
 * Builds a column of buttons from one table, in which each row pairs a text with a function that
 * creates a message and hands it to a listener. The row index ties everything together: button i
 * shows the text of row i, and its click calls deliver with i. A new row therefore brings its own
 * button and its own entry in buttonTexts, while changing the order of the rows changes the order
 * on screen.
 */
#include "devmode/DazevorAvovuOptionsComponent.h"

#include "app/CalibrationMessages.h"
#include "app/ServiceMessages.h"
#include "devmode/DazevorAvovuEditorTabs.h"

namespace
{
using Deliver = void (*) (juce::MessageListener&);

// Each instantiation has the signature of Deliver, so the table can hold plain function pointers
// for unrelated message types. The message type must be default-constructible.
template <typename MessageClass>
void deliverNew (juce::MessageListener& listener)
{
    // Handled by a direct call and not posted: JUCE counts references to posted messages and
    // deletes them, which a stack object would not survive. A listener must not keep a reference
    // to it.
    const MessageClass message;
    listener.handleMessage (message);
}

// The toe-down step comes before the heel-down step, although the texts number them the other way.
// clang-format off
const struct { const char* text; Deliver deliver; } serviceButtons[] = {
    { "Erase user page",                    &deliverNew<EraseUserPageMessage> },
    { "Retransmit DSP Coefs",               &deliverNew<RetransmitDspCoefsMessage> },
    { "Calibrate Hall Sensor 10kg",         &deliverNew<CalibrateHallSensorMessage> },
    { "Calibrate Hall from idle",           &deliverNew<CalibrateHallIdleMessage> },
    { "Calibrate All Hall from idle",       &deliverNew<CalibrateAllHallIdleMessage> },
    { "Calibrate Exp Pedal 2. 'Toe Down'",  &deliverNew<CalibrateExpressionPedalMaxMessage> },
    { "Calibrate Exp Pedal 1. 'Heel Down'", &deliverNew<CalibrateExpressionPedalMinMessage> },
};
// clang-format on
} // namespace

const juce::StringArray& DazevorAvovuOptionsComponent::buttonTexts()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const auto texts = []
    {
        juce::StringArray t;
        for (const auto& row : serviceButtons)
            t.add (row.text);
        return t;
    }();

    return texts;
}

DazevorAvovuOptionsComponent::DazevorAvovuOptionsComponent()
{
    console.setMultiLine (true, false);
    console.setReadOnly (true);
    console.setCaretVisible (false);
    console.setFont (juce::Font ("Andale Mono", 12.0f, juce::Font::plain));
    console.setLineSpacing (1.15f);
    console.setColour (juce::TextEditor::backgroundColourId, juce::Colour (devmode::tabBackground));
    console.setColour (juce::TextEditor::textColourId, juce::Colour (devmode::tabText));
    addAndMakeVisible (console);

    for (int i = 0; i < (int) std::size (serviceButtons); ++i)
    {
        auto* button = buttons.add (new WhiteButton (serviceButtons[i].text));
        // The index is captured by value, since the loop variable is gone by the time of a click.
        button->onClick = [this, i]
        { deliver (i); };
        addAndMakeVisible (button);
    }
}

DazevorAvovuOptionsComponent::~DazevorAvovuOptionsComponent()
{
    buttons.clear(); // last first
}

void DazevorAvovuOptionsComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (devmode::tabBackgroundColourId));
}

// Buttons repeat every 53 pixels: the first starts at 18, the seventh at 18 + 6 * 53 = 336 and
// ends at 371.
void DazevorAvovuOptionsComponent::resized()
{
    // Fixed sizes: a short tab clips the column rather than squeezing the buttons.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (margin, margin + i * (buttonHeight + margin), buttonWidth, buttonHeight);

    // Comes to 276, so a tab 800 wide leaves the console 506; below 294 the width is held at 0
    // rather than going negative.
    const auto consoleX = margin + buttonWidth + margin;
    console.setBounds (consoleX, margin, juce::jmax (0, getWidth() - consoleX - margin), juce::jmax (0, getHeight() - 2 * margin));
}

void DazevorAvovuOptionsComponent::deliver (int buttonIndex)
{
    // Read at each click, so a listener set or removed after construction is taken into account.
    auto* listener = gateway->listener;

    if (listener == nullptr)
    {
        juce::Logger::writeToLog ("Options: no listener for \"" + juce::String (serviceButtons[buttonIndex].text) + "\"; nothing is sent");
        return;
    }

    // The index is used unchecked; it comes from the constructor's loop over this same table.
    serviceButtons[buttonIndex].deliver (*listener);
}
