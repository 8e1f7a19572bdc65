// links: sonoplate::storage sonoplate::test_support_juce
// Storage start-up on a content database of the size's presets, encrypted with the page key and carried
// as three segments in memory: a first start in an empty folder (the database written, checked page by
// page, opened, warm-up read; the folder made and removed outside the timed region) and a later start
// (only opened and the warm-up read).
#include "BenchSizes.h"

#include "storage/SonoplateStorage.h"
#include "support/TempFolder.h"
#include "support/juce/ContentFixture.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>

namespace
{
class ShippedSegments
{
public:
    explicit ShippedSegments (int presetCount)
    {
        const auto file = juce::File (juce::String (folder.path().string())).getChildFile ("shipped.sqlite3");

        if (! testsupport::createSyntheticDatabase (file, presetCount) || ! file.loadFileAsData (database))
            benchsupport::fail ("the synthetic database could not be made");

        const auto third = database.getSize() / 3;
        const auto* bytes = static_cast<const char*> (database.getData());
        segments["dbsegmentaa"] = { bytes, (int) third };
        segments["dbsegmentab"] = { bytes + third, (int) third };
        segments["dbsegmentac"] = { bytes + 2 * third, (int) (database.getSize() - 2 * third) };
    }

    SonoplateStorage::Options options() const
    {
        SonoplateStorage::Options options;
        options.embeddedResources = [this] (const char* name, int& size) -> const char*
        {
            const auto found = segments.find (name);
            size = found != segments.end() ? found->second.second : 0;
            return found != segments.end() ? found->second.first : nullptr;
        };
        return options;
    }

    size_t size() const { return database.getSize(); }

private:
    testsupport::TempFolder folder { "sonoplate-bench-shipped" };
    juce::MemoryBlock database;
    std::map<std::string, std::pair<const char*, int>> segments;
};

benchsupport::FixtureOfSize<ShippedSegments> shipped;

void BM_FirstStart (benchmark::State& state, int presetCount)
{
    const auto& segments = shipped.get (presetCount);

    for (auto _ : state)
    {
        state.PauseTiming();
        std::optional<testsupport::TempFolder> home;
        home.emplace ("sonoplate-bench-first");
        const auto root = juce::File (juce::String (home->path().string())).getChildFile ("SonoPlate");
        state.ResumeTiming();

        auto storage = std::make_unique<SonoplateStorage> (root, segments.options());

        state.PauseTiming();
        if (storage->database->getSonoplateById ("syn-000001") == nullptr)
            state.SkipWithError ("the written database does not answer");
        storage.reset();
        home.reset(); // the folder goes while the clock stands
        state.ResumeTiming();
    }

    state.counters["databaseMB"] = (double) segments.size() / 1.0e6;
}

void BM_LaterStart (benchmark::State& state, int presetCount)
{
    const auto& segments = shipped.get (presetCount);
    testsupport::TempFolder home ("sonoplate-bench-later");
    const auto root = juce::File (juce::String (home.path().string())).getChildFile ("SonoPlate");

    {
        const SonoplateStorage first (root, segments.options()); // writes the database
    }

    for (auto _ : state)
    {
        auto storage = std::make_unique<SonoplateStorage> (root, segments.options());

        state.PauseTiming();
        storage.reset();
        state.ResumeTiming();
    }
}
} // namespace

int main (int argc, char** argv)
{
    return benchsupport::runAtSizes (argc, argv, [] (int size)
                                     {
                                         benchsupport::registerAtSize ("BM_FirstStart", size, BM_FirstStart)->Unit (benchmark::kMillisecond)->Iterations (10);
                                         benchsupport::registerAtSize ("BM_LaterStart", size, BM_LaterStart)->Unit (benchmark::kMillisecond)->Iterations (30); });
}
