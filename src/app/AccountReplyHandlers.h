// The account worker's replies (sign-up, log-in, the three profile changes, log-out) shown on the
// account pages, and the application's own record of its personal-cloud session.
#pragma once

#include "app/ApplicationAccount.h"
#include "app/ApplicationViews.h"

#include "model/DataModel.h"

#include <functional>
#include <memory>

/*  Message thread. A reply succeeded only when its "succes" holds exactly the text "true"; the
    credentials a success leaves are kept as the keep-credentials setting says. */
class AccountReplyHandlers
{
public:
    AccountReplyHandlers (DataModel& model, std::function<ApplicationViews&()> views, const std::unique_ptr<ApplicationAccount>& account);

    // The session token as the settings keep it; not logged in.
    void startSession (const juce::String& sessionToken);

    void handleSignUpResponseReceivedMessage (const juce::Message&);
    void handleLogInResponseReceivedMessage (const juce::Message&);
    void handleUpdateArtistNameResponseReceivedMessage (const juce::Message&);
    void handleUpdateEmailResponseReceivedMessage (const juce::Message&);
    void handleUpdatePasswordResponseReceivedMessage (const juce::Message&);
    void handleLogOutResponseReceivedMessage (const juce::Message&);
    void handleUserLoggedInToPersonalCloudSolutionMessage (const juce::Message&);

    const jpsdk::Credentials& getCredentials() const noexcept { return credentials; }

private:
    void handleSignedInReply (const juce::Message&);
    void handleProfileReply (const juce::Message&, bool storesCredentials);
    void keepAccountCredentials();

    DataModel& model;
    std::function<ApplicationViews&()> views;
    const std::unique_ptr<ApplicationAccount>& account;

    jpsdk::Credentials credentials;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AccountReplyHandlers)
};
