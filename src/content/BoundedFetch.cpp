#include "content/BoundedFetch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace content
{
namespace
{
constexpr int readChunkBytes = 8192;
constexpr auto watchInterval = std::chrono::milliseconds (20);

bool isHostNameCharacter (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

bool isPrintableAscii (const juce::String& text)
{
    for (auto c : text)
        if (c <= 0x20 || c >= 0x7f)
            return false;

    return true;
}

// Host and optional port of an authority; false when it breaks the rules.
bool parseAuthority (const juce::String& authority, WebAddress& out)
{
    if (authority.isEmpty() || ! isPrintableAscii (authority) || authority.containsChar ('@'))
        return false;

    juce::String host, port;

    if (authority.startsWithChar ('['))
    {
        const auto close = authority.indexOfChar (']');

        if (close < 2)
            return false;

        host = authority.substring (1, close);
        const auto rest = authority.substring (close + 1);

        if (rest.isNotEmpty() && ! rest.startsWithChar (':'))
            return false;

        port = rest.isEmpty() ? juce::String() : rest.substring (1);

        if (! host.containsOnly ("0123456789abcdefABCDEF:."))
            return false;
    }
    else
    {
        const auto colon = authority.indexOfChar (':');
        host = colon < 0 ? authority : authority.substring (0, colon);
        port = colon < 0 ? juce::String() : authority.substring (colon + 1);

        if (host.isEmpty())
            return false;

        for (auto c : host)
            if (! isHostNameCharacter (c))
                return false;

        if (colon >= 0 && port.isEmpty())
            return false;
    }

    if (port.isNotEmpty())
    {
        if (port.length() > 5 || ! port.containsOnly ("0123456789"))
            return false;

        out.port = port.getIntValue();

        if (out.port < 1 || out.port > 65535)
            return false;
    }

    out.host = host.toLowerCase();
    return true;
}

bool isRedirectStatus (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The absolute address a Location header points to, seen from the address that answered.
juce::String resolveLocation (const WebAddress& from, const juce::String& location)
{
    const auto target = location.trim();
    const auto schemeEnd = target.indexOf ("://");
    const auto firstSlash = target.indexOfChar ('/');

    if (schemeEnd > 0 && (firstSlash < 0 || schemeEnd < firstSlash))
        return target;

    if (target.startsWith ("//"))
        return from.scheme + ":" + target;

    if (target.startsWithChar ('/'))
        return from.origin() + target;

    const auto path = from.pathAndQuery.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);

    if (target.startsWithChar ('?'))
        return from.origin() + (path.isEmpty() ? "/" : path) + target;

    return from.origin() + path.upToLastOccurrenceOf ("/", true, false) + (path.containsChar ('/') ? "" : "/") + target;
}

enum class WatchReason
{
    none,
    timedOut,
    exitRequested
};

// Cancels the stream from a thread of its own once the deadline passed or the exit request came: a
// blocked read or connection of the stream cannot look at either.
class StreamWatch
{
public:
    StreamWatch (juce::WebInputStream& streamToWatch, double deadlineMs, const std::function<bool()>& exitCheck)
        : stream (streamToWatch)
        , deadline (deadlineMs)
        , shouldExit (exitCheck)
        , worker ([this]
                  { watch(); })
    {
    }

    ~StreamWatch() { stop(); }

    void stop()
    {
        {
            const std::scoped_lock hold (mutex);
            stopping = true;
        }

        wake.notify_all();

        if (worker.joinable())
            worker.join();
    }

    WatchReason reason() const { return fired.load(); }

private:
    void watch()
    {
        std::unique_lock hold (mutex);

        while (! stopping)
        {
            wake.wait_for (hold, watchInterval);

            if (stopping)
                return;

            auto reason = WatchReason::none;

            if (shouldExit != nullptr && shouldExit())
                reason = WatchReason::exitRequested;
            else if (juce::Time::getMillisecondCounterHiRes() >= deadline)
                reason = WatchReason::timedOut;

            if (reason != WatchReason::none)
            {
                fired = reason;
                hold.unlock();
                stream.cancel();
                return;
            }
        }
    }

    juce::WebInputStream& stream;
    const double deadline;
    const std::function<bool()>& shouldExit;
    std::atomic<WatchReason> fired { WatchReason::none };
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread worker; // last: starts once everything above exists
};

FetchOutcome outcomeOf (WatchReason reason)
{
    return reason == WatchReason::exitRequested ? FetchOutcome::exitRequested : FetchOutcome::timedOut;
}

// One exchange with one address, no redirect followed: result gets the answer's status and headers,
// and out its body unless the answer is a redirect.
void exchange (const FetchRequest& request,
               const juce::String& address,
               const juce::String& method,
               const juce::MemoryBlock& body,
               double deadline,
               juce::OutputStream& out,
               FetchResult& result)
{
    auto url = juce::URL::createWithoutParsing (address);

    if (! body.isEmpty())
        url = url.withPOSTData (body);

    // A POST carries a body even when it is empty (a length of 0): JUCE sends none otherwise, and a
    // server then waits for one.
    const auto sendsBody = ! body.isEmpty() || method == "POST";
    juce::WebInputStream stream (url, sendsBody);
    stream.withExtraHeaders (request.headers);
    stream.withConnectionTimeout (juce::jmax (1, request.connectionTimeoutMs));
    stream.withNumRedirectsToFollow (0);

    if (method != (sendsBody ? "POST" : "GET"))
        stream.withCustomRequestCommand (method);

    StreamWatch watch (stream, deadline, request.shouldExit);
    result.finalAddress = address;

    if (! stream.connect (nullptr))
    {
        watch.stop();
        result.outcome = watch.reason() != WatchReason::none ? outcomeOf (watch.reason()) : FetchOutcome::noConnection;
        return;
    }

    result.statusCode = stream.getStatusCode();
    result.responseHeaders = stream.getResponseHeaders();

    if (isRedirectStatus (result.statusCode))
    {
        result.outcome = FetchOutcome::completed;
        return;
    }

    const auto announced = stream.getTotalLength();

    if (announced > request.maximumBytes)
    {
        result.outcome = FetchOutcome::tooLarge;
        return;
    }

    juce::HeapBlock<char> chunk (readChunkBytes);
    juce::int64 received = 0;

    for (;;)
    {
        if (request.shouldExit != nullptr && request.shouldExit())
        {
            result.outcome = FetchOutcome::exitRequested;
            return;
        }

        // One byte more than the limit allows, so an oversized body shows.
        const auto wanted = (int) juce::jmin<juce::int64> (readChunkBytes, request.maximumBytes - received + 1);
        const auto got = stream.read (chunk.get(), wanted);

        if (got <= 0)
            break;

        if (received + got > request.maximumBytes)
        {
            result.outcome = FetchOutcome::tooLarge;
            return;
        }

        if (! out.write (chunk.get(), (size_t) got))
        {
            result.outcome = FetchOutcome::writeFailed;
            return;
        }

        received += got;
        result.bodyBytes = received;
    }

    watch.stop();

    if (watch.reason() != WatchReason::none)
        result.outcome = outcomeOf (watch.reason());
    else if (announced >= 0 && received != announced)
        result.outcome = FetchOutcome::truncated;
    else if (stream.isError())
        result.outcome = received > 0 ? FetchOutcome::truncated : FetchOutcome::noConnection;
    else
        result.outcome = FetchOutcome::completed;
}
} // namespace

bool WebAddress::isLoopbackHost() const
{
    return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

juce::String WebAddress::origin() const
{
    const auto defaultPort = scheme == "https" ? 443 : 80;
    const auto hostText = host.containsChar (':') ? "[" + host + "]" : host;
    return scheme + "://" + hostText + (port == defaultPort ? juce::String() : ":" + juce::String (port));
}

std::optional<WebAddress> parseWebAddress (const juce::String& address)
{
    const auto schemeEnd = address.indexOf ("://");

    if (schemeEnd <= 0)
        return std::nullopt;

    WebAddress parsed;
    parsed.scheme = address.substring (0, schemeEnd).toLowerCase();

    if (parsed.scheme != "https" && parsed.scheme != "http")
        return std::nullopt;

    const auto rest = address.substring (schemeEnd + 3);
    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);
    parsed.pathAndQuery = authorityEnd < 0 ? juce::String() : rest.substring (authorityEnd);
    parsed.port = parsed.scheme == "https" ? 443 : 80;

    if (! parseAuthority (authority, parsed))
        return std::nullopt;

    if (parsed.pathAndQuery.isNotEmpty() && ! isPrintableAscii (parsed.pathAndQuery))
        return std::nullopt;

    return parsed;
}

bool isHostWithOptionalPort (const juce::String& text)
{
    WebAddress parsed;
    return text.indexOfAnyOf ("/?#") < 0 && parseAuthority (text, parsed);
}

bool isPermittedAddress (const WebAddress& address, bool allowLoopbackHttp)
{
    return address.scheme == "https" || (address.scheme == "http" && allowLoopbackHttp && address.isLoopbackHost());
}

const char* describe (FetchOutcome outcome)
{
    switch (outcome)
    {
        case FetchOutcome::completed:
            return "completed";
        case FetchOutcome::refusedAddress:
            return "address refused";
        case FetchOutcome::refusedRedirect:
            return "redirect refused";
        case FetchOutcome::tooManyRedirects:
            return "too many redirects";
        case FetchOutcome::noConnection:
            return "no answer";
        case FetchOutcome::truncated:
            return "body cut short";
        case FetchOutcome::tooLarge:
            return "body too large";
        case FetchOutcome::timedOut:
            return "timed out";
        case FetchOutcome::exitRequested:
            return "exit requested";
        case FetchOutcome::writeFailed:
            return "write failed";
    }

    return "unknown";
}

FetchResult fetch (const FetchRequest& request, juce::OutputStream& body)
{
    FetchResult result;

    try
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + juce::jmax (0, request.overallTimeoutMs);
        auto address = request.address;
        auto method = request.method.isEmpty() ? juce::String ("GET") : request.method;
        auto payload = request.body;

        for (int hop = 0;; ++hop)
        {
            const auto parsed = parseWebAddress (address);

            if (! parsed.has_value() || ! isPermittedAddress (*parsed, request.allowLoopbackHttp))
            {
                result.outcome = FetchOutcome::refusedAddress;
                return result;
            }

            if (request.shouldExit != nullptr && request.shouldExit())
            {
                result.outcome = FetchOutcome::exitRequested;
                return result;
            }

            if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            {
                result.outcome = FetchOutcome::timedOut;
                return result;
            }

            result = {};
            exchange (request, address, method, payload, deadline, body, result);

            if (! result.completed() || ! isRedirectStatus (result.statusCode))
                return result;

            if (request.redirects == RedirectPolicy::none || result.responseHeaders["Location"].trim().isEmpty())
            {
                result.outcome = FetchOutcome::refusedRedirect;
                return result;
            }

            if (hop >= request.maximumRedirects)
            {
                result.outcome = FetchOutcome::tooManyRedirects;
                return result;
            }

            const auto target = resolveLocation (*parsed, result.responseHeaders["Location"]);
            const auto next = parseWebAddress (target);

            if (! next.has_value() || ! isPermittedAddress (*next, request.allowLoopbackHttp))
            {
                result.outcome = FetchOutcome::refusedAddress;
                return result;
            }

            if (request.redirects == RedirectPolicy::sameHost && (next->host != parsed->host || next->port != parsed->port))
            {
                result.outcome = FetchOutcome::refusedRedirect;
                return result;
            }

            // 301 to 303 continue as a GET, as clients have always done; 307 and 308 repeat the request.
            if (result.statusCode <= 303 && method != "GET" && method != "HEAD")
            {
                method = "GET";
                payload.reset();
            }

            address = target;
        }
    }
    catch (...)
    {
        result.outcome = FetchOutcome::noConnection;
    }

    return result;
}

FetchResult fetchToMemory (const FetchRequest& request, juce::MemoryBlock& body)
{
    body.reset();
    juce::MemoryOutputStream out (body, false);
    return fetch (request, out); // the stream sets the block's size when it goes
}
} // namespace content
