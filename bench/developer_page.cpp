// links: sonoplate::devmode sonoplate::test_support_juce
// What the developer page adds to the start-up: the developer window with its seven tool views and the
// five export dialogs, the new-export dialog reading every artist of the synthetic content database of
// 10,000 presets (about two hundred artists). Measured whole and for the new-export dialog alone; no
// window is shown. The program builds the page once, so its cost adds to the start-up's figure as is.
#include "devmode/DazevorAvovuDeveloperPage.h"
#include "storage/DBalQueries.h"
#include "support/TempFolder.h"
#include "support/juce/ContentFixture.h"
#include "ui/LookAndFeel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
constexpr int presetCount = 10000;

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::abort();
}

// A host that never shows anything: the page is only built.
class IdleHost : public PageHost
{
public:
    bool isDialogShowing() const override { return false; }
    void showDialog (juce::Component&) override {}
    void relayout() override {}
};

class Bench
{
public:
    Bench()
    {
        const auto root = juce::File (juce::String (folder.path().string()));
        environment.cacheRoot = root.getChildFile ("cache");

        if (! environment.cacheRoot.createDirectory()
            || ! testsupport::createSyntheticDatabase (environment.cacheRoot.getChildFile ("databaseV1.sqlite3"), presetCount))
            fail ("the synthetic database could not be made");

        if (! ModelEnvironment::install (environment))
            fail ("the model environment could not be installed");

        model = std::make_unique<juce::SharedResourcePointer<DataModel>>();
        auto* index = dynamic_cast<appdatabase::LocalEntityIndex*> (model->get().storage.cache.get());
        if (index == nullptr)
            fail ("the storage has no local entity index");

        testsupport::fillEntityIndex (*index, *model->get().storage.database);
        gateway = std::make_unique<juce::SharedResourcePointer<UItoGenericJuceGateway>>();
        lookAndFeel.makeDefault();
    }

    ~Bench()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        gateway.reset();
        model.reset();
        ModelEnvironment::uninstall();
    }

    IdleHost host;

private:
    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder folder { "sonoplate-bench-developer-page" };
    ModelEnvironment environment;
    qv_LookAndFeel lookAndFeel;
    std::unique_ptr<juce::SharedResourcePointer<DataModel>> model;
    std::unique_ptr<juce::SharedResourcePointer<UItoGenericJuceGateway>> gateway;
};

Bench& fixture()
{
    static Bench bench;
    return bench;
}

void BM_DeveloperPageBuilt (benchmark::State& state)
{
    auto& bench = fixture();
    for (auto _ : state)
    {
        auto page = devmode::makeDeveloperPage (bench.host);
        benchmark::DoNotOptimize (page.get());
    }
}
BENCHMARK (BM_DeveloperPageBuilt)->Unit (benchmark::kMillisecond);

void BM_NewExportDialogBuilt (benchmark::State& state)
{
    fixture();
    int artists = 0;
    for (auto _ : state)
    {
        DazevorAvovuNewXmlSonoplateSaveDialog dialog;
        artists = dialog.artistComboBox->getNumItems();
    }

    if (artists == 0)
        state.SkipWithError ("the dialog read no artist");
    state.counters["artists"] = artists;
}
BENCHMARK (BM_NewExportDialogBuilt)->Unit (benchmark::kMillisecond);
} // namespace
