/*
 * Gives each library message its type tag at construction and a text description on request. The
 * two messages that carry an id copy it into a const member, so it stays fixed for the message's
 * life.
 */
#include "app/LibraryMessages.h"

SendSonoPlateToPedalMessage::SendSonoPlateToPedalMessage()
{
    messageType = MessageType::SendSonoPlateToPedalMessage;
}

juce::String SendSonoPlateToPedalMessage::getInfo() const
{
    return "SendSonoPlateToPedalMessage";
}

SelectedSonoplateChangedMessage::SelectedSonoplateChangedMessage (const juce::String& id)
    : sonoplateId (id)
{
    messageType = MessageType::SelectedSonoplateChangedMessage;
}

juce::String SelectedSonoplateChangedMessage::getInfo() const
{
    // The counter is read when the text is built, not when the message was made.
    return juce::String (juce::Time::getMillisecondCounter()) + ":" + " SelectedSonoplateChangedMessage:" + "\nsonoplateId = " + sonoplateId;
}

SelectedBoardChangedMessage::SelectedBoardChangedMessage (const juce::String& id)
    : boardId (id)
{
    messageType = MessageType::SelectedBoardChangedMessage;
}

juce::String SelectedBoardChangedMessage::getInfo() const
{
    return juce::String (juce::Time::getMillisecondCounter()) + ":" + " SelectedBoardChangedMessage:" + "\nboardId = " + boardId;
}
