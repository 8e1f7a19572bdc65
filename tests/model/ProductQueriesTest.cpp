// Queries on the selected slot's active template and the two writers of target values.
#include "ModelTestSupport.h"

#include <cmath>
#include <limits>

using namespace modeltests;
namespace names = SonoplateEffectTemplateNames;
using productDefinitions::bitsFromText;

namespace
{
// A single pedal (Dorvane Delay: router 9, delay 20, modulation 19, looper 1, audio tapping 1 preset
// parameters, no status parameters) with two modifiers, and a board running a template whose effects
// are switched on by parameters (Vorrin Dorvane 2 Delay: the delay by its own parameter 1, the tape
// delay by its parameter 0, modulation and octaver by delay parameter 1).
ProductDefinition pedal()
{
    auto p = product (400, { names::DorvaneDelay });
    // Bits are matched by effect name, and effects that aren't listed have no visible parameters.
    // That leaves 3 visible in the router and 3 in the delay, the numbers the position cases count
    // with.
    p.parameterVisibility = { { names::DorvaneDelay,
                                { { "Router", bitsFromText ("110100000") },
                                  { "Delay", bitsFromText ("10110000000000000000") } } } };
    // A group holds an effect id, a parameter id and the curve points. PM1 has 5 points and 3
    // groups, so 3 * 7 = 21 values. PM2 has 3 points and 2 groups, so 2 * 5 = 10.
    p.modifierGroups = { { productDefinitions::ModifierGroupType::mapping,
                           { modifierSpec ("PM1", productDefinitions::ModifierType::potentiometer, 5, 3, 0),
                             modifierSpec ("PM2", productDefinitions::ModifierType::potentiometer, 3, 2, 1) } } };
    p.statusParametersToControl = { { productDefinitions::StatusParameterToControl::bypass, 7, 9, productDefinitions::ProductControlType::onOffSwitch } };
    return p;
}

ProductDefinition board()
{
    auto p = product (401, { names::VorrinDorvane2Delay });
    // Visible counts are 3, 5, 4 and 2, which add up to 14 when every switch is on. Modulation
    // starts with a 0 bit, so its visible parameters are 1 and 2.
    p.parameterVisibility = { { names::VorrinDorvane2Delay,
                                { { "Router", bitsFromText ("11100000000000") },
                                  { "Delay", bitsFromText ("111110000000000000000000000") },
                                  { "Tape Delay", bitsFromText ("11110000000000000000") },
                                  { "Modulation", bitsFromText ("0110000000000000000") } } } };
    p.modifierGroups = { { productDefinitions::ModifierGroupType::mapping, { modifierSpec ("PM5", productDefinitions::ModifierType::potentiometer, 3, 1, 0) } } };
    return p;
}

// Every case gets a fresh object, so values written by one can't reach the next. The members are
// initialised in the order they are declared: the table feeds the fixture, and the reference binds
// to the list inside it.
struct PedalSelected : public ::testing::Test
{
    const std::vector<ProductDefinition> table { pedal(), board() };
    SelectedList fixture { table };
    Products& list = fixture.list;

    // Call this before taking references to a slot or its effects, since the accessors of the
    // fixture follow the current selection.
    void selectBoard()
    {
        list.currentProductIndex = 1;
        list.currentSlotIndex = 0;
    }

    // The lookup result is dereferenced at once, so the id must belong to the selected slot.
    Modifier& modifier (const juce::String& id) { return *fixture.slot().getModifier (id); }

    // Writes straight into the value list and bypasses the writers under test. For PM2 group 1
    // starts at 1 * 5 = 5. A shorter vector leaves the rest of the group as it was, and the bounds
    // are the caller's duty.
    void setGroup (const juce::String& id, int group, std::vector<int> values)
    {
        auto& m = modifier (id);

        for (std::size_t k = 0; k < values.size(); ++k)
            m.parameters.getReference (group * m.groupLength + static_cast<int> (k)).value = values[k];
    }
};
} // namespace

TEST_F (PedalSelected, CountsOfTheActiveTemplate)
{
    auto& slot = fixture.slot();

    EXPECT_EQ (list.getNameOfCurrentlyActiveSonoplateEffect(), names::DorvaneDelay);
    EXPECT_EQ (slot.getNumberOfEffects(), 5);
    EXPECT_EQ (slot.getNumberOfParametersForEffect (1), 20);
    EXPECT_EQ (slot.getNumberOfStatusParametersForEffect (1), 0);

    // One past the last effect and a negative index both give -1, which differs from the real
    // count of 0 status parameters above.
    for (const int e : { 5, -1 })
    {
        EXPECT_EQ (slot.getNumberOfParametersForEffect (e), -1) << e;
        EXPECT_EQ (slot.getNumberOfStatusParametersForEffect (e), -1) << e;
    }

    // In the router bits 110100000 position 3 is set and position 2 is clear. Position 9 lies past
    // the end and reads as hidden.
    EXPECT_TRUE (slot.getParameterVisible (0, 3));
    EXPECT_FALSE (slot.getParameterVisible (0, 2));
    EXPECT_FALSE (slot.getParameterVisible (0, 9)) << "past the parameter count";
    EXPECT_FALSE (slot.getParameterVisible (2, 0)) << "modulation has no bits";
    EXPECT_FALSE (slot.getParameterVisible (7, 0));

    selectBoard();
    EXPECT_EQ (fixture.slot().getNumberOfParametersForEffect (0), 14);
    EXPECT_EQ (fixture.slot().getNumberOfStatusParametersForEffect (0), 11);
}

TEST_F (PedalSelected, NothingSelectedOrNoActiveTemplateGivesNeutralAnswers)
{
    auto& slot = fixture.slot();
    // The slot holds one template at index 0, so index 1 leaves it without an active one while the
    // product and slot stay selected.
    slot.activeSonoplateEffectIndex = 1;

    EXPECT_EQ (slot.getNumberOfEffects(), 0);
    EXPECT_EQ (slot.getNumberOfParametersForEffect (0), -1);
    EXPECT_FALSE (slot.getParameterVisible (0, 0));
    EXPECT_EQ (list.getNameOfCurrentlyActiveSonoplateEffect(), "");
    EXPECT_EQ (list.getParameterRangeMax (1, 0), 0);
    EXPECT_FALSE (list.setParameterValueForEffect (1, 0, 1));

    // Covers a negative and a too large index for both product and slot: there are two products,
    // and the first has one slot.
    for (const auto& [productIndex, slotIndex] : std::vector<std::pair<int, int>> { { -1, 0 }, { 0, -1 }, { 2, 0 }, { 0, 1 } })
    {
        list.currentProductIndex = productIndex;
        list.currentSlotIndex = slotIndex;
        SCOPED_TRACE (juce::String (productIndex) + "/" + juce::String (slotIndex));

        EXPECT_EQ (list.getSelectedSlot(), nullptr);
        EXPECT_EQ (list.getNameOfCurrentlyActiveSonoplateEffect(), "");
        EXPECT_EQ (list.getParameterRangeMin (0, 0), 0);
        EXPECT_FALSE (list.isSetVisiblyByParameterValue (0));
        EXPECT_EQ (list.getStatusParameterAlgoId (0), 0);
        EXPECT_TRUE (list.getModifierFXIds ("PM1").isEmpty());
        EXPECT_TRUE (list.getNormalizedModifierValues ("PM1").isEmpty());
        // Positions are counted from 1, so 0 is free to mean "no position".
        EXPECT_EQ (list.getIndexOfModifierControlledParameter ("PM1", 0), 0);
        EXPECT_FALSE (list.setParameterValueForEffect (0, 0, 1));
        EXPECT_FALSE (list.setParameterValueForModifier (0, 0, 1));
    }
}

TEST_F (PedalSelected, EffectValueIsClampedIntoItsRange)
{
    // The parameters keep pointers to these ranges, so both must stay alive while the list reads
    // them.
    auto zeroToHundred = rangeEntry (0, 100);
    auto inverted = rangeEntry (10, 5);
    auto& delay = fixture.effect (1);
    delay.parameters.getReference (0).meta = &zeroToHundred;
    delay.parameters.getReference (1).meta = &inverted;

    struct Step
    {
        unsigned int e, p;
        int value;
        bool changed;
        int stored;
    };

    // The result tells whether the stored value changed, not whether the input was accepted.
    // Writing 150 stores 100 and returns true, and the same write again returns false. In the
    // inverted range 10..5 both 7 and -1000 end at 10.
    const Step steps[] = {
        { 1, 0, 150, true, 100 },
        { 1, 0, 150, false, 100 },
        { 1, 0, -3, true, 0 },
        { 1, 0, 55, true, 55 },
        { 1, 1, 7, true, 10 }, // min above max: min wins
        { 1, 1, -1000, false, 10 },
    };

    for (const auto& s : steps)
    {
        EXPECT_EQ (list.setParameterValueForEffect (s.e, s.p, s.value), s.changed) << s.p << " <- " << s.value;
        EXPECT_EQ (delay.getParameter (static_cast<int> (s.p))->value, s.stored);
    }

    // Indices that name no parameter write nothing.
    const std::pair<int, int> refused[] = { { 5, 0 }, { -1, 0 }, { 1, 20 }, { 1, -1 } };

    for (const auto& [e, p] : refused)
        EXPECT_FALSE (list.setParameterValueForEffect (static_cast<unsigned int> (e), static_cast<unsigned int> (p), 1)) << e << "/" << p;

    // Still the 55 from the fourth step, so the refused writes didn't land on a neighbouring
    // parameter.
    EXPECT_EQ (delay.getParameter (0)->value, 55);
}

// Range queries use one running index: 0 to 13 are the router's parameters and 14 to 24 its 11
// status parameters. The writer accepts just the first part.
TEST_F (PedalSelected, StatusParametersAreReadButNotWrittenByTheEditorsWriter)
{
    selectBoard();
    auto& router = fixture.effect (0);
    ASSERT_EQ (router.numberOfParameters, 14);

    EXPECT_EQ (list.getParameterRangeMin (0, 14), router.statusParameterMeta[0].min);
    EXPECT_EQ (list.getParameterRangeMax (0, 24), router.statusParameterMeta[10].max);
    EXPECT_EQ (list.getParameterRangeMax (0, 25), 0) << "past both lists";
    EXPECT_EQ (list.getParameterRangeMax (0, 3), router.parameterMeta[3].max);
    EXPECT_FALSE (list.setParameterValueForEffect (0, 14, 1));
}

TEST_F (PedalSelected, ControllingParameterDecidesWhetherAnEffectIsShown)
{
    selectBoard();
    auto& delay = fixture.effect (1);

    EXPECT_FALSE (list.isSetVisiblyByParameterValue (0)) << "the router has no controlling pair";
    EXPECT_FALSE (list.isSetVisiblyByParameterValue (1));
    // Any value other than 0 switches the effect on, not just 1.
    delay.parameters.getReference (1).value = 5;
    EXPECT_TRUE (list.isSetVisiblyByParameterValue (1));
    EXPECT_TRUE (list.isSetVisiblyByParameterValue (3)) << "modulation follows the delay's switch";
    // The tape delay has its own switch, which is still off, so turning on the delay mustn't show
    // it.
    EXPECT_FALSE (list.isSetVisiblyByParameterValue (2));
    EXPECT_FALSE (list.isSetVisiblyByParameterValue (9));
}

// Unlike effect values, modifier values are stored as given, and true means "written" even when
// nothing changed.
TEST_F (PedalSelected, ModifierValueIsWrittenUnclampedIntoTheFirstModifierWithItsId)
{
    EXPECT_TRUE (list.setParameterValueForModifier (0, 2, 5000));
    EXPECT_EQ (modifier ("PM1").parameters.getReference (2).value, 5000);
    EXPECT_TRUE (list.setParameterValueForModifier (0, 2, 5000)) << "true also when nothing changed";
    EXPECT_TRUE (list.setParameterValueForModifier (1, 9, -7));
    EXPECT_EQ (modifier ("PM2").parameters.getReference (9).value, -7);

    // The first index past each list is refused: 21 for PM1 and 10 for PM2. The slot has two
    // modifiers, so index 2 is refused too.
    EXPECT_FALSE (list.setParameterValueForModifier (0, 21, 1));
    EXPECT_FALSE (list.setParameterValueForModifier (1, 10, 1));
    EXPECT_FALSE (list.setParameterValueForModifier (2, 0, 1));
    EXPECT_FALSE (list.setParameterValueForModifier (static_cast<unsigned int> (-1), 0, 1));
    EXPECT_FALSE (list.setParameterValueForModifier (0, static_cast<unsigned int> (-1), 1));

    // By id: the same checks, and an id the slot lacks writes nothing.
    EXPECT_TRUE (list.setParameterValueForModifier (juce::String ("PM2"), 3, 42));
    EXPECT_EQ (modifier ("PM2").parameters.getReference (3).value, 42);
    EXPECT_FALSE (list.setParameterValueForModifier (juce::String ("PM2"), 10, 1));
    EXPECT_FALSE (list.setParameterValueForModifier (juce::String ("PM2"), static_cast<unsigned int> (-1), 1));
    EXPECT_FALSE (list.setParameterValueForModifier (juce::String(), 0, 1));
    EXPECT_FALSE (list.setParameterValueForModifier (juce::String ("PM99"), 0, 1));
}

TEST_F (PedalSelected, ModifierWriteIsBoundedByTheModifierItWrites)
{
    // A second modifier with the id of the first but a longer list: its index reaches past the first's.
    auto& slot = fixture.slot();
    const std::vector<ModifierGroup> longer { { "MAPPING", { modifierSpec ("PM2", productDefinitions::ModifierType::potentiometer, 5, 3) } } };
    slot.addModifiers (&longer);
    ASSERT_EQ (slot.modifiers.size(), 3);
    ASSERT_EQ (slot.modifiers[2].parameters.size(), 21);

    // The index picks the third modifier, but the write goes to the first one with the same id.
    // Index 18 would fit the 21 values of the third, yet the target has 10, so it is refused.
    EXPECT_FALSE (list.setParameterValueForModifier (2, 18, 4));
    EXPECT_TRUE (list.setParameterValueForModifier (2, 3, 4));
    EXPECT_EQ (slot.modifiers.getReference (1).parameters.getReference (3).value, 4);
    // The modifier that was named by index keeps its starting value of -1, which shows where the
    // write above went.
    EXPECT_EQ (slot.modifiers.getReference (2).parameters.getReference (3).value, -1);
    EXPECT_FALSE (list.setParameterValueForModifier (juce::String ("PM2"), 18, 4));
}

TEST_F (PedalSelected, GroupIdsAreReadAtTheStartOfEachGroup)
{
    // PM2: 3 curve points, 2 driven parameters, groups of 5.
    setGroup ("PM2", 0, { 1, 3, 10, 20, 30 });
    // Two values are enough here, because the id queries read only the first two entries of a
    // group.
    setGroup ("PM2", 1, { 2, 4 });

    EXPECT_EQ (list.getModifierFXIds ("PM2"), (juce::Array<int> { 1, 2 }));
    EXPECT_EQ (list.getModifierParIds ("PM2"), (juce::Array<int> { 3, 4 }));
    // Unassigned groups are reported as -1 and not skipped, so the result has one entry for each
    // group.
    EXPECT_EQ (list.getModifierFXIds ("PM1"), (juce::Array<int> { -1, -1, -1 }));
    EXPECT_TRUE (list.getModifierFXIds ("PM99").isEmpty());

    // The values written above are still stored, so the empty answers come from the maximum alone.
    for (const int maximum : { 0, -3 })
    {
        modifier ("PM2").maxControlledParameters = maximum;
        EXPECT_TRUE (list.getModifierFXIds ("PM2").isEmpty()) << maximum;
        EXPECT_TRUE (list.getModifierParIds ("PM2").isEmpty()) << maximum;
        EXPECT_TRUE (list.getNormalizedModifierValues ("PM2").isEmpty()) << maximum;
        EXPECT_EQ (list.getIndexOfModifierControlledParameter ("PM2", 0), 0) << maximum;
    }
}

// A point becomes (value - minimum) / (maximum - minimum): 25 in -50..50 is 75 / 100 = 0.75.
// Results aren't clamped to 0..1, as the last row shows with the integer limits. An empty range
// gives 0 and avoids a division by zero.
TEST_F (PedalSelected, CurvePointsAreNormalisedToTheDrivenParametersRange)
{
    struct Case
    {
        int min, max;
        std::vector<int> points;
        std::vector<float> expected;
    };

    const std::vector<Case> cases {
        { 0, 100, { 25, 50, 100 }, { 0.25f, 0.5f, 1.0f } },
        { -50, 50, { 25, -50, 0 }, { 0.75f, 0.0f, 0.5f } },
        { 7, 7, { 7, 8, 0 }, { 0.0f, 0.0f, 0.0f } }, // empty range
        { 0, 1, { std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 1 }, { 2147483647.0f, -2147483648.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        auto range = rangeEntry (c.min, c.max);
        // The range is local to this round of the loop, so the pointer has to be set again for
        // each case before the values are read.
        fixture.effect (1).parameters.getReference (4).meta = &range;
        setGroup ("PM2", 0, { -1, -1, -1, -1, -1 });
        setGroup ("PM2", 1, { 1, 4, c.points[0], c.points[1], c.points[2] });

        // Group 0 is unassigned and yields -1 for each of its three points. The normalised points
        // of group 1 follow.
        std::vector<float> expected { -1.0f, -1.0f, -1.0f };
        expected.insert (expected.end(), c.expected.begin(), c.expected.end());

        const auto normalised = list.getNormalizedModifierValues ("PM2");
        EXPECT_EQ (std::vector<float> (normalised.begin(), normalised.end()), expected) << c.min << ".." << c.max;

        for (const auto value : normalised)
            EXPECT_TRUE (std::isfinite (value));
    }
}

// Differs from an unassigned group: a group that names something which doesn't exist gives 0 for
// each point, so 2 groups of 3 points make six zeros.
TEST_F (PedalSelected, GroupNamingAMissingParameterNormalisesToZero)
{
    setGroup ("PM2", 0, { 3, 7, 10, 20, 30 }); // the looper has one parameter
    setGroup ("PM2", 1, { 9, 0, 10, 20, 30 }); // there is no effect 9

    const auto normalised = list.getNormalizedModifierValues ("PM2");
    EXPECT_EQ (std::vector<float> (normalised.begin(), normalised.end()), std::vector<float> (6, 0.0f));
}

TEST_F (PedalSelected, ControlledParameterPositionCountsVisibleParametersOfShownEffects)
{
    // Router bits 110100000: 3 visible; delay bits 1011...: parameters 0, 2, 3 visible.
    const std::tuple<int, int, int> cases[] = {
        { 0, 0, 1 },
        { 1, 0, 4 },
        { 1, 3, 6 },
        { 2, 5, 7 },
        { -1, 3, 0 },
        { 1, -1, 0 },
        { 5, 0, 0 },
        { 77, 0, 0 },
    };

    for (const auto& [effect, parameter, expected] : cases)
    {
        // Group 1 is used so that group 0 stays unassigned for the check after the loop.
        setGroup ("PM1", 1, { effect, parameter });
        EXPECT_EQ (list.getIndexOfModifierControlledParameter ("PM1", 1), expected) << effect << "/" << parameter;
    }

    EXPECT_EQ (list.getIndexOfModifierControlledParameter ("PM1", 0), 0) << "unassigned";
    EXPECT_EQ (list.getIndexOfModifierControlledParameter ("PM1", 3), 0) << "no such group";
    EXPECT_EQ (list.getIndexOfModifierControlledParameter ("PM1", -1), 0);
    EXPECT_EQ (list.getIndexOfModifierControlledParameter ("PM99", 0), 0);
}

// With both switches off the position is 3 for the router, 1 visible modulation parameter below
// the target, plus 1, so 5. The delay adds 5 and the tape delay 4. The target's own effect may be
// hidden and still gets a position.
TEST_F (PedalSelected, HiddenEffectsDoNotCountTowardsThePosition)
{
    selectBoard();
    auto& delay = fixture.effect (1);
    auto& tape = fixture.effect (2);
    setGroup ("PM5", 0, { 3, 2 }); // modulation parameter 2; modulation bits 011: one visible below it

    // Router 3 visible; delay 5 when on; tape delay 4 when on.
    const std::tuple<int, int, int> cases[] = {
        { 0, 0, 5 },
        { 1, 0, 10 },
        { 0, 1, 9 },
        { 1, 1, 14 },
    };

    for (const auto& [delayOn, tapeOn, expected] : cases)
    {
        delay.parameters.getReference (1).value = delayOn;
        tape.parameters.getReference (0).value = tapeOn;
        EXPECT_EQ (list.getIndexOfModifierControlledParameter ("PM5", 0), expected) << delayOn << tapeOn;
    }
}

// The two ids differ, so reading one in place of the other would fail. Positions outside the
// single switch give 0.
TEST_F (PedalSelected, StatusSwitchIdsByPosition)
{
    EXPECT_EQ (list.getStatusParameterAlgoId (0), 7);
    EXPECT_EQ (list.getStatusParameterId (0), 9);

    for (const int n : { -1, 1 })
    {
        EXPECT_EQ (list.getStatusParameterAlgoId (n), 0) << n;
        EXPECT_EQ (list.getStatusParameterId (n), 0) << n;
    }
}

// The two queries are inverses: one turns a position into an effect and parameter, the other turns
// that pair back into the position. The totals include modulation only when the delay is on, so
// they are 3, 3 + 5 + 2, 3 + 4 and 3 + 5 + 4 + 2.
TEST_F (PedalSelected, VisiblePositionsAndTheWalkAgree)
{
    selectBoard();
    auto& delay = fixture.effect (1);
    auto& tape = fixture.effect (2);

    // Router 3 visible; delay 5 when on; tape delay 4 when on; modulation 2 when the delay is on.
    const std::tuple<int, int, int> cases[] = {
        { 0, 0, 3 },
        { 1, 0, 10 },
        { 0, 1, 7 },
        { 1, 1, 14 },
    };

    for (const auto& [delayOn, tapeOn, total] : cases)
    {
        SCOPED_TRACE (testing::Message() << "delay " << delayOn << ", tape " << tapeOn);
        delay.parameters.getReference (1).value = delayOn;
        tape.parameters.getReference (0).value = tapeOn;
        // Starts below the first possible pair, so that { 0, 0 } already counts as a step forward.
        int previousEffect = -1;
        int previousParameter = -1;

        for (int position = 1; position <= total; ++position)
        {
            int e = -1;
            int p = -1;
            ASSERT_TRUE (list.findParameterAtVisiblePosition (position, e, p)) << position;
            EXPECT_TRUE (list.isEffectShown (e));
            EXPECT_TRUE (fixture.slot().getParameterVisible (e, p));
            // Pairs are compared by effect first and then by parameter. Strictly rising pairs mean
            // that no parameter is visited twice.
            EXPECT_TRUE (std::tie (previousEffect, previousParameter) < std::tie (e, p)) << "walk order";
            previousEffect = e;
            previousParameter = p;

            // Writing the found pair into the modifier changes no effect value, so the switches
            // and the walk stay the same for the next position.
            setGroup ("PM5", 0, { e, p });
            EXPECT_EQ (list.getIndexOfModifierControlledParameter ("PM5", 0), position) << e << "/" << p;
        }

        // A failed search must leave both outputs untouched. The value -7 is neither a valid index
        // nor the -1 used elsewhere, so a stray write would be noticed.
        int e = -7;
        int p = -7;
        EXPECT_FALSE (list.findParameterAtVisiblePosition (total + 1, e, p));
        EXPECT_FALSE (list.findParameterAtVisiblePosition (0, e, p));
        EXPECT_EQ (e, -7);
        EXPECT_EQ (p, -7);
    }

    EXPECT_FALSE (list.isEffectShown (9));
}
