/*
 * Holds artists, products and effects in memory, each under the id it carried when it was added; a
 * later change of that id does not move the entry. Look-ups share the lock while additions and
 * clear take it exclusively, so no look-up meets a half-made change.
 */
#include "storage/EntityLookup.h"

namespace appdatabase
{
BE_Artist::Ptr LocalEntityIndex::getArtistById (const juce::String& creatorId) const
{
    const juce::ScopedReadLock reading (lock);
    return findEntity (artists, creatorId);
}

BE_Product::Ptr LocalEntityIndex::getProductByCmsId (int cmsId) const
{
    const juce::ScopedReadLock reading (lock);
    return findEntity (products, cmsId);
}

BE_Effect::Ptr LocalEntityIndex::getEffectByCmsId (int cmsId) const
{
    const juce::ScopedReadLock reading (lock);
    return findEntity (effects, cmsId);
}

void LocalEntityIndex::addArtist (BE_Artist::Ptr artist)
{
    if (artist == nullptr)
        return;

    const juce::ScopedWriteLock writing (lock);
    // The key is copied before the move, which may leave artist null: its id could not be read
    // after that.
    const auto key = artist->creatorId;
    artists[key] = std::move (artist);
}

void LocalEntityIndex::addProduct (BE_Product::Ptr product)
{
    if (product == nullptr)
        return;

    const juce::ScopedWriteLock writing (lock);
    const auto key = product->cmsId;
    products[key] = std::move (product);
}

void LocalEntityIndex::addEffect (BE_Effect::Ptr effect)
{
    if (effect == nullptr)
        return;

    const juce::ScopedWriteLock writing (lock);
    const auto key = effect->cmsId;
    effects[key] = std::move (effect);
}

void LocalEntityIndex::clear()
{
    const juce::ScopedWriteLock writing (lock);
    artists.clear();
    products.clear();
    effects.clear();
}
} // namespace appdatabase
