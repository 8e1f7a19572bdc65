/*
 * Tests how web addresses are read and permitted, and how an HTTP fetch stays within its limits of
 * time, size, headers and redirects. Most fetch tests build a request with the fixture's helpers,
 * plant a fault in a loopback service, run the fetch and then judge both its outcome and the
 * requests the service recorded. Faults must be planted, and old ones cleared, before the fetch
 * they concern, since the service is shared by all steps of a test. The last test uses a raw
 * socket server instead, because there the exact order of the header lines matters.
 */
#include "ContentTestSupport.h"

#include "content/BoundedFetch.h"
#include "content/ContentServiceConfig.h"

#include <thread>

namespace
{
using content::FetchOutcome;
using content::RedirectPolicy;
using Fault = testsupport::LoopbackContentService::Fault;
using Kind = Fault::Kind;

TEST (WebAddresses, OnlyAbsoluteWebAddressesWithAPlainHostAreRead)
{
    // Host and port are compared only when the address parses, so the refused rows carry fillers.
    // The rows fix these rules: the host comes back in lowercase and without the brackets of IPv6,
    // a missing port becomes 443 for https and 80 for http, and a written port must lie in 1 to
    // 65535.
    struct Case
    {
        const char* address;
        bool parsed;
        const char* host;
        int port;
    };

    // clang-format off
    const Case cases[] = {
        { "https://img.example.com/a/b.png?x=1",     true,  "img.example.com", 443 },
        { "HTTPS://Img.Example.COM:8443",            true,  "img.example.com", 8443 },
        { "http://127.0.0.1:8080/p",                 true,  "127.0.0.1",       8080 },
        { "http://[::1]:8080/p",                     true,  "::1",             8080 },
        { "http://localhost/p",                      true,  "localhost",       80 },
        { "file:///etc/passwd",                      false, "", 0 },
        { "data:image/png;base64,AAAA",              false, "", 0 },
        { "ftp://img.example.com/a.png",             false, "", 0 },
        { "/pictures/a.png",                         false, "", 0 },
        { "img.example.com/a.png",                   false, "", 0 },
        { "https://user:pw@img.example.com/a.png",   false, "", 0 },
        { "https://img.example.com@evil.example/a",  false, "", 0 },
        { "https:///a.png",                          false, "", 0 },
        { "https://img.example.com:0/a.png",         false, "", 0 },
        { "https://img.example.com:65536/a.png",     false, "", 0 },
        { "https://img.example.com:/a.png",          false, "", 0 },
        { "https://img example.com/a.png",           false, "", 0 },
        { "https://img.example.com/a b.png",         false, "", 0 },
        { "https://img.example.com/a\r\nX: y",       false, "", 0 },
        { "https://[::1/a.png",                      false, "", 0 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        const auto parsed = content::parseWebAddress (c.address);
        // ASSERT ends the whole test at the first mismatch, so the rows after it are not tried;
        // the trace above names the address.
        ASSERT_EQ (c.parsed, parsed.has_value());

        if (parsed.has_value())
        {
            EXPECT_EQ (juce::String (c.host), parsed->host);
            EXPECT_EQ (c.port, parsed->port);
        }
    }

    // This check takes a bare host, without scheme, path, user or blanks. The port may be left
    // out, but after a colon it must be there and be a number.
    EXPECT_TRUE (content::isHostWithOptionalPort ("content.example.com"));
    EXPECT_TRUE (content::isHostWithOptionalPort ("127.0.0.1:8080"));

    for (const auto* host : { "", "host/path", "user@host", "host?x", "host#x", " host", "host:abc", "host:", "ho st" })
        EXPECT_FALSE (content::isHostWithOptionalPort (host)) << host;
}

// Plain http goes only to a loopback host, and only with the tests' allowance.
TEST (WebAddresses, PlainHttpNeedsLoopbackAndTheAllowance)
{
    // The parse result is dereferenced unchecked, so only addresses that parse may be passed in.
    const auto permitted = [] (const char* address, bool allowance)
    { return content::isPermittedAddress (*content::parseWebAddress (address), allowance); };

    EXPECT_TRUE (permitted ("https://img.example.com/a", false));
    EXPECT_FALSE (permitted ("http://img.example.com/a", false));
    EXPECT_FALSE (permitted ("http://img.example.com/a", true));
    EXPECT_FALSE (permitted ("http://127.0.0.1:80/a", false));
    EXPECT_TRUE (permitted ("http://127.0.0.1:80/a", true));
    EXPECT_TRUE (permitted ("http://[::1]/a", true));
    EXPECT_TRUE (permitted ("http://LOCALHOST/a", true));
    EXPECT_FALSE (permitted ("http://127.0.0.2/a", true));
}

// GoogleTest builds a new fixture for each test, so every test starts with its own service,
// without faults or recorded requests from another.
class BoundedFetch : public ::testing::Test
{
protected:
    content::FetchRequest request (const juce::String& address) const
    {
        content::FetchRequest r;
        r.address = address;
        // The service speaks plain http on loopback, so without this flag every request would end
        // as refusedAddress before anything is sent.
        r.allowLoopbackHttp = true;
        r.connectionTimeoutMs = 5000;
        // Tests that expect a timeout, or want to notice one early, lower this value on their own
        // copy.
        r.overallTimeoutMs = 20000;
        return r;
    }

    juce::String picture (int index = 0) const { return service.getPictureBase() + contenttest::knownPictures()[index]; }

    juce::String soapRequestOf (const juce::String& operation) const
    {
        // Each line carries its own CRLF, the last one too, as the block is handed over as raw
        // header text.
        return "SOAPAction: " + SOAP::soapAction (operation) + "\r\nContent-Type: text/xml; charset=utf-8\r\n";
    }

    content::FetchRequest soapRequest (const juce::String& operation) const
    {
        auto r = request (service.getServiceUrl());
        r.method = "POST";
        r.headers = soapRequestOf (operation);
        const auto body = SOAP::requestBody (operation, content::defaultContentKey());
        // The size counts the UTF-8 bytes without the terminating zero, so none is sent.
        r.body = juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8());
        return r;
    }

    testsupport::LoopbackContentService service;
    juce::MemoryBlock body;
};

TEST_F (BoundedFetch, FetchesAWholeBodyAndSaysHowItEnded)
{
    const auto result = content::fetchToMemory (request (picture()), body);

    EXPECT_EQ (FetchOutcome::completed, result.outcome);
    EXPECT_EQ (200, result.statusCode);
    EXPECT_EQ ((juce::int64) body.getSize(), result.bodyBytes);
    // The size is tested first, so memcmp does not read past the end of a short body.
    EXPECT_TRUE (body.getSize() > 8 && std::memcmp (body.getData(), "\x89PNG", 4) == 0);

    // A missing picture: the answer is complete, judging its status is the caller's business.
    const auto missing = content::fetchToMemory (request (service.getPictureBase() + "missing.png"), body);
    EXPECT_EQ (FetchOutcome::completed, missing.outcome);
    EXPECT_EQ (404, missing.statusCode);
    EXPECT_FALSE (missing.isSuccessStatus());
}

TEST_F (BoundedFetch, RefusedAddressesSendNothing)
{
    // The last entry shows that the loopback allowance does not open plain http to other hosts.
    const juce::String refused[] = { picture().replace ("http://", "file://"), "file:///etc/passwd", "/pictures/a.png", "data:text/plain,hello", "http://example.com/a.png" };

    for (const auto& address : refused)
        EXPECT_EQ (FetchOutcome::refusedAddress, content::fetchToMemory (request (address), body).outcome) << address;

    auto withoutAllowance = request (picture());
    withoutAllowance.allowLoopbackHttp = false;
    EXPECT_EQ (FetchOutcome::refusedAddress, content::fetchToMemory (withoutAllowance, body).outcome);

    // Covers the request without the allowance as well: its address is valid and the service is
    // running, so a count of 0 means the refusal came before any connection.
    EXPECT_EQ (0, service.getRequestCount());
}

// Redirects are followed here, hop by hop, each target checked against the policy.
TEST_F (BoundedFetch, RedirectsFollowThePolicy)
{
    // A refused redirect leaves one request, because the target is never asked. The sameHost
    // policy compares the port too, so the same host on another port is refused. In the loop the
    // first request and three followed redirects make 4, and the next hop is given up.
    struct Case
    {
        const char* what;
        Kind kind;
        RedirectPolicy policy;
        FetchOutcome outcome;
        int requests; // as the service records them
    };

    // clang-format off
    const Case cases[] = {
        { "same host",                 Kind::redirectSameHost,  RedirectPolicy::sameHost, FetchOutcome::completed,        2 },
        { "same host, no redirects",   Kind::redirectSameHost,  RedirectPolicy::none,     FetchOutcome::refusedRedirect,  1 },
        { "another port, same host",   Kind::redirectOtherPort, RedirectPolicy::sameHost, FetchOutcome::refusedRedirect,  1 },
        { "another port, any host",    Kind::redirectOtherPort, RedirectPolicy::anyHost,  FetchOutcome::completed,        2 },
        { "a loop",                    Kind::redirectLoop,      RedirectPolicy::anyHost,  FetchOutcome::tooManyRedirects, 4 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The cases share one service, so a fault or a recorded request left from the case before
        // would change this one's count.
        service.clearFaults();
        service.clearRequests();
        const auto target = "/pictures/" + contenttest::knownPictures()[0];
        Fault fault;
        fault.kind = c.kind;
        fault.times = 1;
        service.addFault (target, fault);

        auto r = request (picture());
        r.redirects = c.policy;
        const auto result = content::fetchToMemory (r, body);

        EXPECT_EQ (c.outcome, result.outcome);
        EXPECT_EQ (c.requests, service.getRequestCount());

        if (c.outcome == FetchOutcome::completed)
        {
            EXPECT_EQ (200, result.statusCode);
            // finalAddress is that of the last hop, so after a followed redirect it must differ
            // from the address asked for.
            EXPECT_NE (result.finalAddress, r.address);
        }
    }
}

// A 307 repeats the POST with its body; a 303 continues as a GET without one.
TEST_F (BoundedFetch, RedirectedPostsKeepOrDropTheirBodyByStatus)
{
    for (const auto status : { 307, 303 })
    {
        SCOPED_TRACE (status);
        service.clearFaults();
        service.clearRequests();
        Fault fault;
        fault.kind = Kind::redirectSameHost;
        fault.redirectStatus = status;
        fault.times = 1;
        // The fault is planted under the operation's name and not under a path, since soapRequest
        // sends every operation to the same service address.
        service.addFault (content::operations::getVersionsAndInfo, fault);

        const auto r = soapRequest (content::operations::getVersionsAndInfo);
        const auto result = content::fetchToMemory (r, body);
        const auto requests = service.getRequests();

        // Must be an ASSERT: requests[1] is read below and would be out of range if the redirect
        // had not been followed.
        ASSERT_EQ (2u, requests.size());
        EXPECT_EQ (FetchOutcome::completed, result.outcome);
        EXPECT_TRUE (requests[1].target.startsWith ("/moved"));

        if (status == 307)
        {
            EXPECT_EQ ("POST", requests[1].method);
            EXPECT_EQ (r.body, requests[1].body);
            EXPECT_EQ (200, result.statusCode);
        }
        else
        {
            EXPECT_EQ ("GET", requests[1].method);
            EXPECT_TRUE (requests[1].body.isEmpty());
        }
    }
}

// JUCE sends a POST without a body as one that announces none, and a server then waits for a body.
TEST_F (BoundedFetch, APostWithoutABodyAnnouncesAnEmptyOne)
{
    auto r = request (service.getServiceUrl());
    r.method = "POST";
    // With 5 seconds in place of 20, a server left waiting for a body shows up sooner as timedOut.
    r.overallTimeoutMs = 5000;
    const auto result = content::fetchToMemory (r, body);
    const auto requests = service.getRequests();

    // Only the timeout is ruled out. The request names no operation, so what the service answers
    // to it is left open.
    EXPECT_NE (FetchOutcome::timedOut, result.outcome);
    ASSERT_EQ (1u, requests.size());
    EXPECT_EQ ("POST", requests[0].method);
    EXPECT_EQ ("0", requests[0].headers["Content-Length"]);
    EXPECT_TRUE (requests[0].body.isEmpty());
}

TEST_F (BoundedFetch, BodiesStayWithinTheirLimits)
{
    const auto target = "/pictures/" + contenttest::knownPictures()[0];
    Fault fault;

    // Cut short of its announced length.
    fault.kind = Kind::truncatedBody;
    service.addFault (target, fault);
    EXPECT_EQ (FetchOutcome::truncated, content::fetchToMemory (request (picture()), body).outcome);

    // Announced over the limit: refused before reading.
    service.clearFaults();
    // With a limit of 16 bytes the announced length of the picture is already too much, so
    // bodyBytes stays 0.
    auto small = request (picture());
    small.maximumBytes = 16;
    const auto announced = content::fetchToMemory (small, body);
    EXPECT_EQ (FetchOutcome::tooLarge, announced.outcome);
    EXPECT_EQ (0, announced.bodyBytes);

    // Streamed without a length: read up to the limit, no further.
    fault.kind = Kind::oversizedBody;
    // 4 MiB are offered against a limit of 1 MiB. No length is announced, so the excess shows only
    // while reading, and part of the body may already have arrived; hence the checks below allow
    // up to the limit instead of 0.
    fault.sizeBytes = 4 * 1024 * 1024;
    service.addFault (content::operations::getVersionsAndInfo, fault);
    auto capped = soapRequest (content::operations::getVersionsAndInfo);
    capped.maximumBytes = 1024 * 1024;
    const auto streamed = content::fetchToMemory (capped, body);
    EXPECT_EQ (FetchOutcome::tooLarge, streamed.outcome);
    EXPECT_LE (streamed.bodyBytes, capped.maximumBytes);
    EXPECT_LE ((juce::int64) body.getSize(), capped.maximumBytes);
}

// Header lines are bounded by the request, not only by curl's far larger limit, and a name repeated many
// times is joined into one value.
TEST_F (BoundedFetch, HeaderLinesStayWithinTheirLimit)
{
    const auto target = "/pictures/" + contenttest::knownPictures()[0];
    Fault fault;
    fault.kind = Kind::repeatedHeader;
    // Sets the length of each repeated value; the last value is compared with 30 letters below.
    fault.chunkBytes = 30;

    // About 180 kB of header lines: more than a request keeps, less than curl refuses by itself.
    fault.headerLines = 4000;
    service.addFault (target, fault);
    const auto flooded = content::fetchToMemory (request (picture()), body);
    EXPECT_EQ (FetchOutcome::headersTooLarge, flooded.outcome) << content::describe (flooded.outcome);
    EXPECT_EQ (0, flooded.bodyBytes);

    // Within the limit every repeat arrives, in one value.
    service.clearFaults();
    // A quarter of the lines, about 45 kB, fits within the default limit.
    fault.headerLines = 1000;
    service.addFault (target, fault);
    const auto repeated = content::fetchToMemory (request (picture()), body);
    ASSERT_EQ (FetchOutcome::completed, repeated.outcome) << content::describe (repeated.outcome);
    EXPECT_GT (repeated.bodyBytes, 0);
    // The repeats are joined with commas and the values hold none, so splitting there gives one
    // token for each line. Checking the last, values[999], shows that the end was not cut off.
    const auto values = juce::StringArray::fromTokens (repeated.responseHeaders["x-repeated"], ",", {});
    ASSERT_EQ (1000, values.size());
    EXPECT_EQ (juce::String::repeatedString ("a", 30), values[999]);

    // Many names, each its own, all arrive with their values and are found in any case.
    service.clearFaults();
    fault.kind = Kind::distinctHeaders;
    // As many lines as in the refused answer above, but each is only some ten bytes long, so they
    // pass: the limit counts bytes, not lines.
    fault.headerLines = 4000;
    service.addFault (target, fault);
    const auto named = content::fetchToMemory (request (picture()), body);
    ASSERT_EQ (FetchOutcome::completed, named.outcome) << content::describe (named.outcome);

    for (const auto line : { 0, 10, 3999 })
    {
        // The names are X and the line number in hex: 10 gives "Xa" and 3999 gives "Xf9f". The
        // second lookup swaps the case of the letters, as in "xF9F".
        EXPECT_EQ ("a", named.responseHeaders["X" + juce::String::toHexString (line)]) << line;
        EXPECT_EQ ("a", named.responseHeaders["x" + juce::String::toHexString (line).toUpperCase()]) << line;
    }

    // At least 4000, because the answer may carry ordinary headers besides. The numbering ends at
    // 3999, so the name for 4000, "Xfa0", must be absent.
    EXPECT_GE (named.responseHeaders.size(), 4000);
    EXPECT_FALSE (named.responseHeaders.containsKey ("X" + juce::String::toHexString (4000)));

    // A smaller limit of the caller's own holds too.
    auto strict = request (picture());
    // The fault with 4000 names is still planted, so the same answer that just passed now exceeds
    // the limit.
    strict.maximumHeaderBytes = 1024;
    EXPECT_EQ (FetchOutcome::headersTooLarge, content::fetchToMemory (strict, body).outcome);
}

// A stalled server cannot hold a request past its overall limit, nor past the caller's exit request.
TEST_F (BoundedFetch, TimeLimitAndExitRequestEndAStalledRequest)
{
    Fault fault;
    fault.kind = Kind::delayHeaders;
    fault.delayMs = 20000;
    // The star plants the fault for whatever target is asked.
    service.addFault ("*", fault);

    auto limited = request (picture());
    limited.overallTimeoutMs = 300;
    auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (FetchOutcome::timedOut, content::fetchToMemory (limited, body).outcome);
    // The bound is generous for slow machines, yet half of the 20 second delay, so passing it
    // means that the limit ended the request and not the server's late answer.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 10000.0);

    // The exit request comes once the service has the request in hand.
    service.clearRequests();
    auto exiting = request (picture());
    exiting.shouldExit = [this]
    { return service.getRequestCount() > 0; };
    start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (FetchOutcome::exitRequested, content::fetchToMemory (exiting, body).outcome);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 10000.0);

    // Asked to exit before it starts: nothing is sent.
    service.clearRequests();
    auto early = request (picture());
    early.shouldExit = []
    { return true; };
    EXPECT_EQ (FetchOutcome::exitRequested, content::fetchToMemory (early, body).outcome);
    EXPECT_EQ (0, service.getRequestCount());
}

TEST_F (BoundedFetch, AFailingReceiverEndsTheRequest)
{
    // write() is the one that matters, reporting failure on the first bytes. The others are there
    // because juce::OutputStream declares them pure virtual.
    struct Refusing : juce::OutputStream
    {
        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return 0; }
        bool write (const void*, size_t) override { return false; }
    } refusing;

    EXPECT_EQ (FetchOutcome::writeFailed, content::fetch (request (picture()), refusing).outcome);
}

TEST_F (BoundedFetch, NoServerMeansNoConnection)
{
    // The address is taken while the service still runs, so the fetch aims at a port that has just
    // been closed.
    const auto address = picture();
    service.stop();
    EXPECT_EQ (FetchOutcome::noConnection, content::fetchToMemory (request (address), body).outcome);
}
} // namespace

namespace
{
// Answers each connection on 127.0.0.1 with the next of the given raw answers, byte for byte, so the order
// of the header lines is the test's.
class RawAnswers
{
public:
    explicit RawAnswers (juce::StringArray answersToSend)
        : answers (std::move (answersToSend))
    {
        // Port 0 lets the system choose a free one. The listener is open before the thread starts
        // and before the constructor returns, so address() already has the real port and an early
        // client can connect.
        listener.createListener (0, "127.0.0.1");
        thread = std::thread ([this]
                              { serve(); });
    }

    ~RawAnswers()
    {
        // Closing comes before joining: it makes a serve() that still waits for a connection get a
        // null one and return. Joined first, the thread could wait forever when fewer clients came
        // than there are answers. The join must also precede the end of the members, which the
        // thread uses.
        listener.close();
        thread.join();
    }

    juce::String address (const juce::String& path) const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + path; }

private:
    void serve()
    {
        for (const auto& answer : answers)
        {
            std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());

            if (connection == nullptr)
                return;

            // The request's head, bounded; its body (none here) is not read.
            juce::MemoryBlock head;
            char byte = 0;

            // Reading byte by byte lets the loop stop exactly at the blank line that ends the
            // head. It also gives up after 16384 bytes, after 5 seconds without data, or when the
            // client closes.
            while (head.getSize() < 16384 && connection->waitUntilReady (true, 5000) == 1 && connection->read (&byte, 1, true) == 1)
            {
                head.append (&byte, 1);

                if (head.toString().endsWith ("\r\n\r\n"))
                    break;
            }

            connection->write (answer.toRawUTF8(), (int) answer.getNumBytesAsUTF8());
            // One connection gets one answer, so a client following a redirect has to connect
            // again and then receives the next in the list.
            connection->close();
        }
    }

    juce::StringArray answers;
    juce::StreamingSocket listener;
    std::thread thread;
};
} // namespace

// Every header line of an answer arrives, the first one included: a reply's type and a redirect's target
// are often the first.
TEST (BoundedFetchHeaders, TheFirstHeaderLineArrives)
{
    // Each answer puts the header under test first: Location in the redirect, Content-Type in the
    // final reply. If the first line were lost, the redirect would have no target and the type
    // would be empty.
    RawAnswers server ({ "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n",
                         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-Second: two\r\nX-Second: more\r\nContent-Length: 2\r\n\r\n{}" });

    content::FetchRequest request;
    request.address = server.address ("/first");
    request.allowLoopbackHttp = true;
    request.redirects = RedirectPolicy::sameHost;
    juce::MemoryBlock body;
    const auto result = content::fetchToMemory (request, body);

    EXPECT_EQ (FetchOutcome::completed, result.outcome);
    EXPECT_EQ (200, result.statusCode);
    // The relative Location is resolved against the first address, keeping its host and port, and
    // so it also satisfies the sameHost policy.
    EXPECT_EQ (server.address ("/next"), result.finalAddress);
    EXPECT_EQ ("application/json", result.responseHeaders["Content-Type"]);
    EXPECT_EQ ("two,more", result.responseHeaders["x-second"]);
    EXPECT_EQ ("{}", body.toString());
}
