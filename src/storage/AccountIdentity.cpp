/*
 * Keeps the current user's object id behind a lock and answers the creator id from it, falling
 * back to localCreatorId while it is empty.
 */
#include "storage/AccountIdentity.h"

const juce::String AccountIdentity::localCreatorId { "local" };

juce::String LocalAccountIdentity::getCreatorId() const
{
    const juce::ScopedLock holding (lock);
    return objectId.isNotEmpty() ? objectId : localCreatorId;
}

void LocalAccountIdentity::logIn (const juce::String& userObjectId)
{
    const juce::ScopedLock holding (lock);
    objectId = userObjectId;
}

void LocalAccountIdentity::logOut()
{
    const juce::ScopedLock holding (lock);
    objectId.clear();
}
