// links: sonoplate::app sonoplate::device_emulator sonoplate::test_support_juce
// The transmission tick: nothing changed, one value changed, and a resend of every value, on the product
// and templates whose tick compares the most values (picked from the tables here) and on 258 (command
// protocol).
#include "app/BriskoApplication.h"

#include "products/ProductDefinitions.h"

#include "support/app/ApplicationFixture.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <iostream>
#include <map>

namespace
{
// How a product is set up for its run: the template of each slot and the current slot.
struct Shape
{
    std::vector<int> templates;
    int currentSlot = 0;
    int comparedValues = 0;
};

class Harness : public testsupport::ApplicationFixture
{
public:
    Harness()
    {
        SetUp();
        // Not initialised: no window and no device link, so every send stops where the frame or the
        // request would be handed to the link; the tick's comparing and building is what is timed.
        core();
    }

    ~Harness() override { TearDown(); }

    void TestBody() override {}

    BriskoApplication& app() { return *application; }

    // Connects the product (anew when another one is connected), in its shape, with the values as sent.
    void connect (int midiId, const Shape& shape)
    {
        auto& m = app().model();
        m.setConnected (false, connectedId);
        m.setConnected (true, midiId);
        connectedId = midiId;

        auto* product = m.products.getCurrentProduct();
        if (product == nullptr || product->slots.isEmpty())
            return;

        for (int t = 0; t < product->slots.size() && t < (int) shape.templates.size(); ++t)
            product->slots[t]->activeSonoplateEffectIndex = shape.templates[(size_t) t];

        {
            const juce::ScopedLock hold (m.products.lock);
            m.products.currentSlotIndex = shape.currentSlot;
        }

        app().setCurrentAndTargetValues (product);
    }

    // The templates with the most preset parameters and, on a multi-effect product, the slot whose
    // values are compared the most; the count of values a tick compares in that shape.
    Shape shapeOf (int midiId)
    {
        connect (midiId, {});
        auto& products = app().model().products;
        const auto& definitions = products.getDefinitions();
        auto* product = products.getCurrentProduct();
        if (product == nullptr)
            return {};

        const bool multiEffect = definitions.isMultiEffect (midiId);
        const bool commandProtocol = definitions.findFirst (midiId) != nullptr && definitions.findFirst (midiId)->usesCommandProtocol;

        Shape shape;
        std::vector<int> effectValues, modifierValues;

        for (auto* slot : product->slots)
        {
            int best = 0, most = -1;
            for (int t = 0; t < slot->sonoplateEffects.size(); ++t)
            {
                int n = 0;
                for (const auto& effect : slot->sonoplateEffects.getReference (t).effects)
                    n += effect.parameters.size();
                if (n > most)
                    most = n, best = t;
            }

            int modifiers = 0;
            for (const auto& modifier : slot->modifiers)
            {
                const auto* modifierDefinition = definitions.getModifier (midiId, modifier.id.toStdString());
                modifiers += commandProtocol ? (modifierDefinition != nullptr ? modifier.maxControlledParameters * (modifierDefinition->numberOfCurvePoints + 2) : 0)
                                             : modifier.parameters.size();
            }

            shape.templates.push_back (best);
            effectValues.push_back (juce::jmax (0, most));
            modifierValues.push_back (modifiers);
        }

        // Every slot's effects are compared but only the current slot's modifiers, unless multi-effect:
        // then the current slot's effects too.
        int allEffects = 0;
        for (const auto n : effectValues)
            allEffects += n;

        for (size_t t = 0; t < effectValues.size(); ++t)
        {
            const auto compared = (multiEffect ? effectValues[t] : allEffects) + modifierValues[t];
            if (compared > shape.comparedValues)
            {
                shape.comparedValues = compared;
                shape.currentSlot = (int) t;
            }
        }

        return shape;
    }

private:
    int connectedId = 0xFFFF;
};

std::unique_ptr<Harness> made;
std::map<int, Shape> shapes;
int connectedId = -1;

Harness& harness (int midiId)
{
    if (connectedId != midiId)
    {
        made->connect (midiId, shapes[midiId]);
        connectedId = midiId;
    }

    return *made;
}

void unchangedTick (benchmark::State& state, int midiId)
{
    auto& app = harness (midiId).app();
    state.counters["compared"] = shapes[midiId].comparedValues;
    for (auto _ : state)
        app.transmitParametersIfNeeded();
}

void oneChangeTick (benchmark::State& state, int midiId)
{
    auto& app = harness (midiId).app();
    auto* p = &app.model().products.getSelectedSlot()->getActiveEffect (0)->parameters.getReference (0);
    for (auto _ : state)
    {
        p->value ^= 1;
        app.transmitParametersIfNeeded();
    }
}

void resendAllTick (benchmark::State& state, int midiId)
{
    auto& app = harness (midiId).app();
    for (auto _ : state)
    {
        app.parameterTransmitter().resendAll();
        app.transmitParametersIfNeeded();
    }
}
} // namespace

// The core and the model go before the program's statics do.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    made = std::make_unique<Harness>();

    // The product whose tick compares the most values, from every product of the application.
    constexpr int commandProtocol = 258;
    int most = -1;
    for (const auto midiId : made->app().model().products.getApplicationTable().getMidiIdsForApplication())
    {
        if (midiId == commandProtocol)
            continue;
        shapes[midiId] = made->shapeOf (midiId);
        if (most < 0 || shapes[midiId].comparedValues > shapes[most].comparedValues)
            most = midiId;
    }
    shapes[commandProtocol] = made->shapeOf (commandProtocol);

    std::cout << "most compared: product " << most << " (" << shapes[most].comparedValues << " values, slot " << shapes[most].currentSlot << ")"
              << "; product " << commandProtocol << ": " << shapes[commandProtocol].comparedValues << " values" << std::endl;

    for (const auto midiId : { most, commandProtocol })
    {
        const auto suffix = "/" + std::to_string (midiId);
        benchmark::RegisterBenchmark (("unchangedTick" + suffix).c_str(), unchangedTick, midiId);
        benchmark::RegisterBenchmark (("oneChangeTick" + suffix).c_str(), oneChangeTick, midiId);
        benchmark::RegisterBenchmark (("resendAllTick" + suffix).c_str(), resendAllTick, midiId)->Iterations (200);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    made.reset();
    return 0;
}
