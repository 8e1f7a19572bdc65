#include "support/content/LoopbackContentService.h"

#include "content/ContentServiceConfig.h"
#include "contentfixture/ContentFixture.h"
#include "contentfixture/FixturePictures.h"

#include "support/HttpFaultAnswers.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#ifndef SONOPLATE_CONTENT_FIXTURE_DIR
    #error "SONOPLATE_CONTENT_FIXTURE_DIR must name the generated content fixture"
#endif

namespace testsupport
{
namespace
{
using Fault = LoopbackContentService::Fault;
using Kind = Fault::Kind;

constexpr char picturePrefix[] = "/pictures/";
// Has no closing slash because the redirect appends a target that starts with one: "/moved" and
// "/pictures/a.png" give "/moved/pictures/a.png".
constexpr char movedPrefix[] = "/moved";
constexpr char loopPrefix[] = "/loop/";
constexpr char xmlType[] = "text/xml; charset=utf-8";
constexpr char htmlType[] = "text/html; charset=utf-8";
// Marks the answers the service's own handlers made, so the error handler records only what httplib
// refused before any handler ran.
constexpr char handledHeader[] = "X-Loopback-Service";

std::string toStd (const juce::String& text)
{
    return text.toStdString();
}

juce::String fromStd (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

// Curl must never hand loopback requests to a proxy.
void keepLoopbackOffProxies()
{
    // Both spellings are set, since curl may read either one. The change applies to the whole
    // process and stays after the service is gone.
    for (const auto* name : { "NO_PROXY", "no_proxy" })
    {
        const auto* current = std::getenv (name);
        const juce::String value (current != nullptr ? current : "");

        if (! value.contains ("127.0.0.1"))
            setenv (name, toStd (value.isEmpty() ? "127.0.0.1,localhost" : value + ",127.0.0.1,localhost").c_str(), 1);
    }
}

juce::String withoutDeclaration (const juce::String& document)
{
    auto text = document.trimStart();

    // An XML declaration may stand only at the very start of a document, so it has to go before
    // the text is placed inside an envelope.
    if (text.startsWith ("<?xml"))
        text = text.fromFirstOccurrenceOf ("?>", false, false).trimStart();

    return text;
}

juce::String unescapeXml (const juce::String& text)
{
    // The ampersand has to come last. "&amp;lt;" then ends as "&lt;", which is what was meant;
    // replaced first, it would turn into "&lt;" and then wrongly into "<".
    return text.replace ("&lt;", "<").replace ("&gt;", ">").replace ("&quot;", "\"").replace ("&apos;", "'").replace ("&amp;", "&");
}

juce::String htmlPage (int status, const juce::String& title)
{
    return "<!DOCTYPE html>\r\n<html><head><title>" + juce::String (status) + " " + title + "</title></head><body><h1>" + title
           + "</h1><p>The loopback content service answered with an error page.</p></body></html>\r\n";
}

juce::String soapFaultElement (const juce::String& code, const juce::String& text)
{
    // The a: prefix is bound on the faultcode itself, so a code such as "a:ActionNotSupported"
    // resolves here, while the s: prefix must be bound by the surrounding envelope. Code and text
    // are inserted unescaped, so callers pass text without markup characters.
    return "<s:Fault><faultcode xmlns:a=\"http://schemas.sonoplate.example/faults\">" + code + "</faultcode><faultstring xml:lang=\"en-US\">" + text
           + "</faultstring></s:Fault>";
}

juce::String envelope (const juce::String& bodyContent)
{
    return juce::String (SOAP::envelopeBegin) + bodyContent + SOAP::envelopeEnd;
}

juce::String responseElement (const juce::String& operation, const juce::String& resultText)
{
    // The result text goes in as markup, not as escaped text, so it must be a well-formed element
    // without an XML declaration.
    return "<" + operation + SOAP::responseSuffix + " xmlns=\"" + content::serviceNamespace() + "\">" + resultText + "</" + operation
           + SOAP::responseSuffix + ">";
}

// What a request gets when no fault applies.
struct Answer
{
    int status = 200;
    juce::String contentType = xmlType;
    std::string body;
    juce::String operation; // set for SOAP answers
    juce::String resultDocument; // the result element the body carries, for faults that rework it
};
} // namespace

//==============================================================================
struct LoopbackContentService::Impl
{
    explicit Impl (const juce::String& path)
        : servicePath (path)
    {
        keepLoopbackOffProxies();

        // Both ports are bound before anything else because the fixtures loaded below have the
        // first port written into their picture addresses.
        port = configure (server);
        otherPort = configure (other);

        // Thrown before a thread is started: a constructor that throws does not run the
        // destructor, and destroying a thread that was never joined would end the process.
        if (port <= 0 || otherPort <= 0)
            throw std::runtime_error ("the loopback content service cannot bind to 127.0.0.1");

        // The documents name the pictures under this service's own address from here on.
        setFixtureLocked (content::defaultContentKey(), loadFixture (publicFixtureFolder()));
        setFixtureLocked (contentfixture::betaKey(), loadFixture (betaFixtureFolder()));

        // listen_after_bind blocks until the server is stopped, so each server needs a thread of
        // its own.
        serverThread = std::thread ([this]
                                    { server.listen_after_bind(); });
        otherThread = std::thread ([this]
                                   { other.listen_after_bind(); });

        // stop() only reaches a server that has started listening, so the constructor waits for both.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        while (! (server.is_running() && other.is_running()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }

    ~Impl()
    {
        // Joining here, before the members are destroyed, keeps a running handler from touching a
        // lock or list that no longer exists.
        stop();
    }

    int configure (httplib::Server& s)
    {
        // One request per connection, short socket time-outs: nothing outlives a stop for long.
        s.set_keep_alive_max_count (1);
        s.set_read_timeout (2, 0);
        s.set_write_timeout (5, 0);
        // A request body above 16 MiB is refused by httplib itself and so ends in the error
        // handler below, not in handle.
        s.set_payload_max_length (16 * 1024 * 1024);

        // One handler serves both servers and tells them apart by address. The captured reference
        // stays valid because the servers are members that live as long as their handlers.
        const auto handler = [this, &s] (const httplib::Request& request, httplib::Response& response)
        { handle (request, response, &s == &other); };

        s.Get (".*", handler);
        s.Post (".*", handler);
        s.Put (".*", handler);
        s.Patch (".*", handler);
        s.Delete (".*", handler);
        s.Options (".*", handler);

        // What httplib answers itself (a request it cannot parse) is recorded here.
        const httplib::Server::HandlerWithResponse refused = [this, &s] (const httplib::Request& request, httplib::Response& response)
        {
            // httplib calls the error handler for every status from 400 up, including the 404 or
            // 500 that handle chose on purpose. Without this check such answers would be recorded
            // twice and lose their scripted body.
            if (response.has_header (handledHeader))
                return httplib::Server::HandlerResponse::Unhandled;

            record (request, &s == &other ? otherPort : port, response.status, {}, {});
            response.set_content (toStd (htmlPage (response.status, "Bad Request")), htmlType);
            return httplib::Server::HandlerResponse::Handled;
        };

        s.set_error_handler (refused);

        // Lets the system pick a free port, so several services can run side by side. A failed
        // bind gives a value that is not positive, which the constructor checks.
        return s.bind_to_any_port ("127.0.0.1");
    }

    void stop()
    {
        {
            // The flag is set under the lock so that a handler in pause cannot miss the wake-up
            // between testing the flag and going to sleep.
            const std::scoped_lock hold (lock);
            stopping = true;
        }

        // Wakes the paused handlers first; otherwise the joins below would have to sit out their
        // remaining delays.
        changed.notify_all();
        server.stop();
        other.stop();

        // The joinable checks allow a second call, which happens when a test stops the service
        // itself and the destructor stops it again.
        if (serverThread.joinable())
            serverThread.join();

        if (otherThread.joinable())
            otherThread.join();
    }

    //==============================================================================
    // Keeps the documents with their picture addresses moved to this service, and notes which
    // pictures they name (paths below the base, as a client asks for them).
    void setFixtureLocked (const juce::String& key, Fixture fixture)
    {
        // The rewriting works on the caller's own copy without the lock, so requests are not held
        // up by long documents.
        const std::string base (contentfixture::pictureBase);
        const auto own = toStd (ownPictureBase());
        std::set<juce::String> named;

        for (auto& [operation, document] : fixture)
        {
            auto text = toStd (document);
            std::string moved;
            moved.reserve (text.size());
            size_t from = 0;

            // "from" marks how far the input has been copied. With base B and own address O,
            // "xB1<yB2<" first yields "xO", then "1<yO", and the append after the loop adds "2<",
            // giving "xO1<yO2<". Searching on from there means a replaced address is never looked
            // at again.
            for (auto at = text.find (base); at != std::string::npos; at = text.find (base, from))
            {
                // An address ends at the next tag. When no "<" follows, find returns npos and the
                // minimum cuts it to the end of the text.
                const auto end = std::min (text.find ('<', at), text.size());
                // The document holds the address in escaped form, but a client asks for the parsed
                // one: "a&amp;b.png" has to be known as "a&b.png".
                named.insert (unescapeXml (fromStd (text.substr (at + base.size(), end - at - base.size()))));
                moved.append (text, from, at - from).append (own);
                from = at + base.size();
            }

            moved.append (text, from, std::string::npos);
            document = fromStd (moved);
        }

        // Takes the lock itself, so callers must not hold it: the mutex is not recursive and a
        // second lock on the same thread would hang.
        const std::scoped_lock hold (lock);
        // The set only grows. A picture named by a replaced or removed fixture is still answered,
        // since another fixture may name it too.
        knownPictures.insert (named.begin(), named.end());
        fixtures[key] = std::move (fixture);
    }

    juce::String ownPictureBase() const
    {
        // Depends on the bound port, so the result is meaningful only after the first server has
        // been configured.
        return "http://127.0.0.1:" + juce::String (port) + picturePrefix;
    }

    //==============================================================================
    void record (const httplib::Request& request, int requestPort, int status, const juce::String& operation, const juce::String& key)
    {
        Request entry;
        entry.port = requestPort;
        entry.method = fromStd (request.method);
        entry.target = fromStd (request.target);
        entry.path = fromStd (request.path);

        // httplib keeps repeated headers as separate entries. They are joined here in their order,
        // so two lines with "1" and "2" are stored as "1, 2"; an empty earlier value adds no
        // comma.
        for (const auto& [name, value] : request.headers)
        {
            const auto headerName = fromStd (name);
            const auto existing = entry.headers[headerName];
            entry.headers.set (headerName, existing.isEmpty() ? fromStd (value) : existing + ", " + fromStd (value));
        }

        entry.body = juce::MemoryBlock (request.body.data(), request.body.size());
        entry.operation = operation;
        entry.key = key;
        entry.status = status;

        {
            // The entry is complete before the lock is taken, so a reader never sees a half-filled
            // request and the lock is held only for the move.
            const std::scoped_lock hold (lock);
            requests.push_back (std::move (entry));
        }

        // Wakes waitForRequestCount. Handlers in pause share this condition variable and wake too,
        // but their predicate sends them back to sleep for the time they have left.
        changed.notify_all();
    }

    // Waits up to ms (never past the bound) unless the service stops first; false when it stopped.
    bool pause (int ms)
    {
        std::unique_lock hold (lock);
        // The clamp turns a negative time into no wait and a huge one into maximumFaultMs. Waiting
        // on the condition variable instead of sleeping is what lets stop end the pause early.
        changed.wait_for (hold, std::chrono::milliseconds (std::clamp (ms, 0, maximumFaultMs)), [this]
                          { return stopping; });
        return ! stopping;
    }

    bool isStopping()
    {
        const std::scoped_lock hold (lock);
        return stopping;
    }

    //==============================================================================
    // The fault that applies to this request of the target, if any; every matching fault counts it.
    std::optional<Fault> takeFault (const juce::String& target)
    {
        const std::scoped_lock hold (lock);
        std::optional<Fault> chosen;

        // The loop does not end at the first match, because the faults after it must count this
        // request as well; onlyRequest refers to that count.
        for (auto& active : faults)
        {
            if (active.target != target && active.target != "*")
                continue;

            ++active.seen;
            const auto& f = active.fault;
            // With onlyRequest 3 the fault answers just the third matching request and ignores
            // times. Otherwise a negative times never runs out, and times 2 serves two requests
            // before the fault falls silent.
            const auto applies = f.onlyRequest > 0 ? active.seen == f.onlyRequest : (f.times < 0 || active.used < f.times);

            // The fault added first wins. One that is passed over keeps its uses: of two faults
            // with times 1 on the same target, the first answers request one and the second
            // answers request two.
            if (applies && ! chosen.has_value())
            {
                ++active.used;
                chosen = f;
            }
        }

        return chosen;
    }

    //==============================================================================
    void handle (const httplib::Request& request, httplib::Response& response, bool onOtherPort)
    {
        // Set before any branch, so the error handler recognises every answer made from here on.
        response.set_header (handledHeader, "content");
        const auto requestPort = onOtherPort ? otherPort : port;
        auto target = fromStd (request.target);
        auto path = fromStd (request.path);

        // Hops of a redirect loop (/loop/<status>/<hop><target>) go on for ever; the client has to give up.
        if (target.startsWith (loopPrefix))
        {
            // Traced for "/loop/302/4/pictures/a.png": rest is "302/4/pictures/a.png", the status
            // is 302, the hop is 4 and inner is "/pictures/a.png", with its slash kept. The next
            // address is therefore "/loop/302/1/pictures/a.png".
            const auto rest = target.substring (juce::String (loopPrefix).length());
            const auto asked = rest.upToFirstOccurrenceOf ("/", false, false).getIntValue();
            // A status outside 300 to 399 would not be a redirect and would end the loop, so 302
            // takes its place.
            const auto status = asked >= 300 && asked < 400 ? asked : 302;
            const auto afterStatus = rest.fromFirstOccurrenceOf ("/", false, false);
            const auto hop = afterStatus.upToFirstOccurrenceOf ("/", false, false).getIntValue();
            const auto inner = afterStatus.fromFirstOccurrenceOf ("/", true, false);
            record (request, requestPort, status, {}, {});
            // Hops run 1, 2, 3, 4 and back to 1, so neighbouring addresses differ while the whole
            // chain comes round again.
            redirect (response, status, loopTarget (status, hop % 4 + 1) + inner);
            return;
        }

        // A same-host redirect lands here and is answered as usual, without faults.
        auto faultsApply = ! onOtherPort;

        if (target.startsWith (juce::String (movedPrefix) + "/"))
        {
            // Both forms are shortened, since SOAP calls are matched by path and pictures by
            // target. The record still reads the request itself and so keeps the address with
            // "/moved".
            target = target.substring (juce::String (movedPrefix).length());
            path = path.substring (juce::String (movedPrefix).length());
            // Without this a lasting redirect fault would send the client back to "/moved" again
            // and again instead of giving it the usual answer.
            faultsApply = false;
        }

        // Compares the path, which leaves out a query string, so a query after the service path
        // does not prevent the match.
        if (request.method == "POST" && path == servicePath)
            return handleSoap (request, response, requestPort, target, faultsApply);

        if ((request.method == "GET" || request.method == "HEAD") && target.startsWith (picturePrefix))
            return handlePicture (request, response, requestPort, target, faultsApply);

        // Unknown addresses and methods end here without asking takeFault, so they do not count
        // towards a fault, not even one on "*".
        record (request, requestPort, 404, {}, {});
        response.status = 404;
        response.set_content (toStd (htmlPage (404, "Not Found")), htmlType);
    }

    void handleSoap (const httplib::Request& request, httplib::Response& response, int requestPort, const juce::String& target, bool faultsApply)
    {
        // SOAP 1.1 clients send the action in double quotes, which must go before the prefix can
        // be compared.
        auto action = fromStd (request.get_header_value ("SOAPAction")).trim().unquoted();
        const auto actionPrefix = content::serviceNamespace() + SOAP::serviceInterface;
        // An action without the expected prefix is kept whole, so the request list shows what the
        // client really sent when the call is refused below.
        const auto operation = action.startsWith (actionPrefix) ? action.substring (actionPrefix.length()) : action;
        const auto document = juce::parseXML (fromStd (request.body));

        // A missing header or a body that does not parse is refused before a fault is taken, so a
        // broken call does not use up a scripted fault.
        if (! request.has_header ("SOAPAction") || document == nullptr)
        {
            record (request, requestPort, 400, operation, {});
            response.status = 400;
            response.set_content (toStd (htmlPage (400, "Bad Request")), htmlType);
            return;
        }

        const auto key = keyOf (*document);
        const auto known = operation == content::operations::getVersionsAndInfo
                           || std::find (content::operations::packages.begin(), content::operations::packages.end(), operation) != content::operations::packages.end();

        if (! action.startsWith (actionPrefix) || ! known)
        {
            record (request, requestPort, 500, operation, key);
            response.status = 500;
            response.set_content (toStd (envelope (soapFaultElement ("a:ActionNotSupported", "The action names no operation of this service."))), xmlType);
            return;
        }

        // The usual answer is built even when a fault will apply, because several faults send it
        // late, cut it short, change its status or rework its result element.
        Answer answer;
        answer.operation = operation;
        answer.resultDocument = resultDocument (operation, key);
        answer.body = toStd (envelope (responseElement (operation, withoutDeclaration (answer.resultDocument))));

        // takeFault is called only when faults apply, since the call itself counts the request.
        // Calls to the other port or below "/moved" leave the counts untouched.
        respond (request, response, requestPort, target, faultsApply ? takeFault (operation) : std::nullopt, answer, key);
    }

    void handlePicture (const httplib::Request& request, httplib::Response& response, int requestPort, const juce::String& target, bool faultsApply)
    {
        // The rest of the target is taken as sent, with its percent escapes and any query string.
        const auto relative = target.substring (juce::String (picturePrefix).length());
        const auto decoded = juce::URL::removeEscapeChars (relative);
        juce::String known;

        {
            const std::scoped_lock hold (lock);

            // A fixture may name a picture in escaped or plain form. "a%20b.png" is looked up as
            // it stands first and then as "a b.png", and the form that was found is used for
            // rendering.
            if (knownPictures.count (relative) > 0)
                known = relative;
            else if (knownPictures.count (decoded) > 0)
                known = decoded;
        }

        if (known.isEmpty())
        {
            record (request, requestPort, 404, {}, {});
            response.status = 404;
            response.set_content (toStd (htmlPage (404, "Not Found")), htmlType);
            return;
        }

        Answer answer;
        answer.contentType = "image/png";
        // Rendered from the fixture's original address, not from this service's own, so the port,
        // which can differ from run to run, does not enter the picture. The lock is already
        // released at this point.
        const auto png = contentfixture::renderPicture (contentfixture::pictureBase + known);
        answer.body.assign (static_cast<const char*> (png.getData()), png.getSize());

        // The fault is looked up by the full target, such as "/pictures/a.png", so that is what a
        // test has to pass to addFault.
        respond (request, response, requestPort, target, faultsApply ? takeFault (target) : std::nullopt, answer, {});
    }

    static juce::String keyOf (const juce::XmlElement& document)
    {
        // Tag names are compared with their prefix as written, so the key is found only under
        // "s:Body", in the first child, as an unprefixed "key". If a step fails the key is empty
        // and the call goes on with that.
        if (auto* body = document.getChildByName ("s:Body"))
            if (auto* call = body->getFirstChildElement())
                if (auto* key = call->getChildByName ("key"))
                    return key->getAllSubText();

        return {};
    }

    juce::String resultDocument (const juce::String& operation, const juce::String& key)
    {
        juce::String document;

        {
            const std::scoped_lock hold (lock);

            // This answer does not depend on the key, so a call with an unknown key gets it too.
            // The document is built while the lock is held, which keeps the versions from changing
            // halfway.
            if (operation == content::operations::getVersionsAndInfo)
                return versionsAndInfoDocument (versions);

            const auto fixture = fixtures.find (key);

            if (fixture != fixtures.end())
            {
                const auto found = fixture->second.find (operation);

                if (found != fixture->second.end())
                    document = found->second;
            }
        }

        // An unknown key, or an operation the fixture lacks, gives an empty result element with
        // status 200 rather than an error. toString adds an XML declaration, which handleSoap
        // strips.
        if (document.isEmpty())
            return juce::XmlElement (operation + SOAP::resultSuffix).toString();

        return document;
    }

    //==============================================================================
    juce::String loopTarget (int status, int hop) const
    {
        // Ends without a slash, since the target appended by the callers brings its own.
        return "http://127.0.0.1:" + juce::String (port) + loopPrefix + juce::String (status) + "/" + juce::String (hop);
    }

    void redirect (httplib::Response& response, int status, const juce::String& location)
    {
        response.status = status;
        response.set_header ("Location", toStd (location));
        response.set_content (toStd (htmlPage (307, "Temporary Redirect")), htmlType);
    }

    void respond (const httplib::Request& request,
                  httplib::Response& response,
                  int requestPort,
                  const juce::String& target,
                  std::optional<Fault> fault,
                  Answer answer,
                  const juce::String& key)
    {
        // Sends the complete, unspoiled body under a status the caller picks, so a fault can pair
        // a good envelope with 404 or 500.
        const auto usual = [&] (int status)
        {
            response.status = status;
            response.set_content (answer.body, toStd (answer.contentType));
        };

        if (! fault.has_value())
        {
            record (request, requestPort, 200, answer.operation, key);
            return usual (200);
        }

        // Pictures have no operation, so the faults that write XML use "Picture" to form their
        // element names.
        const auto operation = answer.operation.isNotEmpty() ? answer.operation : juce::String ("Picture");
        // Gives the status before the answer exists, because the request is recorded first. It has
        // to agree with the switch below: a new kind that answers with something other than 200
        // needs a case in both places.
        const auto statusOf = [redirectStatus = fault->redirectStatus, scriptedStatus = fault->status] (Kind kind)
        {
            switch (kind)
            {
                case Kind::scripted:
                case Kind::typeFirstHeader:
                    return scriptedStatus;
                case Kind::soapFault:
                case Kind::serverErrorPage:
                case Kind::serverErrorEnvelope:
                    return 500;
                case Kind::notFoundPage:
                case Kind::notFoundEnvelope:
                    return 404;
                case Kind::redirectSameHost:
                case Kind::redirectOtherPort:
                case Kind::redirectHttps:
                case Kind::redirectLoop:
                    return redirectStatus;
                default:
                    return 200;
            }
        };

        // Recorded before the answer is delayed or streamed, so waitForRequestCount can return
        // while the client is still waiting for its body.
        record (request, requestPort, statusOf (fault->kind), answer.operation, key);
        const auto own = "http://127.0.0.1:" + juce::String (port);

        switch (fault->kind)
        {
            case Kind::delayHeaders:
                // httplib sends nothing until the handler returns, so waiting here holds back even
                // the status line. The result is ignored because a stop merely shortens the delay.
                pause (fault->delayMs);
                return usual (200);

            case Kind::slowBody:
                return streamSlowly (response, answer, *fault);

            case Kind::truncatedBody:
                return streamTruncated (response, answer);

            case Kind::malformedXml:
                // Breaks well-formedness in several ways: elements are left open, "&bogus;" is not
                // a defined entity, and the Body is closed around unclosed children.
                response.set_content (toStd (juce::String (SOAP::envelopeBegin) + "<" + operation + "Response><" + operation
                                             + "Result><a:Name>unclosed &bogus; <a:Other></s:Body>"),
                                      xmlType);
                return;

            case Kind::soapFault:
                response.status = 500;
                response.set_content (toStd (envelope (soapFaultElement ("s:Server", "The fixture service was told to fail."))), xmlType);
                return;

            case Kind::notFoundPage:
            case Kind::serverErrorPage:
                response.status = statusOf (fault->kind);
                response.set_content (toStd (htmlPage (response.status, response.status == 404 ? "Not Found" : "Internal Server Error")), htmlType);
                return;

            case Kind::notFoundEnvelope:
            case Kind::serverErrorEnvelope:
                // The body is the normal envelope and only the status is wrong, which shows
                // whether a client goes by the status or by the content.
                return usual (statusOf (fault->kind));

            case Kind::redirectSameHost:
                // For "/pictures/a.png" the client is sent to "/moved/pictures/a.png" on the same
                // port, where handle removes the prefix and answers without faults.
                return redirect (response, fault->redirectStatus, own + movedPrefix + target);

            case Kind::redirectOtherPort:
                return redirect (response, fault->redirectStatus, "http://127.0.0.1:" + juce::String (otherPort) + target);

            case Kind::redirectHttps:
                // This port speaks plain HTTP, so a client that follows the redirect cannot
                // complete a TLS handshake.
                return redirect (response, fault->redirectStatus, "https://127.0.0.1:" + juce::String (port) + target);

            case Kind::redirectLoop:
                // Starts the chain at hop 1; from there handle answers each hop itself, without
                // asking for a fault again.
                return redirect (response, fault->redirectStatus, loopTarget (fault->redirectStatus, 1) + target);

            case Kind::oversizedBody:
                return streamOversized (response, operation, *fault);

            case Kind::doctypeEntities:
                response.set_content (toStd (doctypeDocument (operation)), xmlType);
                return;

            case Kind::deepNesting:
                response.set_content (toStd (deeplyNested (operation, fault->depth)), xmlType);
                return;

            case Kind::elementFlood:
                return streamShared (response, floodOf (operation, *fault));

            case Kind::wrongCaseEnvelope:
                // XML names are case-sensitive. The S prefix is properly bound to the envelope
                // namespace, so the document is well formed and just the names ENVELOPE and BODY
                // are wrong.
                response.set_content (toStd ("<S:ENVELOPE xmlns:S=\"" + juce::String (SOAP::envelopeNamespace) + "\"><S:BODY>"
                                             + responseElement (operation, withoutDeclaration (answer.resultDocument)) + "</S:BODY></S:ENVELOPE>"),
                                      xmlType);
                return;

            case Kind::wrongCaseResult:
                response.set_content (toStd (envelope (lowerCaseResponse (operation, answer.resultDocument))), xmlType);
                return;

            case Kind::faultBeforeResponse:
                // The body carries a fault and a complete response together, so a client that
                // looks only for the response element would miss the fault.
                response.set_content (toStd (envelope (soapFaultElement ("s:Server", "A fault before the response.")
                                                       + responseElement (operation, withoutDeclaration (answer.resultDocument)))),
                                      xmlType);
                return;

            case Kind::scripted:
                response.status = fault->status;
                response.set_content (fault->body, fault->contentType);
                return;

            case Kind::typeFirstHeader:
                response.status = fault->status;
                return faultanswers::sendWithTypeFirst (response, fault->body, fault->contentType);

            case Kind::repeatedHeader:
                // set_header adds a line instead of replacing the earlier one, so headerLines 3
                // with chunkBytes 100 sends three X-Repeated lines of 100 characters each. The
                // value has at least one character.
                for (int line = 0; line < fault->headerLines; ++line)
                    response.set_header ("X-Repeated", std::string ((size_t) juce::jmax (1, fault->chunkBytes), 'a'));
                return usual (200);

            case Kind::distinctHeaders:
                for (int line = 0; line < fault->headerLines; ++line)
                    response.set_header (toStd ("X" + juce::String::toHexString (line)), "a");
                return usual (200);
        }
    }

    void streamSlowly (httplib::Response& response, const Answer& answer, const Fault& fault)
    {
        // The provider runs after the handler has returned and its answer is gone, so the body is
        // kept alive by a shared pointer held in the lambda.
        const auto body = std::make_shared<std::string> (answer.body);
        // At least one byte per call; a chunk of zero would never move the offset forward.
        const auto chunk = static_cast<size_t> (std::max (fault.chunkBytes, 1));
        const auto interval = fault.intervalMs;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (maximumFaultMs);

        response.set_content_provider (body->size(),
                                       toStd (answer.contentType),
                                       [this, body, chunk, interval, deadline] (size_t offset, size_t, httplib::DataSink& sink)
                                       {
                                           // Past the bound the rest goes at once.
                                           const auto late = std::chrono::steady_clock::now() >= deadline;

                                           // The first chunk goes out without a wait and a pause
                                           // comes before each later one. A body of 10 bytes with
                                           // chunk 4 is sent as 4, 4 and 2, at offsets 0, 4 and 8.
                                           if (offset > 0 && ! late && ! pause (interval))
                                               return false;

                                           // Also covers the calls that did not pause, which are
                                           // the first chunk and the rest sent after the deadline.
                                           // Returning false makes httplib give up the connection.
                                           if (isStopping())
                                               return false;

                                           const auto length = late ? body->size() - offset : std::min (chunk, body->size() - offset);
                                           return sink.write (body->data() + offset, length);
                                       });
    }

    void streamTruncated (httplib::Response& response, const Answer& answer)
    {
        faultanswers::sendHalfThenClose (response, answer.body, toStd (answer.contentType));
    }

    void streamOversized (httplib::Response& response, const juce::String& operation, const Fault& fault)
    {
        const auto head = std::make_shared<std::string> (toStd (juce::String (SOAP::envelopeBegin) + "<" + operation + "Response><" + operation + "Result>"));
        // One piece is 16 times 4096, or 65536 characters, plus 23 for the tags. It is built once
        // and sent repeatedly, so a huge answer needs little memory.
        const auto padding = std::make_shared<std::string> (toStd ("<a:Padding>" + juce::String::repeatedString ("0123456789abcdef", 4096) + "</a:Padding>"));
        const auto size = static_cast<size_t> (std::max<juce::int64> (fault.sizeBytes, 0));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (maximumFaultMs);
        // Shared because the count has to survive from one provider call to the next.
        const auto written = std::make_shared<size_t> (0);

        // Chunked transfer states no total length, so a client learns how large the body is only
        // by counting what arrives.
        response.set_chunked_content_provider (xmlType,
                                               [this, head, padding, size, deadline, written] (size_t, httplib::DataSink& sink)
                                               {
                                                   if (isStopping() || std::chrono::steady_clock::now() >= deadline)
                                                       return false;

                                                   // Tested before writing, so the last piece may run
                                                   // past the size. For size 100000 and a head of 300
                                                   // bytes, the head and two paddings are sent, 131418
                                                   // bytes in all. The opened elements are never
                                                   // closed, and a size of 0 gives an empty body.
                                                   if (*written >= size)
                                                   {
                                                       sink.done();
                                                       return true;
                                                   }

                                                   const auto& piece = *written == 0 ? *head : *padding;
                                                   *written += piece.size();
                                                   return sink.write (piece.data(), piece.size());
                                               });
    }

    static juce::String doctypeDocument (const juce::String& operation)
    {
        juce::String entities = "  <!ENTITY e0 \"expand\">\r\n";

        // Every level repeats the one before ten times, so e1 stands for ten copies of e0 and e9
        // for 1,000,000,000 copies. At 6 characters each, a parser that expands e9 faces
        // 6,000,000,000 characters from a very short document.
        for (int i = 1; i <= 9; ++i)
            entities << "  <!ENTITY e" << i << " \"" << juce::String::repeatedString ("&e" + juce::String (i - 1) + ";", 10) << "\">\r\n";

        // A parser that resolves external entities would read this local file into the name,
        // whereas one that refuses a DOCTYPE stops long before.
        entities << "  <!ENTITY outside SYSTEM \"file:///etc/passwd\">\r\n";

        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!DOCTYPE s:Envelope [\r\n" + entities + "]>\r\n"
               + envelope (responseElement (operation, "<" + operation + "Result xmlns:a=\"" + contentfixture::recordNamespace + "\"><a:Name>&e9;&outside;</a:Name></" + operation + "Result>"));
    }

    static juce::String deeplyNested (const juce::String& operation, int depth)
    {
        // At least one level and at most a million. A level costs 11 characters for its two tags,
        // so the largest document has about 11 million characters of nesting.
        const auto levels = std::clamp (depth, 1, 1000000);
        juce::MemoryOutputStream text;
        text << SOAP::envelopeBegin << "<" << operation << "Response><" << operation << "Result>";

        for (int i = 0; i < levels; ++i)
            text << "<a:n>";

        for (int i = 0; i < levels; ++i)
            text << "</a:n>";

        text << "</" << operation << "Result></" << operation << "Response>" << SOAP::envelopeEnd;
        return text.toString();
    }

    // Shallow, no declaration, no entity: every check but a count of the elements passes it. Each form is
    // made once and kept, so a benchmark's answers cost the service no copy of their own.
    std::shared_ptr<const std::string> floodOf (const juce::String& operation, const Fault& fault)
    {
        const auto perRecord = std::max (fault.elementsPerRecord, 0);
        const auto size = static_cast<size_t> (std::max<std::int64_t> (fault.sizeBytes, 0));
        // The key spells out every input that shapes the text, so two faults share a stored form
        // only if their documents would be identical.
        const auto key = toStd (operation) + " " + std::to_string (size) + " " + std::to_string (perRecord) + " " + fault.floodPiece;

        // A lock of its own, so that building a large text does not hold up recording or waiting
        // tests. It is held during the build: a second request for the same form waits and then
        // finds it ready.
        const std::scoped_lock hold (floodLock);
        if (const auto known = floods.find (key); known != floods.end())
            return known->second;

        const auto head = toStd (juce::String (SOAP::envelopeBegin) + "<" + operation + "Response><" + operation + "Result>");
        const auto tail = toStd ("</" + operation + "Result></" + operation + "Response>" + SOAP::envelopeEnd);
        // An empty piece would add nothing to the text, and the loop below would then never reach
        // its size, so "<a/>" stands in.
        const auto& piece = fault.floodPiece.empty() ? std::string ("<a/>") : fault.floodPiece;

        auto text = std::make_shared<std::string>();
        text->reserve (size + 64);
        *text += head;

        // Goes on while another piece and the tail still fit. The 7 is the length of "</r>" and
        // "<r>", which the next piece may need. With perRecord 2 the text grows as <r>pp</r><r>pp:
        // at inRecord 2 the record is closed, the count returns to 0 and a new record opens. With
        // perRecord 0 the pieces stand side by side.
        for (int inRecord = 0; text->size() + tail.size() + piece.size() + (perRecord > 0 ? 7 : 0) <= size; ++inRecord)
        {
            if (perRecord > 0 && inRecord == perRecord)
            {
                *text += "</r>";
                inRecord = 0;
            }

            if (perRecord > 0 && inRecord == 0)
                *text += "<r>";

            *text += piece;
        }

        // The loop closes a record only when the next one begins, so the last one is still open
        // here.
        if (perRecord > 0)
            *text += "</r>";

        *text += tail;
        floods.clear(); // one form at a time is kept
        // Dropping the earlier form does not disturb an answer still being sent, since its
        // provider holds a shared pointer to the text.
        floods[key] = text;
        return text;
    }

    void streamShared (httplib::Response& response, std::shared_ptr<const std::string> body)
    {
        // Written in pieces of 1 MiB so that a stop is noticed between them; a single write of the
        // whole body would run to its end first.
        static constexpr size_t chunk = 1 << 20;
        response.set_content_provider (body->size(),
                                       xmlType,
                                       [this, body] (size_t offset, size_t, httplib::DataSink& sink)
                                       {
                                           if (isStopping())
                                               return false;

                                           return sink.write (body->data() + offset, std::min (chunk, body->size() - offset));
                                       });
    }

    static juce::String lowerCaseResponse (const juce::String& operation, const juce::String& resultDocument)
    {
        // A document that does not parse leaves the response element empty instead of failing the
        // request.
        auto result = juce::parseXML (resultDocument);
        juce::String inner;

        if (result != nullptr)
        {
            // Only the result element is renamed, and the response element below; the records
            // inside keep their case. A client that matches names exactly finds neither wrapper.
            result->setTagName ((operation + SOAP::resultSuffix).toLowerCase());
            // The header is left out because the element is placed inside an envelope.
            inner = result->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
        }

        const auto response = (operation + SOAP::responseSuffix).toLowerCase();
        return "<" + response + " xmlns=\"" + content::serviceNamespace() + "\">" + inner + "</" + response + ">";
    }

    //==============================================================================
    struct ActiveFault
    {
        juce::String target;
        Fault fault;
        // Counts the matching requests, whether or not this fault answered them, while "used"
        // counts the ones it did answer. onlyRequest is compared with the first and times with the
        // second.
        int seen = 0;
        int used = 0;
    };

    const juce::String servicePath;
    // Guards stopping, fixtures, knownPictures, versions, faults and requests. The stored flood
    // texts have floodLock instead.
    mutable std::mutex lock;
    // Signalled when a request is recorded and when the service stops; its waiters test different
    // conditions, so it has to be notify_all.
    mutable std::condition_variable changed;
    bool stopping = false;
    std::map<juce::String, Fixture> fixtures;
    std::set<juce::String> knownPictures;
    VersionsAndInfo versions;
    std::vector<ActiveFault> faults;
    std::vector<Request> requests;
    std::mutex floodLock;
    std::map<std::string, std::shared_ptr<const std::string>> floods;

    httplib::Server server, other;
    // Written in the constructor before the server threads start and only read afterwards, which
    // is why no lock is needed.
    int port = 0, otherPort = 0;
    std::thread serverThread, otherThread;
};

//==============================================================================
juce::File LoopbackContentService::publicFixtureFolder()
{
    return juce::File (SONOPLATE_CONTENT_FIXTURE_DIR).getChildFile ("public");
}

juce::File LoopbackContentService::betaFixtureFolder()
{
    return juce::File (SONOPLATE_CONTENT_FIXTURE_DIR).getChildFile ("beta");
}

LoopbackContentService::Fixture LoopbackContentService::loadFixture (const juce::File& folder)
{
    Fixture fixture;

    for (const auto* operation : content::operations::packages)
    {
        const auto file = folder.getChildFile (contentfixture::documentFileName (operation));

        // A missing file is skipped without an error. The operation is then absent from the
        // fixture, and its calls get an empty result element.
        if (file.existsAsFile())
            fixture[operation] = file.loadFileAsString();
    }

    return fixture;
}

LoopbackContentService::LoopbackContentService (const juce::String& servicePath)
    : impl (std::make_unique<Impl> (servicePath))
{
}

// Defined here, where Impl is a complete type, because the unique_ptr needs its full definition to
// delete it.
LoopbackContentService::~LoopbackContentService() = default;

void LoopbackContentService::stop()
{
    // The recorded requests remain readable after this, as stopping clears none of the lists.
    impl->stop();
}

juce::String LoopbackContentService::getHost() const
{
    return "127.0.0.1:" + juce::String (impl->port);
}

int LoopbackContentService::getPort() const
{
    return impl->port;
}

int LoopbackContentService::getOtherPort() const
{
    return impl->otherPort;
}

juce::String LoopbackContentService::getServicePath() const
{
    return impl->servicePath;
}

juce::String LoopbackContentService::getServiceUrl() const
{
    return "http://" + getHost() + impl->servicePath;
}

juce::String LoopbackContentService::getPictureBase() const
{
    return impl->ownPictureBase();
}

void LoopbackContentService::setFixture (const juce::String& key, Fixture fixture)
{
    // Replaces the whole fixture of that key, so an operation missing from the new one is no
    // longer answered with its old document. The lock is taken inside.
    impl->setFixtureLocked (key, std::move (fixture));
}

void LoopbackContentService::removeFixture (const juce::String& key)
{
    const std::scoped_lock hold (impl->lock);
    // Later calls with this key get empty results, while the pictures the fixture named are still
    // served.
    impl->fixtures.erase (key);
}

void LoopbackContentService::setVersionsAndInfo (const VersionsAndInfo& info)
{
    const std::scoped_lock hold (impl->lock);
    impl->versions = info;
}

// Takes no lock, because resultDocument calls it while holding the service's mutex.
juce::String LoopbackContentService::versionsAndInfoDocument (const VersionsAndInfo& info)
{
    juce::XmlElement root (juce::String (content::operations::getVersionsAndInfo) + SOAP::resultSuffix);
    root.setAttribute ("xmlns:a", contentfixture::recordNamespace);
    root.setAttribute ("xmlns:b", contentfixture::listNamespace);

    const auto field = [&root] (const char* name, const juce::String& value)
    { root.createNewChildElement (name)->addTextElement (value); };
    // Each item becomes a b:string child, so "x" and "y" give two of them in that order. An empty
    // array still writes the list element, just without children.
    const auto texts = [&root] (const char* name, const juce::StringArray& items)
    {
        auto* list = root.createNewChildElement (name);
        for (const auto& item : items)
            list->createNewChildElement ("b:string")->addTextElement (item);
    };
    const auto numbers = [&root] (const char* name, const juce::Array<int>& items)
    {
        auto* list = root.createNewChildElement (name);
        for (const auto item : items)
            list->createNewChildElement ("b:int")->addTextElement (juce::String (item));
    };

    field ("a:EarliestCompatibleVersion", juce::String (info.earliestCompatibleVersion));
    field ("a:LatestVersion", juce::String (info.latestVersion));
    field ("a:LatestVersionString", info.latestVersionString);
    texts ("a:Messages1", info.messages1);
    texts ("a:Messages2", info.messages2);
    texts ("a:Messages3", info.messages3);
    numbers ("a:Values1", info.values1);
    numbers ("a:Values2", info.values2);
    numbers ("a:Values3", info.values3);
    return root.toString();
}

void LoopbackContentService::addFault (const juce::String& target, const Fault& fault)
{
    const std::scoped_lock hold (impl->lock);
    // Order of adding is order of precedence, and both counters start at zero, so requests made
    // earlier do not count towards onlyRequest.
    impl->faults.push_back ({ target, fault, 0, 0 });
}

void LoopbackContentService::clearFaults()
{
    const std::scoped_lock hold (impl->lock);
    // An answer already under way keeps its fault, since takeFault handed out a copy.
    impl->faults.clear();
}

std::vector<LoopbackContentService::Request> LoopbackContentService::getRequests() const
{
    const std::scoped_lock hold (impl->lock);
    // Returns a copy, so the caller can go through it while further requests arrive.
    return impl->requests;
}

int LoopbackContentService::getRequestCount() const
{
    const std::scoped_lock hold (impl->lock);
    return static_cast<int> (impl->requests.size());
}

int LoopbackContentService::countRequests (const juce::String& operationOrPath) const
{
    const std::scoped_lock hold (impl->lock);
    // A SOAP call matches by operation name or by the target it was sent to. The target is
    // compared as received, so a picture fetched through "/moved" does not count under its plain
    // address.
    return static_cast<int> (std::count_if (impl->requests.begin(),
                                            impl->requests.end(),
                                            [&] (const Request& r)
                                            { return r.operation == operationOrPath || r.target == operationOrPath; }));
}

void LoopbackContentService::clearRequests()
{
    const std::scoped_lock hold (impl->lock);
    impl->requests.clear();
}

bool LoopbackContentService::waitForRequestCount (int count, int timeoutMs) const
{
    std::unique_lock hold (impl->lock);
    // True as soon as enough requests are in the list, even if they came before the call, and
    // false on a time-out. A time-out of zero or less tests once without waiting. The count starts
    // again from zero after clearRequests.
    return impl->changed.wait_for (hold,
                                   std::chrono::milliseconds (std::max (timeoutMs, 0)),
                                   [this, count]
                                   { return static_cast<int> (impl->requests.size()) >= count; });
}
} // namespace testsupport
