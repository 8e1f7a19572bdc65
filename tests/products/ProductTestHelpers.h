// Small builders and comparisons shared by the product-table tests.
#pragma once

#include "products/ProductDefinitions.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace producttests
{
using productDefinitions::ModifierGroup;
using productDefinitions::ModifierSpecification;
using productDefinitions::ProductDefinition;

// Gives the product tests short access to the real product table, builds small artificial records,
// and turns records into values that can be compared with ==. The lookups return references into
// the table, while the builders fill in only the fields a test cares about. The layout functions
// flatten nested lists into vectors of tuples or pairs, in table order, so a reordered list
// compares as different. sharedWithMainRecord joins these vectors with the plain fields, which
// lets a test compare a variant with its main record in one step.
inline const std::vector<ProductDefinition>& realTable()
{
    return ProductDefinitions::productsDefinitions();
}

inline const ProductDefinition& recordAt (int position)
{
    // A negative position becomes a huge unsigned index in the cast, so at() throws for it just as
    // for a position past the end.
    return realTable().at (static_cast<std::size_t> (position));
}

// Returns the first record with this midiId, by reference; a test that wants to alter it must take
// a copy. An unknown id throws, so a mistyped id ends the test instead of comparing the wrong
// record.
inline const ProductDefinition& record (int midiId)
{
    for (const auto& r : realTable())
        if (r.midiId == midiId)
            return r;

    throw std::out_of_range ("no record " + std::to_string (midiId));
}

inline ModifierSpecification modifier (std::string id, int curvePoints = 5, std::vector<std::string> unsupported = {})
{
    ModifierSpecification m;
    // The name is copied from id before id is moved from two lines below; in the other order the
    // name would be taken from a moved-from string.
    m.name = id;
    m.type = productDefinitions::ModifierType::potentiometer;
    m.id = std::move (id);
    m.numberOfCurvePoints = curvePoints;
    m.unsupportedTemplates = std::move (unsupported);
    return m;
}

inline ProductDefinition product (int midiId, std::vector<std::string> templates = {}, std::vector<ModifierGroup> groups = {})
{
    ProductDefinition p;
    p.midiId = midiId;
    p.effectTemplates = std::move (templates);
    p.modifierGroups = std::move (groups);
    return p;
}

// The layout of a product's modifiers without their ids and names: what a variant shares with its main record.
inline auto modifierLayout (const ProductDefinition& p)
{
    // Groups are flattened, so a group without modifiers leaves no trace here. The last two
    // elements are list lengths, so lists of equal length but different content compare equal.
    std::vector<std::tuple<std::string, std::string, int, int, int, std::size_t, std::size_t>> layout;

    for (const auto& group : p.modifierGroups)
        for (const auto& m : group.modifiers)
            layout.emplace_back (group.groupType,
                                 m.type,
                                 m.maxNumberOfParametersControlledByModifier,
                                 m.numberOfCurvePoints,
                                 m.indexIntoHardwareStatusPackage,
                                 m.alternateMaxNumbers.size(),
                                 m.unsupportedTemplates.size());

    return layout;
}

inline auto knobLayout (const ProductDefinition& p)
{
    std::vector<std::tuple<int, int, int, std::map<std::string, std::string>>> layout;

    for (const auto& k : p.knobs)
        layout.emplace_back (k.x, k.y, k.kind, k.templateParameterNames);

    return layout;
}

inline auto visibilityOf (const ProductDefinition& p)
{
    // One row per sub-effect, holding its complete bit list, so a single differing bit or a list
    // of another length makes two records unequal.
    std::vector<std::tuple<std::string, std::string, std::vector<bool>>> flat;

    for (const auto& entry : p.parameterVisibility)
        for (const auto& element : entry.subEffects)
            flat.emplace_back (entry.templateName, element.subEffectName, element.visible);

    return flat;
}

inline auto specialTabsOf (const ProductDefinition& p)
{
    std::vector<std::pair<int, std::string>> tabs;

    for (const auto& t : p.specialTabs)
        tabs.emplace_back (t.index, t.templateName);

    return tabs;
}

inline auto firmwareLevelsOf (const ProductDefinition& p)
{
    std::vector<std::pair<std::string, std::vector<int>>> levels;

    for (const auto& f : p.firmwareDependentEffects)
        levels.emplace_back (f.templateName, f.minimumFirmwareVersion);

    return levels;
}

inline auto statusSwitchesOf (const ProductDefinition& p)
{
    std::vector<std::tuple<std::string, int, int, std::string>> switches;

    for (const auto& s : p.statusParametersToControl)
        switches.emplace_back (s.name, s.algoId, s.parameterId, s.controlType);

    return switches;
}

// Every field that a variant repeats from its main record, as one comparable value. Left out: midiId,
// isVariant, parentMidiId, and what a variant may change: modifier ids and names, knob names, special tabs.
inline auto sharedWithMainRecord (const ProductDefinition& p)
{
    // make_tuple stores copies, which the temporary vectors from the helpers need, and the result
    // stays valid without p. Tab names and modifier order enter only by their number, so a variant
    // may rename or rearrange them but not add or drop one. The inner tuples only group related
    // fields; == still compares element by element.
    return std::make_tuple (std::make_tuple (p.cmsProductId, p.reservedFlag, p.reservedValue, p.productName, p.shortName, p.displayName, p.productPageUrl),
                            std::make_tuple (p.cmsEffectIds, p.effectTemplates, p.libraryHiddenTemplates, firmwareLevelsOf (p), visibilityOf (p)),
                            std::make_tuple (modifierLayout (p), p.modifierTabNames.size(), p.modifierOrder.size()),
                            std::make_tuple (p.discoveryIntervalMs, p.hasBoards, p.boardsCanBeDragged, p.numberOfBoards, p.slotsPerBoard, p.numberOfEffectSlots, p.numberOfPresetSlots, p.presetSlots),
                            p.capabilityFlags(),
                            std::make_tuple (p.splitLongStoreMessages, p.usesIdentityDiscovery, p.usesCommandProtocol, p.toggleSwitchMode),
                            std::make_tuple (knobLayout (p), p.hardwareStatusParserName, p.hardwareStatusParserArg, p.hardwareStatusParserFlag, statusSwitchesOf (p), p.settingsGroups));
}
} // namespace producttests
