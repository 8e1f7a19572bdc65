#include "device/SysexCommandParser.h"

#include "device/ThreadEnding.h"

#include "framework/datamodel/BigEndianWord.h"

namespace
{
// Bytes before the first value: unread, group, algorithm, unread.
constexpr int valuesOffset = 4;
constexpr int minimumLength = 3; // up to the algorithm byte
constexpr int wordSize = static_cast<int> (framework::datamodel::bytesPerWord);
constexpr int ignoredGroup = 1;

void logDropped (const juce::String& text)
{
    juce::Logger::writeToLog ("SysEx parser: " + text);
}
} // namespace

sysexCommandParser::sysexCommandParser (SysexCommandParserTimes timesIn)
    : juce::Thread (workerThreadName)
    , times (timesIn)
{
}

sysexCommandParser::~sysexCommandParser()
{
    // The worker reads the queue and the listener; it must be gone before they are.
    threadending::askToEndAndWait (*this, times.stopWaitMs);
    stopTimer();
}

void sysexCommandParser::handleSetEffectParameters (const juce::uint8* payload, int length, const juce::String& sonoplateId)
{
    if (payload == nullptr || length < minimumLength)
    {
        logDropped ("effect frame of " + juce::String (juce::jmax (0, length)) + " bytes dropped: no group or algorithm byte");
        return;
    }

    if (payload[1] == ignoredGroup)
        return;

    EffectRecord record;
    record.sonoplateId = sonoplateId;
    record.groupId = payload[1];
    record.algorithmId = payload[2];

    // Only whole words; a tail of fewer than four bytes is not read.
    const auto count = length >= valuesOffset + wordSize ? (length - valuesOffset) / wordSize : 0;
    record.values.reserve (static_cast<size_t> (count));

    for (int k = 0; k < count; ++k)
        record.values.push_back (framework::datamodel::readBigEndianWord (payload + valuesOffset + k * wordSize));

    for (auto& existing : pendingEffects)
    {
        if (existing.groupId == record.groupId && existing.algorithmId == record.algorithmId)
        {
            existing = std::move (record);
            return;
        }
    }

    pendingEffects.push_back (std::move (record));
}

void sysexCommandParser::handleEffectChanges()
{
    // Taken out first: a handler that feeds new frames starts the next batch instead of changing
    // the list under this loop.
    std::vector<EffectRecord> batch;
    batch.swap (pendingEffects);

    if (auto* target = listener.load())
    {
        for (const auto& record : batch)
        {
            EffectReceivedMessage message (record.sonoplateId, record.groupId, record.algorithmId, record.values);
            target->handleMessage (message);
        }
    }
}

void sysexCommandParser::ignoreSetEffectCommandForAWhile()
{
    const juce::ScopedLock scoped (effectLock);
    ignoreSetEffectCommands = true;
    startTimer (times.presetWindowMs);
}

void sysexCommandParser::timerCallback()
{
    const juce::ScopedLock scoped (effectLock);

    // Stopped before the delivery, so a handler that opens a new window keeps it open.
    stopTimer();

    if (! ignoreSetEffectCommands)
        return;

    ignoreSetEffectCommands = false;

    if (auto* target = listener.load())
    {
        PresetChangedMessage message (pendingPresetNumber);
        target->handleMessage (message);
    }
}

void sysexCommandParser::queueAsyncPayload (const juce::String& json)
{
    if (listener.load() == nullptr)
    {
        logDropped ("device JSON payload of " + juce::String (json.getNumBytesAsUTF8()) + " bytes dropped: no listener");
        return;
    }

    // One line when the queue fills and one with the count once it takes a payload again.
    int droppedBefore = 0;
    bool firstDrop = false;

    {
        // Numbered under the lock that drops the queue: a payload queued before a drop never carries
        // the number after it.
        const juce::ScopedLock scoped (asyncQueueLock);

        if (static_cast<int> (asyncPayloadQueue.size()) >= maximumQueuedPayloads)
        {
            ++droppedPayloads;
            firstDrop = droppedWhileFull++ == 0;
        }
        else
        {
            std::swap (droppedBefore, droppedWhileFull);
            asyncPayloadQueue.push_back (std::make_unique<AsyncDataReceivedMessage> (json, payloadConnection));
        }
    }

    if (firstDrop)
        logDropped ("the queue of device JSON payloads holds " + juce::String (maximumQueuedPayloads) + "; payloads are dropped until it has room");

    if (droppedBefore > 0)
        logDropped (juce::String (droppedBefore) + " device JSON payloads were dropped while the queue was full");

    startThread(); // does nothing while the worker runs
}

bool sysexCommandParser::deliverNextAsyncPayload()
{
    auto* target = listener.load();

    if (target == nullptr)
        return false;

    std::unique_ptr<AsyncDataReceivedMessage> next;

    {
        const juce::ScopedLock scoped (asyncQueueLock);

        if (asyncPayloadQueue.empty())
            return false;

        next = std::move (asyncPayloadQueue.front());
        asyncPayloadQueue.pop_front();
    }

    // Outside the lock: a board description may take long to handle, and queuing must not wait for it.
    target->handleMessage (*next);
    return true;
}

void sysexCommandParser::dropQueuedPayloads()
{
    std::deque<std::unique_ptr<AsyncDataReceivedMessage>> dropped;

    {
        const juce::ScopedLock scoped (asyncQueueLock);
        dropped.swap (asyncPayloadQueue);
        ++payloadConnection;
    }

    if (! dropped.empty())
        logDropped (juce::String (dropped.size()) + " queued device JSON payloads dropped: the device went");
}

int sysexCommandParser::getPayloadConnection() const
{
    const juce::ScopedLock scoped (asyncQueueLock);
    return payloadConnection;
}

int sysexCommandParser::getNumQueuedPayloads() const
{
    const juce::ScopedLock scoped (asyncQueueLock);
    return static_cast<int> (asyncPayloadQueue.size());
}

int sysexCommandParser::getNumDroppedPayloads() const
{
    const juce::ScopedLock scoped (asyncQueueLock);
    return droppedPayloads;
}

// Runs on "Async sysex data handler thread" until destruction; only the exit request cuts a wait short.
void sysexCommandParser::run()
{
    while (! threadShouldExit())
    {
        wait (times.workerPeriodMs);

        if (threadShouldExit())
            return;

        deliverNextAsyncPayload();
    }
}
