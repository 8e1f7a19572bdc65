/*
 * Runs a loopback HTTP server that either passes each request on to a backend or answers it with a
 * fault the test has added. A request is turned into a record, checked against the pending faults,
 * answered, and then stored with its final status. Handlers run on the server's threads while the
 * test adds faults and reads records, so one mutex guards what they share. Stopping first wakes
 * delayed answers and then joins the listener.
 */
#include "support/account/AccountFaultProxy.h"

#include "support/HttpFaultAnswers.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace testsupport
{
namespace
{
using Kind = AccountFaultProxy::Fault::Kind;

std::string toStd (const juce::String& text)
{
    return text.toStdString();
}

juce::String fromStd (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

bool matches (const juce::String& pattern, const juce::String& text)
{
    if (pattern == "*")
        return true;

    if (pattern.endsWithChar ('*'))
        return text.startsWith (pattern.dropLastCharacters (1));

    return pattern == text;
}

// A fault with its own counters, so that the same fault added twice is used up separately.
struct PendingFault
{
    juce::String method, path;
    AccountFaultProxy::Fault fault;
    // Starts as the fault's times: -1 never runs out, 0 is used up.
    int remaining = -1;
    int seen = 0; // matching requests since it was added
};
} // namespace

struct AccountFaultProxy::Impl
{
    // Returns once the server accepts requests or ten seconds have passed; throws when no port can
    // be bound.
    explicit Impl (const juce::String& backendUrl)
    {
        // A reply written after the client gave up must not end the test process.
        std::signal (SIGPIPE, SIG_IGN);

        if (backendUrl.isNotEmpty())
        {
            // Paths go to the backend unchanged: it serves the same "/parse" mount.
            const juce::URL backend (backendUrl);
            backendOrigin = toStd ("http://" + backend.getDomain() + ":" + juce::String (backend.getPort()));
        }

        const auto handler = [this] (const httplib::Request& request, httplib::Response& response)
        { handle (request, response); };

        const std::string anyPath = ".*";
        server.Get (anyPath, handler);
        server.Post (anyPath, handler);
        server.Put (anyPath, handler);
        server.Delete (anyPath, handler);

        // Binding before the thread starts means that the port is known and no longer changes when
        // handlers read it.
        port = server.bind_to_any_port ("127.0.0.1");

        if (port <= 0)
            throw std::runtime_error ("cannot bind a loopback port");

        listener = std::thread ([this]
                                { server.listen_after_bind(); });

        // httplib's stop() has no effect on a server that is not running yet, so an early stop
        // could otherwise leave join() waiting.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        while (! server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    ~Impl() { stop(); }

    // Can be called again, as the destructor does after an explicit stop: joinable() is false by
    // then.
    void stop()
    {
        {
            // Changing the flag under the lock keeps a delayed handler from missing the wake-up
            // between its check and its wait. Without that wake-up, join() would last until the
            // delay ran out.
            const std::scoped_lock hold (lock);
            stopping = true;
        }

        wake.notify_all();
        server.stop();

        if (listener.joinable())
            listener.join();
    }

    // Picks the first fault, in the order added, that matches and is still due. The scan ends
    // there, so faults further down do not count this request. The fault is returned as a copy,
    // which the caller uses without the lock.
    std::optional<Fault> takeFault (const juce::String& method, const juce::String& path)
    {
        const std::scoped_lock hold (lock);

        for (auto& pending : faults)
        {
            if (! matches (pending.method, method) || ! matches (pending.path, path))
                continue;

            ++pending.seen;

            // With onlyRequest 2, the first match raises seen to 1 and goes on to later faults,
            // the second gets this fault, and the third passes by again. The times value plays no
            // part here.
            if (pending.fault.onlyRequest > 0)
            {
                if (pending.seen == pending.fault.onlyRequest)
                    return pending.fault;

                continue;
            }

            // A used-up fault stays in the list but lets the request go on to later faults or the
            // backend.
            if (pending.remaining == 0)
                continue;

            if (pending.remaining > 0)
                --pending.remaining;

            return pending.fault;
        }

        return std::nullopt;
    }

    // The lock is taken only at the end, because takeFault and the delay in answerFault lock the
    // same non-recursive mutex. Records are therefore in the order answers were prepared, not in
    // order of arrival, and a streamed body is sent after its record is stored.
    void handle (const httplib::Request& request, httplib::Response& response)
    {
        Request record;
        record.method = fromStd (request.method);
        record.path = fromStd (request.path);
        record.body = fromStd (request.body);

        for (const auto& [name, value] : request.headers)
            record.headers.set (fromStd (name), fromStd (value));

        const auto target = fromStd (request.target);
        // The query is kept without its question mark: "/parse/login?a=1" gives "a=1".
        record.query = target.containsChar ('?') ? target.fromFirstOccurrenceOf ("?", false, false) : juce::String();

        const auto fault = takeFault (record.method, record.path);

        if (fault.has_value())
            answerFault (request, response, *fault, record);
        else
            forward (request, response, record);

        record.status = response.status;
        const std::scoped_lock hold (lock);
        requests.push_back (record);
    }

    void forward (const httplib::Request& request, httplib::Response& response, Request& record)
    {
        // Without a backend, a request that meets no fault gets an empty JSON object, so a test
        // can run on faults alone.
        if (backendOrigin.empty())
        {
            response.status = 200;
            response.set_content ("{}", "application/json; charset=utf-8");
            return;
        }

        // A client per request means that handlers running at the same time share no connection.
        httplib::Client client (backendOrigin);
        client.set_connection_timeout (10);
        client.set_read_timeout (30);

        httplib::Headers headers;

        for (const auto& [name, value] : request.headers)
        {
            // Host and Content-Length are left out because the client sets them for its own
            // connection.
            const auto headerName = fromStd (name);

            // httplib files the peer's address among the headers; the backend gets only what the client sent.
            if (! headerName.equalsIgnoreCase ("Host") && ! headerName.equalsIgnoreCase ("Content-Length")
                && ! headerName.startsWithIgnoreCase ("REMOTE_") && ! headerName.startsWithIgnoreCase ("LOCAL_"))
                headers.emplace (name, value);
        }

        const auto contentType = request.get_header_value ("Content-Type");
        auto result = [&]
        {
            if (request.method == "POST")
                return client.Post (request.target, headers, request.body, contentType);

            if (request.method == "PUT")
                return client.Put (request.target, headers, request.body, contentType);

            if (request.method == "DELETE")
                return client.Delete (request.target, headers, request.body, contentType);

            return client.Get (request.target, headers);
        }();

        // Set before the result is checked, so it also holds for a request the backend did not
        // answer, which gets the 502 page.
        record.forwarded = true;

        if (! result)
        {
            response.status = 502;
            response.set_content ("<html><head><title>502 Bad Gateway</title></head></html>", "text/html");
            return;
        }

        // Only status, body and content type go back to the client; the backend's other headers
        // are dropped.
        response.status = result->status;

        response.set_content (result->body, result->get_header_value ("Content-Type"));
    }

    // The record is passed along because the kinds that start from the usual answer call forward,
    // which marks it.
    void answerFault (const httplib::Request& request, httplib::Response& response, const Fault& fault, Request& record)
    {
        switch (fault.kind)
        {
            case Kind::scripted:
                response.status = fault.status;
                response.set_content (fault.body, fault.contentType);
                return;

            case Kind::notFoundPage:
            case Kind::serverErrorPage:
            {
                response.status = fault.kind == Kind::notFoundPage ? 404 : 500;
                const auto title = std::to_string (response.status) + (response.status == 404 ? " Not Found" : " Internal Server Error");
                response.set_content ("<!DOCTYPE html>\n<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1></body></html>\n",
                                      "text/html; charset=utf-8");
                return;
            }

            case Kind::delayHeaders:
            {
                {
                    // The wait releases the lock, so other requests and getStalledCount carry on
                    // meanwhile.
                    std::unique_lock hold (lock);
                    ++stalled;
                    // The delay is held between 0 and maximumFaultMs: 60000 becomes 30000 and -5
                    // becomes 0. Stopping ends it early.
                    wake.wait_for (hold, std::chrono::milliseconds (std::clamp (fault.delayMs, 0, Fault::maximumFaultMs)), [this]
                                   { return stopping; });
                    --stalled;
                }

                // Outside the block above, so the lock is not held during the call to the backend.
                return forward (request, response, record);
            }

            case Kind::truncatedBody:
            {
                // An empty fault body means cutting the usual answer short, so that answer has to
                // be fetched first.
                if (fault.body.empty())
                    forward (request, response, record);

                const auto body = fault.body.empty() ? response.body : fault.body;
                const auto type = fault.body.empty() ? response.get_header_value ("Content-Type") : fault.contentType;
                response.body.clear();
                // The content provider sets the type again; keeping the old header would send it
                // twice.
                response.headers.erase ("Content-Type");
                response.status = fault.body.empty() ? response.status : fault.status;
                return faultanswers::sendHalfThenClose (response, body, type);
            }

            case Kind::oversizedBody:
            {
                const auto size = static_cast<size_t> (std::max<std::int64_t> (fault.sizeBytes, 0));
                // The provider runs several times after this function has returned, so the count
                // lives on the heap, shared with the lambda.
                const auto written = std::make_shared<size_t> (0);
                response.status = 200;
                response.set_chunked_content_provider ("application/json; charset=utf-8",
                                                       [size, written] (size_t, httplib::DataSink& sink)
                                                       {
                                                           if (*written >= size)
                                                           {
                                                               sink.done();
                                                               return true;
                                                           }

                                                           // For a size of 10000 the chunks are the 13-byte
                                                           // opening, 4096, 4096 and 1795. The opening goes out
                                                           // whole even for a size of 5, while a size of 0 ends
                                                           // at once. The JSON is never closed.
                                                           const std::string chunk = *written == 0 ? "{\"padding\": \"" : std::string (std::min<size_t> (4096, size - *written), 'x');
                                                           *written += chunk.size();
                                                           // A failed write returns false, which ends the
                                                           // stream when the client has gone.
                                                           return sink.write (chunk.data(), chunk.size());
                                                       });
                return;
            }

            case Kind::redirectSameHost:
                response.status = fault.redirectStatus;
                // The target is the same path, so a fault with times at -1 also redirects the
                // request that follows, if its method still matches. With times at 1 that request
                // gets through.
                response.set_header ("Location", "http://127.0.0.1:" + std::to_string (port) + request.path);
                response.set_content ("{}", "application/json; charset=utf-8");
                return;

            case Kind::typeFirstHeader:
                response.status = fault.status;
                return faultanswers::sendWithTypeFirst (response, fault.body, fault.contentType);

            // An unsupported kind fails the test and is not forwarded, so it cannot pass for a
            // usual answer.
            default:
                ADD_FAILURE() << "The account fault proxy does not play fault kind " << static_cast<int> (fault.kind);
                response.status = 501;
                return;
        }
    }

    httplib::Server server;
    std::thread listener;
    int port = 0;
    std::string backendOrigin;

    // Guards stopping, stalled, faults and requests. The port and backendOrigin need no lock, as
    // they are set before the listener starts.
    mutable std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    int stalled = 0;
    std::vector<PendingFault> faults;
    std::vector<Request> requests;
};

AccountFaultProxy::AccountFaultProxy (const juce::String& backendUrl)
    : impl (std::make_unique<Impl> (backendUrl))
{
}

// Defaulted here, where Impl is complete, as unique_ptr needs in order to delete it.
AccountFaultProxy::~AccountFaultProxy() = default;

// The records stay readable after the server has stopped.
void AccountFaultProxy::stop()
{
    impl->stop();
}

juce::String AccountFaultProxy::getServerUrl() const
{
    return "http://127.0.0.1:" + juce::String (impl->port) + "/parse";
}

void AccountFaultProxy::addFault (const juce::String& method, const juce::String& path, const Fault& fault)
{
    const std::scoped_lock hold (impl->lock);
    // Faults may be added while the server runs; the counts begin with the next request.
    impl->faults.push_back ({ method, path, fault, fault.times, 0 });
}

std::vector<AccountFaultProxy::Request> AccountFaultProxy::getRequests() const
{
    // Returns a copy, so the caller can go through it while handlers add more.
    const std::scoped_lock hold (impl->lock);
    return impl->requests;
}

// Counts the requests held in delayHeaders at this moment, so a test can tell that its request has
// reached the delay.
int AccountFaultProxy::getStalledCount() const
{
    const std::scoped_lock hold (impl->lock);
    return impl->stalled;
}

// Forgets only the records; faults and their counts stay as they are.
void AccountFaultProxy::clearRequests()
{
    const std::scoped_lock hold (impl->lock);
    impl->requests.clear();
}
} // namespace testsupport
