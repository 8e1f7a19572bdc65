// The core with the real account worker: a sign-up and a log-in on the account test server end with the
// login name remembered and the password in the credential store only.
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
                            "the worker idle",
                            5000));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! views->calls.isEmpty(); },
                            "the log-in reply",
                            20000));

    EXPECT_EQ (views->calls, juce::StringArray ("showAccountSignedIn"));
    EXPECT_EQ (settings().getValue ("accountIdentifier"), name);
    EXPECT_EQ (model().getSavedAccountPassword(), password);
    EXPECT_FALSE (settingsFile().contains (password));
}
