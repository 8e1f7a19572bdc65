// A message listener that keeps what reached it, in order, for tests to inspect; thread-safe.
#pragma once

#include "support/DefaultWait.h"

#include "messages/BaseMessage.h"

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace testsupport
{
struct RecordedMessage
{
    int type = -1;
    juce::String info;
    // What copyPayload made of the message (a delivered message lives on its producer's stack);
    // empty without a copier.
    std::any payload;
};

class RecordingMessageListener : public juce::MessageListener
{
public:
    RecordingMessageListener() = default;

    // Called for every message as it arrives, on the thread that delivers it, before it is recorded.
    std::function<void (const juce::Message&)> onMessage;

    // Copies what a test needs of a message's payload into its record, on the delivering thread.
    std::function<std::any (const juce::Message&)> copyPayload;

    void handleMessage (const juce::Message& message) override;

    std::vector<RecordedMessage> getMessages() const;
    std::vector<int> getTypes() const;
    int countOf (int type) const;
    void clear();

    // The copied payloads of the messages of that type, in order.
    template <typename Payload>
    std::vector<Payload> payloadsOf (int type) const
    {
        std::vector<Payload> payloads;
        for (const auto& message : getMessages())
            if (message.type == type)
                payloads.push_back (std::any_cast<Payload> (message.payload));
        return payloads;
    }

private:
    mutable juce::CriticalSection lock;
    std::vector<RecordedMessage> messages;
};

// Runs the message loop in small steps until the condition holds or the time is up; whether it held.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = defaultWaitMs);

// The same loop; when the condition has not held within the bound, the test fails with a text that
// names what was awaited (description) and the bound.
bool pumpUntil (const std::function<bool()>& condition, const std::string& description, int timeoutMs = defaultWaitMs);

// The same, with the loop waiting as the program's own does: asleep until input or a message arrives, and
// then handling at once what has arrived (pumpUntil looks again every millisecond or so, by which time more
// has come). What depends on how events arrive, such as the X server's pair of events for a held key's
// repeat, meets here what the program meets.
bool pumpAsTheProgramUntil (const std::function<bool()>& condition, const std::string& description, int timeoutMs = defaultWaitMs);

// Runs the message loop until a message posted now has been delivered: every message posted before the
// call has been delivered by then, the queue being first in, first out. What a test checks did not
// happen is checked after this, never after a wait of some milliseconds.
bool drainMessages (int timeoutMs = defaultWaitMs);

// Waits until the condition holds without running the message loop, as a message thread busy elsewhere
// would; fails the test with the description when it has not held within the bound.
bool awaitWithoutPumping (const std::function<bool()>& condition, const std::string& description, int timeoutMs = defaultWaitMs);

// Runs after each step of the loop: the GUI test kit hands JUCE the X events that Xlib has already
// read from the socket, where JUCE's poll on the socket cannot see them. Empty by default.
void setPumpStepHook (std::function<void()> hook);
} // namespace testsupport
