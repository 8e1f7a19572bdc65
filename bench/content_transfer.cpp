// links: sonoplate::content sonoplate::storage sonoplate::test_support_content
// The database transfer of the six cached content packages with the size's presets: a forced transfer
// into a fresh encrypted database, a second run that finds nothing new, and the index rebuild afterwards.
// Past 10,000 presets a package outgrows the program's bound; the transfer is given one for the size's
// packages, and the run prints it.
#include "BenchFailure.h"
#include "BenchSizes.h"

#include "content/Cache.h"
#include "contentfixture/ContentFixture.h"
#include "model/DataModel.h"
#include "model/ModelEnvironment.h"
#include "storage/CodecTestSupport.h"
#include "storage/ContentSchema.h"
#include "support/TempFolder.h"
#include "support/content/ContentTransfer.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace
{
using benchsupport::fail;

// The scaled fixture in the cache root's XML folder, the validator's model in a folder of its own, and a
// database with its cache that each case makes afresh or reuses.
struct Setup
{
    explicit Setup (int presets)
        : presetCount (presets)
    {
        ModelEnvironment environment;
        environment.cacheRoot = root.getChildFile ("model");
        environment.platformRoot = environment.cacheRoot;

        if (! ModelEnvironment::install (environment))
            fail ("the model environment could not be installed");

        model.emplace();

        const auto documents = root.getChildFile ("fixture");

        if (contentfixture::writeDocuments (contentfixture::buildScaledContent (presetCount), documents).isNotEmpty())
            fail ("the scaled fixture could not be written");

        if (! testsupport::installFixtureDocuments (documents, CacheStorage (root)))
            fail ("the fixture documents could not be installed");

        // The program refuses a package past the bounds of the largest the service sends; this size's
        // packages may be larger, so the transfer here is given bounds for twice its largest package.
        juce::int64 largest = 0;

        for (const auto& file : documents.findChildFiles (juce::File::findFiles, false))
            largest = std::max (largest, file.getSize());

        options.largestPackageBytes = std::max (appdatabase::largestContentPackageBytes, 2 * largest);
        std::printf ("content_transfer at %d presets: largest package %.1f MiB; the transfer takes packages up to %.1f MiB (the program: %.1f MiB)\n",
                     presetCount,
                     (double) largest / (1024.0 * 1024.0),
                     (double) options.largestPackageBytes / (1024.0 * 1024.0),
                     (double) appdatabase::largestContentPackageBytes / (1024.0 * 1024.0));
        std::fflush (stdout);
    }

    // A fresh encrypted database with no rows and a cache on it.
    void freshDatabase()
    {
        cache.reset();
        database.reset();

        const auto file = root.getChildFile ("content.sqlite3");
        file.deleteFile();
        file.getSiblingFile ("content.sqlite3-journal").deleteFile();

        if (! appdatabase::createContentDatabase (file))
            fail ("the database could not be made");

        database = std::make_unique<appdatabase::DBal> (file.getFullPathName().toRawUTF8());
        cache = std::make_unique<Cache> (settings, root, *database, options);
    }

    std::string text (const char* sql) { return storagetest::Connection::textOn (database->getHandle(), sql); }

    const int presetCount;
    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder folder { "sonoplate-bench-transfer" };
    juce::File root { juce::String (folder.path().string()) };
    std::optional<juce::SharedResourcePointer<DataModel>> model;
    SettingsStorage settings { root, 600000 };
    std::unique_ptr<appdatabase::DBal> database;
    CacheOptions options;
    std::unique_ptr<Cache> cache;
};

benchsupport::FixtureOfSize<Setup> setups;

void ForcedTransferIntoAFreshDatabase (benchmark::State& state, int size)
{
    auto& s = setups.get (size);

    for (auto _ : state)
    {
        state.PauseTiming();
        s.freshDatabase();
        state.ResumeTiming();

        // A refused package (larger than the import takes) ends the run: no iteration may follow an error.
        if (! s.cache->UpdateDatabaseFromCachedXmlFiles (true, nullptr, nullptr))
        {
            state.SkipWithError ("the transfer failed");
            return;
        }
    }

    if (s.text ("SELECT count(*) FROM sonoplate") != std::to_string (size))
        state.SkipWithError ("not every preset was written");

    state.counters["presets"] = size;
}

void SecondRunWithNothingNew (benchmark::State& state, int size)
{
    auto& s = setups.get (size);
    s.freshDatabase();

    if (! s.cache->UpdateDatabaseFromCachedXmlFiles (false, nullptr, nullptr))
    {
        state.SkipWithError ("the first transfer failed");
        return;
    }

    for (auto _ : state)
        if (! s.cache->UpdateDatabaseFromCachedXmlFiles (false, nullptr, nullptr))
        {
            state.SkipWithError ("the transfer failed");
            break;
        }
}

void IndexRebuildAfterTheTransfer (benchmark::State& state, int size)
{
    auto& s = setups.get (size);
    s.freshDatabase();

    if (! s.cache->UpdateDatabaseFromCachedXmlFiles (false, nullptr, nullptr))
    {
        state.SkipWithError ("the transfer failed");
        return;
    }

    for (auto _ : state)
        s.cache->InitBusinessEntitiesFromDatabase (nullptr);

    state.counters["artists"] = (double) s.cache->index.getArtists().size();
    state.counters["products"] = (double) s.cache->index.getProducts().size();
}

} // namespace

int main (int argc, char** argv)
{
    const int result = benchsupport::runAtSizes (argc, argv, [] (int size)
                                                 {
                                                     using benchsupport::registerAtSize;
                                                     registerAtSize ("ForcedTransferIntoAFreshDatabase", size, ForcedTransferIntoAFreshDatabase)
                                                         ->Unit (benchmark::kMillisecond)
                                                         ->UseRealTime()
                                                         ->Iterations (5);
                                                     registerAtSize ("SecondRunWithNothingNew", size, SecondRunWithNothingNew)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
                                                     registerAtSize ("IndexRebuildAfterTheTransfer", size, IndexRebuildAfterTheTransfer)->Unit (benchmark::kMillisecond)->UseRealTime(); });
    setups.reset(); // the model and its database before the end of the process
    return result;
}
