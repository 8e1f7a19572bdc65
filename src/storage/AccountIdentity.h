// Who creates presets on this machine: the logged-in account's user object id, or "local".
#pragma once

#include <juce_core/juce_core.h>

/*  The storage reads the creator id at every use, so logging in or out changes the creator of later
    presets at once. The cloud account implements this later; LocalAccountIdentity is the behaviour
    without one. Implementations are called from any thread. */
class AccountIdentity
{
public:
    virtual ~AccountIdentity() = default;

    virtual juce::String getCreatorId() const = 0;

    static const juce::String localCreatorId; // "local"
};

class LocalAccountIdentity : public AccountIdentity
{
public:
    LocalAccountIdentity() = default;

    juce::String getCreatorId() const override;

    // An empty object id counts as logged out.
    void logIn (const juce::String& userObjectId);
    void logOut();

private:
    mutable juce::CriticalSection lock;
    juce::String objectId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocalAccountIdentity)
};
