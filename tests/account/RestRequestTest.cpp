/*
 * Checks how a jpsdk request builds its address and fields, what it sends over the wire, and how
 * its response is turned into a Reply with a success flag, item count, error text and retry flag.
 * The first tests look only at values and the request object. The AccountClientTest ones start
 * with useLoneProxy and execute a request built from the fixture's credentials; where the reply
 * matters, a fault added to the proxy beforehand decides what comes back. Time limits and the
 * plain-http allowance belong to the transport and not to the request, so a test that needs others
 * calls jpsdk::setTransport before execute.
 */
#include "AccountTestSupport.h"

#include "account/AccountConfig.h"
#include "support/juce/RecordingHttpServer.h"

namespace accounttest
{
namespace
{
using Reply = jpsdk::ApiResponseArray<jpsdk::ParseGenericResultObject>;

// Takes the response by value, so a test can go on reading its own copy after the Reply was built
// from it. The returned Ptr holds the new Reply, so callers delete nothing.
Reply::Ptr classify (jpsdk::RestRequest::Response response)
{
    return new Reply (response);
}
} // namespace

TEST (AccountAddress, PathComponentsGetExactlyOneSlashBefore)
{
    jpsdk::Credentials credentials;

    struct Row
    {
        juce::String serverUrl, component, expected;
    };

    // The join neither doubles nor loses the separator: a base ending in a slash gets "login" as
    // it is, and a base without one uses the slash that "/login" brings. Slashes within the
    // component are not collapsed, so "//x" keeps both.
    const Row rows[] = {
        { "https://account.example/parse/", "login", "https://account.example/parse/login" },
        { "https://account.example/parse", "/login", "https://account.example/parse/login" },
        { "https://account.example/parse", "//x", "https://account.example/parse//x" },
    };

    for (const auto& row : rows)
    {
        credentials.serverUrl = row.serverUrl;
        jpsdk::RestRequest::Ptr request = new jpsdk::RestRequest (credentials);
        request->addPathComponent (row.component);
        // Passing true includes GET parameters in the text, so a stray parameter would show up as
        // a difference here.
        EXPECT_EQ (request->url.toString (true), row.expected);
    }
}

TEST (AccountAddress, HostSettingBecomesAnHttpsAddressOnlyWhenItIsAHost)
{
    // The port stays in the address; the scheme and the /parse path are added around the host.
    EXPECT_EQ (account::serverUrlForHost ("account.example:8443"), "https://account.example:8443/parse");

    // A setting that is not a bare host with an optional port gives an empty address instead of a
    // repaired one: nothing at all, a path, a user part, a space, or a port above 65535.
    for (const auto* bad : { "", "account.example/evil", "user@account.example", "a b", "host:99999" })
        EXPECT_EQ (account::serverUrlForHost (bad), "") << bad;

    // Only the length is compared, so a failure prints a number and not the id.
    EXPECT_EQ (account::applicationId().length(), 13);
}

TEST (AccountFields, OnlyNonEmptyStringsPositiveIntsObjectsAndArraysAreSet)
{
    jpsdk::Credentials credentials;
    jpsdk::RestRequest::Ptr request = new jpsdk::RestRequest (credentials);
    // Reference counted and not yet owned: the juce::var made from it below takes the first
    // reference, and the object goes with the last var that holds it.
    auto* object = new juce::DynamicObject();

    // The type decides as well as the value. Of the numbers only a var holding a plain int above 0
    // gets in, so 1 is kept, while 0, -3, true, 2.5 and even 5 as an int64 are left out without an
    // error.
    request->fieldIfNotEmpty ("text", "a")
        .fieldIfNotEmpty ("emptyText", "")
        .fieldIfNotEmpty ("one", 1)
        .fieldIfNotEmpty ("zero", 0)
        .fieldIfNotEmpty ("negative", -3)
        .fieldIfNotEmpty ("flag", true)
        .fieldIfNotEmpty ("real", 2.5)
        .fieldIfNotEmpty ("wide", (juce::int64) 5)
        .fieldIfNotEmpty ("void", juce::var())
        .fieldIfNotEmpty ("object", juce::var (object))
        .fieldIfNotEmpty ("array", juce::Array<juce::var> { 1 });

    juce::StringArray names;

    // The properties come in the order they were set, so the joined names check the order as well
    // as the choice.
    for (const auto& field : request->body.getProperties())
        names.add (field.name.toString());

    EXPECT_EQ (names.joinIntoString (","), "text,one,object,array");
}

//==============================================================================
TEST_F (AccountClientTest, RequestsCarryTheirFieldsAsQueryOrOneLineJson)
{
    useLoneProxy();

    struct Row
    {
        juce::String method;
        bool withFields;
        juce::String query, body;
    };

    // A GET puts its fields in the query, percent-encoded: the space becomes %20, & becomes %26
    // and = becomes %3D, so the password cannot split the query. Other methods send one line of
    // JSON, and a request without fields has an empty body, not "{}".
    const Row rows[] = {
        { "GET", true, "username=ann%20b&password=p%26w%3D", "" },
        { "PUT", true, "", "{\"username\": \"ann b\", \"password\": \"p&w=\", \"count\": 3}" },
        { "POST", false, "", "" },
    };

    for (const auto& row : rows)
    {
        // Requests of the previous row would otherwise be counted below, and requests[0] would not
        // be this row's.
        proxy->clearRequests();
        jpsdk::RestRequest::Ptr request = new jpsdk::RestRequest (credentials);
        request->method = row.method;
        request->addPathComponent ("users");

        if (row.withFields)
            request->fieldIfNotEmpty ("username", "ann b").fieldIfNotEmpty ("password", "p&w=");

        // Shows that an int stays a bare 3 in the JSON and is not quoted like the strings. The GET
        // row leaves it out because its expected query has no count.
        if (row.withFields && row.method != "GET")
            request->fieldIfNotEmpty ("count", 3);

        const auto response = request->execute();
        ASSERT_TRUE (response.error.wasOk()) << response.error.getErrorMessage();
        EXPECT_EQ (response.method, row.method);

        const auto requests = proxy->getRequests();
        // Has to stop the test on a mismatch, since the lines below index the first element.
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].method, row.method);
        EXPECT_EQ (requests[0].path, "/parse/users");
        EXPECT_EQ (requests[0].query, row.query);
        EXPECT_EQ (requests[0].body, row.body);
    }
}

TEST_F (AccountClientTest, RepliesAreClassifiedByStatusTypeAndBody)
{
    useLoneProxy();
    const juce::String json ("application/json; charset=utf-8");

    struct Row
    {
        int status;
        juce::String contentType, body;
        // Needs a good status and a JSON object. An empty object passes as the exact text "{}" but
        // not as "{ }", and a bare array is refused even when it holds an object.
        bool success;
        // A plain object with content counts as 1. With a "results" array it is the array's
        // length, so two entries give 2 and an empty one 0; a "results" that is no array, such as
        // 7, still succeeds with 0. The reply's items must match this number.
        int count;
        // "Unknown error" fills in when a failed reply gives no usable text, as with code 119 and
        // its empty "error". For HTML pages the text depends on the title. The refused array and
        // "{ }" leave it empty.
        juce::String errorMessage;
        // Read as a leading integer and clamped: "abc" gives 0, " -12x" gives -12, and 99999999999
        // ends at 2147483647, the largest 32-bit int.
        int errorCode;
        // Follows the HTML title and not the status: the "500 Internal Server Error" page sets it
        // with status 500 and with 200, while the 502 page does not.
        bool retry;
    };

    // clang-format off
    const Row rows[] = {
        { 200, json, "\n {\"objectId\": \"a1\", \"n\": 1}", true,  1, "",                                 0,   false },
        { 200, json, "null",                                 false, 0, "Unknown error",                    0,   false },
        { 200, json, "",                                     false, 0, "Unknown error",                    0,   false },
        { 201, json, "{}",                                   true,  0, "",                                 0,   false },
        { 201, json, "{ }",                                  false, 0, "",                                 0,   false },
        { 200, json, "{\"results\": []}",                    true,  0, "",                                 0,   false },
        { 200, json, "{\"results\": [{\"a\": 1}, {\"b\": 2}]}", true, 2, "",                               0,   false },
        { 200, json, "{\"results\": 7}",                     true,  0, "",                                 0,   false },
        { 200, json, "[{\"objectId\": \"a1\"}]",             false, 0, "",                                 0,   false },
        { 200, json, "{\"broken\": ",                        false, 0, "*",                                0,   false },
        { 404, json, "{\"error\": \"x\", \"code\": 101}",    false, 0, "x",                                101, false },
        { 400, json, "{\"error\": \"y\", \"code\": \"abc\"}", false, 0, "y",                               0,   false },
        { 400, json, "{\"error\": \"y\", \"code\": \" -12x\"}", false, 0, "y",                             -12, false },
        { 400, json, "{\"error\": \"y\", \"code\": 99999999999}", false, 0, "y",                           2147483647, false },
        { 403, json, "{\"error\": \"\", \"code\": 119}",    false, 0, "Unknown error",                    119, false },
        { 502, "text/html", "<html><title>Bad Gateway</title></html>", false, 0, "Server returned HTML, not error 500", 0, false },
        { 500, "text/html", "<html><title>500 Internal Server Error</title></html>", false, 0, "Internal error 500 - try again", 0, true },
        { 200, "text/html", "<html><title>500 Internal Server Error</title></html>", false, 0, "",          0,   true },
        { 400, "text/plain", "bad request",                  false, 0, "Unknown error",                    0,   false },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.status) + " " + row.contentType + " " + row.body);
        auto fault = once (Kind::scripted);
        fault.status = row.status;
        fault.contentType = row.contentType.toStdString();
        fault.body = row.body.toStdString();
        proxy->addFault ("*", "*", fault);

        jpsdk::RestRequest::Ptr request = new jpsdk::RestRequest (credentials);
        request->method = "GET";
        auto response = request->execute();
        const auto reply = classify (response);

        EXPECT_EQ (reply->success, row.success);
        EXPECT_EQ (reply->count, row.count);
        EXPECT_EQ (reply->items.size(), row.count);
        // "*": the JSON parser's own text, whatever it says.
        if (row.errorMessage == "*")
        {
            EXPECT_TRUE (reply->errorMessage.isNotEmpty());
        }
        else
        {
            EXPECT_EQ (reply->errorMessage, row.errorMessage);
        }

        EXPECT_EQ (reply->errorCode, row.errorCode);
        EXPECT_EQ (reply->retry, row.retry);
    }
}

TEST_F (AccountClientTest, TransportMarksRepliesThatAreNotJson)
{
    useLoneProxy();

    struct Row
    {
        juce::String contentType, body;
        int status;
        juce::String error;
        bool jsonParsed;
    };

    // White space before the object is accepted. A JSON content type with "null" or no body is
    // turned into status 400 with notJsonText, though classify reports the same bodies as "Unknown
    // error". Under text/plain even valid JSON is left unparsed, and that is no error.
    const Row rows[] = {
        { "application/json; charset=utf-8", "\r\n\t{\"a\": [1]}", 200, "", true },
        { "application/json", "null", 400, jpsdk::notJsonText, false },
        { "application/json", "", 400, jpsdk::notJsonText, false },
        { "text/plain", "{\"a\": 1}", 200, "", false },
    };

    for (const auto& row : rows)
    {
        auto fault = once (Kind::scripted);
        fault.contentType = row.contentType.toStdString();
        fault.body = row.body.toStdString();
        proxy->addFault ("*", "*", fault);

        jpsdk::RestRequest::Ptr request = new jpsdk::RestRequest (credentials);
        const auto response = request->execute();
        EXPECT_EQ (response.statusCode, row.status) << row.body;
        EXPECT_EQ (response.error.getErrorMessage(), row.error) << row.body;
        EXPECT_EQ (response.json.isObject(), row.jsonParsed) << row.body;
    }
}

TEST_F (AccountClientTest, BinaryRepliesFillDataOnly)
{
    useLoneProxy();
    auto fault = once (Kind::scripted);
    fault.contentType = "application/octet-stream";
    // Four bytes, the last two being "{}", so the json check below would notice if binary content
    // were parsed as text.
    fault.body = "\x01\x02{}";
    proxy->addFault ("*", "*", fault);

    jpsdk::RestRequest::Ptr request = new jpsdk::RestRequest (credentials);
    const auto response = request->execute();
    EXPECT_EQ (response.data.getSize(), 4u);
    EXPECT_TRUE (response.body.isEmpty());
    EXPECT_TRUE (response.json.isVoid());
}

TEST_F (AccountClientTest, ContentTypeAsTheFirstHeaderLineIsRead)
{
    useLoneProxy();
    auto fault = once (Kind::typeFirstHeader);
    fault.body = "{\"objectId\": \"a1\"}";
    proxy->addFault ("*", "*", fault);

    jpsdk::RestRequest::Ptr request = new jpsdk::RestRequest (credentials);
    auto response = request->execute();
    // The second argument makes the search ignore case, so the spelling of the header name does
    // not matter.
    EXPECT_TRUE (response.headers.getAllKeys().contains ("Content-Type", true)) << response.headers.getDescription();
    EXPECT_TRUE (classify (response)->success);
    EXPECT_EQ (response.json["objectId"].toString(), "a1");
}

TEST_F (AccountClientTest, BadRepliesFailWithATextWithinTheBound)
{
    useLoneProxy();

    // Short limits let the stalled row end in seconds. The loopback allowance has to be set again
    // because this transport replaces the one in use, and the proxy speaks plain http.
    jpsdk::Transport transport;
    transport.allowLoopbackHttp = true;
    transport.connectionTimeoutMs = 1000;
    transport.overallTimeoutMs = 1500;
    jpsdk::setTransport (transport);

    // The JSON is valid when whole, so only the missing end can make this reply fail.
    auto cut = once (Kind::truncatedBody);
    cut.body = "{\"objectId\": \"a1\", \"padding\": \"" + std::string (4000, 'x') + "\"}";
    auto huge = once (Kind::oversizedBody);
    huge.sizeBytes = 100 * 1024;
    auto moved = once (Kind::redirectSameHost);
    moved.redirectStatus = 301;
    auto nested = once (Kind::scripted);
    // The brackets balance, so the text is well-formed JSON. A shallow array is refused with an
    // empty message, so the non-empty message expected below shows that the depth itself was
    // reported.
    nested.body = std::string (500, '[') + std::string (500, ']');
    auto invalidText = once (Kind::scripted);
    invalidText.body = "{\"a\": \"\xff\xfe\"}";
    // An overlong backslash: JUCE would decode it and copy the text past the end of its copy.
    auto overlong = once (Kind::scripted);
    // The bytes C1 9C carry the bits 1 and 28, and 1 * 64 + 28 = 92, the code of a backslash,
    // which UTF-8 allows only as a single byte.
    overlong.body = "{\"a\": \"\xc1\x9c\"}";

    struct Row
    {
        const char* name;
        std::optional<Fault> fault;
        bool closedPort;
    };

    const Row rows[] = {
        { "stall", stall (Fault::maximumFaultMs), false },
        { "closed port", std::nullopt, true },
        { "cut body", cut, false },
        { "100 KiB", huge, false },
        { "301", moved, false },
        { "500 nested arrays", nested, false },
        { "not UTF-8", invalidText, false },
        { "overlong UTF-8", overlong, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);

        if (row.fault.has_value())
            proxy->addFault ("*", "*", *row.fault);

        // A copy, so that the closed port's address does not carry over into the rows after it.
        jpsdk::Credentials target = credentials;

        if (row.closedPort)
            target.serverUrl = "http://127.0.0.1:" + juce::String (testsupport::unusedLoopbackPort()) + "/parse";

        const auto started = juce::Time::getMillisecondCounterHiRes();
        jpsdk::RestRequest::Ptr request = new jpsdk::RestRequest (target);
        request->method = "GET";
        auto response = request->execute();
        const auto reply = classify (response);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;

        EXPECT_FALSE (reply->success);
        EXPECT_EQ (reply->count, 0);
        EXPECT_TRUE (reply->errorMessage.isNotEmpty());
        // The limit, with room for a loaded machine, and far below the 30 s stall.
        EXPECT_LT (elapsed, transport.overallTimeoutMs + 10000.0);
    }
}

TEST_F (AccountClientTest, AnExitRequestEndsAStalledRequest)
{
    useLoneProxy();
    proxy->addFault ("*", "*", stall (Fault::maximumFaultMs));

    // The exit request comes once the proxy holds the request; the limits alone would wait far longer.
    jpsdk::Transport transport;
    transport.allowLoopbackHttp = true;
    transport.connectionTimeoutMs = 20000;
    transport.overallTimeoutMs = 20000;
    // The transport keeps the lambda after this line, so the proxy behind this plain pointer has
    // to outlive every request that may still ask shouldExit.
    auto* const watched = proxy.get();
    transport.shouldExit = [watched]
    { return watched->getStalledCount() > 0; };
    jpsdk::setTransport (transport);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    jpsdk::RestRequest::Ptr request = new jpsdk::RestRequest (credentials);
    const auto reply = classify (request->execute());

    EXPECT_FALSE (reply->success);
    EXPECT_EQ (reply->errorMessage, jpsdk::connectionFailedText);
    // Half of the 20000 ms limits, so passing means the exit request ended the wait and not a
    // timeout.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 10000.0);
}

TEST_F (AccountClientTest, PlainHttpNeedsTheLoopbackAllowance)
{
    useLoneProxy();
    // A default Transport has allowLoopbackHttp off, and the fixture's address is plain http.
    jpsdk::setTransport ({});

    jpsdk::RestRequest::Ptr request = new jpsdk::RestRequest (credentials);
    const auto reply = classify (request->execute());
    EXPECT_FALSE (reply->success);
    EXPECT_EQ (reply->errorMessage, jpsdk::connectionFailedText);
    // The refusal comes before anything is sent; the same error text alone could also mean a
    // connection that broke later.
    EXPECT_TRUE (proxy->getRequests().empty());
}
} // namespace accounttest
