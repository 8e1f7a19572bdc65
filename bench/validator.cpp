// links: sonoplate::validation sonoplate::contentfixture sonoplate::test_support
// The preset validator over the 10,000-preset content fixture (entities made before timing), and the
// report over 10,000 rows, three in four of them failing.
#include "validation/SonoplateValidator.h"

#include "support/TempFolder.h"
#include "validation/FixtureEntities.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
constexpr int presetCount = 10000;

// The model the validator holds, on folders of its own: HOME and the cache root in a temporary folder.
class BenchModel
{
public:
    BenchModel()
    {
        ::setenv ("HOME", home.path().c_str(), 1);

        const juce::File root (juce::String (home.path().string()));
        ModelEnvironment environment;
        environment.cacheRoot = root.getChildFile ("cache");
        environment.platformRoot = root.getChildFile ("platform");
        environment.credentialStore = std::make_shared<InMemoryCredentialStore>();
        environment.storage.account = std::make_shared<LocalAccountIdentity>();

        if (! ModelEnvironment::install (environment))
        {
            std::fprintf (stderr, "the model environment could not be installed\n");
            std::abort();
        }

        model = std::make_unique<juce::SharedResourcePointer<DataModel>>();
    }

private:
    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder home { "sonoplate-bench-validator" };
    std::unique_ptr<juce::SharedResourcePointer<DataModel>> model;
};

struct Fixture
{
    BenchModel model;
    const contentfixture::Content content = contentfixture::buildScaledContent (presetCount);
    const juce::Array<BE_Sonoplate::Ptr> presets = [this]
    {
        juce::Array<BE_Sonoplate::Ptr> made;

        for (const auto& record : content.presets)
            made.add (validatortests::presetFrom (record, content));

        return made;
    }();
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ValidateScaledFixture (benchmark::State& state)
{
    auto& presets = fixture().presets;
    SonoplateValidator validator;
    int failed = 0;

    for (auto _ : state)
    {
        for (const auto& preset : presets)
            failed += validator.validateSonoplate (preset, false) ? 0 : 1;

        state.PauseTiming();
        validator.emptySPValTestArrays();
        state.ResumeTiming();
    }

    if (failed > 0)
        state.SkipWithError ("a fixture preset failed");

    state.SetItemsProcessed (state.iterations() * presets.size());
}
BENCHMARK (BM_ValidateScaledFixture)->Unit (benchmark::kMillisecond);

void BM_PrintReportOf10000Rows (benchmark::State& state)
{
    const auto& content = fixture().content;
    SonoplateValidator validator;

    // A quarter each: passing, wrong length, unknown effect id, no artist.
    for (size_t i = 0; i < content.presets.size(); ++i)
    {
        auto preset = validatortests::presetFrom (content.presets[i], content);

        switch (i % 4)
        {
            case 1:
                preset->data.setSize (preset->data.getSize() + 4, true);
                break;
            case 2:
                preset->effectId = 987654;
                break;
            case 3:
                preset->artist = nullptr;
                break;
            default:
                break;
        }

        validator.validateSonoplate (preset, false);
    }

    const auto rows = validator.testResults;
    size_t reportBytes = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        validator.consoleText.clear();
        validator.testResults = rows;
        state.ResumeTiming();

        validator.printCurrentResults ("Validate entire database.");
        reportBytes = validator.consoleText.getNumBytesAsUTF8();
    }

    state.counters["report_bytes"] = static_cast<double> (reportBytes);
    state.SetItemsProcessed (state.iterations() * rows.size());
}
BENCHMARK (BM_PrintReportOf10000Rows)->Unit (benchmark::kMillisecond);
} // namespace
