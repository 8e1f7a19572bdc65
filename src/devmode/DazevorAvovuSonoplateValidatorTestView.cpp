/*
 * Runs a validation of the stored presets on a worker thread while a timer on the message thread
 * adds progress marks to the output. The report is posted to the message thread, where it ends the
 * marks and is appended below them if its run number is still the latest. The run number is set
 * before the thread starts, and the editor is touched on the message thread alone.
 */
#include "devmode/DazevorAvovuSonoplateValidatorTestView.h"

#include "devmode/ToolViewLayout.h"
#include "devmode/ValidationTool.h"
#include "validation/SonoplateValidator.h"

ValidateEntireDatabaseThread::ValidateEntireDatabaseThread (DataModel& modelToUse, std::function<void (int, const juce::String&)> onFinished)
    : juce::Thread ("ValidateEntireDatabaseThread")
    , model (modelToUse)
    , finished (std::move (onFinished))
{
}

ValidateEntireDatabaseThread::~ValidateEntireDatabaseThread()
{
    // The signal must come before the unlimited wait, or the wait would last until the whole run
    // is done.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void ValidateEntireDatabaseThread::run()
{
    // Lives for one run, so no validator state passes from one run to the next.
    SonoplateValidator validator;
    const auto result = devmode::validateEntireDatabase (model, validator, [this]
                                                         { return threadShouldExit(); });

    if (result.completed && finished != nullptr)
        finished (runNumber, result.text);
}

//==============================================================================
DazevorAvovuSonoplateValidatorTestView::DazevorAvovuSonoplateValidatorTestView (int markPeriodMs)
    : period (markPeriodMs)
    , worker (*dataModel, [safe = juce::Component::SafePointer<DazevorAvovuSonoplateValidatorTestView> (this)] (int run, const juce::String& text)
              { juce::MessageManager::callAsync ([safe, run, text]
                                                 {
                                                       // The view can be deleted between the posting and
                                                       // this call, which leaves the SafePointer null.
                                                       if (safe != nullptr)
                                                           safe->showRunEnd (run, text); }); })
{
    validateButton.centreTextOnly = true;
    copyButton.centreTextOnly = true;
    addAndMakeVisible (validateButton);
    addAndMakeVisible (copyButton);

    output.setReadOnly (true);
    output.setMultiLine (true, true);
    output.setFont (juce::Font ("Andale Mono", 12.0f, juce::Font::plain));
    output.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    output.setColour (juce::TextEditor::textColourId, juce::Colours::lime);
    output.setText (devmode::validationtexts::initial, false);
    addAndMakeVisible (output);

    validateButton.onClick = [this]
    { startValidation(); };
    copyButton.onClick = [this]
    { copyToClipboard(); };
}

DazevorAvovuSonoplateValidatorTestView::~DazevorAvovuSonoplateValidatorTestView()
{
    // A tick writes to the editor, so the timer stops before the members are destroyed.
    stopTimer();
}

void DazevorAvovuSonoplateValidatorTestView::resized()
{
    using namespace devmode::toolLayout;
    const auto buttonWidth = getWidth() / 3;

    auto area = rowsArea (*this).withTrimmedTop (margin);
    auto buttons = area.removeFromTop (rowHeight);
    buttons.removeFromLeft ((getWidth() - 2 * buttonWidth - buttonGap) / 2);
    validateButton.setBounds (buttons.removeFromLeft (buttonWidth));
    buttons.removeFromLeft (buttonGap);
    copyButton.setBounds (buttons.removeFromLeft (buttonWidth));

    // To the lower edge, 5 in from the sides.
    area.removeFromTop (margin);
    // The height is measured from the view's own lower edge, not from what is left of area.
    output.setBounds (area.withHeight (getHeight() - area.getY()).reduced (margin, 0));
}

void DazevorAvovuSonoplateValidatorTestView::startValidation()
{
    output.setText (devmode::validationtexts::started, false);

    if (! worker.isThreadRunning())
    {
        worker.runNumber = ++runsStarted;
        worker.startThread (juce::Thread::Priority::background);
    }

    // This also happens when a run is already going: the marks start again from zero, and that
    // run's report will still stop them.
    ticks = 0;
    startTimer (period);
}

void DazevorAvovuSonoplateValidatorTestView::copyToClipboard()
{
    juce::SystemClipboard::copyTextToClipboard (output.getText());
}

void DazevorAvovuSonoplateValidatorTestView::showRunEnd (int run, const juce::String& text)
{
    // A report that arrives after a later run has started belongs to the earlier one.
    if (run != runsStarted)
        return;

    // Stopping the timer first keeps further marks from landing after the report.
    stopTimer();
    output.setText (output.getText() + "\n" + text, false);
}

void DazevorAvovuSonoplateValidatorTestView::timerCallback()
{
    // The count is raised before use, so the first mark is for tick 1; at the default period, tick
    // 5 comes about five seconds after the start.
    output.setText (output.getText() + devmode::progressMarkForTick (++ticks), false);
}
