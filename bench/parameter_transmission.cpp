// links: sonoplate::app sonoplate::device_emulator sonoplate::test_support_juce
// The transmission tick: nothing changed, one value changed, and a resend of every value, on product 16
// (three slots, every slot's values compared), product 103 (a SysEx pedal) and 258 (command protocol).
#include "app/BriskoApplication.h"

#include "products/ProductDefinitions.h"

#include "support/app/ApplicationFixture.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

namespace
{
class Harness : public testsupport::ApplicationFixture
{
public:
    explicit Harness (int midiId)
    {
        SetUp();
        // Not initialised: no window and no device link, so every send stops where the frame or the
        // request would be handed to the link; the tick's comparing and building is what is timed.
        auto& app = core();
        app.model().setConnected (true, midiId);
        app.setCurrentAndTargetValues (app.model().products.getCurrentProduct());
    }

    ~Harness() override { TearDown(); }

    void TestBody() override {}

    BriskoApplication& app() { return *application; }
};

std::unique_ptr<Harness> made;
int connectedId = -1;

// One core over the one shared model, connected to the product asked for.
Harness& harness (int midiId)
{
    if (made == nullptr)
    {
        made = std::make_unique<Harness> (midiId);
        connectedId = midiId;
    }

    if (connectedId != midiId)
    {
        auto& app = made->app();
        app.model().setConnected (false, connectedId);
        app.model().setConnected (true, midiId);
        app.setCurrentAndTargetValues (app.model().products.getCurrentProduct());
        connectedId = midiId;
    }

    return *made;
}

void unchangedTick (benchmark::State& state)
{
    auto& app = harness ((int) state.range (0)).app();
    state.counters["targets"] = app.currentParameters.size();
    for (auto _ : state)
        app.transmitParametersIfNeeded();
}

void oneChangeTick (benchmark::State& state)
{
    auto& app = harness ((int) state.range (0)).app();
    auto* p = &app.model().products.getSelectedSlot()->getActiveEffect (0)->parameters.getReference (0);
    for (auto _ : state)
    {
        p->value ^= 1;
        app.transmitParametersIfNeeded();
    }
}

void resendAllTick (benchmark::State& state)
{
    auto& app = harness ((int) state.range (0)).app();
    for (auto _ : state)
    {
        app.resendAllParameters = true;
        app.transmitParametersIfNeeded();
    }
}

BENCHMARK (unchangedTick)->Arg (16)->Arg (103)->Arg (258);
BENCHMARK (oneChangeTick)->Arg (16)->Arg (103)->Arg (258);
BENCHMARK (resendAllTick)->Arg (16)->Arg (103)->Arg (258)->Iterations (200);
} // namespace

// The core and the model go before the program's statics do.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    made.reset();
    return 0;
}
