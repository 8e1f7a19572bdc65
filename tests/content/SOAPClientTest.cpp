/*
 * Runs the SOAP client against a service on the loopback address and checks both what goes over
 * the wire and what comes back. The fixture writes host, path and time-out into the settings and
 * builds a client from them; a call then returns the reply text and leaves the HTTP status in a
 * member. Faults are registered with the service per operation, and the requests it recorded show
 * what was really sent. The last test needs no network: it hands envelopes directly to the
 * function that picks out the result.
 */
#include "ContentTestSupport.h"

#include "content/ContentServiceConfig.h"
#include "content/SOAPClient.h"

namespace
{
using Fault = testsupport::LoopbackContentService::Fault;
using Kind = Fault::Kind;

const juce::String versionsOperation = content::operations::getVersionsAndInfo;

class SoapCalls : public ::testing::Test
{
protected:
    void SetUp() override { pointAt (service.getHost(), "SonoPlateService.svc"); }

    // The client is built anew after the settings are written, so a changed host, path or time-out
    // applies to the next call whether or not a client reads its settings again later.
    void pointAt (const juce::String& host, const juce::String& path, int timeoutSeconds = 5)
    {
        settings.SetSetting (SettingsStorage::settingsKeyWebserver, host);
        settings.SetSetting (SettingsStorage::settingsKeyWebservice, path);
        settings.SetSetting (SettingsStorage::settingsKeyHttpTimeout, juce::String (timeoutSeconds));
        client = std::make_unique<SOAPClient> (settings, limits);
    }

    juce::String call (const juce::String& operation, const juce::String& key = {})
    {
        // Starting from a text that isn't empty shows that a failed call clears the reply itself.
        juce::String reply = "left over";
        client->SOAPRequestOverHTTP (operation, key, reply, status);
        return reply;
    }

    void failWith (Kind kind, const juce::String& target = versionsOperation)
    {
        // Earlier faults go first, so exactly one is in force for the next call.
        service.clearFaults();
        Fault fault;
        fault.kind = kind;
        // One mebibyte past the limit, which the case with the oversized body needs.
        fault.sizeBytes = limits.maximumReplyBytes + 1024 * 1024;
        service.addFault (target, fault);
    }

    // The first member, so JUCE is initialised before the others are built and shut down after
    // they are gone.
    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder folder { "sonoplate-soap" };
    SettingsStorage settings { contenttest::asFile (folder.path()), 60000 };
    testsupport::LoopbackContentService service;
    // Small enough that a reply past the limit is quick to send.
    const SOAPClient::Options limits { true, 1024 * 1024, 20000 };
    // Declared after the settings and the limits, so it is destroyed before them.
    std::unique_ptr<SOAPClient> client;
    // No call is expected to give -1: a failed connection gives 0, so a value left at -1 would
    // show that the status was not set.
    HTTPStatus status = -1;
};

// Every byte of the request is part of the service's contract.
TEST_F (SoapCalls, TheRequestHasTheServicesForm)
{
    EXPECT_NE ("", call (versionsOperation));

    const auto requests = service.getRequests();
    // Stops the test if there is no request, since front() on an empty list is undefined.
    ASSERT_EQ (1u, requests.size());
    const auto& request = requests.front();
    const auto body = request.body.toString();
    const auto ns = content::serviceNamespace();

    EXPECT_EQ ("POST", request.method);
    EXPECT_EQ ("/SonoPlateService.svc", request.path);
    // The quotes are part of the header's value, and the action is made of the namespace, the
    // interface and the operation.
    EXPECT_EQ ("\"" + ns + "ISonoPlateService/GetVersionsAndInfo\"", request.headers["SOAPAction"]);
    EXPECT_EQ ("text/xml; charset=utf-8", request.headers["Content-Type"]);
    // A call without a key still sends the element, empty.
    EXPECT_TRUE (body.contains ("<key></key>"));
    EXPECT_TRUE (body.contains ("<GetVersionsAndInfo xmlns = \"" + ns + "\">"));
    EXPECT_EQ (SOAP::requestBody (versionsOperation, {}), body);
    EXPECT_FALSE (body.containsChar ('\n'));
}

// The keys of this system go in byte for byte; any other text is escaped, so the key stays one text.
TEST_F (SoapCalls, TheKeyIsXmlText)
{
    // The first key must come through unchanged. The second holds all five characters that XML
    // escapes, so a missing escape shows either in the raw body or in the key the service read
    // back.
    const auto key = content::defaultContentKey();
    call (content::operations::getAllSelectTypes, key);
    call (content::operations::getAllSelectTypes, "a&b<c>\"d'");

    const auto requests = service.getRequests();
    ASSERT_EQ (2u, requests.size());
    EXPECT_TRUE (requests[0].body.toString().contains ("<key>" + key + "</key>"));
    EXPECT_EQ (key, requests[0].key);
    EXPECT_TRUE (requests[1].body.toString().contains ("<key>a&amp;b&lt;c&gt;&quot;d&apos;</key>"));
    EXPECT_EQ ("a&b<c>\"d'", requests[1].key);
}

TEST_F (SoapCalls, TheReplyIsTheResultElementAsADocument)
{
    const auto reply = call (versionsOperation);
    // Parsing the service's own document and writing it out again gives the layout JUCE produces,
    // so the comparison covers content and form without depending on the original blanks.
    const auto expected = juce::parseXML (testsupport::LoopbackContentService::versionsAndInfoDocument ({}));

    ASSERT_NE (nullptr, expected);
    EXPECT_EQ (expected->toString(), reply);
    EXPECT_TRUE (reply.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (reply.contains ("<a:LatestVersionString>4.7.0</a:LatestVersionString>"));
    EXPECT_EQ (200, status);

    // A package reply under the default key: the fixture's document, element for element.
    const auto packages = call (content::operations::getAllProductsFullBeta, content::defaultContentKey());
    const auto parsed = juce::parseXML (packages);
    ASSERT_NE (nullptr, parsed);
    EXPECT_EQ ("GetAllProductsFullBetaResult", parsed->getTagName());
    EXPECT_GT (parsed->getNumChildElements(), 3);
}

// The body decides, not the status: every fault either gives the result element or nothing.
TEST_F (SoapCalls, RepliesAreJudgedByTheirBody)
{
    // Reply and status are stated separately because neither follows from the other: a 500 with a
    // proper envelope gives the result, while a 200 with malformed XML gives nothing.
    struct Case
    {
        const char* what;
        Kind kind;
        bool reply;
        int status;
    };

    // clang-format off
    const Case cases[] = {
        { "envelope and body in upper case",  Kind::wrongCaseEnvelope,   true,  200 },
        { "500 with a proper envelope",       Kind::serverErrorEnvelope, true,  500 },
        { "404 with a proper envelope",       Kind::notFoundEnvelope,    true,  404 },
        { "response named in lower case",     Kind::wrongCaseResult,     false, 200 },
        { "a fault before the response",      Kind::faultBeforeResponse, false, 200 },
        { "a SOAP fault",                     Kind::soapFault,           false, 500 },
        { "an error page",                    Kind::serverErrorPage,     false, 500 },
        { "a missing page",                   Kind::notFoundPage,        false, 404 },
        { "malformed XML",                    Kind::malformedXml,        false, 200 },
        { "a DOCTYPE with entities",          Kind::doctypeEntities,     false, 200 },
        { "deep nesting",                     Kind::deepNesting,         false, 200 },
        { "a body cut short",                 Kind::truncatedBody,       false, 200 },
        { "a body past the limit",            Kind::oversizedBody,       false, 200 },
        { "a redirect on the same host",      Kind::redirectSameHost,    true,  200 },
        { "a redirect to another port",       Kind::redirectOtherPort,   false, 307 },
        { "a redirect to https",              Kind::redirectHttps,       false, 0   },
        { "a redirect loop",                  Kind::redirectLoop,        false, 307 },
    };
    // clang-format on

    const auto proper = call (versionsOperation);
    ASSERT_NE ("", proper);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        failWith (c.kind);
        const auto reply = call (versionsOperation);

        EXPECT_EQ (c.reply ? proper : juce::String(), reply);
        EXPECT_EQ (c.status, status);
    }

    // The access code never reached the other port.
    for (const auto& request : service.getRequests())
        EXPECT_EQ (service.getPort(), request.port);
}

// A server that says nothing within the time-out gives an empty reply, not a hang.
TEST_F (SoapCalls, AStalledServerTimesOut)
{
    // The client waits one second and the server holds its headers back for twenty. The bound of
    // fifteen leaves room for a slow machine yet stays below the delay, so passing shows that the
    // client gave up by itself.
    pointAt (service.getHost(), "SonoPlateService.svc", 1);
    Fault fault;
    fault.kind = Kind::delayHeaders;
    fault.delayMs = 20000;
    service.addFault (versionsOperation, fault);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ ("", call (versionsOperation));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 15000.0);
}

// Settings that make no address of the service send nothing; the log says why, never the key.
TEST_F (SoapCalls, UnusableSettingsSendNothing)
{
    // The host must be a bare host with an optional port: a path, a user part, a query or nothing
    // at all is refused. The path must not climb with "..", neither at its start nor further in.
    const std::pair<juce::String, juce::String> settingsCases[] = {
        { service.getHost() + "/evil", "SonoPlateService.svc" },
        { "user@" + service.getHost(), "SonoPlateService.svc" },
        { service.getHost() + "?x", "SonoPlateService.svc" },
        { "", "SonoPlateService.svc" },
        { service.getHost(), "../SonoPlateService.svc" },
        { service.getHost(), "a/../../b" },
    };

    for (const auto& [host, path] : settingsCases)
    {
        pointAt (host, path);
        EXPECT_EQ ("", client->getServiceAddress()) << host << " " << path;
        EXPECT_EQ ("", call (versionsOperation, content::defaultContentKey()));
    }

    // Checked once after the loop, so it covers the calls of all the cases.
    EXPECT_EQ (0, service.getRequestCount());
}

// Without the tests' allowance the client speaks https only, which the plain loopback service cannot
// answer: the call fails and no operation reaches the service.
TEST_F (SoapCalls, WithoutTheAllowanceOnlyHttpsIsSpoken)
{
    // Built without the limits the fixture passes, so the default options apply.
    client = std::make_unique<SOAPClient> (settings);
    EXPECT_TRUE (client->getServiceAddress().startsWith ("https://127.0.0.1:"));
    EXPECT_EQ ("", call (versionsOperation));
    EXPECT_EQ (0, service.countRequests (versionsOperation));
}

TEST_F (SoapCalls, NoServerGivesAnEmptyReply)
{
    service.stop();
    EXPECT_EQ ("", call (versionsOperation));
    // Without a connection there is no HTTP status, which is reported as 0.
    EXPECT_EQ (0, status);
}

TEST (SoapReplies, TheResultIsFoundByTheEnvelopesRules)
{
    // Supplies the proper envelope, so the first five cases differ only in what the body holds.
    const auto wrap = [] (const juce::String& bodyContent)
    { return juce::String (SOAP::envelopeBegin) + bodyContent + SOAP::envelopeEnd; };

    // The result has to be the first element inside the response. Text before it is passed over,
    // but another element in front hides it, even when the result follows. An empty response or an
    // empty body gives nothing.
    EXPECT_NE ("", SOAPClient::resultDocumentOf (wrap ("<XResponse><XResult/></XResponse>")));
    EXPECT_NE ("", SOAPClient::resultDocumentOf (wrap ("text first<XResponse>more text<XResult/></XResponse>")));
    EXPECT_EQ ("", SOAPClient::resultDocumentOf (wrap ("<XResponse><Other/><XResult/></XResponse>")));
    EXPECT_EQ ("", SOAPClient::resultDocumentOf (wrap ("<XResponse/>")));
    EXPECT_EQ ("", SOAPClient::resultDocumentOf (wrap ("")));
    // An envelope without a body gives nothing, and so does a correct body below a root that isn't
    // an envelope.
    EXPECT_EQ ("", SOAPClient::resultDocumentOf ("<s:Envelope xmlns:s=\"x\"><s:Header/></s:Envelope>"));
    EXPECT_EQ ("", SOAPClient::resultDocumentOf ("<Other><s:Body><XResponse><XResult/></XResponse></s:Body></Other>"));
}
} // namespace
