// An HTTP server on 127.0.0.1 inside the test process: answers every request with one scripted reply,
// can hold requests unanswered, and records what reached it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib
{
class Server;
}

namespace testsupport
{
struct RecordedHttpRequest
{
    std::string method;
    std::string path;
    std::string body;
    std::multimap<std::string, std::string> headers;
    std::chrono::steady_clock::time_point arrival;
};

struct HttpReply
{
    int status = 200;
    std::string body;
    std::multimap<std::string, std::string> headers;
};

class RecordingHttpServer
{
public:
    // Listens on a free port of 127.0.0.1 before it returns.
    RecordingHttpServer();

    // Releases held requests and stops.
    ~RecordingHttpServer();

    RecordingHttpServer (const RecordingHttpServer&) = delete;
    RecordingHttpServer& operator= (const RecordingHttpServer&) = delete;

    int getPort() const noexcept { return port; }

    // "http://127.0.0.1:<port>" followed by the path.
    std::string urlFor (const std::string& path) const;

    void setReply (HttpReply reply);

    // While held, a request is recorded at once and answered only after release (or when the server stops).
    void holdRequests (bool hold);

    std::vector<RecordedHttpRequest> getRequests() const;
    size_t getRequestCount() const;

private:
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    int port = 0;

    mutable std::mutex lock;
    std::condition_variable released;
    bool holding = false;
    bool stopping = false;
    HttpReply reply;
    std::vector<RecordedHttpRequest> requests;
};

// A loopback port that nothing listens on (free when asked; nothing in the test process binds it).
int unusedLoopbackPort();
} // namespace testsupport
