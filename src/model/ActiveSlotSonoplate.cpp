// The active slot's preset blob and preset state.
#include "model/ActiveSlot.h"

#include "model/DataModel.h"
#include "model/EffectRecords.h"
#include "model/SonoplateBlob.h"

#include <juce_analytics/juce_analytics.h>

void ActiveSlot::buildUnpackedSonoplate (juce::Array<juce::uint8>& out, const juce::String& name) const
{
    sonoplateBlob::write (getSelectedSlot(), dataModel.connectedProduct.firmwareVersion, name, out);
}

juce::MemoryBlock ActiveSlot::getCurrentlyActiveSonoplate (const juce::String& name) const
{
    juce::Array<juce::uint8> bytes;
    buildUnpackedSonoplate (bytes, name);
    return juce::MemoryBlock (bytes.getRawDataPointer(), static_cast<size_t> (bytes.size()));
}

bool ActiveSlot::updateSonoplate() const
{
    auto& storage = dataModel.storage;
    const auto selected = storage.getSelectedSonoplate();

    if (selected == nullptr || selected->name.isEmpty())
        return false;

    const auto refuse = [&selected] (const juce::String& why)
    {
        juce::Logger::writeToLog ("Preset \"" + selected->id + "\" not saved: " + why);
        return false;
    };

    // Only the user's own presets: a content preset would be overwritten again by the next refresh.
    if (! selected->isUser)
        return refuse ("it is not a user preset");

    // The selection moves even to a preset the slot could not load; its row must not get this slot's values.
    if (! dataModel.sonoplateFitsConnectedProduct (*selected))
        return refuse ("it does not fit the connected product");

    const auto templateName = SonoplateEffect::getSonoplateEffectName (selected);

    if (templateName.isEmpty() || templateName != dataModel.products.getNameOfCurrentlyActiveSonoplateEffect())
        return refuse ("it belongs to another template than the slot's");

    const auto blob = getCurrentlyActiveSonoplate (selected->name);

    if (blob.getSize() != selected->data.getSize())
        return refuse ("its stored blob has " + juce::String ((int) selected->data.getSize()) + " bytes, the slot's "
                       + juce::String ((int) blob.getSize()));

    return storage.updateSonoplate (selected->id, selected->name, blob, selected->description);
}

void ActiveSlot::setStateValuesShowEditorAndSonoplateID (bool showEditor, const juce::String& sonoplateId) const
{
    // What the stored row says, not the form of its id: the content service promises no id form.
    auto stored = dataModel.storage.getSelectedSonoplate();

    if (stored == nullptr || stored->id != sonoplateId)
        stored = sonoplateId.isNotEmpty() ? dataModel.storage.database->getSonoplateById (sonoplateId) : nullptr;

    auto* slot = getSelectedSlot();

    if (slot == nullptr)
        return;

    slot->sonoplateId = sonoplateId;
    slot->hasSonoplate = true;
    slot->isUserSonoplate = stored != nullptr && stored->isUser;
    slot->showEditor = showEditor;
}

void ActiveSlot::setStateValueShowEditor (bool showEditor) const
{
    auto* slot = getSelectedSlot();

    if (slot == nullptr)
        return;

    slot->showEditor = showEditor;
    dataModel.viewModel->editorIsShown = showEditor;

    if (! showEditor)
        return;

    juce::StringPairArray dimensions (true);
    dataModel.getCustomDimensions (dimensions);
    juce::Analytics::getInstance()->logEvent ("editor became visible by selecting a template", dimensions);
}
