// links: sonoplate::storage sonoplate::test_support_juce
// The library browser's getters on the storage facade over an encrypted content database of the size's
// presets (indices created, entity index filled): each getter of a navigation mix, with the favourites
// and the guitar filter, over 1,000 calls that walk through the artists, products and effects. Each call
// is timed on its own; the counters give the median and the 95th percentile in milliseconds.
#include "BenchSizes.h"

#include "storage/SonoplateStorage.h"
#include "support/TempFolder.h"
#include "support/juce/ContentFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// The synthetic fixture's layout (ContentFixture.cpp).
constexpr int productCount = 40;
// Product n owns the effect ids from firstEffectId + 3n to firstEffectId + 3n + 2, so the 40
// products take 20000 to 20119; stepFor relies on this numbering.
constexpr int effectsPerProduct = 3;
constexpr int firstProductId = 30000;
constexpr int firstEffectId = 20000;

// Both the sample capacity and the registered iteration count. 1,000 calls go round the 40
// products 25 times, so the 120 effects come up eight or nine times each.
constexpr int callsPerGetter = 1000;
constexpr int fullListCalls = 20; // each reads every preset

// List filter values handed to the benchmarks as their argument; measure reads them back from the
// state and puts them in the request filters.
constexpr int favouritesFilter = 1;
constexpr int guitarFilter = 3;

// Owns the temporary folder, the database inside it and the facade that reads it. Construction
// must go in this order: write the database, open the facade, then fill the index the facade was
// given.
class Library
{
public:
    // One artist per 50 presets, so 1,000 presets give 20. The floor of 1 keeps the modulo in
    // stepFor from dividing by zero when there are fewer than 50 presets.
    explicit Library (int presets)
        : artistCount (juce::jmax (1, presets / 50))
    {
        const auto root = juce::File (juce::String (home.path().string())).getChildFile ("SonoPlate");

        // The short circuit means the database is only tried once its folder exists. It has to be
        // on disk before the facade below is built on the same root.
        if (! root.createDirectory() || ! testsupport::createSyntheticDatabase (root.getChildFile ("databaseV1.sqlite3"), presets))
            benchsupport::fail ("the synthetic database could not be made");

        SonoplateStorage::Options options;
        // The factory captures this, because it stores the index it makes in a member. It has to
        // have run by the time the facade's constructor returns, as the fill that follows
        // dereferences that pointer.
        options.makeCache = [this] (SettingsStorage&, const juce::File&, appdatabase::DBalQueries&)
        {
            auto made = std::make_unique<appdatabase::LocalEntityIndex>();
            // The raw pointer is taken before the return gives up ownership; afterwards made no
            // longer holds the index.
            index = made.get();
            return made;
        };

        storage = std::make_unique<SonoplateStorage> (root, options);
        testsupport::fillEntityIndex (*index, *storage->database);
    }

    const int artistCount;
    // Declared before storage, so it is destroyed after it: the facade goes while its folder is
    // still there.
    testsupport::TempFolder home { "sonoplate-bench-library" };
    // Not owned. It points at the index handed over through makeCache, so it must not be used once
    // storage has been reset.
    appdatabase::LocalEntityIndex* index = nullptr;
    std::unique_ptr<SonoplateStorage> storage;
};

benchsupport::FixtureOfSize<Library> libraries;

// What the call of index i asks for: the walk visits every artist, product and effect in turn.
struct Step
{
    juce::String artistId;
    int productId;
    int effectId;
};

// The artist moves on with every call, the product too, and the effect within a product only after
// a full round of products. With 20 artists, call 45 gives product 5 and round 1: artist-0005,
// product 30005 and effect 20000 + 15 + 1 = 20016. The effect always belongs to the step's
// product, which the getters taking both depend on.
Step stepFor (int i, int artistCount)
{
    const int product = i % productCount;
    return { juce::String::formatted ("artist-%04d", i % artistCount),
             firstProductId + product,
             firstEffectId + product * effectsPerProduct + (i / productCount) % effectsPerProduct };
}

// INT_MAX lies outside the ids the walk uses, which end at 30039 for products and 20119 for
// effects. The getters that read the selection set only one part of it, so the other parts must be
// cleared first.
void clearSelection (SonoplateStorage& storage)
{
    storage.setSelectedArtist ("");
    storage.setSelectedProduct (INT_MAX);
    storage.setSelectedEffect (INT_MAX);
}

// Times every call of getter on its own; the benchmark's counters carry the median, the 95th percentile
// and the mean number of results.
void measure (benchmark::State& state, int size, const std::function<int (SonoplateStorage&, const Step&)>& getter)
{
    auto& library = libraries.get (size);
    auto& storage = *library.storage;
    clearSelection (storage);
    // The whole filter set is reset before the list filter goes in; the other way round the reset
    // would wipe it, and without a reset filters from an earlier run could narrow the results.
    storage.requestFilters = {};
    storage.requestFilters.listFilter = (int) state.range (0);

    std::vector<double> millis;
    // Room for the longest run up front, so storing a sample does not reallocate between calls.
    millis.reserve (callsPerGetter);
    double results = 0;
    int i = 0;

    for (auto _ : state)
    {
        // The step is built before the clock starts, which keeps the formatting of the artist id
        // out of the sample.
        const auto step = stepFor (i++, library.artistCount);
        const auto start = std::chrono::steady_clock::now();
        const int found = getter (storage, step);
        // The end time is read while the argument is evaluated, before push_back runs, so storing
        // the sample is not timed. What the getter lambda does is: setting the selection, filling
        // the result and counting it.
        millis.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        results += found;
    }

    std::sort (millis.begin(), millis.end());
    // Picks from the sorted samples by rank: of 1,000, 0.95 gives index 950; of 20, index 19, the
    // slowest call. The min keeps a fraction of 1 inside the list. It needs at least one sample,
    // which the iteration counts set in main provide.
    const auto at = [&millis] (double fraction)
    { return millis[std::min (millis.size() - 1, (size_t) (fraction * (double) millis.size()))]; };

    state.counters["p50_ms"] = at (0.50);
    state.counters["p95_ms"] = at (0.95);
    state.counters["results"] = results / (double) millis.size();
    clearSelection (storage);
}

// For groups that carry their presets: adds up the list sizes, so a preset listed in two groups
// counts twice.
template <typename Map>
int countGrouped (const Map& groups)
{
    int count = 0;

    for (const auto& [key, presets] : groups)
        count += presets.size();

    return count;
}

// Heads carry a size instead of the list, so that is summed. Being an exact non-template match,
// this overload wins over the template for this type.
int countGrouped (const appdatabase::request::SonoplateGroupHeads& heads)
{
    int count = 0;

    for (const auto& [key, head] : heads)
        count += head.size;

    return count;
}

// The selection is set inside the timed call, so its cost is part of the figure. Each call
// replaces the artist of the one before, while product and effect stay cleared.
void BM_SelectedSonoplatesOfAnArtist (benchmark::State& state, int size)
{
    measure (state, size, [] (SonoplateStorage& storage, const Step& step)
             {
                 storage.setSelectedArtist (step.artistId);
                 appdatabase::request::SonoplateList out;
                 return storage.getSelectedSonoplates (out).size(); });
}

void BM_SelectedSonoplatesOfAProduct (benchmark::State& state, int size)
{
    measure (state, size, [] (SonoplateStorage& storage, const Step& step)
             {
                 storage.setSelectedProduct (step.productId);
                 appdatabase::request::SonoplateList out;
                 return storage.getSelectedSonoplates (out).size(); });
}

void BM_SelectedSonoplatesOfAnEffect (benchmark::State& state, int size)
{
    measure (state, size, [] (SonoplateStorage& storage, const Step& step)
             {
                 storage.setSelectedEffect (step.effectId);
                 appdatabase::request::SonoplateList out;
                 return storage.getSelectedSonoplates (out).size(); });
}

// Same selection as for an artist's presets, but the result counted is products.
void BM_SelectedProductsOfAnArtist (benchmark::State& state, int size)
{
    measure (state, size, [] (SonoplateStorage& storage, const Step& step)
             {
                 storage.setSelectedArtist (step.artistId);
                 juce::Array<BE_Product::Ptr> out;
                 return storage.getSelectedProducts (out).size(); });
}

// The artists that have presets the filter shows: the by-artist root and the level back to it.
void BM_SelectedArtists (benchmark::State& state, int size)
{
    // Ignores the step: with nothing selected, all 1,000 calls ask the same question and only the
    // filter differs between runs.
    measure (state, size, [] (SonoplateStorage& storage, const Step&)
             { return storage.getSelectedArtistIds().size(); });
}

// The artist goes in as an argument, so the selection stays as measure cleared it.
void BM_ArtistGroupedByProduct (benchmark::State& state, int size)
{
    measure (state, size, [] (SonoplateStorage& storage, const Step& step)
             {
                 appdatabase::request::SonoplateGroups out;
                 storage.getSonoplatesForArtistGroupedByProduct (out, step.artistId);
                 return countGrouped (out); });
}

void BM_ArtistAndProductGroupedByEffect (benchmark::State& state, int size)
{
    measure (state, size, [] (SonoplateStorage& storage, const Step& step)
             {
                 appdatabase::request::SonoplateGroups out;
                 storage.getSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect (out, step.artistId, step.productId);
                 return countGrouped (out); });
}

void BM_ArtistAndProduct (benchmark::State& state, int size)
{
    measure (state, size, [] (SonoplateStorage& storage, const Step& step)
             {
                 appdatabase::request::SonoplateList out;
                 storage.getSonoplatesForArtistAndProduct (out, step.artistId, step.productId, step.effectId);
                 return out.size(); });
}

// Returns group heads, so the counter comes from the sizes they state and not from lists of
// presets.
void BM_ProductGroupedByArtist (benchmark::State& state, int size)
{
    measure (state, size, [] (SonoplateStorage& storage, const Step& step)
             {
                 appdatabase::request::SonoplateGroupHeads out;
                 storage.getSonoplatesForProductGroupedByArtist (out, step.productId);
                 return countGrouped (out); });
}

void BM_EffectGroupedByArtist (benchmark::State& state, int size)
{
    measure (state, size, [] (SonoplateStorage& storage, const Step& step)
             {
                 appdatabase::request::SonoplateGroupHeads out;
                 storage.getSonoplatesForEffectGroupedByArtist (out, step.effectId, step.productId);
                 return countGrouped (out); });
}

void BM_EffectsForProduct (benchmark::State& state, int size)
{
    measure (state, size, [] (SonoplateStorage& storage, const Step& step)
             {
                 juce::Array<BE_Effect::Ptr> out;
                 storage.getEffectsForProduct (out, step.productId);
                 return out.size(); });
}

void BM_EffectsForProductAndArtist (benchmark::State& state, int size)
{
    measure (state, size, [] (SonoplateStorage& storage, const Step& step)
             {
                 juce::Array<BE_Effect::Ptr> out;
                 storage.getEffectsForProductAndArtist (out, step.productId, step.artistId);
                 return out.size(); });
}

// Every server preset of the database: the list the browser opens with.
void BM_UnselectedFullList (benchmark::State& state, int size)
{
    // Selects nothing and so depends on the clearing in measure; a selection left over from
    // another getter would shorten the list.
    measure (state, size, [] (SonoplateStorage& storage, const Step&)
             {
                 appdatabase::request::SonoplateList out;
                 return storage.getSelectedSonoplates (out).size(); });
}

// The same presets as a list of them reads them (their ids, products and models; each row reads its
// preset when it is first shown).
void BM_UnselectedFullListListed (benchmark::State& state, int size)
{
    // The cast matches the int that measure's getter type returns.
    measure (state, size, [] (SonoplateStorage& storage, const Step&)
             { return (int) storage.getSelectedSonoplatesListed().size(); });
}
} // namespace

int main (int argc, char** argv)
{
    return benchsupport::runAtSizes (argc, argv, [] (int size)
                                     {
                                         // Each inner list is one set of arguments and becomes a
                                         // run of its own, so the 12 getters below make 24 runs at
                                         // a size.
                                         const std::vector<std::vector<int64_t>> filters { { favouritesFilter }, { guitarFilter } };
                                         const std::pair<const char*, void (*) (benchmark::State&, int)> getters[] = {
                                             { "BM_SelectedSonoplatesOfAnArtist", BM_SelectedSonoplatesOfAnArtist },
                                             { "BM_SelectedSonoplatesOfAProduct", BM_SelectedSonoplatesOfAProduct },
                                             { "BM_SelectedSonoplatesOfAnEffect", BM_SelectedSonoplatesOfAnEffect },
                                             { "BM_SelectedProductsOfAnArtist", BM_SelectedProductsOfAnArtist },
                                             { "BM_SelectedArtists", BM_SelectedArtists },
                                             { "BM_ArtistGroupedByProduct", BM_ArtistGroupedByProduct },
                                             { "BM_ArtistAndProductGroupedByEffect", BM_ArtistAndProductGroupedByEffect },
                                             { "BM_ArtistAndProduct", BM_ArtistAndProduct },
                                             { "BM_ProductGroupedByArtist", BM_ProductGroupedByArtist },
                                             { "BM_EffectGroupedByArtist", BM_EffectGroupedByArtist },
                                             { "BM_EffectsForProduct", BM_EffectsForProduct },
                                             { "BM_EffectsForProductAndArtist", BM_EffectsForProductAndArtist },
                                         };

                                         // The iteration count is fixed so that the library does
                                         // not choose one itself, and the percentiles rest on
                                         // exactly 1,000 samples.
                                         for (const auto& [name, getter] : getters)
                                             benchsupport::registerAtSize (name, size, getter, filters)->Iterations (callsPerGetter)->Unit (benchmark::kMillisecond);

                                         const std::pair<const char*, void (*) (benchmark::State&, int)> fullLists[] = { { "BM_UnselectedFullList", BM_UnselectedFullList }, { "BM_UnselectedFullListListed", BM_UnselectedFullListListed } };

                                         // These run with list filter 0 as well as the two
                                         // filters, three runs each, and with only 20 calls
                                         // because of the cost of each.
                                         for (const auto& [name, getter] : fullLists)
                                             benchsupport::registerAtSize (name, size, getter, { { 0 }, filters[0], filters[1] })
                                                 ->Iterations (fullListCalls)
                                                 ->Unit (benchmark::kMillisecond); });
}
