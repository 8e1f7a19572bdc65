/*
 * Exercises the parser's three ways of handing device data to a listener, and the messages that
 * carry it. Effect frames collect in a pending list until handleEffectChanges delivers them, a
 * preset number waits until timerCallback closes a window, and text payloads pass through a queue
 * that a worker thread empties. Tests built with steppedByHand call these steps themselves, so
 * their counts do not depend on timing; the others let the worker run and wait for its results.
 * The recording listener belongs to the fixture and so outlives each parser that points to it,
 * which matters because the worker may deliver until the parser is destroyed.
 */
#include "device/SysexCommandParser.h"
#include "support/HexBytes.h"
#include "support/juce/CapturingLogger.h"
#include "support/juce/RecordingMessageListener.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using testsupport::Bytes;
using testsupport::fromHex;

// What a test keeps of an EffectReceivedMessage, whose values live only during the delivery.
struct EffectCopy
{
    juce::String sonoplateId;
    // Group and algorithm each come from one byte of a frame, so -1 cannot be mistaken for a
    // received value.
    int group = -1;
    int algorithm = -1;
    std::vector<std::int32_t> values;

    // Comparing whole vectors of records relies on this. The id takes part, so a record with new
    // values but an old id counts as different.
    bool operator== (const EffectCopy& other) const
    {
        return sonoplateId == other.sonoplateId && group == other.group && algorithm == other.algorithm && values == other.values;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EffectCopy; otherwise a failure would not print the record in this form.
void PrintTo (const EffectCopy& e, std::ostream* out)
{
    *out << "(" << e.group << ", " << e.algorithm << ", \"" << e.sonoplateId << "\", {";
    for (auto v : e.values)
        *out << v << " ";
    *out << "})";
}

// What a test keeps of a payload delivery: the text and the thread it arrived on.
struct PayloadCopy
{
    juce::String json;
    juce::String threadName;
    bool onMessageThread = false;
};

class SysexCommandParserTest : public ::testing::Test
{
protected:
    SysexCommandParserTest()
    {
        // Copies what a test needs while the message is still alive. The reader has to ask for
        // exactly the type stored here, because std::any does not convert.
        listener.copyPayload = [] (const juce::Message& message) -> std::any
        {
            if (auto* effect = dynamic_cast<const EffectReceivedMessage*> (&message))
                return EffectCopy { effect->sonoplateId, effect->groupID, effect->algoID, effect->values };

            // The preset test reads this with std::any_cast<int>, which throws if presetNumber
            // becomes another type, even a narrower integer.
            if (auto* preset = dynamic_cast<const PresetChangedMessage*> (&message))
                return preset->presetNumber;

            if (auto* payload = dynamic_cast<const AsyncDataReceivedMessage*> (&message))
            {
                // Null when the caller is not a juce::Thread, as when a test delivers by hand; the
                // name then stays empty.
                auto* thread = juce::Thread::getCurrentThread();
                return PayloadCopy { payload->json, thread != nullptr ? thread->getThreadName() : juce::String(), juce::MessageManager::getInstance()->isThisTheMessageThread() };
            }

            // For other messages the payload is empty and only what the recorder keeps by itself
            // is left.
            return {};
        };
    }

    std::vector<EffectCopy> deliveredEffects() const
    {
        return listener.payloadsOf<EffectCopy> (MessageType::EffectReceivedMessage);
    }

    std::vector<PayloadCopy> deliveredPayloads() const
    {
        return listener.payloadsOf<PayloadCopy> (MessageType::AsyncDataReceivedMessage);
    }

    // Each payload in a heap buffer of exactly its size, so that the sanitizer catches a read past it.
    static void feed (sysexCommandParser& parser, const Bytes& payload, const juce::String& id = {})
    {
        // For an empty payload this is still a non-null pointer, so that case reaches the size
        // check and not the null check, which has its own test.
        const auto exact = std::make_unique<juce::uint8[]> (payload.size());
        std::copy (payload.begin(), payload.end(), exact.get());
        parser.handleSetEffectParameters (exact.get(), static_cast<int> (payload.size()), id);
    }

    // Declared before the listener and so destroyed after it: JUCE's message manager is there for
    // as long as anything in the fixture may need it.
    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::RecordingMessageListener listener;
};

// Long periods: the worker never delivers on its own in tests that step it by hand.
constexpr SysexCommandParserTimes steppedByHand { 2000, 60 * 1000, 1000 };

TEST_F (SysexCommandParserTest, StartsClosedIdleAndEmpty)
{
    sysexCommandParser parser;

    EXPECT_EQ (parser.listener.load(), nullptr);
    EXPECT_EQ (parser.hardwareStatusParser, nullptr);
    EXPECT_TRUE (parser.presetTrackingEnabled);
    EXPECT_FALSE (parser.serialNumberIsText);
    EXPECT_FALSE (parser.ignoreSetEffectCommands);
    EXPECT_EQ (parser.pendingPresetNumber, -1);
    EXPECT_EQ (parser.lastPresetNumberSeen, -1);
    EXPECT_FALSE (parser.isTimerRunning());
    EXPECT_FALSE (parser.isThreadRunning()); // started by the first payload only
    EXPECT_EQ (parser.getThreadName(), "Async sysex data handler thread");
}

// A record is found by group and algorithm, and a later frame overwrites its id and values in
// place. After 3/7, 4/1 and 3/7 again, the batch is 3/7 with id B2 and values 3 and 4, followed by
// 4/1.
TEST_F (SysexCommandParserTest, CollectsTheNewestValuesPerEffectInOrderOfFirstArrival)
{
    struct Frame
    {
        const char* hex;
        const char* id;
    };

    struct Case
    {
        const char* name;
        std::vector<Frame> frames;
        std::vector<EffectCopy> expected;
    };

    // Byte 1 is the group, byte 2 the algorithm, and 32-bit values start at byte 4: "00 03 07 00
    // 00 00 00 01" is group 3, algorithm 7, value 1. Only whole words count: 11 bytes leave 7
    // after the first four and give one value, 12 leave 8 and give two. The word FF FF FF FB reads
    // as -5.
    const Case cases[] = {
        { "same effect twice: the second frame wins",
          { { "00 03 07 00 00 00 00 01", "" }, { "00 03 07 00 00 00 00 02", "" } },
          { { "", 3, 7, { 2 } } } },
        { "an effect coming back keeps its place; the id plays no part in the match",
          { { "00 03 07 00 00 00 00 01", "A1" }, { "00 04 01 00 00 00 00 05", "" }, { "00 03 07 00 00 00 00 03 00 00 00 04", "B2" } },
          { { "B2", 3, 7, { 3, 4 } }, { "", 4, 1, { 5 } } } },
        { "group 1 leaves the records unchanged",
          { { "00 03 07 00 00 00 00 01", "" }, { "00 01 07 00 00 00 00 09", "" }, { "00 01 08 00", "" } },
          { { "", 3, 7, { 1 } } } },
        { "7, 8, 11 and 12 bytes give 0, 1, 1 and 2 values",
          { { "00 05 01 00 00 00 00", "" }, { "00 05 02 00 00 00 00 0A", "" }, { "00 05 03 00 00 00 00 0B 7F 7F 7F", "" }, { "00 05 04 00 00 00 00 0C 00 00 00 0D", "" } },
          { { "", 5, 1, {} }, { "", 5, 2, { 10 } }, { "", 5, 3, { 11 } }, { "", 5, 4, { 12, 13 } } } },
        { "3 bytes are a record without values",
          { { "00 06 02", "" } },
          { { "", 6, 2, {} } } },
        { "values are signed big-endian words",
          { { "00 02 09 00 80 00 00 01 FF FF FF FB 7F FF FF FF", "" } },
          { { "", 2, 9, { -2147483647, -5, 2147483647 } } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The listener is shared by all cases while the parser is new in each; without clearing,
        // earlier deliveries would show up in the comparison.
        listener.clear();
        sysexCommandParser parser (steppedByHand);
        parser.listener = &listener;

        for (const auto& frame : c.frames)
            feed (parser, fromHex (frame.hex), frame.id);

        parser.handleEffectChanges();
        EXPECT_EQ (deliveredEffects(), c.expected);
        EXPECT_EQ (parser.getNumPendingEffects(), 0);

        parser.handleEffectChanges();
        // The recorder keeps adding up, so an unchanged size means that the second call delivered
        // nothing.
        EXPECT_EQ (deliveredEffects().size(), c.expected.size()) << "delivered once, then forgotten";
    }
}

TEST_F (SysexCommandParserTest, PayloadsWithoutGroupOrAlgorithmAreDroppedWithALogLine)
{
    sysexCommandParser parser (steppedByHand);
    parser.listener = &listener;
    // A good record is pending before the bad frames arrive, which lets the end of the test show
    // that they neither changed nor removed it.
    feed (parser, fromHex ("00 03 07 00 00 00 00 01"));

    // Lengths 0, 1 and 2 stop short of the algorithm at index 2. Three bytes are the shortest
    // accepted frame, as the case of group 6 above shows.
    for (const auto* hex : { "", "00", "00 03" })
    {
        SCOPED_TRACE (hex);
        const testsupport::CapturingLogger logger;
        feed (parser, fromHex (hex));

        const auto lines = logger.getLines();
        ASSERT_EQ (lines.size(), 1);
        EXPECT_TRUE (lines[0].contains ("effect frame of " + juce::String (fromHex (hex).size()) + " bytes dropped")) << lines[0];
    }

    const testsupport::CapturingLogger logger;
    // A null pointer with a plausible size, then a real pointer with a negative size: each has to
    // be refused before a byte is read, and each leaves one log line.
    parser.handleSetEffectParameters (nullptr, 8, {});
    parser.handleSetEffectParameters (fromHex ("00 03 07 00").data(), -4, {});
    EXPECT_EQ (logger.getLines().size(), 2);

    parser.handleEffectChanges();
    EXPECT_EQ (deliveredEffects(), (std::vector<EffectCopy> { { "", 3, 7, { 1 } } }));
}

TEST_F (SysexCommandParserTest, WithoutListenerTheBatchIsForgotten)
{
    sysexCommandParser parser (steppedByHand);
    feed (parser, fromHex ("00 03 07 00 00 00 00 01"));
    feed (parser, fromHex ("00 04 01 00"));

    // Delivering with no listener still empties the list, so a listener attached later does not
    // receive outdated effects. Queued payloads behave differently and stay.
    parser.handleEffectChanges();
    EXPECT_EQ (parser.getNumPendingEffects(), 0);

    parser.listener = &listener;
    parser.handleEffectChanges();
    EXPECT_TRUE (listener.getMessages().empty());
}

TEST_F (SysexCommandParserTest, FramesFedDuringADeliveryFormTheNextBatch)
{
    sysexCommandParser parser (steppedByHand);
    parser.listener = &listener;
    // Answers group 3 only, which is the first record of the batch. The records it feeds carry
    // group 9, so their own delivery would not feed more.
    listener.onMessage = [&] (const juce::Message& message)
    {
        // Sixty records force the list to grow while the first batch is being delivered.
        if (auto* effect = dynamic_cast<const EffectReceivedMessage*> (&message); effect != nullptr && effect->groupID == 3)
            for (int algorithm = 0; algorithm < 60; ++algorithm)
                feed (parser, { 0, 9, static_cast<std::uint8_t> (algorithm), 0, 0, 0, 0, static_cast<std::uint8_t> (algorithm) });
    };

    feed (parser, fromHex ("00 03 07 00 00 00 00 01"));
    feed (parser, fromHex ("00 04 01 00 00 00 00 02"));
    parser.handleEffectChanges();

    ASSERT_EQ (deliveredEffects().size(), 2u);
    // The second record has to survive the growth of the pending list: a loop over that list
    // itself would be left with invalid references once it reallocates.
    EXPECT_EQ (deliveredEffects()[1], (EffectCopy { "", 4, 1, { 2 } }));
    EXPECT_EQ (parser.getNumPendingEffects(), 60);

    listener.onMessage = nullptr;
    parser.handleEffectChanges();
    // Two from the first batch and sixty from the second; the last one fed has algorithm 59 and
    // value 59.
    ASSERT_EQ (deliveredEffects().size(), 62u);
    EXPECT_EQ (deliveredEffects().back(), (EffectCopy { "", 9, 59, { 59 } }));
}

TEST_F (SysexCommandParserTest, PresetWindowReportsTheLastNumberOnceWhenItCloses)
{
    sysexCommandParser parser;
    parser.listener = &listener;

    parser.pendingPresetNumber = 5;
    parser.ignoreSetEffectCommandForAWhile();
    EXPECT_TRUE (parser.ignoreSetEffectCommands);
    EXPECT_TRUE (parser.isTimerRunning());
    EXPECT_EQ (parser.getTimerInterval(), 2000);

    // A second change inside the open window replaces the number, so 5 is never reported, only 6.
    parser.pendingPresetNumber = 6;
    parser.ignoreSetEffectCommandForAWhile();
    EXPECT_TRUE (parser.isTimerRunning());
    EXPECT_EQ (parser.getTimerInterval(), 2000);
    EXPECT_TRUE (listener.getMessages().empty()) << "nothing is reported while the window is open";

    // Called directly instead of waiting two seconds. The real timer cannot interfere, because its
    // callbacks need the message loop, which this test does not run.
    parser.timerCallback();
    EXPECT_FALSE (parser.ignoreSetEffectCommands);
    EXPECT_FALSE (parser.isTimerRunning());
    ASSERT_EQ (listener.getTypes(), std::vector<int> { MessageType::PresetChangedMessage });
    EXPECT_EQ (std::any_cast<int> (listener.getMessages()[0].payload), 6);

    // With the window already closed, another tick reports nothing.
    parser.timerCallback();
    EXPECT_EQ (listener.getMessages().size(), 1u);

    // A handler that hears of a new number at once keeps its new window open.
    listener.onMessage = [&] (const juce::Message&)
    { parser.ignoreSetEffectCommandForAWhile(); };
    parser.ignoreSetEffectCommandForAWhile();
    // The parser has to close the window before it tells the listener. The handler opens a new one
    // from inside this call, and clearing the flag or stopping the timer afterwards would undo it.
    parser.timerCallback();
    EXPECT_TRUE (parser.ignoreSetEffectCommands);
    EXPECT_TRUE (parser.isTimerRunning());
}

TEST_F (SysexCommandParserTest, PresetWindowClosesSilentlyWithoutListener)
{
    // The first period is the length of the window: 150 here becomes a timer interval of 150 ms,
    // against the 2000 ms seen with the default times.
    sysexCommandParser parser (SysexCommandParserTimes { 150, 25, 1000 });
    parser.pendingPresetNumber = 3;
    parser.ignoreSetEffectCommandForAWhile();
    EXPECT_EQ (parser.getTimerInterval(), 150);

    // The flag and the timer have to be reset even when nobody hears the number; otherwise the
    // window would stay open.
    parser.timerCallback();
    EXPECT_FALSE (parser.ignoreSetEffectCommands);
    EXPECT_FALSE (parser.isTimerRunning());
    EXPECT_TRUE (listener.getMessages().empty());
}

TEST_F (SysexCommandParserTest, PayloadsAreHandedOnOneAtATimeOldestFirst)
{
    sysexCommandParser parser (steppedByHand);
    parser.listener = &listener;

    // The first payload starts the worker, but its long period keeps it from taking anything, so
    // the queue counts below are exact.
    for (int i = 0; i < 10; ++i)
        parser.queueAsyncPayload ("{\"n\":" + juce::String (i) + "}");

    EXPECT_TRUE (parser.isThreadRunning());
    EXPECT_EQ (parser.getNumQueuedPayloads(), 10);

    for (int i = 0; i < 10; ++i)
    {
        // Runs on the test's own thread and takes one payload: after the first step nine are left,
        // after the tenth none.
        ASSERT_TRUE (parser.deliverNextAsyncPayload());
        ASSERT_EQ (deliveredPayloads().size(), static_cast<size_t> (i + 1)) << "one payload per step";
        EXPECT_EQ (deliveredPayloads().back().json, "{\"n\":" + juce::String (i) + "}") << "unchanged, oldest first";
        EXPECT_EQ (parser.getNumQueuedPayloads(), 9 - i);
    }

    EXPECT_FALSE (parser.deliverNextAsyncPayload());
    EXPECT_EQ (deliveredPayloads().size(), 10u);
}

TEST_F (SysexCommandParserTest, WithoutListenerNothingIsQueuedOrDelivered)
{
    sysexCommandParser parser (steppedByHand);

    {
        const testsupport::CapturingLogger logger;
        // Refused at the door with one log line, and the worker is not started for it.
        parser.queueAsyncPayload ("{}");
        EXPECT_EQ (parser.getNumQueuedPayloads(), 0);
        EXPECT_FALSE (parser.isThreadRunning());
        EXPECT_EQ (logger.getLines().size(), 1);
    }

    parser.listener = &listener;
    parser.queueAsyncPayload ("{\"a\":1}");
    parser.queueAsyncPayload ("{\"b\":2}");

    // Queued payloads stay while the listener is away.
    parser.listener = nullptr;
    // False means that nothing was delivered, not that the queue is empty: two payloads are still
    // waiting here.
    EXPECT_FALSE (parser.deliverNextAsyncPayload());
    EXPECT_EQ (parser.getNumQueuedPayloads(), 2);
    EXPECT_TRUE (listener.getMessages().empty());

    parser.listener = &listener;
    EXPECT_TRUE (parser.deliverNextAsyncPayload());
    ASSERT_EQ (deliveredPayloads().size(), 1u);
    EXPECT_EQ (deliveredPayloads()[0].json, "{\"a\":1}");
}

TEST_F (SysexCommandParserTest, WorkerDeliversEveryPayloadOnItsOwnThread)
{
    sysexCommandParser parser (SysexCommandParserTimes { 2000, 1, 1000 });
    parser.listener = &listener;

    // Long, empty and malformed texts are mixed in to show that the queue passes text on unchanged
    // without requiring valid JSON.
    const juce::String longText = "{\"t\":\"" + juce::String::repeatedString ("x", 200000) + "\"}";
    const juce::StringArray texts { "{\"n\":0}", "", longText, "{\"n\":3}", "not json at all", "{\"n\":5}", "{}", "[]", "{\"n\":8}", "{\"n\":9}" };

    for (const auto& text : texts)
        parser.queueAsyncPayload (text);

    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return deliveredPayloads().size() >= 10; }));
    EXPECT_EQ (parser.getNumQueuedPayloads(), 0);

    const auto payloads = deliveredPayloads();
    ASSERT_EQ (payloads.size(), 10u);

    for (int i = 0; i < texts.size(); ++i)
    {
        EXPECT_EQ (payloads[(size_t) i].json, texts[i]) << i;
        // The listener is called directly on the worker and not on the message thread, so a
        // handler that touches the user interface has to hand the work over itself.
        EXPECT_EQ (payloads[(size_t) i].threadName, "Async sysex data handler thread");
        EXPECT_FALSE (payloads[(size_t) i].onMessageThread);
    }
}

TEST_F (SysexCommandParserTest, FloodFromSeveralThreadsIsDeliveredOnceEachInOrder)
{
    sysexCommandParser parser (SysexCommandParserTimes { 2000, 0, 1000 });
    parser.listener = &listener;

    constexpr int producers = 4;
    constexpr int perProducer = 250;
    std::vector<std::thread> threads;

    for (int p = 0; p < producers; ++p)
        threads.emplace_back ([&parser, p]
                              {
                                  for (int i = 0; i < perProducer; ++i)
                                      parser.queueAsyncPayload (juce::String (p) + ":" + juce::String (i)); });

    // Joined first, so that no producer is still adding and delivered plus dropped can settle at
    // the full 1000.
    for (auto& thread : threads)
        thread.join();

    // Faster than the worker: what finds the queue full is dropped and counted.
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return (int) deliveredPayloads().size() + parser.getNumDroppedPayloads() >= producers * perProducer; },
                                         20000));

    // Holds the last index seen from each producer, starting at -1 so that index 0 passes. Drops
    // may leave gaps, so 0, 1, 5 is fine, while a repeated or earlier index fails.
    std::vector<int> last (producers, -1);
    for (const auto& payload : deliveredPayloads())
    {
        // A text such as "2:17" is payload 17 of producer 2.
        const auto producer = payload.json.upToFirstOccurrenceOf (":", false, false).getIntValue();
        const auto index = payload.json.fromFirstOccurrenceOf (":", false, false).getIntValue();
        ASSERT_GT (index, last[(size_t) producer]) << payload.json;
        last[(size_t) producer] = index;
    }

    // The wait above accepts 1000 or more; the exact sum also rules out a payload that was
    // delivered twice or both dropped and delivered.
    EXPECT_EQ ((int) deliveredPayloads().size() + parser.getNumDroppedPayloads(), producers * perProducer);
    EXPECT_EQ (parser.getNumQueuedPayloads(), 0);
}

TEST_F (SysexCommandParserTest, QueuingDoesNotWaitForAPayloadInDelivery)
{
    sysexCommandParser parser (SysexCommandParserTimes { 2000, 1, 1000 });
    parser.listener = &listener;

    juce::WaitableEvent entered, release;
    listener.onMessage = [&] (const juce::Message& message)
    {
        // Only "first" is held, so "second" can pass once the worker is released.
        if (auto* payload = dynamic_cast<const AsyncDataReceivedMessage*> (&message); payload != nullptr && payload->json == "first")
        {
            entered.signal();
            release.wait (10000);
        }
    };

    parser.queueAsyncPayload ("first");
    ASSERT_TRUE (entered.wait (5000));

    juce::WaitableEvent queued;
    // Queued from a separate thread: if queuing did wait for the delivery, the test could time out
    // and release the worker rather than lock itself up.
    std::thread producer ([&]
                          {
                              parser.queueAsyncPayload ("second");
                              queued.signal(); });

    // Kept in a variable so that the worker is released and the producer joined before anything is
    // judged. A joinable std::thread that is destroyed ends the program.
    const auto returnedWhileBlocked = queued.wait (5000);
    release.signal();
    producer.join();

    EXPECT_TRUE (returnedWhileBlocked);
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return deliveredPayloads().size() >= 2; }));
    EXPECT_EQ (deliveredPayloads()[1].json, "second");
}

TEST_F (SysexCommandParserTest, DestructionStopsAWaitingWorkerAndFreesTheQueue)
{
    const auto started = juce::Time::getMillisecondCounter();

    {
        // Without the exit request cutting the wait short, destruction would take the whole stop wait.
        sysexCommandParser parser (SysexCommandParserTimes { 2000, 60 * 1000, 30 * 1000 });
        parser.listener = &listener;

        for (int i = 0; i < 100; ++i)
            parser.queueAsyncPayload ("{\"n\":" + juce::String (i) + "}");

        // Adds a pending effect and an open window, so that destruction meets a running worker, a
        // running timer and undelivered data at once.
        feed (parser, fromHex ("00 03 07 00 00 00 00 01"));
        parser.ignoreSetEffectCommandForAWhile();
        ASSERT_TRUE (parser.isThreadRunning());
    }

    // Ten seconds lie well below both the 30 s stop wait and the 60 s worker period, so passing
    // means that neither was waited out. The unsigned difference stays right if the counter wraps.
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 10u * 1000u);
    EXPECT_TRUE (listener.getMessages().empty());
}

TEST_F (SysexCommandParserTest, DestructionWhileTheWorkerDelivers)
{
    // Declared outside the parser's block, because the worker uses them through the handler until
    // the parser's destructor has stopped it.
    juce::WaitableEvent entered, release;
    std::atomic<bool> heldOnce { false };
    listener.onMessage = [&] (const juce::Message&)
    {
        // exchange returns the old value, so only the first delivery is held and later ones pass
        // straight through.
        if (! heldOnce.exchange (true))
        {
            entered.signal();
            release.wait (10000);
        }
    };

    {
        sysexCommandParser parser (SysexCommandParserTimes { 2000, 0, 5000 });
        parser.listener = &listener;

        // Fills the queue exactly to its limit. Whether the worker takes its first payload early
        // or late, none finds the queue full.
        for (int i = 0; i < sysexCommandParser::maximumQueuedPayloads; ++i)
            parser.queueAsyncPayload (juce::String (i));

        ASSERT_TRUE (entered.wait (5000));
        EXPECT_EQ (parser.getNumQueuedPayloads(), sysexCommandParser::maximumQueuedPayloads - 1) << "the payload in hand has left the queue";

        // The rest is freed undelivered when the parser goes; the leak checker sees to that.
        release.signal();
    }

    // How many more are delivered between the release and the stop depends on timing, so only the
    // first one is checked.
    ASSERT_FALSE (listener.getMessages().empty());
    EXPECT_EQ (listener.getMessages()[0].type, MessageType::AsyncDataReceivedMessage);
}

class SysexCommandMessagesTest : public ::testing::Test
{
protected:
    SysexCommandMessagesTest()
    {
        // A fixed clock makes the "4321: " at the start of some texts predictable.
        SysexMessageClock::set ([]() -> juce::uint32
                                { return 4321; });
    }
    // The clock is shared by the whole program, so the real one has to come back or later tests
    // would see 4321.
    ~SysexCommandMessagesTest() override { SysexMessageClock::set (nullptr); }
};

TEST_F (SysexCommandMessagesTest, TypesAndTexts)
{
    // Declared before the rows, since messages may refer to these values and bytes instead of
    // copying them.
    const std::vector<std::int32_t> values { 1, 2 };
    const juce::uint8 curves[4] = { 1, 2, 3, 4 };

    struct Row
    {
        std::unique_ptr<BaseMessage> message;
        int type;
        const char* info;
    };

    // Type numbers are written out rather than taken from MessageType, so a renumbering shows up
    // here. With no potentiometer values their whole line is missing, whereas an empty id, board
    // or json leaves its label with nothing after it. The ackType is an 8-bit integer and has to
    // print as a number, not as a character.
    Row rows[] = {
        { std::make_unique<SerialNumberMessage> ("12345"), 0, "SerialNumberMessage" },
        { std::make_unique<PresetChangedMessage> (6), 4, "PresetChangedMessage" },
        { std::make_unique<EffectReceivedMessage> ("A1", 3, 7, values), 6, "4321: EffectReceivedMessage:\ngroupID = 3\nalgoID = 7\nsonoplateId = A1" },
        { std::make_unique<EffectReceivedMessage> ("", 255, 0, values), 6, "4321: EffectReceivedMessage:\ngroupID = 255\nalgoID = 0\nsonoplateId = " },
        { std::make_unique<SetSonoplateFromIdMessage> ("A1", std::vector<juce::uint16> { 1, 2, 3 }, "3", 255), 8, "4321: SetSonoplateFromIdMessage: sonoplate id = A1\nPotentiometervalues = 1,2,3\nslotIndex = 255\nboardId = 3" },
        { std::make_unique<SetSonoplateFromIdMessage> ("B2", std::vector<juce::uint16> { 65535 }, "", 0), 8, "4321: SetSonoplateFromIdMessage: sonoplate id = B2\nPotentiometervalues = 65535\nslotIndex = 0\nboardId = " },
        { std::make_unique<SetSonoplateFromIdMessage> ("A1", std::vector<juce::uint16> {}, "3", 255), 8, "4321: SetSonoplateFromIdMessage: sonoplate id = A1\nslotIndex = 255\nboardId = 3" },
        { std::make_unique<ProductSettingsPageUpdateMessage> ("{}"), 9, "ProductSettingsPageUpdateMessage" },
        { std::make_unique<SonoplateChangedAckMessage> (std::int8_t (-1), "{}"), 11, "4321: SonoplateChangedAckMessage:\nackType = -1\njson = {}" },
        { std::make_unique<SonoplateChangedAckMessage> (std::int8_t (127), ""), 11, "4321: SonoplateChangedAckMessage:\nackType = 127\njson = " },
        { std::make_unique<AsyncDataReceivedMessage> ("{}", 0), 12, "4321: AsyncDataReceivedMessage:\njson = {}" },
        { std::make_unique<GainCurvesReceivedMessage> (curves, 4, 2), 27, "GainCurvesReceivedMessage" },
        { std::make_unique<ExpressionPedalMappingCurvesReceivedMessage> (curves, 4), 28, "ExpressionPedalMappingCurvesReceivedMessage" },
        { std::make_unique<EnterBoardModeAckReceivedMessage>(), 66, "EnterBoardModeAckReceivedMessage" },
        { std::make_unique<DeviceDisconnectedRecievedMessage>(), 82, "DeviceDisconnectedRecievedMessage" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.info);
        EXPECT_EQ (getMessageType (*row.message), row.type);
        EXPECT_EQ (row.message->getInfo(), row.info);
    }

    // Null brings back the real clock, whose value is not known in advance, so only the digits
    // before the first colon are checked.
    SysexMessageClock::set (nullptr);
    const auto info = AsyncDataReceivedMessage ("{}", 0).getInfo();
    EXPECT_TRUE (info.upToFirstOccurrenceOf (":", false, false).containsOnly ("0123456789")) << info;
}

TEST_F (SysexCommandMessagesTest, CurveMessagesKeepTheirBounds)
{
    const juce::uint8 bytes[144] = {};
    const GainCurvesReceivedMessage gain (bytes, 144, 1);
    // The same address, not a copy: whoever creates the message has to keep the bytes alive for as
    // long as it is read.
    EXPECT_EQ (gain.data, bytes);
    EXPECT_EQ (gain.dataSize, 144);
    EXPECT_EQ (gain.curveIndex, 1);

    const ExpressionPedalMappingCurvesReceivedMessage none (nullptr, 96);
    // The claimed 96 bytes become 0, so a loop up to dataSize never touches the null pointer.
    EXPECT_EQ (none.dataSize, 0) << "no bytes behind a null pointer";

    const ExpressionPedalMappingCurvesReceivedMessage negative (bytes, -3);
    // A negative size is raised to 0 and cannot turn into a huge count when converted to an
    // unsigned type.
    EXPECT_EQ (negative.dataSize, 0);
}
} // namespace
