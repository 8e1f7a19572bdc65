// The replies of the account worker, one class per request (types 70 to 75): each carries the reply's JSON
// text.
#pragma once

#include "messages/BaseMessage.h"

// Carries the result of one account request from the worker thread to a message listener. The base
// holds the JSON text; each derived class adds its own message type and a name for getInfo, so a
// handler can tell by type which request was answered.
class AccountResponseMessage : public BaseMessage
{
public:
    const juce::String reply; // {"succes": "true" | "false", "message": ...}

protected:
    // Protected, so that a reply is created as one of the classes below.
    AccountResponseMessage (int type, const juce::String& replyText);
};

// On success the text has no "message" member.
class SignUpResponseReceivedMessage : public AccountResponseMessage
{
public:
    explicit SignUpResponseReceivedMessage (const juce::String& replyText);
    juce::String getInfo() const override;
};

// As for the sign-up, success comes without a "message".
class LogInResponseReceivedMessage : public AccountResponseMessage
{
public:
    explicit LogInResponseReceivedMessage (const juce::String& replyText);
    juce::String getInfo() const override;
};

class UpdateArtistNameResponseReceivedMessage : public AccountResponseMessage
{
public:
    explicit UpdateArtistNameResponseReceivedMessage (const juce::String& replyText);
    juce::String getInfo() const override;
};

class UpdateEmailResponseReceivedMessage : public AccountResponseMessage
{
public:
    explicit UpdateEmailResponseReceivedMessage (const juce::String& replyText);
    juce::String getInfo() const override;
};

class UpdatePasswordResponseReceivedMessage : public AccountResponseMessage
{
public:
    explicit UpdatePasswordResponseReceivedMessage (const juce::String& replyText);
    juce::String getInfo() const override;
};

// Has a "message" either way, which may be empty.
class LogOutResponseReceivedMessage : public AccountResponseMessage
{
public:
    explicit LogOutResponseReceivedMessage (const juce::String& replyText);
    juce::String getInfo() const override;
};
