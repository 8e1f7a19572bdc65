// links: sonoplate::library sonoplate::test_support_juce
// What the library's pictures cost the process: eight blank 6000 x 6000 PNGs (140 kB each on the wire,
// 137 MiB each decoded) in the image folder, loaded through the library's picture cache and held as the
// views hold what it gives them; the growth of the resident size is the figure (at most 128 MiB). The
// same eight decoded at the ceiling the cache had before (40 million pixels) and all kept, as its count
// of 512 kept them, give the figure to hold it against.
#include "BenchFailure.h"

#include "entities/BusinessEntities.h"
#include "library/LibraryPictures.h"
#include "model/PictureDecoder.h"
#include "model/ProfilePicture.h"
#include "support/TempFolder.h"
#include "support/juce/BlankPng.h"

#include <benchmark/benchmark.h>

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
    measureGrowth (state, [&loader] (const juce::File& file) { return loader.load (file.getFullPathName()); });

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

                       return pictureDecoder::decodePng (bytes, profilePicture::maximumPixels);
                   });
}

// One run each: the figure is the growth of one load of all eight, not a time.
BENCHMARK (EightHugePicturesThroughTheLibrarysCache)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (EightHugePicturesAtTheEarlierCeiling)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
