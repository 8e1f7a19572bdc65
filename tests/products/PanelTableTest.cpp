// Panel knobs, board labels, status switches, device settings and hardware-status parsers of the
// product table, checked against the modifiers and templates the same records hold.
#include "ProductTestHelpers.h"

#include "products/HardwareStatusParserNames.h"

#include <algorithm>
#include <map>
#include <set>

using namespace producttests;
using productDefinitions::ProductKnobData;
using productDefinitions::ProductTable;

namespace
{
using Positions = std::vector<std::pair<int, int>>;

// Positions compare as a whole and in knob order, so A and E, which share their first two points,
// stay apart, and the same points in another order match no layout.
const std::map<char, Positions> layouts {
    { 'A', { { 10, 104 }, { 76, 104 }, { 10, 168 }, { 76, 168 } } },
    { 'B', { { 41, 104 }, { 10, 168 }, { 76, 168 } } },
    { 'C', { { 10, 104 }, { 76, 104 }, { 57, 126 }, { 10, 168 }, { 76, 168 } } },
    { 'D', { { 41, 121 } } },
    { 'E', { { 10, 104 }, { 76, 104 }, { 142, 104 } } },
};

// The layout letter of a record's knobs, '-' without knobs, '?' for positions of no layout.
char layoutOf (const ProductDefinition& r)
{
    // Without this check a record with no knobs would reach the end and be reported as an unknown
    // layout.
    if (r.knobs.empty())
        return '-';

    Positions positions;

    for (const auto& k : r.knobs)
        positions.emplace_back (k.x, k.y);

    for (const auto& [letter, layout] : layouts)
        if (layout == positions)
            return letter;

    return '?';
}

bool isAssignable (const ProductKnobData& k)
{
    // Kind 1 is left out: those knobs have no modifier in the MAPPING tab.
    return k.kind == 0 || k.kind == 2;
}

// The MAPPING tab's modifiers as the editor shows them for the template: the tab layout's ids,
// kept when they belong to the record's MAPPING group.
std::vector<const productDefinitions::ModifierSpecification*> mappingTab (const ProductDefinition& r, const std::string& templateName)
{
    // Pointers into the record's own groups, so they last only as long as the record does.
    std::vector<const productDefinitions::ModifierSpecification*> tab;
    const ProductTable table (realTable());

    // The ids drive the outer loop, which keeps the tab's order; starting from the group would
    // give the stored order instead. Ids from other tabs match nothing in the MAPPING group and
    // drop out.
    for (const auto& id : table.getModifierIDs (r.midiId, templateName))
        for (const auto& group : r.modifierGroups)
            if (group.groupType == "MAPPING")
                for (const auto& m : group.modifiers)
                    if (m.id == id)
                        tab.push_back (&m);

    return tab;
}

std::set<std::string> libraryTemplatesOf (const ProductDefinition& r)
{
    // The copy becomes a set, so order and repeats are lost; hiding a name that is not there
    // changes nothing.
    std::set<std::string> shown (r.effectTemplates.begin(), r.effectTemplates.end());

    for (const auto& hidden : r.libraryHiddenTemplates)
        shown.erase (hidden);

    return shown;
}

// MIDI ids of the records whose knobs carry general names and get their labels per template. The
// tests below hold them to different rules than the other records.
const std::set<int> boardMidiIds { 52, 257, 258 };
} // namespace

TEST (PanelKnobs, HundredFiftyThreeKnobsOfThreeKinds)
{
    int total = 0;
    std::map<int, int> perKind;
    std::vector<int> withoutKnobs;

    // Runs by index because the expected list holds table positions, not MIDI ids.
    for (std::size_t i = 0; i < realTable().size(); ++i)
    {
        const auto& r = realTable()[i];
        total += static_cast<int> (r.knobs.size());

        for (const auto& k : r.knobs)
            ++perKind[k.kind];

        if (r.knobs.empty())
            withoutKnobs.push_back (static_cast<int> (i));
    }

    EXPECT_EQ (total, 153);
    // 118 + 34 + 1 = 153. The 118 knobs of kind 0 and the one of kind 2 pair up with the 118
    // potentiometers and the one toggle switch of the modifier data.
    EXPECT_EQ (perKind, (std::map<int, int> { { 0, 118 }, { 1, 34 }, { 2, 1 } }));

    // The eight bass records and the 4715P delay.
    EXPECT_EQ (withoutKnobs, (std::vector<int> { 23, 24, 25, 26, 27, 28, 29, 30, 50 }));

    // The one knob of kind 2 is The Lummet's tone switch, its third knob.
    const auto& lummet = recordAt (14);
    // Stops the test before the third knob is read from a list that is too short.
    ASSERT_EQ (lummet.knobs.size(), 5u);
    EXPECT_EQ (lummet.knobs[2].name, "Tone");
    EXPECT_EQ (lummet.knobs[2].kind, 2);
}

// A record with positions of its own fails under '?', so a new arrangement needs an entry in the
// layout table.
TEST (PanelKnobs, EveryRecordUsesOneOfFiveLayouts)
{
    std::map<char, std::vector<int>> users;

    for (std::size_t i = 0; i < realTable().size(); ++i)
        users[layoutOf (realTable()[i])].push_back (static_cast<int> (i));

    EXPECT_EQ (users.count ('?'), 0u);
    // The users add up to 26 + 11 + 1 + 2 + 3 + 9 = 52 records, and their knobs to 104 + 33 + 5 +
    // 2 + 9 = 153.
    EXPECT_EQ (users['A'].size(), 26u);
    EXPECT_EQ (users['B'].size(), 11u);
    EXPECT_EQ (users['C'], (std::vector<int> { 14 }));
    EXPECT_EQ (users['D'], (std::vector<int> { 19, 33 }));
    EXPECT_EQ (users['E'], (std::vector<int> { 46, 47, 51 }));
    EXPECT_EQ (users['-'].size(), 9u);
}

// The nth assignable knob belongs to the nth modifier of the MAPPING tab, whatever its position
// among all knobs. Reordering either list alone breaks the pairing.
TEST (PanelKnobs, AssignableKnobsStandForTheMappingTabInDisplayOrder)
{
    for (const auto& r : realTable())
    {
        auto templates = r.effectTemplates;

        // The empty name gives records without templates one round too, so they are not skipped.
        if (templates.empty())
            templates.push_back ("");

        const bool board = boardMidiIds.count (r.midiId) > 0;

        for (const auto& templateName : templates)
        {
            SCOPED_TRACE ("MIDI id " + std::to_string (r.midiId) + ", template \"" + templateName + "\"");
            const auto tab = mappingTab (r, templateName);

            std::vector<const ProductKnobData*> assignable;

            for (const auto& k : r.knobs)
                if (isAssignable (k))
                    assignable.push_back (&k);

            // Guards the indexing below. Since it holds for each template, no template may take a
            // modifier out of the MAPPING tab; on the boards the exclusions touch other groups
            // only.
            ASSERT_EQ (assignable.size(), tab.size());

            for (std::size_t n = 0; n < tab.size(); ++n)
            {
                // Kind 2 marks exactly the toggle-switch modifier's knob.
                EXPECT_EQ (assignable[n]->kind == 2, tab[n]->type == "ToggleSwitch") << tab[n]->id;

                // Board knobs keep numbered names, since their labels change with the template; n
                // starts at 0, so the first is Knob 1.
                if (board)
                {
                    EXPECT_EQ (assignable[n]->name, "Knob " + std::to_string (n + 1));
                }
                else
                {
                    EXPECT_EQ (assignable[n]->name, tab[n]->name) << tab[n]->id;
                }
            }
        }
    }
}

TEST (PanelKnobs, PanelOrderDiffersFromGroupOrderWhereTheTabReordersIt)
{
    // The J7 reverb stores its MAPPING group as Decay, Tone, Level, Pre delay; the panel follows the tab.
    const auto& reverb = recordAt (42);
    // recordAt takes a table position and record a MIDI id: position 42 holds MIDI id 41.
    ASSERT_EQ (reverb.midiId, 41);

    std::vector<std::string> stored, panel;

    for (const auto& m : reverb.modifierGroups.at (0).modifiers)
        stored.push_back (m.name);

    for (const auto& k : reverb.knobs)
        panel.push_back (k.name);

    // Only Pre delay moves, from fourth to second place, as in the order list PM44, PM47, PM45,
    // PM46 of product 41.
    EXPECT_EQ (stored, (std::vector<std::string> { "Decay", "Tone", "Level", "Pre delay" }));
    EXPECT_EQ (panel, (std::vector<std::string> { "Decay", "Pre delay", "Tone", "Level" }));

    // The harmony pedal's only assignable knob is its third, and it is the tab's first modifier.
    const auto& harmony = recordAt (40);
    const auto tab = mappingTab (harmony, harmony.effectTemplates.at (0));
    ASSERT_EQ (tab.size(), 1u);
    // First in the tab, yet third on the panel: the three knobs of kind 1 around it are not
    // counted.
    EXPECT_EQ (harmony.knobs.at (2).name, tab[0]->name);
    EXPECT_EQ (harmony.knobs.at (0).kind, 1);
    EXPECT_EQ (harmony.knobs.at (1).kind, 1);
    EXPECT_EQ (harmony.knobs.at (3).kind, 1);
}

TEST (BoardKnobLabels, MapsCoverExactlyTheTemplatesTheLibraryShows)
{
    for (const auto& r : realTable())
    {
        SCOPED_TRACE (r.midiId);

        for (const auto& k : r.knobs)
        {
            // Outside the boards a knob's own name is its label, so the maps must be empty.
            if (boardMidiIds.count (r.midiId) == 0)
            {
                EXPECT_TRUE (k.templateParameterNames.empty()) << k.name;
                continue;
            }

            std::set<std::string> keys;

            for (const auto& [templateName, label] : k.templateParameterNames)
            {
                keys.insert (templateName);
                EXPECT_FALSE (label.empty()) << templateName;
            }

            // Equality works both ways: a library template without a label fails, and so does a
            // label for a hidden or unknown template.
            EXPECT_EQ (keys, libraryTemplatesOf (r)) << k.name;
        }
    }

    // Pins the sizes, because the comparison above would still hold if a template vanished from
    // the record and from the maps together.
    EXPECT_EQ (libraryTemplatesOf (record (52)).size(), 15u);
    EXPECT_EQ (libraryTemplatesOf (record (257)).size(), 15u);
    EXPECT_EQ (libraryTemplatesOf (record (258)).size(), 16u);
}

TEST (BoardKnobLabels, LabelsPerTemplate)
{
    // Collects one label per knob and falls back to the knob's name when its map lacks the
    // template.
    const auto labels = [] (int midiId, const std::string& templateName)
    {
        std::vector<std::string> result;

        for (const auto& k : record (midiId).knobs)
        {
            const auto found = k.templateParameterNames.find (templateName);
            result.push_back (found != k.templateParameterNames.end() ? found->second : k.name);
        }

        return result;
    };

    using Labels = std::vector<std::string>;

    // clang-format off
    const std::vector<std::tuple<int, std::string, Labels>> cases {
        {  52, "Vorrin Tavril Chorus",     { "Depth", "Speed", "FX Level" } },
        { 257, "Vorrin Tavril Chorus",     { "Depth", "Speed", "FX Level" } },
        { 258, "Vorrin Tavril Chorus",     { "A", "B", "C" } },
        {  52, "Vorrin Cadrel Pitch Shifter", { "Mix", "Voice 1", "Voice 2" } },
        {  52, "Vorrin Ostrel Harmonizer", { "Mix", "Key", "Scale" } },
        { 257, "Vorrin Elvarn Sustainer",  { "A", "B", "C" } },
        { 258, "Vorrin Drovan 2 Doubler",  { "A", "B", "C" } },
        // Hidden templates keep the knobs' own names.
        {  52, "Vorrin Tap Tuner",         { "Knob 1", "Knob 2", "Knob 3" } },
        { 257, "Vorrin Drovan Doubler",    { "Knob 1", "Knob 2", "Knob 3" } },
        { 258, "Vorrin Dorvane 2 Looper",  { "Knob 1", "Knob 2", "Knob 3" } },
    };
    // clang-format on

    for (const auto& [midiId, templateName, expected] : cases)
        EXPECT_EQ (labels (midiId, templateName), expected) << midiId << " " << templateName;

    // The J9 and J6 carry the same maps.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ (record (52).knobs.at (i).templateParameterNames, record (257).knobs.at (i).templateParameterNames);
}

TEST (StatusSwitches, NineRecordsWithSwitchesInDisplayOrder)
{
    // Keyed by MIDI id, with the names in stored order. A record without switches never gets a
    // key, so the expected map lists only the nine that have some.
    std::map<int, std::vector<std::string>> namesPerRecord;
    int switches = 0;

    for (const auto& r : realTable())
    {
        for (const auto& s : r.statusParametersToControl)
        {
            ++switches;
            namesPerRecord[r.midiId].push_back (s.name);
            EXPECT_EQ (s.algoId, 0);
            EXPECT_TRUE (s.parameterId >= 16 && s.parameterId <= 28) << r.midiId << " " << s.name;

            // Bypass and kill-dry are DIP switches, the rest on/off switches.
            const bool dip = s.name == "BYPASS" || s.name == "KILL_DRY";
            EXPECT_EQ (s.controlType, dip ? "VIRTUAL_DIP_SWITCH" : "ON_OFF_SWITCH") << r.midiId << " " << s.name;
        }
    }

    // The nine lists below add up to this number.
    EXPECT_EQ (switches, 15);

    using Names = std::vector<std::string>;
    const std::map<int, Names> expected {
        { 33, { "WEMP" } },
        { 35, { "WEMP", "EXTERNAL_TAP_TEMPO" } },
        { 26, { "WEMP" } },
        { 42, { "WEMP" } },
        { 41, { "WEMP" } },
        { 40, { "WEMP", "GLOBAL_TAP_TEMPO" } },
        { 43, { "BYPASS", "KILL_DRY", "WEMP" } },
        { 44, { "BYPASS", "KILL_DRY", "WEMP" } },
        { 63, { "KILL_DRY" } },
    };
    EXPECT_EQ (namesPerRecord, expected);

    // The two mini pedals report kill-dry at different positions.
    EXPECT_EQ (statusSwitchesOf (record (43))[1], std::make_tuple (std::string ("KILL_DRY"), 0, 27, std::string ("VIRTUAL_DIP_SWITCH")));
    // The tuple holds name, algoId, parameterId and control type; only the parameterId differs, 27
    // against 26.
    EXPECT_EQ (statusSwitchesOf (record (44))[1], std::make_tuple (std::string ("KILL_DRY"), 0, 26, std::string ("VIRTUAL_DIP_SWITCH")));
}

TEST (StatusSwitches, EverySingleEffectProductWithTheFootswitchCanSwitchIt)
{
    for (const auto& r : realTable())
    {
        const bool hasWempGroup = std::any_of (r.modifierGroups.begin(), r.modifierGroups.end(), [] (const auto& g)
                                               { return g.groupType == "WEMP"; });
        const bool hasWempSwitch = std::any_of (r.statusParametersToControl.begin(),
                                                r.statusParametersToControl.end(),
                                                [] (const auto& s)
                                                { return s.name == "WEMP"; });

        if (boardMidiIds.count (r.midiId) > 0)
        {
            EXPECT_TRUE (hasWempGroup) << r.midiId;
            EXPECT_TRUE (r.statusParametersToControl.empty()) << r.midiId;
        }
        else
        {
            // Holds in both directions. Of the 11 records with a WEMP group three are boards, and
            // the other eight are the ones whose switch list names WEMP.
            EXPECT_EQ (hasWempSwitch, hasWempGroup) << r.midiId;
        }
    }
}

TEST (DeviceSettings, OnlyTheSmallBoardOffersThreeProductSettings)
{
    for (std::size_t i = 0; i < realTable().size(); ++i)
    {
        // 51 is a table position, not a MIDI id.
        if (i != 51)
        {
            EXPECT_TRUE (realTable()[i].settingsGroups.empty()) << realTable()[i].midiId;
        }
    }

    const auto& groups = recordAt (51).settingsGroups;
    ASSERT_EQ (groups.size(), 3u);

    std::vector<std::string> keys;

    for (const auto& group : groups)
    {
        EXPECT_EQ (group.name, "ProductSettings");
        EXPECT_FALSE (group.readonly);
        // Checked inside the loop, before the first setting is read; a failure ends the whole
        // test.
        ASSERT_EQ (group.settings.size(), 1u);

        // Only the key: the value, its range and the allowed values come from the device.
        framework::datamodel::Setting keyOnly;
        keyOnly.key = group.settings[0].key;
        EXPECT_EQ (group.settings[0], keyOnly);
        keys.push_back (group.settings[0].key);
    }

    EXPECT_EQ (keys, (std::vector<std::string> { "bypassMode", "killDry", "grabbingPots" }));
    EXPECT_TRUE (groups[0].hasSetting ("bypassMode"));
}

TEST (HardwareStatusParsers, EachRecordNamesAKnownParserOrNone)
{
    const std::set<std::string> known (productDefinitions::HardwareStatusParserNames::all.begin(),
                                       productDefinitions::HardwareStatusParserNames::all.end());
    // In a set a repeated name would bring the size below eight.
    ASSERT_EQ (known.size(), 8u);

    std::map<std::string, int> perParser;

    for (const auto& r : realTable())
    {
        SCOPED_TRACE (r.midiId);
        ++perParser[r.hardwareStatusParserName];

        if (r.hardwareStatusParserName.empty())
        {
            // No parser exactly where there is no panel.
            EXPECT_TRUE (r.knobs.empty());
            EXPECT_FALSE (r.hardwareStatusParserFlag);
            // The argument checks below do not fit these records: theirs is 0 or -1, as the single
            // cases at the end show.
            continue;
        }

        EXPECT_EQ (known.count (r.hardwareStatusParserName), 1u) << r.hardwareStatusParserName;
        EXPECT_FALSE (r.knobs.empty());

        // Only the mini parser takes the argument: the number of knobs it reports.
        if (r.hardwareStatusParserName == "HardwareStatusPackageParserTamselMini")
        {
            // The argument repeats a fact of the knob list, so adding or removing a knob means
            // changing both.
            EXPECT_EQ (r.hardwareStatusParserArg, static_cast<int> (r.knobs.size()));
        }
        else
        {
            EXPECT_EQ (r.hardwareStatusParserArg, -1);
        }

        // Only the compressor/gate parser takes the flag.
        if (r.hardwareStatusParserName != "HardwareStatusPackageParserTamselCompGate")
        {
            EXPECT_FALSE (r.hardwareStatusParserFlag);
        }
    }

    const std::map<std::string, int> expected {
        { "", 9 },
        { "HardwareStatusPackageParserJ7", 3 },
        { "HardwareStatusPackageParserTamsel", 15 },
        { "HardwareStatusPackageParserTamselMini", 5 },
        { "HardwareStatusPackageParserTamselCompGate", 3 },
        { "HardwareStatusPackageParserTamselMiniCompGate", 3 },
        { "HardwareStatusPackageParserTamselWemp", 9 },
        { "HardwareStatusPackageParserPirsaYL6", 2 },
        { "HardwareStatusPackageParserBrisko", 3 },
    };
    // Nine keys: the eight known parsers, each used at least once, and the empty name for the nine
    // records without knobs. The counts add up to 52.
    EXPECT_EQ (perParser, expected);

    // Bass records hold argument 0, the 4715P delay -1.
    EXPECT_EQ (record (14).hardwareStatusParserArg, 0);
    EXPECT_EQ (record (54).hardwareStatusParserArg, -1);
    EXPECT_EQ (record (121).hardwareStatusParserArg, 1);
    EXPECT_EQ (record (10).hardwareStatusParserArg, 3);

    // The compressor and the octaver set the flag, the gate does not.
    EXPECT_TRUE (record (23).hardwareStatusParserFlag);
    // The loop above only rules out the flag for other parsers; whether it is set is pinned here,
    // record by record.
    EXPECT_TRUE (record (28).hardwareStatusParserFlag);
    EXPECT_FALSE (record (25).hardwareStatusParserFlag);
}
