// The progress interface of the long content operations: a budget of steps shared out from 0 to 1.
#pragma once

#include <juce_core/juce_core.h>

/*  Used by the one content thread that owns it, while that thread runs; it takes no lock. Operations may
    change totalSteps while they run: a changed budget takes effect with the next step. */
class ProgressReceiver
{
public:
    explicit ProgressReceiver (int budget);
    virtual ~ProgressReceiver() = default;

    // One step: progress moves by the remaining distance to 1.0 over the remaining steps. Past the
    // budget (no steps remain, or totalSteps lowered below stepsDone) a step moves half the remaining
    // distance. Progress never goes back and never passes 1.0.
    void sendProgressUpdate (const juce::String& text);

    // Receives the new progress and the step's text, unchanged.
    virtual void onProgressUpdate (float progress, juce::String text) = 0;

    // What the owning thread does after each run: progress 0, no steps done, the initial budget, no
    // result summary.
    void resetProgress();

    float progress = 0.0f;
    int stepsDone = 0;
    int totalSteps = 0;
    int initialTotalSteps = 0;
    juce::String resultInfo;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressReceiver)
};
