// Modifiers: the value list of a product-table modifier, its type flags, and a slot's modifier list and tabs.
#include "ModelTestSupport.h"

using namespace modeltests;
namespace types = productDefinitions::ModifierType;
namespace groups = productDefinitions::ModifierGroupType;

TEST (Modifier, ValueListHoldsOneUnassignedGroupPerDrivenParameter)
{
    // The specification has 5 curve points, 3 driven parameters and hardware position 2; the
    // modifier's index is 4. A group takes the curve points plus 2 values, 5 + 2 = 7, and one
    // group for each of the 3 parameters gives 3 x 7 = 21.
    const Modifier modifier (modifierSpec ("PM7", types::potentiometer, 5, 3, 2), 4);

    EXPECT_EQ (std::make_tuple (modifier.id, modifier.name, modifier.index, modifier.hardwareStatusPackageIndex), std::make_tuple (juce::String ("PM7"), juce::String ("Knob PM7"), 4, 2));
    EXPECT_EQ (std::make_tuple (modifier.numberOfCurvePoints, modifier.maxControlledParameters, modifier.groupLength), std::make_tuple (5, 3, 7));
    EXPECT_EQ (modifier.numberOfParameters, 21);
    EXPECT_EQ (modifier.numberOfStatusParameters, 0);
    EXPECT_TRUE (modifier.statusParameters.isEmpty());
    ASSERT_EQ (modifier.parameters.size(), 21);

    for (int i = 0; i < 21; ++i)
    {
        // effectIndex holds the modifier's own index here, 4, and -1 is the value of an unassigned
        // record.
        const auto& value = modifier.parameters.getReference (i);
        EXPECT_EQ (std::make_tuple (value.kind, value.effectIndex, value.parameterIndex, value.value, value.meta, value.visible),
                   std::make_tuple (1, 4, i, -1, nullptr, false))
            << i;
    }
}

TEST (Modifier, NewParametersFollowTheCurrentMaximum)
{
    struct Case
    {
        int curvePoints, maximum, expected;
    };

    // The expected size is maximum x (curvePoints + 2), for example 3 x (3 + 2) = 15. A product of
    // zero or less gives an empty list, as with 3 x (-4 + 2) = -6.
    const Case cases[] = {
        { 5, 1, 7 }, // a template's override of the maximum
        { 3, 3, 15 }, // the toggle switch
        { 5, 0, 0 },
        { 5, -2, 0 },
        { -4, 3, 0 },
    };

    for (const auto& c : cases)
    {
        Modifier modifier (modifierSpec ("PM1"), 0);
        modifier.numberOfCurvePoints = c.curvePoints;
        modifier.maxControlledParameters = c.maximum;
        // The specification's defaults give 21 records, so element 0 exists. The 42 marks an old
        // record: if the list were resized without being refilled, it would show up in the loop
        // below.
        modifier.parameters.getReference (0).value = 42;
        // Works from the two counts as they stand at the call, so they have to be set before it.
        modifier.setNewParameters();

        EXPECT_EQ (modifier.parameters.size(), c.expected) << c.curvePoints << " x " << c.maximum;
        EXPECT_EQ (modifier.numberOfParameters, c.expected);

        for (const auto& value : modifier.parameters)
            EXPECT_EQ (value.value, -1);
    }
}

TEST (Modifier, TypeTextSetsAtMostOneFlag)
{
    struct Case
    {
        const char* type;
        bool toggle, wemp, pedal;
    };

    // Types match by exact spelling: the lower-case expressionpedal and the empty text set no
    // flag, and neither does a potentiometer.
    const Case cases[] = {
        { types::potentiometer, false, false, false },
        { types::wempSwitch, false, true, false },
        { types::toggleSwitch, true, false, false },
        { types::expressionPedal, false, false, true },
        { "expressionpedal", false, false, false },
        { "", false, false, false },
    };

    for (const auto& c : cases)
    {
        const Modifier modifier (modifierSpec ("PM1", c.type), 0);
        EXPECT_EQ (std::make_tuple (modifier.isToggleSwitch, modifier.isWempSwitch, modifier.isExpressionPedal), std::make_tuple (c.toggle, c.wemp, c.pedal)) << c.type;
    }
}

namespace
{
struct SlotWithoutModifiers : public ::testing::Test
{
    // Members are built in this order, which matters: fixture reads table, and slot refers into
    // fixture. The product has no modifier groups, so the slot begins with an empty list.
    const std::vector<ProductDefinition> table { product (300, { SonoplateEffectTemplateNames::TavrilChorus }) };
    SelectedList fixture { table };
    SonoplateEffectSlot& slot = fixture.slot();

    const std::vector<ModifierGroup> groupsOfFourAndTwo {
        { groups::mapping, { modifierSpec ("PM1"), modifierSpec ("PM2"), modifierSpec ("PM3"), modifierSpec ("PM4", types::toggleSwitch, 3) } },
        { groups::wemp, { modifierSpec ("VM0", types::wempSwitch, 5, 3, 4), modifierSpec ("VM1", types::expressionPedal, 5, 3, 5) } },
    };

    std::vector<int> indices() const
    {
        std::vector<int> result;

        for (const auto& m : slot.modifiers)
            result.push_back (m.index);

        return result;
    }

    std::vector<std::pair<juce::String, int>> tabs() const
    {
        std::vector<std::pair<juce::String, int>> result;

        for (const auto& t : slot.modifierTabs)
            result.emplace_back (t.name, t.modifiers.size());

        return result;
    }
};
} // namespace

TEST_F (SlotWithoutModifiers, GroupsGiveModifiersCountedOverAllGroupsAndOneTabEach)
{
    slot.addModifiers (&groupsOfFourAndTwo);

    EXPECT_EQ (indices(), (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ (slot.getModifierIDs(), (juce::Array<juce::String> { "PM1", "PM2", "PM3", "PM4", "VM0", "VM1" }));
    EXPECT_EQ (tabs(), (std::vector<std::pair<juce::String, int>> { { "MAPPING", 4 }, { "WEMP", 2 } }));
    EXPECT_EQ (slot.modifierTabs[1].modifiers[1].id, "VM1");
    // The index counts over all groups: VM1 is second in its tab but follows the four modifiers of
    // the first group and VM0, hence 5.
    EXPECT_EQ (slot.modifierTabs[1].modifiers[1].index, 5);
    EXPECT_EQ (slot.modifiers[3].parameters.size(), 15);
}

TEST_F (SlotWithoutModifiers, EmptyGroupStillGetsItsTab)
{
    // An empty group in front uses up a tab but no index, so PM1 still gets 0.
    const std::vector<ModifierGroup> withEmpty { { groups::expressionPedal, {} }, { groups::mapping, { modifierSpec ("PM1") } } };
    slot.addModifiers (&withEmpty);

    EXPECT_EQ (tabs(), (std::vector<std::pair<juce::String, int>> { { "EXPRESSION PEDAL", 0 }, { "MAPPING", 1 } }));
    EXPECT_EQ (indices(), (std::vector<int> { 0 }));
}

TEST_F (SlotWithoutModifiers, AddingTwiceAppendsWithIndicesFromZeroAgain)
{
    slot.addModifiers (&groupsOfFourAndTwo);
    slot.addModifiers (&groupsOfFourAndTwo);

    // Each call numbers from 0, so an index is no unique key once groups were added twice:
    // position 6 holds index 0 again.
    EXPECT_EQ (indices(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ (slot.modifierTabs.size(), 4);

    // An empty group list and a null pointer are both accepted and leave the 12 modifiers in
    // place.
    const std::vector<ModifierGroup> none;
    slot.addModifiers (&none);
    slot.addModifiers (nullptr);
    EXPECT_EQ (slot.modifiers.size(), 12);
}

TEST_F (SlotWithoutModifiers, HardwarePackageIndexOfTheFirstModifierWithTheId)
{
    slot.addModifiers (&groupsOfFourAndTwo);
    // This second VM0 lands at position 6 of the list with hardware position 9; the lookups below
    // must stop at the first one, at list position 4.
    const std::vector<ModifierGroup> again { { groups::wemp, { modifierSpec ("VM0", types::wempSwitch, 5, 3, 9) } } };
    slot.addModifiers (&again);

    EXPECT_EQ (slot.getIndexIntoHardwareStatusPackage ("VM0"), 4);
    EXPECT_EQ (slot.getIndexIntoHardwareStatusPackage ("VM1"), 5);
    EXPECT_EQ (slot.getIndexIntoHardwareStatusPackage ("PM99"), -1);
    // The pointer leads into the slot's own list, not to a copy, so it may no longer hold once
    // added modifiers make the array grow.
    EXPECT_EQ (slot.getModifier ("VM0"), &slot.modifiers.getReference (4));
    EXPECT_EQ (slot.getModifier ("PM99"), nullptr);
}

TEST (SlotModifiers, SlotStartsWithTheDefinitionsGroups)
{
    auto definition = product (310, { SonoplateEffectTemplateNames::TavrilChorus, SonoplateEffectTemplateNames::BexlinVibrato }, 2);
    definition.modifierGroups = { { groups::mapping, { modifierSpec ("PM1") } } };
    // PM1 is expected in both slots even though it names one of the product's two templates as
    // unsupported: this list does not filter modifiers when the slots are built.
    definition.modifierGroups[0].modifiers[0].unsupportedTemplates = { SonoplateEffectTemplateNames::BexlinVibrato };
    const std::vector<ProductDefinition> table { definition };

    const Products list (productDefinitions::ProductTable (table), recordsFor (table));

    // Every slot gets every modifier of the definition, whichever template it will run.
    for (auto* slot : list.products[0]->slots)
    {
        EXPECT_EQ (slot->getModifierIDs(), (juce::Array<juce::String> { "PM1" }));
        EXPECT_EQ (slot->modifierTabs.size(), 1);
    }
}
