// Where the account service is and how this application names itself to it.
#pragma once

#include <juce_core/juce_core.h>

namespace account
{
// The Parse application id: 13 letters and digits, a build setting (SONOPLATE_ACCOUNT_APPLICATION_ID) with a
// development default. Never log or show it.
juce::String applicationId();

// The account server's host, optionally with a port: a build setting (SONOPLATE_ACCOUNT_SERVER_HOST) with a
// development default.
juce::String defaultServerHost();

// "https://" + host + "/parse" when the host passes content::isHostWithOptionalPort; empty otherwise. With
// the loopback allowance (tests), a loopback host is reached over plain "http://".
juce::String serverUrlForHost (const juce::String& host, bool allowLoopbackHttp = false);

// An application id a setting may hold: 1 to 64 letters and digits.
bool isUsableApplicationId (const juce::String& id);
} // namespace account
