/*
 * Checks how the account client treats values that end up in a path or a header. A log-in reply
 * with an unfit id or token is refused, an unfit object id stops a read before it is sent, and
 * held keys reach the server but show as stars in the reported headers. The proxy's recorded
 * requests are the evidence.
 */
#include "AccountTestSupport.h"

namespace accounttest
{
// Server values that would reach a later path or header are checked before they are kept.
TEST_F (AccountClientTest, ALogInReplyWithoutASafeIdAndTokenLeavesTheUserLoggedOut)
{
    useLoneProxy();

    // In turn: an id that climbs a path, no token, a token with a space, a number as id, and
    // nothing at all.
    const char* replies[] = {
        "{\"objectId\": \"../x\", \"sessionToken\": \"r:abc\"}",
        "{\"objectId\": \"a1\"}",
        "{\"objectId\": \"a1\", \"sessionToken\": \"r:a b\"}",
        "{\"objectId\": 12, \"sessionToken\": \"r:abc\"}",
        "{}",
    };

    for (const auto* reply : replies)
    {
        SCOPED_TRACE (reply);
        auto fault = once (Kind::scripted);
        fault.body = reply;
        proxy->addFault ("POST", "/parse/login", fault);

        juce::String error;
        EXPECT_FALSE (jpsdk::client::user::logIn ("ann", "secret123", error));
        EXPECT_EQ (error, "Unknown error");
        EXPECT_FALSE (credentials.loggedIn);
        EXPECT_EQ (jpsdk::ParseUser::_currentUser, nullptr);

        // The next request goes to the local user, never to a path from the reply.
        jpsdk::client::user::Update update (credentials);
        // The result is ignored; what counts is the path this request takes.
        update.realName = "x";
        update.call();
    }

    for (const auto& request : proxy->getRequests())
    {
        EXPECT_FALSE (request.path.contains ("..")) << request.path;
        EXPECT_FALSE (request.headers.containsKey ("X-Parse-Session-Token"));
    }

    // The last request is the update of the last row.
    EXPECT_EQ (proxy->getRequests().back().path, "/parse/users/local");
}

TEST_F (AccountClientTest, AnUnsafeObjectIdSendsNothing)
{
    useLoneProxy();
    jpsdk::client::user::Get read (credentials);
    // Appended to the users path, this would lead to another part of the server.
    read.objectId = "../../classes/x";
    const auto reply = read.call();

    EXPECT_FALSE (reply->success);
    EXPECT_EQ (reply->errorMessage, "Unknown error");
    EXPECT_TRUE (proxy->getRequests().empty());
}
} // namespace accounttest

namespace accounttest
{
TEST_F (AccountClientTest, KeysAndTokensAreSentButNeverShown)
{
    useLoneProxy();
    credentials.restApiKey = "restKey123";
    credentials.sessionToken = "r:token456";

    jpsdk::client::user::Get read (credentials);
    read.objectId = "a1";
    const auto reply = read.call();

    EXPECT_EQ (reply->requestHeaders,
               "Content-Type: application/json; charset=utf-8\nCache-Control: no-cache\nX-Parse-Application-Id: ***\n"
               "X-Parse-REST-API-Key: ***\nX-Parse-Session-Token: ***\n");

    const auto requests = proxy->getRequests();
    ASSERT_EQ (requests.size(), 1u);
    // The proxy sees the true values, so the stars above belong to the report only.
    EXPECT_EQ (requests[0].headers["X-Parse-Application-Id"], credentials.applicationId);
    EXPECT_EQ (requests[0].headers["X-Parse-REST-API-Key"], "restKey123");
    EXPECT_EQ (requests[0].headers["X-Parse-Session-Token"], "r:token456");
}
} // namespace accounttest
