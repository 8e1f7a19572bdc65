// What the library's levels of one artist's presets cost the database: an artist's presets of a product,
// and the templates of an effect and its first template name, take as many of SQLite's steps after other artists have filled the
// product many times over as before, since a level reads the rows it shows, not the product's.
#include "StorageTestSupport.h"

#include "storage/WriteTransaction.h"
#include "support/QueryWork.h"

#include <climits>
#include <functional>
#include <string>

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
        appdatabase::request::SonoplateGroups groups;
        s.getSonoplatesForEffectGroupedByArtist (groups, effectId, product);
        int count = 0;

        for (const auto& [artistName, presets] : groups)
            count += presets.size();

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
} // namespace
