// links: sonoplate::devmode sonoplate::test_support_juce sonoplate::test_display
// What the developer page adds to the start-up: the developer window with its seven tool views and the
// five export dialogs, the new-export dialog reading every artist of the synthetic content database of
// the size's presets (an artist for each fifty). Measured whole and for the new-export dialog alone; no
// window is shown. The program builds the page once, so its cost adds to the start-up's figure as is.
#include "BenchSizes.h"
#include "SyntheticContentModel.h"

#include "devmode/DazevorAvovuDeveloperPage.h"
#include "support/gui/PrivateDisplay.h"
#include "ui/LookAndFeel.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// The page's widgets reach the desktop: a display of the process's own, started before JUCE's GUI opens
// one and ended after everything the page left behind.
testsupport::gui::PrivateDisplay& privateDisplay()
{
    static testsupport::gui::PrivateDisplay display;
    return display;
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
    explicit Bench (int presetCount)
        : content ("sonoplate-bench-developer-page", presetCount)
    {
        gateway = std::make_unique<juce::SharedResourcePointer<UItoGenericJuceGateway>>();
        lookAndFeel.makeDefault();
    }

    ~Bench()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        gateway.reset();
    }

    IdleHost host;

private:
    testsupport::gui::PrivateDisplay& display = privateDisplay();
    const juce::ScopedJuceInitialiser_GUI juce;
    benchsupport::SyntheticContentModel content;
    qv_LookAndFeel lookAndFeel;
    std::unique_ptr<juce::SharedResourcePointer<UItoGenericJuceGateway>> gateway;
};

benchsupport::FixtureOfSize<Bench> benches;

void BM_DeveloperPageBuilt (benchmark::State& state, int size)
{
    auto& bench = benches.get (size);
    for (auto _ : state)
    {
        auto page = devmode::makeDeveloperPage (bench.host);
        benchmark::DoNotOptimize (page.get());
    }
}

void BM_NewExportDialogBuilt (benchmark::State& state, int size)
{
    benches.get (size);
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
} // namespace

int main (int argc, char** argv)
{
    const int result = benchsupport::runAtSizes (argc, argv, [] (int size)
                                                 {
                                                     benchsupport::registerAtSize ("BM_DeveloperPageBuilt", size, BM_DeveloperPageBuilt)->Unit (benchmark::kMillisecond);
                                                     benchsupport::registerAtSize ("BM_NewExportDialogBuilt", size, BM_NewExportDialogBuilt)->Unit (benchmark::kMillisecond); });
    benches.reset(); // before the display goes
    return result;
}
