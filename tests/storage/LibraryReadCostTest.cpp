// What the library's levels of one artist's presets cost the database: an artist's presets of a product,
// and the templates of an effect and its first template name, take as many of SQLite's steps after other artists have filled the
// product many times over as before, since a level reads the rows it shows, not the product's. An
// effect's level of artists reads one preset for each artist it shows, and passes over none of the
// user's own presets of the effect; a product's level of artists likewise.
#include "StorageTestSupport.h"

#include "storage/WriteTransaction.h"
#include "support/QueryWork.h"

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using appdatabase::request::SonoplateList;

constexpr int noEffect = INT_MAX;
constexpr int product = 30000;
constexpr int effect = 20000; // the product's first
const juce::String artist = "artist-0000";

class LibraryReadCost : public storagetest::FacadeOnNamedDatabase
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (root.createDirectory());
        testsupport::SyntheticExtras extras;
        extras.templatePresets = true;
        ASSERT_TRUE (testsupport::createSyntheticDatabase (databaseFile(), 400, extras)); // eight artists and the templates
        openStorage();
    }

    // The steps read ran and the rows it gave.
    std::pair<long long, int> costOf (const std::function<int()>& read)
    {
        QueryWork work (storage->database->getHandle());
        const int rows = read();
        return { work.stop(), rows };
    }

    // The user's own presets of the product and its first effect.
    void fillTheEffectWithUserPresets (int count)
    {
        auto& db = *storage->database;
        appdatabase::ScopedWriteTransaction transaction (db);

        for (int i = 0; i < count; ++i)
            ASSERT_TRUE (db.createUserSonoplate ({ juce::String::formatted ("mine-%05d", i), "local", effect, product, 10, "Template 20000", "Mine " + juce::String (i), "", testsupport::presetData (i), 1, false, "", "" }));

        ASSERT_TRUE (transaction.commit());
    }

    // More presets of the artist read in the product's first effect, a third of them favourites, half
    // of them guitar presets; stored after the artist's own, so that its first stays first.
    void fillTheEffectByTheArtist (int count)
    {
        auto& db = *storage->database;
        appdatabase::ScopedWriteTransaction transaction (db);

        for (int i = 0; i < count; ++i)
        {
            appdatabase::SonoplateRecord preset;
            preset.id = juce::String::formatted ("more-%05d", i);
            preset.creatorId = artist;
            preset.productId = product;
            preset.effectId = effect;
            preset.modelId = 10;
            preset.sonoplateEffectName = "Template 20000";
            preset.name = "More " + juce::String (i);
            preset.segment = i % 2 == 0 ? "Guitar" : "Bass";
            preset.data = testsupport::presetData (i);
            ASSERT_TRUE (db.createOrUpdateSonoplate (preset));

            if (i % 3 == 0)
            {
                ASSERT_TRUE (db.updateSonoplateFavorite (preset.id, true));
            }
        }

        ASSERT_TRUE (transaction.commit());
    }

    // A level of artists of the product's first effect (read): the user's own presets of the effect cost
    // it nothing, and of the artist's many presets only the one standing for the artist is read.
    void expectOnePresetReadForEachArtistShown (const std::function<void (SonoplateStorage&, appdatabase::request::SonoplateGroupHeads&)>& read)
    {
        struct Level
        {
            juce::String firsts; // each artist's name and the preset standing for it
            std::map<juce::String, int> sizes;
            long long steps = 0;
            long long pages = 0;
        };

        const std::pair<std::string, int> filters[] = { { "all", 0 }, { "favourites", 1 }, { "guitar", 3 } };

        const auto measureAll = [&]
        {
            std::vector<Level> levels;

            for (const auto& [name, filter] : filters)
            {
                storage->requestFilters = {};
                storage->requestFilters.listFilter = filter;
                appdatabase::request::SonoplateGroupHeads heads;
                QueryWork work (storage->database->getHandle());
                read (*storage, heads);
                Level level;
                level.pages = work.pages();
                level.steps = work.stop();
                juce::StringArray firsts;

                for (const auto& [artistName, head] : heads)
                {
                    firsts.add (artistName + ": " + (head.first != nullptr ? head.first->id : juce::String ("(none)")));
                    level.sizes[artistName] = head.size;
                }

                level.firsts = firsts.joinIntoString (" | ");
                levels.push_back (level);
            }

            return levels;
        };

        const auto before = measureAll();
        fillTheEffectWithUserPresets (2000);
        const auto withUserPresets = measureAll();
        constexpr int more = 2000;
        fillTheEffectByTheArtist (more);
        const auto withMore = measureAll();

        for (size_t i = 0; i < std::size (filters); ++i)
        {
            SCOPED_TRACE (filters[i].first);
            EXPECT_FALSE (before[i].firsts.isEmpty()) << "the level shows the artist";
            EXPECT_GT (before[i].steps, 0) << "the counter does not count";

            // The user's presets of the effect are no row of the level and cost it nothing.
            EXPECT_EQ (withUserPresets[i].firsts, before[i].firsts);
            EXPECT_EQ (withUserPresets[i].sizes, before[i].sizes);
            EXPECT_LE (withUserPresets[i].steps, before[i].steps + before[i].steps / 10) << before[i].steps << " steps before, " << withUserPresets[i].steps << " after";

            // The artist's presets are counted, and the one standing for the artist is all that is read of
            // them: the rest are entries of an index, many to a page, where each row read costs a page.
            EXPECT_EQ (withMore[i].firsts, before[i].firsts);
            EXPECT_GT (withMore[i].sizes.at ("Artist 0000"), before[i].sizes.at ("Artist 0000") + more / 4);
            EXPECT_LT (withMore[i].pages - withUserPresets[i].pages, more / 10) << withUserPresets[i].pages << " pages before, " << withMore[i].pages << " after";
        }
    }

    // The list filter, and nothing selected but the product given (INT_MAX: none).
    void selectOnly (int listFilter, int productId)
    {
        storage->requestFilters = {};
        storage->requestFilters.listFilter = listFilter;
        storage->setSelectedArtist ("");
        storage->setSelectedProduct (productId);
        storage->setSelectedEffect (noEffect);
    }

    // Presets of the product by every artist but the one read, the artist's own left as they are.
    void fillTheProductByOtherArtists (int count)
    {
        auto& db = *storage->database;
        appdatabase::ScopedWriteTransaction transaction (db);

        for (int i = 0; i < count; ++i)
        {
            appdatabase::SonoplateRecord preset;
            preset.id = juce::String::formatted ("other-%05d", i);
            preset.creatorId = juce::String::formatted ("artist-%04d", 1 + i % 7);
            preset.productId = product;
            preset.effectId = effect + i % 3;
            preset.modelId = 10;
            preset.sonoplateEffectName = "Template " + juce::String (preset.effectId);
            preset.name = "Other " + juce::String (i);
            preset.segment = i % 2 == 0 ? "Guitar" : "Bass";
            preset.data = testsupport::presetData (i);
            ASSERT_TRUE (db.createOrUpdateSonoplate (preset));
        }

        ASSERT_TRUE (transaction.commit());
    }
};

TEST_F (LibraryReadCost, AnArtistsPresetsCostTheSameHoweverFullTheProductIs)
{
    struct Case
    {
        std::string name;
        int listFilter;
        bool editableOnly;
        int effectId;
        std::function<int (SonoplateStorage&, int)> read;
    };

    const auto full = [] (SonoplateStorage& s, int effectId)
    {
        SonoplateList out;
        s.getSonoplatesForArtistAndProduct (out, artist, product, effectId);
        return out.size();
    };
    const auto withoutData = [] (SonoplateStorage& s, int effectId)
    {
        SonoplateList out;
        s.getSonoplatesWithoutDataForArtistAndProduct (out, artist, product, effectId);
        return out.size();
    };
    const auto firstName = [] (SonoplateStorage& s, int effectId)
    { return s.getFirstSonoplateEffectNameForArtistAndProduct (artist, product, effectId).has_value() ? 1 : 0; };

    const auto templatesOfAnEffect = [] (SonoplateStorage& s, int effectId)
    {
        appdatabase::request::SonoplateGroupHeads groups;
        s.getSonoplatesForEffectGroupedByArtist (groups, effectId, product);
        int count = 0;

        for (const auto& [artistName, head] : groups)
            count += head.size;

        return count;
    };

    std::vector<Case> cases;

    for (const auto& [filterName, filter] : { std::pair<std::string, int> { "all", 0 }, { "favourites", 1 }, { "guitar", 3 } })
        for (const auto& [effectName, effectId] : { std::pair<std::string, int> { "every effect", noEffect }, { "one effect", effect } })
        {
            const auto name = filterName + ", " + effectName;
            cases.push_back ({ "presets, " + name, filter, false, effectId, full });
            cases.push_back ({ "presets without data, " + name, filter, false, effectId, withoutData });
            cases.push_back ({ "first template name, " + name, filter, false, effectId, firstName });
        }

    const auto firstTemplateOfAnEffect = [] (SonoplateStorage& s, int effectId)
    { return s.getFirstSonoplateEffectNameForEffectAndProduct (effectId, product).has_value() ? 1 : 0; };

    for (const int filter : { 0, 3 })
    {
        const auto name = ", filter " + std::to_string (filter);
        cases.push_back ({ "the templates of an effect" + name, filter, true, effect, templatesOfAnEffect });
        cases.push_back ({ "an effect's first template name" + name, filter, true, effect, firstTemplateOfAnEffect });
    }

    const auto measureAll = [&]
    {
        std::vector<std::pair<long long, int>> costs;

        for (const auto& c : cases)
        {
            storage->requestFilters = {};
            storage->requestFilters.listFilter = c.listFilter;
            storage->requestFilters.editableOnly = c.editableOnly;
            costs.push_back (costOf ([&]
                                     { return c.read (*storage, c.effectId); }));
        }

        return costs;
    };

    const auto before = measureAll();
    fillTheProductByOtherArtists (2000); // the product's ten presets of the artist among two hundred times as many
    const auto after = measureAll();
    int rowsSeen = 0;

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& [stepsBefore, rowsBefore] = before[i];
        const auto& [stepsAfter, rowsAfter] = after[i];
        EXPECT_EQ (rowsAfter, rowsBefore) << cases[i].name << ": the artist's presets did not change";
        EXPECT_GT (stepsBefore, 0) << cases[i].name << " ran nothing: the counter does not count";
        EXPECT_LE (stepsAfter, stepsBefore + stepsBefore / 10) << cases[i].name << ": " << stepsBefore << " steps before, " << stepsAfter << " after";
        rowsSeen += rowsBefore;
    }

    EXPECT_GT (rowsSeen, 20) << "the cases read the artist's presets";
}

TEST_F (LibraryReadCost, AnEffectsArtistsCostOnePresetForEachArtistShown)
{
    expectOnePresetReadForEachArtistShown ([] (SonoplateStorage& s, appdatabase::request::SonoplateGroupHeads& heads)
                                           { s.getSonoplatesForEffectGroupedByArtist (heads, effect, product); });
}

// The product's level of artists, shown for a product without a level of effects.
TEST_F (LibraryReadCost, AProductsArtistsCostOnePresetForEachArtistShown)
{
    expectOnePresetReadForEachArtistShown ([] (SonoplateStorage& s, appdatabase::request::SonoplateGroupHeads& heads)
                                           { s.getSonoplatesForProductGroupedByArtist (heads, product); });
}
// The presets of a product with no artist selected: the user's own presets of the product are none of
// them, and cost the level nothing.
TEST_F (LibraryReadCost, AProductsPresetsCostNothingForTheUsersOwnPresetsOfIt)
{
    const std::pair<std::string, int> filters[] = { { "all", 0 }, { "favourites", 1 }, { "guitar", 3 } };

    const auto measureAll = [&]
    {
        std::vector<std::pair<juce::StringArray, std::pair<long long, long long>>> levels;

        for (const auto& [name, filter] : filters)
        {
            selectOnly (filter, product);
            SonoplateList presets;
            QueryWork work (storage->database->getHandle());
            storage->getSelectedSonoplates (presets);
            const auto pages = work.pages();
            levels.push_back ({ storagetest::idsOf (presets), { work.stop(), pages } });
        }

        return levels;
    };

    const auto before = measureAll();
    fillTheEffectWithUserPresets (2000);
    const auto after = measureAll();

    for (size_t i = 0; i < std::size (filters); ++i)
    {
        SCOPED_TRACE (filters[i].first);
        const auto& [stepsBefore, pagesBefore] = before[i].second;
        const auto& [stepsAfter, pagesAfter] = after[i].second;
        EXPECT_FALSE (before[i].first.isEmpty()) << "the product has presets the level shows";
        EXPECT_EQ (after[i].first, before[i].first);
        EXPECT_GT (stepsBefore, 0) << "the counter does not count";
        EXPECT_LE (stepsAfter, stepsBefore + stepsBefore / 10) << stepsBefore << " steps before, " << stepsAfter << " after";
        EXPECT_LT (pagesAfter - pagesBefore, 200) << pagesBefore << " pages before, " << pagesAfter << " after";
    }
}

// The by-artist root: a probe of each artist for a preset the filter shows. Only the templates view tests
// a preset's effect, so more effects in the content (a page each: a deeper table to look one up in) cost
// the level of every other filter nothing.
TEST_F (LibraryReadCost, TheArtistsLevelLooksUpNoEffectOutsideTheTemplatesView)
{
    const std::pair<std::string, int> filters[] = { { "all", 0 }, { "favourites", 1 }, { "guitar", 3 } };

    const auto measureAll = [&]
    {
        std::vector<std::pair<juce::StringArray, long long>> levels;

        for (const auto& [name, filter] : filters)
        {
            selectOnly (filter, INT_MAX);
            QueryWork work (storage->database->getHandle());
            const auto artists = storage->getSelectedArtistIds();
            levels.push_back ({ artists, work.pages() });
        }

        return levels;
    };

    const auto before = measureAll();
    storage->database->withConnection ([] (sqlite3* connection)
                                       { ASSERT_EQ (sqlite3_exec (connection,
                                                                  "WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                                                  "INSERT INTO effect (cmsId, name, description) SELECT 100000 + i, 'More ' || i, hex (randomblob (1800)) FROM n",
                                                                  nullptr,
                                                                  nullptr,
                                                                  nullptr),
                                                    SQLITE_OK); });
    const auto after = measureAll();

    for (size_t i = 0; i < std::size (filters); ++i)
    {
        SCOPED_TRACE (filters[i].first);
        EXPECT_FALSE (before[i].first.isEmpty()) << "the level shows the artists";
        EXPECT_EQ (after[i].first, before[i].first);
        EXPECT_GT (before[i].second, 0) << "the counter does not count";
        EXPECT_LE (after[i].second, before[i].second) << before[i].second << " pages before, " << after[i].second << " after";
    }
}
} // namespace
