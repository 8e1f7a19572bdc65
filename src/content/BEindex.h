// The entity index: one entity per artist, product, effect, product type and select type of the content
// database, in maps by id, with the effects of each product and the links between the entities.
#pragma once

#include "entities/BusinessEntities.h"
#include "storage/DBalQueries.h"

#include <map>

/*  Every builder empties its map and fills it again from the database, holding the lock for writing for
    its whole run; a thread that already holds it (the cache's rebuild, the database transfer) re-enters
    it. The joins link entities of the maps as they are. Rebuilding never changes an entity a reader
    still holds: each build makes new entities.

    Readers take the lock for reading while they look at the maps, and hold entities they keep by
    pointer. The static effect maps of BE_Product are written only under this lock for writing. */
class BEindex
{
public:
    explicit BEindex (appdatabase::DBalQueries& database);

    void initializeProductIndexFromDB();
    void initializeEffectIndexFromDB();

    // Artists by creator id with the ids of the products and effects they have presets for (first seen
    // first) and their segment kind folded over their presets. An artist without presets gets the id 0
    // in both lists and kind 0.
    void initializeArtistIndexFromDB();

    // Artists by creator id with name and editable flag only (the database transfer's lighter map).
    void initializeArtistIndexFromDBSimple();

    void initializeProductTypeIndexFromDB();
    void initializeSelectTypeIndexFromDB();

    // Replaces BE_Product's static maps: for each product of the product map with presets, the effects
    // that have presets of it (new entities, not those of the effect map) and their ids.
    void initializeEffectsForProductsFromDB();

    // Sets each artist's products and effects, parallel to its id lists; null where the map lacks the id.
    void joinArtists();

    // Sets each product's product type and select type; null where the map lacks the id.
    void joinProducts();

    // Reads the newest update time of the server content from the database, keeps and returns it;
    // empty text for a database without server content. Takes no lock of its own.
    juce::String getLatestUpdateTime();
    juce::String getLatestUpdateTimeAsRead() const; // the value the last call read

    // Look-ups under the read lock; null for an id the map lacks (creator ids compare exactly).
    BE_Artist::Ptr findArtist (const juce::String& creatorId) const;
    BE_Product::Ptr findProduct (int cmsId) const;
    BE_Effect::Ptr findEffect (int cmsId) const;

    appdatabase::DBalQueries& database;

    // The cache's index lock: guards the maps below and BE_Product's static maps.
    mutable juce::ReadWriteLock lock;

    std::map<int, BE_Product::Ptr> products;
    std::map<int, BE_Effect::Ptr> effects;
    std::map<juce::String, BE_Artist::Ptr> artists;
    std::map<int, BE_ProductType::Ptr> productTypes;
    std::map<int, BE_SelectType::Ptr> selectTypes;

private:
    mutable juce::CriticalSection latestUpdateTimeLock;
    juce::String latestUpdateTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BEindex)
};
