// The account worker's replies in the core: when the credentials are kept (identifier in the settings,
// password only in the credential store) and which account page step each reply ends in, posted as the
// worker posts them.
#include "support/app/ApplicationFixture.h"

#include "account/AccountMessages.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::pumpUntil;

// Two different values, so that a check can tell a kept old password from a newly stored one, and
// distinctive enough that a hit in the settings file means a leak.
const juce::String oldPassword { "0ld-Secret-Pw" };
const juce::String newPassword { "n3w-Secret-Pw" };

// Maps the message numbers used in the case table to the message classes. A number without a case
// gives nullptr, so a new kind of reply needs its line here before the table can use it.
std::unique_ptr<juce::Message> reply (int type, const juce::String& text)
{
    switch (type)
    {
        case 70:
            return std::make_unique<SignUpResponseReceivedMessage> (text);
        case 71:
            return std::make_unique<LogInResponseReceivedMessage> (text);
        case 72:
            return std::make_unique<UpdateArtistNameResponseReceivedMessage> (text);
        case 73:
            return std::make_unique<UpdateEmailResponseReceivedMessage> (text);
        case 74:
            return std::make_unique<UpdatePasswordResponseReceivedMessage> (text);
        case 75:
            return std::make_unique<LogOutResponseReceivedMessage> (text);
        default:
            return nullptr;
    }
}

struct ReplyCase
{
    const char* name;
    int type;
    juce::String text;
    bool keep; // the keep-credentials setting before; when on, "old" is remembered with oldPassword
    bool loggedIn; // the published credentials: "ann" with newPassword
    // The call's name followed by its arguments. For showLoginPage these are the message and the
    // keep setting as 1 or 0, so an empty message leaves two spaces, as in "showLoginPage  1". For
    // showProfileReply the last number is 1 only after a successful password change.
    juce::String call; // the page step
    juce::String identifier; // remembered after
    juce::String password; // the store's password for it after; empty: the store holds no password
    // Only a log-out reply (75) switches the setting off, and it does so even when it reports
    // failure.
    bool keepAfter;
};

// Success is the string "true" under exactly this key; the table shows "True" and a boolean true
// both ending as failures.
const juce::String welcome { R"({"succes":"true","message":"Welcome"})" };
} // namespace

class AccountReplies : public testsupport::ApplicationFixture
{
};

TEST_F (AccountReplies, EachReplyKeepsTheCredentialsOnlyOnSuccessAndEndsInItsPageStep)
{
    // A well-formed success reply with 71680 characters of message, so only its size can turn it
    // into a failure.
    const auto huge = R"({"succes":"true","message":")" + juce::String::repeatedString ("x", 70 * 1024) + "\"}";
    const auto deep = juce::String::repeatedString ("[", 100) + juce::String::repeatedString ("]", 100);

    // Successes of 70, 71 and 74 replace "old" by the published "ann"; failures of these and both
    // outcomes of 72 and 73 tested here leave "old" alone. A success while not logged in forgets
    // "old" and stores nothing in its place, though keeping stays on.
    const std::vector<ReplyCase> cases {
        { "71 success, keeping on", 71, welcome, true, true, "showAccountSignedIn", "ann", newPassword, true },
        { "71 success, keeping off", 71, welcome, false, true, "showAccountSignedIn", "", "", false },
        { "70 success", 70, R"({"succes":"true","message":"Hi"})", true, true, "showAccountSignedIn", "ann", newPassword, true },
        { "71 success, not logged in: no password kept", 71, welcome, true, false, "showAccountSignedIn", "", "", true },
        { "71 false", 71, R"({"succes":"false","message":"Invalid username/password."})", true, true, "showLoginPage Invalid username/password. 1", "old", oldPassword, true },
        { "70 \"True\"", 70, R"({"succes":"True","message":"Bad"})", true, true, "showLoginPage Bad 1", "old", oldPassword, true },
        { "70 boolean true", 70, R"({"succes":true,"message":"Bad"})", true, true, "showLoginPage Bad 1", "old", oldPassword, true },
        { "70 no succes", 70, R"({"message":"Bad"})", true, true, "showLoginPage Bad 1", "old", oldPassword, true },
        { "70 no message", 70, R"({"succes":"false"})", true, true, "showLoginPage  1", "old", oldPassword, true },
        { "70 an array", 70, "[]", true, true, "showLoginPage  1", "old", oldPassword, true },
        { "70 not json, keeping off", 70, "not json", false, true, "showLoginPage  0", "", "", false },
        { "71 empty", 71, "", true, true, "showLoginPage  1", "old", oldPassword, true },
        { "71 over the size bound", 71, huge, true, true, "showLoginPage  1", "old", oldPassword, true },
        { "71 nested too deep", 71, deep, true, true, "showLoginPage  1", "old", oldPassword, true },
        { "74 false", 74, R"({"succes":"false","message":"Password required!"})", true, true, "showProfileReply Password required! 0", "old", oldPassword, true },
        { "74 success", 74, R"({"succes":"true","message":"Changed"})", true, true, "showProfileReply Changed 1", "ann", newPassword, true },
        { "72 false", 72, R"({"succes":"false","message":"Taken"})", true, true, "showProfileReply Taken 0", "old", oldPassword, true },
        { "72 success keeps nothing", 72, R"({"succes":"true","message":"Saved"})", true, true, "showProfileReply Saved 0", "old", oldPassword, true },
        { "73 false", 73, R"({"succes":"false","message":"Invalid email"})", true, true, "showProfileReply Invalid email 0", "old", oldPassword, true },
        { "75 false, keeping on", 75, R"({"succes":"false","message":"Bye"})", true, true, "showLoggedOut Bye 0", "", "", false },
        { "75 success", 75, R"({"succes":"true","message":"Logged out"})", true, false, "showLoggedOut Logged out 0", "", "", false },
    };

    // One core serves the whole table, so each case has to set up the model, the published
    // credentials and the call list again.
    auto& app = core();
    app.initialise();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The state before: what keeping on would have remembered, or nothing.
        model().setShouldSaveAccountCredentials (c.keep);
        // Relies on the setting made just before: with keeping on this remembers "old", with
        // keeping off the same call leaves nothing remembered.
        model().saveLocalUserCredentials ("old", oldPassword);
        {
            const juce::ScopedLock hold (accountLog->lock);
            accountLog->credentials = {};
            accountLog->credentials.loggedIn = c.loggedIn;
            // Name and password are filled in even when loggedIn is false, so the "not logged in"
            // case proves that the flag alone prevents keeping them.
            accountLog->credentials.userName = "ann";
            accountLog->credentials.password = newPassword;
        }

        // Must come before the post: the wait below ends as soon as the list is not empty, so an
        // earlier call would end it at once.
        views->calls.clear();
        // release() hands the message over to the queue, which deletes it after delivery.
        app.postMessage (reply (c.type, c.text).release());
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! views->calls.isEmpty(); },
                                "the page step"));

        // Compares the whole list, so a second page step beside the expected one fails too.
        EXPECT_EQ (views->calls, juce::StringArray (c.call));
        EXPECT_EQ (settings().getValue ("accountIdentifier"), c.identifier);
        EXPECT_EQ (settings().getBoolValue ("shouldSaveAccountCredentials"), c.keepAfter);
        EXPECT_EQ (model().getSavedAccountPassword(), c.password);

        // Looks through the whole store and not just under the remembered identifier, because a
        // password left behind under "old" would not show in getSavedAccountPassword once the
        // identifier is gone.
        for (const auto& [account, password] : credentials->getItems())
            if (c.password.isEmpty())
                EXPECT_TRUE (password.isEmpty()) << account;

        // The settings file never holds a password.
        ASSERT_TRUE (settings().saveIfNeeded());
        // Read after the save above, so the file holds this case's values and not those of an
        // earlier one.
        const auto file = settings().getFile().loadFileAsString();
        EXPECT_FALSE (file.contains (oldPassword));
        EXPECT_FALSE (file.contains (newPassword));
    }
}

TEST_F (AccountReplies, WithoutAnAccountNothingIsKept)
{
    // A core whose account was not built answers a success as one with no credentials published.
    options.makeAccount = nullptr;
    auto& app = core();
    app.initialise();
    // Keeping is on, so the empty identifier and password below come from the missing account and
    // not from the setting.
    model().setShouldSaveAccountCredentials (true);
    views->calls.clear();

    // Called directly instead of posted, so the reply is fully handled when the call returns and
    // no pumping is needed.
    app.handleMessage (LogInResponseReceivedMessage (welcome));

    // The signed-in page still appears, as it does in the table for a success without a login.
    EXPECT_EQ (views->calls, juce::StringArray ("showAccountSignedIn"));
    EXPECT_EQ (settings().getValue ("accountIdentifier"), "");
    EXPECT_EQ (model().getSavedAccountPassword(), "");
}
