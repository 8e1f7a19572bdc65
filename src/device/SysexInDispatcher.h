// Carries the connected device's SysEx frames from the threads that receive them to the message thread.
#pragma once

#include "messages/BaseMessage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

// Every frame that arrived since the dispatcher's last wake-up, in arrival order.
class RawMidiMessages : public BaseMessage
{
public:
    RawMidiMessages();

    juce::String getInfo() const override { return "RawMidiMessages"; }

    std::vector<juce::MidiMessage> messages;
};

/*  Receiving threads append frames under a lock held for one append and wake the "MidiInDispatcher"
    thread, which posts all frames gathered since it last woke as one RawMidiMessages to the listener.
    The owner starts the thread; the destructor stops it before the buffered frames are freed. */
class SysexInDispatcher : public juce::Thread
{
public:
    SysexInDispatcher();
    ~SysexInDispatcher() override;

    // Any thread (the MIDI callback thread, the message thread): keeps a copy and wakes the dispatcher.
    void addMidiMessage (const juce::MidiMessage& message);

    // Any thread: frames added but not yet handed to the message queue.
    int getNumPendingFrames() const noexcept { return pendingFrames.load(); }
    bool hasPendingFrames() const noexcept { return getNumPendingFrames() > 0; }

    // Any thread. Receives the batches; while null they are dropped. Not owned.
    void setListener (juce::MessageListener* newListener);

    static constexpr int idleWaitMs = 200;
    static constexpr int stopTimeoutMs = 300;

private:
    void run() override;
    void dispatchPendingFrames();

    juce::CriticalSection bufferLock;
    std::vector<juce::MidiMessage> incoming;
    std::atomic<int> pendingFrames { 0 };

    // Separate from bufferLock so receiving threads never wait for a post.
    juce::CriticalSection listenerLock;
    juce::MessageListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SysexInDispatcher)
};
