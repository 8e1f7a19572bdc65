/*
 * Checks how database rows become entities that point at each other: artists with their kinds and
 * id lists, products with their types, and effects per product. Most tests adjust rows where
 * needed, rebuild the index and look entities up by id. A rebuild first fills one map per kind of
 * entity and then joins them, and the joins depend on the maps being there. Later tests hold
 * entities or copies of maps across a rebuild and compare them with the new build.
 */
#include "ContentTestSupport.h"

#include "content/BEindex.h"

namespace
{
using contenttest::fx::anna;
namespace fx = contenttest::fx;

// Adds an index to the database fixture. The index is built on *db, so it is made after the
// database and has to go before it.
class EntityIndex : public contenttest::ContentDatabase
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because *db is dereferenced on the next line.
        ContentDatabase::SetUp();
        index = std::make_unique<BEindex> (*db);
    }

    void TearDown() override
    {
        // The reverse order of SetUp: the index must not outlive the database it was built on.
        index.reset();
        ContentDatabase::TearDown();
    }

    void rebuild()
    {
        // Held over the whole sequence, so a thread that takes the same lock for reading cannot
        // meet entities whose links are not set yet.
        const juce::ScopedWriteLock writing (index->lock);
        index->initializeArtistIndexFromDB();
        index->initializeProductIndexFromDB();
        index->initializeEffectIndexFromDB();
        index->initializeProductTypeIndexFromDB();
        index->initializeSelectTypeIndexFromDB();
        index->initializeEffectsForProductsFromDB();
        // The joins come last because they look entities up by id. With a map still empty, an id
        // would find nothing and leave a null link.
        index->joinArtists();
        index->joinProducts();
    }

    // A failed ASSERT_TRUE returns from this helper only. The calling test goes on and fails later
    // at the artist it cannot find.
    void addArtist (const juce::String& creatorId, const juce::String& name)
    {
        appdatabase::ArtistRecord artist;
        artist.creatorId = creatorId;
        artist.name = name;
        artist.created = artist.updated = "2024-01-01T00:00:00.000Z";
        artist.graphicsUpdated = appdatabase::timeZeroText();
        ASSERT_TRUE (db->createOrUpdateArtist (artist));
    }

    // The id serves as the name too. The segment is free text, from which the artist's kind is
    // worked out during a rebuild.
    void addPreset (const juce::String& id, const juce::String& creatorId, int productId, int effectId, const juce::String& segment)
    {
        appdatabase::SonoplateRecord preset;
        preset.id = id;
        preset.creatorId = creatorId;
        preset.productId = productId;
        preset.effectId = effectId;
        preset.segment = segment;
        preset.name = id;
        preset.data = testsupport::presetData (7);
        preset.created = preset.updated = "2024-01-01T00:00:00.000Z";
        ASSERT_TRUE (db->createOrUpdateSonoplate (preset));
    }

    // Turns a JUCE array into a vector, which GoogleTest can compare with the expected list and
    // print when they differ.
    static std::vector<int> ids (const juce::Array<int>& array) { return { array.begin(), array.end() }; }

    std::unique_ptr<BEindex> index;
};

// The kind folds the segments of all an artist's presets; the id lists keep the order the rows first
// name them in (the reader's grouping: by effect, then product).
TEST_F (EntityIndex, ArtistsCarryTheirPresetsKindsAndIds)
{
    addArtist ("a-mixed", "Mixed Pair");
    addPreset ("sp-mixed-1", "a-mixed", fx::bassX, fx::chorusTwin, "bass guitar");
    // Upper case is deliberate: segments are compared without regard to case, so "GUITAR" alone
    // makes this artist a guitar one.
    addPreset ("sp-mixed-2", "a-mixed", fx::ostrelPedal, fx::chorusTwin, "GUITAR");
    addArtist ("a-plain", "Plain Pair");
    addPreset ("sp-plain-1", "a-plain", fx::bassX, fx::drive, "none of them");
    // Gives an artist of the named content a second product, under an effect that still has to be
    // listed once.
    addPreset ("sp-same-2b", fx::sameTwo, fx::ostrelPedal, fx::chorusTwin, "Bass");
    rebuild();

    struct Case
    {
        juce::String creatorId;
        int kind;
        // Effect goes before product in the order. Both presets of "a-mixed" share an effect, so
        // the product decides and ostrelPedal leads although its preset was added second. For anna
        // the effects differ, and bassX leads because it belongs to drive, which comes before
        // harmony.
        std::vector<int> productIds;
        std::vector<int> effectIds;
    };

    // clang-format off
    const Case cases[] = {
        { fx::sameOne,  SegmentKind::guitar,        { fx::ostrelPedal },            { fx::harmony } },
        { fx::anna,     SegmentKind::guitarAndBass, { fx::bassX, fx::ostrelPedal }, { fx::drive, fx::harmony } },
        { fx::sameTwo,  SegmentKind::bass,          { fx::ostrelPedal, fx::bassX }, { fx::chorusTwin } },
        { fx::quiet,    SegmentKind::none,          { 0 },                          { 0 } },
        { "a-mixed",    SegmentKind::guitar,        { fx::ostrelPedal, fx::bassX }, { fx::chorusTwin } }, // "bass guitar" is neither word
        { "a-plain",    SegmentKind::none,          { fx::bassX },                  { fx::drive } },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.creatorId);
        const auto artist = index->findArtist (c.creatorId);
        // Stops the test before a null artist is dereferenced.
        ASSERT_NE (nullptr, artist);
        EXPECT_EQ (c.kind, artist->segmentKind);
        EXPECT_EQ (c.productIds, ids (artist->productIds));
        EXPECT_EQ (c.effectIds, ids (artist->effectIds));

        // Joined in parallel to the ids; an id without an entity gives a null entry.
        ASSERT_EQ (artist->productIds.size(), artist->products.size());
        ASSERT_EQ (artist->effectIds.size(), artist->effects.size());

        // Compares addresses, not names: the link must be the very object the index hands out. For
        // an id without an entity both sides are null.
        for (int i = 0; i < artist->productIds.size(); ++i)
            EXPECT_EQ (index->findProduct (artist->productIds[i]).get(), artist->products[i].get());

        for (int i = 0; i < artist->effectIds.size(); ++i)
            EXPECT_EQ (index->findEffect (artist->effectIds[i]).get(), artist->effects[i].get());
    }

    // An artist without presets has the single id 0 in each list, not empty lists. No entity has
    // that id, so the lists of links hold one null entry, and code that walks them has to check
    // each entry.
    const auto quiet = index->findArtist (fx::quiet);
    EXPECT_EQ (nullptr, quiet->products[0]);
    EXPECT_EQ (nullptr, quiet->effects[0]);

    // Two artists of one name stay two; ids compare exactly.
    EXPECT_EQ ("Same Name", index->findArtist (fx::sameOne)->name);
    EXPECT_EQ ("Same Name", index->findArtist (fx::sameTwo)->name);
    EXPECT_EQ (nullptr, index->findArtist ("A-ANNA"));
    EXPECT_EQ ("plays harmonies", index->findArtist (anna)->description);
}

TEST_F (EntityIndex, ProductsEffectsAndTypesAreLinked)
{
    // Neither type id exists. The change is made before the rebuild, because the index takes rows
    // in only when it is built.
    ASSERT_EQ (SQLITE_OK, exec ("UPDATE product SET productTypeId=99, selectTypeId=98 WHERE cmsId=" + juce::String (fx::silentBox)));
    rebuild();

    // All products are counted, the one with the unknown types included.
    EXPECT_EQ (4u, index->getProducts().size());
    EXPECT_EQ (5u, index->getEffects().size());
    EXPECT_EQ (2u, index->getProductTypes().size());
    EXPECT_EQ (2u, index->getSelectTypes().size());

    const auto ostrel = index->findProduct (fx::ostrelPedal);
    ASSERT_NE (nullptr, ostrel);
    EXPECT_EQ ("Ostrel Pedal", ostrel->name);
    EXPECT_TRUE (ostrel->canBeEdited);
    // The product and the index share one type object; an equal copy would fail here.
    EXPECT_EQ (index->findProductType (fx::pedalType).get(), ostrel->productType.get());
    EXPECT_EQ (index->findSelectType (fx::stompSelect).get(), ostrel->selectType.get());
    EXPECT_EQ ("Pedal", ostrel->productType->name);
    EXPECT_EQ ("Stomp boxes", ostrel->selectType->description);
    EXPECT_TRUE (index->findProduct (fx::bassA)->isMultiEffectVersionProduct);

    const auto silent = index->findProduct (fx::silentBox);
    // An unknown type id leaves the link null and does not drop the product, so callers have to
    // check both links before using them.
    EXPECT_EQ (nullptr, silent->productType);
    EXPECT_EQ (nullptr, silent->selectType);

    EXPECT_EQ ("Chorus", index->findEffect (fx::chorus)->name);
    EXPECT_FALSE (index->findEffect (fx::chorus)->canBeEdited);

    // Effects per product: those with presets of it, one per name; none for a product without presets.
    const auto namesOf = [] (int productId)
    {
        juce::StringArray names;

        for (const auto& effect : BE_Product::getEffectsForProduct (productId))
            names.add (effect->name);

        return names.joinIntoString (",");
    };

    EXPECT_EQ ("Harmony", namesOf (fx::ostrelPedal));
    // The effects come in order of name, and the ids checked below follow the same order.
    EXPECT_EQ ("Chorus,Chorus Twin,Drive", namesOf (fx::bassX));
    EXPECT_EQ ("", namesOf (fx::silentBox));
    const auto bassXIds = BE_Product::getEffectIdsForProduct (fx::bassX);
    EXPECT_EQ ((std::vector<int> { fx::chorus, fx::chorusTwin, fx::drive }), ids (bassXIds));
}

TEST_F (EntityIndex, AnEmptyDatabaseGivesEmptyMaps)
{
    rebuild(); // the named content first, so the empty build has something to replace
    // Makes sure the lists were filled, since finding them empty at the end would otherwise prove
    // nothing.
    EXPECT_FALSE (BE_Product::getEffectsForProduct (fx::ostrelPedal).isEmpty());

    // The old index goes before its database is replaced, and a new one is made on the new *db.
    index.reset();
    useEmptyDatabase();
    index = std::make_unique<BEindex> (*db);
    rebuild();

    EXPECT_TRUE (index->getProducts().empty());
    EXPECT_TRUE (index->getEffects().empty());
    EXPECT_TRUE (index->getArtists().empty());
    EXPECT_TRUE (index->getProductTypes().empty());
    EXPECT_TRUE (index->getSelectTypes().empty());
    // These calls are static and do not go through index, so they would still show the first build
    // if building from no rows did not clear their lists.
    EXPECT_TRUE (BE_Product::getEffectsForProduct (fx::ostrelPedal).isEmpty());
    EXPECT_TRUE (BE_Product::getEffectIdsForProduct (fx::ostrelPedal).isEmpty());
    // Without rows the time is an empty string, so callers cannot count on a date.
    EXPECT_EQ ("", index->getLatestUpdateTime());
}

TEST_F (EntityIndex, ALatestUpdateTimeIsKept)
{
    // No rebuild comes before this: both times can be had without the entity maps.
    EXPECT_EQ (fx::latestServerTime, index->getLatestUpdateTime());
    EXPECT_EQ (fx::latestServerTime, index->getLatestUpdateTimeAsRead());
}

// A rebuild makes new entities equal to the old ones; holders of the old ones keep them intact.
TEST_F (EntityIndex, ARebuildLeavesHeldEntitiesAlone)
{
    rebuild();
    const auto oldArtist = index->findArtist (anna);
    const auto oldProduct = index->findProduct (fx::ostrelPedal);
    const auto oldEffect = index->findEffect (fx::harmony);
    // Held apart from its product, to show that a linked type stays intact too.
    const auto oldProductType = oldProduct->productType;

    rebuild();
    const auto newArtist = index->findArtist (anna);
    const auto newProduct = index->findProduct (fx::ostrelPedal);

    // Different addresses show that entities are replaced and not updated in place, which is what
    // lets holders go on reading the old ones.
    EXPECT_NE (oldArtist.get(), newArtist.get());
    EXPECT_NE (oldProduct.get(), newProduct.get());
    EXPECT_NE (oldEffect.get(), index->findEffect (fx::harmony).get());

    EXPECT_EQ (oldArtist->name, newArtist->name);
    EXPECT_EQ (oldArtist->segmentKind, newArtist->segmentKind);
    EXPECT_EQ (ids (oldArtist->productIds), ids (newArtist->productIds));
    EXPECT_EQ (oldProduct->name, newProduct->name);
    EXPECT_EQ (oldProductType->name, newProduct->productType->name);

    // The old ones still point at their own build.
    EXPECT_EQ (oldArtist->productIds.size(), oldArtist->products.size());
    // Entry 1 because anna's product ids are bassX, then ostrelPedal.
    EXPECT_EQ ("Ostrel Pedal", oldArtist->products[1]->name);
    EXPECT_EQ ("Pedal", oldProductType->name);
}

// An enumeration is a copy: walking it while the index is rebuilt (here, after a row went) is safe and
// shows the build it was taken from; the next one shows the new build.
TEST_F (EntityIndex, EnumerationsAreCopiesOfOneBuild)
{
    rebuild();
    const auto artists = index->getArtists();
    const auto products = index->getProducts();
    ASSERT_EQ (1u, artists.count (anna));
    // The map is a copy but its entries are not: it points at the same entities as the index.
    EXPECT_EQ (artists.at (anna).get(), index->findArtist (anna).get());

    // Her presets are removed along with the artist row. The index notices neither until the
    // rebuild.
    ASSERT_EQ (SQLITE_OK, exec ("DELETE FROM sonoplate WHERE creatorId='" + anna + "'"));
    ASSERT_EQ (SQLITE_OK, exec ("DELETE FROM artist WHERE creatorId='" + anna + "'"));
    rebuild();

    EXPECT_EQ (1u, artists.count (anna));
    EXPECT_EQ (0u, index->getArtists().count (anna));
    // Exactly one artist fewer than in the copy, while the number of products is unchanged.
    EXPECT_EQ (artists.size() - 1, index->getArtists().size());
    EXPECT_EQ (products.size(), index->getProducts().size());
    EXPECT_EQ (index->getEffects().size(), 5u);
    EXPECT_EQ (index->getProductTypes().size(), 2u);
    EXPECT_EQ (index->getSelectTypes().size(), 2u);
}

// A join again without a rebuild of the artists (the picture download does this) keeps the lists
// parallel to the ids instead of appending a second copy.
TEST_F (EntityIndex, JoiningAgainReplacesTheLinks)
{
    rebuild();
    // Replaces the product objects only. The artists still point at the former ones and the new
    // products have no types, so both joins are needed again.
    index->initializeProductIndexFromDB();
    index->joinArtists();
    index->joinProducts();

    const auto artist = index->findArtist (anna);
    // Two products as before; appending to the old links would give four.
    ASSERT_EQ (2, artist->products.size());
    // The link has moved on to the new product object and no longer points at the one from the
    // first build.
    EXPECT_EQ (index->findProduct (fx::bassX).get(), artist->products[0].get());
    EXPECT_NE (nullptr, index->findProduct (fx::bassX)->productType);
}

TEST_F (EntityIndex, TheSimpleArtistMapHoldsNamesOnly)
{
    {
        // The block releases the write lock before the lookups. No joins follow, since this map
        // has no ids to join.
        const juce::ScopedWriteLock writing (index->lock);
        index->initializeArtistIndexFromDBSimple();
    }

    const auto artist = index->findArtist (anna);
    ASSERT_NE (nullptr, artist);
    EXPECT_EQ ("Anna Arc", artist->name);
    // The list is empty here, unlike after a full build, where even an artist without presets has
    // the id 0.
    EXPECT_TRUE (artist->productIds.isEmpty());
    EXPECT_EQ (SegmentKind::none, artist->segmentKind);
    EXPECT_TRUE (index->findArtist (fx::templates)->canBeEdited);
}
} // namespace
