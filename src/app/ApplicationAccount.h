// The account worker as the application core uses it: where its replies go, its configuration from the
// settings, and the release of the logged-in user at shut-down. The program adapts the cloud account
// worker to it; tests record the calls.
#pragma once

#include "account/Credentials.h"

#include <juce_events/juce_events.h>

class SettingsStorage;

/*  Message thread. The worker posts its replies to the listener from its own thread: once
    setReplyListener (nullptr) returns, it posts nothing more to the one before. */
class ApplicationAccount
{
public:
    virtual ~ApplicationAccount() = default;

    virtual void setReplyListener (juce::MessageListener* listener) = 0;

    // Once, after the model (and with it the settings) exists.
    virtual void configure (SettingsStorage& settings) = 0;

    // Shut-down: the process-wide logged-in user is let go.
    virtual void releaseCurrentUser() = 0;

    // The account's published credentials: the worker publishes them before it posts a reply, so a
    // reply's handler reads those the request left.
    virtual jpsdk::Credentials getCredentials() const = 0;
};
