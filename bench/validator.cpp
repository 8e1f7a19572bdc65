// links: sonoplate::validation sonoplate::contentfixture sonoplate::test_support
// The preset validator over the content fixture scaled to the size's presets (entities made before
// timing), and the report over as many rows, three in four of them failing.
#include "BenchSizes.h"

#include "validation/SonoplateValidator.h"

#include "support/TempFolder.h"
#include "validation/FixtureEntities.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
// The model the validator holds, on folders of its own: HOME and the cache root in a temporary folder.
class BenchModel
{
public:
    // The temporary folder is a member and so exists before this body runs. HOME is set before the
    // environment is installed and the model made, so whatever looks it up from then on finds that
    // folder instead of the user's.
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
    // The order of the members matters: JUCE is initialised first and shut down last, and the
    // model, declared last, is destroyed while both JUCE and its folder still exist.
    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder home { "sonoplate-bench-validator" };
    // All SharedResourcePointers of one type share a single object that lives as long as one of
    // them does. Holding one here keeps the model from being torn down and rebuilt between uses.
    std::unique_ptr<juce::SharedResourcePointer<DataModel>> model;
};

// Members are built in the order of declaration: the environment and model first, then the content
// records, then the entities made from them. Moving presets above content would make its
// initialiser read a member that is not yet constructed.
struct Fixture
{
    explicit Fixture (int presetCount)
        : content (contentfixture::buildScaledContent (presetCount))
    {
    }

    BenchModel model;
    const contentfixture::Content content;
    const juce::Array<BE_Sonoplate::Ptr> presets = [this]
    {
        juce::Array<BE_Sonoplate::Ptr> made;

        for (const auto& record : content.presets)
            made.add (validatortests::presetFrom (record, content));

        return made;
    }();
};

benchsupport::FixtureOfSize<Fixture> fixtures;

// Each iteration validates the whole preset list, and a single failure in any pass marks the run
// as an error, since the fixture is meant to pass throughout. The count of failures runs over all
// iterations, but only whether it is zero matters.
void BM_ValidateScaledFixture (benchmark::State& state, int size)
{
    auto& presets = fixtures.get (size).presets;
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

    // Items are single presets, so the reported rate can be compared between sizes.
    state.SetItemsProcessed (state.iterations() * presets.size());
}
// The rows come from real validations made once before the loop; only the printing of them is
// timed.
void BM_PrintReport (benchmark::State& state, int size)
{
    const auto& content = fixtures.get (size).content;
    SonoplateValidator validator;

    // A quarter each: passing, wrong length, unknown effect id, no artist.
    for (size_t i = 0; i < content.presets.size(); ++i)
    {
        // The damage below is done to a preset made here from its record, not to one from the
        // fixture's own list, which BM_ValidateScaledFixture expects to pass.
        auto preset = validatortests::presetFrom (content.presets[i], content);

        // With ten presets, 0, 4 and 8 stay whole and the other seven are broken, each in one way
        // only.
        switch (i % 4)
        {
            case 1:
                // Four bytes are one more 32-bit word, so the length is wrong while still a whole
                // number of words; true fills the new bytes with zeros.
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

    // A copy, from which each iteration restores the validator's results, so every report starts
    // from the same rows. The text is cleared as well, so report_bytes is the size of one report
    // and not a running total.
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
} // namespace

int main (int argc, char** argv)
{
    // The result is held back because the fixtures have to be released after the last benchmark
    // and before main returns; as a global, fixtures would otherwise keep its contents until
    // static destruction.
    const int result = benchsupport::runAtSizes (argc, argv, [] (int size)
                                                 {
                                                     benchsupport::registerAtSize ("BM_ValidateScaledFixture", size, BM_ValidateScaledFixture)->Unit (benchmark::kMillisecond);
                                                     benchsupport::registerAtSize ("BM_PrintReport", size, BM_PrintReport)->Unit (benchmark::kMillisecond); });
    fixtures.reset(); // the model before JUCE's end
    return result;
}
