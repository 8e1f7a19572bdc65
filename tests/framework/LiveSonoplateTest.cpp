/*
 * Checks the in-memory model of a live preset: layers with effect and modifier sections, and
 * modifiables inside the modifier sections. The create-if-empty calls search a list by id, return
 * a pointer to the entry found, and otherwise insert a new one before the first larger id, so
 * repeated calls reach the same entry. Other tests cover the layer lookups, values derived from
 * counts and potmeter readings, the record of changes, and copying. Returned pointers are used
 * before the next insertion into the same list, because an insertion can move its elements.
 */
#include "framework/datamodel/LiveSonoplate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace framework::datamodel;

namespace
{
// Widens the ids to long long, so signed and unsigned lists share one expectation type: -4 stays
// negative, while 0xFFFFFFFF becomes 4294967295 instead of -1.
template <typename List>
std::vector<long long> idsOf (const List& list)
{
    std::vector<long long> ids;
    for (const auto& e : list)
        ids.push_back (static_cast<long long> (e.id));
    return ids;
}
} // namespace

TEST (LiveSonoplate, ConstructionGivesTwoCountedLayers)
{
    const LiveSonoplate live (0, "", "");

    EXPECT_EQ (live.effectId, 0x7FFFFFFFu);
    EXPECT_EQ (live.productId, 0x7FFFFFFFu);
    EXPECT_EQ (live.updateType, 0u);
    EXPECT_TRUE (live.sonoplateEffectTemplate.empty());
    EXPECT_EQ (live.modifiablesPerSection, 3u);
    EXPECT_EQ (live.noOfCurvepoints, 5u);
    EXPECT_EQ (live.parametersPerModifiable, 7u);

    std::vector<PersistenceLayer> keys;
    for (const auto& [key, layer] : live.layers)
    {
        keys.push_back (key);
        EXPECT_EQ (layer.id, 0u);
        // The constructor leaves this field unset even though the map key names the layer; the
        // counts below, by contrast, are passed on to both layers.
        EXPECT_EQ (layer.persistence, PersistenceLayer::unset);
        EXPECT_EQ (layer.modifiablesPerSection, 3u);
        EXPECT_EQ (layer.noOfCurvepoints, 5u);
        EXPECT_EQ (layer.parametersPerModifiable, 7u);
    }
    EXPECT_EQ (keys, (std::vector<PersistenceLayer> { PersistenceLayer::layer1, PersistenceLayer::layer2 }));

    const LiveSonoplate named (9, "id-1", "Lead");
    EXPECT_EQ (named.id, 9u);
    EXPECT_EQ (named.spId, "id-1");
    EXPECT_EQ (named.name, "Lead");
}

TEST (LiveSonoplateLayer, EffectSectionsAreInsertedInSignedOrderOnce)
{
    LiveSonoplateLayer layer;
    for (const int id : { 1, 3, 7 })
        layer.effects.emplace_back (id);

    auto* five = layer.getEffectSectionCreateIfEmpty (5);
    EXPECT_EQ (idsOf (layer.effects), (std::vector<long long> { 1, 3, 5, 7 }));
    EXPECT_EQ (five, &layer.effects[2]);
    EXPECT_TRUE (five->presetParameters.empty());
    EXPECT_TRUE (five->statusParameters.empty());

    // Marks the section, so the second call can be shown to return this one and not a fresh, empty
    // one.
    five->presetParameters.push_back ({ 0, 42 });
    auto* again = layer.getEffectSectionCreateIfEmpty (5);
    EXPECT_EQ (again, &layer.effects[2]);
    EXPECT_EQ (layer.effects.size(), 4u);
    EXPECT_EQ (again->presetParameters.size(), 1u);

    layer.getEffectSectionCreateIfEmpty (9);
    // -4 lands at the front; compared as unsigned it would be larger than 9 and land at the end.
    layer.getEffectSectionCreateIfEmpty (-4);
    EXPECT_EQ (idsOf (layer.effects), (std::vector<long long> { -4, 1, 3, 5, 7, 9 }));
}

TEST (LiveSonoplateLayer, ModifierSectionsCompareSignedAndModifiablesUnsigned)
{
    LiveSonoplateLayer layer;
    layer.modifiers.emplace_back (0);
    layer.modifiers.emplace_back (2);
    auto* minusOne = layer.getModifierSectionCreateIfEmpty (-1);
    EXPECT_EQ (idsOf (layer.modifiers), (std::vector<long long> { -1, 0, 2 }));
    EXPECT_EQ (minusOne, &layer.modifiers[0]);
    EXPECT_TRUE (minusOne->parameters.empty());
    EXPECT_TRUE (minusOne->potmeterValue.empty());

    SonoplateModifierSection section (4);
    section.parameters.emplace_back (0u);
    section.parameters.emplace_back (2u);
    // As an unsigned id this is the largest value and goes last; read as -1 it would go before 0.
    auto* last = section.getModifiableCreateIfEmpty (0xFFFFFFFFu);
    EXPECT_EQ (idsOf (section.parameters), (std::vector<long long> { 0, 2, 0xFFFFFFFFll }));
    EXPECT_EQ (last, &section.parameters.back());
    section.getModifiableCreateIfEmpty (1);
    EXPECT_EQ (idsOf (section.parameters), (std::vector<long long> { 0, 1, 2, 0xFFFFFFFFll }));
}

TEST (LiveSonoplateLayer, UnorderedListsFromTheWireKeepTheirOrder)
{
    LiveSonoplateLayer layer;
    for (const int id : { 1, 7, 2, 7 })
        layer.effects.emplace_back (id);

    // The first match in list order wins. A binary search over 1, 7, 2, 7 could step to the 2,
    // move right, and return the last element.
    EXPECT_EQ (layer.getEffectSectionCreateIfEmpty (7), &layer.effects[1]);
    // The first id not smaller than 3 is the 7 at index 1, so the new section goes in before it
    // although a 2 follows later.
    const auto* three = layer.getEffectSectionCreateIfEmpty (3);
    EXPECT_EQ (three, &layer.effects[1]);
    EXPECT_EQ (idsOf (layer.effects), (std::vector<long long> { 1, 3, 7, 2, 7 }));
}

TEST (SonoplateModifierSection, NewModifiableDrivesNothing)
{
    SonoplateModifierSection section (0);
    const auto* created = section.getModifiableCreateIfEmpty (3);

    EXPECT_EQ (created->id, 3u);
    EXPECT_FALSE (created->active);
    EXPECT_EQ (created->effectId, -1);
    EXPECT_EQ (created->parameterId, -1);
    EXPECT_EQ (created->curvepoints, std::vector<int> (5, 0));
    EXPECT_EQ (created->parameterValue, std::vector<int> { -1 });
}

TEST (SonoplateModifierSection, PositionIsLowSixteenBitsOfFirstValueWhenPresent)
{
    SonoplateModifierSection section (1);
    EXPECT_FALSE (section.getPosition().has_value());

    section.potmeterValue = { 0x12345678u, 7u };
    ASSERT_TRUE (section.getPosition().has_value());
    // 0x12345678 keeps its low half, 0x5678; the second value, 7, plays no part.
    EXPECT_EQ (*section.getPosition(), 0x5678u);
}

TEST (LiveSonoplateLayer, ModifiableCountNeverDividesByZero)
{
    LiveSonoplateLayer fromWire;
    // A default-constructed layer has 0 parameters per modifiable, so the result is 0 and no
    // division may take place.
    EXPECT_EQ (fromWire.getModifiableCount (21), 0u);

    const LiveSonoplate live (0, "", "");
    const auto& built = live.layers.at (PersistenceLayer::layer1);
    EXPECT_EQ (built.getModifiableCount (21), 3u);
    // Whole division by the 7 parameters per modifiable: 21 / 7 gives 3, while 20 / 7 is cut to 2.
    EXPECT_EQ (built.getModifiableCount (20), 2u);
    EXPECT_EQ (built.getModifiableCount (0), 0u);
}

TEST (LiveSonoplate, GetLayerInsertsAndStampsPersistence)
{
    LiveSonoplate live (0, "", "");
    live.layers.clear();

    auto& layer = live.getLayer (PersistenceLayer::layer1);
    EXPECT_EQ (live.layers.size(), 1u);
    EXPECT_EQ (layer.persistence, PersistenceLayer::layer1);
    // An inserted layer starts from defaults, so this count is 0 and not the 7 that the
    // constructor hands to its own two layers.
    EXPECT_EQ (layer.parametersPerModifiable, 0u);

    layer.id = 4;
    EXPECT_EQ (&live.getLayer (PersistenceLayer::layer1), &layer);
    EXPECT_EQ (live.getLayer (PersistenceLayer::layer1).id, 4u);
}

TEST (LiveSonoplate, EffectAndModifierLayerLookupsPreferLayerOneAndInsertNothing)
{
    LiveSonoplate live (0, "", "");
    EXPECT_EQ (&live.getEffectLayer(), &live.emptyLayer);
    EXPECT_EQ (&live.getModifierLayer(), &live.emptyLayer);
    EXPECT_EQ (live.emptyLayer.persistence, PersistenceLayer::unset);
    EXPECT_TRUE (live.emptyLayer.effects.empty());

    // Both layers existed already, yet neither was chosen above: the lookup wants a layer that has
    // sections of its kind, not just one that is present.
    live.layers[PersistenceLayer::layer2].getEffectSectionCreateIfEmpty (0);
    EXPECT_EQ (&live.getEffectLayer(), &live.layers[PersistenceLayer::layer2]);

    live.layers[PersistenceLayer::layer1].getEffectSectionCreateIfEmpty (1);
    EXPECT_EQ (&live.getEffectLayer(), &live.layers[PersistenceLayer::layer1]);
    EXPECT_EQ (&live.getModifierLayer(), &live.emptyLayer);

    // Layers under other keys are kept but never chosen.
    live.layers[PersistenceLayer (5)].getModifierSectionCreateIfEmpty (0);
    EXPECT_EQ (&live.getModifierLayer(), &live.emptyLayer);
    // The two layers from construction plus key 5 make three, so none of the lookups added an
    // entry.
    EXPECT_EQ (live.layers.size(), 3u);

    const LiveSonoplate& constLive = live;
    EXPECT_EQ (&constLive.getEffectLayer(), &live.layers[PersistenceLayer::layer1]);
}

TEST (LiveSonoplateUpdateResult, ChangesAccumulateInOrder)
{
    LiveSonoplateUpdateResult result;
    result.addChangedModifiable (4, 0, 2, 100);
    result.addChangedModifiable (4, 0, 2, 120);
    result.addChangedModifiable (4, 1, 0, 3);

    using Changes = LiveSonoplateUpdateResult::Changes;
    // A repeated id is appended, not merged: 2 appears with 100 and then with 120.
    EXPECT_EQ (result.changedModifiables.at (4).at (0), (Changes { { 2, 100 }, { 2, 120 } }));
    EXPECT_EQ (result.changedModifiables.at (4).at (1), (Changes { { 0, 3 } }));
    EXPECT_EQ (result.changedModifiables.size(), 1u);
}

TEST (LiveSonoplate, CopiesAreDeepIncludingInMemoryState)
{
    LiveSonoplate live (1, "a", "b");
    auto& layer = live.getLayer (PersistenceLayer::layer1);
    layer.changed = true;
    // Index 1 is valid because a new modifiable starts with five curve points.
    layer.getModifierSectionCreateIfEmpty (2)->getModifiableCreateIfEmpty (0)->curvepoints[1] = 9;
    layer.updateResult.addChangedModifiable (2, 0, 3, 9);

    LiveSonoplate copy = live;
    EXPECT_EQ (copy, live);

    copy.getLayer (PersistenceLayer::layer1).modifiers[0].parameters[0].curvepoints[1] = 10;
    EXPECT_EQ (live.getLayer (PersistenceLayer::layer1).modifiers[0].parameters[0].curvepoints[1], 9);
    EXPECT_TRUE (copy.getLayer (PersistenceLayer::layer1).changed);
}
