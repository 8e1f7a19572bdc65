// The modifier tabs and device settings the editor reads from a product table, on small tables of the
// test's own: modifier orders, several groups of one type, template support, unknown products.
#include "editor/EditorDefinitions.h"
#include "editor/EditorJson.h"

#include "model/EffectRecords.h"

#include <gtest/gtest.h>

using namespace editordefinitions;
using productDefinitions::ModifierGroup;
using productDefinitions::ModifierSpecification;
using productDefinitions::ProductDefinition;

namespace
{
constexpr char tmpl[] = "Fixture Template";

// Builds a modifier from just the fields these tests look at. Most need only an id, so the type
// has a default, and unsupported lists the templates for which the modifier does not count.
ModifierSpecification modifier (std::string id, std::string type = "Potentiometer", std::vector<std::string> unsupported = {})
{
    ModifierSpecification m;
    m.id = std::move (id);
    m.type = std::move (type);
    m.unsupportedTemplates = std::move (unsupported);
    return m;
}

// What a place holds when no group can supply a modifier for it: the placeholder id and an empty
// type.
const ModifierPosition unresolved { editorjson::unresolvedModifierId, {} };

// Reduces tabs to their names, so that a test can check which tabs exist, and in what order, apart
// from their places.
std::vector<juce::String> namesOf (const std::vector<ModifierTab>& tabs)
{
    std::vector<juce::String> names;

    for (const auto& tab : tabs)
        names.push_back (tab.name);

    return names;
}
} // namespace

TEST (EditorDefinitions, AModifierOrderGivesThePlacesOfItsTab)
{
    ProductDefinition p;
    p.midiId = 7;
    p.modifierTabNames = { "MAPPING", "WEMP" };
    // Only MAPPING has an order below. WEMP has none and so keeps the order of its group.
    p.modifierGroups = { { "MAPPING", { modifier ("PM1"), modifier ("PM2"), modifier ("PM3") } },
                         { "WEMP", { modifier ("PM4", "WempSwitch") } } };
    p.modifierOrder = { { "MAPPING", { "PM3", "PM1", "PM2" } } };
    const std::vector<ProductDefinition> records { p };
    const productDefinitions::ProductTable table (records);

    const auto tabs = resolveModifierTabs (table, 7, tmpl);
    ASSERT_EQ (namesOf (tabs), (std::vector<juce::String> { "MAPPING", "WEMP" }));
    // The order changes the places but not the modifiers: each id still comes with the type from
    // its group. PM4 has another type than the rest, which shows that types are not taken from a
    // default.
    EXPECT_EQ (tabs[0].positions, (std::vector<ModifierPosition> { { "PM3", "Potentiometer" }, { "PM1", "Potentiometer" }, { "PM2", "Potentiometer" } }));
    EXPECT_EQ (tabs[1].positions, (std::vector<ModifierPosition> { { "PM4", "WempSwitch" } }));
}

TEST (EditorDefinitions, GroupsOfTheTabsTypeGiveThePlacesTheyHold)
{
    // Two MAPPING groups make a tab of five places; place k comes from the first group with more than
    // k modifiers, so places 3 and 4 cannot be resolved.
    ProductDefinition p;
    p.midiId = 8;
    p.modifierGroups = { { "MAPPING", { modifier ("PM1"), modifier ("PM2") } },
                         { "MAPPING", { modifier ("PM5"), modifier ("PM6"), modifier ("PM7") } } };
    const std::vector<ProductDefinition> records { p };
    const productDefinitions::ProductTable table (records);

    // The groups hold 2 and 3 modifiers. Places 0 and 1 come from the first group; place 2 is past
    // its end, so index 2 of the second group gives PM7. PM5 and PM6 stand at indexes the first
    // group already answers, and so do not appear.
    const auto tabs = resolveModifierTabs (table, 8, tmpl);
    ASSERT_EQ (tabs.size(), 2u); // one tab per group: no tab-name list
    EXPECT_EQ (tabs[0].name, "MAPPING");
    EXPECT_EQ (tabs[0].positions, (std::vector<ModifierPosition> { { "PM1", "Potentiometer" }, { "PM2", "Potentiometer" }, { "PM7", "Potentiometer" }, unresolved, unresolved }));
}

TEST (EditorDefinitions, PlacesAreCountedForTheTemplateButNotFilteredByIt)
{
    ProductDefinition p;
    p.midiId = 9;
    p.modifierTabNames = { "MAPPING", "EXPRESSION PEDAL" };
    // For the test's template PM1 does not count and PM2 does, so MAPPING has one place. The pedal
    // group's only modifier does not count either, which leaves that tab with none.
    p.modifierGroups = { { "MAPPING", { modifier ("PM1", "Potentiometer", { tmpl }), modifier ("PM2") } },
                         { "EXPRESSION PEDAL", { modifier ("PM3", "ExpressionPedal", { tmpl }) } } };
    const std::vector<ProductDefinition> records { p };
    const productDefinitions::ProductTable table (records);

    // The pedal tab shows nothing for the template, so it is not a tab; the MAPPING tab has one place,
    // taken as the group's first modifier.
    const auto tabs = resolveModifierTabs (table, 9, tmpl);
    ASSERT_EQ (namesOf (tabs), (std::vector<juce::String> { "MAPPING" }));
    EXPECT_EQ (tabs[0].positions, (std::vector<ModifierPosition> { { "PM1", "Potentiometer" } }));

    // No modifier lists this template as unsupported, so the same product now shows both tabs.
    const auto other = resolveModifierTabs (table, 9, "Other Template");
    EXPECT_EQ (namesOf (other), (std::vector<juce::String> { "MAPPING", "EXPRESSION PEDAL" }));
}

TEST (EditorDefinitions, AProductWithoutADefinitionHasNoModifierTabs)
{
    ProductDefinition p;
    p.midiId = 10;
    p.modifierGroups = { { "MAPPING", { modifier ("PM1") } } };
    const std::vector<ProductDefinition> records { p };
    const productDefinitions::ProductTable table (records);

    // Id 11 is simply not in the table, and 0xFFFF is the id the products report while no device
    // is connected. Both must give an empty list and not an error.
    EXPECT_TRUE (resolveModifierTabs (table, 11, tmpl).empty());
    EXPECT_TRUE (resolveModifierTabs (table, 0xFFFF, tmpl).empty());
    // The same table does give a tab for the id it holds, so the empty results above come from the
    // ids and not from the table.
    EXPECT_EQ (resolveModifierTabs (table, 10, tmpl).size(), 1u);
}

TEST (EditorDefinitions, SettingsToShowListEverySettingOfEveryGroup)
{
    // Makes a group whose settings carry nothing but their keys, which together with the group's
    // name is what settingsToShow returns.
    auto group = [] (std::string name, std::vector<std::string> keys)
    {
        framework::datamodel::SettingsGroup g;
        g.name = std::move (name);

        for (auto& key : keys)
        {
            framework::datamodel::Setting s;
            s.key = std::move (key);
            g.settings.push_back (std::move (s));
        }

        return g;
    };

    ProductDefinition empty;
    // Groups without settings add nothing, so two empty groups give the same empty list as the
    // null definition below.
    empty.settingsGroups = { group ("ProductSettings", {}), group ("Other", {}) };
    EXPECT_TRUE (settingsToShow (&empty).empty());
    EXPECT_TRUE (settingsToShow (nullptr).empty());

    ProductDefinition some;
    some.settingsGroups = { group ("A", { "bypassMode", "killDry" }), group ("Empty", {}), group ("B", { "level" }) };
    // The result is flat: groups in their order, the keys of a group in theirs, and each entry
    // repeats its group's name. The empty group in the middle leaves no gap.
    EXPECT_EQ (settingsToShow (&some), (std::vector<SettingToShow> { { "A", "bypassMode" }, { "A", "killDry" }, { "B", "level" } }));
}
