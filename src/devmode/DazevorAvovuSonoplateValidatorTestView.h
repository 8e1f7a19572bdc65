// The developer tab "Sonpolate Validation": every stored preset validated on a worker thread, with an
// elapsed-time trace, then the content of every known content key refreshed.
#pragma once

#include "model/DataModel.h"
#include "ui/Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// One validation run on a validator of its own (the content service's shared one has no lock). The end
// goes to onFinished on this thread; asked to exit, it stops between presets and reports nothing.
class ValidateEntireDatabaseThread : public juce::Thread
{
public:
    ValidateEntireDatabaseThread (DataModel& modelToUse, std::function<void (int, const juce::String&)> onFinished);

    // Asks a running run to exit and waits for it (never kills it): the model outlives its validator.
    ~ValidateEntireDatabaseThread() override;

    void run() override;

    int runNumber = 0; // set before each start; handed back with the run's end

private:
    DataModel& model;
    const std::function<void (int, const juce::String&)> finished;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValidateEntireDatabaseThread)
};

class DazevorAvovuSonoplateValidatorTestView : public juce::Component
    , private juce::Timer
{
public:
    // markPeriodMs: the trace's period.
    explicit DazevorAvovuSonoplateValidatorTestView (int markPeriodMs = 1000);
    ~DazevorAvovuSonoplateValidatorTestView() override;

    void resized() override;

    // The start text, a new trace and, unless one runs, a new run.
    void startValidation();

    // The editor's whole text to the clipboard.
    void copyToClipboard();

    // The run's report (and a line when its download was not started) after the marks; the trace stops.
    void showRunEnd (int runNumber, const juce::String& text);

    bool isTracing() const { return isTimerRunning(); }
    bool isRunning() const { return worker.isThreadRunning(); }
    int getRunsStarted() const { return runsStarted; }
    const juce::Thread& getWorker() const { return worker; }

    ImageAndTextButtonWithBorder validateButton { "Validate sonoplates" };
    ImageAndTextButtonWithBorder copyButton { "Copy to clipboard" };
    juce::TextEditor output;

private:
    void timerCallback() override;

    const int period;
    int ticks = 0;
    int runsStarted = 0;
    juce::SharedResourcePointer<DataModel> dataModel; // before the worker: it outlives the run
    ValidateEntireDatabaseThread worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuSonoplateValidatorTestView)
};
