// The active slot's values, display and typed texts, link masters, status switches and knob names.
#include "model/ActiveSlot.h"

#include "model/DataModel.h"
#include "model/ParameterText.h"

#include "templates/SonoplateEffectEditorMetadata.h"

#include <vector>

// Asked anew on each call, so two calls may give different slots if the selection changes between
// them. Methods that need several facts about one slot keep the pointer from a single call.
SonoplateEffectSlot* ActiveSlot::getSelectedSlot() const
{
    return dataModel.products.getSelectedSlot();
}

const Parameter* ActiveSlot::findParameter (int effect, int parameter) const
{
    // Taken unsigned by the list: a negative index stays out of range.
    return dataModel.products.findParameter (static_cast<unsigned int> (effect), static_cast<unsigned int> (parameter));
}

const Modifier* ActiveSlot::findModifier (const juce::String& modifierId) const
{
    auto* slot = getSelectedSlot();
    return slot != nullptr ? slot->getModifier (modifierId) : nullptr;
}

bool ActiveSlot::isMultiEffectProduct() const
{
    const auto midiId = dataModel.products.getConnectedMidiId();
    // A product id of 0 answers false without a look into the definitions.
    return midiId != 0 && dataModel.products.getDefinitions().isMultiEffect (midiId);
}

//==============================================================================
int ActiveSlot::getParameterValue (int effect, int parameter) const
{
    const auto* found = findParameter (effect, parameter);
    return found != nullptr ? found->value : 0;
}

void ActiveSlot::stepToDisplay (int effect, int parameter, int step, juce::String& valueText, juce::String& unitText) const
{
    const auto* found = findParameter (effect, parameter);

    // A parameter can be found and still have no meta entry. Both cases must leave here, because
    // the split below dereferences meta.
    if (found == nullptr || found->meta == nullptr)
    {
        valueText = VZQ_String_Error;
        unitText = {};
        return;
    }

    ParameterText::splitDisplayText (*found->meta, ParameterText::displayTextOfStep (found->meta, step), valueText, unitText);
}

bool ActiveSlot::getStepValueDoLimit (int effect, int parameter, const juce::String& text, int& step) const
{
    const auto* found = findParameter (effect, parameter);
    // When the parameter is not found, the && stops before the parser and step keeps the caller's
    // value.
    return found != nullptr && ParameterText::stepFromTypedText (found->meta, text, step);
}

bool ActiveSlot::parameterIsLinkMaster (int effect, int parameter) const
{
    auto* slot = getSelectedSlot();
    const auto* found = slot != nullptr ? slot->getActiveEffect (effect) : nullptr;
    return found != nullptr && found->info != nullptr && SonoplateEffectEditorMetadata::isLinkMaster (*found->info, parameter);
}

bool ActiveSlot::parameterIsDisabledByLinkMaster (int effect, int parameter) const
{
    auto* slot = getSelectedSlot();
    const auto* found = slot != nullptr ? slot->getActiveEffect (effect) : nullptr;

    if (found == nullptr || found->info == nullptr)
        return false;

    // The effect's current values by parameter number, status parameters after the preset ones.
    std::vector<int> values;
    // The order of the two loops makes the index in values the parameter number. With 6 preset and
    // 2 status parameters there are 8 entries, and the second status parameter is number 7.
    values.reserve (static_cast<std::size_t> (found->parameters.size() + found->statusParameters.size()));

    for (const auto& p : found->parameters)
        values.push_back (p.value);

    for (const auto& p : found->statusParameters)
        values.push_back (p.value);

    return SonoplateEffectEditorMetadata::isDisabledByLinkMaster (*found->info, parameter, values);
}

bool ActiveSlot::getStatusParameterIsOn (int index) const
{
    const auto* slot = getSelectedSlot();
    // The index is tested before getReference, which needs a valid one. Any state other than 1
    // counts as off.
    return slot != nullptr && juce::isPositiveAndBelow (index, slot->statusParametersToControl.size())
           && slot->statusParametersToControl.getReference (index).state == 1;
}

juce::String ActiveSlot::getStatusParameterStateTitleOn (int index) const
{
    const auto* slot = getSelectedSlot();
    return slot != nullptr && juce::isPositiveAndBelow (index, slot->statusParametersToControl.size())
               ? slot->statusParametersToControl.getReference (index).stateTitleOn
               : juce::String();
}

juce::String ActiveSlot::getKnobName (int knob) const
{
    // The flag and the product are read one after the other, so a set flag does not replace the
    // null test below.
    if (! dataModel.connected.load())
        return {};

    const auto* product = dataModel.products.getCurrentProduct();

    if (product == nullptr)
        return {};

    // auto drops any reference, so this is a local copy of the knobs; data below refers into it
    // and stays valid until the return.
    const auto knobs = product->knobs;

    if (! juce::isPositiveAndBelow (knob, static_cast<int> (knobs.size())))
        return {};

    const auto& data = knobs[static_cast<std::size_t> (knob)];

    if (isMultiEffectProduct() && ! data.templateParameterNames.empty())
    {
        const auto found = data.templateParameterNames.find (dataModel.products.getNameOfCurrentlyActiveSonoplateEffect().toStdString());

        // A template that is not in the map, or has an empty name there, falls through to the
        // knob's own name.
        if (found != data.templateParameterNames.end() && ! found->second.empty())
            return stringFromUtf8 (found->second);
    }

    return stringFromUtf8 (data.name);
}

int ActiveSlot::getNumberOfEffects() const
{
    auto* slot = getSelectedSlot();
    // A loop up to this count makes no pass while no slot is selected.
    return slot != nullptr ? slot->getNumberOfEffects() : 0;
}
