// links: sonoplate::editor sonoplate::test_support
// The editor view model on the largest template of the J9 board, every effect shown and every curve of
// every modifier driving a parameter: a whole rebuild (the tabs, every parameter view with its driving
// modifiers, laid out at 635) as after each change of the preset shown, and one layout pass of every
// view at 635 as the main content runs on each resize step.
#include "BoardModelFixture.h"
#include "editor/EditorViewModel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace
{
// The editor view model over the board's model, built once at the editor's widest.
class BoardEditor
{
public:
    BoardEditor()
    {
        editor = std::make_unique<juce::SharedResourcePointer<EditorViewModel>>();
        get().availableWidth = EditorViewModel::parameterViewMaxWidth;
        get().buildModel();

        int controls = 0;

        for (const auto* view : get().parameterViews)
            controls += view->controls.size();

        std::fprintf (stderr, "%d parameter views, %d controls\n", get().parameterViews.size(), controls);
    }

    EditorViewModel& get() { return editor->get(); }

private:
    benchsupport::BoardModel board { "sonoplate-bench-editor-view-model", benchsupport::CurvePoints::asTemplate };
    std::unique_ptr<juce::SharedResourcePointer<EditorViewModel>> editor; // after the board: goes first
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
