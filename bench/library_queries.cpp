// links: sonoplate::storage sonoplate::test_support_juce
// The library browser's getters on the storage facade over an encrypted content database of 10,000
// presets (indices created, entity index filled): each getter of a navigation mix, with the favourites
// and the guitar filter, over 1,000 calls that walk through the artists, products and effects. Each call
// is timed on its own; the counters give the median and the 95th percentile in milliseconds.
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
constexpr int presetCount = 10000;
constexpr int productCount = 40;
constexpr int effectsPerProduct = 3;
constexpr int artistCount = presetCount / 50;
constexpr int firstProductId = 30000;
constexpr int firstEffectId = 20000;

constexpr int callsPerGetter = 1000;

constexpr int favouritesFilter = 1;
constexpr int guitarFilter = 3;

class Library
{
public:
    Library()
    {
        const auto root = juce::File (juce::String (home.path().string())).getChildFile ("SonoPlate");

        if (! root.createDirectory() || ! testsupport::createSyntheticDatabase (root.getChildFile ("databaseV1.sqlite3"), presetCount))
        {
            std::fprintf (stderr, "the synthetic database could not be made\n");
            std::abort();
        }

        SonoplateStorage::Options options;
        options.makeCache = [this] (SettingsStorage&, const juce::File&, appdatabase::DBalQueries&)
        {
            auto made = std::make_unique<appdatabase::LocalEntityIndex>();
            index = made.get();
            return made;
        };

        storage = std::make_unique<SonoplateStorage> (root, options);
        testsupport::fillEntityIndex (*index, *storage->database);
    }

    testsupport::TempFolder home { "sonoplate-bench-library" };
    appdatabase::LocalEntityIndex* index = nullptr;
    std::unique_ptr<SonoplateStorage> storage;
};

SonoplateStorage& library()
{
    static Library made;
    return *made.storage;
}

// What the call of index i asks for: the walk visits every artist, product and effect in turn.
struct Step
{
    juce::String artistId;
    int productId;
    int effectId;
};

Step stepFor (int i)
{
    const int product = i % productCount;
    return { juce::String::formatted ("artist-%04d", i % artistCount),
             firstProductId + product,
             firstEffectId + product * effectsPerProduct + (i / productCount) % effectsPerProduct };
}

void clearSelection (SonoplateStorage& storage)
{
    storage.setSelectedArtist ("");
    storage.setSelectedProduct (INT_MAX);
    storage.setSelectedEffect (INT_MAX);
}

// Times every call of getter on its own; the benchmark's counters carry the median, the 95th percentile
// and the mean number of results.
void measure (benchmark::State& state, const std::function<int (SonoplateStorage&, const Step&)>& getter)
{
    auto& storage = library();
    clearSelection (storage);
    storage.requestFilters = {};
    storage.requestFilters.listFilter = (int) state.range (0);

    std::vector<double> millis;
    millis.reserve (callsPerGetter);
    double results = 0;
    int i = 0;

    for (auto _ : state)
    {
        const auto step = stepFor (i++);
        const auto start = std::chrono::steady_clock::now();
        const int found = getter (storage, step);
        millis.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        results += found;
    }

    std::sort (millis.begin(), millis.end());
    const auto at = [&millis] (double fraction)
    { return millis[std::min (millis.size() - 1, (size_t) (fraction * (double) millis.size()))]; };

    state.counters["p50_ms"] = at (0.50);
    state.counters["p95_ms"] = at (0.95);
    state.counters["results"] = results / (double) millis.size();
    clearSelection (storage);
}

template <typename Map>
int countGrouped (const Map& groups)
{
    int count = 0;

    for (const auto& [key, presets] : groups)
        count += presets.size();

    return count;
}

void BM_SelectedSonoplatesOfAnArtist (benchmark::State& state)
{
    measure (state, [] (SonoplateStorage& storage, const Step& step)
             {
                 storage.setSelectedArtist (step.artistId);
                 appdatabase::request::SonoplateList out;
                 return storage.getSelectedSonoplates (out).size(); });
}

void BM_SelectedSonoplatesOfAProduct (benchmark::State& state)
{
    measure (state, [] (SonoplateStorage& storage, const Step& step)
             {
                 storage.setSelectedProduct (step.productId);
                 appdatabase::request::SonoplateList out;
                 return storage.getSelectedSonoplates (out).size(); });
}

void BM_SelectedSonoplatesOfAnEffect (benchmark::State& state)
{
    measure (state, [] (SonoplateStorage& storage, const Step& step)
             {
                 storage.setSelectedEffect (step.effectId);
                 appdatabase::request::SonoplateList out;
                 return storage.getSelectedSonoplates (out).size(); });
}

void BM_SelectedProductsOfAnArtist (benchmark::State& state)
{
    measure (state, [] (SonoplateStorage& storage, const Step& step)
             {
                 storage.setSelectedArtist (step.artistId);
                 juce::Array<BE_Product::Ptr> out;
                 return storage.getSelectedProducts (out).size(); });
}

void BM_ArtistGroupedByProduct (benchmark::State& state)
{
    measure (state, [] (SonoplateStorage& storage, const Step& step)
             {
                 appdatabase::request::SonoplateGroups out;
                 storage.getSonoplatesForArtistGroupedByProduct (out, step.artistId);
                 return countGrouped (out); });
}

void BM_ArtistAndProductGroupedByEffect (benchmark::State& state)
{
    measure (state, [] (SonoplateStorage& storage, const Step& step)
             {
                 appdatabase::request::SonoplateGroups out;
                 storage.getSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect (out, step.artistId, step.productId);
                 return countGrouped (out); });
}

void BM_ArtistAndProduct (benchmark::State& state)
{
    measure (state, [] (SonoplateStorage& storage, const Step& step)
             {
                 appdatabase::request::SonoplateList out;
                 storage.getSonoplatesForArtistAndProduct (out, step.artistId, step.productId, step.effectId);
                 return out.size(); });
}

void BM_ProductGroupedByArtist (benchmark::State& state)
{
    measure (state, [] (SonoplateStorage& storage, const Step& step)
             {
                 appdatabase::request::SonoplateGroups out;
                 storage.getSonoplatesForProductGroupedByArtist (out, step.productId);
                 return countGrouped (out); });
}

void BM_EffectGroupedByArtist (benchmark::State& state)
{
    measure (state, [] (SonoplateStorage& storage, const Step& step)
             {
                 appdatabase::request::SonoplateGroups out;
                 storage.getSonoplatesForEffectGroupedByArtist (out, step.effectId, step.productId);
                 return countGrouped (out); });
}

void BM_EffectsForProduct (benchmark::State& state)
{
    measure (state, [] (SonoplateStorage& storage, const Step& step)
             {
                 juce::Array<BE_Effect::Ptr> out;
                 storage.getEffectsForProduct (out, step.productId);
                 return out.size(); });
}

void BM_EffectsForProductAndArtist (benchmark::State& state)
{
    measure (state, [] (SonoplateStorage& storage, const Step& step)
             {
                 juce::Array<BE_Effect::Ptr> out;
                 storage.getEffectsForProductAndArtist (out, step.productId, step.artistId);
                 return out.size(); });
}

// Every server preset of the database: the list the browser opens with.
void BM_UnselectedFullList (benchmark::State& state)
{
    measure (state, [] (SonoplateStorage& storage, const Step&)
             {
                 appdatabase::request::SonoplateList out;
                 return storage.getSelectedSonoplates (out).size(); });
}
} // namespace

#define LIBRARY_GETTER(name) BENCHMARK (name)->Arg (favouritesFilter)->Arg (guitarFilter)->Iterations (callsPerGetter)->Unit (benchmark::kMillisecond)

LIBRARY_GETTER (BM_SelectedSonoplatesOfAnArtist);
LIBRARY_GETTER (BM_SelectedSonoplatesOfAProduct);
LIBRARY_GETTER (BM_SelectedSonoplatesOfAnEffect);
LIBRARY_GETTER (BM_SelectedProductsOfAnArtist);
LIBRARY_GETTER (BM_ArtistGroupedByProduct);
LIBRARY_GETTER (BM_ArtistAndProductGroupedByEffect);
LIBRARY_GETTER (BM_ArtistAndProduct);
LIBRARY_GETTER (BM_ProductGroupedByArtist);
LIBRARY_GETTER (BM_EffectGroupedByArtist);
LIBRARY_GETTER (BM_EffectsForProduct);
LIBRARY_GETTER (BM_EffectsForProductAndArtist);
BENCHMARK (BM_UnselectedFullList)->Arg (0)->Arg (favouritesFilter)->Arg (guitarFilter)->Iterations (100)->Unit (benchmark::kMillisecond);
