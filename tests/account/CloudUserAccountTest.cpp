/*
 * Drives the shared account worker from start to reply: a request begins on the test thread, the
 * worker's thread answers it through a fault proxy in front of the test server, and the reply
 * returns as a message that a recording listener keeps. run() covers that path for one request at
 * a time and hands back the parsed JSON. Other tests hold a log-in at the proxy to see how a
 * second start, a new configuration or the worker's destruction meets a request in flight. The
 * set-up order is proxy, configuration, listener; at the end the proxy stops before the worker is
 * let go.
 */
#include "AccountTestSupport.h"

#include "account/AccountMessages.h"
#include "account/CloudUserAccount.h"
#include "storage/SettingsStorage.h"
#include "storage/SonoplateStorage.h"

#include "support/TempFolder.h"
#include "support/account/AccountBackend.h"
#include "support/account/AccountFaultProxy.h"
#include "support/juce/CapturingLogger.h"
#include "support/juce/ContentFixture.h"
#include "support/juce/RecordingMessageListener.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

namespace
{
using accounttest::scripted;
using accounttest::stall;
using Request = CloudUserAccount::Request;
using Texts = CloudUserAccount::Texts;
using testsupport::AccountFaultProxy;

// Twice the 10000 ms overall limit that configuration() sets, so a request that runs into its own
// limit can still deliver its reply before the pump gives up.
constexpr int replyBoundMs = 20000;

// A worker reply taken apart. success is the text "true" or "false", because the JSON carries a
// string there and not a boolean, so the tests compare it as text.
struct Reply
{
    juce::String success; // "succes"
    std::optional<juce::String> message; // absent: no "message" property
    juce::String text;
};

// Text that does not parse gives an empty success and no message, so the comparisons fail and can
// print the raw text instead of the helper failing itself.
Reply parseReply (const juce::String& text)
{
    Reply reply;
    reply.text = text;
    const auto json = juce::JSON::parse (text);
    // The key ends in a single s on purpose: the exact-form check in the local checks test pins
    // the same spelling.
    reply.success = json.getProperty ("succes", {}).toString();

    // hasProperty keeps a missing message apart from an empty one. A successful sign-up has none,
    // while the refused log-out expects an empty text.
    if (auto* object = json.getDynamicObject(); object != nullptr && object->hasProperty ("message"))
        reply.message = object->getProperty ("message").toString();

    return reply;
}

// "127.0.0.1:<port>" of an "http://127.0.0.1:<port>/parse" address.
juce::String hostOf (const juce::String& serverUrl)
{
    return serverUrl.fromFirstOccurrenceOf ("//", false, false).upToFirstOccurrenceOf ("/", false, false);
}

// The worker shared as the application shares it, talking to the account test server through the fault
// proxy, its replies recorded with their texts.
class AccountWorker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto& backend = testsupport::accountBackend();
        ASSERT_TRUE (backend.isAvailable()) << "No account test server: " << backend.problem;

        proxy = std::make_unique<AccountFaultProxy> (backend.serverUrl);
        // The text is copied while the message is being handled, since JUCE may free a message
        // once it is delivered. Other message types leave an empty payload, on which any_cast to a
        // string would throw.
        listener.copyPayload = [] (const juce::Message& message) -> std::any
        {
            if (auto* reply = dynamic_cast<const AccountResponseMessage*> (&message))
                return reply->reply;

            return {};
        };

        // The worker is created here if no other SharedResourcePointer holds it; otherwise this
        // joins the existing one.
        account.emplace();
        // The host is the proxy's and not the backend's, so that requests can be counted and made
        // to fail, while the application id is the one the test server knows.
        ASSERT_TRUE ((*account)->configure (configuration (hostOf (proxy->getServerUrl()), backend.applicationId)));
        (*account)->setReplyListener (&listener);
    }

    void TearDown() override
    {
        proxy->stop(); // ends a stall, so the worker's thread ends
        // Releases the fixture's hold on the worker, which destroys it if nobody else shares it.
        // The listener is a member and still alive at this point, so a late post cannot reach a
        // dead object.
        account.reset();
    }

    static AccountConfiguration configuration (const juce::String& host, const juce::String& applicationId)
    {
        AccountConfiguration c;
        c.host = host;
        c.applicationId = applicationId;
        c.connectionTimeoutMs = 2000;
        c.overallTimeoutMs = 10000;
        // The proxy speaks plain HTTP on 127.0.0.1. The settings leave this off, as the settings
        // test checks, so it has to be switched on for tests.
        c.allowLoopbackHttp = true;
        return c;
    }

    CloudUserAccount& worker() { return account->getObject(); }

    // Starts a request and pumps until its reply has been handled.
    Reply run (Request request, const Texts& texts)
    {
        // Counted before the start, so the wait is for a message beyond those already recorded and
        // an earlier reply is not taken for this one.
        const auto before = listener.getMessages().size();

        if (! worker().tryStart (request, texts))
        {
            // A non-fatal failure, because the fatal assertions of GoogleTest can be used only in
            // functions that return void.
            ADD_FAILURE() << "the worker was busy";
            return {};
        }

        if (! testsupport::pumpUntil ([&]
                                      { return listener.getMessages().size() > before; },
                                      "the reply",
                                      replyBoundMs))
            return {};

        // Takes the newest message as the answer, which holds because the worker runs one request
        // at a time. A message other than an account reply would make any_cast throw.
        return parseReply (std::any_cast<juce::String> (listener.getMessages().back().payload));
    }

    // Signs a new user up through the worker; its login name.
    juce::String signUpNewUser (const juce::String& prefix)
    {
        // The server refuses a name that is taken, so a fresh one is made per call.
        const auto name = testsupport::uniqueLoginName (prefix);
        const auto reply = run (Request::signUp, { name, "Artist " + name, name + "@example.org", "secret123", "secret123" });
        EXPECT_EQ (reply.success, "true") << reply.text;
        return name;
    }

    // A log-in that the proxy holds before its status line for delayMs, started and seen held.
    void startStalledLogIn (int delayMs)
    {
        // Queued before the start, or the log-in could pass the proxy without being held.
        proxy->addFault ("POST", "/parse/login", stall (delayMs));
        // No account has this name, so once released the log-in ends with the refusal for a wrong
        // name or password and opens no session.
        ASSERT_TRUE (worker().tryStart (Request::logIn, { "nobody_stalled", "", "", "secret123", "" }));
        // Returns with the request known to be held at the proxy, so what a test does next meets a
        // busy worker. The count is compared with 1, so this works once per test.
        ASSERT_TRUE (testsupport::pumpUntil ([&]
                                             { return proxy->getStalledCount() == 1; },
                                             "the stalled log-in"));
    }

    // Includes requests the proxy answered itself, which the chain test relies on, and starts
    // again from 0 after clearRequests().
    int requestCount() const { return (int) proxy->getRequests().size(); }

    // Declared first, so JUCE's message system is there before the listener and the worker and
    // goes after them.
    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::RecordingMessageListener listener;
    std::unique_ptr<AccountFaultProxy> proxy;
    // Optional so that a test can destroy the worker in its middle; the reset in TearDown then has
    // nothing left to do.
    std::optional<juce::SharedResourcePointer<CloudUserAccount>> account;
};

//==============================================================================
// Every local check, in its order; a row that passes them all stops at the last one, the artist name.
TEST_F (AccountWorker, LocalChecksAnswerInOrderWithoutContactingTheServer)
{
    // The two sides of the length limit: 32 characters pass and 33 are refused, for the login name
    // and for the password.
    const auto name32 = juce::String::repeatedString ("a", 32);
    const auto name33 = juce::String::repeatedString ("a", 33);
    const juce::String artistMissing ("Artist name required!");

    struct Row
    {
        Request request;
        Texts texts; // login name, artist name, e-mail, password, confirmation
        juce::String message;
    };

    // The rows fix the order by breaking several rules at once. The first has no e-mail and also
    // unequal passwords, and the answer names the e-mail, so that check comes first. An empty
    // artist name marks a sign-up that got through the earlier checks: "xxANNxxx" reaches it with
    // the login name "ann", so the search for the name in the password respects case, and umlauts
    // are taken in a password but not in a login name.
    const Row rows[] = {
        { Request::signUp, { "ann", "A", "", "one", "two" }, "Email required!" },
        { Request::signUp, { "ann", "A", "e@x.org", "secret123", "secret124" }, "Password and confirm password does not match!" },
        { Request::signUp, { name32, "", "e@x.org", "secret123", "secret123" }, artistMissing },
        { Request::signUp, { name33, "", "e@x.org", "secret123", "secret123" }, "login name should be less than 32 characters long!" },
        { Request::signUp, { juce::String::repeatedString ("\"<>", 100000), "", "e@x.org", "secret123", "secret123" }, "login name should be less than 32 characters long!" },
        { Request::signUp, { "ann-1", "", "e@x.org", "secret123", "secret123" }, "login name contains invalid characters!" },
        { Request::signUp, { "ann 1", "", "e@x.org", "secret123", "secret123" }, "login name contains invalid characters!" },
        { Request::signUp, { juce::CharPointer_UTF8 ("\xc3\xa4nn"), "", "e@x.org", "secret123", "secret123" }, "login name contains invalid characters!" },
        { Request::signUp, { "ann", "", "e@x.org", "secret1", "secret1" }, "Password should be at least 8 characters long!" },
        { Request::signUp, { "ann", "", "e@x.org", name32, name32 }, artistMissing },
        { Request::signUp, { "ann", "", "e@x.org", name33, name33 }, "Password should be less than 33 characters long!" },
        { Request::signUp, { "ann", "", "e@x.org", juce::CharPointer_UTF8 ("\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"), juce::CharPointer_UTF8 ("\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4") }, artistMissing },
        { Request::signUp, { "ann", "", "e@x.org", "xxannxxx", "xxannxxx" }, "Password must not contain the login name!" },
        { Request::signUp, { "ann", "", "e@x.org", "xxANNxxx", "xxANNxxx" }, artistMissing },
        { Request::logIn, { "", "", "", "secret123", "" }, "login name required!" },
        { Request::logIn, { "ann", "", "", "", "" }, "Password required!" },
        { Request::updateArtistName, { "ann", "", "e@x.org", "secret123", "" }, "Artist name required!" },
        { Request::updateEmail, { "ann", "Ann", "", "secret123", "" }, "Email required!" },
        { Request::updatePassword, { "ann", "Ann", "e@x.org", "", "" }, "Password required!" },
        { Request::logOut, {}, "User not logged in - cannot log out!" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.message);
        const auto reply = run (row.request, row.texts);
        EXPECT_EQ (reply.success, "false");
        EXPECT_EQ (reply.message, row.message);
    }

    // Read after the loop, so it covers the rows together: one local check that let its request
    // through would show here.
    EXPECT_EQ (requestCount(), 0);
    // The type follows the request and not the outcome: fourteen sign-ups give 70, two log-ins 71,
    // then artist name, e-mail, password and log-out give 72 to 75.
    EXPECT_EQ (listener.getTypes(), (std::vector<int> { 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 71, 71, 72, 73, 74, 75 }));

    // The reply's exact form: JUCE's multi-line JSON.
    EXPECT_EQ (std::any_cast<juce::String> (listener.getMessages().front().payload),
               "{\r\n  \"succes\": \"false\",\r\n  \"message\": \"Email required!\"\r\n}");
    // With nobody logged in the creator id is the fixed text "local".
    EXPECT_EQ (worker().getCreatorId(), "local");
}

// One account's life against the real server, with the proxy refusing where a row says so.
TEST_F (AccountWorker, RequestsAgainstTheServer)
{
    // The rows share one worker and one account, so each starts from the session and the values
    // the earlier ones left; moving a row changes what the later ones should expect.
    const auto name = testsupport::uniqueLoginName ("ann");
    const auto email = name + "@example.org";
    const auto second = testsupport::uniqueLoginName ("bob");
    // Installed before the first request, so the search for names and passwords at the end sees
    // the lines of the whole run.
    testsupport::CapturingLogger log;

    struct Row
    {
        const char* what;
        Request request;
        Texts texts;
        const char* success;
        std::optional<juce::String> message;
        bool loggedInAfter;
        // Absent means the artist name is not compared in this row; an empty text means it is
        // expected to be empty.
        std::optional<juce::String> artistAfter = {};
        std::optional<std::string> refusedPath = {}; // answered 400 {"error":"bad username","code":1}
        // False for a request that is answered locally, such as a log-out with no session.
        bool sends = true;
    };

    // The password row sets changed456, which the later log-in needs, and changed457 misses it by
    // one character. The refused change must leave "Ann B" in place. The refused log-out reports
    // "false" but still ends the session here. An empty login name passes the local sign-up
    // checks, and the server is the one to refuse it.
    const Row rows[] = {
        { "new account", Request::signUp, { name, "Ann Artist", email, "secret123", "secret123" }, "true", std::nullopt, true, "Ann Artist" },
        { "taken name", Request::signUp, { name, "Other", "o" + email, "secret123", "secret123" }, "false", "Account already exists for this login name.", true, "Ann Artist" },
        { "artist name", Request::updateArtistName, { name, "Ann B", "", "", "" }, "true", "Artist name successfully updated", true, "Ann B" },
        { "bad e-mail", Request::updateEmail, { name, "", "x", "", "" }, "false", "Email address format is invalid.", true },
        { "password", Request::updatePassword, { name, "", email, "changed456", "" }, "true", "Password successfully updated", true },
        { "e-mail", Request::updateEmail, { name, "", "new" + email, "", "" }, "true", "Email successfully updated", true },
        { "refused change", Request::updateArtistName, { name, "Ann C", "", "", "" }, "false", "bad username", true, "Ann B", "PUT /parse/users/*" },
        { "log-out", Request::logOut, {}, "true", "User successfully logged out", false, "" },
        { "logged out", Request::logOut, {}, "false", "User not logged in - cannot log out!", false, "", {}, false },
        { "wrong password", Request::logIn, { name, "", "", "changed457", "" }, "false", "Invalid login name/password.", false },
        { "log-in", Request::logIn, { name, "", "", "changed456", "" }, "true", std::nullopt, true, "Ann B" },
        { "refused log-out", Request::logOut, {}, "false", "", false, "", "POST /parse/logout" },
        { "empty login name", Request::signUp, { "", "Nobody", "n" + email, "secret123", "secret123" }, "false", "bad or missing login name", false },
        // The account exists and its session is open although the read-back failed.
        { "read-back refused", Request::signUp, { second, "Bob", second + "@example.org", "secret123", "secret123" }, "true", std::nullopt, true, "Bob", "GET /parse/users/*" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);

        if (row.refusedPath.has_value())
        {
            const auto method = juce::String (*row.refusedPath).upToFirstOccurrenceOf (" ", false, false);
            const auto path = juce::String (*row.refusedPath).fromFirstOccurrenceOf (" ", false, false);
            proxy->addFault (method, path, scripted (400, R"({"error":"bad username","code":1})"));
        }

        const auto sentBefore = requestCount();
        const auto reply = run (row.request, row.texts);
        EXPECT_EQ (reply.success, row.success) << reply.text;
        EXPECT_EQ (reply.message, row.message) << reply.text;
        // Compares whether anything was sent and not how much, since one request may cost several:
        // a sign-up posts the user and then reads it back.
        EXPECT_EQ (requestCount() > sentBefore, row.sends);

        const auto credentials = worker().getCredentials();
        EXPECT_EQ (credentials.loggedIn, row.loggedInAfter);

        if (row.loggedInAfter)
        {
            // The id is checked for its form, because the server chooses its value anew for a new
            // account.
            EXPECT_TRUE (jpsdk::isSafeObjectId (credentials.userObjectId));
            EXPECT_EQ (worker().getCreatorId(), credentials.userObjectId);
        }
        else
        {
            EXPECT_EQ (worker().getCreatorId(), "local");
        }

        if (row.artistAfter.has_value())
        {
            EXPECT_EQ (worker().getArtistName(), *row.artistAfter);
        }
    }

    // The last row signed up the second user, so the credentials name that user although its
    // read-back was refused.
    EXPECT_EQ (worker().getCredentials().userName, second);

    // Names and passwords never reach the log.
    for (const auto& line : log.getLines())
        for (const auto& secret : { name, second, juce::String ("secret123"), juce::String ("changed456") })
            EXPECT_FALSE (line.contains (secret)) << line;
}

// The getters are read as soon as run() returns, so the new values have to be in place by the time
// the reply is handled.
TEST_F (AccountWorker, TheEmailAndThePasswordArePublishedAfterTheirChanges)
{
    const auto name = signUpNewUser ("mail");
    EXPECT_EQ (worker().getEmail(), name + "@example.org");

    EXPECT_EQ (run (Request::updateEmail, { name, "", "other_" + name + "@example.org", "", "" }).success, "true");
    EXPECT_EQ (worker().getEmail(), "other_" + name + "@example.org");

    EXPECT_EQ (run (Request::updatePassword, { name, "", worker().getEmail(), "changed456", "" }).success, "true");
    EXPECT_EQ (worker().getCredentials().password, "changed456");

    // Shut-down releases the user; the account pages then read no name.
    worker().releaseCurrentUser();
    // The worker itself lives on here; its getters have to cope with a null current user and give
    // empty texts.
    EXPECT_EQ (jpsdk::ParseUser::_currentUser, nullptr);
    EXPECT_EQ (worker().getArtistName(), "");
    EXPECT_EQ (worker().getEmail(), "");
}

//==============================================================================
TEST_F (AccountWorker, AStartWhileARequestRunsIsDroppedAndChangesNothing)
{
    // Held for 1500 ms, well below the request's 10000 ms limit, so both starts below meet a busy
    // worker and the log-in still gets its answer.
    ASSERT_NO_FATAL_FAILURE (startStalledLogIn (1500));

    EXPECT_FALSE (worker().tryStart (Request::logOut, {}));
    EXPECT_FALSE (worker().tryStart (Request::logIn, { "someone_else", "", "", "other123", "" }));
    // The worker keeps the texts of its request in members; a dropped start that had written them
    // first would show "someone_else" here.
    EXPECT_EQ (worker().loginNameText, "nobody_stalled");

    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return listener.getMessages().size() == 1; },
                                         "the reply",
                                         replyBoundMs));
    EXPECT_EQ (parseReply (std::any_cast<juce::String> (listener.getMessages()[0].payload)).message, "Invalid login name/password.");
    // One message of the log-in type and one request: the two dropped starts were not queued for
    // later.
    EXPECT_EQ (listener.getTypes(), std::vector<int> { 71 });
    EXPECT_EQ (requestCount(), 1);
}

// Works because the worker clears its request flag before it posts the reply, so the handler
// already finds it free.
TEST_F (AccountWorker, ARequestStartedFromTheReplyHandlerIsTaken)
{
    // Answered by the proxy alone, so the chain costs no server work.
    proxy->addFault ("POST", "/parse/login", scripted (400, R"({"error":"Invalid username/password.","code":101})", -1));

    constexpr int chain = 50;
    int refusedStarts = 0;
    listener.onMessage = [&] (const juce::Message&)
    {
        // Counts on the current reply not being recorded yet when the handler runs: with 0 to 48
        // recorded it starts another, with 49 it stops. These 49 starts and the one below make
        // fifty.
        if (listener.getMessages().size() + 1 < (size_t) chain && ! worker().tryStart (Request::logIn, { "chain", "", "", "secret123", "" }))
            ++refusedStarts;
    };

    ASSERT_TRUE (worker().tryStart (Request::logIn, { "chain", "", "", "secret123", "" }));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return listener.getMessages().size() == chain; },
                                         "fifty replies",
                                         60000));

    EXPECT_EQ (refusedStarts, 0);
    EXPECT_EQ (requestCount(), chain);
    EXPECT_EQ (listener.countOf (71), chain);
}

TEST_F (AccountWorker, WithoutAListenerTheReplyIsKeptAndTheFlagCleared)
{
    worker().setReplyListener (nullptr);
    ASSERT_TRUE (worker().tryStart (Request::logOut, {}));
    // Waits for the flag and for the thread, as the flag is cleared while the thread is still
    // running. With no message to wait for, this is how the test learns that the reply is in
    // place.
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return ! worker().logOutRequested && ! worker().isThreadRunning(); },
                                         "the worker to finish"));

    EXPECT_EQ (parseReply (worker().getLastReply()).message, "User not logged in - cannot log out!");
    EXPECT_TRUE (listener.getMessages().empty());
    // A reply that nobody received must not leave the worker busy.
    EXPECT_TRUE (worker().tryStart (Request::logOut, {}));
}

// The listener can go while a reply comes (the application is torn down): once it is cleared the worker
// posts nothing more to it, so it may be freed at once. Cleared the moment the worker takes the
// listener for its post, again and again: a post after the clear reaches freed memory.
TEST_F (AccountWorker, ClearingTheListenerWaitsForAReplyBeingPosted)
{
    // Does nothing with a message; what matters is its lifetime, which ends right after each
    // clear.
    struct Leaving : juce::MessageListener
    {
        void handleMessage (const juce::Message&) override {}
    };

    // The gap being aimed at is short and the threads' timing varies, so one round would prove
    // little.
    constexpr int rounds = 300;

    for (int round = 0; round < rounds; ++round)
    {
        auto leaving = std::make_unique<Leaving>();
        worker().setReplyListener (leaving.get());
        // The start is tried again until it is taken, because the previous round's thread may
        // still be ending. The empty login name fails a local check, so the worker comes to its
        // post without any network wait.
        ASSERT_TRUE (testsupport::pumpUntil ([&]
                                             { return worker().tryStart (Request::logIn, { "", "", "", "secret123", "" }); },
                                             "the worker idle"));

        // The flag is cleared just before the reply is posted.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) testsupport::defaultWaitMs;
        // Spins without sleeping or pumping, since either could miss the short gap between
        // clearing the flag and posting. The deadline keeps a stuck worker from hanging the test,
        // and the assertion below then names the round.
        while (worker().logInRequested.load() && juce::Time::getMillisecondCounter() < deadline)
        {
        }

        ASSERT_FALSE (worker().logInRequested.load()) << round;
        worker().setReplyListener (nullptr);
        // Freed with replies perhaps still queued for it. JUCE's messages refer to their listener
        // weakly, so those find it gone and are not delivered.
        leaving.reset();
    }

    // The replies posted before each clear are dropped on delivery; none reaches the test's listener,
    // where a marker posted behind them arrives alone. The last round's worker may not have come to its
    // post yet (the machine is busy): a listener set before it would be told, as it should.
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return ! worker().isThreadRunning(); },
                                         "the last round's worker to end"));
    worker().setReplyListener (&listener);
    // A log-out reply, which no round produces, so it cannot be mistaken for a late log-in reply.
    listener.postMessage (new LogOutResponseReceivedMessage ("marker"));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return ! listener.getMessages().empty(); },
                                         "the marker"));
    EXPECT_EQ (listener.payloadsOf<juce::String> (MessageType::LogOutResponseReceivedMessage), std::vector<juce::String> { "marker" });
    EXPECT_EQ (listener.getMessages().size(), 1u);
    EXPECT_EQ (requestCount(), 0);
}

TEST_F (AccountWorker, DestroyedDuringAStalledRequestItEndsAtOnceAndPostsNothing)
{
    // The request's own limit and the stall are far longer than ending may take, also on a loaded
    // machine (libcurl's next poll step).
    auto limits = configuration (hostOf (proxy->getServerUrl()), testsupport::accountBackend().applicationId);
    // With the fixture's 10000 ms the request could end by its own limit close to the bound
    // checked below; 60000 ms rules that out.
    limits.overallTimeoutMs = 60000;
    ASSERT_TRUE (worker().configure (limits));
    ASSERT_NO_FATAL_FAILURE (startStalledLogIn (testsupport::HttpFault::maximumFaultMs));

    const auto started = juce::Time::getMillisecondCounter();
    // Drops the fixture's hold while the worker's thread is inside the stalled request, so the
    // time measured includes ending that thread.
    account.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 10000u);
    // The static credentials pointer is expected to be null once the worker is gone, not left set.
    EXPECT_EQ (jpsdk::ParseObject::_credentials, nullptr);

    // Anything the worker had posted would arrive before this.
    struct Marker : public BaseMessage
    {
        // Type 0 lies outside the reply types 70 to 75, so the list of types tells the marker from
        // a reply.
        Marker() { messageType = 0; }
    };

    listener.postMessage (new Marker());
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return ! listener.getMessages().empty(); },
                                         "the marker"));
    EXPECT_EQ (listener.getTypes(), std::vector<int> { 0 });
}

//==============================================================================
// The two settings, or the build's values when the file has neither; an unusable one sends nothing.
TEST_F (AccountWorker, ServerAndApplicationIdComeFromTheSettings)
{
    const auto& backend = testsupport::accountBackend();
    const auto proxyHost = hostOf (proxy->getServerUrl());
    testsupport::TempFolder folder { "sonoplate-account-settings" };
    SettingsStorage settings (juce::File (folder.path().string()));

    // The folder is new and holds no settings, so these are the build's own values.
    const auto defaults = accountConfigurationFromSettings (settings);
    EXPECT_EQ (defaults.host, "account.sonoplate.example");
    EXPECT_EQ (defaults.applicationId.length(), 13);
    EXPECT_FALSE (defaults.allowLoopbackHttp);

    struct Row
    {
        juce::String host, applicationId;
        bool usable;
    };

    // Two hosts with a character that has no place in a bare host name, then an empty and a
    // malformed id with a good host, and last the pair that works.
    const Row rows[] = {
        { "a/b", backend.applicationId, false },
        { "x@y", backend.applicationId, false },
        { proxyHost, "", false },
        { proxyHost, "not-an-id", false },
        { proxyHost, backend.applicationId, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.host + " " + row.applicationId);
        settings.SetSetting (SettingsStorage::settingsKeyAccountServer, row.host);
        settings.SetSetting (SettingsStorage::settingsKeyAccountApplicationId, row.applicationId);
        auto configuration = accountConfigurationFromSettings (settings);
        // Reading the settings hands values back as stored, usable or not; judging them is left to
        // configure().
        EXPECT_EQ (configuration.host, row.host);
        EXPECT_EQ (configuration.applicationId, row.applicationId);

        // The settings do not switch this on, and without it the last row could not reach the
        // proxy over plain HTTP.
        configuration.allowLoopbackHttp = true;
        testsupport::CapturingLogger log;
        // True also for unusable values: those show in the log and in the failed requests, while
        // false is what a running request causes, as the next test shows.
        ASSERT_TRUE (worker().configure (configuration));
        EXPECT_EQ (log.getLines().size(), row.usable ? 0 : 1);

        // The line may say that a value is unusable but must not repeat it. An empty id is left
        // out because JUCE finds an empty text in any string.
        for (const auto& line : log.getLines())
            EXPECT_FALSE (line.contains (row.host) || (row.applicationId.isNotEmpty() && line.contains (row.applicationId))) << line;

        // Sets the count back, so the expected 1 or 0 belongs to this row alone.
        proxy->clearRequests();
        const auto reply = run (Request::logIn, { "nobody_here", "", "", "secret123", "" });
        EXPECT_EQ (reply.message, row.usable ? juce::String ("Invalid login name/password.") : juce::String (jpsdk::connectionFailedText));
        EXPECT_EQ (requestCount(), row.usable ? 1 : 0);
    }
}

TEST_F (AccountWorker, ConfiguringWhileARequestRunsIsRefused)
{
    ASSERT_NO_FATAL_FAILURE (startStalledLogIn (1500));

    const auto before = worker().getCredentials();
    // The defaults name another host than the proxy, so a configuration that took effect would
    // change the address compared below.
    EXPECT_FALSE (worker().configure (AccountConfiguration::buildDefaults()));
    EXPECT_EQ (worker().getCredentials().serverUrl, before.serverUrl);
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return listener.getMessages().size() == 1; },
                                         "the reply",
                                         replyBoundMs));
}

//==============================================================================
// The storage reads the creator of a new user preset from the shared worker at every store.
TEST_F (AccountWorker, TheStorageStoresPresetsUnderTheAccountsCreatorId)
{
    testsupport::TempFolder folder { "sonoplate-account-storage" };
    const juce::File root (folder.path().string());
    // The database has to be in the folder before the storage is built on it.
    ASSERT_TRUE (testsupport::createNamedFixtureDatabase (root.getChildFile ("databaseV1.sqlite3")));

    SonoplateStorage::Options options;
    options.account = makeAccountIdentity();
    // Read before the options are moved into the storage, while nobody is logged in.
    EXPECT_EQ (options.account->getCreatorId(), "local");
    SonoplateStorage storage (root, std::move (options));

    // Reads the column straight from the database. If a step fails the result is empty, which
    // matches neither expected id. The text is copied before the statement is finalized, since
    // SQLite's pointer ends with it, and finalizing a null statement does nothing.
    auto creatorOf = [&] (const juce::String& id)
    {
        sqlite3_stmt* statement = nullptr;
        juce::String creator;

        if (sqlite3_prepare_v2 (storage.database->getHandle(), "SELECT creatorId FROM sonoplate WHERE id=?1", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_bind_text (statement, 1, id.toRawUTF8(), -1, SQLITE_TRANSIENT) == SQLITE_OK
            && sqlite3_step (statement) == SQLITE_ROW)
            creator = juce::String::fromUTF8 (reinterpret_cast<const char*> (sqlite3_column_text (statement, 0)));

        sqlite3_finalize (statement);
        return creator;
    };

    // Signed up after the storage was built, so an id remembered at construction would still be
    // "local" and fail below.
    signUpNewUser ("store");
    const auto objectId = worker().getCredentials().userObjectId;
    juce::String loggedInId, loggedOutId;
    // The id goes in empty and comes back filled with the new preset's id, which the lookup then
    // uses.
    ASSERT_TRUE (storage.storeSonoplate ("Lead", loggedInId, testsupport::presetData (7), 26, 0, "Vibrato", ""));
    EXPECT_EQ (creatorOf (loggedInId), objectId);

    EXPECT_EQ (run (Request::logOut, {}).success, "true");
    ASSERT_TRUE (storage.storeSonoplate ("Lead", loggedOutId, testsupport::presetData (8), 26, 0, "Vibrato", ""));
    EXPECT_EQ (creatorOf (loggedOutId), "local");
}

// Needs neither the fixture nor the server; the numbers and names are fixed here because other
// tests compare the bare type numbers.
TEST (AccountMessages, TypesAndNames)
{
    struct Row
    {
        std::unique_ptr<AccountResponseMessage> message;
        int type;
        const char* info;
    };

    Row rows[] = {
        { std::make_unique<SignUpResponseReceivedMessage> ("a"), 70, "SignUpResponseReceivedMessage" },
        { std::make_unique<LogInResponseReceivedMessage> ("b"), 71, "LogInResponseReceivedMessage" },
        { std::make_unique<UpdateArtistNameResponseReceivedMessage> ("c"), 72, "UpdateArtistNameResponseReceivedMessage" },
        { std::make_unique<UpdateEmailResponseReceivedMessage> ("d"), 73, "UpdateEmailResponseReceivedMessage" },
        { std::make_unique<UpdatePasswordResponseReceivedMessage> ("e"), 74, "UpdatePasswordResponseReceivedMessage" },
        { std::make_unique<LogOutResponseReceivedMessage> ("f"), 75, "LogOutResponseReceivedMessage" },
    };

    // Steps from a to f along with the rows, so a new row needs the next letter as its text.
    char payload = 'a';

    for (auto& row : rows)
    {
        EXPECT_EQ (getMessageType (*row.message), row.type);
        EXPECT_EQ (row.message->getInfo(), row.info);
        EXPECT_EQ (row.message->reply, juce::String::charToString (payload++));
    }
}
} // namespace
