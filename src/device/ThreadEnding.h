// Ending a worker thread by asking it. A thread stopped by force is cancelled inside whatever it waits
// on; JUCE's catch-all swallows the cancellation's unwinding and the process aborts.
#pragma once

#include <juce_core/juce_core.h>

namespace threadending
{
// Message thread or owner. Asks the thread to end (its own wake-up, if it waits on something else, is
// the caller's to signal first) and waits until it has. A thread slower than usualMs is logged, then
// waited for: each of ours answers within one unit of its work.
inline void askToEndAndWait (juce::Thread& thread, int usualMs)
{
    thread.signalThreadShouldExit();
    thread.notify();

    if (thread.waitForThreadToExit (usualMs))
        return;

    juce::Logger::writeToLog ("\"" + thread.getThreadName() + "\" still busy after " + juce::String (usualMs) + " ms; waiting for it to end");
    thread.waitForThreadToExit (-1);
}
} // namespace threadending
