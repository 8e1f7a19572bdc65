// links: sonoplate::model sonoplate::test_support
// One editor refresh through the active slot on the largest template of the J9 board, every curve of
// every modifier driving a parameter: each visible parameter's value formatted for display, and each
// driven one asked for its curve minimum and maximum (each rebuilding the driven-parameter list).
#include "model/DataModel.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
constexpr int boardMidiId = 52;

struct Refresh
{
    int formatted = 0;
    int limits = 0;
};

// The model's settings and database go to a temporary folder, never the user's.
class BoardModel
{
public:
    BoardModel()
    {
        ModelEnvironment environment;
        environment.cacheRoot = juce::File (juce::String (folder.path().string())).getChildFile ("cache");

        if (! ModelEnvironment::install (environment))
            fail ("the model environment could not be installed");

        model = std::make_unique<juce::SharedResourcePointer<DataModel>>();
        auto& m = model->get();
        m.setConnected (true, boardMidiId);

        if (m.products.getSelectedSlot() == nullptr)
            fail ("the board has no slot");

        selectLargestTemplate();
        showEveryEffect();
        assignEveryCurve();
    }

    ~BoardModel()
    {
        model.reset();
        ModelEnvironment::uninstall();
    }

    DataModel& get() { return model->get(); }

private:
    static void fail (const char* why)
    {
        std::fprintf (stderr, "%s\n", why);
        std::abort();
    }

    void selectLargestTemplate()
    {
        auto& slot = *get().products.getSelectedSlot();
        int largest = 0;
        int largestCount = -1;

        for (int i = 0; i < slot.sonoplateEffects.size(); ++i)
        {
            int count = 0;

            for (const auto& effect : slot.sonoplateEffects.getReference (i).effects)
                count += effect.numberOfParameters;

            if (count > largestCount)
            {
                largest = i;
                largestCount = count;
            }
        }

        slot.activeSonoplateEffectIndex = largest;
        std::fprintf (stderr, "template %s, %d preset parameters\n", get().products.getNameOfCurrentlyActiveSonoplateEffect().toRawUTF8(), largestCount);
    }

    // Every effect that a parameter switches on is switched on, so the editor shows them all.
    void showEveryEffect()
    {
        auto& products = get().products;
        auto& slot = *products.getSelectedSlot();

        for (int e = 0; e < slot.getNumberOfEffects(); ++e)
        {
            const auto* effect = slot.getActiveEffect (e);

            if (effect->controllingEffect >= 0 && effect->controllingParameter >= 0)
            {
                auto* controlling = slot.getActiveEffect (effect->controllingEffect);

                if (auto* parameter = controlling != nullptr ? controlling->getParameter (effect->controllingParameter) : nullptr)
                    parameter->value = 1;
            }
        }
    }

    // Curve a of modifier m drives a visible parameter spread over the editor's order, through three
    // points from its minimum to its maximum.
    void assignEveryCurve()
    {
        auto& products = get().products;
        auto& slot = *products.getSelectedSlot();
        int visible = 0;
        int e = 0;
        int p = 0;

        while (products.findParameterAtVisiblePosition (visible + 1, e, p))
            ++visible;

        if (visible == 0)
            fail ("the template shows no parameter");

        int curveNumber = 0;

        for (int m = 0; m < slot.modifiers.size(); ++m)
        {
            const auto& modifier = slot.modifiers.getReference (m);

            for (int a = 0; a < modifier.maxControlledParameters; ++a, ++curveNumber)
            {
                const auto position = 1 + (curveNumber * 7) % visible;
                products.findParameterAtVisiblePosition (position, e, p);
                const auto low = products.getParameterRangeMin (static_cast<unsigned int> (e), static_cast<unsigned int> (p));
                const auto high = products.getParameterRangeMax (static_cast<unsigned int> (e), static_cast<unsigned int> (p));
                const auto start = static_cast<unsigned int> (a * modifier.groupLength);

                products.setParameterValueForModifier (static_cast<unsigned int> (m), start, e);
                products.setParameterValueForModifier (static_cast<unsigned int> (m), start + 1, p);

                for (int k = 0; k < modifier.numberOfCurvePoints; ++k)
                {
                    const auto value = low + static_cast<int> ((static_cast<juce::int64> (high) - low) * k / juce::jmax (1, modifier.numberOfCurvePoints - 1));
                    products.setParameterValueForModifier (static_cast<unsigned int> (m), start + 2 + static_cast<unsigned int> (k), value);
                }
            }
        }

        std::fprintf (stderr, "%d visible parameters, %d curves, %d driven\n", visible, curveNumber,
                      get().connectedProduct.activeSlot.getParametersControlledByModifiers().size());
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder folder { "sonoplate-bench-active-slot" };
    std::unique_ptr<juce::SharedResourcePointer<DataModel>> model;
};

Refresh refreshEditor (DataModel& model)
{
    auto& products = model.products;
    auto& active = model.connectedProduct.activeSlot;
    auto& slot = *products.getSelectedSlot();
    const auto driven = active.getParametersControlledByModifiers();
    Refresh refresh;

    for (int e = 0; e < active.getNumberOfEffects(); ++e)
    {
        if (! products.isEffectShown (e))
            continue;

        for (int p = 0; p < slot.getNumberOfParametersForEffect (e); ++p)
        {
            if (! slot.getParameterVisible (e, p))
                continue;

            juce::String value, unit;
            active.stepToDisplay (e, p, active.getParameterValue (e, p), value, unit);
            benchmark::DoNotOptimize (value);
            ++refresh.formatted;

            for (const auto& entry : driven)
            {
                if (entry.effectIndex == e && entry.parameterIndex == p)
                {
                    benchmark::DoNotOptimize (active.getModifierMappingCurveMinimumValue (e, p, entry.modifierId));
                    benchmark::DoNotOptimize (active.getModifierMappingCurveMaximumValue (e, p, entry.modifierId));
                    ++refresh.limits;
                }
            }
        }
    }

    return refresh;
}

void BM_EditorRefreshOfTheLargestBoardTemplate (benchmark::State& state)
{
    BoardModel board;
    Refresh refresh;

    for (auto _ : state)
        refresh = refreshEditor (board.get());

    state.counters["formatted"] = refresh.formatted;
    state.counters["driven"] = refresh.limits;
}
} // namespace

BENCHMARK (BM_EditorRefreshOfTheLargestBoardTemplate)->Unit (benchmark::kMillisecond);
