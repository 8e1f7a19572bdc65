// links: sonoplate::app sonoplate::device_emulator sonoplate::test_support_juce
// The transmission tick: nothing changed, one value changed, and a resend of every value, on product 16
// (three slots, every slot's values compared) and product 103 (a SysEx pedal).
#include "app/BriskoApplication.h"

#include "products/ProductDefinitions.h"

#include "support/app/ApplicationFixture.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <map>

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

Harness& harness (int midiId)
{
    static juce::ScopedJuceInitialiser_GUI gui;
    static std::map<int, std::unique_ptr<Harness>> made;
    auto& h = made[midiId];
    if (h == nullptr)
        h = std::make_unique<Harness> (midiId);
    return *h;
}

void unchangedTick (benchmark::State& state)
{
    auto& app = harness ((int) state.range (0)).app();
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

BENCHMARK (unchangedTick)->Arg (16)->Arg (103);
BENCHMARK (oneChangeTick)->Arg (16)->Arg (103);
BENCHMARK (resendAllTick)->Arg (16)->Arg (103)->Iterations (200);
} // namespace

BENCHMARK_MAIN();
