// The active slot's preset blob and preset state.
#include "model/ActiveSlot.h"

#include "model/DataModel.h"
#include "model/SonoplateBlob.h"

#include <juce_analytics/juce_analytics.h>

namespace
{
// Ids made on this machine are 32 hexadecimal digits; content and template presets have other ids.
constexpr int userSonoplateIdLength = 32;
} // namespace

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

    if (selected == nullptr || selected->name.isEmpty() || ! selected->isUser)
        return false;

    return storage.updateSonoplate (selected->id, selected->name, getCurrentlyActiveSonoplate (selected->name), selected->description);
}

void ActiveSlot::setStateValuesShowEditorAndSonoplateID (bool showEditor, const juce::String& sonoplateId) const
{
    auto* slot = getSelectedSlot();

    if (slot == nullptr)
        return;

    slot->sonoplateId = sonoplateId;
    slot->hasSonoplate = true;
    slot->isUserSonoplate = sonoplateId.length() == userSonoplateIdLength;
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
