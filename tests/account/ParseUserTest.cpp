/*
 * Runs sign-up, log-in, update and log-out of the account client against the test server through
 * the fault proxy. The tests compare what a call returns, what the credentials and the static
 * current user hold afterwards, and which requests the proxy recorded. The credentials tie the
 * calls together: sign-up and log-in put the object id and session token there, later requests
 * send them, and a log-out clears the token. Failures are queued on the proxy before the call they
 * are meant for.
 */
#include "AccountTestSupport.h"

#include "support/juce/CapturingLogger.h"

namespace accounttest
{
namespace
{
using jpsdk::ParseUser;

// The requests that reached the proxy with the method and a path starting with prefix.
std::vector<testsupport::AccountFaultProxy::Request> requestsTo (const testsupport::AccountFaultProxy& proxy,
                                                                 const juce::String& method,
                                                                 const juce::String& prefix)
{
    // Keeps the order of arrival, so index 0 is the first try. The prefix "/parse/users/" with its
    // last slash matches single users and leaves out the sign-up path.
    std::vector<testsupport::AccountFaultProxy::Request> found;

    for (const auto& request : proxy.getRequests())
        if (request.method == method && request.path.startsWith (prefix))
            found.push_back (request);

    return found;
}

// Reads a user with the given session token, past the Credentials in use.
jpsdk::ApiResponseArray<ParseUser>::Ptr readWithToken (const jpsdk::Credentials& base, const juce::String& objectId, const juce::String& token)
{
    // A copy, so the credentials in use keep their own token while an old or ended one is tried.
    auto other = base;
    other.sessionToken = token;
    jpsdk::client::user::Get read (other);
    read.objectId = objectId;
    return read.call();
}

Fault htmlServerError (int times = 1)
{
    // The count decides the outcome of a log-out that is tried twice: with 1 the repeat gets
    // through, with 2 both tries fail.
    auto fault = once (Kind::serverErrorPage);
    fault.times = times;
    return fault;
}
} // namespace

TEST_F (AccountBackendTest, SignUpSendsTheFourFieldsThenReadsTheUserBackWithItsSession)
{
    const auto name = testsupport::uniqueLoginName ("ann");
    const auto email = name + "@example.org";
    juce::String error;
    int code = 0;
    testsupport::CapturingLogger log;
    const auto user = ParseUser::signup (email, name, "secret123", "Ann Artist", &error, &code);

    // The log says what happened, never who or with what.
    EXPECT_EQ (log.getLines().size(), 2);

    for (const auto& line : log.getLines())
        for (const auto& secret : { name, juce::String ("secret123"), credentials.sessionToken, credentials.applicationId, credentials.userObjectId })
            EXPECT_FALSE (line.contains (secret)) << line;

    ASSERT_NE (user, nullptr) << error << " " << code;
    EXPECT_EQ (ParseUser::_currentUser, user);
    EXPECT_EQ (user->json["realName"].toString(), "Ann Artist");
    EXPECT_EQ (user->getEmail(), email);
    EXPECT_TRUE (credentials.loggedIn);
    EXPECT_EQ (credentials.userName, name);
    EXPECT_EQ (credentials.password, "secret123");
    EXPECT_EQ (credentials.userObjectId, user->getObjectId());
    EXPECT_TRUE (jpsdk::isSafeSessionToken (credentials.sessionToken));

    const auto posts = requestsTo (*proxy, "POST", "/parse/users");
    ASSERT_EQ (posts.size(), 1u);
    // Compared as exact text, so the order of the fields and the spacing are part of what is
    // checked.
    EXPECT_EQ (posts[0].body, "{\"email\": \"" + email + "\", \"username\": \"" + name + "\", \"password\": \"secret123\", \"realName\": \"Ann Artist\"}");
    // There is no session yet when the user is posted; the read that follows already carries the
    // token from the answer.
    EXPECT_FALSE (posts[0].headers.containsKey ("X-Parse-Session-Token"));

    const auto reads = requestsTo (*proxy, "GET", "/parse/users/");
    ASSERT_EQ (reads.size(), 1u);
    EXPECT_EQ (reads[0].path, "/parse/users/" + credentials.userObjectId);
    EXPECT_EQ (reads[0].headers["X-Parse-Session-Token"], credentials.sessionToken);
}

TEST_F (AccountBackendTest, SignUpRefusalsHandOutTheServersTextAndCode)
{
    const auto existing = signUpNewUser ("taken");
    ASSERT_NE (existing, nullptr);
    const auto takenName = credentials.userName;

    struct Row
    {
        juce::String email, userName, message;
        int code;
    };

    // The client hands on the server's own wording and code. The worker's replies say "login name"
    // where this text says "username".
    const Row rows[] = {
        { testsupport::uniqueLoginName ("e") + "@example.org", takenName, "Account already exists for this username.", 202 },
        { "x", testsupport::uniqueLoginName ("bad"), "Email address format is invalid.", 125 },
    };

    for (const auto& row : rows)
    {
        // Copied per row, because a refused sign-up must leave the session and name of the
        // logged-in user as they were.
        const auto before = credentials;
        juce::String error;
        int code = 0;
        EXPECT_EQ (ParseUser::signup (row.email, row.userName, "secret123", "Someone", &error, &code), nullptr);
        EXPECT_EQ (error, row.message);
        EXPECT_EQ (code, row.code);
        EXPECT_EQ (ParseUser::_currentUser, existing);
        EXPECT_EQ (credentials.sessionToken, before.sessionToken);
        EXPECT_EQ (credentials.userName, before.userName);
    }
}

TEST_F (AccountBackendTest, LogInTakesTheSessionOrTheServersRefusal)
{
    const auto user = signUpNewUser ("log");
    ASSERT_NE (user, nullptr);
    const auto name = credentials.userName;
    const auto objectId = credentials.userObjectId;
    // Logged out first, so the session checked below can only come from the log-in.
    ParseUser::_currentUser->logout();
    ASSERT_FALSE (credentials.loggedIn);

    juce::String error;
    ASSERT_TRUE (jpsdk::client::user::logIn (name, "secret123", error)) << error;
    EXPECT_TRUE (credentials.loggedIn);
    EXPECT_EQ (credentials.userObjectId, objectId);
    ASSERT_NE (ParseUser::_currentUser, nullptr);
    EXPECT_EQ (ParseUser::_currentUser->json["username"].toString(), name);

    // The password travels in the body, never in the address.
    const auto logins = requestsTo (*proxy, "POST", "/parse/login");
    ASSERT_FALSE (logins.empty());
    EXPECT_TRUE (logins.back().query.isEmpty());
    EXPECT_EQ (logins.back().body, "{\"username\": \"" + name + "\", \"password\": \"secret123\"}");

    const auto token = credentials.sessionToken;
    EXPECT_FALSE (jpsdk::client::user::logIn (name, "wrong", error));
    EXPECT_EQ (error, "Invalid username/password.");
    EXPECT_FALSE (credentials.loggedIn);
    // A refused log-in clears the logged-in mark but keeps the token already held.
    EXPECT_EQ (credentials.sessionToken, token); // as it was

    // This call takes name and password from the credentials, where the refused attempt left
    // "wrong".
    jpsdk::client::user::Login wrongPassword (credentials);
    const auto refused = wrongPassword.call();
    EXPECT_EQ (refused->statusCode, 404);
    EXPECT_EQ (refused->errorCode, 101);

    // The password is put right again, so the application id is the one thing wrong in the next
    // request.
    credentials.password = "secret123";
    credentials.applicationId = "wrongApplicat";
    jpsdk::client::user::Login wrongApplication (credentials);
    const auto unauthorised = wrongApplication.call();
    EXPECT_FALSE (unauthorised->success);
    EXPECT_EQ (unauthorised->statusCode, 403);
    EXPECT_EQ (unauthorised->errorMessage, "Unknown error"); // its refusal is not typed as JSON
}

TEST_F (AccountBackendTest, UpdatingTheArtistNameChangesTheUserNotTheCredentials)
{
    const auto user = signUpNewUser ("upd");
    ASSERT_NE (user, nullptr);
    const auto before = credentials;
    // Taken before the update, because the user's JSON is changed in place.
    const auto updatedBefore = user->json["updatedAt"].toString();
    proxy->clearRequests();

    juce::String error;
    int code = 0;
    // Arguments left empty are not sent, which is why the body below holds the artist name alone.
    ASSERT_TRUE (user->update ({}, {}, {}, "Ann B", &error, &code)) << error;

    const auto puts = requestsTo (*proxy, "PUT", "/parse/users/");
    ASSERT_EQ (puts.size(), 1u);
    EXPECT_EQ (puts[0].path, "/parse/users/" + before.userObjectId);
    EXPECT_EQ (puts[0].body, "{\"realName\": \"Ann B\"}");
    EXPECT_EQ (user->json["realName"].toString(), "Ann B");
    EXPECT_NE (user->json["updatedAt"].toString(), updatedBefore);
    EXPECT_EQ (credentials.sessionToken, before.sessionToken);
    EXPECT_EQ (credentials.userName, before.userName);
    EXPECT_EQ (credentials.password, before.password);
}

TEST_F (AccountBackendTest, APasswordChangeTakesTheNewSessionAndEndsTheOld)
{
    const auto user = signUpNewUser ("pw");
    ASSERT_NE (user, nullptr);
    const auto oldToken = credentials.sessionToken;

    juce::String error;
    int code = 0;
    // Changing the password makes the server end the old session, so the client has to take the
    // new token from the answer or its next request would be refused.
    ASSERT_TRUE (user->update ({}, {}, "changed456", {}, &error, &code)) << error;
    EXPECT_NE (credentials.sessionToken, oldToken);
    EXPECT_TRUE (jpsdk::isSafeSessionToken (credentials.sessionToken));
    EXPECT_EQ (credentials.password, "changed456");

    const auto withOldToken = readWithToken (credentials, credentials.userObjectId, oldToken);
    EXPECT_FALSE (withOldToken->success);
    EXPECT_EQ (withOldToken->errorCode, 209);

    // Goes through only with the new token, so it shows that later requests use it.
    EXPECT_TRUE (user->update ({}, {}, {}, "After Change", &error, &code)) << error;
}

TEST_F (AccountBackendTest, AnUpdateWhileLoggedOutGoesToTheLocalUser)
{
    // Built by hand with empty JSON and no sign-up, so the path gets its id from the credentials,
    // which say "local" while nobody is logged in.
    const ParseUser::Ptr user = new ParseUser (juce::var (new juce::DynamicObject()));
    juce::String error;
    int code = 0;
    EXPECT_FALSE (user->update ({}, {}, {}, "Nobody", &error, &code));
    EXPECT_EQ (error, "Cannot modify user local.");
    EXPECT_EQ (code, 206);

    const auto puts = requestsTo (*proxy, "PUT", "/parse/users/");
    ASSERT_EQ (puts.size(), 1u);
    EXPECT_EQ (puts[0].path, "/parse/users/local");
}

TEST_F (AccountBackendTest, CommonHeadersCarryTheTokenOnlyWhileOneIsHeld)
{
    // Read before any sign-up, so no token is held and its header is left out altogether, not sent
    // empty.
    jpsdk::client::user::Get anonymous (credentials);
    const auto before = anonymous.call();
    EXPECT_EQ (before->requestHeaders,
               "Content-Type: application/json; charset=utf-8\nCache-Control: no-cache\nX-Parse-Application-Id: ***\n");

    ASSERT_NE (signUpNewUser ("hdr"), nullptr);
    jpsdk::client::user::Get held (credentials);
    const auto during = held.call();
    EXPECT_TRUE (during->success);
    EXPECT_EQ (during->requestHeaders,
               "Content-Type: application/json; charset=utf-8\nCache-Control: no-cache\nX-Parse-Application-Id: ***\nX-Parse-Session-Token: ***\n");
    EXPECT_FALSE (during->requestHeaders.contains (credentials.sessionToken));

    for (const auto& request : proxy->getRequests())
    {
        // No REST key is set in these tests, and without one its header is not sent.
        EXPECT_FALSE (request.headers.containsKey ("X-Parse-REST-API-Key"));
        EXPECT_EQ (request.headers["X-Parse-Application-Id"], credentials.applicationId);
    }
}

TEST_F (AccountBackendTest, ALogOutRepeatedAfterAServerErrorPageEndsTheSameSession)
{
    const auto user = signUpNewUser ("out");
    ASSERT_NE (user, nullptr);
    // Token and id are kept aside, since the log-out clears both and the session is looked up
    // again below.
    const auto token = credentials.sessionToken;
    const auto objectId = credentials.userObjectId;
    proxy->addFault ("POST", "/parse/logout", htmlServerError());

    EXPECT_TRUE (user->logout());

    const auto logouts = requestsTo (*proxy, "POST", "/parse/logout");
    // The first try got the error page from the proxy and never reached the server; the second was
    // passed on and ended the session.
    ASSERT_EQ (logouts.size(), 2u);
    EXPECT_FALSE (logouts[0].forwarded);
    EXPECT_TRUE (logouts[1].forwarded);
    EXPECT_EQ (logouts[0].headers["X-Parse-Session-Token"], token);
    // The repeat needs the same token, so the credentials may be cleared only after the last try.
    EXPECT_EQ (logouts[1].headers["X-Parse-Session-Token"], token);

    // Asks the server itself: code 209, the same as for the old token after a password change,
    // shows that the session has ended there too.
    EXPECT_EQ (readWithToken (credentials, objectId, token)->errorCode, 209);
    EXPECT_FALSE (credentials.loggedIn);
    EXPECT_EQ (credentials.userObjectId, "local");
    EXPECT_TRUE (credentials.sessionToken.isEmpty());
    EXPECT_TRUE (credentials.password.isEmpty());
    EXPECT_EQ (ParseUser::_currentUser, nullptr);
    // The caller still holds this user object, so its own id is emptied as well.
    EXPECT_TRUE (user->getObjectId().isEmpty());
}

TEST_F (AccountBackendTest, AFailedLogOutStillLogsOutLocally)
{
    const auto user = signUpNewUser ("fail");
    ASSERT_NE (user, nullptr);
    // Two pages, one for the first try and one for the repeat, so the log-out fails for good.
    proxy->addFault ("POST", "/parse/logout", htmlServerError (2));

    juce::String error;
    EXPECT_FALSE (user->logout (&error));
    EXPECT_EQ (error, "Internal error 500 - try again");
    EXPECT_EQ (requestsTo (*proxy, "POST", "/parse/logout").size(), 2u);
    EXPECT_FALSE (credentials.loggedIn);
    // Empty after a failed log-out, whereas a successful one sets "local".
    EXPECT_TRUE (credentials.userObjectId.isEmpty());
    EXPECT_TRUE (credentials.sessionToken.isEmpty());
    EXPECT_EQ (ParseUser::_currentUser, nullptr);
}

TEST_F (AccountBackendTest, ASignUpWhoseReadBackFailsKeepsTheCreatedUser)
{
    // The user is posted normally and only the read after it fails, so the account exists on the
    // server by then.
    proxy->addFault ("GET", "/parse/users/*", scripted (500, "{\"error\": \"read failed\", \"code\": 1}"));

    const auto name = testsupport::uniqueLoginName ("rb");
    const auto user = ParseUser::signup (name + "@example.org", name, "secret123", "Read Back");

    ASSERT_NE (user, nullptr);
    EXPECT_EQ (ParseUser::_currentUser, user);
    EXPECT_TRUE (credentials.loggedIn);
    EXPECT_EQ (user->getObjectId(), credentials.userObjectId);
    // These values cannot come from the failed read, so the user must already hold them once the
    // post is answered.
    EXPECT_EQ (user->json["username"].toString(), name);
    EXPECT_EQ (user->json["realName"].toString(), "Read Back");
    EXPECT_EQ (user->getEmail(), name + "@example.org");
}
} // namespace accounttest
