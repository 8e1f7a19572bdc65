// links: sonoplate::editor sonoplate::test_support
// The editor view model on the largest template of the J9 board, every effect shown and every curve of
// every modifier driving a parameter: a whole rebuild (the tabs, every parameter view with its driving
// modifiers, laid out at 635) as after each change of the preset shown, and one layout pass of every
// view at 635 as the main content runs on each resize step.
#include "editor/EditorViewModel.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
constexpr int boardMidiId = 52;

[[noreturn]] void fail (const char* why)
{
    std::fprintf (stderr, "%s\n", why);
    std::abort();
}

// The model's settings and database go to a temporary folder, never the user's.
class BoardEditor
{
public:
    BoardEditor()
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

        editor = std::make_unique<juce::SharedResourcePointer<EditorViewModel>>();
        get().availableWidth = EditorViewModel::parameterViewMaxWidth;
        get().buildModel();

        int controls = 0;

        for (const auto* view : get().parameterViews)
            controls += view->controls.size();

        std::fprintf (stderr, "%d parameter views, %d controls\n", get().parameterViews.size(), controls);
    }

    ~BoardEditor()
    {
        editor.reset();
        model.reset();
        ModelEnvironment::uninstall();
    }

    EditorViewModel& get() { return editor->get(); }

private:
    DataModel& data() { return model->get(); }

    void selectLargestTemplate()
    {
        auto& slot = *data().products.getSelectedSlot();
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
        std::fprintf (stderr, "template %s\n", data().products.getNameOfCurrentlyActiveSonoplateEffect().toRawUTF8());
    }

    // Every effect that a parameter switches on is switched on, so the editor shows them all.
    void showEveryEffect()
    {
        auto& slot = *data().products.getSelectedSlot();

        for (int e = 0; e < slot.getNumberOfEffects(); ++e)
        {
            const auto* effect = slot.getActiveEffect (e);

            if (effect->controllingEffect >= 0 && effect->controllingParameter >= 0)
                if (auto* controlling = slot.getActiveEffect (effect->controllingEffect))
                    if (auto* parameter = controlling->getParameter (effect->controllingParameter))
                        parameter->value = 1;
        }
    }

    // Curve a of modifier m drives a visible parameter spread over the editor's order.
    void assignEveryCurve()
    {
        auto& products = data().products;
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
                products.findParameterAtVisiblePosition (1 + (curveNumber * 7) % visible, e, p);
                const auto start = static_cast<unsigned int> (a * modifier.groupLength);
                products.setParameterValueForModifier (static_cast<unsigned int> (m), start, e);
                products.setParameterValueForModifier (static_cast<unsigned int> (m), start + 1, p);
            }
        }

        std::fprintf (stderr, "%d visible parameters, %d curves, %d driven\n", visible, curveNumber, data().connectedProduct.activeSlot.getParametersControlledByModifiers().size());
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder folder { "sonoplate-bench-editor-view-model" };
    std::unique_ptr<juce::SharedResourcePointer<DataModel>> model;
    std::unique_ptr<juce::SharedResourcePointer<EditorViewModel>> editor;
};

void BM_BuildModelOfTheLargestBoardTemplate (benchmark::State& state)
{
    BoardEditor board;

    for (auto _ : state)
    {
        board.get().buildModel();
        benchmark::DoNotOptimize (board.get().tabsJson.length());
    }

    state.counters["tabs bytes"] = board.get().tabsJson.length();
}

void BM_LayoutPassOfEveryViewAt635 (benchmark::State& state)
{
    BoardEditor board;

    for (auto _ : state)
    {
        board.get().layOutParameterViews();
        benchmark::DoNotOptimize (board.get().parameterViews.getFirst()->layoutJson.length());
    }

    state.counters["views"] = board.get().parameterViews.size();
}
} // namespace

BENCHMARK (BM_BuildModelOfTheLargestBoardTemplate)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LayoutPassOfEveryViewAt635)->Unit (benchmark::kMillisecond);
