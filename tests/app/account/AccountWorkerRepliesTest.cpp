// The core with the real account worker: a sign-up and a log-in on the account test server end with the
// login name remembered and the password in the credential store only, and a reply landing while the
// core is torn down never reaches it.
#include "support/account/AccountBackend.h"
#include "support/app/ApplicationFixture.h"
#include "support/app/TestServerAccount.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::pumpUntil;
using testsupport::TestServerAccount;

class AccountWorkerReplies : public testsupport::ApplicationFixture
{
};
} // namespace

TEST_F (AccountWorkerReplies, SignUpAndLogInKeepTheCredentials)
{
    const auto& backend = testsupport::accountBackend();
    ASSERT_TRUE (backend.isAvailable()) << "No account test server: " << backend.problem;

    TestServerAccount* account = nullptr;
    options.makeAccount = [&]
    {
        auto made = std::make_unique<TestServerAccount> (backend.serverUrl, backend.applicationId);
        account = made.get();
        return made;
    };

    auto& app = core();
    app.initialise();
    ASSERT_NE (account, nullptr);
    ASSERT_TRUE (account->configured);
    model().setShouldSaveAccountCredentials (true);

    const auto name = testsupport::uniqueLoginName ("core");
    const juce::String password { "Core-secret-123" };
    const auto settingsFile = [this]
    {
        EXPECT_TRUE (settings().saveIfNeeded());
        return settings().getFile().loadFileAsString();
    };

    views->calls.clear();
    ASSERT_TRUE (account->worker->tryStart (CloudUserAccount::Request::signUp, { name, "Artist " + name, name + "@example.org", password, password }));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! views->calls.isEmpty(); },
                            "the sign-up reply",
                            20000));
    EXPECT_EQ (views->calls, juce::StringArray ("showAccountSignedIn"));

    views->calls.clear();
    model().saveLocalUserCredentials ("someone", "other"); // the log-in replaces it
    ASSERT_TRUE (pumpUntil ([&]
                            { return account->worker->tryStart (CloudUserAccount::Request::logIn, { name, "", "", password, "" }); },
                            "the worker idle"));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! views->calls.isEmpty(); },
                            "the log-in reply",
                            20000));

    EXPECT_EQ (views->calls, juce::StringArray ("showAccountSignedIn"));
    EXPECT_EQ (settings().getValue ("accountIdentifier"), name);
    EXPECT_EQ (model().getSavedAccountPassword(), password);
    EXPECT_FALSE (settingsFile().contains (password));
}

// In the program the model's account identity shares the worker, so it outlives the core. A reply of
// the real worker that lands while the core is torn down must never reach the destroyed core: the core
// is torn down the moment the worker has its server's answer and is about to post it, round after
// round; a post to the destroyed core is a use after free that the address sanitizer reports. Torn down
// without the shut-down, whose release of the user would wait for the worker.
TEST_F (AccountWorkerReplies, AReplyLandingWhileTheCoreIsTornDownNeverReachesIt)
{
    const auto& backend = testsupport::accountBackend();
    ASSERT_TRUE (backend.isAvailable()) << "No account test server: " << backend.problem;

    juce::SharedResourcePointer<CloudUserAccount> shared;
    TestServerAccount* account = nullptr;
    options.makeAccount = [&]
    {
        auto made = std::make_unique<TestServerAccount> (backend.serverUrl, backend.applicationId);
        account = made.get();
        return made;
    };

    const auto name = testsupport::uniqueLoginName ("gone");
    constexpr int rounds = 60;

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE (round);
        core().initialise();
        ASSERT_NE (account, nullptr);
        ASSERT_TRUE (account->configured);
        ASSERT_TRUE (pumpUntil ([&]
                                { return shared->tryStart (CloudUserAccount::Request::logIn, { name, "", "", "Wrong-secret-1", "" }); },
                                "the worker idle"));

        // The worker clears the request's flag just before it posts the reply.
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (shared->logInRequested.load() && juce::Time::getMillisecondCounter() < deadline)
        {
        }

        ASSERT_FALSE (shared->logInRequested.load()) << "no answer from the server";
        application.reset();
        views = nullptr;
        account = nullptr;
    }

    // A core built after all that still hears its reply: the worker serves the listener it was given.
    auto& app = core();
    app.initialise();
    views->calls.clear();
    ASSERT_TRUE (pumpUntil ([&]
                            { return shared->tryStart (CloudUserAccount::Request::logIn, { name, "", "", "Wrong-secret-1", "" }); },
                            "the worker idle"));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! views->calls.isEmpty(); },
                            "the last core's reply",
                            20000));
    EXPECT_TRUE (views->calls[0].startsWith ("showLoginPage")) << views->calls.joinIntoString ("; ");
}
