// What the benchmarks on the J9 board share: the model connected to the board on its largest template,
// every effect shown and every curve of every modifier driving a visible parameter.
#pragma once

#include "BenchFailure.h"

#include "model/DataModel.h"
#include "support/TempFolder.h"

#include <memory>

namespace benchsupport
{
constexpr int boardMidiId = 52;

// The curves' points: as the template has them, or spread evenly from the driven parameter's minimum
// to its maximum.
enum class CurvePoints
{
    asTemplate,
    minimumToMaximum
};

// The model's settings and database go to a temporary folder, never the user's.
class BoardModel
{
public:
    BoardModel (const char* folderName, CurvePoints curvePoints)
        : folder (folderName)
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
        assignEveryCurve (curvePoints);
    }

    ~BoardModel()
    {
        model.reset();
        ModelEnvironment::uninstall();
    }

    DataModel& get() { return model->get(); }

private:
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
        auto& slot = *get().products.getSelectedSlot();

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
    void assignEveryCurve (CurvePoints curvePoints)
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
                products.findParameterAtVisiblePosition (1 + (curveNumber * 7) % visible, e, p);
                const auto start = static_cast<unsigned int> (a * modifier.groupLength);
                products.setParameterValueForModifier (static_cast<unsigned int> (m), start, e);
                products.setParameterValueForModifier (static_cast<unsigned int> (m), start + 1, p);

                if (curvePoints == CurvePoints::minimumToMaximum)
                    spreadCurvePoints (m, start, e, p);
            }
        }

        std::fprintf (stderr, "%d visible parameters, %d curves, %d driven\n", visible, curveNumber, get().connectedProduct.activeSlot.getParametersControlledByModifiers().size());
    }

    void spreadCurvePoints (int m, unsigned int start, int e, int p)
    {
        auto& products = get().products;
        const auto& modifier = products.getSelectedSlot()->modifiers.getReference (m);
        const auto low = products.getParameterRangeMin (static_cast<unsigned int> (e), static_cast<unsigned int> (p));
        const auto high = products.getParameterRangeMax (static_cast<unsigned int> (e), static_cast<unsigned int> (p));

        for (int k = 0; k < modifier.numberOfCurvePoints; ++k)
        {
            const auto value = low + static_cast<int> ((static_cast<juce::int64> (high) - low) * k / juce::jmax (1, modifier.numberOfCurvePoints - 1));
            products.setParameterValueForModifier (static_cast<unsigned int> (m), start + 2 + static_cast<unsigned int> (k), value);
        }
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder folder;
    std::unique_ptr<juce::SharedResourcePointer<DataModel>> model;
};
} // namespace benchsupport
