// The editor GUI suite's fixture: the shipped model with the look and feel installed, the editor view
// model shared with it, and helpers to find parameters by name and to wait for queued messages.
#pragma once

#include "editor/EditorJson.h"
#include "editor/EditorViewModel.h"
#include "app/MainWindow.h"
#include "editor/ParameterView.h"
#include "ui/LookAndFeel.h"

#include "support/gui/GuiTest.h"

#include <gtest/gtest.h>

namespace editorgui
{
namespace keys = editorjson;
using testsupport::drainMessages;

class EditorGuiFixture : public testsupport::gui::ShippedModelFixture
{
protected:
    void SetUp() override
    {
        ShippedModelFixture::SetUp();
        lookAndFeel.makeDefault();
    }

    void TearDown() override
    {
        SliderPopup::setPreviewFactory ({});
        editorHolder.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        applicationCommandManager.reset();
        ShippedModelFixture::TearDown();
    }

    EditorViewModel& editor()
    {
        if (editorHolder == nullptr)
        {
            model();
            editorHolder = std::make_unique<juce::SharedResourcePointer<EditorViewModel>>();
        }

        return editorHolder->get();
    }

    SonoplateEffectSlot& slot() { return *model().products.getSelectedSlot(); }
    ActiveSlot& activeSlot() { return model().connectedProduct.activeSlot; }

    // The parameter of the effect with that name (preset parameters, then status parameters); -1 for none.
    int parameterNamed (int e, const juce::String& name)
    {
        auto* fx = slot().getActiveEffect (e);

        if (fx == nullptr)
            return -1;

        for (int p = 0; p < fx->numberOfParameters + fx->numberOfStatusParameters; ++p)
            if (const auto* parameter = fx->getParameter (p); parameter != nullptr && parameter->meta != nullptr && name == parameter->meta->name)
                return p;

        return -1;
    }

    int value (int e, int p) { return activeSlot().getParameterValue (e, p); }
    bool write (int e, int p, int v) { return model().products.setParameterValueForEffect ((unsigned) e, (unsigned) p, v); }

    juce::String display (int e, int p, int step)
    {
        juce::String valueText, unitText;
        activeSlot().stepToDisplay (e, p, step, valueText, unitText);
        return valueText;
    }

    // The view model's layout of the effect replaced by the given JSON text.
    void useViewJson (int effect, const juce::String& json)
    {
        editor().parameterViews.clear (true);
        auto* view = editor().parameterViews.add (new ViewModelParameterView ("test", effect, -1, 0));
        view->layoutJson = json;
    }

    qv_LookAndFeel lookAndFeel;
    std::unique_ptr<juce::SharedResourcePointer<EditorViewModel>> editorHolder;
};

// Records the command ids its children post to it.
struct CommandRecorder : public juce::Component
{
    void handleCommandMessage (int id) override
    {
        ids.push_back (id);

        if (onCommand)
            onCommand();
    }

    std::vector<int> ids;
    std::function<void()> onCommand;
};
} // namespace editorgui
