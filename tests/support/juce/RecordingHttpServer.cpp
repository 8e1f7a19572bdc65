/*
 * Runs an HTTP server on its own thread and passes GET, POST, PUT and DELETE requests for any path
 * to one handler. The handler and the public methods share the reply, the hold flag and the
 * recorded requests under one mutex; a condition variable parks held requests. The destructor has
 * to free parked handlers before it stops and joins the listener thread.
 */
#include "support/juce/RecordingHttpServer.h"

#include <httplib.h>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <stdexcept>

namespace testsupport
{
RecordingHttpServer::RecordingHttpServer()
    : server (std::make_unique<httplib::Server>())
{
    // A reply written after the client gave up must not end the test process.
    std::signal (SIGPIPE, SIG_IGN);

    const auto handler = [this] (const httplib::Request& request, httplib::Response& response)
    {
        // A unique_lock, because the wait below must give the mutex up: while one request is held,
        // others can still be recorded and the test can still call getRequests or setReply.
        std::unique_lock<std::mutex> guard (lock);

        RecordedHttpRequest record;
        record.method = request.method;
        record.path = request.path;
        record.body = request.body;
        record.arrival = std::chrono::steady_clock::now();
        for (const auto& [name, value] : request.headers)
            record.headers.emplace (name, value);
        requests.push_back (std::move (record));

        released.wait (guard, [this] { return ! holding || stopping; });

        // The reply is read after the wait, so a held request gets the reply set last before its
        // release, not the one in force when it arrived.
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            response.set_header (name, value);
        response.set_content (reply.body, "text/plain");
    };

    const std::string anyPath = ".*";
    server->Get (anyPath, handler);
    server->Post (anyPath, handler);
    server->Put (anyPath, handler);
    server->Delete (anyPath, handler);

    // Binding comes before the thread starts, so the port is already known here and a failed bind
    // throws while there is no thread to join.
    port = server->bind_to_any_port ("127.0.0.1");
    if (port <= 0)
        throw std::runtime_error ("cannot bind a loopback port");

    listener = std::thread ([this] { server->listen_after_bind(); });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (! server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

RecordingHttpServer::~RecordingHttpServer()
{
    {
        // Set under the mutex, so a handler cannot test the flag, miss the notification and then
        // sleep for good.
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }
    released.notify_all();

    server->stop();
    if (listener.joinable())
        listener.join();
}

std::string RecordingHttpServer::urlFor (const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string (port) + path;
}

void RecordingHttpServer::setReply (HttpReply newReply)
{
    const std::lock_guard<std::mutex> guard (lock);
    reply = std::move (newReply);
}

void RecordingHttpServer::holdRequests (bool hold)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        holding = hold;
    }
    released.notify_all();
}

std::vector<RecordedHttpRequest> RecordingHttpServer::getRequests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return requests;
}

size_t RecordingHttpServer::getRequestCount() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return requests.size();
}

int unusedLoopbackPort()
{
    const int socket = ::socket (AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        throw std::runtime_error ("cannot open a socket");

    // Zero-initialised, so the port asked for is 0 and the system picks a free one; getsockname
    // then reads back which.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);

    const bool bound = ::bind (socket, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
                       && ::getsockname (socket, reinterpret_cast<sockaddr*> (&address), &length) == 0;
    ::close (socket);

    if (! bound)
        throw std::runtime_error ("cannot find a free loopback port");

    return ntohs (address.sin_port);
}
} // namespace testsupport
