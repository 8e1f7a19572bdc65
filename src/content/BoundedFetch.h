// The one HTTP(S) request routine of the program's outside services: the address rules, redirects
// followed one hop at a time under a policy, time and size limits, and an exit request.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace content
{
// An absolute web address split into its parts; only "https" and "http" addresses are read.
struct WebAddress
{
    juce::String scheme; // "https" or "http", lower case
    juce::String host; // lower case; an IPv6 literal without its brackets
    int port = 0; // the effective port: the given one, else 443 or 80
    juce::String pathAndQuery; // from the first "/", "?" or "#" on; may be empty

    bool isLoopbackHost() const; // 127.0.0.1, ::1 or localhost
    juce::String origin() const; // scheme://host[:port], the port only when not the scheme's default
};

// The address when it is an absolute http or https address whose host is a name, an IPv4 or a bracketed
// IPv6 literal with an optional port (1 to 65535), holds no user part ("@") and no blank, control or
// non-ASCII character. Any other text, "file:" and "data:" addresses and relative text included, gives
// nothing.
std::optional<WebAddress> parseWebAddress (const juce::String& address);

// "host" or "host:port" as a host setting holds it: the same host rules, nothing else ("/", "?", "#",
// "@" and blanks refused).
bool isHostWithOptionalPort (const juce::String& text);

// Whether a request may go to the address: https always, plain http only to a loopback host and only
// with the loopback allowance (tests).
bool isPermittedAddress (const WebAddress& address, bool allowLoopbackHttp);

enum class RedirectPolicy
{
    none, // every redirect fails the request
    sameHost, // only to a permitted address with the same host and port (what carries a secret)
    anyHost // to any permitted address
};

struct FetchRequest
{
    juce::String address;
    juce::String method { "GET" }; // "GET", "POST" or another verb
    juce::String headers; // extra request headers, "Name: value" lines ending in CR LF
    juce::MemoryBlock body; // sent with the request when not empty; a POST always sends one, empty included

    int connectionTimeoutMs = 5000; // connecting, and the longest stall of a transfer
    int overallTimeoutMs = 60000; // the whole request, redirects included
    juce::int64 maximumBytes = 16 * 1024 * 1024; // of the response body
    int maximumHeaderBytes = 64 * 1024; // of one answer's header lines, kept by us whatever curl allows
    int maximumRedirects = 3;
    RedirectPolicy redirects = RedirectPolicy::sameHost;
    bool allowLoopbackHttp = false; // plain http to a loopback host: tests, and a local analytics endpoint

    // Polled while the request runs, from the calling thread and from a watch thread, so it must be
    // safe to call from any thread (juce::Thread::threadShouldExit is). Null: never.
    std::function<bool()> shouldExit;
};

enum class FetchOutcome
{
    completed, // the whole body arrived (whatever the status code says)
    refusedAddress, // the address or a redirect target broke the address rules: nothing was sent there
    refusedRedirect, // a redirect the policy forbids, or one without a usable target
    tooManyRedirects,
    noConnection, // no answer: name lookup, connection, TLS or the transfer failed
    truncated, // the body ended before its announced length
    tooLarge, // the body (announced or received) exceeded maximumBytes
    headersTooLarge, // an answer's header lines exceeded maximumHeaderBytes
    timedOut, // overallTimeoutMs passed
    exitRequested,
    writeFailed // the receiving stream reported an error
};

struct FetchResult
{
    FetchOutcome outcome = FetchOutcome::noConnection;
    int statusCode = 0; // of the last answer; 0 when none came
    juce::int64 bodyBytes = 0; // written to the receiving stream
    juce::String finalAddress; // the address of the last answer
    juce::StringPairArray responseHeaders;

    bool completed() const noexcept { return outcome == FetchOutcome::completed; }
    bool isSuccessStatus() const noexcept { return statusCode >= 200 && statusCode < 300; }
};

const char* describe (FetchOutcome outcome);

/*  Runs the request on the calling thread and writes the body of the final answer to body; returns when
    it has ended or failed. Never follows a redirect inside the stream: each hop is checked here, and
    301, 302 and 303 continue as a GET without body while 307 and 308 repeat the request. Memory stays
    bounded whatever the server sends; a failure may leave part of a body written. Never throws.

    Runs on curl directly rather than juce::WebInputStream, whose curl stream in JUCE 7.0.5 loses the first
    header line of every answer: here every header line arrives. */
FetchResult fetch (const FetchRequest& request, juce::OutputStream& body);

// The same, keeping the body in memory (emptied first).
FetchResult fetchToMemory (const FetchRequest& request, juce::MemoryBlock& body);
} // namespace content
