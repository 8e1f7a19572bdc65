/*
 * Gives messages a default log text and reads their type number through a checked cast.
 */
#include "messages/BaseMessage.h"

juce::String BaseMessage::getInfo() const
{
    return "BaseMessage";
}

int getMessageType (const juce::Message& message) noexcept
{
    if (auto* base = dynamic_cast<const BaseMessage*> (&message))
        return base->messageType;

    return -1;
}
