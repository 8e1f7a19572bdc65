/*
 * Runs one account request at a time on a background thread and hands the result back as a
 * message. tryStart stores the texts, sets the request's flag and starts the thread; run finds the
 * flag, lets perform carry the request out through the jpsdk client, publishes a copy of the
 * credentials and user, clears the flag and posts the reply. requestLock keeps starters and
 * configure apart, stateLock guards the published copy, and replyListenerLock covers the post. The
 * worker does not take requestLock, so a holder of it may wait for the thread to end.
 */
#include "account/CloudUserAccount.h"

#include "account/AccountConfig.h"
#include "account/AccountMessages.h"
#include "storage/SettingsStorage.h"

namespace
{
using Request = CloudUserAccount::Request;

// run serves the first flagged entry and isBusy looks through the whole list, so a request left
// out here would be neither carried out nor seen as pending.
constexpr Request requestOrder[] = { Request::signUp, Request::logIn, Request::updateArtistName, Request::updateEmail, Request::updatePassword, Request::logOut };

// Longest a starter waits for a thread that has answered and is ending.
constexpr int endingThreadWaitMs = 1000;

const juce::String loginNameCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01234567890_");

// The server speaks of a "username"; the user knows a "login name".
juce::String withLoginName (const juce::String& text)
{
    // The search ignores case but the replacement is fixed: "Username taken" becomes "login name
    // taken".
    return text.replace ("username", "login name", true);
}

// The caller owns the new message until postMessage takes it over.
juce::Message* makeReplyMessage (Request request, const juce::String& reply)
{
    switch (request)
    {
        case Request::signUp:
            return new SignUpResponseReceivedMessage (reply);
        case Request::logIn:
            return new LogInResponseReceivedMessage (reply);
        case Request::updateArtistName:
            return new UpdateArtistNameResponseReceivedMessage (reply);
        case Request::updateEmail:
            return new UpdateEmailResponseReceivedMessage (reply);
        case Request::updatePassword:
            return new UpdatePasswordResponseReceivedMessage (reply);
        case Request::logOut:
            return new LogOutResponseReceivedMessage (reply);
    }

    // There is no default case, so a compiler can warn when a new request is left out of the
    // switch.
    return nullptr;
}

// The user the changes and the log-out work on: the current one, or an empty one while the credentials
// say logged in without a current user (the client then works from the credentials alone).
jpsdk::ParseUser::Ptr currentOrEmptyUser()
{
    if (jpsdk::ParseUser::_currentUser != nullptr)
        return jpsdk::ParseUser::_currentUser;

    // update and logout are methods of a user object, so one is needed even without a current
    // user. Its JSON is an empty object rather than a void value, because setMember writes only
    // into an object.
    return new jpsdk::ParseUser (juce::var (new juce::DynamicObject()));
}
} // namespace

//==============================================================================
AccountConfiguration AccountConfiguration::buildDefaults()
{
    AccountConfiguration configuration;
    configuration.host = account::defaultServerHost();
    configuration.applicationId = account::applicationId();
    return configuration;
}

AccountConfiguration accountConfigurationFromSettings (SettingsStorage& settings)
{
    // The limits are not read from the file: they keep the defaults of 10000 ms and 30000 ms, with
    // no loopback allowance.
    auto configuration = AccountConfiguration::buildDefaults();
    auto* file = settings.getUserSettings();
    // An empty value in the file is a value: it is checked, not replaced by the default.
    configuration.host = file->getValue (SettingsStorage::settingsKeyAccountServer, configuration.host);
    configuration.applicationId = file->getValue (SettingsStorage::settingsKeyAccountApplicationId, configuration.applicationId);
    return configuration;
}

//==============================================================================
CloudUserAccount::CloudUserAccount()
    : juce::Thread ("CloudUserAccountThread")
{
    // No flag is set and no thread runs yet, so configure cannot be refused here.
    configure (AccountConfiguration::buildDefaults());
    jpsdk::ParseObject::_credentials = &credentials;
}

CloudUserAccount::~CloudUserAccount()
{
    // The fetch in flight polls the exit request, so the wait is short; a killed thread would leave
    // locks held.
    signalThreadShouldExit();
    // -1 waits without limit. This comes first because the lines below take away what a running
    // request still uses.
    waitForThreadToExit (-1);

    // The transport is shared and its shouldExit captured this object; left in place, a later
    // fetch would call into a destroyed worker. The timeouts are kept.
    auto transport = jpsdk::getTransport();
    transport.shouldExit = nullptr;
    jpsdk::setTransport (std::move (transport));

    jpsdk::ParseUser::_currentUser = nullptr;

    // Another record may have been installed since, so the pointer is cleared only if it still
    // leads to this object's member.
    if (jpsdk::ParseObject::_credentials == &credentials)
        jpsdk::ParseObject::_credentials = nullptr;
}

// Log-out is answered after the switch, so that every path returns a reference.
std::atomic<bool>& CloudUserAccount::flagOf (Request request)
{
    switch (request)
    {
        case Request::signUp:
            return signUpRequested;
        case Request::logIn:
            return logInRequested;
        case Request::updateArtistName:
            return updateArtistNameRequested;
        case Request::updateEmail:
            return updateEmailRequested;
        case Request::updatePassword:
            return updatePasswordRequested;
        case Request::logOut:
            break;
    }

    return logOutRequested;
}

// Under requestLock: whether a request is flagged or the thread will not end within the wait.
bool CloudUserAccount::isBusy()
{
    // A flag stays set from tryStart until the reply is published, so it also covers a thread that
    // has started but not yet reached its request.
    for (const auto request : requestOrder)
        if (flagOf (request).load())
            return true;

    // The flag falls just before the reply is posted, so a handler that starts the next request
    // may find the old thread in its last lines. If that thread ends within the wait, the worker
    // counts as idle.
    return isThreadRunning() && ! waitForThreadToExit (endingThreadWaitMs);
}

bool CloudUserAccount::tryStart (Request request, const Texts& texts)
{
    // Held from the check to the start, so two starters cannot both find the worker idle and
    // overwrite each other's texts.
    const juce::ScopedLock hold (requestLock);

    if (isBusy())
        return false;

    loginNameText = texts.loginName;
    artistNameText = texts.artistName;
    emailText = texts.email;
    passwordText = texts.password;
    confirmPasswordText = texts.confirmPassword;

    // Set before the thread starts, because run goes through the flags once and ends when it finds
    // none.
    auto& flag = flagOf (request);
    flag = true;

    if (startThread())
        return true;

    // No thread will clear the flag now; left set, it would make isBusy refuse every later
    // request.
    flag = false;
    return false;
}

bool CloudUserAccount::configure (const AccountConfiguration& configuration)
{
    const juce::ScopedLock hold (requestLock);

    if (isBusy())
        return false;

    const auto url = account::serverUrlForHost (configuration.host, configuration.allowLoopbackHttp);
    const auto usable = url.isNotEmpty() && account::isUsableApplicationId (configuration.applicationId);

    // Neither value is shown: the id is a key, and the host may hold what the user typed.
    if (! usable)
        juce::Logger::writeToLog ("Account: the server or application id setting is not usable; no account request is sent");

    // Both are emptied together: a usable id with an unusable host is not kept either.
    credentials.serverUrl = usable ? url : juce::String();
    credentials.applicationId = usable ? configuration.applicationId : juce::String();
    credentials.restApiKey = {};

    // A fresh Transport replaces the shared one, so fields not set here return to their defaults.
    jpsdk::Transport transport;
    transport.connectionTimeoutMs = configuration.connectionTimeoutMs;
    transport.overallTimeoutMs = configuration.overallTimeoutMs;
    transport.allowLoopbackHttp = configuration.allowLoopbackHttp;
    transport.shouldExit = [this]
    { return threadShouldExit(); };
    jpsdk::setTransport (std::move (transport));

    // Taken while requestLock is held. publish takes stateLock without requestLock, so the two
    // cannot block each other.
    const juce::ScopedLock state (stateLock);
    publishedCredentials = credentials;
    return true;
}

//==============================================================================
jpsdk::Credentials CloudUserAccount::getCredentials() const
{
    const juce::ScopedLock state (stateLock);
    return publishedCredentials;
}

juce::String CloudUserAccount::getArtistName() const
{
    const juce::ScopedLock state (stateLock);
    // With no published user the default value applies, which reads as an empty string.
    return publishedCredentials.loggedIn ? publishedUser.getProperty (jpsdk::ParseUser::keyRealName, {}).toString() : juce::String();
}

juce::String CloudUserAccount::getEmail() const
{
    const juce::ScopedLock state (stateLock);
    return publishedCredentials.loggedIn ? publishedUser.getProperty (jpsdk::ParseUser::keyEmail, {}).toString() : juce::String();
}

juce::String CloudUserAccount::getCreatorId() const
{
    const juce::ScopedLock state (stateLock);

    // After a log-out userObjectId holds the local id, so the login state is tested as well.
    if (publishedCredentials.loggedIn && publishedCredentials.userObjectId.isNotEmpty())
        return publishedCredentials.userObjectId;

    return localCreatorId;
}

juce::String CloudUserAccount::getLastReply() const
{
    const juce::ScopedLock state (stateLock);
    return lastReply;
}

void CloudUserAccount::setReplyListener (juce::MessageListener* listener)
{
    const juce::ScopedLock posting (replyListenerLock);
    replyListener = listener;
}

void CloudUserAccount::releaseCurrentUser()
{
    // Keeps a new request from starting between the cancellation and the release of the user.
    const juce::ScopedLock hold (requestLock);
    signalThreadShouldExit();
    waitForThreadToExit (-1);

    jpsdk::ParseUser::_currentUser = nullptr;
    // From here getArtistName and getEmail return empty text, while getCreatorId still answers
    // from the published credentials.
    const juce::ScopedLock state (stateLock);
    publishedUser = juce::var();
}

//==============================================================================
void CloudUserAccount::run()
{
    // tryStart admits one request at a time, so the thread serves a single flag and ends.
    for (const auto request : requestOrder)
    {
        auto& flag = flagOf (request);

        if (! flag.load())
            continue;

        const auto reply = replyText (perform (request));
        // Published before the reply is posted, so a handler that calls getArtistName or
        // getCreatorId reads the state after this request.
        publish (reply);

        // Cleared before the post, so that a request started from the reply handler is taken.
        flag = false;

        if (threadShouldExit())
            return; // shutting down: nobody is left to tell

        const juce::ScopedLock posting (replyListenerLock);

        // The message is made only when there is a listener: postMessage takes ownership, and
        // without it nothing would delete the message.
        if (replyListener != nullptr)
            replyListener->postMessage (makeReplyMessage (request, reply));

        return;
    }
}

CloudUserAccount::Outcome CloudUserAccount::perform (Request request)
{
    switch (request)
    {
        case Request::signUp:
            return signUp();
        case Request::logIn:
            return logIn();
        case Request::logOut:
            return logOut();
        case Request::updateArtistName:
        case Request::updateEmail:
        case Request::updatePassword:
            break;
    }

    return change (request);
}

CloudUserAccount::Outcome CloudUserAccount::failure (const juce::String& text)
{
    return { false, true, withLoginName (text) };
}

CloudUserAccount::Outcome CloudUserAccount::signUp()
{
    // The checks run in this order and the first to fail gives the message; nothing is sent until
    // all have passed.
    if (emailText.isEmpty())
        return failure ("Email required!");

    if (passwordText != confirmPasswordText)
        return failure ("Password and confirm password does not match!");

    if (loginNameText.length() > maxLoginNameLength)
        return failure ("login name should be less than " + juce::String (maxLoginNameLength) + " characters long!");

    if (! loginNameText.containsOnly (loginNameCharacters))
        return failure ("login name contains invalid characters!");

    if (passwordText.length() < minPasswordLength)
        return failure ("Password should be at least " + juce::String (minPasswordLength) + " characters long!");

    // The text names the limit plus one, so that "less than 33" agrees with 32 characters being
    // accepted.
    if (passwordText.length() > maxPasswordLength)
        return failure ("Password should be less than " + juce::String (maxPasswordLength + 1) + " characters long!");

    // Every string contains the empty one, so without the first test an empty login name would be
    // refused with this message.
    if (loginNameText.isNotEmpty() && passwordText.contains (loginNameText))
        return failure ("Password must not contain the login name!");

    if (artistNameText.isEmpty())
        return failure ("Artist name required!");

    juce::String error;
    int code = -1;
    const auto user = jpsdk::ParseUser::signup (emailText, loginNameText, passwordText, artistNameText, &error, &code);

    // A user object alone is not enough; the session must be open too. Success has no message, so
    // the reply is just {"succes": "true"}.
    if (user != nullptr && credentials.loggedIn && credentials.sessionToken.isNotEmpty())
        return { true, false, {} };

    return failure (error);
}

CloudUserAccount::Outcome CloudUserAccount::logIn()
{
    if (loginNameText.isEmpty())
        return failure ("login name required!");

    if (passwordText.isEmpty())
        return failure ("Password required!");

    juce::String error;
    const auto replied = jpsdk::client::user::logIn (loginNameText, passwordText, error);

    if (replied && jpsdk::ParseUser::_currentUser != nullptr && credentials.loggedIn)
        return { true, false, {} };

    // The client fills error only when it returns false.
    return failure (replied ? juce::String() : error);
}

CloudUserAccount::Outcome CloudUserAccount::change (Request request)
{
    // Only the text of the chosen change is filled in. The others stay empty, which the update
    // takes as "leave this field alone", so an artist name change cannot send a password that
    // tryStart stored with it.
    juce::String email, password, realName, missing, done;

    switch (request)
    {
        case Request::updateArtistName:
            realName = artistNameText;
            missing = "Artist name required!";
            done = "Artist name successfully updated";
            break;
        case Request::updateEmail:
            email = emailText;
            missing = "Email required!";
            done = "Email successfully updated";
            break;
        case Request::updatePassword:
            password = passwordText;
            missing = "Password required!";
            done = "Password successfully updated";
            break;
        case Request::signUp:
        case Request::logIn:
        case Request::logOut:
            jassertfalse; // not a change
            return { false, true, {} };
    }

    // One test serves all three changes, because the texts that were not chosen are empty anyway.
    if (email.isEmpty() && password.isEmpty() && realName.isEmpty())
        return { false, true, missing };

    juce::String error;
    int code = -1;

    // The second argument is the login name; it stays empty because no request here changes it.
    if (currentOrEmptyUser()->update (email, {}, password, realName, &error, &code))
        return { true, true, done };

    return { false, true, error };
}

CloudUserAccount::Outcome CloudUserAccount::logOut()
{
    // Asks the credentials, not the current user, which may be null while a session is open.
    if (! credentials.loggedIn)
        return { false, true, "User not logged in - cannot log out!" };

    if (currentOrEmptyUser()->logout())
        return { true, true, "User successfully logged out" };

    // logout is called without an error string, so this refusal has a "message" member with empty
    // text.
    return { false, true, {} };
}

void CloudUserAccount::publish (const juce::String& reply)
{
    const auto user = jpsdk::ParseUser::_currentUser;
    // Copying a var shares its object, which the worker goes on changing; clone gives readers one
    // of their own. It is made before stateLock is taken, so readers wait only for the
    // assignments.
    const auto userCopy = user != nullptr ? user->json.clone() : juce::var();

    const juce::ScopedLock state (stateLock);
    lastReply = reply;
    publishedCredentials = credentials;
    publishedUser = userCopy;
}

juce::String CloudUserAccount::replyText (const Outcome& outcome)
{
    // Reference counted and taken over by the var below. The values are text, not booleans: a
    // refused change gives {"succes": "false", "message": "Artist name required!"}.
    auto* object = new juce::DynamicObject();
    object->setProperty ("succes", outcome.success ? "true" : "false");

    if (outcome.hasMessage)
        object->setProperty ("message", outcome.message);

    // false spreads the JSON over several lines, so a receiver has to parse the text rather than
    // compare it.
    return juce::JSON::toString (juce::var (object), false, 15);
}

//==============================================================================
std::shared_ptr<AccountIdentity> makeAccountIdentity()
{
    auto holder = std::make_shared<juce::SharedResourcePointer<CloudUserAccount>>();
    // The aliasing constructor: the result points to the worker but owns the holder. When its last
    // copy goes, the holder is deleted and gives up its share, and the worker lives on while
    // others hold one.
    return std::shared_ptr<AccountIdentity> (holder, &holder->getObject());
}
