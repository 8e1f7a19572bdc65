// An HTTP server on 127.0.0.1 between the account client and the account test server: forwards requests,
// or answers alone with what a healthy server never sends, per method and path for the next n requests,
// and records every request it received.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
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

    struct Fault
    {
        enum class Kind
        {
            reply, // status, contentType and body as given
            htmlPage, // status with an HTML page; its title holds the status ("500 Internal Server Error")
            stall, // accepts the request and answers nothing until stopped (bounded by maximumStallMs)
            cutBody, // status and contentType, announces the body's length, sends half and closes
            oversizedBody, // 200 JSON of sizeBytes
            redirect, // status (301 unless given) to the same path on this proxy
            typeFirst // status, contentType and body with Content-Type as the first header line
        };

        Kind kind = Kind::reply;
        int status = 200;
        juce::String contentType { "application/json; charset=utf-8" };
        std::string body; // bytes as sent
        juce::int64 sizeBytes = 100 * 1024;
        int times = 1; // how many matching requests it hits; -1: all
    };

    static constexpr int maximumStallMs = 30000;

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

    // Requests are recorded once answered; a stalled one shows here while it waits.
    std::vector<Request> getRequests() const;
    int getStalledCount() const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AccountFaultProxy)
};
} // namespace testsupport
