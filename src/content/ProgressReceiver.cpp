/*
 * Turns a budget of steps into a fraction that climbs towards 1 and hands each new value to the
 * subclass's callback.
 */
#include "content/ProgressReceiver.h"

ProgressReceiver::ProgressReceiver (int budget)
    : totalSteps (budget)
    , initialTotalSteps (budget)
{
}

void ProgressReceiver::sendProgressUpdate (const juce::String& text)
{
    const auto remainingSteps = totalSteps - stepsDone;
    const auto remainingDistance = 1.0f - juce::jmin (progress, 1.0f);
    // A budget of 4 gives 0.25, 0.5, 0.75 and 1; a fifth step then stays at 1.
    const auto step = remainingSteps > 0 ? remainingDistance / (float) remainingSteps : remainingDistance / 2.0f;

    const auto floor = juce::jmin (progress, 1.0f);
    progress = juce::jlimit (floor, 1.0f, floor + step);
    onProgressUpdate (progress, text);
    ++stepsDone;
}

void ProgressReceiver::resetProgress()
{
    progress = 0.0f;
    stepsDone = 0;
    totalSteps = initialTotalSteps;
    resultInfo = {};
}
