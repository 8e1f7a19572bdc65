// The process-wide account worker: one account request per start of its thread, checked locally, carried
// out through the user client and answered with one reply message; and the account's published state.
#pragma once

#include "account/ParseUser.h"
#include "storage/AccountIdentity.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

class SettingsStorage;

// Where the account server is and how the worker talks to it.
struct AccountConfiguration
{
    juce::String host; // "name" or "name:port"
    juce::String applicationId; // 1 to 64 letters and digits; never logged
    int connectionTimeoutMs = 10000;
    int overallTimeoutMs = 30000;
    bool allowLoopbackHttp = false; // tests only: plain http to a loopback host

    // The build settings (SONOPLATE_ACCOUNT_SERVER_HOST, SONOPLATE_ACCOUNT_APPLICATION_ID).
    static AccountConfiguration buildDefaults();
};

// The settings "accountServer" and "accountApplicationId"; a key the file lacks reads the build setting.
AccountConfiguration accountConfigurationFromSettings (SettingsStorage& settings);

/*  Starters (the account pages, on the message thread) go through tryStart only. The worker works on
    `credentials` and the current user on its own thread; before it answers it publishes a copy of both,
    and every other thread reads that copy (getCredentials, getArtistName, getEmail, getCreatorId).
    Texts never reach a log line. */
class CloudUserAccount : public juce::Thread
    , public AccountIdentity
{
public:
    enum class Request
    {
        signUp,
        logIn,
        updateArtistName,
        updateEmail,
        updatePassword,
        logOut
    };

    // The texts a request carries; each request reads only its own (sign-up: all five; log-in: login
    // name and password; the changes: the artist name, the e-mail or the new password; log-out: none).
    struct Texts
    {
        juce::String loginName, artistName, email, password, confirmPassword;
    };

    CloudUserAccount();
    ~CloudUserAccount() override;

    // When the worker is idle (no flag set, thread not running; a thread still ending is waited for, at
    // most 1000 ms): takes the texts, sets the request's flag and starts the thread. False, changing
    // nothing, when it is busy.
    bool tryStart (Request request, const Texts& texts);

    // Takes a new server, application id and limits; refused (false) while a request is under way. A host
    // or id that is not usable leaves the worker without a server: nothing is sent and every request fails
    // with the transport's text.
    bool configure (const AccountConfiguration& configuration);

    // The published state, for any thread.
    jpsdk::Credentials getCredentials() const;
    juce::String getArtistName() const; // "realName" of the logged-in user; empty otherwise
    juce::String getEmail() const; // of the logged-in user; empty otherwise
    juce::String getCreatorId() const override; // the user's object id while logged in, else "local"
    juce::String getLastReply() const;

    // The application's shut-down: a request under way is cancelled, then the current user released.
    void releaseCurrentUser();

    jpsdk::Credentials credentials; // the worker's own; published as jpsdk::ParseObject::_credentials

    std::atomic<bool> signUpRequested { false };
    std::atomic<bool> logInRequested { false };
    std::atomic<bool> updateArtistNameRequested { false };
    std::atomic<bool> updateEmailRequested { false };
    std::atomic<bool> updatePasswordRequested { false };
    std::atomic<bool> logOutRequested { false };

    // Written by tryStart only, while the worker is idle.
    juce::String loginNameText, artistNameText, emailText, passwordText, confirmPasswordText;

    const int maxLoginNameLength = 32;
    const int maxPasswordLength = 32;
    const int minPasswordLength = 8;

    // Any thread. Where the replies go; not owned. Null: the reply is only kept (getLastReply). Waits
    // for a post in progress, so once it returns nothing more reaches the listener before.
    void setReplyListener (juce::MessageListener* listener);

    juce::CriticalSection requestLock;

private:
    struct Outcome
    {
        bool success = false;
        bool hasMessage = true;
        juce::String message;
    };

    // A refusal of the sign-up or log-in, in the user's words (a "login name", never a "username").
    static Outcome failure (const juce::String& text);

    void run() override;

    // Held by the worker from reading the listener to the end of its post, and by setReplyListener;
    // taken last, nothing else under it (the lock order in CommandProtocolHandler.h).
    juce::CriticalSection replyListenerLock;
    juce::MessageListener* replyListener = nullptr;

    std::atomic<bool>& flagOf (Request request);
    bool isBusy();
    Outcome perform (Request request);
    Outcome signUp();
    Outcome logIn();
    Outcome change (Request request);
    Outcome logOut();
    void publish (const juce::String& reply);

    static juce::String replyText (const Outcome& outcome);

    mutable juce::CriticalSection stateLock; // guards the published copy and lastReply
    jpsdk::Credentials publishedCredentials;
    juce::var publishedUser; // a deep copy of the current user's JSON; void when there is none
    juce::String lastReply;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloudUserAccount)
};

// The storage's account identity: the shared worker, held for as long as the storage holds the identity.
std::shared_ptr<AccountIdentity> makeAccountIdentity();
