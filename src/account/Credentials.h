// The account connection record that every account request is built from.
#pragma once

#include <juce_core/juce_core.h>

namespace jpsdk
{
struct Credentials
{
    juce::String localId { "local" }; // the own user's object id while not logged in
    bool loggedIn = false;
    juce::String userName;
    juce::String password;
    juce::String applicationId; // a setting; never logged
    juce::String restApiKey; // empty in this system
    juce::String extraKey;
    juce::String serverUrl; // "https://<host>/parse"
    juce::String userObjectId;
    juce::String sessionToken; // never logged
};
} // namespace jpsdk
