// The handlers of the device's own changes, called with built messages on the model over fixture data:
// knob positions, live parameters and status switches, the whole live preset, presets placed in board
// slots and another board or slot chosen; the transmission suspended meanwhile and the values copied.
#include "ApplicationHandlerTestSupport.h"
#include "DeviceChangeHandlersTestSupport.h"

#include "device/DeviceChangeHandlers.h"
#include "model/SonoplateBlob.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using namespace apphandlertest;
using devicechangetest::RecordingTransmission;

constexpr int singleEffect40 = 40; // one slot, wemp switch, expression pedal, status switches

using ModifierMessage = handleLiveSonoplateUpdateModifierLayerReceivedMessage;
using EffectMessage = handleLiveSonoplateUpdateEffectLayerReceivedMessage;

// The handlers run on the fixture's real model, while their calls to the views and to the
// transmission are only recorded. A test therefore checks three things: the model's new state, the
// recorded view calls, and the copies with the locks held when each was taken.
class DeviceChangeHandlersTest : public ApplicationHandlerFixture
{
protected:
    void TearDown() override
    {
        // The handlers use the inherited views and model, so they must be gone before the base
        // fixture takes its own state down.
        handlersHolder.reset();
        ApplicationHandlerFixture::TearDown();
    }

    DeviceChangeHandlers& handlers()
    {
        // The handlers are built on first use and then kept, so a test can connect a product and
        // select a preset first, and calls within one test share one instance.
        if (handlersHolder == nullptr)
        {
            // The result is dropped on purpose: the call makes sure the model has been obtained
            // before the handlers are constructed.
            model();
            handlersHolder = std::make_unique<DeviceChangeHandlers> (transmission, views);
        }
        return *handlersHolder;
    }

    // Connects the product with its first valid fixture preset selected into slot 0.
    KnownPreset connectWithSelected (int midiId, int which = 0)
    {
        connect (midiId);
        const auto valid = validPresetsOf (midiId);
        EXPECT_GT (valid.size(), static_cast<std::size_t> (which));
        // The expectation above does not stop the function, and a fatal ASSERT cannot be used in
        // one that returns a value. The range is therefore tested again, and an empty preset goes
        // back instead of an access past the list.
        if (valid.size() <= static_cast<std::size_t> (which))
            return {};
        EXPECT_TRUE (model().setSelectedSonoplate (valid[static_cast<std::size_t> (which)].id));
        return valid[static_cast<std::size_t> (which)];
    }

    // The transmission was suspended as often as resumed and is not suspended now.
    void expectResumed() const
    {
        EXPECT_FALSE (transmission.suspended);
        EXPECT_EQ (transmission.countOf ("suspend"), transmission.countOf ("resume"));
    }

    // Only the recorded calls are dropped; the model and the suspended flag stay as they are.
    // Clear between complete handler calls, because expectResumed compares the number of suspends
    // and resumes recorded since then.
    void clearRecords()
    {
        transmission.calls.clear();
        views.calls.clear();
    }

    // Builds a layer with a single modifier section. Neither the section number nor the values are
    // checked, so tests can pass -1, 6 or an empty list to reach the handler's own checks.
    static dm::LiveSonoplateLayer knobLayer (int section, std::vector<std::uint32_t> values)
    {
        dm::LiveSonoplateLayer layer;
        dm::SonoplateModifierSection s (section);
        s.potmeterValue = std::move (values);
        layer.modifiers.push_back (s);
        return layer;
    }

    // Sets every switch of that name in the selected slot, and changes nothing if there is none. A
    // failed ASSERT here leaves only this helper: the calling test is marked as failed but runs
    // on.
    void setWempSwitch (int state)
    {
        auto* slot = model().products.getSelectedSlot();
        ASSERT_NE (slot, nullptr);
        for (auto& status : slot->statusParametersToControl)
            if (status.name == productDefinitions::StatusParameterToControl::wemp)
                status.state = state;
    }

    RecordingTransmission transmission;
    // Declared after transmission, which the handlers refer to: members are destroyed in reverse
    // order, so the handlers would still go first without TearDown.
    std::unique_ptr<DeviceChangeHandlers> handlersHolder;
};

//==============================================================================
TEST_F (DeviceChangeHandlersTest, KnobReportsMoveTheCurrentPositionAndKeepThePreviousOne)
{
    connectWithSelected (singleEffect40);
    auto& connected = model().connectedProduct;
    // Without this support the cases that turn the switch on and off could not tell a refused
    // position from an unsupported one.
    ASSERT_TRUE (connected.supportsWempModifier());

    struct Case
    {
        const char* name;
        int slot, section;
        std::vector<std::uint32_t> values;
        // previousEntries is the length the previous-position array has before the call. written
        // tells only whether the current position changes; the previous one is expected to be
        // updated in every case.
        int wempSwitch, pedalSense, previousEntries;
        bool written;
    };

    // The first value alone counts, cut to its low 16 bits: 0xABCD0123 becomes 0x0123, which is
    // 291, and the 7 after it is ignored. Section 4 is accepted only with its switch on and
    // section 5 only with the pedal inserted. The last case starts with two previous entries, so
    // the array has to grow to take index 4.
    const Case cases[] = {
        { "knob 2, low 16 bits", 0, 2, { 0xABCD0123u, 7u }, 0, -1, 6, true },
        { "wemp switch off", 0, 4, { 300u }, 0, -1, 6, false },
        { "wemp switch on", 0, 4, { 300u }, 1, -1, 6, true },
        { "pedal not inserted", 0, 5, { 300u }, 1, -1, 6, false },
        { "pedal inserted", 0, 5, { 300u }, 1, 1, 6, true },
        { "previous array of 2 entries", 0, 4, { 300u }, 1, -1, 2, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setWempSwitch (c.wempSwitch);
        connected.expressionPedalSense = c.pedalSense;
        // Knob i starts at 100 + i and every previous entry at -7. For section 4 the previous
        // entry must end as 104, a value that can only come from the handler copying the current
        // position.
        connected.potentiometerValues.clearQuick();
        for (int i = 0; i < 6; ++i)
            connected.potentiometerValues.add (100 + i);
        connected.previousPotentiometerValues.clearQuick();
        for (int i = 0; i < c.previousEntries; ++i)
            connected.previousPotentiometerValues.add (-7);
        clearRecords();

        handlers().handleLiveSonoplateModifierLayerReceivedMessage (ModifierMessage (c.slot, knobLayer (c.section, c.values)));

        const auto old = 100 + c.section;
        // A refused report leaves the current position at its old value, yet the previous position
        // still takes that value, as the expectation two lines down shows.
        EXPECT_EQ (connected.potentiometerValues[c.section], c.written ? static_cast<int> (c.values[0] & 0xFFFFu) : old);
        // A juce::Array read past its end gives a default value rather than an error, so the
        // growth of the array is asserted before the entry is compared.
        ASSERT_GT (connected.previousPotentiometerValues.size(), c.section);
        EXPECT_EQ (connected.previousPotentiometerValues[c.section], old);
        EXPECT_EQ (views.calls, c.written ? juce::StringArray ("knobPositionsChanged") : juce::StringArray());
        EXPECT_TRUE (transmission.copies().empty()); // knob positions are never transmitted
        expectResumed();
    }
}

TEST_F (DeviceChangeHandlersTest, KnobReportsForAnotherSlotOrOutsideTheKnobsChangeNothing)
{
    connectWithSelected (singleEffect40);
    auto& connected = model().connectedProduct;

    struct Case
    {
        const char* name;
        int slot, section;
        std::vector<std::uint32_t> values;
    };

    // Six knobs have the indices 0 to 5, so 6 is the first one outside. Unlike a report refused
    // because of a switch or pedal, these must leave the previous positions alone too.
    const Case cases[] = {
        { "slot 1 while slot 0 is current", 1, 2, { 9u } },
        { "index past the knobs", 0, 6, { 9u } },
        { "negative index", 0, -1, { 9u } },
        { "no value", 0, 2, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // All twelve numbers differ, so a write to a wrong knob or a copy from current to previous
        // shows up in the comparison.
        connected.potentiometerValues = { 1, 2, 3, 4, 5, 6 };
        connected.previousPotentiometerValues = { 11, 12, 13, 14, 15, 16 };
        clearRecords();

        handlers().handleLiveSonoplateModifierLayerReceivedMessage (ModifierMessage (c.slot, knobLayer (c.section, c.values)));

        EXPECT_EQ (connected.potentiometerValues, juce::Array<int> ({ 1, 2, 3, 4, 5, 6 }));
        EXPECT_EQ (connected.previousPotentiometerValues, juce::Array<int> ({ 11, 12, 13, 14, 15, 16 }));
        EXPECT_TRUE (views.calls.isEmpty());
        expectResumed();
    }
}

//==============================================================================
TEST_F (DeviceChangeHandlersTest, EffectParametersAreClampedShownAndCopiedPerSection)
{
    connectWithSelected (singleEffect40);
    auto& products = model().products;
    auto& slot = model().connectedProduct.activeSlot;
    ASSERT_GE (slot.getNumberOfEffects(), 1);

    const auto max = products.getParameterRangeMax (0, 0);
    const auto min = products.getParameterRangeMin (0, 0);
    // The clamping cases need a real range: if both ends were equal, going from the maximum to the
    // minimum would be no change and no view call would follow.
    ASSERT_LT (min, max);
    const auto* product = products.getCurrentProduct();

    // Out of range: clamped; again the same value: no change, so no view call, but still copied.
    for (const auto& [value, expected, shown] : { std::tuple { max + 1000, max, true }, std::tuple { max + 5, max, false }, std::tuple { min - 1, min, true } })
    {
        // The cases build on each other. The first moves the value to max, max + 5 is clamped to
        // the same max and so shows nothing, and min - 1 then moves it down to min. The order of
        // the list must stay.
        SCOPED_TRACE (value);
        clearRecords();
        dm::LiveSonoplateLayer layer;
        dm::SonoplateEffectSection section (0);
        section.presetParameters.push_back ({ 0, value });
        layer.effects.push_back (section);

        handlers().handleLiveSonoplateEffectLayerReceivedMessage (EffectMessage (0, layer));

        EXPECT_EQ (slot.getParameterValue (0, 0), expected);
        EXPECT_EQ (views.calls, shown ? juce::StringArray ("parameterChanged 0 0") : juce::StringArray());
        // One section gives one copy even when the clamped value equals the old one: the copy
        // follows the received section, not a change in the model.
        ASSERT_EQ (transmission.copies().size(), 1u);
        const auto copy = transmission.copies()[0];
        EXPECT_EQ (copy.what, "copy effect 0 0");
        EXPECT_EQ (copy.product, product);
        // The recorder notes the state at the moment of the copy, so these three lines prove that
        // the values were copied while the transmission was suspended and both locks were held,
        // not merely at some time during the call.
        EXPECT_TRUE (copy.suspended);
        EXPECT_TRUE (copy.deviceStateHeld);
        EXPECT_TRUE (copy.transmitHeld);
        expectResumed();
    }

    // Another slot, an effect the slot lacks, a negative parameter id: nothing written, nothing copied.
    const auto before = slot.getParameterValue (0, 0);
    // The tuples name slot 1 while slot 0 is current, then effect 99 past the slot's effects, then
    // effect -1 before them. Each is refused before the copy, and any suspension must still be
    // ended.
    for (const auto& [slotNumber, effect, parameter] : { std::tuple { 1, 0, 0 }, std::tuple { 0, 99, 0 }, std::tuple { 0, -1, 0 } })
    {
        SCOPED_TRACE (juce::String (slotNumber) + " " + juce::String (effect));
        clearRecords();
        dm::LiveSonoplateLayer layer;
        dm::SonoplateEffectSection section (effect);
        section.presetParameters.push_back ({ parameter, min });
        layer.effects.push_back (section);

        handlers().handleLiveSonoplateEffectLayerReceivedMessage (EffectMessage (slotNumber, layer));

        EXPECT_EQ (slot.getParameterValue (0, 0), before);
        EXPECT_TRUE (views.calls.isEmpty());
        EXPECT_TRUE (transmission.copies().empty());
        expectResumed();
    }
}

TEST_F (DeviceChangeHandlersTest, StatusSwitchesTakeTheValueAtTheirPositionAndKeepTheirsOutsideTheList)
{
    connectWithSelected (singleEffect40);
    auto* selected = model().products.getSelectedSlot();
    ASSERT_NE (selected, nullptr);
    // A reference into the selected slot, so the states read below are those the handler wrote,
    // without fetching the slot again.
    auto& statuses = selected->statusParametersToControl;
    ASSERT_GE (statuses.size(), 2);

    // The slot's switches all belong to effect 0 here; the first reads position 1, the second a
    // position beyond the received list, and a negative position is never read.
    const auto effects = model().connectedProduct.activeSlot.getNumberOfEffects();
    ASSERT_GE (effects, 1);
    for (auto& s : statuses)
        s.algorithmId = 0;
    statuses.getReference (0).parameterId = 1;
    statuses.getReference (1).parameterId = 5;
    statuses.getReference (0).state = 0;
    statuses.getReference (1).state = 0;

    dm::LiveSonoplateLayer layer;
    dm::SonoplateEffectSection section (0);
    // A switch's parameterId is used as an index into this list. Index 1 finds the pair 41, 1 and
    // sets state 1; index 0 would have given 7, so an off-by-one shows. Index 5 is past the three
    // entries, and that switch keeps its 0.
    section.statusParameters = { { 40, 7 }, { 41, 1 }, { 42, 1 } }; // received ids are not used
    layer.effects.push_back (section);

    handlers().handleLiveSonoplateEffectLayerReceivedMessage (EffectMessage (0, layer));

    EXPECT_EQ (statuses[0].state, 1);
    EXPECT_EQ (statuses[1].state, 0);
    EXPECT_EQ (views.calls, juce::StringArray ("statusParametersChanged"));

    statuses.getReference (1).parameterId = -1;
    // Put back to 0 so that the second call has to write the 1 again; otherwise the check below
    // would pass on the value left from the first call.
    statuses.getReference (0).state = 0;
    // Only the view calls are cleared. The transmission's record keeps both handler calls, and the
    // final expectResumed balances them together.
    views.calls.clear();
    handlers().handleLiveSonoplateEffectLayerReceivedMessage (EffectMessage (0, layer));
    EXPECT_EQ (statuses[0].state, 1);
    EXPECT_EQ (statuses[1].state, 0);
    expectResumed();
}

//==============================================================================
class DeviceChangeLivePreset : public DeviceChangeHandlersTest
{
protected:
    void SetUp() override
    {
        DeviceChangeHandlersTest::SetUp();
        // The two presets belong to the same product, so the values of one can be sent as the live
        // state of the other. A failed ASSERT further down in SetUp keeps the test body from
        // running.
        std::tie (shown, other, std::ignore) = threePresetsOf (board258);
        connect (board258);
        ASSERT_TRUE (model().setSelectedSonoplate (shown.id));
        parameters = SonoplateEffectTemplates::getNumberOfParametersForEffect (shown.templateName.toStdString());
        ASSERT_GT (parameters, 0);
    }

    // The live preset always carries the id of the shown preset, whichever preset supplies the
    // effect and the values. This lets a test load foreign values and see them arrive.
    // dropParameters shortens the parameter list to make the length wrong.
    dm::LiveSonoplate liveOf (const KnownPreset& preset, int dropParameters = 0) const
    {
        // The words are six leading ones, then the effect's parameters, then groups of seven. With
        // 10 parameters, 30 words leave 14, which is two whole groups; any remainder means the
        // fixture data does not fit this layout.
        EXPECT_EQ ((preset.words.size() - 6 - static_cast<std::size_t> (parameters)) % 7, 0u);
        return devicechangetest::liveSonoplateOf (shown.id.toStdString(), preset.effectId, preset.words, parameters, dropParameters);
    }

    std::vector<int> slotWords()
    {
        dm::SonoplateData data;
        const auto blob = model().connectedProduct.activeSlot.getCurrentlyActiveSonoplate ("x");
        std::vector<int> words;
        // Starts after 24 bytes, which are the six leading words of four bytes, so the result
        // lines up with a preset's words from index 6 on. An incomplete word at the end is left
        // out.
        for (std::size_t i = 24; i + 4 <= blob.getSize(); i += 4)
        {
            const auto* b = static_cast<const juce::uint8*> (blob.getData()) + i;
            // The words are stored with the high byte first: the bytes 00 00 01 2C give 300.
            words.push_back (static_cast<int> ((std::uint32_t (b[0]) << 24) | (std::uint32_t (b[1]) << 16) | (std::uint32_t (b[2]) << 8) | b[3]));
        }
        return words;
    }

    KnownPreset shown, other;
    int parameters = 0;
};

TEST_F (DeviceChangeLivePreset, OnlyALivePresetOfTheShownPresetWithTheRightLengthIsLoaded)
{
    const std::vector<int> before = slotWords();
    const std::vector<int> otherWords (other.words.begin() + 6, other.words.end());
    // If both presets had the same values, a load could not be told from a refusal.
    ASSERT_NE (before, otherWords);

    struct Case
    {
        const char* name;
        std::function<void (dm::LiveSonoplate&)> change;
        bool loads;
    };

    // The case that loads must come last. All cases share one slot and the refused ones compare it
    // with the words read at the start, which no longer hold once a load has succeeded.
    const Case cases[] = {
        { "one parameter short", {}, false },
        { "layer of another slot", [] (dm::LiveSonoplate& l)
          { l.getLayer (dm::PersistenceLayer::layer1).id = 1; },
          false },
        { "another preset", [] (dm::LiveSonoplate& l)
          { l.spId = "not-stored"; },
          false },
        { "no spId", [] (dm::LiveSonoplate& l)
          { l.spId.clear(); },
          false },
        { "no layer 1", [] (dm::LiveSonoplate& l)
          { l.layers.erase (dm::PersistenceLayer::layer1); },
          false },
        { "unknown effect", [] (dm::LiveSonoplate& l)
          { l.effectId = dm::LiveSonoplate::unknownId; },
          false },
        { "right length", [] (dm::LiveSonoplate&) {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearRecords();
        // The condition reads as (loads or change) ? 0 : 1. Only the first case has neither, so it
        // alone loses a parameter; the last case has a change that does nothing, which still
        // counts as one.
        auto live = liveOf (other, c.loads || c.change ? 0 : 1);
        if (c.change)
            c.change (live);

        handlers().handleLiveSonoplateReceivedMessage (onLiveSonoplateReceivedMessage (live));

        EXPECT_EQ (slotWords(), c.loads ? otherWords : before);
        EXPECT_EQ (views.calls, c.loads ? juce::StringArray ("editorValuesReloaded") : juce::StringArray());
        // The current values are copied in every case, also when the live preset is refused, and
        // then they are the unchanged ones.
        ASSERT_EQ (transmission.copyNames(), juce::StringArray ("copy current"));
        EXPECT_TRUE (transmission.copies()[0].suspended);
        EXPECT_TRUE (transmission.copies()[0].transmitHeld);
        expectResumed();
    }
}

//==============================================================================
class DeviceChangeBoards : public DeviceChangeHandlersTest
{
protected:
    void SetUp() override
    {
        DeviceChangeHandlersTest::SetUp();
        std::tie (shown, other, third) = threePresetsOf (board258);
        connect (board258);

        auto& connected = model().connectedProduct;
        {
            // The lock guards the board list while the ids are rewritten; the inner block releases
            // it before the board and preset calls that follow.
            const juce::ScopedLock hold (connected.boardLock);
            auto& boards = model().products.getCurrentProduct()->boards;
            ASSERT_EQ (boards.size(), 14);
            // Each id carries the board's index, from Board 0 to Board 13. An assignment message
            // counts boards from 1, so its board 3 is index 2 here, while a board-change message
            // with 4 selects Board 4.
            for (int b = 0; b < boards.size(); ++b)
                boards[b]->id = "Board " + juce::String (b);
        }
        connected.setSelectedBoard ("Board 2");
        // The shown preset sits in the selected board and the third one in Board 4; the preset in
        // other is put on no board, so tests can place it as something new.
        connected.setSonoplateInBoard ("Board 2", shown.id, 0);
        connected.setSonoplateInBoard ("Board 4", third.id, 0);
        ASSERT_TRUE (model().setSelectedSonoplate (shown.id));
        // Starts as true so that a handler that leaves the editor for the library can be seen to
        // set it to false.
        model().viewModel->editorIsShown = true;
        // Connecting and selecting above may have left records, and the tests compare whole call
        // lists.
        clearRecords();
    }

    juce::String slotText (int board)
    {
        const juce::ScopedLock hold (model().connectedProduct.boardLock);
        const auto& slots = model().products.getCurrentProduct()->boards[board]->slots;
        // The slot holds the preset's name, not its id, so callers compare it with the stored
        // preset's name. A board without slots gives an empty text.
        return slots.isEmpty() ? juce::String() : slots[0]->sonoplateName;
    }

    juce::String selectedId() const
    {
        // The cast is only needed because model() is not const; the fixture object itself is not,
        // so calling it this way is allowed. No selection gives an empty id.
        const auto selected = const_cast<DeviceChangeBoards*> (this)->model().storage.getSelectedSonoplate();
        return selected != nullptr ? selected->id : juce::String();
    }

    KnownPreset shown, other, third;
};

TEST_F (DeviceChangeBoards, APresetPlacedInTheShownSlotIsSelectedUnlessItIsTheSelectedOne)
{
    const auto nameOf = [&] (const KnownPreset& p)
    { return stored (p.id)->name; };

    // The selected preset again in the shown slot: the slot's text only.
    handlers().handleAssignedSonoplateUpdateRequestMessage (onAssignedSonoplateUpdateRequestReceivedMessage (3, 0, shown.id));
    EXPECT_EQ (slotText (2), nameOf (shown));
    EXPECT_TRUE (views.calls.isEmpty());
    // No calls at all means the transmission was not even suspended for a change that touches only
    // the slot's text.
    EXPECT_TRUE (transmission.calls.empty());
    EXPECT_TRUE (model().viewModel->editorIsShown);

    // Another preset on another board: that board's text only.
    handlers().handleAssignedSonoplateUpdateRequestMessage (onAssignedSonoplateUpdateRequestReceivedMessage (6, 0, other.id));
    EXPECT_EQ (slotText (5), nameOf (other));
    EXPECT_EQ (selectedId(), shown.id);
    EXPECT_TRUE (views.calls.isEmpty());

    // Another preset in the shown slot: selected and shown, its values copied under the device lock only.
    handlers().handleAssignedSonoplateUpdateRequestMessage (onAssignedSonoplateUpdateRequestReceivedMessage (3, 0, other.id));
    EXPECT_EQ (slotText (2), nameOf (other));
    EXPECT_EQ (selectedId(), other.id);
    EXPECT_EQ (views.calls, juce::StringArray ({ "rebuildEditorModel", "showLibraryDetail" }));
    ASSERT_EQ (transmission.copyNames(), juce::StringArray ("copy all"));
    const auto copy = transmission.copies()[0];
    EXPECT_EQ (copy.product, model().products.getCurrentProduct());
    EXPECT_TRUE (copy.suspended);
    EXPECT_TRUE (copy.deviceStateHeld);
    // This path copies without the transmit lock, unlike the board change and the live-preset
    // handlers. That is why it is missing from the lock-order test below.
    EXPECT_FALSE (copy.transmitHeld);
    EXPECT_FALSE (model().viewModel->editorIsShown);
    // The slot itself has to hold the preset as well as the library selection; the two are kept
    // separately and must agree.
    EXPECT_EQ (model().products.getSelectedSlot()->sonoplateId, other.id);
    expectResumed();
}

TEST_F (DeviceChangeBoards, ASelectionTheSlotRefusesRebuildsNothingButStillShowsTheLibrary)
{
    // A preset of another product: stored, but it does not fit the connected one.
    const auto foreign = validPresetsOf (singleEffect40).at (0);
    handlers().handleAssignedSonoplateUpdateRequestMessage (onAssignedSonoplateUpdateRequestReceivedMessage (3, 0, foreign.id));

    EXPECT_EQ (views.calls, juce::StringArray ("showLibraryDetail"));
    EXPECT_TRUE (transmission.copies().empty());
    // The selection is tried under suspension, which is why there is one suspend although nothing
    // was copied. The refusal must still lead to the matching resume.
    EXPECT_EQ (transmission.countOf ("suspend"), 1);
    EXPECT_FALSE (model().viewModel->editorIsShown);
    expectResumed();
}

TEST_F (DeviceChangeBoards, BoardAssignmentsOutOfRangeOrOfUnknownPresetsChangeNothing)
{
    const struct
    {
        int board, slot;
        juce::String id;
    } cases[] = { { 0, 0, "" }, { 0, 0, "x" }, { 15, 0, "x" }, { -3, 0, "x" }, { 3, 1, "x" }, { 3, -1, "x" }, { 3, 0, "no-such-preset" }, { 3, 0, "" } };

    // Boards count from 1 here, so 0 falls before the first and 15 past the fourteenth. An id of x
    // is replaced by that of a valid, unselected preset, so only the board or slot number can be
    // the reason for refusing it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.board) + " " + juce::String (c.slot) + " " + c.id);
        const auto id = c.id == "x" ? other.id : c.id;
        handlers().handleAssignedSonoplateUpdateRequestMessage (onAssignedSonoplateUpdateRequestReceivedMessage (c.board, c.slot, id));

        EXPECT_EQ (slotText (2), stored (shown.id)->name);
        EXPECT_EQ (selectedId(), shown.id);
        EXPECT_TRUE (views.calls.isEmpty());
        // The message is refused before the transmission is suspended, so not even a balanced
        // suspend and resume may appear.
        EXPECT_TRUE (transmission.calls.empty());
    }
}

TEST_F (DeviceChangeBoards, ABoardChangeSelectsWhatTheSlotHoldsEvenWhenItIsEmpty)
{
    struct Case
    {
        const char* name;
        int board;
        juce::String expectedBoard, expectedPreset;
    };

    // The cases run in order on the same model. Board 20 does not exist, so the selection stays on
    // Board 7 from the case before; the rebuild, the copy and the switch to the library still
    // happen.
    const Case cases[] = {
        { "board with a preset", 4, "Board 4", third.id },
        { "empty board", 7, "Board 7", "" },
        { "board out of range", 20, "Board 7", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearRecords();
        model().viewModel->editorIsShown = true;

        handlers().handleSystemStateCurrentBoardAndSlotReceivedMessage (onSystemStateCurrentBoardAndSlotReceivedMessage (c.board, 0));

        EXPECT_EQ (model().connectedProduct.getSelectedBoardID(), c.expectedBoard);
        EXPECT_EQ (selectedId(), c.expectedPreset);
        EXPECT_EQ (model().products.currentSlotIndex, 0);
        EXPECT_EQ (views.calls, juce::StringArray ({ "rebuildEditorModel", "recreateEditor", "showLibraryDetail" }));
        ASSERT_EQ (transmission.copyNames(), juce::StringArray ("copy all"));
        EXPECT_TRUE (transmission.copies()[0].suspended);
        EXPECT_TRUE (transmission.copies()[0].transmitHeld);
        EXPECT_FALSE (model().viewModel->editorIsShown);
        expectResumed();
    }
}

//==============================================================================
// A second thread holds transmitLock while the handler runs: the handler must be holding
// deviceStateLock while it waits for transmitLock.
TEST_F (DeviceChangeBoards, EveryFramedHandlerTakesTheDeviceLockBeforeTheTransmitLock)
{
    dm::LiveSonoplate live (1, "", "");
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        { "49", [&]
          { handlers().handleLiveSonoplateModifierLayerReceivedMessage (ModifierMessage (0, knobLayer (1, { 5u }))); } },
        { "48", [&]
          { handlers().handleLiveSonoplateEffectLayerReceivedMessage (EffectMessage (0, {})); } },
        { "50", [&]
          { handlers().handleLiveSonoplateReceivedMessage (onLiveSonoplateReceivedMessage (live)); } },
        { "52", [&]
          { handlers().handleSystemStateCurrentBoardAndSlotReceivedMessage (onSystemStateCurrentBoardAndSlotReceivedMessage (2, 0)); } },
    };

    for (const auto& [name, call] : calls)
    {
        SCOPED_TRACE (name);
        // Both flags are written by one thread and read by the other, so they must be atomic.
        std::atomic<bool> holding { false }, sawDeviceLockHeld { false };

        // The thread keeps transmitLock and probes the device lock, which it can fail to enter
        // only while the handler's thread holds it. A handler that took transmitLock first would
        // wait without the device lock, and the probe would never fail. Leaving the lambda
        // releases transmitLock, so the handler can go on.
        std::thread blocker ([&]
                             {
                                 const juce::ScopedLock hold (transmission.transmit);
                                 holding = true;
                                 // The limit keeps a wrong lock order from hanging the test: after
                                 // 10 seconds the thread lets go, the handler finishes and the
                                 // flag is still false.
                                 const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
                                 while (std::chrono::steady_clock::now() < deadline)
                                 {
                                     if (! transmission.deviceState.tryEnter())
                                     {
                                         sawDeviceLockHeld = true;
                                         return;
                                     }
                                     // Released at once after a successful probe, or the handler
                                     // could never take the device lock it is being watched for.
                                     transmission.deviceState.exit();
                                     std::this_thread::yield();
                                 } });

        // The handler may start only once transmitLock is taken; otherwise it could run through
        // before the other thread holds anything.
        while (! holding)
            std::this_thread::yield();

        call();
        // Joined before the flag is read, so the probe has finished, and before the references
        // captured by the lambda go out of scope.
        blocker.join();
        EXPECT_TRUE (sawDeviceLockHeld);
        expectResumed();
    }
}

TEST_F (DeviceChangeBoards, AMessageOfAnotherTypeIsIgnored)
{
    // Every handler takes the general message type and has to check which one it got. This message
    // goes to the four handlers it is not meant for, and the fifth, whose type it is, gets an
    // assignment message instead. The check must come before the suspension, as the empty call
    // list requires.
    const onSystemStateCurrentBoardAndSlotReceivedMessage wrong (4, 0);
    handlers().handleLiveSonoplateReceivedMessage (wrong);
    handlers().handleAssignedSonoplateUpdateRequestMessage (wrong);
    handlers().handleLiveSonoplateEffectLayerReceivedMessage (wrong);
    handlers().handleLiveSonoplateModifierLayerReceivedMessage (wrong);
    handlers().handleSystemStateCurrentBoardAndSlotReceivedMessage (onAssignedSonoplateUpdateRequestReceivedMessage (3, 0, other.id));

    EXPECT_TRUE (transmission.calls.empty());
    EXPECT_TRUE (views.calls.isEmpty());
    EXPECT_EQ (selectedId(), shown.id);
}
} // namespace
