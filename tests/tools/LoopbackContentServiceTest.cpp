/*
 * Runs a loopback HTTP service in place of the content service and checks what a client gets from
 * it: fixtures, recorded requests, pictures, faults and redirects. SOAP tests go through call(),
 * which builds the request, fetch(), which sends it and gathers a Reply, and resultOf(), which
 * unwraps the result element for comparison with a fixture. rawExchange() goes around JUCE's HTTP
 * client where the bytes on the wire matter. Each test builds its own service, so faults, fixtures
 * and the request log do not carry over. A fault has to be added before the request it is meant to
 * hit.
 */
#include "support/content/LoopbackContentService.h"

#include "content/ContentServiceConfig.h"
#include "contentfixture/ContentFixture.h"
#include "contentfixture/FixturePictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

namespace
{
using testsupport::LoopbackContentService;
using Fault = LoopbackContentService::Fault;
using Kind = Fault::Kind;

struct Reply
{
    // Tells whether JUCE handed out a stream at all. Status and headers are filled separately, so
    // a reply can have a status while this is still false; the truncated case allows for that.
    bool opened = false;
    int status = 0;
    juce::StringPairArray headers;
    juce::MemoryBlock body;
    double elapsedMs = 0;

    juce::String text() const { return body.toString(); }
};

// A plain JUCE request, as any client would make it.
Reply fetch (const juce::URL& url, bool post, const juce::String& extraHeaders, int redirects, juce::int64 maxBytes = -1)
{
    Reply reply;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Data attached with withPOSTData is sent as a POST body only with inPostData, so SOAP calls
    // pass post as true and picture requests pass false.
    const auto handling = post ? juce::URL::ParameterHandling::inPostData : juce::URL::ParameterHandling::inAddress;
    auto stream = url.createInputStream (juce::URL::InputStreamOptions (handling)
                                             .withExtraHeaders (extraHeaders)
                                             .withConnectionTimeoutMs (10000)
                                             .withNumRedirectsToFollow (redirects)
                                             .withStatusCode (&reply.status)
                                             .withResponseHeaders (&reply.headers));

    if (stream != nullptr)
    {
        reply.opened = true;
        // The output stream writes straight into reply.body, but the block gets its exact size
        // only when the stream is destroyed. It therefore has to go out of scope before the body
        // is used, which the enclosing block ensures.
        juce::MemoryOutputStream out (reply.body, false);
        char buffer[8192];

        // A negative limit reads to the end. Otherwise the limit is checked before each read, so
        // the body can run past it by part of a buffer: with a limit of 10000 and full reads, the
        // loop stops at 16384 bytes.
        while (maxBytes < 0 || static_cast<juce::int64> (out.getDataSize()) < maxBytes)
        {
            const auto read = stream->read (buffer, sizeof (buffer));

            // End of stream and a read error both end the loop, and neither is reported. A broken
            // transfer shows only as a body shorter than announced.
            if (read <= 0)
                break;

            out.write (buffer, static_cast<size_t> (read));
        }
    }

    reply.elapsedMs = juce::Time::getMillisecondCounterHiRes() - start;
    return reply;
}

// The raw bytes of an exchange over a plain socket, up to the point the service closes the connection.
std::string rawExchange (const LoopbackContentService& service, const juce::String& request)
{
    juce::StreamingSocket socket;

    // A failed connection gives an empty string, so callers have to check what they received
    // before they search it.
    if (! socket.connect ("127.0.0.1", service.getPort(), 5000))
        return {};

    socket.write (request.toRawUTF8(), static_cast<int> (request.getNumBytesAsUTF8()));
    std::string received;
    char buffer[8192];

    // A closed connection also counts as ready, and the read then returns zero or less and ends
    // the loop. If the service stays silent without closing, the wait times out after five seconds
    // and whatever has arrived by then is returned.
    while (socket.waitUntilReady (true, 5000) == 1)
    {
        // Passing false takes whatever has arrived. Passing true would block until all 8192 bytes
        // were there.
        const auto read = socket.read (buffer, sizeof (buffer), false);

        if (read <= 0)
            break;

        received.append (buffer, static_cast<size_t> (read));
    }

    return received;
}

juce::String soapHeaders (const juce::String& operation)
{
    return "SOAPAction: " + SOAP::soapAction (operation) + "\r\nContent-Type: text/xml; charset=utf-8\r\n";
}

// Redirects are not followed by default, so a test sees the redirect status itself unless it asks
// for hops.
Reply call (const LoopbackContentService& service, const juce::String& operation, const juce::String& key, int redirects = 0)
{
    const auto url = juce::URL (service.getServiceUrl()).withPOSTData (SOAP::requestBody (operation, key));
    return fetch (url, true, soapHeaders (operation), redirects);
}

// The result element of a reply, written as the client stores it.
juce::String resultOf (const Reply& reply)
{
    const auto envelope = juce::parseXML (reply.text());

    if (envelope == nullptr || ! envelope->getTagName().equalsIgnoreCase ("s:Envelope"))
        return {};

    auto* body = envelope->getChildByName ("s:Body");
    // Takes the first element in the body whatever its name. If a fault stands there, the function
    // would return the fault's first child, so the cases with a fault in the body compare tag
    // names instead.
    auto* response = body != nullptr ? body->getFirstChildElement() : nullptr;
    auto* result = response != nullptr ? response->getFirstChildElement() : nullptr;
    // The element is written out again by JUCE, so the text equals a fixture only if the fixture
    // is in the same layout.
    return result != nullptr ? result->toString() : juce::String();
}

// Fixtures name their pictures below the fixed fixture base, while a running service names them
// below its own. Expected documents need the same replacement before they can equal a reply.
juce::String withOwnPictures (const LoopbackContentService& service, const juce::String& document)
{
    return document.replace (contentfixture::pictureBase, service.getPictureBase());
}

//==============================================================================
TEST (LoopbackContentService, AnswersEachPackageWithItsFixturePerKey)
{
    LoopbackContentService service;
    const auto publicFixture = LoopbackContentService::loadFixture (LoopbackContentService::publicFixtureFolder());
    const auto betaFixture = LoopbackContentService::loadFixture (LoopbackContentService::betaFixtureFolder());
    ASSERT_EQ (publicFixture.size(), 6u);

    for (const auto* operation : content::operations::packages)
    {
        SCOPED_TRACE (operation);
        const auto reply = call (service, operation, content::defaultContentKey());
        EXPECT_EQ (reply.status, 200);
        // The at() lookup throws if the fixture has no document for the operation, so a missing
        // package fails the test instead of being compared as empty text.
        EXPECT_EQ (resultOf (reply), withOwnPictures (service, publicFixture.at (operation)));

        EXPECT_EQ (resultOf (call (service, operation, contentfixture::betaKey())), withOwnPictures (service, betaFixture.at (operation)));

        // A key the service does not know is no error: the reply still holds the operation's
        // result element, only without children.
        const auto unknown = juce::parseXML (resultOf (call (service, operation, "NOSUCHKEY_nothing")));
        ASSERT_NE (unknown, nullptr);
        EXPECT_EQ (unknown->getTagName(), juce::String (operation) + "Result");
        EXPECT_EQ (unknown->getNumChildElements(), 0);
    }

    // Further keys are the test's to set.
    service.setFixture ("EXTRA", { { content::operations::getAllSelectTypes, publicFixture.at (content::operations::getAllArtistsFullBeta) } });
    // The key was given the artist document under the select types operation. Finding an artist
    // element in the reply proves that the stored text is served as it was set, whichever
    // operation it came from.
    EXPECT_TRUE (resultOf (call (service, content::operations::getAllSelectTypes, "EXTRA")).contains ("a:CmsArtistFull"));
}

TEST (LoopbackContentService, AnswersTheVersionQueryWithTheFieldsSet)
{
    LoopbackContentService service;
    LoopbackContentService::VersionsAndInfo info;
    info.latestVersionString = "4.8.1";
    info.earliestCompatibleVersion = 460;
    info.latestVersion = 481;
    info.messages1 = { "2024-05-01T10:00:00.000+02:00" };
    info.messages3 = { "first", "second" };
    info.values2 = { 7, -3 };
    service.setVersionsAndInfo (info);

    // The version query is sent with an empty key, and the answer comes from the fields set above
    // rather than from a fixture.
    const auto result = juce::parseXML (resultOf (call (service, content::operations::getVersionsAndInfo, {})));
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->getTagName(), "GetVersionsAndInfoResult");
    EXPECT_EQ (result->getChildElementAllSubText ("a:LatestVersionString", {}), "4.8.1");
    EXPECT_EQ (result->getChildElementAllSubText ("a:EarliestCompatibleVersion", {}), "460");
    EXPECT_EQ (result->getChildElementAllSubText ("a:LatestVersion", {}), "481");
    // The list elements are used without a null check, so the service has to write one for each
    // list read here, even when it is empty, as messages2 is.
    EXPECT_EQ (result->getChildByName ("a:Messages1")->getFirstChildElement()->getAllSubText(), "2024-05-01T10:00:00.000+02:00");
    EXPECT_EQ (result->getChildByName ("a:Messages3")->getNumChildElements(), 2);
    EXPECT_EQ (result->getChildByName ("a:Messages2")->getNumChildElements(), 0);
    // Index 1 is the second entry, so this checks that both the order and the minus sign survive.
    EXPECT_EQ (result->getChildByName ("a:Values2")->getChildElement (1)->getAllSubText(), "-3");
}

TEST (LoopbackContentService, RecordsEveryRequestWithItsRawBody)
{
    LoopbackContentService service;
    const auto body = SOAP::requestBody (content::operations::getAllArtistsFullBeta, content::defaultContentKey());
    call (service, content::operations::getAllArtistsFullBeta, content::defaultContentKey());

    // A request it cannot read is answered 400 and still recorded.
    const auto noAction = fetch (juce::URL (service.getServiceUrl()).withPOSTData ("<not xml"), true, "Content-Type: text/xml\r\n", 0);
    EXPECT_EQ (noAction.status, 400);
    const auto unknownAction = call (service, "GetEverything", {});
    EXPECT_EQ (unknownAction.status, 500);

    ASSERT_TRUE (service.waitForRequestCount (3));
    const auto requests = service.getRequests();
    // Stops the test before the entries are indexed if one is missing. The order matters too: the
    // good call comes first, then the unreadable one, then the unknown action.
    ASSERT_EQ (requests.size(), 3u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].path, service.getServicePath());
    // Compared as bytes with a body built from the same operation and key, so any re-encoding or
    // trimming by the service would show.
    EXPECT_EQ (requests[0].body, juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8()));
    EXPECT_EQ (requests[0].headers["SOAPAction"], SOAP::soapAction (content::operations::getAllArtistsFullBeta));
    EXPECT_EQ (requests[0].operation, content::operations::getAllArtistsFullBeta);
    EXPECT_EQ (requests[0].key, content::defaultContentKey());
    EXPECT_EQ (requests[0].port, service.getPort());
    EXPECT_EQ (requests[1].status, 400);
    EXPECT_EQ (requests[1].body.toString(), "<not xml");
    EXPECT_EQ (requests[2].status, 500);
    EXPECT_EQ (service.countRequests (content::operations::getAllArtistsFullBeta), 1);

    // A request line httplib cannot parse never reaches a handler, yet it is recorded as well.
    juce::StreamingSocket socket;
    ASSERT_TRUE (socket.connect ("127.0.0.1", service.getPort(), 5000));
    const juce::String garbage ("\x01\x02 nonsense\r\n\r\n");
    socket.write (garbage.toRawUTF8(), static_cast<int> (garbage.getNumBytesAsUTF8()));
    // Nothing is read back from this socket, so waiting for the fourth entry is what tells the
    // test that the service has dealt with the bytes.
    ASSERT_TRUE (service.waitForRequestCount (4));
    EXPECT_EQ (service.getRequests()[3].status, 400);

    service.clearRequests();
    EXPECT_EQ (service.getRequestCount(), 0);
}

TEST (LoopbackContentService, ServesThePicturesTheDocumentsName)
{
    LoopbackContentService service;
    const auto addresses = contentfixture::pictureAddresses (contentfixture::buildScaledContent (0));
    const auto products = resultOf (call (service, content::operations::getAllProductsFullBeta, content::defaultContentKey()));

    // One address of each form: no tail, a tail joined with "&", and a tail joined with "?". As
    // endsWith is used, the first ending matches only addresses without a tail.
    for (const auto* ending : { ".png", ".png&w=300&h=200", ".png?size=large" })
    {
        SCOPED_TRACE (ending);
        // The result of the search is dereferenced directly, so the content built above has to
        // hold a product picture for each of the three endings.
        const auto original = *std::find_if (addresses.begin(), addresses.end(), [ending] (const juce::String& a)
                                             { return a.startsWith (juce::String (contentfixture::pictureBase) + "products/") && a.endsWith (ending); });
        const auto served = original.replace (contentfixture::pictureBase, service.getPictureBase());
        // Inside the XML text each "&" is written as an entity, whereas the request below uses the
        // plain address.
        EXPECT_TRUE (products.contains (served.replace ("&", "&amp;")));

        const auto reply = fetch (juce::URL (served), false, {}, 0);
        EXPECT_EQ (reply.status, 200);
        EXPECT_EQ (reply.headers["Content-Type"], "image/png");
        // The expected bytes are rendered from the fixture address, not from the one requested.
        // The picture depends on its address, and the service's own base would give a different
        // one.
        EXPECT_EQ (reply.body, contentfixture::renderPicture (original));
    }

    EXPECT_EQ (fetch (juce::URL (service.getPictureBase() + "products/none.png"), false, {}, 0).status, 404);
}

//==============================================================================
// Each fault as a plain client sees it.
struct FaultCase
{
    const char* label;
    Fault fault;
    // Gets the reply to the faulted call and the service, which is still running with its fault in
    // force, so that a check can send a further request or work out the expected text.
    std::function<void (const Reply&, const LoopbackContentService&)> expect;
};

TEST (LoopbackContentService, EachFaultIsObservable)
{
    const auto* operation = content::operations::getAllSelectTypes;
    // The result the operation gives without a fault. Cases that change only timing, status or tag
    // case compare against it to show that the content is intact.
    const auto usualOf = [operation] (const LoopbackContentService& service)
    { return withOwnPictures (service, LoopbackContentService::loadFixture (LoopbackContentService::publicFixtureFolder()).at (operation)); };
    // Lists the tags of the body's direct children in order. The list is empty if the reply does
    // not parse or has no body.
    const auto firstChildrenOfBody = [] (const Reply& reply)
    {
        juce::StringArray tags;
        if (auto envelope = juce::parseXML (reply.text()))
            if (auto* body = envelope->getChildByName ("s:Body"))
                for (auto* child : body->getChildIterator())
                    tags.add (child->getTagName());
        return tags;
    };

    const FaultCase cases[] = {
        { "delay", { .kind = Kind::delayHeaders, .delayMs = 300 }, [&] (const Reply& r, auto& s)
          {
              // Allows 10 ms less than the delay set, so that small differences between timers do
              // not fail the test.
              EXPECT_GE (r.elapsedMs, 290);
              EXPECT_EQ (resultOf (r), usualOf (s));
          } },
        { "slow body", { .kind = Kind::slowBody, .intervalMs = 40, .chunkBytes = 400 }, [&] (const Reply& r, auto& s)
          {
              // Rounds up to whole chunks: a body of 1000 bytes gives (1000 + 399) / 400 = 3.
              const auto chunks = (static_cast<int> (r.body.getSize()) + 399) / 400;
              EXPECT_GE (chunks, 3);
              // Pauses lie between chunks, so there is one fewer than there are chunks. Three
              // chunks need at least 2 * 40 - 10 = 70 ms, with 10 ms again left for timer
              // differences.
              EXPECT_GE (r.elapsedMs, (chunks - 1) * 40 - 10);
              EXPECT_EQ (resultOf (r), usualOf (s));
          } },
        { "truncated", { .kind = Kind::truncatedBody }, [&] (const Reply& r, auto& s)
          {
              // JUCE gives up on the stream (or hands out less than announced); on the wire the service
              // announced the whole length and closed after half of it.
              EXPECT_EQ (r.status, 200);
              EXPECT_TRUE (! r.opened || static_cast<int> (r.body.getSize()) < r.headers["Content-Length"].getIntValue());

              const auto body = SOAP::requestBody (operation, content::defaultContentKey());
              const auto raw = rawExchange (s, "POST " + s.getServicePath() + " HTTP/1.1\r\nHost: " + s.getHost() + "\r\nSOAPAction: " + SOAP::soapAction (operation) + "\r\nContent-Length: " + juce::String (body.getNumBytesAsUTF8()) + "\r\n\r\n" + body);
              const auto headerEnd = raw.find ("\r\n\r\n");
              ASSERT_NE (headerEnd, std::string::npos);
              const auto announced = juce::String (raw.substr (0, headerEnd)).fromFirstOccurrenceOf ("Content-Length: ", false, false).getIntValue();
              EXPECT_GT (announced, usualOf (s).length());
              // Skips the four bytes of the blank line after the headers, then expects half the
              // announced length, rounded down. With 1001 bytes announced, exactly 500 may follow.
              EXPECT_EQ (raw.size() - headerEnd - 4, static_cast<size_t> (announced / 2));
              EXPECT_EQ (raw.compare (headerEnd + 4, std::strlen (SOAP::envelopeBegin), SOAP::envelopeBegin), 0);
          } },
        { "malformed", { .kind = Kind::malformedXml }, [&] (const Reply& r, auto&)
          {
              EXPECT_EQ (r.status, 200);
              EXPECT_FALSE (r.body.isEmpty());
              // Status and body look like a normal answer, so only parsing reveals this fault.
              EXPECT_EQ (juce::parseXML (r.text()), nullptr);
          } },
        { "SOAP fault", { .kind = Kind::soapFault }, [&] (const Reply& r, auto&)
          {
              EXPECT_EQ (r.status, 500);
              EXPECT_EQ (firstChildrenOfBody (r), juce::StringArray ("s:Fault"));
          } },
        { "404 page", { .kind = Kind::notFoundPage }, [&] (const Reply& r, auto&)
          {
              EXPECT_EQ (r.status, 404);
              EXPECT_TRUE (r.text().startsWith ("<!DOCTYPE html>"));
          } },
        { "404 envelope", { .kind = Kind::notFoundEnvelope }, [&] (const Reply& r, auto& s)
          {
              EXPECT_EQ (r.status, 404);
              // The status says not found, yet the body holds the complete usual result.
              // resultOf() looks at the body alone, so it can still be compared.
              EXPECT_EQ (resultOf (r), usualOf (s));
          } },
        { "500 page", { .kind = Kind::serverErrorPage }, [&] (const Reply& r, auto&)
          {
              EXPECT_EQ (r.status, 500);
              EXPECT_TRUE (r.headers["Content-Type"].startsWith ("text/html"));
          } },
        { "500 envelope", { .kind = Kind::serverErrorEnvelope }, [&] (const Reply& r, auto& s)
          {
              EXPECT_EQ (r.status, 500);
              EXPECT_EQ (resultOf (r), usualOf (s));
          } },
        { "oversized", { .kind = Kind::oversizedBody, .sizeBytes = 3 * 1024 * 1024 }, [&] (const Reply& r, auto&)
          {
              EXPECT_EQ (r.status, 200);
              EXPECT_GE (r.body.getSize(), 3u * 1024 * 1024);
              // With no length announced, a client cannot turn the body down by its headers and
              // learns its size only by reading.
              EXPECT_FALSE (r.headers.containsKey ("Content-Length"));
          } },
        { "DOCTYPE", { .kind = Kind::doctypeEntities }, [&] (const Reply& r, auto&)
          {
              // Checked as text so that the declarations are not handed to a parser: e9 is built
              // from e8, and outside refers to an external entity.
              EXPECT_TRUE (r.text().contains ("<!DOCTYPE s:Envelope ["));
              EXPECT_TRUE (r.text().contains ("<!ENTITY e9 \"&e8;"));
              EXPECT_TRUE (r.text().contains ("<!ENTITY outside SYSTEM"));
          } },
        { "deep nesting", { .kind = Kind::deepNesting, .depth = 20000 }, [&] (const Reply& r, auto&)
          {
              const auto text = r.text().toStdString();
              int opened = 0;
              // Counts the opening tags in the text instead of parsing it, because JUCE's XML
              // parser recurses once for each level.
              for (auto at = text.find ("<a:n>"); at != std::string::npos; at = text.find ("<a:n>", at + 1))
                  ++opened;
              EXPECT_EQ (opened, 20000);
          } },
        { "wrong-case envelope", { .kind = Kind::wrongCaseEnvelope }, [&] (const Reply& r, auto& s)
          {
              EXPECT_TRUE (r.text().startsWith ("<S:ENVELOPE"));
              EXPECT_TRUE (r.text().contains ("<S:BODY>"));
              const auto envelope = juce::parseXML (r.text());
              ASSERT_NE (envelope, nullptr);
              // Walks down by position, from envelope to body to response to result, because the
              // outer tags do not have their usual case.
              EXPECT_EQ (envelope->getFirstChildElement()->getFirstChildElement()->getFirstChildElement()->toString(), usualOf (s));
          } },
        { "wrong-case result", { .kind = Kind::wrongCaseResult }, [&] (const Reply& r, auto&)
          {
              EXPECT_EQ (firstChildrenOfBody (r), juce::StringArray ("getallselecttypesresponse"));
              EXPECT_TRUE (r.text().contains ("<getallselecttypesresult"));
              EXPECT_FALSE (r.text().contains ("GetAllSelectTypesResult"));
          } },
        { "fault before response", { .kind = Kind::faultBeforeResponse }, [&] (const Reply& r, auto&)
          {
              EXPECT_EQ (r.status, 200);
              // The comparison includes the order: the fault comes first and the ordinary response
              // still follows it, under a 200 status.
              EXPECT_EQ (firstChildrenOfBody (r), juce::StringArray ("s:Fault", "GetAllSelectTypesResponse"));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // A new service for each case keeps one fault from reaching the next. A failed ASSERT
        // inside a check leaves only that lambda, so the remaining cases still run.
        LoopbackContentService service;
        service.addFault (operation, c.fault);
        const auto reply = call (service, operation, content::defaultContentKey());
        c.expect (reply, service);

        // Other operations are untouched.
        EXPECT_EQ (call (service, content::operations::getAllProductTypesFull, content::defaultContentKey()).status, 200);
    }
}

TEST (LoopbackContentService, RedirectsGoWhereTheyAreMeantTo)
{
    // Pictures, fetched by GET, show where each redirect leads.
    const auto address = contentfixture::pictureAddresses (contentfixture::buildScaledContent (0))[0];
    // Pictures take faults by request path, so the fixture base is exchanged for the service's
    // folder: the base followed by "products/p.png" becomes "/pictures/products/p.png".
    const auto path = "/pictures/" + address.substring (juce::String (contentfixture::pictureBase).length());
    const auto picture = contentfixture::renderPicture (address);

    {
        LoopbackContentService service;
        service.addFault (path, { .kind = Kind::redirectSameHost });
        // The address is built from getHost() with no port added, so getHost() has to include the
        // port.
        const auto unfollowed = fetch (juce::URL ("http://" + service.getHost() + path), false, {}, 0);
        EXPECT_EQ (unfollowed.status, 307);
        EXPECT_EQ (unfollowed.headers["Location"], "http://" + service.getHost() + "/moved" + path);

        const auto followed = fetch (juce::URL ("http://" + service.getHost() + path), false, {}, 3);
        EXPECT_EQ (followed.status, 200);
        EXPECT_EQ (followed.body, picture);
        const auto requests = service.getRequests();
        // One request came from the fetch that did not follow, and two from the one that did: the
        // faulted path and then its moved address. The fault does not apply to the moved address,
        // or the redirects would go on.
        ASSERT_EQ (requests.size(), 3u);
        EXPECT_EQ (requests[2].target, "/moved" + path);
    }

    {
        LoopbackContentService service;
        service.addFault (path, { .kind = Kind::redirectOtherPort, .redirectStatus = 301 });
        const auto followed = fetch (juce::URL ("http://" + service.getHost() + path), false, {}, 3);
        EXPECT_EQ (followed.status, 200);
        EXPECT_EQ (followed.body, picture);
        ASSERT_TRUE (service.waitForRequestCount (2));
        EXPECT_EQ (service.getRequests()[0].status, 301);
        // Both ports write to the same log, so the port of the second entry shows that the client
        // really changed over.
        EXPECT_EQ (service.getRequests()[1].port, service.getOtherPort());
    }

    {
        LoopbackContentService service;
        service.addFault (path, { .kind = Kind::redirectHttps });
        // Only the scheme differs: host, port and path stay the same.
        EXPECT_EQ (fetch (juce::URL ("http://" + service.getHost() + path), false, {}, 0).headers["Location"], "https://" + service.getHost() + path);
        EXPECT_NE (fetch (juce::URL ("http://" + service.getHost() + path), false, {}, 3).status, 200);
    }

    {
        LoopbackContentService service;
        service.addFault (path, { .kind = Kind::redirectLoop, .redirectStatus = 302 });
        EXPECT_NE (fetch (juce::URL ("http://" + service.getHost() + path), false, {}, 3).status, 200);

        // The first request and three hops round the loop, then the client gives up.
        ASSERT_TRUE (service.waitForRequestCount (4));
        const auto requests = service.getRequests();
        EXPECT_EQ (requests.size(), 4u);
        // The loop address carries the redirect status and a number, which has reached 3 on the
        // last hop the client makes.
        EXPECT_EQ (requests.back().target, "/loop/302/3" + path);
    }

    {
        // A SOAP call meets the redirect just the same; JUCE follows a 302 with a GET, which the
        // service path does not answer.
        LoopbackContentService service;
        const auto* operation = content::operations::getAllProductTypesFull;
        service.addFault (operation, { .kind = Kind::redirectSameHost, .redirectStatus = 302 });
        const auto reply = call (service, operation, content::defaultContentKey(), 3);
        EXPECT_NE (reply.status, 200);
        ASSERT_TRUE (service.waitForRequestCount (2));
        EXPECT_EQ (service.getRequests()[1].method, "GET");
        EXPECT_EQ (service.getRequests()[1].target, "/moved" + service.getServicePath());
    }
}

TEST (LoopbackContentService, FaultsHitTheRequestsTheyAreSetFor)
{
    LoopbackContentService service;
    const auto* operation = content::operations::getAllEffectsFullBeta;
    const auto key = content::defaultContentKey();
    // Sends the same call n times, one after another, and returns the statuses in order, so a list
    // shows exactly which requests a fault hit.
    const auto statuses = [&] (int n)
    {
        std::vector<int> result;
        for (int i = 0; i < n; ++i)
            result.push_back (call (service, operation, key).status);
        return result;
    };

    service.addFault (operation, { .kind = Kind::serverErrorPage, .times = 2 });
    EXPECT_EQ (statuses (3), (std::vector<int> { 500, 500, 200 }));

    service.clearFaults();
    // The number counts from 1 and leaves out the three calls made before the fault was set. The
    // third of the next four calls gets the 404.
    service.addFault (operation, { .kind = Kind::notFoundPage, .onlyRequest = 3 });
    EXPECT_EQ (statuses (4), (std::vector<int> { 200, 200, 404, 200 }));

    service.clearFaults();
    service.addFault ("*", { .kind = Kind::serverErrorPage });
    EXPECT_EQ (statuses (2), (std::vector<int> { 500, 500 }));
    // The wildcard also covers the version query, which has no key or fixture.
    EXPECT_EQ (call (service, content::operations::getVersionsAndInfo, {}).status, 500);

    // Pictures take faults by their path.
    service.clearFaults();
    const auto address = contentfixture::pictureAddresses (contentfixture::buildScaledContent (0))[0];
    const auto path = "/pictures/" + address.substring (juce::String (contentfixture::pictureBase).length());
    service.addFault (path, { .kind = Kind::notFoundPage, .times = 1 });
    // The first 10 characters are "/pictures/", which the picture base already ends with.
    const juce::URL picture (service.getPictureBase() + path.substring (10));
    EXPECT_EQ (fetch (picture, false, {}, 0).status, 404);
    EXPECT_EQ (fetch (picture, false, {}, 0).status, 200);
}

TEST (LoopbackContentService, StoppingEndsSlowAnswersAtOnce)
{
    LoopbackContentService service;
    // The pause is four times the limit checked below, so a stop that waited for the next chunk
    // would fail the test.
    service.addFault ("*", { .kind = Kind::slowBody, .intervalMs = 20000, .chunkBytes = 16 });
    Reply reply;
    std::thread client ([&]
                        { reply = call (service, content::operations::getAllSonoplatesFullBeta, content::defaultContentKey()); });

    // Stopping before the request has arrived would prove nothing, so wait until the service has
    // recorded it.
    ASSERT_TRUE (service.waitForRequestCount (1));
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The stop has to come before the join, since the client returns only once its answer ends.
    // The join in turn has to come before reply is read, because the client thread writes it.
    service.stop();
    client.join();

    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000);
    // Fewer than 64 bytes means that fewer than four chunks of 16 got through, so the stop did not
    // send out the rest of the body.
    EXPECT_LT (reply.body.getSize(), 64u);
}
} // namespace
