#include "app/AccountReplyHandlers.h"

#include "account/AccountMessages.h"
#include "entities/BoundedJson.h"

namespace
{
// An account reply: succeeded only when "succes" holds exactly the text "true"; anything else,
// including text that is no JSON object, is a failure with the "message" text or the empty text.
struct AccountReply
{
    bool success = false;
    juce::String message;
};

AccountReply readAccountReply (const juce::Message& message)
{
    juce::var parsed;
    AccountReply reply;
    const auto* response = dynamic_cast<const AccountResponseMessage*> (&message);

    if (response == nullptr || boundedjson::parse (response->reply, parsed).failed() || ! parsed.isObject())
        return reply;

    const auto text = [&parsed] (const char* key)
    {
        const auto& value = parsed[key];
        return value.isString() ? value.toString() : juce::String();
    };

    reply.success = text ("succes") == "true";
    reply.message = text ("message");
    return reply;
}
} // namespace

AccountReplyHandlers::AccountReplyHandlers (DataModel& modelToUse, std::function<ApplicationViews&()> viewsToUse, const std::unique_ptr<ApplicationAccount>& accountToUse)
    : model (modelToUse)
    , views (std::move (viewsToUse))
    , account (accountToUse)
{
}

void AccountReplyHandlers::startSession (const juce::String& sessionToken)
{
    credentials.sessionToken = sessionToken;
    credentials.serverUrl = {};
    credentials.loggedIn = false;
}

void AccountReplyHandlers::handleUserLoggedInToPersonalCloudSolutionMessage (const juce::Message&)
{
    credentials.loggedIn = true;
}

void AccountReplyHandlers::handleSignUpResponseReceivedMessage (const juce::Message& message)
{
    handleSignedInReply (message);
}

void AccountReplyHandlers::handleLogInResponseReceivedMessage (const juce::Message& message)
{
    handleSignedInReply (message);
}

void AccountReplyHandlers::handleUpdateArtistNameResponseReceivedMessage (const juce::Message& message)
{
    handleProfileReply (message, false);
}

void AccountReplyHandlers::handleUpdateEmailResponseReceivedMessage (const juce::Message& message)
{
    handleProfileReply (message, false);
}

void AccountReplyHandlers::handleUpdatePasswordResponseReceivedMessage (const juce::Message& message)
{
    handleProfileReply (message, true);
}

void AccountReplyHandlers::handleLogOutResponseReceivedMessage (const juce::Message& message)
{
    const auto reply = readAccountReply (message);
    // Whatever the outcome: the next user of the login page starts with nothing remembered.
    model.setShouldSaveAccountCredentials (false);
    views().account().showLoggedOut (reply.message, false);
}

void AccountReplyHandlers::handleSignedInReply (const juce::Message& message)
{
    const auto reply = readAccountReply (message);

    if (reply.success)
    {
        keepAccountCredentials();
        views().mainContent().showAccountSignedIn();
        return;
    }

    const auto keep = model.storage.settings.getUserSettings()->getBoolValue (SettingsStorage::settingsKeyShouldSaveAccountCredentials);
    views().account().showLoginPage (reply.message, keep);
}

void AccountReplyHandlers::handleProfileReply (const juce::Message& message, bool storesCredentials)
{
    const auto reply = readAccountReply (message);
    const auto clearPasswords = storesCredentials && reply.success;

    if (clearPasswords)
        keepAccountCredentials();

    views().account().showProfileReply (reply.message, clearPasswords);
}

void AccountReplyHandlers::keepAccountCredentials()
{
    // The model forgets both while keeping is off; the password goes only to the credential store.
    // A password without the user it belongs to is kept nowhere: nothing could ever ask for it.
    const auto published = account != nullptr ? account->getCredentials() : jpsdk::Credentials {};
    const auto identifier = published.loggedIn ? published.userName : juce::String();
    model.saveLocalUserCredentials (identifier, identifier.isNotEmpty() ? published.password : juce::String());
}
