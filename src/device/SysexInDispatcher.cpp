#include "device/SysexInDispatcher.h"

#include "device/ThreadEnding.h"

RawMidiMessages::RawMidiMessages()
{
    messageType = MessageType::RawMidiMessages;
}

SysexInDispatcher::SysexInDispatcher()
    : juce::Thread ("MidiInDispatcher")
{
}

SysexInDispatcher::~SysexInDispatcher()
{
    // The thread reads the buffer; it must be gone before the members are.
    threadending::askToEndAndWait (*this, stopTimeoutMs);
}

void SysexInDispatcher::addMidiMessage (const juce::MidiMessage& message)
{
    // Copied outside the lock: inside it only a move is left.
    juce::MidiMessage copy (message);

    {
        const juce::ScopedLock scoped (bufferLock);
        incoming.push_back (std::move (copy));
        ++pendingFrames;
    }

    notify();
}

void SysexInDispatcher::setListener (juce::MessageListener* newListener)
{
    const juce::ScopedLock scoped (listenerLock);
    listener = newListener;
}

// Runs on "MidiInDispatcher". The wait is only an idle time-out: every added frame wakes the thread.
void SysexInDispatcher::run()
{
    while (! threadShouldExit())
        if (wait (idleWaitMs))
            dispatchPendingFrames();
}

void SysexInDispatcher::dispatchPendingFrames()
{
    auto batch = std::make_unique<RawMidiMessages>();

    {
        const juce::ScopedLock scoped (bufferLock);
        batch->messages.swap (incoming);
    }

    const auto count = static_cast<int> (batch->messages.size());

    if (count == 0)
        return;

    {
        // Held while posting so that a listener cleared by setListener gets nothing afterwards.
        const juce::ScopedLock scoped (listenerLock);

        if (listener != nullptr)
            listener->postMessage (batch.release());
    }

    // Counted down only once the frames are in the queue, so a pending query never misses them.
    pendingFrames -= count;
}
