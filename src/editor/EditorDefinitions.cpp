/*
 * Turns product table records into plain lists of juce::String values for the editor.
 * resolveModifierTabs takes the tab names and place counts from the table, then has
 * resolvePosition fill each place. settingsToShow works separately, on a single definition.
 */
#include "editor/EditorDefinitions.h"

#include "editor/EditorJson.h"

#include "model/EffectRecords.h"

namespace editordefinitions
{
namespace
{
ModifierPosition resolvePosition (const productDefinitions::ProductTable& table,
                                  const productDefinitions::ProductDefinition& definition,
                                  int midiId,
                                  const std::string& tabName,
                                  std::size_t k)
{
    const ModifierPosition unresolved { editorjson::unresolvedModifierId, {} };

    if (const auto* order = table.getModifierOrderSpecification (midiId, tabName))
    {
        // Once an order exists, the groups are not consulted: with two ids in it, k = 2 is
        // unresolved even if a group has a third modifier.
        if (k >= order->modifierIds.size())
            return unresolved;

        const auto& id = order->modifierIds[k];
        // An id without a modifier record keeps its id and gets an empty type.
        const auto* modifier = table.getModifier (midiId, id);
        return { stringFromUtf8 (id), modifier != nullptr ? stringFromUtf8 (modifier->type) : juce::String() };
    }

    // k restarts in each matching group: with groups of 1 and 3 modifiers, k = 1 gives the second
    // group's second modifier.
    for (const auto& group : definition.modifierGroups)
        if (group.groupType == tabName && group.modifiers.size() > k)
            return { stringFromUtf8 (group.modifiers[k].id), stringFromUtf8 (group.modifiers[k].type) };

    return unresolved;
}
} // namespace

std::vector<ModifierTab> resolveModifierTabs (const productDefinitions::ProductTable& table, int midiId, const std::string& templateName)
{
    std::vector<ModifierTab> tabs;
    const auto* definition = table.findLast (midiId);

    if (definition == nullptr)
        return tabs;

    const auto count = table.getNumberOfModifierTabs (midiId, templateName);

    for (int t = 0; t < count; ++t)
    {
        const auto tabName = table.getModifierTabName (midiId, t);
        const auto places = table.getNumberOfModifiersInTab (midiId, tabName, templateName);

        ModifierTab tab;
        tab.name = stringFromUtf8 (tabName);

        // Unresolved places are added too, so index k in positions remains place k of the tab.
        for (int k = 0; k < places; ++k)
            tab.positions.push_back (resolvePosition (table, *definition, midiId, tabName, static_cast<std::size_t> (k)));

        tabs.push_back (std::move (tab));
    }

    return tabs;
}

std::vector<SettingToShow> settingsToShow (const productDefinitions::ProductDefinition* definition)
{
    std::vector<SettingToShow> settings;

    if (definition == nullptr)
        return settings;

    for (const auto& group : definition->settingsGroups)
        for (const auto& setting : group.settings)
            settings.push_back ({ stringFromUtf8 (group.name), stringFromUtf8 (setting.key) });

    return settings;
}
} // namespace editordefinitions
