// How the preset readers find the artist, product and effect entities of a preset: the content cache
// implements the lookup; LocalEntityIndex is a plain in-memory one.
#pragma once

#include "entities/BusinessEntities.h"

#include <map>

namespace appdatabase
{
// The entity stored under key in an id map of entity pointers, or null.
template <typename Map, typename Key>
typename Map::mapped_type findEntity (const Map& map, const Key& key)
{
    const auto found = map.find (key);
    return found != map.end() ? found->second : nullptr;
}

/*  Each look-up takes the index's read lock for its own duration only and gives null when the index
    lacks the id. Callable from any thread; a thread that holds the index's write lock may call them
    too (juce::ReadWriteLock lets a writer read). Lock order: the storage write lock (WriteTransaction.h)
    before the index's lock, never the other way round: a thread that holds the index's write lock
    takes no storage write lock it does not already hold. */
class EntityLookup
{
public:
    virtual ~EntityLookup() = default;

    // Exact, case-sensitive match of the creator id.
    virtual BE_Artist::Ptr getArtistById (const juce::String& creatorId) const = 0;
    virtual BE_Product::Ptr getProductByCmsId (int cmsId) const = 0;
    virtual BE_Effect::Ptr getEffectByCmsId (int cmsId) const = 0;
};

// Three maps under one read-write lock. Serves the storage until the content cache takes its place,
// and the tests.
class LocalEntityIndex : public EntityLookup
{
public:
    LocalEntityIndex() = default;

    BE_Artist::Ptr getArtistById (const juce::String& creatorId) const override;
    BE_Product::Ptr getProductByCmsId (int cmsId) const override;
    BE_Effect::Ptr getEffectByCmsId (int cmsId) const override;

    // Each replaces an entity stored under the same id; a null entity is ignored.
    void addArtist (BE_Artist::Ptr artist);
    void addProduct (BE_Product::Ptr product);
    void addEffect (BE_Effect::Ptr effect);
    void clear();

    // The lock the look-ups take for reading. A writer that rewrites the database and the index as one
    // step holds it for writing throughout, and takes the storage write lock before it.
    juce::ReadWriteLock& getLock() const noexcept { return lock; }

private:
    mutable juce::ReadWriteLock lock;
    std::map<juce::String, BE_Artist::Ptr> artists;
    std::map<int, BE_Product::Ptr> products;
    std::map<int, BE_Effect::Ptr> effects;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocalEntityIndex)
};
} // namespace appdatabase
