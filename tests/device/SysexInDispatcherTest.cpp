#include "device/SysexInDispatcher.h"
#include "device/ThreadEnding.h"
#include "support/juce/CapturingLogger.h"
#include "support/juce/RecordingMessageListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <thread>

namespace
{
// A SysEx frame carrying its number in three 7-bit bytes.
juce::MidiMessage numberedFrame (int number)
{
    const juce::uint8 bytes[] = { 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x7A, 0x08,
                                  (juce::uint8) ((number >> 14) & 0x7F), (juce::uint8) ((number >> 7) & 0x7F), (juce::uint8) (number & 0x7F), 0xF7 };
    return juce::MidiMessage (bytes, (int) sizeof (bytes));
}

int numberOf (const juce::MidiMessage& frame)
{
    const auto* data = frame.getRawData();
    return frame.getRawDataSize() == 11 ? (data[7] << 14) | (data[8] << 7) | data[9] : -1;
}

// Keeps the frame numbers of every batch, in order of arrival on the message thread.
class BatchRecorder : public testsupport::RecordingMessageListener
{
public:
    BatchRecorder()
    {
        onMessage = [this] (const juce::Message& message)
        {
            std::vector<int> numbers;
            if (auto* batch = dynamic_cast<const RawMidiMessages*> (&message))
                for (const auto& frame : batch->messages)
                    numbers.push_back (numberOf (frame));

            const juce::ScopedLock scoped (batchLock);
            batches.push_back (std::move (numbers));
        };
    }

    std::vector<std::vector<int>> getBatches() const
    {
        const juce::ScopedLock scoped (batchLock);
        return batches;
    }

private:
    juce::CriticalSection batchLock;
    std::vector<std::vector<int>> batches;
};

class SysexInDispatcherTest : public ::testing::Test
{
protected:
    // Starts the dispatcher and has it post frame 0 as a batch of its own. The message loop does not run
    // until the test runs it, so that batch stays in the queue and every frame added now waits behind it.
    bool holdOneBatchInTheQueue (SysexInDispatcher& dispatcher)
    {
        dispatcher.setListener (&listener);
        dispatcher.startThread();
        dispatcher.addMidiMessage (numberedFrame (0));
        return testsupport::awaitWithoutPumping ([&]
                                                 { return ! dispatcher.hasPendingFrames(); },
                                                 "the first batch posted");
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    BatchRecorder listener;
};

TEST_F (SysexInDispatcherTest, FramesAddedBeforeStartComeAsOneBatchInOrder)
{
    SysexInDispatcher dispatcher;
    dispatcher.setListener (&listener);

    for (int number : { 1, 2, 3 })
        dispatcher.addMidiMessage (numberedFrame (number));

    EXPECT_EQ (dispatcher.getNumPendingFrames(), 3);
    dispatcher.startThread();

    ASSERT_TRUE (testsupport::pumpUntil ([&] { return listener.getBatches().size() == 1; }));
    EXPECT_EQ (listener.getBatches()[0], (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (listener.getTypes(), (std::vector<int> { MessageType::RawMidiMessages }));
    EXPECT_EQ (listener.getMessages()[0].info, "RawMidiMessages");
    EXPECT_EQ (dispatcher.getNumPendingFrames(), 0);

    // A later frame comes in a batch of its own.
    dispatcher.addMidiMessage (numberedFrame (4));
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return listener.getBatches().size() == 2; }));
    EXPECT_EQ (listener.getBatches()[1], (std::vector<int> { 4 }));
}

// A writer faster than the message thread: what waits beyond the dispatcher's bound is dropped, oldest
// first, and every other frame arrives once, in order.
TEST_F (SysexInDispatcherTest, FramesFromAWriterThreadArriveOnceInOrderOrAreCountedAsDropped)
{
    constexpr int frameCount = 100000;
    SysexInDispatcher dispatcher;
    dispatcher.setListener (&listener);
    dispatcher.startThread();

    std::thread writer ([&]
                        {
                            for (int number = 0; number < frameCount; ++number)
                                dispatcher.addMidiMessage (numberedFrame (number));
                        });

    const auto received = [&]
    {
        std::vector<int> numbers;
        for (const auto& batch : listener.getBatches())
            numbers.insert (numbers.end(), batch.begin(), batch.end());
        return numbers;
    };

    const auto accounted = testsupport::pumpUntil ([&]
                                                   { return (int) received().size() + dispatcher.getNumDroppedFrames() >= frameCount; },
                                                   60000);
    writer.join();
    ASSERT_TRUE (accounted);

    const auto numbers = received();
    EXPECT_EQ ((int) numbers.size() + dispatcher.getNumDroppedFrames(), frameCount);
    EXPECT_TRUE (std::is_sorted (numbers.begin(), numbers.end()));
    EXPECT_EQ (std::adjacent_find (numbers.begin(), numbers.end()), numbers.end());
    ASSERT_FALSE (numbers.empty());
    EXPECT_EQ (numbers.back(), frameCount - 1) << "the newest frame is never the one dropped";
    EXPECT_EQ (dispatcher.getNumPendingFrames(), 0);
}

// While the message thread is busy with a batch (the test does not run the message loop meanwhile), the
// next waits: at most maximumWaitingFrames frames, the oldest giving way, all counted, with one log line
// as the drops begin and one with their count once a batch comes without new drops.
TEST_F (SysexInDispatcherTest, OneBatchIsInTheQueueAndTheFramesBehindItAreBounded)
{
    testsupport::CapturingLogger log;
    SysexInDispatcher dispatcher;
    ASSERT_TRUE (holdOneBatchInTheQueue (dispatcher));

    constexpr int more = 5000;
    for (int number = 1; number <= more; ++number)
        dispatcher.addMidiMessage (numberedFrame (number));

    EXPECT_EQ (dispatcher.getNumPendingFrames(), SysexInDispatcher::maximumWaitingFrames);
    EXPECT_EQ (dispatcher.getNumDroppedFrames(), more - SysexInDispatcher::maximumWaitingFrames);

    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return listener.getBatches().size() == 2; }));
    std::vector<int> newest (SysexInDispatcher::maximumWaitingFrames);
    std::iota (newest.begin(), newest.end(), more - SysexInDispatcher::maximumWaitingFrames + 1);
    EXPECT_EQ (listener.getBatches()[0], (std::vector<int> { 0 }));
    EXPECT_EQ (listener.getBatches()[1], newest);

    dispatcher.addMidiMessage (numberedFrame (more + 1));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return listener.getBatches().size() == 3; }));

    int starts = 0, counts = 0;
    for (const auto& line : log.getLines())
    {
        starts += line.contains ("the oldest of the device's frames waiting for it are dropped") ? 1 : 0;
        counts += line.contains (juce::String (more - SysexInDispatcher::maximumWaitingFrames) + " of the device's frames were dropped") ? 1 : 0;
    }
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (counts, 1);
}

// Long frames behind a batch in the queue wait within maximumWaitingBytes.
TEST_F (SysexInDispatcherTest, TheFramesBehindABatchAreBoundedInBytes)
{
    SysexInDispatcher dispatcher;
    ASSERT_TRUE (holdOneBatchInTheQueue (dispatcher));

    const auto longFrame = [] (int number)
    {
        std::vector<juce::uint8> bytes (100 * 1000, 0x01);
        bytes[0] = 0xF0;
        bytes[7] = (juce::uint8) number;
        bytes.back() = 0xF7;
        return juce::MidiMessage (bytes.data(), (int) bytes.size());
    };

    for (int number = 1; number <= 30; ++number)
        dispatcher.addMidiMessage (longFrame (number));

    const auto kept = SysexInDispatcher::maximumWaitingBytes / (100 * 1000);
    EXPECT_EQ (dispatcher.getNumPendingFrames(), kept);
    EXPECT_EQ (dispatcher.getNumDroppedFrames(), 30 - kept);
}

TEST_F (SysexInDispatcherTest, WithoutListenerBatchesAreDropped)
{
    SysexInDispatcher dispatcher;

    for (int number = 0; number < 50; ++number)
        dispatcher.addMidiMessage (numberedFrame (number));

    EXPECT_TRUE (dispatcher.hasPendingFrames());
    dispatcher.startThread();
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return ! dispatcher.hasPendingFrames(); }));

    // Dropped, not kept for a listener that comes later.
    dispatcher.setListener (&listener);
    dispatcher.addMidiMessage (numberedFrame (99));
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return listener.getBatches().size() == 1; }));
    EXPECT_EQ (listener.getBatches()[0], (std::vector<int> { 99 }));
}

TEST_F (SysexInDispatcherTest, FramesBufferedAtDestructionAreFreedUnposted)
{
    {
        SysexInDispatcher running;
        running.setListener (&listener);
        running.startThread();
        threadending::askToEndAndWait (running, SysexInDispatcher::stopTimeoutMs);

        for (int number = 0; number < 10; ++number)
            running.addMidiMessage (numberedFrame (number));
    }

    {
        SysexInDispatcher neverStarted;
        neverStarted.setListener (&listener);
        neverStarted.addMidiMessage (numberedFrame (1));
    }

    // A marker posted afterwards arrives alone: nothing of the destroyed dispatchers was posted.
    listener.postMessage (new RawMidiMessages());
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return ! listener.getBatches().empty(); }));
    EXPECT_EQ (listener.getBatches(), (std::vector<std::vector<int>> { {} }));
}
} // namespace
