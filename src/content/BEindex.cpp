/*
 * Loads the content database into maps of shared entities, links the entities to each other and
 * answers look-ups by id. The builders fill the maps from database rows; the joins and the
 * effects-for-products builder then work from the maps as they stand, so the maps they read have
 * to be filled first. Builders and joins hold the index lock for writing, look-ups and map copies
 * hold it for reading. The latest update time is kept apart, under a small lock of its own.
 */
#include "content/BEindex.h"

#include "storage/EntityLookup.h"

namespace
{
// An artist's kind after one more preset row: only the exact words count here (any letter case),
// unlike a preset's own kind, which looks for them anywhere in its text.
int foldSegment (int kind, const juce::String& segment)
{
    // Kinds accumulate: a row "guitar" and a later row "bass" leave both set. A text such as "bass
    // guitar" equals neither word and changes nothing.
    if (segment.equalsIgnoreCase ("guitar"))
        return kind | SegmentKind::guitar;

    if (segment.equalsIgnoreCase ("bass"))
        return kind | SegmentKind::bass;

    return kind;
}
} // namespace

BEindex::BEindex (appdatabase::DBalQueries& databaseToRead)
    : database (databaseToRead)
{
}

void BEindex::initializeProductIndexFromDB()
{
    const juce::ScopedWriteLock writing (lock);
    products.clear();

    database.getProductMap ([this] (const appdatabase::ProductMapRow& row)
                            { products[row.cmsId] = appdatabase::request::GetProductMap::newProduct (row); });
}

void BEindex::initializeEffectIndexFromDB()
{
    const juce::ScopedWriteLock writing (lock);
    effects.clear();

    // Assignment by id means a later row with the same id would replace the earlier entity in the
    // map.
    database.getEffectMap ([this] (const appdatabase::EffectMapRow& row)
                           { effects[row.cmsId] = appdatabase::request::EffectColumnsQuery::newEffect (row); });
}

void BEindex::initializeArtistIndexFromDB()
{
    const juce::ScopedWriteLock writing (lock);
    artists.clear();

    // The rows of one artist come one after the other.
    BE_Artist::Ptr current;

    database.getArtistMap ([this, &current] (const appdatabase::ArtistMapRow& row)
                           {
                               // A new creator id starts a new entity. This relies on the row
                               // order: if an artist's rows were split up, the second group would
                               // make another entity and replace the first in the map, losing the
                               // ids gathered so far.
                               if (current == nullptr || current->creatorId != row.creatorId)
                               {
                                   current = new BE_Artist (row.creatorId, row.name, row.description, {}, 0, row.locationImageMain, row.canBeEdited ? 1 : 0);
                                   artists[row.creatorId] = current;
                               }

                               // The two id lists drop repeats separately, so they are not
                               // parallel to each other: rows with effect 5, product 1 and effect
                               // 5, product 2 give the effects {5} and the products {1, 2}.
                               current->effectIds.addIfNotAlreadyThere (row.effectId);
                               current->productIds.addIfNotAlreadyThere (row.productId);
                               current->segmentKind = foldSegment (current->segmentKind, row.segment); });
}

void BEindex::initializeArtistIndexFromDBSimple()
{
    const juce::ScopedWriteLock writing (lock);
    database.getArtistMapSimple (artists);
}

void BEindex::initializeProductTypeIndexFromDB()
{
    const juce::ScopedWriteLock writing (lock);
    productTypes.clear();

    database.getProductTypeMap ([this] (const appdatabase::ProductTypeMapRow& row)
                                { productTypes[row.cmsId] = new BE_ProductType (row.cmsId, row.name, row.locationImageBeamButtonOverlay, row.locationImageSendButtonOverlay); });
}

void BEindex::initializeSelectTypeIndexFromDB()
{
    const juce::ScopedWriteLock writing (lock);
    selectTypes.clear();

    database.getSelectTypeMap ([this] (const appdatabase::SelectTypeMapRow& row)
                               {
                                   BE_SelectType::Ptr selectType = new BE_SelectType();
                                   selectType->cmsId = row.cmsId;
                                   selectType->description = row.description;
                                   selectType->locationImage = row.locationImage;
                                   selectTypes[row.cmsId] = selectType; });
}

void BEindex::initializeEffectsForProductsFromDB()
{
    const juce::ScopedWriteLock writing (lock);
    // Both maps are built aside and handed over together at the end, so the effects and their ids
    // stay in step.
    std::map<int, juce::Array<BE_Effect::Ptr>> effectsForProduct;
    std::map<int, juce::Array<int>> effectIdsForProduct;

    // Walks the product map, so the product index must be loaded before this runs; an empty map
    // leaves both static maps empty.
    for (const auto& [cmsId, product] : products)
    {
        juce::Array<BE_Effect::Ptr> found;
        database.getEffectsForProduct (found, cmsId);

        // Leaving here, before the maps are indexed, keeps a product without effects out of both
        // of them.
        if (found.isEmpty())
            continue;

        auto& ids = effectIdsForProduct[cmsId];

        for (const auto& effect : found)
            ids.add (effect->cmsId);

        // The move empties found, so the ids have to be collected before it.
        effectsForProduct[cmsId] = std::move (found);
    }

    BE_Product::setProductMaps (std::move (effectsForProduct), std::move (effectIdsForProduct));
}

void BEindex::joinArtists()
{
    const juce::ScopedWriteLock writing (lock);

    // Replaced, not appended to: the picture download joins again without rebuilding the artists.
    for (const auto& [creatorId, artist] : artists)
    {
        artist->products.clearQuick();
        artist->effects.clearQuick();

        // A missing product is added as null rather than skipped, so products[i] still belongs to
        // productIds[i]. The effects below follow the same rule.
        for (const auto id : artist->productIds)
            artist->products.add (appdatabase::findEntity (products, id));

        for (const auto id : artist->effectIds)
            artist->effects.add (appdatabase::findEntity (effects, id));
    }
}

void BEindex::joinProducts()
{
    const juce::ScopedWriteLock writing (lock);

    for (const auto& [cmsId, product] : products)
    {
        // Both links are set anew on each run, so joining again after the type maps were rebuilt
        // replaces links to the old entities.
        product->productType = appdatabase::findEntity (productTypes, product->productTypeId);
        product->selectType = appdatabase::findEntity (selectTypes, product->selectTypeId);
    }
}

juce::String BEindex::getLatestUpdateTime()
{
    // The query fills a local text first, so the small lock is held only for the assignment and a
    // reader of the kept value never waits for the database.
    juce::String read;
    database.getLatestUpdateTime (read);

    const juce::ScopedLock holding (latestUpdateTimeLock);
    latestUpdateTime = read;
    return read;
}

juce::String BEindex::getLatestUpdateTimeAsRead() const
{
    const juce::ScopedLock holding (latestUpdateTimeLock);
    return latestUpdateTime;
}

BE_Artist::Ptr BEindex::findArtist (const juce::String& creatorId) const
{
    const juce::ScopedReadLock reading (lock);
    return appdatabase::findEntity (artists, creatorId);
}

BE_Product::Ptr BEindex::findProduct (int cmsId) const
{
    const juce::ScopedReadLock reading (lock);
    return appdatabase::findEntity (products, cmsId);
}

BE_Effect::Ptr BEindex::findEffect (int cmsId) const
{
    const juce::ScopedReadLock reading (lock);
    return appdatabase::findEntity (effects, cmsId);
}

BE_ProductType::Ptr BEindex::findProductType (int cmsId) const
{
    const juce::ScopedReadLock reading (lock);
    return appdatabase::findEntity (productTypes, cmsId);
}

BE_SelectType::Ptr BEindex::findSelectType (int cmsId) const
{
    const juce::ScopedReadLock reading (lock);
    return appdatabase::findEntity (selectTypes, cmsId);
}

BEindex::Artists BEindex::getArtists() const
{
    const juce::ScopedReadLock reading (lock);
    // The copy is made before the lock is released. It copies the map and its pointers, not the
    // entities, so a caller can walk it without a lock while the index is rebuilt.
    return artists;
}

BEindex::Products BEindex::getProducts() const
{
    const juce::ScopedReadLock reading (lock);
    return products;
}

BEindex::Effects BEindex::getEffects() const
{
    const juce::ScopedReadLock reading (lock);
    return effects;
}

BEindex::ProductTypes BEindex::getProductTypes() const
{
    const juce::ScopedReadLock reading (lock);
    return productTypes;
}

BEindex::SelectTypes BEindex::getSelectTypes() const
{
    const juce::ScopedReadLock reading (lock);
    return selectTypes;
}
