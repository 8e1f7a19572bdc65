// The core's account over the shared account worker, pointed at a test server (the account test server or
// a fault proxy in front of it) over plain loopback http, with short limits. The core's configure call
// leaves that server in place.
#pragma once

#include "account/CloudUserAccount.h"
#include "app/ApplicationAccount.h"

namespace testsupport
{
class TestServerAccount : public ApplicationAccount
{
public:
    // serverUrl: "http://127.0.0.1:<port>/parse".
    TestServerAccount (const juce::String& serverUrl, const juce::String& applicationId)
    {
        AccountConfiguration c;
        c.host = serverUrl.fromFirstOccurrenceOf ("//", false, false).upToFirstOccurrenceOf ("/", false, false);
        c.applicationId = applicationId;
        c.connectionTimeoutMs = 2000;
        c.overallTimeoutMs = 10000;
        c.allowLoopbackHttp = true;
        configured = worker->configure (c);
    }

    void setReplyListener (juce::MessageListener* listener) override { worker->setReplyListener (listener); }
    void configure (SettingsStorage&) override {}
    void releaseCurrentUser() override { worker->releaseCurrentUser(); }
    jpsdk::Credentials getCredentials() const override { return worker->getCredentials(); }

    juce::SharedResourcePointer<CloudUserAccount> worker;
    bool configured = false;
};
} // namespace testsupport
