// links: sonoplate::editor sonoplate::test_support
// Opening a preset in the editor page on the largest template of the multi-effect board, every effect
// shown and every modifier curve driving a parameter: the editor JSON built, the page's content created
// and its first layout, which builds every tab with its views and controls.
#include "BoardModelFixture.h"
#include "editor/Editor.h"
#include "ui/LookAndFeel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace
{
class BoardEditorPage
{
public:
    BoardEditorPage()
    {
        lookAndFeel.makeDefault();
        editor = std::make_unique<juce::SharedResourcePointer<EditorViewModel>>();
        editor->get().availableWidth = EditorViewModel::parameterViewMaxWidth;
        page = std::make_unique<Editor>();
        page->setSize (1200, 800);
    }

    ~BoardEditorPage()
    {
        page.reset();
        editor.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    void open()
    {
        editor->get().buildModel();
        page->createContent();
    }

    Editor& getPage() { return *page; }

private:
    const juce::ScopedJuceInitialiser_GUI juce;
    benchsupport::BoardModel board { "sonoplate-bench-editor-open", benchsupport::CurvePoints::asTemplate };
    qv_LookAndFeel lookAndFeel;
    std::unique_ptr<juce::SharedResourcePointer<EditorViewModel>> editor;
    std::unique_ptr<Editor> page; // last: goes first
};

void BM_OpenTheLargestBoardTemplate (benchmark::State& state)
{
    BoardEditorPage board;

    for (auto _ : state)
    {
        board.open();
        benchmark::DoNotOptimize (board.getPage().getContent());
    }

    auto* content = board.getPage().getContent();
    state.counters["tabs"] = content != nullptr ? content->tabs.getNumTabs() : 0;
    state.counters["parameter views"] = content != nullptr ? content->parameterViews.getViews().size() : 0;
}
} // namespace

BENCHMARK (BM_OpenTheLargestBoardTemplate)->Unit (benchmark::kMillisecond);
