// links: sonoplate::library sonoplate::test_support_juce
// What the library's pictures cost the process: eight blank 6000 x 6000 PNGs (140 kB each on the wire,
// 137 MiB each decoded) in the image folder, loaded through the library's picture cache and held as the
// views hold what it gives them; the growth of the resident size is the figure (at most 128 MiB). Each
// is over the decode ceiling, so the cache refuses it before decoding: this run measures the refusal.
// The same eight decoded at the ceiling the cache had before (40 million pixels) and all kept, as its
// count of 512 kept them, give the figure to hold it against. And the cache itself: twelve 2048 x 2048
// PNGs (16 MiB each decoded, at the ceiling) loaded one after the other and let go, as rows scrolled
// past, overflow its 64 MiB budget: it keeps the last ones and lets the first ones go, which a pass back
// decodes again; the figures are its decodes, the bytes it keeps and the process's growth.
#include "BenchFailure.h"

#include "entities/BusinessEntities.h"
#include "library/LibraryPictures.h"
#include "model/PictureDecoder.h"
#include "model/ProfilePicture.h"
#include "support/TempFolder.h"
#include "support/juce/BlankPng.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace
{
using benchsupport::fail;

constexpr int pictureCount = 8;

// The resident size of this process.
juce::int64 residentBytes()
{
    long pages = 0, resident = 0;
    auto* statm = std::fopen ("/proc/self/statm", "r");

    if (statm == nullptr)
        fail ("/proc/self/statm cannot be read");

    const auto read = std::fscanf (statm, "%ld %ld", &pages, &resident);
    std::fclose (statm);

    if (read != 2)
        fail ("/proc/self/statm holds no resident size");

    return juce::int64 (resident) * ::sysconf (_SC_PAGESIZE);
}

struct ImageFolder
{
    ImageFolder()
    {
        const auto png = testsupport::blankPng (6000, 6000);

        for (int i = 0; i < pictureCount; ++i)
        {
            files.push_back (folder.getChildFile ("huge-" + juce::String (i) + ".png"));

            if (! files.back().replaceWithData (png.getData(), png.getSize()))
                fail ("a picture could not be written");
        }

        BE_Base::imageDir = folder.getFullPathName();
    }

    testsupport::TempFolder temporary { "sonoplate-bench-pictures" };
    const juce::File folder { juce::String (temporary.path().string()) };
    std::vector<juce::File> files;
};

const ImageFolder& imageFolder()
{
    static const ImageFolder instance;
    return instance;
}

// Pictures the cache decodes: at its decode ceiling, more of them than its budget holds.
struct PicturesAtTheCeiling
{
    static constexpr int side = 2048;
    static constexpr int count = 12;

    PicturesAtTheCeiling()
    {
        static_assert (juce::int64 (side) * side <= Library::PictureLoader::maximumPixels);
        static_assert (juce::int64 (side) * side * 4 * count > 2 * Library::PictureLoader::maximumCachedBytes);
        const auto png = testsupport::blankPng (side, side);

        for (int i = 0; i < count; ++i)
        {
            files.push_back (imageFolder().folder.getChildFile ("ceiling-" + juce::String (i) + ".png"));

            if (! files.back().replaceWithData (png.getData(), png.getSize()))
                fail ("a picture could not be written");
        }
    }

    std::vector<juce::File> files;
};

const PicturesAtTheCeiling& picturesAtTheCeiling()
{
    static const PicturesAtTheCeiling instance;
    return instance;
}

// Runs load on every picture, holding what it gives as a view would, and reports the growth.
template <typename Load>
void measureGrowth (benchmark::State& state, Load&& load)
{
    const auto& pictures = imageFolder();
    juce::int64 growth = 0;

    for (auto _ : state)
    {
        const auto before = residentBytes();
        std::vector<juce::Image> shown;

        for (const auto& file : pictures.files)
            shown.push_back (load (file));

        growth = residentBytes() - before;
        benchmark::DoNotOptimize (shown);
    }

    state.counters["growth MiB"] = (double) growth / (1024.0 * 1024.0);
}

void EightHugePicturesThroughTheLibrarysCache (benchmark::State& state)
{
    Library::PictureLoader loader;
    measureGrowth (state, [&loader] (const juce::File& file)
                   { return loader.load (file.getFullPathName()); });

    if (loader.getCachedBytes() > Library::PictureLoader::maximumCachedBytes)
        state.SkipWithError ("the cache holds more than its budget");
}

void EightHugePicturesAtTheEarlierCeiling (benchmark::State& state)
{
    measureGrowth (state, [] (const juce::File& file)
                   {
                       juce::MemoryBlock bytes;

                       if (! file.loadFileAsData (bytes))
                           fail ("a picture could not be read");

                       return pictureDecoder::decodePng (bytes, profilePicture::maximumPixels); });
}

// Each iteration a cache of its own: all twelve once, then back from the last to the first. The last
// ones are found (as many as the budget holds), the others decoded again, each then letting the oldest
// go; nothing is held after its load.
void TwelvePicturesAtTheCeilingOverflowTheCache (benchmark::State& state)
{
    const auto& pictures = picturesAtTheCeiling();
    int decodes = 0;
    juce::int64 cached = 0, largestCached = 0, growth = 0;

    for (auto _ : state)
    {
        Library::PictureLoader loader;
        const auto before = residentBytes();
        largestCached = 0;

        const auto loadOne = [&] (const juce::File& file)
        {
            if (! loader.load (file.getFullPathName()).isValid())
                state.SkipWithError ("a picture under the ceiling was not decoded");

            largestCached = std::max (largestCached, loader.getCachedBytes());
        };

        for (const auto& file : pictures.files)
            loadOne (file);

        for (auto file = pictures.files.rbegin(); file != pictures.files.rend(); ++file)
            loadOne (*file);

        growth = residentBytes() - before;
        decodes = loader.getNumDecodes();
        cached = loader.getCachedBytes();
    }

    constexpr auto pictureBytes = juce::int64 (PicturesAtTheCeiling::side) * PicturesAtTheCeiling::side * 4;
    const auto kept = (int) (Library::PictureLoader::maximumCachedBytes / pictureBytes);

    if (largestCached > Library::PictureLoader::maximumCachedBytes)
        state.SkipWithError ("the cache held more than its budget");
    else if (decodes != PicturesAtTheCeiling::count + (PicturesAtTheCeiling::count - kept))
        state.SkipWithError ("the pass back did not find exactly the pictures the budget keeps");

    state.counters["decodes"] = decodes;
    state.counters["cached MiB"] = (double) cached / (1024.0 * 1024.0);
    state.counters["growth MiB"] = (double) growth / (1024.0 * 1024.0);
}

// One run each: the figure is the growth of one load of all eight, not a time.
BENCHMARK (EightHugePicturesThroughTheLibrarysCache)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (EightHugePicturesAtTheEarlierCeiling)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (TwelvePicturesAtTheCeilingOverflowTheCache)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
