// The entity index: one entity per artist, product, effect, product type and select type of the content
// database, in maps by id, with the effects of each product and the links between the entities.
#pragma once

#include "content/ContentTransaction.h"
#include "entities/BusinessEntities.h"
#include "storage/DBalQueries.h"

#include <map>

class ProgressReceiver;

// One line of the preset import's summary: the new presets of one product and template.
struct CreateOrUpdateSonoplateResult
{
    juce::String productName; // empty when the product list has no product with the MIDI id
    int midiId = 0;
    juce::String templateName;
    juce::String templateText; // the template's family and type, or empty for an unknown template
    int count = 0;
};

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

    //==============================================================================
    /*  The writers of the database transfer: each walks the records from first (the root's first child;
        for presets the root itself) while their tag is the kind's record tag exactly, skips those that are
        not newer than the latest update time as read (unless forced) and upserts the rest. They run on
        the transfer's thread while it holds the lock for writing, inside the transaction it opened for
        the file. A null element writes nothing. */
    void updateDBEffect (juce::XmlElement* first, bool forced);

    // Also replaces the product's entry of BE_Product's effect-id map with the record's "a:Effects", and,
    // when the product row was inserted or changed, its effect-list rows (in a savepoint of their own).
    void updateDBProduct (juce::XmlElement* first, bool forced);

    void updateDBArtist (juce::XmlElement* first, bool forced);

    // Unpacks, validates (on the shared validator) and upserts each preset; a server preset never
    // replaces a user preset. With a receiver: progress every 500 records and a summary of the new and
    // updated presets in its resultInfo (appended after a blank line when it holds text already).
    void updateDBSonoplate (juce::XmlElement* root, bool forced, ProgressReceiver* receiver);

    // How long the writers wait out a database another process keeps busy.
    BusyRetry busyRetry;

    // Look-ups under the read lock; null for an id the map lacks (creator ids compare exactly).
    BE_Artist::Ptr findArtist (const juce::String& creatorId) const;
    BE_Product::Ptr findProduct (int cmsId) const;
    BE_Effect::Ptr findEffect (int cmsId) const;
    BE_ProductType::Ptr findProductType (int cmsId) const;
    BE_SelectType::Ptr findSelectType (int cmsId) const;

    // The enumerations: copies of the maps taken under the read lock, so a reader walks them while a
    // content thread rebuilds (the entities are shared, and a rebuild never changes one a reader holds).
    using Artists = std::map<juce::String, BE_Artist::Ptr>;
    using Products = std::map<int, BE_Product::Ptr>;
    using Effects = std::map<int, BE_Effect::Ptr>;
    using ProductTypes = std::map<int, BE_ProductType::Ptr>;
    using SelectTypes = std::map<int, BE_SelectType::Ptr>;

    Artists getArtists() const;
    Products getProducts() const;
    Effects getEffects() const;
    ProductTypes getProductTypes() const;
    SelectTypes getSelectTypes() const;

    appdatabase::DBalQueries& database;

    // The cache's index lock: guards the maps below and BE_Product's static maps.
    mutable juce::ReadWriteLock lock;

private:
    // Only under the lock: written by the builders and writers, read through the look-ups and
    // enumerations above.
    Products products;
    Effects effects;
    Artists artists;
    ProductTypes productTypes;
    SelectTypes selectTypes;

    mutable juce::CriticalSection latestUpdateTimeLock;
    juce::String latestUpdateTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BEindex)
};
