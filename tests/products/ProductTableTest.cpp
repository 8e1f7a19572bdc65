// The product table as a whole: every record checked against the rules the readers rely on.
#include "ProductTestHelpers.h"

#include "products/ProductTableBuilder.h"
#include "templates/SonoplateEffectTemplates.h"

#include <algorithm>
#include <map>
#include <set>

using namespace producttests;

namespace
{
// Goes through the product table and checks the rules its columns keep, by themselves and against
// the effect templates: ids, variants, names, slots, boards, flags, tabs and hidden templates. A
// shared fixture hands most tests the real table, and the expected groups are written as sets of
// MIDI ids or as lists in table order. The closing tests build the table a second time, read it
// before main runs, and change a copy to show that the original keeps its values. An edit to the
// product data often needs a matching edit to the values expected here.
bool contains (const std::vector<std::string>& list, const std::string& name)
{
    return std::find (list.begin(), list.end(), name) != list.end();
}

// The records that list no effect template.
const std::set<int> bassMidiIds { 14, 15, 116, 124, 125, 126, 1, 29 };
// The records with two or more templates. Record 54 has boards as well but only one template, so
// it is not among them.
const std::set<int> boardMidiIds { 52, 257, 258 };
} // namespace

class ProductTableRecords : public ::testing::Test
{
protected:
    // The framework makes a new fixture for each test, and a reference spares copying all the
    // records each time.
    const std::vector<ProductDefinition>& table = realTable();
};

TEST_F (ProductTableRecords, HoldsFiftyTwoRecordsInTableOrder)
{
    // Must hold before the positions below are read, the last of which is 51.
    ASSERT_EQ (table.size(), 52u);

    // Spot positions across the groups of records: first, variants, bass, boards, last.
    const std::vector<std::pair<int, int>> positions { { 0, 115 }, { 1, 9 }, { 6, 8 }, { 14, 109 }, { 23, 14 }, { 30, 29 }, { 31, 23 }, { 45, 44 }, { 46, 52 }, { 47, 257 }, { 50, 54 }, { 51, 258 } };

    for (const auto& [position, midiId] : positions)
        EXPECT_EQ (recordAt (position).midiId, midiId) << "position " << position;
}

// Inserting an id that is already in the set reports false, so a repeat fails at the record that
// brings it.
TEST_F (ProductTableRecords, MidiIdsAreUnique)
{
    std::set<int> ids;

    for (const auto& r : table)
        EXPECT_TRUE (ids.insert (r.midiId).second) << "MIDI id " << r.midiId << " twice";

    // The set is sorted, so its two ends are the lowest and highest MIDI id in use.
    EXPECT_EQ (*ids.begin(), 1);
    EXPECT_EQ (*ids.rbegin(), 258);
}

TEST_F (ProductTableRecords, VariantsFollowTheirMainRecordAndRepeatIt)
{
    int variants = 0;

    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const auto& r = table[i];
        // The flag and the parent id say the same thing twice and must agree: a parent of -1 on
        // main records, a real id on variants.
        EXPECT_EQ (r.isVariant, r.parentMidiId != -1) << r.midiId;

        if (! r.isVariant)
            continue;

        ++variants;
        // The range ends just before the record itself, so a main record placed later is not
        // found. For a variant at position 1 only position 0 is searched. Not found is therefore
        // the iterator at i, and not the end of the table.
        const auto main = std::find_if (table.begin(), table.begin() + static_cast<std::ptrdiff_t> (i), [&] (const ProductDefinition& m)
                                        { return m.midiId == r.parentMidiId; });
        ASSERT_NE (main, table.begin() + static_cast<std::ptrdiff_t> (i)) << "variant " << r.midiId << " before its main record";
        // A variant's parent is never a variant itself, so following parentMidiId once is enough
        // to reach the main record.
        EXPECT_FALSE (main->isVariant);
        // Only the fields that this helper gathers are compared; others, such as the MIDI id, have
        // to differ.
        EXPECT_EQ (sharedWithMainRecord (r), sharedWithMainRecord (*main)) << "variant " << r.midiId;
    }

    // Keeps the checks above from passing on nothing if the variant flags were lost.
    EXPECT_EQ (variants, 14);
}

TEST_F (ProductTableRecords, ContentProductIdsAreSharedOnlyByAMainRecordAndItsVariants)
{
    std::map<int, int> firstRecordWithId;

    for (const auto& r : table)
    {
        // emplace leaves an existing key alone, so the map keeps the first record seen for each
        // content product id.
        const auto [found, isNew] = firstRecordWithId.emplace (r.cmsProductId, r.midiId);

        if (isNew)
        {
            EXPECT_FALSE (r.isVariant) << r.midiId << " comes before its main record";
        }
        else
        {
            // A later record with the same id must name the first one as its parent. Two main
            // records sharing an id fail here, since the parent of the second is -1.
            EXPECT_EQ (r.parentMidiId, found->second) << r.midiId;
        }
    }
}

TEST_F (ProductTableRecords, NamesComeFromTheProductNameSet)
{
    const std::set<std::string> productNames {
        "Dorvane J7 Delay",
        "Dorvane Triple Delay",
        "Dorvane Delay",
        "Tavril Chorus",
        "Tavril Mini Chorus",
        "Bexlin Vibrato",
        "Bexlin Mini Vibrato",
        "Murlo Flanger",
        "Murlo Mini Flanger",
        "The Lummet",
        "Pellora Reverb",
        "Pellora Mini Reverb",
        "Dorvane Mini Delay",
        "Gorlin Phaser",
        "Harnel Vibe",
        "Bass product",
        "KorVel Compressor",
        "Ambrel Noise Gate",
        "NolVar Bass Compressor",
        "Rombel Octaver",
        "Pellora 2 Reverb",
        "Rombel Mini Octaver",
        "KorVel Mini Compressor",
        "Yarlow Tap Tremolo",
        "Dorvane 2 Delay",
        "Ostrel Harmony",
        "Cadrel Pitch Shifter",
        "Pellora 2 J7 Reverb",
        "Dorvane 2 J7 Delay",
        "Dorvane 2 Mini Delay",
        "Pellora 2 Mini Reverb",
        "Orbalt J9",
        "Orbalt J6",
        "Elvarn Sample Sustainer",
        "Elvarn Mini Sample Sustainer",
        "4715P Delay",
        "Orbalt J2"
    };
    // A name typed twice in the list above would vanish in the set, and this count would then fall
    // short.
    ASSERT_EQ (productNames.size(), 37u);

    std::set<std::string> used;
    std::map<std::string, int> mainRecordsPerName;

    for (const auto& r : table)
    {
        EXPECT_TRUE (productNames.count (r.productName) == 1) << r.productName;
        EXPECT_EQ (r.shortName.size(), 4u) << r.midiId;
        EXPECT_FALSE (r.displayName.empty());
        used.insert (r.productName);

        // Variants repeat their main record's name, so they are left out of the count. A name not
        // yet in the map starts at zero.
        if (! r.isVariant)
            ++mainRecordsPerName[r.productName];
    }

    // Works both ways: no record has a name outside the set, and no name in the set goes unused.
    EXPECT_EQ (used, productNames);

    for (const auto& [name, count] : mainRecordsPerName)
        EXPECT_TRUE (count == 1 || name == "Bass product") << name;

    // The one name that two main records share. It makes the sums meet: 52 records less 14
    // variants are 38 main records, which is 36 names used once and this one used twice.
    EXPECT_EQ (mainRecordsPerName["Bass product"], 2);
}

TEST_F (ProductTableRecords, PresetSlotsAndBoardsAreConsistent)
{
    for (const auto& r : table)
    {
        SCOPED_TRACE (r.midiId);

        // A count of -1 goes with an empty slot list; with any other count the list must have
        // exactly that length.
        if (r.numberOfPresetSlots == -1)
        {
            EXPECT_TRUE (r.presetSlots.empty());
        }
        else
        {
            EXPECT_EQ (r.numberOfPresetSlots, static_cast<int> (r.presetSlots.size()));
        }

        for (const auto slot : r.presetSlots)
            EXPECT_TRUE (slot >= 0 && slot <= 15);

        // hasBoards must follow from the two numbers: it is true exactly when both are above zero.
        EXPECT_EQ (r.hasBoards, r.numberOfBoards > 0 && r.slotsPerBoard > 0);

        if (r.hasBoards)
        {
            // On a record with boards the effect slots are those of one board, not the sum over
            // all boards. For record 52 that sum would run over 127 boards.
            EXPECT_EQ (r.slotsPerBoard, r.numberOfEffectSlots);
            EXPECT_EQ (r.numberOfPresetSlots, -1);
            EXPECT_EQ (r.discoveryIntervalMs, 200);
        }
        else
        {
            // Without boards the two fields use different marks for none: 0 for the number of
            // boards, -1 for the slots per board.
            EXPECT_EQ (r.numberOfBoards, 0);
            EXPECT_EQ (r.slotsPerBoard, -1);
            EXPECT_FALSE (r.boardsCanBeDragged);
        }

        // Together these two lines ask for exactly one of the two ways to talk to a device, never
        // both and never neither.
        EXPECT_FALSE (r.usesIdentityDiscovery && r.usesCommandProtocol);
        EXPECT_TRUE (r.usesIdentityDiscovery || r.usesCommandProtocol);
    }
}

// Collects the MIDI ids that have each capability and compares whole lists, so a record that gains
// or loses one shows up by its id.
TEST_F (ProductTableRecords, CapabilityColumnsMatchTheirGroupsOfRecords)
{
    std::vector<int> withBoards, withoutEditor, splitting, onCommandProtocol, dragging, withToggleMode;

    for (const auto& r : table)
    {
        if (r.hasBoards)
            withBoards.push_back (r.midiId);
        if (! r.hasSonoplateEditor)
            withoutEditor.push_back (r.midiId);
        if (r.splitLongStoreMessages)
            splitting.push_back (r.midiId);
        if (r.usesCommandProtocol)
            onCommandProtocol.push_back (r.midiId);
        if (r.boardsCanBeDragged)
            dragging.push_back (r.midiId);
        if (r.toggleSwitchMode != 0)
            withToggleMode.push_back (r.midiId);
    }

    // The lists follow the table and not the numbers: 54 stands at position 50, after 257 at
    // position 47.
    EXPECT_EQ (withBoards, (std::vector<int> { 52, 257, 54, 258 }));
    EXPECT_EQ (withoutEditor, (std::vector<int> { 14, 15, 116, 124, 125, 126, 1, 29 }));
    // Long store messages are split for exactly the records without an editor, so the list above
    // serves for both columns.
    EXPECT_EQ (splitting, withoutEditor);
    EXPECT_EQ (onCommandProtocol, (std::vector<int> { 54, 258 }));
    // Record 258 has boards too, but they cannot be dragged.
    EXPECT_EQ (dragging, (std::vector<int> { 52, 257, 54 }));
    EXPECT_EQ (withToggleMode, (std::vector<int> { 16, 52, 257 }));
    EXPECT_EQ (record (16).toggleSwitchMode, 1);
    EXPECT_EQ (record (16).numberOfEffectSlots, 3);
    EXPECT_EQ (record (43).discoveryIntervalMs, 60);
    EXPECT_EQ (record (258).numberOfBoards, 14);
    EXPECT_EQ (record (52).numberOfBoards, 127);
    EXPECT_EQ (record (41).presetSlots, (std::vector<int> { 10, 11, 12, 13, 14, 15 }));
}

TEST_F (ProductTableRecords, CapabilityFlagsComeInFieldOrder)
{
    using F = productDefinitions::CapabilityFlag;

    // "E-X-MSFN" on the J9 board, "EKXD----" on the reverb with expression pedal, "-K------" on bass.
    EXPECT_EQ (record (52).capabilityFlags(), (std::array<bool, 8> { true, false, true, false, true, true, true, true }));
    EXPECT_EQ (record (41).capabilityFlags(), (std::array<bool, 8> { true, true, true, true, false, false, false, false }));
    EXPECT_EQ (record (14).capabilityFlags(), (std::array<bool, 8> { false, true, false, false, false, false, false, false }));
    // As text this is "E----SFN".
    EXPECT_EQ (record (258).capabilityFlags(), (std::array<bool, 8> { true, false, false, false, false, true, true, true }));

    // Every field sits at its own position.
    ProductDefinition r;
    r.firmwareVersionIsDotted = true;
    // A new record has all its flags off, so the single true value shows where the field belongs:
    // position 6, counted from 0.
    EXPECT_EQ (r.capabilityFlags(), (std::array<bool, 8> { false, false, false, false, false, false, true, false }));
    // Asking by enum value must read the same position as the array does, or callers would get a
    // neighbouring flag.
    EXPECT_TRUE (r.hasCapability (F::firmwareVersionIsDotted));
    EXPECT_FALSE (r.hasCapability (F::serialNumberIsText));
    r.hasExpressionPedalInput = true;
    EXPECT_TRUE (r.hasCapability (F::hasExpressionPedalInput));
}

// Each position accepts its own letter or a dash. "-K-D---N" therefore sets positions 1, 3 and 7
// and leaves the others false.
TEST (CapabilityFlagText, ReadsLettersInPlaceAndRefusesMalformedText)
{
    using productDefinitions::tableColumns::capabilityFlagsFromText;

    EXPECT_EQ (capabilityFlagsFromText ("--------"), (std::array<bool, 8> {}));
    EXPECT_EQ (capabilityFlagsFromText ("EKXDMSFN"), (std::array<bool, 8> { true, true, true, true, true, true, true, true }));
    EXPECT_EQ (capabilityFlagsFromText ("-K-D---N"), (std::array<bool, 8> { false, true, false, true, false, false, false, true }));

    // Both letters are known but have changed places, and that is enough to refuse the text.
    EXPECT_THROW (capabilityFlagsFromText ("KE------"), std::logic_error);
    // The text must be exactly eight characters long; seven here and nine on the next line are
    // both refused.
    EXPECT_THROW (capabilityFlagsFromText ("E--D---"), std::logic_error);
    EXPECT_THROW (capabilityFlagsFromText ("E--D-----"), std::logic_error);
    // Null throws here, whereas bitsFromText answers null with an empty list.
    EXPECT_THROW (capabilityFlagsFromText (nullptr), std::logic_error);
}

TEST_F (ProductTableRecords, ReservedFieldsAndProductPageAreSetOnTheBoardsOnly)
{
    for (const auto& r : table)
    {
        SCOPED_TRACE (r.midiId);
        const auto isBoard = boardMidiIds.count (r.midiId) == 1;
        EXPECT_EQ (r.reservedFlag, isBoard);
        // Three values are possible: 251 on record 258, 23 on the boards 52 and 257, and -1 on the
        // others.
        EXPECT_EQ (r.reservedValue, ! isBoard ? -1 : (r.midiId == 258 ? 251 : 23));
        EXPECT_EQ (r.productPageUrl.empty(), r.midiId != 52);
    }

    EXPECT_EQ (record (52).productPageUrl.rfind ("https://", 0), 0u);
}

TEST_F (ProductTableRecords, EveryTemplateExistsAndContentIdsMatchTheTemplates)
{
    for (const auto& r : table)
    {
        SCOPED_TRACE (r.midiId);
        // A multiset keeps repeats, which lets the size check below notice two templates with one
        // content id.
        std::multiset<int> templateIds;

        for (const auto& name : r.effectTemplates)
        {
            const auto* t = SonoplateEffectTemplates::getSonoplateEffectTemplate (name);
            ASSERT_NE (t, nullptr) << name;
            templateIds.insert (t->contentEffectId);
        }

        // No two templates of one product share a content id.
        EXPECT_EQ (std::set<int> (templateIds.begin(), templateIds.end()).size(), templateIds.size());

        // A record without templates still carries one content id: 35726 on record 29 and 0 on the
        // others.
        if (r.effectTemplates.empty())
        {
            EXPECT_EQ (r.cmsEffectIds, (std::vector<int> { r.midiId == 29 ? 35726 : 0 }));
        }
        else
        {
            // Compared without regard to order, because the two lists may be sorted differently;
            // each id must still occur equally often in both.
            EXPECT_EQ (std::multiset<int> (r.cmsEffectIds.begin(), r.cmsEffectIds.end()), templateIds);
        }

        // With the next line this sorts the table into three groups: eight records without a
        // template, three boards with several, and the remaining 41 with exactly one.
        EXPECT_EQ (r.effectTemplates.empty(), bassMidiIds.count (r.midiId) == 1);
        EXPECT_EQ (r.effectTemplates.size() >= 2, boardMidiIds.count (r.midiId) == 1);
    }

    // A board's id list does not follow its template order.
    EXPECT_EQ (record (258).cmsEffectIds.front(), 2448);
    EXPECT_EQ (record (258).effectTemplates.front(), "Vorrin Dorvane 2 Delay");
}

TEST_F (ProductTableRecords, HiddenTemplatesAreExactlyTheBoardTemplatesWithoutEffects)
{
    std::set<std::string> named;

    for (const auto& r : table)
    {
        SCOPED_TRACE (r.midiId);
        std::vector<std::string> withoutEffects;

        for (const auto& name : r.effectTemplates)
        {
            named.insert (name);
            const auto* t = SonoplateEffectTemplates::getSonoplateEffectTemplate (name);

            // The null check keeps this loop going on an unknown name, which the test above
            // already reports.
            if (t != nullptr && t->effects.empty())
                withoutEffects.push_back (name);
        }

        // Compared as lists, so the hidden templates must also stand in the order of the record's
        // template list.
        EXPECT_EQ (r.libraryHiddenTemplates, withoutEffects);

        if (boardMidiIds.count (r.midiId) == 0)
        {
            EXPECT_TRUE (r.firmwareDependentEffects.empty());
        }

        for (const auto& f : r.firmwareDependentEffects)
        {
            // A firmware limit on a template that the record does not list would never apply.
            EXPECT_TRUE (contains (r.effectTemplates, f.templateName));
            EXPECT_EQ (f.minimumFirmwareVersion.size(), 3u);
        }

        for (const auto& tab : r.specialTabs)
        {
            EXPECT_TRUE (tab.index == 0 || tab.index == 2 || tab.index == 3);
            // An empty name is allowed; any other must be a template of this record.
            EXPECT_TRUE (tab.templateName.empty() || contains (r.effectTemplates, tab.templateName));
        }
    }

    // 52 of the 53 templates; only "Vorrin Elvarn Sustainer Reverb" is listed by no product.
    EXPECT_EQ (named.size(), 52u);
    // Names go into one set across all records, so a template shared by several boards counts once
    // in the 52 above.
    EXPECT_EQ (named.count ("Vorrin Elvarn Sustainer Reverb"), 0u);
    EXPECT_EQ (record (52).libraryHiddenTemplates.size(), 4u);
    EXPECT_EQ (record (258).libraryHiddenTemplates, (std::vector<std::string> { "Vorrin Dorvane 2 Looper" }));
    EXPECT_EQ (firmwareLevelsOf (record (52)), (std::vector<std::pair<std::string, std::vector<int>>> { { "Vorrin Gorlin 2 Phaser", { 1, 2, 0 } }, { "Vorrin Harnel Vibe", { 1, 2, 0 } } }));
}

TEST_F (ProductTableRecords, SpecialTabsPerProduct)
{
    std::map<int, std::vector<std::pair<int, std::string>>> withTabs;

    // Only records with tabs enter the map, so the comparison also shows that no other record has
    // one. The map sorts by MIDI id, so the expected entries need not follow the table.
    for (const auto& r : table)
        if (! r.specialTabs.empty())
            withTabs[r.midiId] = specialTabsOf (r);

    // The boards run several templates, so their tab names the one it belongs to. The other
    // records here run a single template and leave the name empty.
    const std::map<int, std::vector<std::pair<int, std::string>>> expected {
        { 115, { { 2, "" } } },
        { 23, { { 3, "" } } },
        { 25, { { 3, "" } } },
        { 24, { { 3, "" } } },
        { 37, { { 3, "" } } },
        { 39, { { 0, "" } } },
        { 52, { { 0, "Vorrin Yarlow Tremolo" } } },
        { 257, { { 0, "Vorrin Yarlow Tremolo" } } },
        { 258, { { 0, "Vorrin Yarlow Tremolo" } } },
    };
    EXPECT_EQ (withTabs, expected);
}

TEST (ProductTableBuilding, BuildsTheSameTableEachTimeAndFromAnotherFilesStaticInitialisation)
{
    const auto again = productDefinitions::buildProductTable();
    // The loop reads both tables by one index, so the sizes must match first.
    ASSERT_EQ (again.size(), realTable().size());

    for (std::size_t i = 0; i < again.size(); ++i)
    {
        EXPECT_EQ (again[i].midiId, realTable()[i].midiId);
        EXPECT_EQ (sharedWithMainRecord (again[i]), sharedWithMainRecord (realTable()[i]));
    }

    // The comparison is by address: the accessor returns the one shared table and does not build a
    // new one per call.
    EXPECT_EQ (&ProductDefinitions::productsDefinitions(), &realTable());
}

// Read during this file's static initialisation, before main runs.
static const std::size_t recordsSeenBeforeMain = ProductDefinitions::productsDefinitions().size();
// This lookup needs the templates as well as the products. C++ fixes no order between the static
// objects of different files, so both tables must be ready on first use.
static const std::string templateSeenBeforeMain = ProductDefinitions::getEffectTemplateName (258, 100);

// The values were taken before main and are only compared here, where a mismatch can be reported
// as a test failure.
TEST (ProductTableBuilding, IsReadableDuringStaticInitialisation)
{
    EXPECT_EQ (recordsSeenBeforeMain, 52u);
    EXPECT_EQ (templateSeenBeforeMain, "Vorrin Drovan 2 Doubler");
}

// Changes a copy at several depths, from a plain string down to lists and maps nested inside
// lists, then reads the same places in the source. Any storage shared between the two would show
// there.
TEST (ProductDefinitionCopy, IsDeepAndIndependent)
{
    const auto& source = record (258);
    // auto drops the const and the reference, so this is a separate record that can be changed.
    auto copy = source;

    // Checked before the changes: the copy has to be complete as well as independent.
    EXPECT_EQ (sharedWithMainRecord (copy), sharedWithMainRecord (source));
    EXPECT_EQ (copy.midiId, source.midiId);

    copy.productName += " changed";
    copy.effectTemplates.push_back ("Another");
    copy.modifierGroups[0].modifiers[0].id = "PM999";
    copy.modifierGroups.back().modifiers.back().unsupportedTemplates.clear();
    // Inverts each bit in place, so shared storage would turn the source's bits around too.
    copy.parameterVisibility[0].subEffects[0].visible.flip();
    copy.specialTabs[0].templateName.clear();
    copy.knobs.push_back ({ "Knob", 1, 2, 0, { { "A", "B" } } });
    // The key already exists with the value "A", so this overwrites an entry of the copied map and
    // does not add one.
    copy.knobs[0].templateParameterNames["Vorrin Tavril Chorus"] = "changed";
    copy.settingsGroups.push_back ({});
    copy.settingsGroups[0].settings[0].key = "changed";

    EXPECT_EQ (source.productName, "Orbalt J2");
    EXPECT_EQ (source.effectTemplates.size(), 17u);
    EXPECT_EQ (source.modifierGroups[0].modifiers[0].id, "PM131");
    EXPECT_EQ (source.modifierGroups.back().modifiers.back().unsupportedTemplates.size(), 2u);
    EXPECT_EQ (source.parameterVisibility[0].subEffects[0].visible, productDefinitions::bitsFromText ("00010011000001"));
    EXPECT_EQ (source.specialTabs[0].templateName, "Vorrin Yarlow Tremolo");
    // The copy now has a fourth knob and a fourth settings group, while the source must still have
    // three of each.
    EXPECT_EQ (source.knobs.size(), 3u);
    EXPECT_EQ (source.settingsGroups.size(), 3u);
    EXPECT_EQ (source.knobs[0].templateParameterNames.at ("Vorrin Tavril Chorus"), "A");
    EXPECT_EQ (source.settingsGroups[0].settings[0].key, "bypassMode");

    // The reserved fields survive a copy although nothing reads them.
    EXPECT_TRUE (copy.reservedFlag);
    EXPECT_EQ (copy.reservedValue, 251);

    // A record whose lists are all empty copies cleanly too.
    const auto bass = record (14);
    // record (14) is read again as the reference, so an empty list that turned up filled or
    // shortened in the copy would differ from it.
    EXPECT_EQ (sharedWithMainRecord (bass), sharedWithMainRecord (record (14)));
}
