#include "support/account/AccountFaultProxy.h"

#include <httplib.h>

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

struct PendingFault
{
    juce::String method, path;
    AccountFaultProxy::Fault fault;
    int remaining = 1;
};
} // namespace

struct AccountFaultProxy::Impl
{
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

        port = server.bind_to_any_port ("127.0.0.1");

        if (port <= 0)
            throw std::runtime_error ("cannot bind a loopback port");

        listener = std::thread ([this]
                                { server.listen_after_bind(); });

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        while (! server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    ~Impl() { stop(); }

    void stop()
    {
        {
            const std::scoped_lock hold (lock);
            stopping = true;
        }

        wake.notify_all();
        server.stop();

        if (listener.joinable())
            listener.join();
    }

    std::optional<Fault> takeFault (const juce::String& method, const juce::String& path)
    {
        const std::scoped_lock hold (lock);

        for (auto& pending : faults)
        {
            if (pending.remaining == 0 || ! matches (pending.method, method) || ! matches (pending.path, path))
                continue;

            if (pending.remaining > 0)
                --pending.remaining;

            return pending.fault;
        }

        return std::nullopt;
    }

    void handle (const httplib::Request& request, httplib::Response& response)
    {
        Request record;
        record.method = fromStd (request.method);
        record.path = fromStd (request.path);
        record.body = fromStd (request.body);

        for (const auto& [name, value] : request.headers)
            record.headers.set (fromStd (name), fromStd (value));

        const auto target = fromStd (request.target);
        record.query = target.containsChar ('?') ? target.fromFirstOccurrenceOf ("?", false, false) : juce::String();

        const auto fault = takeFault (record.method, record.path);

        if (fault.has_value())
            answerFault (request, response, *fault);
        else
            forward (request, response, record);

        record.status = response.status;
        const std::scoped_lock hold (lock);
        requests.push_back (record);
    }

    void forward (const httplib::Request& request, httplib::Response& response, Request& record)
    {
        if (backendOrigin.empty())
        {
            response.status = 200;
            response.set_content ("{}", "application/json; charset=utf-8");
            return;
        }

        httplib::Client client (backendOrigin);
        client.set_connection_timeout (10);
        client.set_read_timeout (30);

        httplib::Headers headers;

        for (const auto& [name, value] : request.headers)
        {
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

        record.forwarded = true;

        if (! result)
        {
            response.status = 502;
            response.set_content ("<html><head><title>502 Bad Gateway</title></head></html>", "text/html");
            return;
        }

        response.status = result->status;

        response.set_content (result->body, result->get_header_value ("Content-Type"));
    }

    void answerFault (const httplib::Request& request, httplib::Response& response, const Fault& fault)
    {
        switch (fault.kind)
        {
            case Kind::reply:
                response.status = fault.status;
                response.set_content (fault.body, toStd (fault.contentType));
                return;

            case Kind::htmlPage:
            {
                const auto title = juce::String (fault.status) + (fault.status == 500 ? " Internal Server Error" : " Bad Gateway");
                response.status = fault.status;
                response.set_content (toStd ("<!DOCTYPE html>\n<html><head><title>" + title + "</title></head><body><h1>" + title
                                             + "</h1></body></html>\n"),
                                      "text/html; charset=utf-8");
                return;
            }

            case Kind::stall:
            {
                std::unique_lock hold (lock);
                ++stalled;
                wake.wait_for (hold, std::chrono::milliseconds (maximumStallMs), [this]
                               { return stopping; });
                --stalled;
                response.status = 504;
                return;
            }

            case Kind::cutBody:
            {
                const auto body = std::make_shared<std::string> (fault.body);
                response.status = fault.status;
                response.set_content_provider (body->size(),
                                               toStd (fault.contentType),
                                               [body] (size_t offset, size_t, httplib::DataSink& sink)
                                               {
                                                   if (offset == 0)
                                                       sink.write (body->data(), body->size() / 2);

                                                   // Returning false drops the connection short of the announced length.
                                                   return false;
                                               });
                return;
            }

            case Kind::oversizedBody:
            {
                std::string body = "{\"padding\": \"";
                body.append (static_cast<size_t> (juce::jmax<juce::int64> (0, fault.sizeBytes)), 'x');
                body += "\"}";
                response.status = 200;
                response.set_content (body, "application/json; charset=utf-8");
                return;
            }

            case Kind::redirect:
                response.status = fault.status >= 300 && fault.status < 400 ? fault.status : 301;
                response.set_header ("Location", "http://127.0.0.1:" + std::to_string (port) + request.path);
                response.set_content ("{}", "application/json; charset=utf-8");
                return;

            case Kind::typeFirst:
            {
                // Without a length the answer goes out chunked, and its header lines then sort as
                // "Content-Type", "Keep-Alive", "Transfer-Encoding".
                const auto body = std::make_shared<std::string> (fault.body);
                response.status = fault.status;
                response.set_chunked_content_provider (toStd (fault.contentType),
                                                       [body] (size_t offset, httplib::DataSink& sink)
                                                       {
                                                           if (offset < body->size())
                                                               sink.write (body->data() + offset, body->size() - offset);
                                                           else
                                                               sink.done();

                                                           return true;
                                                       });
                return;
            }
        }
    }

    httplib::Server server;
    std::thread listener;
    int port = 0;
    std::string backendOrigin;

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

AccountFaultProxy::~AccountFaultProxy() = default;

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
    impl->faults.push_back ({ method, path, fault, fault.times });
}

std::vector<AccountFaultProxy::Request> AccountFaultProxy::getRequests() const
{
    const std::scoped_lock hold (impl->lock);
    return impl->requests;
}

int AccountFaultProxy::getStalledCount() const
{
    const std::scoped_lock hold (impl->lock);
    return impl->stalled;
}

void AccountFaultProxy::clearRequests()
{
    const std::scoped_lock hold (impl->lock);
    impl->requests.clear();
}
} // namespace testsupport
