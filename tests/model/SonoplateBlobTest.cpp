// The preset blob: its size, header and name field, the writer and the loader on a slot, and the
// active slot's blob and preset state in the shared model.
#include "support/juce/DataModelFixture.h"
#include "ModelTestSupport.h"

#include "model/SonoplateBlob.h"
#include "support/juce/RecordingAnalytics.h"

#include <climits>

using namespace modeltests;
namespace names = SonoplateEffectTemplateNames;

namespace
{
using Bytes = std::vector<juce::uint8>;

// Both overloads turn JUCE containers into a std::vector, which googletest can compare with == and
// print byte by byte when a check fails.
Bytes bytesOf (const juce::Array<juce::uint8>& bytes)
{
    return Bytes (bytes.begin(), bytes.end());
}

Bytes bytesOf (const juce::MemoryBlock& block)
{
    // Read as unsigned bytes, so that 0xFF compares as 255 and not as -1.
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    return Bytes (data, data + block.getSize());
}

juce::MemoryBlock blockOf (const Bytes& bytes)
{
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

// Takes a start and a count, not an end; from + count must not exceed the size, since the
// iterators are not checked.
Bytes slice (const Bytes& bytes, std::size_t from, std::size_t count)
{
    return Bytes (bytes.begin() + static_cast<std::ptrdiff_t> (from), bytes.begin() + static_cast<std::ptrdiff_t> (from + count));
}

// Writes word into the blob's value number `index` (counted after the 24-byte header).
void putWord (Bytes& blob, std::size_t index, juce::uint32 word)
{
    // Value 14, for example, starts at byte 24 + 4 * 14 = 80. The most significant byte is stored
    // first, and a negative number is passed as its two's complement bits.
    const auto at = 24 + 4 * index;
    blob[at] = static_cast<juce::uint8> (word >> 24);
    blob[at + 1] = static_cast<juce::uint8> (word >> 16);
    blob[at + 2] = static_cast<juce::uint8> (word >> 8);
    blob[at + 3] = static_cast<juce::uint8> (word);
}

// The parameters built below keep a pointer to this entry, so it has to outlive the slots; at
// namespace scope it does.
const tVZQSpecProp zeroToTen = rangeEntry (0, 10);

// Gives the slot's active template effects of 10, 5 and 0 preset parameters of range 0 to 10.
void useSmallTemplate (SonoplateEffectSlot& slot)
{
    // Changes the slot's own copy of the template in place, so the slot must have an active
    // template when this is called.
    auto& effects = slot.getActiveSonoplateEffect()->effects;
    effects.clearQuick();

    // The last effect has no parameters at all, so loops over the template also meet an empty
    // effect. The total is 10 + 5 + 0 = 15 values.
    for (const int count : { 10, 5, 0 })
    {
        Effect effect;

        // effects.size() is read before the new effect is added, so it equals the index this
        // effect is about to get: 0, 1, then 2.
        for (int p = 0; p < count; ++p)
            effect.parameters.add ({ 0, static_cast<juce::uint8> (effects.size()), static_cast<juce::uint8> (p), 0, &zeroToTen, true });

        // A separate count that must agree with the number of parameters added above.
        effect.numberOfParameters = count;
        effects.add (effect);
    }
}

// A pedal whose slot runs the small template, with two knobs of 2 curve points driving up to 3
// parameters each: 24 + 4 x 15 + 4 x 24 = 180 bytes.
struct SmallSlot : public ::testing::Test
{
    static ProductDefinition pedal()
    {
        // Each knob holds 3 groups of an effect index, a parameter index and 2 curve points, which
        // makes 12 values per knob and 24 for both.
        auto p = product (400, { names::DorvaneDelay });
        p.modifierGroups = { { productDefinitions::ModifierGroupType::mapping,
                               { modifierSpec ("PM1", productDefinitions::ModifierType::potentiometer, 2, 3, 0),
                                 modifierSpec ("PM2", productDefinitions::ModifierType::potentiometer, 2, 3, 1) } } };
        return p;
    }

    // Runs after all members are built, so `slot()` can already use `fixture`, although it is
    // declared further down.
    SmallSlot() { useSmallTemplate (slot()); }

    SonoplateEffectSlot& slot() { return fixture.slot(); }
    Effect& effect (int e) { return fixture.effect (e); }
    // The id must be PM1 or PM2; the result is dereferenced without a check.
    Modifier& modifier (const juce::String& id) { return *slot().getModifier (id); }

    // Every value different: effect values 1 to 15, modifier values -1 to -24.
    void fillValues()
    {
        int next = 1;

        for (auto& e : slot().getActiveSonoplateEffect()->effects)
            for (auto& p : e.parameters)
                p.value = next++;

        // Modifier values are negative so that a load leaves them alone. A group with an effect
        // index of 0 or more and a negative parameter index would come back with its effect index
        // set to -1, and a round trip would no longer match.
        next = -1;

        for (auto& m : slot().modifiers)
            for (auto& p : m.parameters)
                p.value = next--;
    }

    // The firmware word is fixed, so two results written with the same name can differ only in the
    // slot's values.
    Bytes write (SonoplateEffectSlot& from, const juce::String& name = "Lead")
    {
        juce::Array<juce::uint8> out;
        sonoplateBlob::write (&from, 0x01030005, name, out);
        return bytesOf (out);
    }

    // Must stay declared before `fixture`, which is built from it.
    const std::vector<ProductDefinition> table { pedal() };
    SelectedList fixture { table };
};
} // namespace

//==============================================================================
TEST_F (SmallSlot, SizeCountsEveryPresetParameterAndModifierValue)
{
    EXPECT_EQ (sonoplateBlob::getSizeFor (slot()), 180);
    EXPECT_EQ (write (slot()).size(), 180u);

    // Without an active template only the modifier values follow the header.
    slot().activeSonoplateEffectIndex = 5;
    // The pedal has a single template, so index 5 names none, and 24 + 96 = 120 bytes remain.
    EXPECT_EQ (sonoplateBlob::getSizeFor (slot()), 24 + 4 * 24);
    EXPECT_EQ (write (slot()).size(), 24u + 4 * 24);
    // 180 bytes are more than the 120 this slot now needs, so the refusal comes from the missing
    // template and not from a short blob.
    EXPECT_FALSE (sonoplateBlob::load (slot(), juce::MemoryBlock (180, true)));
}

// The name field has 20 bytes and ends in at least one zero, which leaves 19 for text. 25 letters
// are cut to 19. With 18 letters and a two-byte character, the text would need 20 bytes, so the
// whole character is dropped and two zeros follow instead of half a character.
TEST (SonoplateBlob, HeaderIsTheFirmwareWordAndTheNameField)
{
    const Bytes zeros (20, 0);
    const auto repeated = [] (int count, juce::uint8 b)
    { return Bytes (static_cast<std::size_t> (count), b); };
    // Takes its first argument by value and appends to that copy, so the calls can be nested.
    const auto join = [] (Bytes a, const Bytes& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    };

    // clang-format off
    const struct { juce::int32 firmware; juce::String name; Bytes expected; } cases[] = {
        { -1,         "",                                                   join ({ 0xFF, 0xFF, 0xFF, 0xFF }, zeros) },
        { 0x01030005, "abc",                                                join ({ 1, 3, 0, 5, 0x61, 0x62, 0x63 }, repeated (17, 0)) },
        { 0,          juce::String::repeatedString ("A", 25),               join (join (repeated (4, 0), repeated (19, 0x41)), { 0 }) },
        { 0,          juce::String::repeatedString ("a", 18) + juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")),
                                                                            join (join (repeated (4, 0), repeated (18, 0x61)), { 0, 0 }) },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts with stale bytes, so the comparison also shows that the writer replaces the
        // array's content and does not append to it.
        juce::Array<juce::uint8> out { 9, 9, 9 };

        // Without a slot the blob is the header alone.
        sonoplateBlob::write (nullptr, c.firmware, c.name, out);
        EXPECT_EQ (bytesOf (out), c.expected);
    }
}

TEST_F (SmallSlot, ValuesAreSignedBigEndianWordsInTemplateThenModifierOrder)
{
    // -5 shows the sign: its word is FF FF FF FB.
    effect (0).parameters.getReference (0).value = -5;
    effect (1).parameters.getReference (4).value = 0x01020304;
    modifier ("PM2").parameters.getReference (11).value = 7;

    const auto blob = write (slot());

    EXPECT_EQ (slice (blob, 24, 4), (Bytes { 0xFF, 0xFF, 0xFF, 0xFB }));
    // Effect 0 has 10 values, so parameter 4 of effect 1 is value number 14.
    EXPECT_EQ (slice (blob, 24 + 4 * 14, 4), (Bytes { 1, 2, 3, 4 }));
    EXPECT_EQ (slice (blob, 24 + 4 * 15, 4), (Bytes { 0xFF, 0xFF, 0xFF, 0xFF })); // PM1 starts unassigned
    // The last word of the blob: 15 effect values, 12 of PM1 and 11 of PM2 come before it, and 24
    // + 4 * 38 = 176.
    EXPECT_EQ (slice (blob, 176, 4), (Bytes { 0, 0, 0, 7 }));
}

TEST_F (SmallSlot, LoadingIntoAFreshSlotGivesTheSameBlob)
{
    fillValues();
    const auto blob = write (slot());

    SelectedList fresh { table };
    useSmallTemplate (fresh.slot());
    // If both slots already wrote the same blob, the comparison after loading would prove nothing.
    ASSERT_NE (write (fresh.slot()), blob);

    EXPECT_TRUE (sonoplateBlob::load (fresh.slot(), blockOf (blob)));
    EXPECT_EQ (write (fresh.slot()), blob);
}

TEST_F (SmallSlot, LoadKeepsValuesAsStoredAndUnassignsHalfAssignedGroups)
{
    auto blob = write (slot());

    // Effect 0: a value above and one below the range 0 to 10.
    putWord (blob, 0, 11);
    // The cast keeps the bit pattern, so the loader has to turn the word back into the same
    // negative number.
    putWord (blob, 1, static_cast<juce::uint32> (INT_MIN));

    // PM1's three groups of 4 values (effect, parameter, 2 points), from value 15 on.
    // clang-format off
    const struct { int effectIndex; int parameterIndex; int loadedEffectIndex; } groups[] = {
        {  2, -1, -1 }, // names an effect but no parameter: unassigned
        { -1,  4, -1 }, // stays as stored
        {  0, -7, -1 },
    };
    // clang-format on

    for (std::size_t g = 0; g < 3; ++g)
    {
        // Group g starts at value 15 + 4 * g, so the last group fills 23, 24 and 25. Its second
        // curve point, value 26, keeps what the writer put there.
        putWord (blob, 15 + 4 * g, static_cast<juce::uint32> (groups[g].effectIndex));
        putWord (blob, 16 + 4 * g, static_cast<juce::uint32> (groups[g].parameterIndex));
        putWord (blob, 17 + 4 * g, 1234);
    }

    // PM2's first group is fully assigned.
    putWord (blob, 27, 1);
    putWord (blob, 28, 3);

    ASSERT_TRUE (sonoplateBlob::load (slot(), blockOf (blob)));

    // Neither value is clamped to the range 0 to 10; a load keeps what the blob says.
    EXPECT_EQ (effect (0).parameters[0].value, 11);
    EXPECT_EQ (effect (0).parameters[1].value, INT_MIN);

    auto& pm1 = modifier ("PM1");

    for (int g = 0; g < 3; ++g)
    {
        SCOPED_TRACE (g);
        EXPECT_EQ (pm1.parameters[4 * g].value, groups[g].loadedEffectIndex);
        EXPECT_EQ (pm1.parameters[4 * g + 1].value, groups[g].parameterIndex);
        // The curve point survives even where the group was unassigned, so a load resets the
        // effect index and leaves the rest of the group alone.
        EXPECT_EQ (pm1.parameters[4 * g + 2].value, 1234);
    }

    EXPECT_EQ (modifier ("PM2").parameters[0].value, 1);
    EXPECT_EQ (modifier ("PM2").parameters[1].value, 3);
}

TEST_F (SmallSlot, ShortBlobsAreRefusedAndLongOnesReadUpToTheirSize)
{
    fillValues();
    const auto original = write (slot());

    // No word of this filler matches a value from `fillValues`, so even one value taken from a
    // refused blob would show in the comparison.
    Bytes other (180, 0x11);

    // One word short, the header alone, and nothing at all.
    for (const std::size_t size : { std::size_t (176), std::size_t (24), std::size_t (0) })
    {
        SCOPED_TRACE (size);
        EXPECT_FALSE (sonoplateBlob::load (slot(), blockOf (slice (other, 0, size))));
        // A refused blob must leave the slot untouched, so the length has to be checked before the
        // first value is stored.
        EXPECT_EQ (write (slot()), original);
    }

    // Bytes past the slot's size are not read.
    auto longer = original;
    // Changes one value so that the comparison below can tell a real load from a call that did
    // nothing.
    putWord (longer, 0, 3);
    // Nine extra bytes are not a whole number of words, so the loader must accept a surplus that
    // does not divide by 4.
    longer.resize (180 + 9, 0xEE);
    ASSERT_TRUE (sonoplateBlob::load (slot(), blockOf (longer)));
    EXPECT_EQ (slice (write (slot()), 0, 180), slice (longer, 0, 180));
}

//==============================================================================
namespace
{
// The shared model connected to product 16 (Dorvane Triple Delay), recording analytics events.
class ActiveSlotBlob : public DataModelFixture
{
protected:
    // The base class sets up first, because the connection is made on the model it provides.
    void SetUp() override
    {
        DataModelFixture::SetUp();
        model().setConnected (true, 16);
    }

    ActiveSlot& activeSlot() { return model().connectedProduct.activeSlot; }
    // Dereferences the selection, so it must not be called once currentSlotIndex is -1.
    SonoplateEffectSlot& slot() { return *model().products.getSelectedSlot(); }

    // As a member it records from before SetUp runs, so the event count in the editor test would
    // also include an event logged while connecting.
    testsupport::ScopedAnalyticsRecording analytics;
};
} // namespace

TEST_F (ActiveSlotBlob, BlobOfTheSelectedSlotCarriesTheConnectedFirmware)
{
    auto& m = model();

    // 24 + 4 x 48 preset parameters + 4 x 63 modifier values.
    const auto unknown = bytesOf (activeSlot().getCurrentlyActiveSonoplate ("Lead"));
    // 24 + 192 + 252 = 468.
    ASSERT_EQ (unknown.size(), 468u);
    // No firmware version has been set yet, which appears as the word for -1.
    EXPECT_EQ (slice (unknown, 0, 4), (Bytes { 0xFF, 0xFF, 0xFF, 0xFF }));

    m.connectedProduct.firmwareVersion = 0x01030005;
    juce::Array<juce::uint8> out;
    activeSlot().buildUnpackedSonoplate (out, "Lead");
    EXPECT_EQ (slice (bytesOf (out), 0, 4), (Bytes { 1, 3, 0, 5 }));
    // The new firmware version changes the first 4 bytes and leaves the name field as it was.
    EXPECT_EQ (slice (bytesOf (out), 4, 20), slice (unknown, 4, 20));
    EXPECT_EQ (bytesOf (out), bytesOf (activeSlot().getCurrentlyActiveSonoplate ("Lead")));

    // The loader of the product list writes the same slot.
    auto changed = bytesOf (out);
    // Value 0 is the first parameter of effect 0, which is read back below.
    putWord (changed, 0, 77);
    ASSERT_TRUE (m.products.setSonoplateFromBuffer (blockOf (changed)));
    EXPECT_EQ (slot().getActiveEffect (0)->parameters[0].value, 77);
    EXPECT_EQ (bytesOf (activeSlot().getCurrentlyActiveSonoplate ("Lead")), changed);

    // With no slot selected the writer gives the header alone and the loader refuses.
    m.products.currentSlotIndex = -1;
    EXPECT_EQ (activeSlot().getCurrentlyActiveSonoplate ("Lead").getSize(), 24u);
    // The same buffer was accepted above, so the missing selection is what makes the loader refuse
    // it.
    EXPECT_FALSE (m.products.setSonoplateFromBuffer (blockOf (changed)));
}

TEST_F (ActiveSlotBlob, PresetStateMarksUserPresetsByTheLengthOfTheirId)
{
    // clang-format off
    const struct { juce::String id; bool showEditor; bool user; } cases[] = {
        { juce::String::repeatedString ("a", 32), true,  true  },
        { juce::String::repeatedString ("a", 31), false, false },
        { juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 32), true, true }, // characters, not bytes
        { "",                                     true,  false },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Cleared in each turn, so the check below shows that the call sets the flag, also for an
        // empty id.
        slot().hasSonoplate = false;
        activeSlot().setStateValuesShowEditorAndSonoplateID (c.showEditor, c.id);

        EXPECT_EQ (slot().sonoplateId, c.id);
        EXPECT_TRUE (slot().hasSonoplate);
        // An id of 32 characters marks a user preset; 31 or none does not. The third case has 32
        // characters in 64 bytes, so counting bytes would get it wrong.
        EXPECT_EQ (slot().isUserSonoplate, c.user);
        EXPECT_EQ (slot().showEditor, c.showEditor);
    }
}

TEST_F (ActiveSlotBlob, ShowingTheEditorSetsBothFlagsAndLogsOnce)
{
    // Shares the one ViewModel instance with the model, so the flag checked here is the one the
    // model's code changes.
    const juce::SharedResourcePointer<ViewModel> viewModel;
    model();

    activeSlot().setStateValueShowEditor (true);
    EXPECT_TRUE (slot().showEditor);
    EXPECT_TRUE (viewModel->editorIsShown);
    // ASSERT, because the next lines read the first event.
    ASSERT_EQ (analytics.events().size(), 1u);
    EXPECT_EQ (analytics.events()[0].name, "editor became visible by selecting a template");
    EXPECT_TRUE (analytics.events()[0].parameters.containsKey ("cd1"));

    activeSlot().setStateValueShowEditor (false);
    EXPECT_FALSE (slot().showEditor);
    EXPECT_FALSE (viewModel->editorIsShown);
    // The count stays at one: hiding the editor logs nothing.
    EXPECT_EQ (analytics.events().size(), 1u);

    // Nothing while no slot is selected.
    auto& selected = slot();
    // The reference to the slot is taken before this line, because `slot()` needs a selection. It
    // lets the test check that the slot selected until now stays unchanged.
    model().products.currentSlotIndex = -1;
    activeSlot().setStateValueShowEditor (true);
    EXPECT_FALSE (selected.showEditor);
    EXPECT_FALSE (viewModel->editorIsShown);
    EXPECT_EQ (analytics.events().size(), 1u);
}
