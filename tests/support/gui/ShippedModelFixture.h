// The shared-model fixture on the content database the program carries: the content fixture's presets of
// every shipped product, written from the program's own resources on the model's first build, as at a
// first start.
#pragma once

#include "support/juce/DataModelFixture.h"

namespace testsupport::gui
{
class ShippedModelFixture : public modeltests::DataModelFixture
{
protected:
    void SetUp() override;

    // Connects the product with the MIDI id and selects into its current slot a shipped preset of the
    // template (DataModel::setSelectedSonoplate); its id. The test fails, and the id is empty, when no
    // such preset loads.
    juce::String selectFixturePreset (int midiId, const juce::String& templateName);
};
} // namespace testsupport::gui
