// links: sonoplate::modifiers sonoplate::test_support sonoplate::test_display
// The "MAPPING" modifier tab of the four-knob reverb at 720 x 700 with its three curves assigned: one
// paint of the whole tab with its children into an image, and one of its curve editor alone (a point
// drag repaints both at pointer rate).
#include "BenchFailure.h"

#include "app/MainWindow.h"
#include "modifiers/ModifierView.h"
#include "support/TempFolder.h"
#include "support/gui/PrivateDisplay.h"
#include "templates/SharedConstants.h"
#include "ui/LookAndFeel.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int reverbMidiId = 41;

using benchsupport::fail;

// The tab's widgets reach the desktop: a display of the process's own, started before JUCE's GUI opens
// one and ended after everything the tab left behind (statics that touch the desktop when they go).
testsupport::gui::PrivateDisplay& privateDisplay()
{
    static testsupport::gui::PrivateDisplay display;
    return display;
}

// The model's settings and database go to a temporary folder, never the user's.
class ReverbTab
{
public:
    ReverbTab()
    {
        ModelEnvironment environment;
        environment.cacheRoot = juce::File (juce::String (folder.path().string())).getChildFile ("cache");

        if (! ModelEnvironment::install (environment))
            fail ("the model environment could not be installed");

        model = std::make_unique<juce::SharedResourcePointer<DataModel>>();
        auto& m = model->get();
        m.setConnected (true, reverbMidiId);
        lookAndFeel.makeDefault();

        auto* slot = m.products.getSelectedSlot();
        if (slot == nullptr)
            fail ("the reverb has no slot");

        int tabIndex = -1;
        for (int t = 0; t < slot->modifierTabs.size(); ++t)
            if (slot->modifierTabs.getReference (t).name == productDefinitions::ModifierGroupType::mapping)
                tabIndex = t;

        view = std::make_unique<ModifierView> (productDefinitions::ModifierGroupType::mapping, tabIndex);
        view->setSize (720, 700);
        auto& activeSlot = m.connectedProduct.activeSlot;

        for (int k = 0; activeSlot.getModifierIdForTab (tabIndex, k).isNotEmpty(); ++k)
        {
            const auto id = activeSlot.getModifierIdForTab (tabIndex, k);
            view->appendModifierRecord (id, activeSlot.getModifierType (id));
        }

        juce::StringArray names;
        int e = 0, p = 0;
        for (int position = 1; m.products.findParameterAtVisiblePosition (position, e, p); ++position)
            names.add ("parameter " + juce::String (position));

        if (view->modifierRecords.isEmpty() || names.size() < 3)
            fail ("the tab has no modifier or too few parameters");

        view->setParameterNames (names);
        view->populateModifierSelectionUi();
        view->resized();

        // Every curve drives a parameter, so the editor draws all three; curve 0 is edited.
        view->parameterBox3->setSelectedId (4, juce::sendNotificationSync);
        view->parameterBox2->setSelectedId (3, juce::sendNotificationSync);
        view->parameterBox1->setSelectedId (2, juce::sendNotificationSync);
        view->updateMappingWindowValueLabels ({ "0.50 s", "1.00 s", "2.00 s", "4.00 s", "8.00 s" }, "0.10 s", "10.0 s");
    }

    ~ReverbTab()
    {
        view.reset();
        // The views made the program's command manager: it goes while JUCE's GUI is up, or its end would
        // open the desktop again after the display has gone.
        applicationCommandManager.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        model.reset();
        ModelEnvironment::uninstall();
    }

    void paint (juce::Component& component, juce::Image& into)
    {
        juce::Graphics g (into);
        component.paintEntireComponent (g, true);
    }

    testsupport::TempFolder folder { "sonoplate-bench-modifier-tab" };
    testsupport::gui::PrivateDisplay& display = privateDisplay();
    const juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<juce::SharedResourcePointer<DataModel>> model;
    qv_LookAndFeel lookAndFeel;
    std::unique_ptr<ModifierView> view;
};

ReverbTab& tab()
{
    static ReverbTab instance;
    return instance;
}

void WholeTab (benchmark::State& state)
{
    auto& t = tab();
    juce::Image image (juce::Image::ARGB, 720, 700, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        t.paint (*t.view, image);
        benchmark::DoNotOptimize (image.getPixelAt (360, 350));
    }
}
BENCHMARK (WholeTab)->Unit (benchmark::kMillisecond);

void CurveEditorAlone (benchmark::State& state)
{
    auto& t = tab();
    auto& editor = *t.view->curveEditor;
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        t.paint (editor, image);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
BENCHMARK (CurveEditorAlone)->Unit (benchmark::kMillisecond);
} // namespace
