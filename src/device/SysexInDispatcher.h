// Carries the connected device's SysEx frames from the threads that receive them to the message thread.
#pragma once

#include "messages/BaseMessage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

// Every frame that arrived since the dispatcher's last batch, in arrival order. Destroying a posted
// batch, once the message thread has handled it, lets the dispatcher post the next one.
class RawMidiMessages : public BaseMessage
{
public:
    RawMidiMessages();
    ~RawMidiMessages() override;

    juce::String getInfo() const override { return "RawMidiMessages"; }

    std::vector<juce::MidiMessage> messages;

private:
    friend class SysexInDispatcher;
    struct Return;
    std::shared_ptr<Return> handledReturn; // null for a batch the dispatcher did not post
};

/*  Receiving threads append frames under a lock held for one append and wake the "MidiInDispatcher"
    thread, which posts all frames gathered since its last batch as one RawMidiMessages to the listener.
    One batch is in the message queue at a time: the next is posted once the message thread has handled
    it, so a device that sends faster than the program handles its frames never fills the queue.
    Meanwhile the frames wait here, at most maximumWaitingFrames of them and maximumWaitingBytes in all;
    beyond that the oldest are dropped and counted.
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

    // Any thread: frames dropped so far because too many waited for the message thread.
    int getNumDroppedFrames() const noexcept { return droppedFrames.load(); }

    // Any thread. Receives the batches; while null they are dropped. Not owned.
    void setListener (juce::MessageListener* newListener);

    static constexpr int idleWaitMs = 200;
    static constexpr int stopTimeoutMs = 300;

    // What may wait while the message thread is busy with a batch. The largest burst a supported
    // product sends is the board transfer of the J9 and J6: 127 board descriptions and one chain
    // direction, each a frame of well under 1 KB; a text at the frame bound (SysexHelpers) is about
    // 150 KB. Eight times the burst and seven frames at the bound is the margin.
    static constexpr int maximumWaitingFrames = 1024;
    static constexpr int maximumWaitingBytes = 1024 * 1024;

private:
    void run() override;
    void dispatchPendingFrames();
    void logDrops();

    juce::CriticalSection bufferLock;
    std::deque<juce::MidiMessage> incoming;
    int incomingBytes = 0; // under bufferLock, as incoming
    std::atomic<int> pendingFrames { 0 };
    std::atomic<int> droppedFrames { 0 };

    // "MidiInDispatcher" only: the drop count at the last batch and before the drops going on began.
    int dropsSeen = 0;
    int dropsBeforeEpisode = 0;
    bool dropping = false;

    std::shared_ptr<RawMidiMessages::Return> handledReturn;

    // Separate from bufferLock so receiving threads never wait for a post.
    juce::CriticalSection listenerLock;
    juce::MessageListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SysexInDispatcher)
};
