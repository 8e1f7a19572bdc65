/*
 * Records delivered messages and makes a test wait for a condition while the message loop runs,
 * sleeps as the program's would, or stands still. The waits check the condition first, so one that
 * already holds returns without a step, and look at the clock only between steps, so a wait can
 * outlast its bound by the length of a step. The listener's record is guarded by its own lock,
 * since delivery and inspection may happen on different threads.
 */
#include "support/juce/RecordingMessageListener.h"

#include <gtest/gtest.h>

#include <atomic>

namespace juce
{
// The step of JUCE's own message loop (the application's runDispatchLoop), which its headers do not declare.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testsupport
{
// Both callbacks run before the lock is taken, so a callback may wait for another thread that
// reads the record without blocking it. A message that onMessage is handling is not yet in
// getMessages or countOf.
void RecordingMessageListener::handleMessage (const juce::Message& message)
{
    if (onMessage)
        onMessage (message);

    RecordedMessage record;
    record.type = getMessageType (message);

    // A message that is not a BaseMessage is still recorded, with its type and an empty info.
    if (auto* base = dynamic_cast<const BaseMessage*> (&message))
        record.info = base->getInfo();

    if (copyPayload)
        record.payload = copyPayload (message);

    const juce::ScopedLock scoped (lock);
    messages.push_back (std::move (record));
}

std::vector<RecordedMessage> RecordingMessageListener::getMessages() const
{
    const juce::ScopedLock scoped (lock);
    return messages;
}

std::vector<int> RecordingMessageListener::getTypes() const
{
    const juce::ScopedLock scoped (lock);
    std::vector<int> types;
    for (const auto& message : messages)
        types.push_back (message.type);
    return types;
}

int RecordingMessageListener::countOf (int type) const
{
    const juce::ScopedLock scoped (lock);
    return static_cast<int> (std::count_if (messages.begin(), messages.end(), [type] (const auto& m)
                                            { return m.type == type; }));
}

void RecordingMessageListener::clear()
{
    const juce::ScopedLock scoped (lock);
    messages.clear();
}

namespace
{
// One hook for the whole process, built on first use, so it can be set however early a caller
// runs. It is returned by reference so that setPumpStepHook can replace it.
std::function<void()>& pumpStepHook()
{
    static std::function<void()> hook;
    return hook;
}

// Takes steps until the condition holds or the bound has passed; a failure says how the test waited.
bool waitTakingSteps (const std::function<bool()>& condition, const std::function<void()>& step, int timeoutMs, const char* how, const std::string& description)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            // The condition may have come true between the loop's test and the clock's, for
            // instance on another thread, so it gets a last look before the failure is reported.
            if (condition())
                return true;

            ADD_FAILURE() << "waited " << timeoutMs << " ms, " << how << ", for " << description << ", which never held";
            return false;
        }

        step();
    }

    return true;
}
} // namespace

void setPumpStepHook (std::function<void()> hook)
{
    pumpStepHook() = std::move (hook);
}

bool pumpUntil (const std::function<bool()>& condition, const std::string& description, int timeoutMs)
{
    // The integer second argument picks the overload without a description, which reports nothing
    // itself; the failure is added here, once.
    if (pumpUntil (condition, timeoutMs))
        return true;

    ADD_FAILURE() << "waited " << timeoutMs << " ms for " << description << ", which never held";
    return false;
}

bool pumpAsTheProgramUntil (const std::function<bool()>& condition, const std::string& description, int timeoutMs)
{
    // Asks for the manager without creating it, as creating one here could make the calling thread
    // the message thread and hide the mistake.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || ! manager->isThisTheMessageThread())
    {
        ADD_FAILURE() << "waiting as the program for " << description << ": not on the message thread";
        return false;
    }

    // Its ticks wake the loop, so the bound is seen though nothing else arrives.
    struct Tick : juce::Timer
    {
        void timerCallback() override {}
    } tick;
    tick.startTimer (20);

    // With false the dispatch sleeps until something arrives. The 20 ms tick ends that sleep, so a
    // 1000 ms bound is noticed roughly 20 ms late at worst when the loop is otherwise idle.
    return waitTakingSteps (condition, []
                            { juce::dispatchNextMessageOnSystemQueue (false); },
                            timeoutMs,
                            "as the program waits",
                            description);
}

bool drainMessages (int timeoutMs)
{
    // Shared with the posted callback, because after a timeout the callback may still run when
    // this function has returned; a local flag would be gone by then.
    auto arrived = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([arrived]
                                     { *arrived = true; });
    return pumpUntil ([arrived]
                      { return arrived->load(); },
                      "a message posted behind the others",
                      timeoutMs);
}

bool awaitWithoutPumping (const std::function<bool()>& condition, const std::string& description, int timeoutMs)
{
    // Yields rather than sleeps, so the condition is looked at again as soon as the thread is
    // scheduled. Something other than this thread's message loop has to make it true.
    return waitTakingSteps (condition, []
                            { juce::Thread::yield(); },
                            timeoutMs,
                            "off the message loop",
                            description);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return condition();

        // Only the message thread may run the loop. On any other thread, or with no manager, this
        // just sleeps 5 ms between looks and relies on the message thread to deliver.
        if (auto* manager = juce::MessageManager::getInstanceWithoutCreating(); manager != nullptr && manager->isThisTheMessageThread())
        {
            manager->runDispatchLoopUntil (5);
            if (const auto& hook = pumpStepHook())
                hook();
        }
        else
            juce::Thread::sleep (5);
    }

    return true;
}
} // namespace testsupport
