// What the editor reads from a product table: the modifier tabs with the modifier at each of their
// positions, and the device settings the product settings tab shows. Pure queries over the table given,
// so a test's own table answers like the shipped one.
#pragma once

#include "products/ProductTable.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace editordefinitions
{
// A modifier place of a modifier tab; an unresolved place has the unresolved id and an empty type.
struct ModifierPosition
{
    juce::String id;
    juce::String type;

    bool operator== (const ModifierPosition&) const = default;
};

struct ModifierTab
{
    juce::String name;
    std::vector<ModifierPosition> positions;
};

// The modifier tabs of the product for the template, in tab order, with their count, names and places
// exactly as the table's tab queries give them. Place k of a tab is entry k of the tab's modifier order
// when the product defines one; otherwise modifier k of the first group of the tab's type that has more
// than k modifiers. None for a product the table does not have.
std::vector<ModifierTab> resolveModifierTabs (const productDefinitions::ProductTable& table, int midiId, const std::string& templateName);

struct SettingToShow
{
    juce::String groupName;
    juce::String key;

    bool operator== (const SettingToShow&) const = default;
};

// Every device setting of the definition, groups in order and settings in group order; none for null.
std::vector<SettingToShow> settingsToShow (const productDefinitions::ProductDefinition* definition);
} // namespace editordefinitions
