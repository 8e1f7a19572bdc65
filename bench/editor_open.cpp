// links: sonoplate::editor sonoplate::test_support sonoplate::test_display
// Opening a preset in the editor page: the editor JSON built, the page's content created and its first
// layout, which builds every tab with its views and controls. Measured on the product and template whose
// editor has the most tabs, and on the largest template of the multi-effect board with every effect shown
// and every modifier curve driving a parameter.
#include "BoardModelFixture.h"
#include "editor/Editor.h"
#include "support/gui/PrivateDisplay.h"
#include "ui/LookAndFeel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace
{
// The page's widgets reach the desktop: one display of the process's own for both fixtures, started before
// the first of them opens JUCE's GUI and ended after the last.
testsupport::gui::PrivateDisplay& privateDisplay()
{
    static testsupport::gui::PrivateDisplay display;
    return display;
}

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
    testsupport::gui::PrivateDisplay& display = privateDisplay();
    const juce::ScopedJuceInitialiser_GUI juce;
    benchsupport::BoardModel board { "sonoplate-bench-editor-open", benchsupport::CurvePoints::asTemplate };
    qv_LookAndFeel lookAndFeel;
    std::unique_ptr<juce::SharedResourcePointer<EditorViewModel>> editor;
    std::unique_ptr<Editor> page; // last: goes first
};

// The model as the program starts it, connected to each product in turn.
class MostTabs
{
public:
    MostTabs()
    {
        ModelEnvironment environment;
        environment.cacheRoot = juce::File (juce::String (folder.path().string())).getChildFile ("cache");

        if (! ModelEnvironment::install (environment))
            benchsupport::fail ("the model environment could not be installed");

        model = std::make_unique<juce::SharedResourcePointer<DataModel>>();
        lookAndFeel.makeDefault();
        editor = std::make_unique<juce::SharedResourcePointer<EditorViewModel>>();
        editor->get().availableWidth = EditorViewModel::parameterViewMaxWidth;

        auto& m = model->get();
        int bestProduct = -1, bestTemplate = -1, bestTabs = -1;
        juce::Array<int> midiIds;

        for (auto* product : m.products.products)
            if (product->sonoplatesCanBeEdited)
                midiIds.add (product->midiId);

        for (const auto midiId : midiIds)
        {
            connect (midiId);
            auto* slot = m.products.getSelectedSlot();

            for (int t = 0; slot != nullptr && t < slot->sonoplateEffects.size(); ++t)
            {
                slot->activeSonoplateEffectIndex = t;
                editor->get().buildModel();
                const auto tabs = juce::JSON::parse (editor->get().tabsJson).getProperty ("Tabs", {});

                if (tabs.size() > bestTabs)
                {
                    bestTabs = tabs.size();
                    bestProduct = midiId;
                    bestTemplate = t;
                }
            }
        }

        if (bestProduct < 0)
            benchsupport::fail ("no product has an editor");

        connect (bestProduct);
        m.products.getSelectedSlot()->activeSonoplateEffectIndex = bestTemplate;
        std::fprintf (stderr, "most tabs: product %d, template %s, %d tabs\n", bestProduct, m.products.getNameOfCurrentlyActiveSonoplateEffect().toRawUTF8(), bestTabs);

        page = std::make_unique<Editor>();
        page->setSize (1200, 800);
    }

    ~MostTabs()
    {
        page.reset();
        editor.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        model.reset();
        ModelEnvironment::uninstall();
    }

    void open()
    {
        editor->get().buildModel();
        page->createContent();
    }

    Editor& getPage() { return *page; }

private:
    void connect (int midiId)
    {
        model->get().setConnected (false, 0);
        model->get().setConnected (true, midiId);
    }

    testsupport::gui::PrivateDisplay& display = privateDisplay();
    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder folder { "sonoplate-bench-editor-open-most-tabs" };
    std::unique_ptr<juce::SharedResourcePointer<DataModel>> model;
    qv_LookAndFeel lookAndFeel;
    std::unique_ptr<juce::SharedResourcePointer<EditorViewModel>> editor;
    std::unique_ptr<Editor> page;
};

template <typename Fixture>
void measureOpening (benchmark::State& state, Fixture& fixture)
{
    for (auto _ : state)
    {
        fixture.open();
        benchmark::DoNotOptimize (fixture.getPage().getContent());
    }

    auto* content = fixture.getPage().getContent();
    state.counters["tabs"] = content != nullptr ? content->tabs.getNumTabs() : 0;
    state.counters["parameter views"] = content != nullptr ? content->parameterViews.getViews().size() : 0;
}

void BM_OpenTheTemplateWithTheMostTabs (benchmark::State& state)
{
    MostTabs fixture;
    measureOpening (state, fixture);
}

void BM_OpenTheLargestBoardTemplate (benchmark::State& state)
{
    BoardEditorPage board;
    measureOpening (state, board);
}
} // namespace

BENCHMARK (BM_OpenTheTemplateWithTheMostTabs)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OpenTheLargestBoardTemplate)->Unit (benchmark::kMillisecond);
