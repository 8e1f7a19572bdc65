// The base of every event the application handles: a JUCE message with a type number and a text for logs.
#pragma once

#include <juce_events/juce_events.h>

#include "messages/MessageTypes.h"

/*  Each subclass sets messageType in its constructor from MessageType and describes itself in getInfo.
    A message is either posted (postMessage; the queue owns it) or delivered (built on the producer's
    stack and handed to the listener's handleMessage directly, on the producer's thread). */
class BaseMessage : public juce::Message
{
public:
    BaseMessage() = default;
    ~BaseMessage() override = default;

    // The class name, with payload values where the class says so.
    virtual juce::String getInfo() const;

    int messageType = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseMessage)
};

// The type number of a message that reached a handleMessage; -1 for one that is no BaseMessage.
int getMessageType (const juce::Message& message) noexcept;
