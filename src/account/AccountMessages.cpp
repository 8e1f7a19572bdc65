/*
 * Gives each account reply class its constructor and getInfo through one macro, so the message
 * type and the text both come from the class name.
 */
#include "account/AccountMessages.h"

AccountResponseMessage::AccountResponseMessage (int type, const juce::String& replyText)
    : reply (replyText)
{
    // messageType belongs to the base class, so the initialiser list cannot set it.
    messageType = type;
}

// clang-format off
#define SONOPLATE_ACCOUNT_REPLY(Name)                                                                        \
    Name::Name (const juce::String& replyText) : AccountResponseMessage (MessageType::Name, replyText) {}    \
    juce::String Name::getInfo() const { return #Name; }
// clang-format on

SONOPLATE_ACCOUNT_REPLY (SignUpResponseReceivedMessage)
SONOPLATE_ACCOUNT_REPLY (LogInResponseReceivedMessage)
SONOPLATE_ACCOUNT_REPLY (UpdateArtistNameResponseReceivedMessage)
SONOPLATE_ACCOUNT_REPLY (UpdateEmailResponseReceivedMessage)
SONOPLATE_ACCOUNT_REPLY (UpdatePasswordResponseReceivedMessage)
SONOPLATE_ACCOUNT_REPLY (LogOutResponseReceivedMessage)

#undef SONOPLATE_ACCOUNT_REPLY
