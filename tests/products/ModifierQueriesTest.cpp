// Modifier data, the modifier queries and the modifier-tab layout.
#include "ProductTestHelpers.h"

#include <algorithm>
#include <set>

using namespace producttests;
using productDefinitions::ModifierOrderSpecification;
using productDefinitions::ModifierSpecificationHelper;
using productDefinitions::ProductTable;
using UI = ProductDefinitions::UserInterface;
using Ids = std::vector<std::string>;

namespace
{
// The templates a record is asked about: its own, plus the empty name for records without any.
std::vector<std::string> templatesToTry (const ProductDefinition& r)
{
    // The copy leaves the record's own list untouched. A record without templates still gets one
    // round, with the empty name, so loops over this list never pass by running zero times.
    auto names = r.effectTemplates;
    names.push_back ("");
    return names;
}
} // namespace

// Ids are the keys of a lookup that spans all products, so an id used twice would leave one of the
// two modifiers unreachable by id. The walk also checks the type, slot and curve points that each
// group prescribes.
TEST (ModifierData, HundredThirtySixModifiersWithUniqueIds)
{
    // PM0 to PM134 without PM76 gives 134 names, and the two VM names make 136.
    std::set<std::string> expected { "VM0", "VM1" };

    for (int n = 0; n <= 134; ++n)
        if (n != 76)
            expected.insert ("PM" + std::to_string (n));

    // A multiset keeps repeated ids, so its size counts modifiers rather than distinct names. In a
    // plain set a duplicate would vanish.
    std::multiset<std::string> ids;
    int potentiometers = 0, toggles = 0;

    for (const auto& r : realTable())
    {
        // Slots are unique within a record, across all of its groups, while different records may
        // use the same ones.
        std::set<int> slots;

        for (const auto& g : r.modifierGroups)
        {
            for (const auto& m : g.modifiers)
            {
                SCOPED_TRACE (m.id);
                ids.insert (m.id);
                EXPECT_TRUE (slots.insert (m.indexIntoHardwareStatusPackage).second) << "slot twice on " << r.midiId;
                EXPECT_EQ (m.maxNumberOfParametersControlledByModifier, 3);
                // Curve points enter the parameter counts: a five-point modifier takes 3 * (5 + 2)
                // = 21 parameters, a toggle switch 3 * (3 + 2) = 15.
                EXPECT_EQ (m.numberOfCurvePoints, m.type == "ToggleSwitch" ? 3 : 5);

                if (g.groupType == "MAPPING")
                {
                    EXPECT_TRUE (m.type == "Potentiometer" || m.type == "ToggleSwitch");
                    // MAPPING owns slots 0 to 3 and the other two group types one slot each, so
                    // with the duplicate check a record holds at most six modifiers.
                    EXPECT_TRUE (m.indexIntoHardwareStatusPackage >= 0 && m.indexIntoHardwareStatusPackage <= 3);
                    potentiometers += m.type == "Potentiometer";
                    toggles += m.type == "ToggleSwitch";
                }
                else if (g.groupType == "WEMP")
                {
                    EXPECT_EQ (m.type, "WempSwitch");
                    EXPECT_EQ (m.name, "Wemp");
                    EXPECT_EQ (m.indexIntoHardwareStatusPackage, 4);
                }
                else
                {
                    EXPECT_EQ (g.groupType, "EXPRESSION PEDAL");
                    EXPECT_EQ (m.type, "ExpressionPedal");
                    EXPECT_EQ (m.name, "Expression");
                    EXPECT_EQ (m.indexIntoHardwareStatusPackage, 5);
                }
            }
        }
    }

    EXPECT_EQ (ids.size(), 136u);
    EXPECT_EQ (std::set<std::string> (ids.begin(), ids.end()), expected);
    // 118 potentiometers and 1 toggle switch leave 17 of the 136 modifiers: one for each of the 11
    // WEMP and 6 EXPRESSION PEDAL groups.
    EXPECT_EQ (potentiometers, 118);
    EXPECT_EQ (toggles, 1);
}

TEST (ModifierData, GroupsStandInTheirFixedOrder)
{
    // The whole sequence of group types is the key, so the same groups in another order count as
    // another layout.
    std::map<std::vector<std::string>, int> layouts;

    for (const auto& r : realTable())
    {
        std::vector<std::string> types;

        for (const auto& g : r.modifierGroups)
        {
            EXPECT_FALSE (g.modifiers.empty());
            types.push_back (g.groupType);
        }

        ++layouts[types];
    }

    // The counts add up to 8 + 32 + 6 + 5 + 1 = 52, one for each record. A new product therefore
    // changes a number here even when its layout is already listed.
    const std::map<std::vector<std::string>, int> expected {
        { {}, 8 },
        { { "MAPPING" }, 32 },
        { { "MAPPING", "WEMP" }, 6 },
        { { "MAPPING", "EXPRESSION PEDAL", "WEMP" }, 5 },
        { { "EXPRESSION PEDAL" }, 1 },
    };
    EXPECT_EQ (layouts, expected);
}

// Gathers the per-template exceptions of the whole table and compares them with complete lists, so
// an entry added to any other record fails as well.
TEST (ModifierData, OnlyTheBoardsHavePerTemplateEntries)
{
    std::map<std::string, std::vector<std::string>> unsupported;
    std::vector<std::tuple<std::string, int, std::string>> alternates;

    for (const auto& r : realTable())
        for (const auto& g : r.modifierGroups)
            for (const auto& m : g.modifiers)
            {
                if (! m.unsupportedTemplates.empty())
                    unsupported[m.id] = m.unsupportedTemplates;

                for (const auto& a : m.alternateMaxNumbers)
                    alternates.emplace_back (m.id, a.max, a.templateName);
            }

    const std::map<std::string, std::vector<std::string>> expectedUnsupported {
        { "PM82", { "Vorrin Elvarn Sustainer" } },
        { "PM77", { "Vorrin Elvarn Sustainer" } },
        { "VM1", { "Vorrin Drovan 2 Doubler" } },
        { "PM134", { "Vorrin Drovan 2 Doubler", "Vorrin Elvarn Sustainer" } },
    };
    EXPECT_EQ (unsupported, expectedUnsupported);
    EXPECT_EQ (alternates, (std::vector<std::tuple<std::string, int, std::string>> { { "PM133", 6, "Vorrin Drovan 2 Doubler" } }));
}

// Indexes ignore the template while counts respect it. Running from 0 up to the count therefore
// reaches the right modifiers and tabs only if the ones the template cannot use stand at the end.
TEST (ModifierData, UnsupportedModifiersAndEmptyTabsComeLastForEveryTemplate)
{
    for (const auto& r : realTable())
    {
        for (const auto& t : templatesToTry (r))
        {
            SCOPED_TRACE (std::to_string (r.midiId) + " " + t);

            // Modifier indexes 0 .. n-1 are exactly the supported modifiers.
            const auto n = ProductDefinitions::getNumberOfModifiers (r.midiId, t);
            // For 258 with the sustainer template n is 4: indexes 0 to 3 are supported, and index
            // 4, PM134, is not.
            int index = 0;

            // The walk ends at the null past the last modifier, not at n, so the unsupported ones
            // are looked at too.
            for (const auto* m = ProductDefinitions::getModifier (r.midiId, 0); m != nullptr; m = ProductDefinitions::getModifier (r.midiId, ++index))
                EXPECT_EQ (ModifierSpecificationHelper::supportsTemplate (*m, t), index < n) << m->id;

            // Tab positions 0 .. tabs-1 are exactly the tabs that show something.
            const auto tabs = UI::getNumberOfModifierTabs (r.midiId, t);

            // An empty name ends the tab list. For 52 with the sustainer template tabs is 2:
            // positions 0 and 1 hold modifiers, while WEMP at position 2 has none.
            for (int i = 0; ! UI::getModifierTabName (r.midiId, i).empty(); ++i)
                EXPECT_EQ (UI::getNumberOfModifiersInTab (r.midiId, UI::getModifierTabName (r.midiId, i), t) > 0, i < tabs) << i;
        }
    }
}

TEST (ModifierData, TabNamesAndOrderListsNameTheRecordsOwnGroupsAndModifiers)
{
    for (const auto& r : realTable())
    {
        SCOPED_TRACE (r.midiId);
        std::set<std::string> types;

        // Tabs and order lists refer to a group by its type alone, so two groups of one type in a
        // record would be ambiguous.
        for (const auto& g : r.modifierGroups)
            EXPECT_TRUE (types.insert (g.groupType).second);

        // This holds in one direction only: a group may go without a tab, as the expression pedal
        // group of 257 does.
        for (const auto& name : r.modifierTabNames)
            EXPECT_EQ (types.count (name), 1u) << name;

        for (const auto& order : r.modifierOrder)
        {
            // Multisets ignore the order, which the list exists to change, but still catch an id
            // that is left out, repeated or taken from another group.
            std::multiset<std::string> groupIds;

            for (const auto& g : r.modifierGroups)
                if (g.groupType == order.groupName)
                    for (const auto& m : g.modifiers)
                        groupIds.insert (m.id);

            EXPECT_EQ (std::multiset<std::string> (order.modifierIds.begin(), order.modifierIds.end()), groupIds);
        }
    }
}

TEST (ModifierData, VariantsShareTheLayoutOfTheirMainRecordWithIdsOfTheirOwn)
{
    for (const auto& r : realTable())
    {
        if (! r.isVariant)
            continue;

        SCOPED_TRACE (r.midiId);
        const auto& main = record (r.parentMidiId);

        // Both products are asked with the main record's template names, so a variant with other
        // exclusions or sizes gives a different number.
        for (const auto& t : templatesToTry (main))
        {
            EXPECT_EQ (ProductDefinitions::getNumberOfModifiers (r.midiId, t), ProductDefinitions::getNumberOfModifiers (main.midiId, t));
            EXPECT_EQ (ProductDefinitions::getTotalNumberOfParametersForModifiers (r.midiId, t), ProductDefinitions::getTotalNumberOfParametersForModifiers (main.midiId, t));
            EXPECT_EQ (UI::getNumberOfModifierTabs (r.midiId, t), UI::getNumberOfModifierTabs (main.midiId, t));
        }

        // Ids of its own: the lookup by id finds the variant's modifier, never the main record's.
        const auto mainIds = UI::getModifierIDs (main.midiId, "");

        // These are the ids the tabs show; a modifier in a group without a tab is not visited.
        for (const auto& id : UI::getModifierIDs (r.midiId, ""))
        {
            EXPECT_EQ (std::count (mainIds.begin(), mainIds.end(), id), 0) << id;
            // 0 is no product's id, which does not matter here because the search by id covers the
            // whole table.
            const auto* found = ProductDefinitions::getModifier (0, id);
            bool ownModifier = false;

            for (const auto& g : r.modifierGroups)
                for (const auto& m : g.modifiers)
                    ownModifier = ownModifier || &m == found;

            EXPECT_TRUE (ownModifier) << id;
        }
    }

    EXPECT_EQ (ProductDefinitions::getModifier (0, "PM117")->name, "Time");
    EXPECT_EQ (ProductDefinitions::getModifier (9, 0)->id, "PM117");
    EXPECT_EQ (ProductDefinitions::getModifier (115, 0)->id, "PM33");
}

// Each size is the maximum number of parameters times (curve points + 2), and a product's total
// sums this over the modifiers the template supports.
TEST (ModifierQueries, WorkedSizes)
{
    const std::string doubler = "Vorrin Drovan 2 Doubler";
    // 258 holds five modifiers; VM1 and PM134 exclude the doubler, which leaves three.
    EXPECT_EQ (ProductDefinitions::getNumberOfModifiers (258, doubler), 3);
    // PM133, at index 2, has an alternate maximum of 6 for the doubler: 6 * (5 + 2) = 42.
    EXPECT_EQ (ProductDefinitions::getNumberOfParametersForModifier (258, 2, doubler), 42);
    EXPECT_EQ (ProductDefinitions::getMaxNumberOfParametersControlledByModifier (258, "PM133", doubler), 6);
    EXPECT_EQ (ProductDefinitions::getMaxNumberOfParametersControlledByModifier (258, 2, doubler), 6);
    // 21 + 21 + 42 = 84, the same total the sustainer reaches with four modifiers of 21.
    EXPECT_EQ (ProductDefinitions::getTotalNumberOfParametersForModifiers (258, doubler), 84);
    // VM1 and PM134 are alone in their groups, so both groups end up empty and are left out of the
    // result.
    EXPECT_EQ (ProductDefinitions::getModifierGroups (258, doubler).size(), 1u);
    EXPECT_EQ (ProductDefinitions::getModifierGroups (258, doubler)[0].groupType, "MAPPING");

    const std::string sustainer = "Vorrin Elvarn Sustainer";
    EXPECT_EQ (ProductDefinitions::getNumberOfModifiers (258, sustainer), 4);
    EXPECT_EQ (ProductDefinitions::getTotalNumberOfParametersForModifiers (258, sustainer), 84);
    EXPECT_EQ (ProductDefinitions::getModifier (258, 3)->id, "VM1");
    // The index still finds PM134, although the sustainer's count is 4: no template is passed, so
    // the caller has to stop at the count.
    EXPECT_EQ (ProductDefinitions::getModifier (258, 4)->id, "PM134");
    EXPECT_EQ (ProductDefinitions::getNumberOfModifiers (258, "Vorrin Tavril Chorus"), 5);
    EXPECT_EQ (ProductDefinitions::getTotalNumberOfParametersForModifiers (258, "Vorrin Tavril Chorus"), 105);
    EXPECT_EQ (ProductDefinitions::getMaxNumberOfParametersControlledByModifier (258, "PM133", "Vorrin Tavril Chorus"), 3);

    const auto groups = ProductDefinitions::getModifierGroups (258, sustainer);
    ASSERT_EQ (groups.size(), 2u);
    EXPECT_EQ (groups[0].groupType, "MAPPING");
    EXPECT_EQ (groups[1].groupType, "EXPRESSION PEDAL");
    EXPECT_EQ (groups[1].modifiers[0].id, "VM1");
    EXPECT_EQ (groups[1].modifiers[0].unsupportedTemplates, (Ids { "Vorrin Drovan 2 Doubler" })); // whole copies

    EXPECT_EQ (ProductDefinitions::getNumberOfModifiers (109, "The Lummet"), 3);
    EXPECT_EQ (ProductDefinitions::getNumberOfCurvePointsForModifier (109, 2), 3);
    EXPECT_EQ (ProductDefinitions::getNumberOfParametersForModifier (109, 2, "The Lummet"), 15);
    // Two potentiometers of 21 and the toggle switch of 15.
    EXPECT_EQ (ProductDefinitions::getTotalNumberOfParametersForModifiers (109, "The Lummet"), 57);

    // Product, template, supported modifiers and total. No row involves a toggle switch or an
    // alternate maximum, so each total is 21 times the count.
    const std::vector<std::tuple<int, std::string, int, int>> totals {
        { 54, "4715 Delay", 1, 21 },
        { 41, "Pellora 2 J7 Reverb", 6, 126 },
        { 40, "Dorvane 2 J7 Delay", 5, 105 },
        { 115, "Dorvane J7 Delay", 3, 63 },
        { 52, "Vorrin Tavril Chorus", 5, 105 },
        { 52, "Vorrin Elvarn Sustainer", 4, 84 },
        { 257, "Vorrin Yarlow Tremolo", 5, 105 },
        { 257, "Vorrin Elvarn Sustainer", 4, 84 },
        { 14, "", 0, 0 },
    };

    for (const auto& [midiId, templateName, count, total] : totals)
    {
        EXPECT_EQ (ProductDefinitions::getNumberOfModifiers (midiId, templateName), count) << midiId << " " << templateName;
        EXPECT_EQ (ProductDefinitions::getTotalNumberOfParametersForModifiers (midiId, templateName), total) << midiId << " " << templateName;
    }
}

TEST (ModifierQueries, LookupByIdSpansEveryProduct)
{
    const auto* pm1 = ProductDefinitions::getModifier (115, "PM1");
    ASSERT_NE (pm1, nullptr);
    // The result points at the entry stored in product 42, although 115 was asked.
    EXPECT_EQ (pm1, &record (42).modifierGroups[0].modifiers[0]);
    EXPECT_EQ (pm1->name, "Mix");
    EXPECT_EQ (ProductDefinitions::getModifier (999, "PM1"), pm1);
    EXPECT_EQ (ProductDefinitions::getModifier (115, "PM76"), nullptr);
    EXPECT_EQ (ProductDefinitions::getModifier (115, "pm1"), nullptr);
    EXPECT_EQ (ProductDefinitions::getModifier (115, ""), nullptr);

    EXPECT_TRUE (ProductDefinitions::spEffectSupportsModifier (999, "PM134", "Vorrin Tavril Chorus"));
    EXPECT_FALSE (ProductDefinitions::spEffectSupportsModifier (258, "PM134", "Vorrin Elvarn Sustainer"));
    // Supported means not named on the modifier's exclusion list, so a misspelt template counts as
    // supported.
    EXPECT_TRUE (ProductDefinitions::spEffectSupportsModifier (258, "PM134", "vorrin elvarn sustainer"));
    EXPECT_FALSE (ProductDefinitions::spEffectSupportsModifier (258, "PM76", ""));
}

TEST (ModifierQueries, UnknownProductsAndIndexes)
{
    for (const auto id : { 999, 0, -1, 65535 })
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (ProductDefinitions::getNumberOfModifiers (id, ""), -1);
        EXPECT_EQ (ProductDefinitions::getModifier (id, 0), nullptr);
        EXPECT_TRUE (ProductDefinitions::getModifierGroups (id, "").empty());
        EXPECT_EQ (ProductDefinitions::getModifierOrderSpecification (id, "MAPPING"), nullptr);
        EXPECT_EQ (ProductDefinitions::getMaxNumberOfParametersControlledByModifier (id, "PM1", ""), -1); // although PM1 exists
        EXPECT_EQ (ProductDefinitions::getMaxNumberOfParametersControlledByModifier (id, 0, ""), -1);
        EXPECT_EQ (ProductDefinitions::getNumberOfParametersForModifier (id, 0, ""), -1);
        // The total is 0 just as for a product without modifiers. The modifier count separates the
        // two: -1 here, 0 for 14.
        EXPECT_EQ (ProductDefinitions::getTotalNumberOfParametersForModifiers (id, ""), 0);
        EXPECT_EQ (ProductDefinitions::getNumberOfCurvePointsForModifier (id, 0), -1);
    }

    // A bass record has no modifiers at all.
    EXPECT_EQ (ProductDefinitions::getNumberOfModifiers (14, ""), 0);
    EXPECT_EQ (ProductDefinitions::getModifier (14, 0), nullptr);
    EXPECT_EQ (ProductDefinitions::getNumberOfCurvePointsForModifier (14, 0), -1);

    // 5 is the first index past the five modifiers of 258, and negative ones do not count from the
    // end.
    for (const auto index : { -1, -100, 5, 6, 1000 })
    {
        EXPECT_EQ (ProductDefinitions::getModifier (258, index), nullptr) << index;
        EXPECT_EQ (ProductDefinitions::getMaxNumberOfParametersControlledByModifier (258, index, ""), -1);
        EXPECT_EQ (ProductDefinitions::getNumberOfParametersForModifier (258, index, ""), -1);
        EXPECT_EQ (ProductDefinitions::getNumberOfCurvePointsForModifier (258, index), -1);
    }

    EXPECT_EQ (ProductDefinitions::getMaxNumberOfParametersControlledByModifier (258, "PM999", ""), -1);
    // Null is accepted, so the result of a failed lookup can be passed straight on.
    EXPECT_EQ (ProductDefinitions::getNumberOfParametersForModifier (nullptr, ""), -1);
    // 41 has a WEMP group but no order list for it, so null does not mean that the group is
    // absent.
    EXPECT_EQ (ProductDefinitions::getModifierOrderSpecification (41, "WEMP"), nullptr);
    ASSERT_NE (ProductDefinitions::getModifierOrderSpecification (41, "MAPPING"), nullptr);
    EXPECT_EQ (ProductDefinitions::getModifierOrderSpecification (41, "MAPPING")->modifierIds, (Ids { "PM44", "PM47", "PM45", "PM46" }));
}

TEST (ModifierQueries, MadeUpTables)
{
    auto twice = modifier ("PM1");
    // The entry for U lies below the default of 3 and shows that an alternate replaces the default
    // rather than raising it.
    twice.alternateMaxNumbers = { { 4, "T" }, { 2, "U" }, { 7, "T" } };
    auto caseSensitive = modifier ("PM2", 3, { "Some Template" });
    auto emptyName = modifier ("PM3", 5, { "" });

    const std::vector<ProductDefinition> records {
        product (1, { "T", "U" }, { { "MAPPING", { twice, caseSensitive, emptyName } } }),
        product (2),
    };
    const ProductTable table (records);

    // The last alternate entry for a template wins; others keep the default.
    EXPECT_EQ (ModifierSpecificationHelper::getMaxNumberOfParametersControlledByModifier (&twice, "T"), 7);
    EXPECT_EQ (table.getMaxNumberOfParametersControlledByModifier (1, "PM1", "U"), 2);
    EXPECT_EQ (table.getMaxNumberOfParametersControlledByModifier (1, 0, "V"), 3);
    EXPECT_EQ (table.getNumberOfParametersForModifier (1, 0, "T"), 7 * 7);

    // Names compare exactly: a case difference is another template.
    EXPECT_FALSE (table.spEffectSupportsModifier (1, "PM2", "Some Template"));
    EXPECT_TRUE (table.spEffectSupportsModifier (1, "PM2", "some template"));
    EXPECT_TRUE (table.spEffectSupportsModifier (1, "PM2", "Some Template "));

    // The empty template name is a name like any other.
    EXPECT_EQ (table.getNumberOfModifiers (1, ""), 2);
    EXPECT_EQ (table.getNumberOfModifiers (1, "T"), 3);
    // PM3 excludes the empty name. PM1 gives 3 * 7 and PM2, with three curve points, 3 * 5.
    EXPECT_EQ (table.getTotalNumberOfParametersForModifiers (1, ""), 21 + 15);
    EXPECT_EQ (table.getTotalNumberOfParametersForModifiers (1, "T"), 49 + 15 + 21);

    // Indexes count every modifier whatever the template.
    EXPECT_EQ (table.getModifier (1, 2)->id, "PM3");
    EXPECT_EQ (table.getNumberOfCurvePointsForModifier (1, 1), 3);
    EXPECT_EQ (table.getModifier (1, 3), nullptr);
    EXPECT_EQ (table.getModifier (1, -1), nullptr);

    // A product without groups, and an empty table.
    EXPECT_EQ (table.getNumberOfModifiers (2, "T"), 0);
    EXPECT_EQ (table.getTotalNumberOfParametersForModifiers (2, "T"), 0);
    EXPECT_TRUE (table.getModifierGroups (2, "T").empty());
    const std::vector<ProductDefinition> none;
    // A product that is not in the table counts -1, unlike product 2, which is known and counts 0.
    EXPECT_EQ (ProductTable (none).getNumberOfModifiers (1, "T"), -1);
    EXPECT_EQ (ProductTable (none).getModifier (1, "PM1"), nullptr);

    // Groups the filter leaves empty are dropped.
    const auto groups = table.getModifierGroups (1, "");
    ASSERT_EQ (groups.size(), 1u);
    EXPECT_EQ (groups[0].modifiers.size(), 2u);
}

TEST (ModifierTabs, LayoutsOfTheTable)
{
    struct Case
    {
        int midiId;
        std::string templateName;
        // Tabs with a supported modifier, or -1 for an unknown product.
        int tabs;
        Ids ids;
    };

    // Ids follow the tabs. 257 supports five modifiers with the chorus but shows four, since its
    // expression pedal group has no tab; with the sustainer its WEMP tab drops out too.
    const Case cases[] = {
        { 41, "Pellora 2 J7 Reverb", 3, { "PM44", "PM47", "PM45", "PM46", "PM48", "PM49" } },
        { 40, "Dorvane 2 J7 Delay", 3, { "PM20", "PM21", "PM22", "PM23", "PM24" } },
        { 52, "Vorrin Tavril Chorus", 3, { "PM78", "PM79", "PM80", "PM81", "PM82" } },
        { 52, "Vorrin Elvarn Sustainer", 2, { "PM78", "PM79", "PM80", "PM81" } },
        { 257, "Vorrin Tavril Chorus", 2, { "PM73", "PM74", "PM75", "PM77" } },
        { 257, "Vorrin Elvarn Sustainer", 1, { "PM73", "PM74", "PM75" } },
        { 258, "Vorrin Tavril Chorus", 2, { "PM131", "PM132", "PM133", "PM134" } },
        { 258, "Vorrin Drovan 2 Doubler", 1, { "PM131", "PM132", "PM133" } },
        { 258, "Vorrin Elvarn Sustainer", 1, { "PM131", "PM132", "PM133" } },
        { 115, "Dorvane J7 Delay", 1, { "PM33", "PM34", "PM35" } },
        { 35, "Dorvane 2 Delay", 2, { "PM12", "PM13", "PM14", "PM15" } },
        { 54, "4715 Delay", 1, { "PM0" } },
        { 109, "The Lummet", 1, { "PM9", "PM10", "PM11" } },
        { 14, "", 0, {} },
        { 999, "", -1, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.midiId) + " " + c.templateName);
        EXPECT_EQ (UI::getNumberOfModifierTabs (c.midiId, c.templateName), c.tabs);
        EXPECT_EQ (UI::getModifierIDs (c.midiId, c.templateName), c.ids);
    }
}

TEST (ModifierTabs, NamesAndCounts)
{
    EXPECT_EQ (UI::getModifierTabName (41, 0), "MAPPING");
    EXPECT_EQ (UI::getModifierTabName (41, 1), "WEMP"); // the tab list, not the group order
    EXPECT_EQ (UI::getModifierTabName (41, 2), "EXPRESSION PEDAL");
    // A position outside the list gives an empty name, which loops over the tabs use as their end.
    EXPECT_EQ (UI::getModifierTabName (41, 3), "");
    EXPECT_EQ (UI::getModifierTabName (41, -1), "");
    EXPECT_EQ (UI::getModifierTabName (52, 1), "EXPRESSION PEDAL"); // no tab list: the groups
    EXPECT_EQ (UI::getModifierTabName (52, 2), "WEMP"); // whatever the template
    EXPECT_EQ (UI::getModifierTabName (14, 0), "");
    EXPECT_EQ (UI::getModifierTabName (999, 0), "");

    EXPECT_EQ (UI::getNumberOfModifiersInTab (41, "MAPPING", "Pellora 2 J7 Reverb"), 4);
    EXPECT_EQ (UI::getNumberOfModifiersInTab (41, "mapping", "Pellora 2 J7 Reverb"), 0);
    EXPECT_EQ (UI::getNumberOfModifiersInTab (52, "WEMP", "Vorrin Elvarn Sustainer"), 0);
    EXPECT_EQ (UI::getNumberOfModifiersInTab (257, "EXPRESSION PEDAL", "Vorrin Tavril Chorus"), 1); // a group without a tab
    EXPECT_EQ (UI::getNumberOfModifiersInTab (14, "MAPPING", ""), 0);
    EXPECT_EQ (UI::getNumberOfModifiersInTab (999, "MAPPING", ""), -1);
    // An unknown tab gives 0, so only -1 points to an unknown product.
    EXPECT_EQ (UI::getNumberOfModifiersInTab (41, "NOTHING", ""), 0);
}

TEST (ModifierTabs, OrderListsCountOnlySupportedModifiers)
{
    // PM2 stands twice, against the rule for the real table, to show that counts follow the list
    // and not the group.
    ModifierOrderSpecification order { "MAPPING", { "PM2", "PM1", "PM2" } };
    // PM2 excludes T, so both of its places in the list drop out for that template.
    auto p = product (1, { "T" }, { { "MAPPING", { modifier ("PM1"), modifier ("PM2", 5, { "T" }) } }, { "WEMP", { modifier ("PM3") } } });
    p.modifierOrder = { order };
    p.modifierTabNames = { "WEMP", "MAPPING" };
    const std::vector<ProductDefinition> records { p };
    const ProductTable table (records);

    // An id counts each time the list names it.
    EXPECT_EQ (table.getNumberOfModifiersInTab (1, "MAPPING", "U"), 3);
    EXPECT_EQ (table.getNumberOfModifiersInTab (1, "MAPPING", "T"), 1);
    // WEMP comes first because the tab names say so, and without an order list it uses its group's
    // own order.
    EXPECT_EQ (table.getModifierIDs (1, "U"), (Ids { "PM3", "PM2", "PM1", "PM2" }));
    EXPECT_EQ (table.getModifierIDs (1, "T"), (Ids { "PM3", "PM1" }));
    EXPECT_EQ (table.getNumberOfModifierTabs (1, "T"), 2);
}
