// Building the product list: products, slots and template instances, the multi-slot names, the copied
// definition fields, boards, preset slots, special tabs, status switches and the parsers.
#include "ModelTestSupport.h"

#include "products/ApplicationSpecificProductDefinitions.h"

#include <algorithm>

using namespace modeltests;
namespace names = SonoplateEffectTemplateNames;

namespace
{
// Gathers the ids in the order of the list and keeps repeats, so comparing the result with an
// expected vector checks membership, order and count in one step.
std::vector<int> midiIdsOf (const Products& list)
{
    std::vector<int> ids;

    for (const auto* p : list.products)
        ids.push_back (p->midiId);

    return ids;
}

// Walks the list and returns a reference to the first match, which stays usable only while the
// list is alive, so callers keep the list in a local variable beside it.
const Product& productWithId (const Products& list, int midiId)
{
    for (const auto* p : list.products)
        if (p->midiId == midiId)
            return *p;

    // Throwing makes a missing id fail the case with the id in the message, where a null pointer
    // would crash at its first use.
    throw std::out_of_range ("no product " + std::to_string (midiId));
}

// Reads the active template instance alone. A slot without one gives an empty vector, so a caller
// that expects names still gets a clean mismatch instead of a null access.
std::vector<juce::String> effectNamesOf (SonoplateEffectSlot& slot)
{
    std::vector<juce::String> names;

    if (auto* instance = slot.getActiveSonoplateEffect())
        for (const auto& effect : instance->effects)
            names.push_back (effect.name);

    return names;
}

// Unlike effectNamesOf, this goes through every instance the slot holds, active or not, in slot
// order.
std::vector<juce::String> instanceNamesOf (const SonoplateEffectSlot& slot)
{
    std::vector<juce::String> names;

    for (const auto& instance : slot.sonoplateEffects)
        names.push_back (instance.name);

    return names;
}
} // namespace

// Builds the default list and compares its ids with the application's own id table, so a product
// that is missing, repeated or out of place fails the same comparison.
TEST (ProductList, ShippedListHoldsOneProductPerApplicationIdInTableOrder)
{
    const Products list;

    std::vector<int> expected;

    for (const auto id : ApplicationSpecificProductDefinitions::getMidiIdsForApplication())
        expected.push_back (id);

    const auto ids = midiIdsOf (list);
    EXPECT_EQ (ids, expected);
    // The count is pinned as well, because the comparison above would still pass if the table and
    // the list lost the same product together.
    EXPECT_EQ (ids.size(), 51u);
    EXPECT_EQ (std::count (ids.begin(), ids.end(), 54), 0) << "54 belongs to another application";

    // Only the low 16 bits are compared, so -1 and 65535 both count as "nothing connected". The
    // two indices below must be exactly -1, which means nothing is selected.
    EXPECT_EQ (list.connectedMidiId & 0xFFFF, 0xFFFF);
    EXPECT_EQ (list.currentProductIndex, -1);
    EXPECT_EQ (list.currentSlotIndex, -1);

    for (const auto* p : list.products)
        EXPECT_EQ (p->hardwareStatusPackageParser, nullptr) << "no factory, no parser: " << p->midiId;
}

// One template spread over three slots: the number at the end of an effect name follows the slot,
// so "Delay 1" of the template becomes "Delay 2" in the second slot. The instance itself keeps the
// plain template name in each slot.
TEST (ProductList, SingleTemplateProductWithThreeSlotsNumbersEachSlotsEffects)
{
    Products list;
    const auto& triple = productWithId (list, 16);

    ASSERT_EQ (triple.slots.size(), 3);

    const std::vector<std::vector<juce::String>> expected {
        { "Router 1", "Delay 1", "Modulation 1" },
        { "Router 2", "Delay 2", "Modulation 2" },
        { "Router 3", "Delay 3", "Modulation 3" },
    };

    for (int k = 0; k < 3; ++k)
    {
        auto& slot = *triple.slots[k];
        // The expected rows are indexed by slot, so row 0 belongs to slot 1. The message adds one
        // to k to report slots as the names number them.
        EXPECT_EQ (effectNamesOf (slot), expected[static_cast<std::size_t> (k)]) << "slot " << k + 1;
        EXPECT_EQ (instanceNamesOf (slot), std::vector<juce::String> { names::DorvaneTripleDelay });
        // The slot points back at the product that owns it, and the address is compared, not the
        // content. A product that was copied or moved after its slots were made would fail here.
        EXPECT_EQ (slot.product, &triple);
    }
}

// On a board each slot offers the whole template list of the definition, in the definition's
// order, and the choice between them is made later through the active index.
TEST (ProductList, BoardProductSlotsHoldEveryTemplateUnderItsOwnName)
{
    Products list;
    const auto& board = productWithId (list, 257);
    const auto* definition = board.getDefinition();
    // Stops the case here when the product has no definition, since the loop below reads through
    // the pointer.
    ASSERT_NE (definition, nullptr);

    std::vector<juce::String> templateNames;

    for (const auto& name : definition->effectTemplates)
        templateNames.push_back (name);

    ASSERT_EQ (board.slots.size(), 3);

    for (auto* slot : board.slots)
    {
        // The fixed number catches a template dropped from the definition itself, which the
        // comparison of names on the next line can't see because both sides would shrink together.
        EXPECT_EQ (slot->sonoplateEffects.size(), 18);
        EXPECT_EQ (instanceNamesOf (*slot), templateNames);
    }

    // The board's own effects keep the template's names in every slot.
    EXPECT_EQ (board.slots[2]->sonoplateEffects.getReference (0).effects.getReference (0).name, "Router");
}

// Each row pairs a definition with the slots it must yield. The rows are built into one list, so a
// row that gives no slots also shows that it doesn't disturb its neighbours.
TEST (ProductList, SlotCountAndTemplateInstancesFollowTheDefinition)
{
    struct Case
    {
        ProductDefinition definition;
        int slots;
        std::vector<juce::String> instances; // of each slot
        std::vector<int> effectCounts; // of each instance
    };

    // The third argument is the slot count. Zero and negative counts give no slots, while a
    // definition without templates still gets its two empty slots. An unknown name keeps its place
    // as an instance with 0 effects, but an empty name is left out: row 106 lists two names and
    // ends with one instance.
    const std::vector<Case> cases {
        { product (100, { names::DorvaneDelay }, 3), 0, {}, {} }, // effect names do not end in "1"
        { product (101, { "No Such Template" }, 3), 0, {}, {} },
        { product (102, { names::DorvaneDelay }, 0), 0, {}, {} },
        { product (103, { names::DorvaneDelay }, -2), 0, {}, {} },
        { product (104, {}, 2), 2, {}, {} },
        { product (105, { "No Such Template", names::TavrilChorus }, 1), 1, { "No Such Template", names::TavrilChorus }, { 0, 2 } },
        { product (106, { "", names::TavrilChorus }, 1), 1, { names::TavrilChorus }, { 2 } },
        { product (107, { names::TavrilChorus, names::BexlinVibrato }, 2), 2, { names::TavrilChorus, names::BexlinVibrato }, { 2, 2 } },
    };

    std::vector<ProductDefinition> table;

    for (const auto& c : cases)
        table.push_back (c.definition);

    const Products list (productDefinitions::ProductTable (table), recordsFor (table));
    // The loop below pairs products with cases by position, so the sizes have to match before
    // anything is indexed.
    ASSERT_EQ (list.products.size(), static_cast<int> (cases.size()));

    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        const auto& p = *list.products[static_cast<int> (i)];
        SCOPED_TRACE (p.midiId);

        // A wrong slot count ends the case, because the instance checks that follow would
        // otherwise run over too few slots and pass without testing anything.
        ASSERT_EQ (p.slots.size(), c.slots);

        for (auto* slot : p.slots)
        {
            EXPECT_EQ (instanceNamesOf (*slot), c.instances);

            // The effect counts stand in the same order as the instance names. In row 105 index 0
            // is the unknown template with 0 effects and index 1 the chorus with 2.
            for (std::size_t n = 0; n < c.effectCounts.size(); ++n)
                EXPECT_EQ (slot->sonoplateEffects.getReference (static_cast<int> (n)).effects.size(), c.effectCounts[n]);
        }
    }
}

// Modifiers hang on the slot and not on a template, so a product without templates still exposes
// them while the effect queries fall back to their neutral answers.
TEST (ProductList, SlotWithoutTemplateHasNoEffectsButItsModifiers)
{
    auto definition = product (110, {}, 2);
    definition.modifierGroups = { { productDefinitions::ModifierGroupType::mapping, { modifierSpec ("PM1"), modifierSpec ("PM2") } } };
    const std::vector<ProductDefinition> table { definition };

    SelectedList fixture (table);
    auto& slot = fixture.slot();

    EXPECT_EQ (slot.getActiveSonoplateEffect(), nullptr);
    EXPECT_EQ (slot.getNumberOfEffects(), 0);
    // Here -1 means that there is no such effect. A count of 0 would claim an effect that exists
    // but has no parameters.
    EXPECT_EQ (slot.getNumberOfParametersForEffect (0), -1);
    EXPECT_EQ (fixture.list.getNameOfCurrentlyActiveSonoplateEffect(), "");
    EXPECT_EQ (slot.getModifierIDs(), (juce::Array<juce::String> { "PM1", "PM2" }));
}

// The expected count is one slot's worth: the parameters of the effects in the active template
// plus the modifier values. Status parameters are not part of the sum.
TEST (ProductList, ExpectedValueCountIsTheFirstSlotsParametersAndModifierValues)
{
    Products shipped;

    // Counted through the definitions, not the slot's value lists the count reads.
    for (auto* p : shipped.products)
    {
        // The first slot is dereferenced directly, so this loop relies on each shipped product
        // having at least one slot.
        auto& slot = *p->slots.getFirst();
        const auto* instance = slot.getActiveSonoplateEffect();
        // The modifier total is looked up by template name, and a slot without an active template
        // passes an empty name.
        int expected = ProductDefinitions::getTotalNumberOfParametersForModifiers (p->midiId, instance != nullptr ? instance->name.toStdString() : std::string());

        // With no active template the number of effects is 0, so the loop is skipped and the
        // modifier values alone remain.
        for (int e = 0; e < slot.getNumberOfEffects(); ++e)
            expected += slot.getNumberOfParametersForEffect (e);

        EXPECT_EQ (shipped.getExpectedValueCount (p->midiId), expected) << p->midiId;
    }

    EXPECT_GT (shipped.getExpectedValueCount (26), 0);
    // An id that isn't in the list gives -1, which can't be mistaken for a product that sends no
    // values.
    EXPECT_EQ (shipped.getExpectedValueCount (54), -1) << "another application's product";
    EXPECT_EQ (shipped.getExpectedValueCount (-1), -1);

    // No template: the modifier values alone. No slot: no count.
    auto withoutTemplate = product (110, {});
    withoutTemplate.modifierGroups = { { productDefinitions::ModifierGroupType::mapping, { modifierSpec ("PM1"), modifierSpec ("PM2") } } };
    // The order matters: the fixture selects the first product, so fixture.slot() below reads the
    // slot of 110. Product 111 has a template but no slot, which must give -1 and not 0.
    const std::vector<ProductDefinition> table { withoutTemplate, product (111, { names::TavrilChorus }, 0) };
    SelectedList fixture (table);
    EXPECT_EQ (fixture.list.getExpectedValueCount (110), fixture.slot().modifiers[0].parameters.size() + fixture.slot().modifiers[1].parameters.size());
    // Guards the comparison above, which would also hold if both modifiers had been built without
    // values.
    EXPECT_GT (fixture.list.getExpectedValueCount (110), 0);
    EXPECT_EQ (fixture.list.getExpectedValueCount (111), -1);
}

// Sets fields to values that can be told apart from one another, builds a list from them, and
// reads each one back, so a field that is copied from the wrong source shows up.
TEST (ProductList, ProductCopiesItsDefinitionAndApplicationRecord)
{
    auto definition = product (120, { names::TavrilChorus });
    definition.productName = "Pedal";
    definition.displayName = "The Pedal";
    definition.shortName = "PDL1";
    definition.productPageUrl = "https://pedal.example/page";
    definition.hasSonoplateEditor = false;
    definition.knobsDriveParameters = false;
    definition.hasExpressionPedalInput = true;
    definition.mirrorsLibraryOnDevice = true;
    definition.firmwareVersionIsDotted = true;
    definition.toggleSwitchMode = 2;
    definition.knobs = { { "Mix", 1, 2, 0, {} }, { "Time", 3, 4, 0, {} } };
    definition.firmwareDependentEffects = { { names::TavrilChorus, { 1, 2, 3 } } };
    definition.numberOfPresetSlots = 2;
    definition.presetSlots = { 5, 6 };
    const std::vector<ProductDefinition> table { definition };

    auto records = recordsFor (table);
    // The text is read from left to right, one character for each flag: "101001" turns on flags 0,
    // 2 and 5, as the tuple further down expects.
    records[0].productFlags = productDefinitions::applicationProductFlagsFromText ("101001");
    records[0].expectedCommandsWhenConnected = { 5, 17 };
    // The table has one definition of 120 but now three records: two of this application and one
    // of another. The command lists 5, 17 and 8 have to be merged, and 99 must stay out.
    records.push_back (applicationRecord (120));
    records.back().expectedCommandsWhenConnected = { 8 };
    records.push_back (applicationRecord (120, "another application"));
    records.back().expectedCommandsWhenConnected = { 99 };

    const Products list (productDefinitions::ProductTable (table), records);
    // The second record makes a second product from the same definition. The checks below look at
    // the first one, whose commands already include those of the later record.
    ASSERT_EQ (list.products.size(), 2) << "one product per record of this application";
    const auto& p = *list.products[0];

    EXPECT_EQ (std::make_tuple (p.productName, p.displayName, p.shortName), std::make_tuple (juce::String ("Pedal"), juce::String ("The Pedal"), juce::String ("PDL1")));
    EXPECT_EQ (p.productPageUrl.toString (false), "https://pedal.example/page");
    EXPECT_EQ (p.selectedBoardId, "");
    EXPECT_TRUE (p.boardSignalChainDirectionIsLeftToRight);

    // Capability flags by position: 0 editor, 1 knobs drive parameters, 2 pedal, 3 DIP, 4 mirrors, 5 text serial, 6 dotted, 7 needs connection.
    EXPECT_EQ (std::make_tuple (p.sonoplatesCanBeEdited, p.capabilityFlag1, p.hasExpressionPedal, p.hasDipSwitches, p.storesUserSonoplatesOnDevice, p.serialNumberIsText, p.firmwareVersionIsDotted, p.sonoplatesNeedConnection),
               std::make_tuple (false, false, true, false, true, false, true, false));
    EXPECT_EQ (std::make_tuple (p.applicationProductFlag0, p.applicationProductFlag1, p.applicationProductFlag2, p.applicationProductFlag3, p.applicationProductFlag4, p.applicationProductFlag5),
               std::make_tuple (true, false, true, false, false, true));
    // Commands are joined in record order: 5 and 17 from the first record, then 8 from the second.
    EXPECT_EQ (p.expectedCommandsWhenConnected, (juce::Array<int> { 5, 17, 8 }));

    EXPECT_EQ (p.knobNames, (juce::Array<juce::String> { "Mix", "Time" }));
    // There is one value for each knob, starting at 0, so the names and values can be read with
    // the same index.
    EXPECT_EQ (p.knobValues, (juce::Array<int> { 0, 0 }));
    EXPECT_EQ (p.knobs.size(), 2u);
    ASSERT_EQ (p.firmwareDependentEffects.size(), 1);
    EXPECT_EQ (p.firmwareDependentEffects.getReference (0).minimumFirmwareVersion, (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (p.toggleSwitchMode, 2);
    EXPECT_EQ (p.presetSlots, (juce::Array<int> { 5, 6 }));
    EXPECT_EQ (p.numberOfPresetSlots, 2);
    EXPECT_FALSE (p.hasBoards);
}

TEST (ProductList, ShippedProductPageIsTheRunTimeAddress)
{
    // The override is state shared by the whole process, so it has to be set before the list is
    // built and taken back before other cases run.
    ASSERT_TRUE (ProductDefinitions::setProductPageUrl (52, "https://override.example/j9"));
    const Products list;
    // Resetting before the check also proves that the product keeps its own copy: the address read
    // below is still the override although the shared one is gone.
    ProductDefinitions::resetProductPageUrl (52);

    EXPECT_EQ (productWithId (list, 52).productPageUrl.toString (false), "https://override.example/j9");
    EXPECT_TRUE (productWithId (list, 16).productPageUrl.isEmpty());
}

// Boards need the flag and two positive counts, and preset slots need a count equal to the number
// of listed slots. When a condition fails the whole group is dropped, so no half-filled state is
// left for readers.
TEST (ProductList, BoardsAndPresetSlotsOnlyWhenTheDefinitionIsWhole)
{
    struct Case
    {
        bool boardFlag;
        int boards;
        int slotsPerBoard;
        int presetSlots;
        std::vector<int> slotNumbers;
        bool hasBoards;
        int expectedBoards;
        int expectedSlotsPerBoard;
        juce::Array<int> expectedPresetSlots;
    };

    // In the expected columns -1 stands for "none". Row 5 asks for 3 preset slots but lists 2, so
    // it gets none. Row 6 asks for 2 and lists 2, so it keeps { 1, 2 }.
    const std::vector<Case> cases {
        { true, 4, 3, -1, {}, true, 4, 3, {} },
        { true, 0, 3, -1, {}, false, -1, -1, {} },
        { true, 4, 0, -1, {}, false, -1, -1, {} },
        { false, 4, 3, -1, {}, false, -1, -1, {} },
        { false, 0, -1, 3, { 1, 2 }, false, -1, -1, {} },
        { false, 0, -1, 2, { 1, 2 }, false, -1, -1, { 1, 2 } },
        { false, 0, -1, -1, { 1 }, false, -1, -1, {} },
        { false, 0, -1, -2, {}, false, -1, -1, {} },
    };

    std::vector<ProductDefinition> table;

    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        auto d = product (static_cast<int> (130 + i), {});
        d.hasBoards = cases[i].boardFlag;
        d.numberOfBoards = cases[i].boards;
        d.slotsPerBoard = cases[i].slotsPerBoard;
        d.numberOfPresetSlots = cases[i].presetSlots;
        d.presetSlots = cases[i].slotNumbers;
        table.push_back (d);
    }

    const Products list (productDefinitions::ProductTable (table), recordsFor (table));

    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        const auto& p = *list.products[static_cast<int> (i)];
        SCOPED_TRACE (p.midiId);

        EXPECT_EQ (p.hasBoards, c.hasBoards);
        EXPECT_EQ (p.numberOfBoards, c.expectedBoards);
        EXPECT_EQ (p.slotsPerBoard, c.expectedSlotsPerBoard);
        // A product without boards reports -1 but its array has size 0, hence the lower bound.
        EXPECT_EQ (p.boards.size(), juce::jmax (0, c.expectedBoards));
        EXPECT_EQ (p.presetSlots, c.expectedPresetSlots);

        // New boards are placeholders: even with three slots per board their own slot list is
        // empty, the id and name are blank, and the program change number is -1.
        for (const auto* board : p.boards)
            EXPECT_EQ (std::make_tuple (board->slots.size(), board->id, board->name, board->programChangeNumber), std::make_tuple (0, juce::String(), juce::String(), -1));
    }
}

// Covers how the tabs of a definition reach a slot that holds one template, several, or none. Tabs
// that name no template are dropped in all three products.
TEST (ProductList, SpecialTabsBelongToTheActiveTemplateOnlyOnSingleTemplateSlots)
{
    using productDefinitions::specialTab;

    auto single = product (140, { names::TavrilChorus });
    // With one template the tab that names it is kept and its name is blanked, so { 0, chorus }
    // turns into { 0, "" }.
    single.specialTabs = { { 0, names::TavrilChorus }, { 2, "" } };
    auto multi = product (141, { names::TavrilChorus, names::BexlinVibrato });
    // With two templates the named tabs stay as written, in definition order and with their names,
    // including the one for the template that isn't active.
    multi.specialTabs = { { 0, "" }, { 3, names::BexlinVibrato }, { 2, names::TavrilChorus } };
    auto none = product (142, {});
    none.specialTabs = { { 2, "" }, { 0, "Some Template" } };
    const std::vector<ProductDefinition> table { single, multi, none };

    const Products list (productDefinitions::ProductTable (table), recordsFor (table));

    // Flattens the tabs of the first slot into pairs, which can be compared with a literal and are
    // printed on failure.
    const auto tabsOf = [&] (int i)
    {
        std::vector<std::pair<int, std::string>> tabs;

        for (const auto& t : list.products[i]->slots[0]->getSpecialTabs())
            tabs.emplace_back (t.index, t.templateName);

        return tabs;
    };

    EXPECT_EQ (tabsOf (0), (std::vector<std::pair<int, std::string>> { { 0, "" } }));
    EXPECT_EQ (tabsOf (1), (std::vector<std::pair<int, std::string>> { { 3, names::BexlinVibrato }, { 2, names::TavrilChorus } }));
    EXPECT_EQ (tabsOf (2), (std::vector<std::pair<int, std::string>> { { 0, "Some Template" } }));
}

// The titles are looked up by the switch's name, while its ids and control type pass through
// unchanged and in order.
TEST (ProductList, StatusSwitchesTakeTheirTitlesFromTheirName)
{
    namespace S = productDefinitions::StatusParameterToControl;
    namespace C = productDefinitions::ProductControlType;

    auto definition = product (150, { names::TavrilChorus });
    definition.statusParametersToControl = {
        { S::bypass, 3, 4, C::onOffSwitch },
        { S::wemp, 5, 6, C::virtualDipSwitch },
        { S::killDry, 0, 28, C::virtualDipSwitch },
        { S::globalTapTempo, 1, 2, C::onOffSwitch },
        { S::externalTapTempo, 1, 3, C::onOffSwitch },
        { "SOMETHING_ELSE", 7, 8, C::onOffSwitch },
    };
    const std::vector<ProductDefinition> table { definition };

    SelectedList fixture (table);
    const auto switches = fixture.slot().getStatusParametersToControl();

    using Row = std::tuple<juce::String, int, int, int, juce::String, juce::String, juce::String>;
    std::vector<Row> rows;

    // Rows are compared as one vector, so a lost, added or reordered switch fails together with a
    // wrong field.
    for (const auto& s : switches)
        rows.emplace_back (s.name, s.algorithmId, s.parameterId, s.state, s.productControlType, s.stateTitleOn, s.stateTitleOff);

    // An off title of "-1" marks a switch that has just one title. A name that isn't known keeps
    // its switch but gets two empty titles. The state starts at 0 in every row.
    const std::vector<Row> expected {
        { "BYPASS", 3, 4, 0, "ON_OFF_SWITCH", "Buffered bypass", "True bypass" },
        { "WEMP", 5, 6, 0, "VIRTUAL_DIP_SWITCH", "Wemp switch", "-1" },
        { "KILL_DRY", 0, 28, 0, "VIRTUAL_DIP_SWITCH", "Killdry on", "Killdry off" },
        { "GLOBAL_TAP_TEMPO", 1, 2, 0, "ON_OFF_SWITCH", "Global Tap Tempo", "-1" },
        { "EXTERNAL_TAP_TEMPO", 1, 3, 0, "ON_OFF_SWITCH", "Ext. Tap Tempo", "-1" },
        { "SOMETHING_ELSE", 7, 8, 0, "ON_OFF_SWITCH", "", "" },
    };
    EXPECT_EQ (rows, expected);
}

TEST (ProductList, ShippedParsersComeFromTheFactoryAndDieWithTheList)
{
    // Declared outside the inner block so that it outlives the list: parsers report their
    // destruction to it, and the counts are read after the list is gone.
    RecordingParserFactory factory;
    int expectedParsers = 0;

    {
        const Products list (productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()),
                             ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions(),
                             &factory);

        const auto* mini = factory.requestFor ("HardwareStatusPackageParserTamselMini");
        ASSERT_NE (mini, nullptr);

        // Requests in product order: find the ones of the products the table gives arguments to.
        std::map<int, const RecordingParserFactory::Request*> byProduct;
        // Requests carry no product id, so they are matched by walking both sequences together.
        // The index moves on only for products that name a parser.
        std::size_t next = 0;

        for (const auto* p : list.products)
        {
            if (p->getDefinition()->hardwareStatusParserName.empty())
            {
                EXPECT_EQ (p->hardwareStatusPackageParser, nullptr) << p->midiId;
                continue;
            }

            // Has to stop the case, because the next line reads the request at this index.
            ASSERT_LT (next, factory.requests.size());
            // Keeping a pointer is fine here: the list is complete, so no further request can be
            // added and move the stored ones.
            byProduct[p->midiId] = &factory.requests[next++];
            EXPECT_NE (p->hardwareStatusPackageParser, nullptr) << p->midiId;
            ++expectedParsers;
        }

        EXPECT_EQ (next, factory.requests.size()) << "an empty name is never asked for";

        const auto requestOf = [&] (int midiId)
        { return std::make_tuple (byProduct.at (midiId)->className, byProduct.at (midiId)->argument, byProduct.at (midiId)->flag); };

        // The three products cover an argument with the flag off, the flag on without an argument
        // (-1), and neither of them.
        EXPECT_EQ (requestOf (121), std::make_tuple (juce::String ("HardwareStatusPackageParserTamselMini"), 1, false));
        EXPECT_EQ (requestOf (23), std::make_tuple (juce::String ("HardwareStatusPackageParserTamselCompGate"), -1, true));
        EXPECT_EQ (requestOf (16), std::make_tuple (juce::String ("HardwareStatusPackageParserJ7"), -1, false));
        EXPECT_EQ (byProduct.count (14), 0u) << "bass product";
        EXPECT_EQ (byProduct.count (116), 0u) << "bass product";
        EXPECT_EQ (factory.created, expectedParsers);

        int destroyedWhileAlive = 0;

        for (const auto& [name, count] : factory.destroyed)
            destroyedWhileAlive += count;

        // While the list is alive no parser may have been destroyed, which rules out a temporary
        // one made and thrown away during building.
        EXPECT_EQ (destroyedWhileAlive, 0);
    }

    // Summed again after the closing brace has destroyed the list. An equal total shows that no
    // parser leaked and none was destroyed twice.
    int destroyed = 0;

    for (const auto& [name, count] : factory.destroyed)
        destroyed += count;

    EXPECT_GT (expectedParsers, 0);
    EXPECT_EQ (destroyed, expectedParsers) << "each parser destroyed once, with its product";
}

// Both names reach the factory. Its refusal leaves a null parser on that product, and the product
// after it still gets its own.
TEST (ProductList, RefusedParserNameLeavesTheProductWithoutParser)
{
    auto unknown = product (160, { names::TavrilChorus });
    unknown.hardwareStatusParserName = "NoSuchParser";
    auto known = product (161, { names::TavrilChorus });
    known.hardwareStatusParserName = "HardwareStatusPackageParserTamsel";
    const std::vector<ProductDefinition> table { unknown, known };

    RecordingParserFactory factory;
    const Products list (productDefinitions::ProductTable (table), recordsFor (table), &factory);

    EXPECT_EQ (factory.requests.size(), 2u);
    EXPECT_EQ (list.products[0]->hardwareStatusPackageParser, nullptr);
    EXPECT_NE (list.products[1]->hardwareStatusPackageParser, nullptr);
}

// Feeds in short bit lists, negative counts and unknown names together. Each has to shrink to
// something empty or hidden, with no index taken from it.
TEST (ProductList, TableWithHolesBuildsWithoutReadingPastAnyList)
{
    auto shortBits = product (170, { names::TavrilChorus });
    shortBits.parameterVisibility = { { names::TavrilChorus, { { "Router", productDefinitions::bitsFromText ("1101") } } } };
    auto negative = product (171, { names::TavrilChorus }, -4);
    negative.numberOfBoards = -3;
    negative.slotsPerBoard = -1;
    negative.hasBoards = true;
    negative.numberOfPresetSlots = -7;
    auto unknownTemplate = product (172, { "Missing Template" }, 1);
    unknownTemplate.modifierGroups = { { "MAPPING", { modifierSpec ("PM9", "Potentiometer", -5, 2) } } };
    const std::vector<ProductDefinition> table { shortBits, negative, unknownTemplate };

    auto records = recordsFor (table);
    // Placed second so that a skipped record would shift the later products if it left a gap.
    records.insert (records.begin() + 1, applicationRecord (999)); // no definition: skipped

    const Products list (productDefinitions::ProductTable (table), records);
    EXPECT_EQ (midiIdsOf (list), (std::vector<int> { 170, 171, 172 }));

    // Four bits for the router's nine parameters: the rest read hidden.
    const auto& router = list.products[0]->slots[0]->sonoplateEffects.getReference (0).effects.getReference (0);
    // Must hold before the loop, which takes references by index up to 8.
    ASSERT_EQ (router.parameters.size(), 9);

    // The text "1101" sets positions 0, 1 and 3. Position 2 is an explicit 0, and positions 4 to 8
    // have no bit.
    for (int p = 0; p < 9; ++p)
        EXPECT_EQ (router.parameters.getReference (p).visible, p == 0 || p == 1 || p == 3) << p;

    // The chorus has no bits at all.
    for (const auto& parameter : list.products[0]->slots[0]->sonoplateEffects.getReference (0).effects.getReference (1).parameters)
        EXPECT_FALSE (parameter.visible);

    EXPECT_EQ (list.products[1]->slots.size(), 0);
    EXPECT_FALSE (list.products[1]->hasBoards);
    // The unknown template still leaves an instance, just without effects, and the modifier with
    // its negative point count exists with an empty value list.
    EXPECT_EQ (list.products[2]->slots[0]->sonoplateEffects.getReference (0).effects.size(), 0);
    EXPECT_EQ (list.products[2]->slots[0]->modifiers.getReference (0).parameters.size(), 0);
}
