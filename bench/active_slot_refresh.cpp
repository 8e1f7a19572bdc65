// links: sonoplate::model sonoplate::test_support
// One editor refresh through the active slot on the largest template of the J9 board, every curve of
// every modifier driving a parameter: each visible parameter's value formatted for display, and each
// driven one asked for its curve minimum and maximum (each rebuilding the driven-parameter list).
#include "BoardModelFixture.h"

#include <benchmark/benchmark.h>

namespace
{
struct Refresh
{
    int formatted = 0;
    int limits = 0;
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
    benchsupport::BoardModel board ("sonoplate-bench-active-slot", benchsupport::CurvePoints::minimumToMaximum);
    Refresh refresh;

    for (auto _ : state)
        refresh = refreshEditor (board.get());

    state.counters["formatted"] = refresh.formatted;
    state.counters["driven"] = refresh.limits;
}
} // namespace

BENCHMARK (BM_EditorRefreshOfTheLargestBoardTemplate)->Unit (benchmark::kMillisecond);
