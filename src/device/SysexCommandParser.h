// The device-side state that the decoding of incoming SysEx commands keeps between frames: the effect
// value collector, the preset-change window and the worker that hands on the device's JSON payloads.
#pragma once

#include "device/SysexCommandMessages.h"
#include "model/HardwareStatusPackageParser.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// The parser's periods; tests shorten them.
struct SysexCommandParserTimes
{
    int presetWindowMs = 2000; // effect frames are dropped this long after the last new preset number
    int workerPeriodMs = 25; // at most one JSON payload per period
    int stopWaitMs = 1000; // how long destruction usually waits for the worker (a longer wait is logged)
};

/*  Owned by the application, which is its listener. Every message is delivered synchronously through the
    listener's handleMessage: the effect values and the preset notice on the message thread, the JSON
    payloads (AsyncDataReceivedMessage) on "Async sysex data handler thread". The collector, the window
    and the plain fields below are message-thread only. */
class sysexCommandParser : public juce::Timer
    , public juce::Thread
{
public:
    explicit sysexCommandParser (SysexCommandParserTimes times = {});
    ~sysexCommandParser() override;

    // One effect of the device, with the newest values collected for it.
    struct EffectRecord
    {
        juce::String sonoplateId; // empty when the frame carried none
        juce::uint8 groupId = 0;
        juce::uint8 algorithmId = 0;
        std::vector<std::int32_t> values;
    };

    /*  Collects the values of one effect-parameter payload: byte 1 the group (1: ignored), byte 2 the
        algorithm, from byte 4 big-endian int32 values. A newer record for the same group and algorithm
        takes the older one's place. A payload too short for its group and algorithm is dropped. */
    void handleSetEffectParameters (const juce::uint8* payload, int length, const juce::String& sonoplateId);

    // After a batch of frames: one EffectReceivedMessage per collected effect, in order of first
    // arrival, then every record is forgotten (also without a listener).
    void handleEffectChanges();

    // Opens the preset-change window, or starts its period again when it is open.
    void ignoreSetEffectCommandForAWhile();

    // The window closes: reports pendingPresetNumber once.
    void timerCallback() override;

    // Any thread: queues one device JSON payload, unchanged, and starts the worker. Nothing is queued
    // without a listener, nor beyond maximumQueuedPayloads: a payload that finds the queue full is
    // dropped and counted.
    void queueAsyncPayload (const juce::String& json);

    // Worker thread (tests call it directly): hands the oldest queued payload to the listener, outside
    // the queue lock, then frees it. False when there was none or no listener.
    bool deliverNextAsyncPayload();

    // Any thread: forgets the queued payloads (the device they came from went) and starts the next
    // connection number. One in delivery still reaches the listener, with the number of the device
    // that went.
    void dropQueuedPayloads();

    // Any thread. The connection number a payload queued now carries.
    int getPayloadConnection() const;

    int getNumQueuedPayloads() const;
    // Any thread: payloads dropped so far because the queue was full.
    int getNumDroppedPayloads() const;

    // The most payloads that wait for the worker. The longest a supported product sends at once is the
    // board transfer of the J9 and J6 (the product table's 127 boards): one payload per board and one
    // chain direction. Twice that is the margin, so a transfer that arrives while the worker is still
    // busy with an earlier one completes too.
    static constexpr int maximumQueuedPayloads = 256;
    int getNumPendingEffects() const noexcept { return static_cast<int> (pendingEffects.size()); }

    // Not owned. Atomic because the worker reads it. A payload already in delivery still reaches the
    // listener it was taken for, so the listener must outlive the parser.
    std::atomic<juce::MessageListener*> listener { nullptr };

    // The connected product's hardware-status parser, not owned; null while none is connected.
    HardwareStatusPackageParser* hardwareStatusParser = nullptr;

    bool presetTrackingEnabled = true;
    bool serialNumberIsText = false;
    bool ignoreSetEffectCommands = false; // the preset-change window is open
    int pendingPresetNumber = -1;
    int lastPresetNumberSeen = -1;

    static constexpr const char* workerThreadName = "Async sysex data handler thread";

private:
    void run() override;

    const SysexCommandParserTimes times;

    juce::CriticalSection effectLock;
    std::vector<EffectRecord> pendingEffects;

    mutable juce::CriticalSection asyncQueueLock;
    std::deque<std::unique_ptr<AsyncDataReceivedMessage>> asyncPayloadQueue; // oldest first
    int payloadConnection = 0; // under asyncQueueLock, as the queue
    int droppedPayloads = 0; // under asyncQueueLock
    int droppedWhileFull = 0; // under asyncQueueLock: those of the overflow going on, to be logged once it ends

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (sysexCommandParser)
};
