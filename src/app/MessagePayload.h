// A dispatched message read as the class its type number names.
#pragma once

#include "messages/BaseMessage.h"

#include <juce_events/juce_events.h>

namespace messagePayload
{
// Null, with a log line, for a message of that number that is not of the class (it carries no payload
// to read).
template <typename Payload>
const Payload* of (const juce::Message& message)
{
    const auto* payload = dynamic_cast<const Payload*> (&message);

    if (payload == nullptr)
        juce::Logger::writeToLog ("Dispatch: type " + juce::String (getMessageType (message)) + " without its payload is dropped");

    return payload;
}
} // namespace messagePayload
