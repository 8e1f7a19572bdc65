// Where the remembered password of the cloud account lives: never in the settings file. One item per
// application, whose account attribute is the remembered log-in identifier.
#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>

class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // Creates or replaces this application's one item; afterwards it holds account and password and no
    // other account of this application has an item. False when nothing could be stored.
    virtual bool storePassword (const juce::String& account, const juce::String& password) = 0;

    // The password of this application's item for account; empty when there is none.
    virtual juce::String findPassword (const juce::String& account) = 0;

    // Deletes this application's item, whatever its account. True when none is left.
    virtual bool deletePassword() = 0;
};

// The desktop's Secret Service through libsecret. With no secret service running (no session bus, or no
// service on it), nothing is stored or found and no error is shown. Calls block until the service
// answers; call them on the message thread in response to the user.
class LibsecretCredentialStore : public CredentialStore
{
public:
    LibsecretCredentialStore() = default;

    bool storePassword (const juce::String& account, const juce::String& password) override;
    juce::String findPassword (const juce::String& account) override;
    bool deletePassword() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibsecretCredentialStore)
};

// Keeps the items in memory, for tests. While `available` is false it behaves like a desktop without a
// secret service. Thread-safe.
class InMemoryCredentialStore : public CredentialStore
{
public:
    InMemoryCredentialStore() = default;

    bool storePassword (const juce::String& account, const juce::String& password) override;
    juce::String findPassword (const juce::String& account) override;
    bool deletePassword() override;

    // Account to password, for a test to look at.
    std::map<juce::String, juce::String> getItems() const;
    void setAvailable (bool isAvailable);

private:
    mutable std::mutex mutex;
    std::map<juce::String, juce::String> items;
    bool available = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InMemoryCredentialStore)
};
