/*
 * Constructors for the gateway messages that carry data. Each copies its arguments into const
 * members, so a message keeps what it was made with until it is handled, and sets the type number
 * that tells the messages apart.
 */
#include "app/GatewayMessages.h"

ExportSonoplateMessage::ExportSonoplateMessage (const juce::String& first, const juce::String& second, const juce::String& third)
    : text1 (first)
    , text2 (second)
    , text3 (third)
{
    // The type is an inherited member, which a constructor's initialiser list cannot set, so it is
    // assigned in the body once the base class exists.
    messageType = MessageType::ExportSonoplateMessage;
}

SavingUserSonoplateSucceededMessage::SavingUserSonoplateSucceededMessage (const juce::String& id)
    : sonoplateId (id)
{
    messageType = MessageType::SavingUserSonoplateSucceededMessage;
}

juce::String SavingUserSonoplateSucceededMessage::getInfo() const
{
    return juce::String (juce::Time::getMillisecondCounter()) + ":" + " SavingUserSonoplateSucceededMessage:" + "\nsonoplateId = " + sonoplateId;
}

UserSonoplateDeletedMessage::UserSonoplateDeletedMessage (bool wasDeleted, const juce::String& id)
    : deleted (wasDeleted)
    , sonoplateId (id)
{
    messageType = MessageType::UserSonoplateDeletedMessage;
}

SonoplateRenamedMessage::SonoplateRenamedMessage (const juce::String& id, const juce::String& newName)
    : sonoplateId (id)
    , name (newName)
{
    messageType = MessageType::SonoplateRenamedMessage;
}

SonoplateCopiedMessage::SonoplateCopiedMessage (const juce::String& id)
    : sonoplateId (id)
{
    messageType = MessageType::SonoplateCopiedMessage;
}

BoardRenamedMessage::BoardRenamedMessage (const juce::String& id, const juce::String& newName)
    : boardId (id)
    , name (newName)
{
    messageType = MessageType::BoardRenamedMessage;
}
