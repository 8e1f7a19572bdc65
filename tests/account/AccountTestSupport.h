// Fixtures of the account tests: Credentials published as the process-wide ones, loopback limits, and a
// fault proxy that answers alone or in front of the account test server.
#pragma once

#include "account/ParseUser.h"
#include "support/account/AccountBackend.h"
#include "support/account/AccountFaultProxy.h"

#include <gtest/gtest.h>

#include <memory>

namespace accounttest
{
using Fault = testsupport::AccountFaultProxy::Fault;
using Kind = Fault::Kind;

// A fault for the next matching request only.
inline Fault once (Kind kind)
{
    Fault fault;
    fault.kind = kind;
    fault.times = 1;
    return fault;
}

// That status and body for the next `times` matching requests (-1: all of them).
inline Fault scripted (int status, const std::string& body, int times = 1)
{
    auto fault = once (Kind::scripted);
    fault.status = status;
    fault.body = body;
    fault.times = times;
    return fault;
}

// The next matching request's status line held back for delayMs.
inline Fault stall (int delayMs)
{
    auto fault = once (Kind::delayHeaders);
    fault.delayMs = delayMs;
    return fault;
}

class AccountClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        jpsdk::Transport transport;
        transport.allowLoopbackHttp = true;
        transport.connectionTimeoutMs = 2000;
        transport.overallTimeoutMs = 10000;
        jpsdk::setTransport (transport);

        credentials.applicationId = "testApplica01";
        jpsdk::ParseObject::_credentials = &credentials;
    }

    void TearDown() override
    {
        jpsdk::ParseUser::_currentUser = nullptr;
        jpsdk::ParseObject::_credentials = nullptr;
        jpsdk::setTransport ({});

        if (proxy != nullptr)
            proxy->stop();
    }

    // A proxy that answers alone (200, "{}" unless a fault says otherwise).
    void useLoneProxy()
    {
        proxy = std::make_unique<testsupport::AccountFaultProxy>();
        credentials.serverUrl = proxy->getServerUrl();
    }

    jpsdk::Credentials credentials;
    std::unique_ptr<testsupport::AccountFaultProxy> proxy;
};

// The same in front of the account test server; fails (never skips) when there is none.
class AccountBackendTest : public AccountClientTest
{
protected:
    void SetUp() override
    {
        AccountClientTest::SetUp();
        const auto& backend = testsupport::accountBackend();
        ASSERT_TRUE (backend.isAvailable()) << "No account test server: " << backend.problem;

        credentials.applicationId = backend.applicationId;
        proxy = std::make_unique<testsupport::AccountFaultProxy> (backend.serverUrl);
        credentials.serverUrl = proxy->getServerUrl();
    }

    // Signs a new user up through the client; the test fails when that fails.
    jpsdk::ParseUser::Ptr signUpNewUser (const juce::String& prefix, const juce::String& password = "secret123")
    {
        const auto name = testsupport::uniqueLoginName (prefix);
        juce::String error;
        int code = 0;
        auto user = jpsdk::ParseUser::signup (name + "@example.org", name, password, "Artist " + name, &error, &code);
        EXPECT_NE (user, nullptr) << error << " " << code;
        return user;
    }
};
} // namespace accounttest
