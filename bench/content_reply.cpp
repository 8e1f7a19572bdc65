// links: sonoplate::content sonoplate::test_support_content sonoplate::test_support_juce
// What a hostile content reply costs: one package refresh with the production limits against the loopback
// service, whose preset package is a well-formed, shallow reply without declarations or entities of 1,
// 16 or 64 MiB, and of the largest size of its shape that the client still takes. Shapes: "<a/>" in the
// result itself; "<a/>" in records of 10,000 (each record under the children bound); text the writer
// escapes to five times its size ("^"), in records of 1 MiB. Counters: the process's peak growth while
// the refresh runs, against the reply limit ("peak / limit"), and whether the reply was taken; the time
// is the refresh's. The largest real package (10,000 presets) is measured the same way for comparison.
#include "LoopbackCache.h"
#include "PeakMemory.h"

#include "content/ContentServiceConfig.h"
#include "contentfixture/ContentFixture.h"
#include "storage/ContentDocument.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using Fault = testsupport::LoopbackContentService::Fault;

constexpr juce::int64 mebibyte = 1024 * 1024;
constexpr int largestTaken = -1; // the size argument for "the largest reply of the shape that is taken"

struct Shape
{
    const char* name;
    int elementsPerRecord;
    const char* piece;
    juce::int64 largestTakenBytes;
};

// clang-format off
const Shape shapes[] = {
    { "<a/> in the result",       0,        "<a/>", 4 * (juce::int64) appdatabase::maximumContentDocumentChildren },
    { "<a/> in records of 10000", 10000,    "<a/>", 4 * (juce::int64) appdatabase::maximumContentDocumentElements * 99 / 100 },
    { "escaped text",             1 << 20,  "^",    SOAPClientOptions().maximumReplyBytes / 5 - mebibyte },
};
// clang-format on

using Setup = benchsupport::LoopbackCache;

Setup& setup()
{
    static Setup instance { "sonoplate-bench-content-reply", 10 };
    return instance;
}

// One refresh per iteration; the figures are the worst iteration's.
void refreshAndMeasure (benchmark::State& state, Setup& s, juce::int64 replyBytes)
{
    double peakMiB = 0.0;
    bool taken = false;

    // The service makes its answer before the first measurement.
    bool downloaded = false;
    s.cache->RefreshXmlOnline (downloaded, true, nullptr, nullptr);

    for (auto _ : state)
    {
        const benchsupport::PeakMemory peak;
        taken = s.cache->RefreshXmlOnline (downloaded, true, nullptr, nullptr);
        peakMiB = juce::jmax (peakMiB, peak.growthMiB());
    }

    const auto limitMiB = (double) SOAPClientOptions().maximumReplyBytes / mebibyte;
    state.counters["reply MiB"] = (double) replyBytes / mebibyte;
    state.counters["peak MiB"] = peakMiB;
    state.counters["peak / limit"] = peakMiB / limitMiB;
    state.counters["taken"] = taken ? 1 : 0;
}

void HostileReply (benchmark::State& state)
{
    auto& s = setup();
    const auto& shape = shapes[state.range (0)];
    const auto bytes = state.range (1) == largestTaken ? shape.largestTakenBytes : state.range (1) * mebibyte;

    Fault fault;
    fault.kind = Fault::Kind::elementFlood;
    fault.sizeBytes = bytes;
    fault.elementsPerRecord = shape.elementsPerRecord;
    fault.floodPiece = shape.piece;
    s.service.clearFaults();
    s.service.addFault (content::operations::getAllSonoplatesFullBeta, fault);

    state.SetLabel (shape.name);
    refreshAndMeasure (state, s, bytes);
    s.service.clearFaults();
}

void LargestRealPackage (benchmark::State& state)
{
    auto& s = setup();
    const auto package = contentfixture::createDocument (content::operations::getAllSonoplatesFullBeta, contentfixture::buildScaledContent (10000));
    auto fixture = testsupport::LoopbackContentService::loadFixture (testsupport::LoopbackContentService::publicFixtureFolder());
    fixture[content::operations::getAllSonoplatesFullBeta] = package;
    s.service.setFixture (content::defaultContentKey(), fixture);

    refreshAndMeasure (state, s, (juce::int64) package.getNumBytesAsUTF8());

    s.service.setFixture (content::defaultContentKey(), testsupport::LoopbackContentService::loadFixture (testsupport::LoopbackContentService::publicFixtureFolder()));
}

void shapesAndSizes (benchmark::internal::Benchmark* benchmark)
{
    for (int shape = 0; shape < (int) std::size (shapes); ++shape)
        for (const auto size : { 1, 16, 64, largestTaken })
            benchmark->Args ({ shape, size });
}

BENCHMARK (HostileReply)->Apply (shapesAndSizes)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK (LargestRealPackage)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
} // namespace
