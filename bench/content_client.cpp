// links: sonoplate::content sonoplate::test_support_content sonoplate::test_support_juce
// The content client over the loopback service: the SOAP call of the largest package (the size's
// presets, checked against the reply limit), one picture fetched into the image folder, one picture whose
// answer carries as many header names as the header bound lets through (both at the first size only: no
// size changes them), and the rebuild of the entity index from a database of the size's presets.
#include "BenchSizes.h"
#include "LoopbackCache.h"

#include "content/BoundedFetch.h"
#include "content/ContentServiceConfig.h"
#include "contentfixture/ContentFixture.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
const juce::String benchKey = "BENCH_KEY";

// One service, one settings file, one database of the size's presets and one cache on them, for every
// case.
struct Setup : benchsupport::LoopbackCache
{
    explicit Setup (int presetCount)
        : LoopbackCache ("sonoplate-bench-content", presetCount)
    {
        const auto content = contentfixture::buildScaledContent (presetCount);
        package = contentfixture::createDocument (content::operations::getAllSonoplatesFullBeta, content);
        service.setFixture (benchKey, { { content::operations::getAllSonoplatesFullBeta, package } });
        picture = contentfixture::pictureAddresses (content)[0].replace (contentfixture::pictureBase, service.getPictureBase());
        cache->setServerReached (true);
    }

    juce::String package;
    juce::String picture;
};

benchsupport::FixtureOfSize<Setup> setups;

// How far the reply limit lies above the largest package ("limit / package"): the run fails when the
// package outgrows half the limit.
void SoapCallOfTheLargestPackage (benchmark::State& state, int size)
{
    auto& s = setups.get (size);
    const auto limit = SOAPClientOptions().maximumReplyBytes;
    const auto packageBytes = (juce::int64) s.package.getNumBytesAsUTF8();
    juce::int64 replyBytes = 0;

    for (auto _ : state)
    {
        juce::String reply;
        HTTPStatus status = 0;
        s.cache->soapClient.SOAPRequestOverHTTP (content::operations::getAllSonoplatesFullBeta, benchKey, reply, status);
        replyBytes = (juce::int64) reply.getNumBytesAsUTF8();
        benchmark::DoNotOptimize (reply);
    }

    if (replyBytes == 0)
        state.SkipWithError ("no reply");

    // The limit is twice the largest package with room for longer texts; less headroom means a look at it.
    if (packageBytes * 2 > limit)
        state.SkipWithError ("the reply limit is less than twice the largest package");

    state.SetBytesProcessed (state.iterations() * packageBytes);
    state.counters["package MiB"] = (double) packageBytes / (1024.0 * 1024.0);
    state.counters["limit / package"] = (double) limit / (double) packageBytes;
}

void OnePictureIntoTheImageFolder (benchmark::State& state, int size)
{
    auto& s = setups.get (size);

    for (auto _ : state)
    {
        juce::String name;

        if (! s.cache->GetAndStoreImageInCache (nullptr, s.picture, name, false))
            state.SkipWithError ("the picture was not fetched");
    }
}

// 6,000 lines "X<n>: a", about 60 kB of the 64 KiB a request keeps: the names' join once searched every
// name so far for each.
void PictureWithManyHeaderNames (benchmark::State& state, int size)
{
    auto& s = setups.get (size);
    constexpr int names = 6000;
    testsupport::LoopbackContentService::Fault fault;
    fault.kind = testsupport::LoopbackContentService::Fault::Kind::distinctHeaders;
    fault.headerLines = names;
    s.service.addFault ("/pictures/" + s.picture.fromFirstOccurrenceOf (s.service.getPictureBase(), false, false), fault);

    content::FetchRequest request;
    request.address = s.picture;
    request.allowLoopbackHttp = true;
    int received = 0;

    for (auto _ : state)
    {
        juce::MemoryBlock body;
        const auto result = content::fetchToMemory (request, body);

        if (! result.completed())
            state.SkipWithError (content::describe (result.outcome));

        received = result.responseHeaders.size();
    }

    s.service.clearFaults();

    if (received < names)
        state.SkipWithError ("not every header name arrived");

    state.counters["header names"] = received;
}

void IndexRebuild (benchmark::State& state, int size)
{
    auto& s = setups.get (size);

    for (auto _ : state)
        s.cache->InitBusinessEntitiesFromDatabase (nullptr);

    state.counters["artists"] = (double) s.cache->index.getArtists().size();
    state.counters["products"] = (double) s.cache->index.getProducts().size();
}

} // namespace

int main (int argc, char** argv)
{
    bool first = true;
    const int result = benchsupport::runAtSizes (argc, argv, [&first] (int size)
                                                 {
                                                     using benchsupport::registerAtSize;
                                                     registerAtSize ("SoapCallOfTheLargestPackage", size, SoapCallOfTheLargestPackage)->Unit (benchmark::kMillisecond)->UseRealTime();

                                                     if (first)
                                                     {
                                                         registerAtSize ("OnePictureIntoTheImageFolder", size, OnePictureIntoTheImageFolder)->Unit (benchmark::kMillisecond)->UseRealTime();
                                                         registerAtSize ("PictureWithManyHeaderNames", size, PictureWithManyHeaderNames)->Unit (benchmark::kMillisecond)->UseRealTime();
                                                     }

                                                     registerAtSize ("IndexRebuild", size, IndexRebuild)->Unit (benchmark::kMillisecond);
                                                     first = false; });
    setups.reset(); // the service and the cache before the end of the process
    return result;
}
