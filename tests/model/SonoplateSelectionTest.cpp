// Selecting a stored preset into the current slot, and saving the slot over the selected user preset.
#include "support/juce/DataModelFixture.h"

#include "products/ProductDefinitions.h"
#include "templates/SharedConstants.h"
#include "templates/SonoplateEffectTemplates.h"
#include "templates/SonoplateEffectTemplateNames.h"

using namespace modeltests;
namespace names = SonoplateEffectTemplateNames;

namespace
{
using Bytes = std::vector<juce::uint8>;

Bytes bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    return Bytes (data, data + block.getSize());
}

// Writes word as the blob's value number `index` (counted after the 24-byte header).
void putWord (juce::MemoryBlock& blob, std::size_t index, juce::int32 word)
{
    const auto u = static_cast<juce::uint32> (word);
    const juce::uint8 bytes[] = { static_cast<juce::uint8> (u >> 24), static_cast<juce::uint8> (u >> 16), static_cast<juce::uint8> (u >> 8), static_cast<juce::uint8> (u) };
    blob.copyFrom (bytes, static_cast<int> (24 + 4 * index), 4);
}

// Content product ids of the shipped table.
constexpr int dorvaneDelay = 1071; // MIDI 103, variants 111, 113 and 8; template Dorvane Delay
constexpr int tavrilChorus = 1098; // MIDI 104

// Dorvane Delay's values: router 9, delay 20, modulation 19, looper 1, audio tapping 1; then the knobs
// PM25 (hardware position 3) and PM26, each 3 groups of effect, parameter and 5 curve points.
constexpr int dorvaneValues = 50;
constexpr int delayEffect = 1;
constexpr int delayTime = 2; // a visible delay parameter
constexpr std::size_t firstPm25Value = dorvaneValues;

// The shared model on the named fixture database, with presets of the shipped products added.
class SonoplateSelection : public DataModelFixture
{
protected:
    void SetUp() override
    {
        DataModelFixture::SetUp();
        useFixtureDatabase();
    }

    ActiveSlot& activeSlot() { return model().connectedProduct.activeSlot; }
    SonoplateEffectSlot& slot() { return *model().products.getSelectedSlot(); }
    int value (int e, int p) { return slot().getActiveEffect (e)->parameters[p].value; }

    // A blob of Dorvane Delay with every value 0 but the delay time at its minimum and PM25's first
    // curve driving the delay time linearly from its minimum to its maximum.
    juce::MemoryBlock dorvaneBlob()
    {
        connect (103);
        auto blob = activeSlot().getCurrentlyActiveSonoplate ("Stored");
        blob.fillWith (0);
        minimum = model().products.getParameterRangeMin (delayEffect, delayTime);
        maximum = model().products.getParameterRangeMax (delayEffect, delayTime);
        putWord (blob, 9 + delayTime, minimum);
        putWord (blob, firstPm25Value, delayEffect);
        putWord (blob, firstPm25Value + 1, delayTime);

        for (int point = 0; point < 5; ++point)
            putWord (blob, firstPm25Value + 2 + static_cast<std::size_t> (point), minimum + (maximum - minimum) * point / 4);

        // Every other group unassigned.
        for (std::size_t i = firstPm25Value + 7; i < firstPm25Value + 42; ++i)
            putWord (blob, i, -1);

        return blob;
    }

    void store (const juce::String& id, int productId, int modelId, const juce::String& templateName, const juce::MemoryBlock& data, const juce::String& name = "Stored")
    {
        const auto time = juce::String ("2031-01-01T00:00:00.000Z");
        ASSERT_TRUE (model().storage.database->createUserSonoplate ({ id, "local", 0, productId, modelId, templateName, name, "about", data, 1, false, time, time }).succeeded) << id;
    }

    int minimum = 0;
    int maximum = 0;
};
} // namespace

TEST_F (SonoplateSelection, PresetOfTheConnectedProductLoadsIntoTheSlot)
{
    const auto blob = dorvaneBlob();
    store ("sel-dorvane", dorvaneDelay, 103, names::DorvaneDelay, blob);
    ASSERT_NE (minimum, maximum);

    // Its own product and a variant sold under the same name.
    for (const int midiId : { 103, 111 })
    {
        SCOPED_TRACE (midiId);
        connect (midiId);
        slot().getActiveEffect (delayEffect)->parameters.getReference (delayTime).value = maximum;

        ASSERT_TRUE (model().setSelectedSonoplate ("sel-dorvane"));
        EXPECT_EQ (model().storage.getSelectedSonoplate()->id, "sel-dorvane");
        EXPECT_EQ (model().products.getNameOfCurrentlyActiveSonoplateEffect(), names::DorvaneDelay);
        EXPECT_EQ (value (delayEffect, delayTime), minimum);

        // Knob values not received yet: every stored value stands (the header is the writer's own).
        const auto written = bytesOf (activeSlot().getCurrentlyActiveSonoplate ("Stored"));
        const auto stored = bytesOf (blob);
        ASSERT_EQ (written.size(), stored.size());
        EXPECT_TRUE (std::equal (written.begin() + 24, written.end(), stored.begin() + 24));
    }
}

TEST_F (SonoplateSelection, ReceivedKnobPositionsDriveTheirParametersAfterLoading)
{
    store ("sel-dorvane", dorvaneDelay, 103, names::DorvaneDelay, dorvaneBlob());
    connect (103);

    // PM25 turned fully up.
    model().connectedProduct.potentiometerValues = { 0, 0, 0, 1023, 0, 0 };

    ASSERT_TRUE (model().setSelectedSonoplate ("sel-dorvane"));
    EXPECT_EQ (value (delayEffect, delayTime), maximum);
}

TEST_F (SonoplateSelection, RefusalsLeaveTheSlotAsItWas)
{
    const auto blob = dorvaneBlob();
    store ("sel-dorvane", dorvaneDelay, 103, names::DorvaneDelay, blob);
    store ("sel-no-template", dorvaneDelay, 103, "", blob);
    store ("sel-chorus", tavrilChorus, 104, names::TavrilChorus, juce::MemoryBlock (200, true));
    store ("sel-short", dorvaneDelay, 103, names::DorvaneDelay, juce::MemoryBlock (blob.getData(), blob.getSize() - 4));

    // clang-format off
    const struct { const char* what; int connectedMidiId; juce::String id; bool selectedAfterwards; } cases[] = {
        { "another product's preset", 103, "sel-chorus",          true  },
        { "nothing selected",         103, ID_ALL_SELECTED_STRING, false },
        { "unknown id",               103, "sel-missing",         false },
        { "no stored template name",  103, "sel-no-template",     true  },
        { "another product",          104, "sel-dorvane",         true  },
        { "not connected",            -1,  "sel-dorvane",         true  },
        { "stored blob too short",    103, "sel-short",           true  },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        connect (103);
        auto& m = model();
        m.products.setParameterValueForEffect (delayEffect, delayTime, maximum);

        if (c.connectedMidiId < 0)
            m.setConnected (false, 0);
        else
            connect (c.connectedMidiId);

        // A modifier value that a rebuild of the modifiers would lose.
        m.products.setParameterValueForModifier (0, 2, 17);
        const auto before = activeSlot().getCurrentlyActiveSonoplate ("x");
        const auto activeTemplate = m.products.getNameOfCurrentlyActiveSonoplateEffect();

        EXPECT_FALSE (m.setSelectedSonoplate (c.id));
        EXPECT_EQ (m.storage.getSelectedSonoplate() != nullptr, c.selectedAfterwards);
        EXPECT_EQ (bytesOf (activeSlot().getCurrentlyActiveSonoplate ("x")), bytesOf (before));
        EXPECT_EQ (m.products.getNameOfCurrentlyActiveSonoplateEffect(), activeTemplate);
    }
}

TEST_F (SonoplateSelection, SlotWithoutTheTemplatesInstanceIsLeftAlone)
{
    // A stored name the product runs, but the selected slot lacks its instance.
    store ("sel-dorvane", dorvaneDelay, 103, names::DorvaneDelay, dorvaneBlob());
    connect (103);
    slot().sonoplateEffects.getReference (0).name = "Renamed";
    slot().getActiveEffect (delayEffect)->parameters.getReference (delayTime).value = maximum;
    const auto modifiers = slot().modifiers.size();

    EXPECT_FALSE (model().setSelectedSonoplate ("sel-dorvane"));
    EXPECT_EQ (value (delayEffect, delayTime), maximum);
    EXPECT_EQ (slot().modifiers.size(), modifiers);
}

TEST_F (SonoplateSelection, PresetOfAnotherTemplateSwitchesTheSlotAndRebuildsItsModifiers)
{
    // The multi-effect board (MIDI 52) runs several templates; its wemp switch does not work with the
    // sustainer.
    constexpr int boardProduct = 45368;
    const std::string sustainer = names::VorrinElvarnSustainer;
    const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (sustainer);
    ASSERT_NE (effectTemplate, nullptr);

    std::size_t presetValues = 0;

    for (const auto& effect : effectTemplate->effects)
        presetValues += static_cast<std::size_t> (std::max (0, effect.numberOfPresetParameters));

    const auto modifierValues = static_cast<std::size_t> (ProductDefinitions::getTotalNumberOfParametersForModifiers (52, sustainer));
    juce::MemoryBlock blob (24 + 4 * (presetValues + modifierValues), true);

    for (std::size_t i = 0; i < presetValues + modifierValues; ++i)
        putWord (blob, i, i < presetValues ? static_cast<int> (i % 7) : -1);

    store ("sel-sustainer", boardProduct, 52, juce::String (sustainer), blob);
    connect (52);
    ASSERT_NE (model().products.getNameOfCurrentlyActiveSonoplateEffect(), juce::String (sustainer));
    const auto modifiersBefore = slot().modifiers.size();

    ASSERT_TRUE (model().setSelectedSonoplate ("sel-sustainer"));
    EXPECT_EQ (model().products.getNameOfCurrentlyActiveSonoplateEffect(), juce::String (sustainer));
    EXPECT_EQ (slot().modifiers.size(), ProductDefinitions::getNumberOfModifiers (52, sustainer));
    EXPECT_LT (slot().modifiers.size(), modifiersBefore);

    // The values sit where the sustainer's blob has them.
    const auto written = bytesOf (activeSlot().getCurrentlyActiveSonoplate ("Stored"));
    const auto stored = bytesOf (blob);
    ASSERT_EQ (written.size(), stored.size());
    EXPECT_TRUE (std::equal (written.begin() + 24, written.end(), stored.begin() + 24));
}

//==============================================================================
TEST_F (SonoplateSelection, SavingOverwritesOnlyASelectedNamedUserPreset)
{
    namespace f = testsupport::fixture;
    auto& m = model();
    fillEntityIndex();
    connect (26);
    store ("u-nameless", 41337, 26, "Ostrel Harmony", juce::MemoryBlock (8, true), "");

    const auto rowData = [&m] (const juce::String& id)
    { return bytesOf (m.storage.database->getSonoplateById (id)->data); };

    // Nothing selected.
    m.storage.setSelectedSonoplate (ID_ALL_SELECTED_STRING);
    EXPECT_FALSE (activeSlot().updateSonoplate());

    for (const auto& id : { f::annaLead, juce::String ("u-nameless") })
    {
        SCOPED_TRACE (id);
        const auto before = rowData (id);
        m.storage.setSelectedSonoplate (id);
        EXPECT_FALSE (activeSlot().updateSonoplate());
        EXPECT_EQ (rowData (id), before);
    }

    m.storage.setSelectedSonoplate (f::userLead);
    slot().getActiveEffect (0)->parameters.getReference (0).value = 3;
    EXPECT_TRUE (activeSlot().updateSonoplate());
    EXPECT_EQ (rowData (f::userLead), bytesOf (activeSlot().getCurrentlyActiveSonoplate ("My Lead")));
    EXPECT_EQ (m.storage.getSelectedSonoplate()->name, "My Lead");
}
