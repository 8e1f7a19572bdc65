/*
 * Points the model's environment at the program's embedded resources and finds a shipped preset
 * that the connected product accepts.
 */
#include "support/gui/ShippedModelFixture.h"

#include <BinaryData.h>

namespace testsupport::gui
{
void ShippedModelFixture::SetUp()
{
    DataModelFixture::SetUp();
    // Set before a test first uses the model, whose first build writes the presets.
    environment.storage.embeddedResources = &BinaryData::getNamedResource;
}

juce::String ShippedModelFixture::selectFixturePreset (int midiId, const juce::String& templateName)
{
    connect (midiId);

    appdatabase::request::SonoplateList presets;
    model().storage.database->getSonoplates (presets, {}, 0, {});

    int candidates = 0;
    for (const auto& preset : presets)
    {
        if (preset == nullptr || preset->sonoplateEffectName != templateName)
            continue;

        ++candidates;
        // A refused preset does not end the search; the next one with that template is tried.
        if (model().setSelectedSonoplate (preset->id))
            return preset->id;
    }

    ADD_FAILURE() << "no shipped preset of template \"" << templateName << "\" loads into product " << midiId << " (" << candidates
                  << " of " << presets.size() << " presets have that template)";
    return {};
}
} // namespace testsupport::gui
