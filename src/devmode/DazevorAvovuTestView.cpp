/*
 * Hosts the developer tools as tabs and feeds log lines to the command interpreter tab. Added
 * lines go into a queue guarded by a lock, and a timer callback later filters them and writes them
 * to the editor in one batch. The filters are the toggle buttons of the interpreter view, read
 * when the queue is drained. That view also sends the start or stop of a stress test to the
 * gateway's listener.
 */
#include "devmode/DazevorAvovuTestView.h"

#include "app/ServiceMessages.h"
#include "ui/LookAndFeel.h"

#include <limits>

namespace
{
void setUpButton (juce::Component& parent, juce::TextButton& button, const char* text, bool toggles)
{
    button.setButtonText (text);
    // A button that toggles keeps its on or off state between clicks, and other code here reads
    // that state; the clear button acts once per click.
    button.setClickingTogglesState (toggles);
    parent.addAndMakeVisible (button);
}
} // namespace

//==============================================================================
DazevorAvovuCommandInterpretersOutputView::DazevorAvovuCommandInterpretersOutputView()
{
    outputEditor.setReadOnly (true);
    outputEditor.setCaretVisible (false);
    outputEditor.setMultiLine (true, true);
    outputEditor.setFont (juce::Font ("Andale Mono", 12.0f, juce::Font::plain));
    outputEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    outputEditor.setColour (juce::TextEditor::textColourId, juce::Colours::lime);
    addAndMakeVisible (outputEditor);

    setUpButton (*this, stressTestButton, "Test:Start/Stop", true);
    stressTestButton.onClick = [this]
    { sendStressTestState(); };
    setUpButton (*this, ignoreOutputButton, "Ignore output", true);
    setUpButton (*this, clearOutputButton, "Clear output", false);
    clearOutputButton.onClick = [this]
    { outputEditor.clear(); };
    setUpButton (*this, excludeSerialNumberButton, "Exclude serial number message", true);
    setUpButton (*this, excludeRawMidiButton, "Exclude raw midi messages", true);
}

DazevorAvovuCommandInterpretersOutputView::~DazevorAvovuCommandInterpretersOutputView() = default;

void DazevorAvovuCommandInterpretersOutputView::resized()
{
    constexpr int gap = 10, buttonWidth = 150, buttonHeight = 40;

    auto area = getLocalBounds().reduced (gap);
    auto buttonColumn = area.removeFromLeft (buttonWidth);
    area.removeFromLeft (gap);
    outputEditor.setBounds (area);

    // The buttons keep their height however low the view is.
    auto slot = buttonColumn.withHeight (buttonHeight);
    for (auto* button : { &stressTestButton, &ignoreOutputButton, &clearOutputButton, &excludeSerialNumberButton, &excludeRawMidiButton })
    {
        button->setBounds (slot);
        slot.translate (0, buttonHeight + gap);
    }
}

void DazevorAvovuCommandInterpretersOutputView::sendStressTestState()
{
    // JUCE flips the toggle state before it calls onClick, so this is the state after the click:
    // on means start, off means stop.
    const StressTestStartStopMessage message (stressTestButton.getToggleState());

    // The listener may be null; the message is then written to the log instead of being sent.
    if (auto* listener = gateway->listener)
        listener->handleMessage (message);
    else
        juce::Logger::writeToLog ("Developer window: no application to hand " + message.getInfo().trim() + " to");
}

//==============================================================================
const juce::String DazevorAvovuTestView::serialNumberLine = "SerialNumberMessage";
const juce::String DazevorAvovuTestView::rawMidiLine = "RawMidiMessages";

DazevorAvovuTestView::DazevorAvovuTestView (int drainPeriodMs)
    : drainPeriod (juce::jmax (1, drainPeriodMs))
{
    tabbedComponent.setIndent (0);
    tabbedComponent.setOutline (0);
    tabbedComponent.setTabBarDepth (tabBarDepth);
    addAndMakeVisible (tabbedComponent);

    headerLabel.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    headerLabel.setJustificationType (juce::Justification::centredBottom);
    headerLabel.setText ("Developer Tools", juce::dontSendNotification);
    addAndMakeVisible (headerLabel);

    // The views stay members: the tabbed component only refers to them.
    const juce::Colour colour (tabColour);
    // The last argument, false, leaves the view's deletion to this class; with true the tabbed
    // component would try to delete a member.
    tabbedComponent.addTab ("Sonpolate Validation", colour, &validatorView, false);
    tabbedComponent.addTab ("Sonoplate Converters", colour, &converterView, false);
    tabbedComponent.addTab ("Command interpreter", colour, &commandInterpreterView, false);
    tabbedComponent.addTab ("XML integrity test", colour, &xmlChecksumView, false);
    tabbedComponent.addTab ("Developer Settings", colour, &developerSettingsView, false);
    tabbedComponent.addTab ("Create DB for Release", colour, &releaseExportView, false);
    tabbedComponent.addTab ("Database Tools", colour, &databaseToolsView, false);
}

DazevorAvovuTestView::~DazevorAvovuTestView()
{
    stopTimer();
    // The tabs must let go of the views before the views go.
    tabbedComponent.clearTabs();
}

void DazevorAvovuTestView::paint (juce::Graphics& g)
{
    g.fillAll (findColour (groundColourId));
}

void DazevorAvovuTestView::resized()
{
    auto area = getLocalBounds().withTrimmedRight (margin);
    // The strip is headerHeight high including the gap below it, so the label itself is one margin
    // lower.
    headerLabel.setBounds (area.removeFromTop (headerHeight).withTrimmedBottom (margin));
    tabbedComponent.setBounds (area.withTrimmedBottom (margin));
}

// Queues the line and leaves the editor alone, so the caller does not wait for a text layout here.
// The lock covers just the append and is released before the update is triggered.
void DazevorAvovuTestView::addLogLine (const juce::String& line)
{
    {
        const juce::ScopedLock hold (logLock);
        logQueue.add (line);
    }

    // Triggers that come before the update is delivered merge into one, so a burst of lines does
    // not flood the message queue.
    timerStarter.triggerAsyncUpdate();
}

// Returns a copy made under the lock, which stays valid while further lines arrive or the queue is
// drained.
juce::StringArray DazevorAvovuTestView::getQueuedLines() const
{
    const juce::ScopedLock hold (logLock);
    return logQueue;
}

void DazevorAvovuTestView::timerCallback()
{
    // While the tab is hidden the queue is left as it is, and the lines wait for a later callback
    // that finds the tab showing.
    if (commandInterpreterView.isShowing())
    {
        auto& view = commandInterpreterView;
        const juce::ScopedLock hold (logLock);

        // One insertion for the whole batch: the editor lays its text out again on every insertion.
        juce::String written;
        // The filters apply now, not when a line was added. With serial numbers excluded, a queue
        // of "A", the serial number line and "B" writes A and B, with two line breaks before each.
        for (const auto& line : logQueue)
        {
            // The comparison is with the whole line, so a line that merely contains this text is
            // still written.
            if (line == serialNumberLine && view.excludeSerialNumberButton.getToggleState())
                continue;
            if (line == rawMidiLine && view.excludeRawMidiButton.getToggleState())
                continue;
            if (view.ignoreOutputButton.getToggleState())
                continue;

            written << "\n\n"
                    << line;
        }

        // Filtered lines go too, so switching a filter off later does not bring them back. The
        // lock is still held, so no line can slip in between the loop and this call.
        logQueue.clearQuick();

        if (written.isNotEmpty())
        {
            // The editor limits the position to the length of its text, so this puts the caret at
            // the end and the batch is appended even if the user had clicked elsewhere.
            view.outputEditor.setCaretPosition (std::numeric_limits<int>::max());
            view.outputEditor.insertTextAtCaret (written);
        }
    }

    // One callback per start: the timer stops whether or not the queue was drained, so an idle
    // window does not keep ticking.
    stopTimer();
}
