// An HTTP server on 127.0.0.1 between the account client and the account test server: forwards requests,
// or answers alone with what a healthy server never sends, per method and path for the next n requests,
// and records every request it received.
#pragma once

#include "support/HttpFault.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace testsupport
{
class AccountFaultProxy
{
public:
    // backendUrl: "http://127.0.0.1:<port>/parse" to forward to; empty answers every request without a
    // fault with 200 and "{}".
    explicit AccountFaultProxy (const juce::String& backendUrl = {});
    ~AccountFaultProxy();

    // Ends stalls at once and stops listening.
    void stop();

    juce::String getServerUrl() const; // http://127.0.0.1:<port>/parse

    // The faults of every loopback server. This one plays delayHeaders (which counts as stalled while it
    // waits), truncatedBody (of the fault's body, else of the usual answer), notFoundPage, serverErrorPage,
    // redirectSameHost (to the same path), oversizedBody (JSON), scripted and typeFirstHeader; any other
    // kind fails the test.
    using Fault = HttpFault;

    // path: as requested without the query ("/parse/logout"); a trailing "*" matches any rest. method: "GET",
    // "POST", "PUT" or "*". The first fault that matches is used.
    void addFault (const juce::String& method, const juce::String& path, const Fault& fault);

    struct Request
    {
        juce::String method;
        juce::String path; // without the query
        juce::String query; // the raw query string
        juce::StringPairArray headers;
        juce::String body;
        bool forwarded = false;
        int status = 0; // as answered
    };

    // Requests are recorded once answered; a delayed one counts in getStalledCount while it waits.
    std::vector<Request> getRequests() const;
    int getStalledCount() const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AccountFaultProxy)
};
} // namespace testsupport
