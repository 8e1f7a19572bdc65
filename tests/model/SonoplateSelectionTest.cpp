// Selecting a stored preset into the current slot, and saving the slot over the selected user preset.
#include "DataModelTestSupport.h"

#include "templates/SharedConstants.h"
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

    void connect (int midiId)
    {
        model().setConnected (false, 0);
        model().setConnected (true, midiId);
    }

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
