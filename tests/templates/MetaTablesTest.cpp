// Census and invariants of the parameter meta tables: how many tables, entries and enumerations there
// are, how ids number the entries, which tables share their contents, and that every entry is one of
// the known shapes with a range and labels that fit it.
#include "templates/MetaTables.h"
#include "templates/meta/MetaLabels.h"
#include "templates/meta/MetaShapes.h"
#include "templates/meta/MetaTableRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// Longer than any table: a missing terminator shows as a failure, not as a read past the array.
constexpr int scanLimit = 256;

// The index of the first entry without a name is also the number of entries before it. If none is
// found within scanLimit the result is -1, which no registered count can equal because counts are
// at least 1.
int entriesBeforeTerminator (const tVZQSpecProp* table)
{
    for (int i = 0; i < scanLimit; ++i)
        if (table[i].name == nullptr)
            return i;

    return -1;
}

// Counts line feeds plus one, then takes back the empty label after a trailing line feed:
// "Off\nOn" gives 2, and "A\nB\n" reaches 3 but returns 2. Null and empty text give 0 before
// text.back() is reached, which must not be called on an empty string.
int countLabels (const char* labels)
{
    if (labels == nullptr || *labels == '\0')
        return 0;

    const std::string text (labels);
    int lines = 1;
    for (const char c : text)
        if (c == '\n')
            ++lines;

    return text.back() == '\n' ? lines - 1 : lines;
}

// Two null pointers count as equal, and a null differs from any text, the empty one included. The
// check must come first because strcmp may not be given null.
bool sameText (const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;

    return std::strcmp (a, b) == 0;
}

// Which columns of two entries differ, as "column" names; empty when the entries are identical.
std::vector<std::string> differingColumns (const tVZQSpecProp& a, const tVZQSpecProp& b)
{
    std::vector<std::string> columns;
    // Collects the names of differing columns in call order. The tests compare whole lists of
    // these strings, so reordering the calls below changes the expected results, for example "19
    // max" before "19 labels".
    const auto note = [&columns] (bool same, const char* column)
    {
        if (! same)
            columns.emplace_back (column);
    };

    // Names are compared by text, since equal literals need not share an address.
    note (sameText (a.name, b.name), "name");
    note (a.id == b.id, "id");
    note (a.min == b.min, "min");
    note (a.max == b.max, "max");
    // The floating-point columns here and below are compared exactly, without tolerance; the
    // tables hold constants, so any deviation is a real difference.
    note (a.stepFactor == b.stepFactor, "stepFactor");
    note (a.offset == b.offset, "offset");
    note (a.axis == b.axis, "axis");
    note (a.unit == b.unit, "unit");
    note (a.altUnit == b.altUnit, "altUnit");
    // Labels are compared by address, unlike the name: two lists with equal text at different
    // addresses count as different. This is how a table that holds its own copy of a shared list
    // is noticed.
    note (a.labels == b.labels, "labels");
    note (a.scale == b.scale, "scale");
    note (a.valueOffset == b.valueOffset, "valueOffset");
    note (a.knee == b.knee, "knee");
    note (a.kneeSlope == b.kneeSlope, "kneeSlope");
    note (a.flags == b.flags, "flags");
    return columns;
}

// Position and column of every difference between two tables of the same length, "3 max" style.
std::vector<std::string> tableDifferences (const tVZQSpecProp* a, const tVZQSpecProp* b)
{
    // Tables of unequal length yield the single item "count" and no row details, because positions
    // would no longer line up and the longer table would be compared with what follows the shorter
    // one's terminator.
    std::vector<std::string> found;
    const int count = entriesBeforeTerminator (a);
    if (count != entriesBeforeTerminator (b))
        return { "count" };

    for (int i = 0; i < count; ++i)
        for (const auto& column : differingColumns (a[i], b[i]))
            found.push_back (std::to_string (i) + " " + column);

    return found;
}

// Compares just the columns that belong to a shape. Name, id, min, max and labels are left out
// because they vary between entries of one shape; knee and kneeSlope are left out too, and the
// axis rules test requires both to be 0 everywhere.
bool hasShape (const tVZQSpecProp& entry, const MetaShape& shape)
{
    return entry.stepFactor == shape.stepFactor && entry.offset == shape.offset && entry.axis == shape.axis
           && entry.unit == shape.unit && entry.altUnit == shape.altUnit && entry.scale == shape.scale
           && entry.valueOffset == shape.valueOffset && entry.flags == shape.flags;
}

// Calls visit with the table, the position and the entry, in registry order. The terminator is not
// visited, since it sits at index count. A visitor that uses ASSERT macros must return void, and a
// failing ASSERT ends only that one visit, so the remaining entries are still checked.
template <typename Visit>
void forEachEntry (Visit&& visit)
{
    for (const auto& table : allMetaTables())
        for (int i = 0; i < table.count; ++i)
            visit (table, i, table.entries[i]);
}

// Gives the place for failure messages, such as "VorrinMetaModels::DelayMetaPreset [13]". The
// number is the position in the table, not the id, which differs in status tables.
std::string where (const MetaTableInfo& table, int position)
{
    return std::string (table.name) + " [" + std::to_string (position) + "]";
}

// clang-format off
struct LabelListUse
{
    // Identity matters here, not text: users of a list are found by comparing this pointer with
    // the one in each entry.
    const char* labels;
    int entries; // enumeration entries that show this list
    int lines;   // labels in the list, a trailing empty one not counted
    // Kept apart from the line count because countLabels hides the trailing line feed: eqSlope has
    // 4 lines with it and would also have 4 without it.
    bool endsWithLineFeed;
};

// One row per list, and the entries column must add up to 577, the number of enumerations in the
// census. Adding or removing an enumeration in a table therefore means changing its row here, the
// enumeration row of shapeUses and the census totals together.
const LabelListUse labelListUses[] {
    { MetaLabels::offOn,                 259,  2, false },
    { MetaLabels::monoStereoRouting,      16,  4, false },
    { MetaLabels::mixCopyLToR,             3,  2, false },
    { MetaLabels::normalNoTrails,          1,  2, false },
    { MetaLabels::delaySubType,            2,  4, false },
    { MetaLabels::eqType,                 22,  6, false },
    { MetaLabels::eqSlope,                22,  4, true  },
    { MetaLabels::delaySubdivision,        7, 11, false },
    { MetaLabels::xxxMonoStereo,           4,  3, false },
    { MetaLabels::upMidDown,               4,  3, false },
    { MetaLabels::internalPost,            2,  2, false },
    { MetaLabels::clipType,                1, 11, false },
    { MetaLabels::inertiaType,             2,  2, false },
    { MetaLabels::tapeSubdivision,         6, 12, false },
    { MetaLabels::modulationTypeNine,      1,  9, true  },
    { MetaLabels::lfoWaveform,            16,  5, false },
    { MetaLabels::subdivisionShort,        4,  3, false },
    { MetaLabels::yesNo,                   2,  2, false },
    { MetaLabels::mutedBypassed,           1,  2, false },
    { MetaLabels::noYes,                   3,  2, false },
    { MetaLabels::pitchSubtype,            2,  4, false },
    { MetaLabels::voiceSelect,             2,  4, false },
    { MetaLabels::harmonyInterval,         2, 52, true  },
    { MetaLabels::fftWindow,               2,  9, false },
    { MetaLabels::softClipType,            2, 11, false },
    { MetaLabels::downUp,                  2,  2, false },
    { MetaLabels::phaserOrderLeft,         1,  3, false },
    { MetaLabels::phaserOrderRight,        1,  3, false },
    { MetaLabels::lowHigh,                 2,  2, false },
    { MetaLabels::monoStereo,              5,  2, false },
    { MetaLabels::vibeSubtype,             2,  4, false },
    { MetaLabels::vibeSpeedSelect,         1,  3, false },
    { MetaLabels::reverbType,              4, 14, false },
    { MetaLabels::dynamixMode,             4,  3, false },
    { MetaLabels::shortLong,               2,  2, false },
    { MetaLabels::crossoverFrequency,      4, 30, false },
    { MetaLabels::compressionRatio,        8, 23, false },
    { MetaLabels::compressorAttack,       16, 16, false },
    { MetaLabels::compressorRelease,      16, 22, false },
    { MetaLabels::expansionRatio,          8, 23, false },
    { MetaLabels::tremoloWaveform,         4,  6, false },
    { MetaLabels::barTempo,                2, 16, false },
    { MetaLabels::barTempoOrDisabled,      6, 17, false },
    { MetaLabels::tremoloSubdivision,      1,  7, false },
    { MetaLabels::musicalKey,              4, 12, false },
    { MetaLabels::harmonyScale,            1, 18, false },
    { MetaLabels::latchingMomentary,       5,  2, false },
    { MetaLabels::voiceSelectTwo,          2,  3, false },
    { MetaLabels::harmonyStep,             8, 17, false },
    { MetaLabels::harmonyScaleShort,       1,  7, false },
    { MetaLabels::sustainLayers,           2,  4, false },
    { MetaLabels::footswitchState,         2,  5, false },
    { MetaLabels::aB,                      2,  2, false },
    { MetaLabels::noUse,                   5,  2, false },
    { MetaLabels::pedalDelayType,          4, 11, false },
    { MetaLabels::modulationType,         15, 10, true  },
    { MetaLabels::phaserOrderLeftNamed,    1,  3, true  },
    { MetaLabels::phaserOrderRightNamed,   1,  3, true  },
    { MetaLabels::analogDigitalRouting,    8,  3, false },
    { MetaLabels::bypassType,              8,  2, false },
    { MetaLabels::routingSetup,            5,  3, false },
    { MetaLabels::loopState,               1,  5, false },
    { MetaLabels::monoStereoLooping,       1,  3, false },
    { MetaLabels::footSwitchEvent,         1,  7, false },
    { MetaLabels::lastCoreEvent,           1,  8, false },
    { MetaLabels::customScale,             1, 18, false },
    { MetaLabels::customScaleShort,        1,  7, false },
    { MetaLabels::levelSteps,              4, 100, true  },
    { MetaLabels::modulationWaveform,      3,  4, false },
    { MetaLabels::panRouting,              1,  4, false },
    { MetaLabels::muteMethod,              1,  3, false },
    { MetaLabels::subdivisionMode,         4,  3, false },
    { MetaLabels::subdivisionNote,         4,  7, false },
    { MetaLabels::filterPosition,          1,  2, false },
    { MetaLabels::debugRandom,             1,  3, false },
    { MetaLabels::softClipTypeShort,       1, 11, false },
};

// Pairs a shape with the number of entries that match it; the name serves only to make failures
// readable.
struct ShapeUse
{
    const MetaShape* shape;
    const char* name;
    int entries;
};

// The entries column adds up to 1732, the census total, because each entry matches exactly one
// row. An entry that moves from one shape to another changes two rows and leaves the sum as it is.
const ShapeUse shapeUses[] {
    { &MetaShapes::enumeration,              "enumeration",              577 },
    { &MetaShapes::levelDb,                  "levelDb",                  181 },
    { &MetaShapes::percent,                  "percent",                  113 },
    { &MetaShapes::number,                   "number",                   114 },
    { &MetaShapes::gainDb,                   "gainDb",                   107 },
    { &MetaShapes::cutoff,                    "cutoff",                    86 },
    { &MetaShapes::milliseconds,              "milliseconds",              86 },
    { &MetaShapes::percentHundredths,         "percentHundredths",         67 },
    { &MetaShapes::gainHalfDb,                "gainHalfDb",                50 },
    { &MetaShapes::millisecondsThousandths,   "millisecondsThousandths",   48 },
    { &MetaShapes::numberHundredths,          "numberHundredths",          44 },
    { &MetaShapes::numberOneDecimal,          "numberOneDecimal",          43 },
    { &MetaShapes::percentPlain,              "percentPlain",              32 },
    { &MetaShapes::levelHalfDb,               "levelHalfDb",               28 },
    { &MetaShapes::speed,                     "speed",                     26 },
    { &MetaShapes::gainTenthDb,               "gainTenthDb",               21 },
    { &MetaShapes::linearGain,                "linearGain",                16 },
    { &MetaShapes::seconds,                   "seconds",                   12 },
    { &MetaShapes::levelTenthDb,              "levelTenthDb",              12 },
    { &MetaShapes::cutoffFine,                "cutoffFine",                10 },
    { &MetaShapes::numberTenths,              "numberTenths",              10 },
    { &MetaShapes::numberThousandths,          "numberThousandths",          8 },
    { &MetaShapes::percentTenths,              "percentTenths",              6 },
    { &MetaShapes::levelDbWhole,               "levelDbWhole",               6 },
    { &MetaShapes::hertz,                      "hertz",                      6 },
    { &MetaShapes::percentHundredthsFine,      "percentHundredthsFine",      4 },
    { &MetaShapes::secondsHundredths,          "secondsHundredths",          4 },
    { &MetaShapes::millisecondsTenths,         "millisecondsTenths",         3 },
    { &MetaShapes::millisecondsOneDecimal,     "millisecondsOneDecimal",     3 },
    { &MetaShapes::gainDbOneDecimal,           "gainDbOneDecimal",           3 },
    { &MetaShapes::hertzHundredths,            "hertzHundredths",            3 },
    { &MetaShapes::gainHalfDbCentred,          "gainHalfDbCentred",          2 },
    { &MetaShapes::millisecondsTenthsSingle,   "millisecondsTenthsSingle",   1 },
};

// In each group the first table is the reference with which the others are compared. Only the
// groups listed here are checked, so a further pair of tables with equal content goes unnoticed
// until it is added.
const std::vector<std::vector<const tVZQSpecProp*>> identicalGroups {
    { VorrinMetaModels::AdvOctaverUpMetaStatus, MetaModels::AdvOctaverUpMetaStatus },
    { VorrinMetaModels::limiterMetaPreset, ::LimiterMetaPreset },
    { VorrinMetaModels::SustainMetaPreset, MetaModels::SustainMetaPreset },
    { VorrinMetaModels::SustainMetaStatus, MetaModels::SustainMetaStatus },
    { DORVANE::LooperMetaPreset, DORVANE::AudioTapMetaPreset, DORVANEJ7::LooperMetaPreset, DORVANEJ7::AudioTapMetaPreset, DORVANEMINI::AudioTapMetaPreset },
    { DORVANEJ7::RouterMetaPreset, DORVANEEXTREME::RouterMetaPreset, TAVRILMINI::RouterMetaPreset, BEXLINMINI::RouterMetaPreset, MURLOMINI::RouterMetaPreset, PLRMINI::RouterMetaPreset, DORVANEMINI::RouterMetaPreset },
    { DORVANEJ7::DelayMetaPreset, DORVANEMINI::DelayMetaPreset },
    { DORVANEJ7::ChorusMetaPreset, DORVANEEXTREME::ChorusMetaPreset, TAVRIL::ChorusMetaPreset, TAVRILMINI::ChorusMetaPreset, BEXLIN::ChorusMetaPreset, BEXLINMINI::ChorusMetaPreset, MURLO::ChorusMetaPreset, MURLOMINI::ChorusMetaPreset, ZUNKA::ChorusMetaPreset, PLR::ChorusMetaPreset, PLRMINI::ChorusMetaPreset, DORVANEMINI::ChorusMetaPreset, HARNEL::ChorusMetaPreset, DORVANE::ChorusMetaPreset },
    { TAVRIL::RouterMetaPreset, BEXLIN::RouterMetaPreset, MURLO::RouterMetaPreset, ZUNKA::RouterMetaPreset, PLR::RouterMetaPreset, GORLIN::RouterMetaPreset, HARNEL::RouterMetaPreset, DORVANE::RouterMetaPreset },
    { PLRMINI::ReverbMetaPreset, PLR::ReverbMetaPreset },
    { ::RouterMetaPreset, MetaModels::RouterMetaPreset },
    { MetaModels::ExtndRouterMetaPreset, MetaModels::AdvRouterExtTapTempoMetaPreset, MetaModels::AdvRouterGlobalTapTempoMetaPreset, MetaModels::AdvRouterVirDSMetaPreset, MetaModels::AdvRouterExtTTVirDSMetaPreset, MetaModels::AdvRouterMetaPreset },
};
// clang-format on
} // namespace

// Pins the totals, so that a table or entry added, dropped or registered twice shows up even when
// each single entry is valid. Any intended change to the tables has to update these numbers.
TEST (MetaTables, CensusOfTablesEntriesAndEnumerations)
{
    const auto tables = allMetaTables();
    ASSERT_EQ (tables.size(), 121u);

    // Sets drop duplicates, so a size equal to the number of tables proves that no array and no
    // name is registered twice.
    std::set<const tVZQSpecProp*> addresses;
    std::set<std::string> names;
    int entries = 0;
    int enumerations = 0;
    int presetTables = 0;
    for (const auto& table : tables)
    {
        // Must stop the test on failure, because the loop below reads through this pointer.
        ASSERT_NE (table.entries, nullptr) << table.name;
        addresses.insert (table.entries);
        names.insert (table.name);
        entries += table.count;
        // A table without a preset table is itself a preset table. With 85 of them among 121, the
        // other 36 are status tables.
        presetTables += table.presetTable == nullptr ? 1 : 0;
        // The axis decides whether an entry counts as an enumeration, not its labels; that the two
        // go together is checked in the axis rules test.
        for (int i = 0; i < table.count; ++i)
            enumerations += table.entries[i].axis == &VZQ_AxisEnum ? 1 : 0;
    }

    EXPECT_EQ (addresses.size(), 121u) << "every table is an array of its own";
    EXPECT_EQ (names.size(), 121u);
    EXPECT_EQ (entries, 1732);
    EXPECT_EQ (enumerations, 577);
    EXPECT_EQ (presetTables, 85);
}

// Code that walks a table can stop either at its count or at the first entry without a name. This
// test makes sure both give the same end, and that the entry found there holds no leftover values.
TEST (MetaTables, EveryCountEndsAtATerminatorThatHoldsNothing)
{
    for (const auto& table : allMetaTables())
    {
        EXPECT_GE (table.count, 1) << table.name;
        // Catches both kinds of mismatch: a count that is too small finds the name of a real entry
        // at its end, and a nameless entry in the middle ends the scan early.
        EXPECT_EQ (entriesBeforeTerminator (table.entries), table.count) << table.name;

        // Index count is one past the last real entry and is still part of the array, because the
        // terminator is stored there.
        const auto& end = table.entries[table.count];
        EXPECT_EQ (end.name, nullptr) << table.name;
        // The id is -1 rather than 0, since 0 is a real id: preset tables such as
        // VorrinMetaModels::DelayMetaPreset begin with it.
        EXPECT_EQ (end.id, -1) << table.name;
        // std::tie refers to the fields without copying them, and the tuple comparison checks all
        // five in one expectation.
        EXPECT_EQ (std::tie (end.min, end.max, end.stepFactor, end.offset, end.flags), std::make_tuple (0, 0, 0, 0, 0)) << table.name;
        EXPECT_EQ (end.axis, nullptr) << table.name;
        EXPECT_EQ (end.unit, nullptr) << table.name;
        EXPECT_EQ (end.altUnit, nullptr) << table.name;
        EXPECT_EQ (end.labels, nullptr) << table.name;
        EXPECT_EQ (std::tie (end.scale, end.valueOffset, end.knee, end.kneeSlope), std::make_tuple (0.0, 0.0, 0.0, 0.0)) << table.name;
    }
}

// The lookup goes by the address of the first entry. A pointer into the middle of a table must not
// be accepted, as the caller would then take positions from the wrong start.
TEST (MetaTables, RegistryFindsEveryTableByItsStartOnly)
{
    for (const auto& table : allMetaTables())
    {
        // Compares addresses, so the lookup has to return the registry's own element; a copy with
        // equal contents would fail.
        EXPECT_EQ (findMetaTable (table.entries), &table) << table.name;
        // The second address exists in each table, since there is at least one entry followed by
        // the terminator. In a table with a single entry it is the terminator itself.
        EXPECT_EQ (findMetaTable (table.entries + 1), nullptr) << table.name;
    }
    EXPECT_EQ (findMetaTable (nullptr), nullptr);

    // Registered names carry their namespace, while tables of the global namespace have the bare
    // name, as the router below shows. That keeps the names distinct although several namespaces
    // have a RouterMetaPreset.
    const auto* delay = findMetaTable (VorrinMetaModels::DelayMetaPreset);
    ASSERT_NE (delay, nullptr);
    EXPECT_STREQ (delay->name, "VorrinMetaModels::DelayMetaPreset");
    EXPECT_EQ (delay->count, 27);
    const auto* plainRouter = findMetaTable (::RouterMetaPreset);
    ASSERT_NE (plainRouter, nullptr);
    EXPECT_STREQ (plainRouter->name, "RouterMetaPreset");
}

// A status table does not start its ids at 0 but follows on from a preset table. This test checks
// that the link points to the right table, and then pins some of the resulting first ids.
TEST (MetaTables, StatusTablesContinueTheNumberingOfTheirPresetTable)
{
    for (const auto& table : allMetaTables())
    {
        const std::string name (table.name);
        const bool isStatus = name.ends_with ("MetaStatus");
        EXPECT_TRUE (isStatus || name.ends_with ("MetaPreset")) << name;
        // The link and the name must agree in both directions: a status table without a link
        // fails, and so does a preset table with one.
        EXPECT_EQ (table.presetTable != nullptr, isStatus) << name;
        if (! isStatus)
            continue;

        // The linked table has to be registered and must not have a link itself, so finding the
        // first id never takes more than one step.
        const auto* preset = findMetaTable (table.presetTable);
        ASSERT_NE (preset, nullptr) << name;
        EXPECT_EQ (preset->presetTable, nullptr) << name;
        const std::string presetName (preset->name);
        // "Preset" and "Status" both have six letters, so cutting six from each name leaves the
        // namespace and kind: "VorrinMetaModels::TapeDelayMetaPreset" and
        // "VorrinMetaModels::TapeDelayMetaStatus" both become "VorrinMetaModels::TapeDelayMeta".
        EXPECT_EQ (presetName.substr (0, presetName.size() - 6), name.substr (0, name.size() - 6)) << "same kind and family: " << name;
    }

    // Dereferences the lookup result without a check, so it may be used only with the start of a
    // registered table.
    const auto firstId = [] (const tVZQSpecProp* entries)
    { return firstMetaTableId (*findMetaTable (entries)); };
    // With first id 14, the entry at position 6 has id 20, which is the "Input Trim" row in the
    // test of the fully given entries.
    EXPECT_EQ (firstId (VorrinMetaModels::spFxRouterAdvMetaStatus), 14);
    EXPECT_EQ (firstId (VorrinMetaModels::TapeDelayMetaStatus), 20);
    EXPECT_EQ (firstId (VorrinMetaModels::OctaverMetaStatus), 64);
    EXPECT_EQ (firstId (MetaModels::OctaverUpMetaStatus), 10);
    EXPECT_EQ (firstId (MetaModels::TapeDelayMetaStatus), 20);
    EXPECT_EQ (firstId (VorrinMetaModels::DelayMetaPreset), 0);
}

TEST (MetaTables, IdsAreFirstIdPlusPositionSaveTheLastLooperStatusEntry)
{
    // Deviations are collected rather than reported one at a time, so a single comparison at the
    // end requires the known exception to be there and no other to exist.
    std::vector<std::string> exceptions;
    for (const auto& table : allMetaTables())
    {
        // For a preset table this is 0, as for VorrinMetaModels::DelayMetaPreset, so id and
        // position are the same number there.
        const int first = firstMetaTableId (table);
        for (int i = 0; i < table.count; ++i)
            if (table.entries[i].id != first + i)
                exceptions.push_back (where (table, i) + " id " + std::to_string (table.entries[i].id));
    }

    // The fourth looper status entry repeats the third's id; readers tell them apart by position.
    EXPECT_EQ (exceptions, std::vector<std::string> { "MetaModels::LooperMetaStatus [3] id 3" });
    // The first id of this table is 1, so positions 0 to 3 would have ids 1, 2, 3 and 4. The entry
    // at position 3 has id 3 instead, and a search by id alone cannot tell it from the one before.
    EXPECT_STREQ (MetaModels::LooperMetaStatus[3].name, "Last Core Event *");
    EXPECT_EQ (MetaModels::LooperMetaStatus[2].id, 3);
}

// Works in two directions: first each known list must have its stated number of users, then each
// entry with labels must point to a known list. Either check alone would miss something, such as a
// list that has no row.
TEST (MetaTables, EveryLabelListIsSharedByTheEntriesThatShowIt)
{
    std::set<const char*> known;
    int listed = 0;
    for (const auto& use : labelListUses)
    {
        known.insert (use.labels);
        listed += use.entries;

        // Counted anew for each list with a full pass over the tables. An entry that holds the
        // same text at another address is not counted, so the number falls short.
        int users = 0;
        forEachEntry ([&] (const MetaTableInfo&, int, const tVZQSpecProp& entry)
                      { users += entry.labels == use.labels ? 1 : 0; });
        EXPECT_EQ (users, use.entries) << use.labels;
        EXPECT_EQ (countLabels (use.labels), use.lines) << use.labels;
        // back() needs a text that is not empty, so an empty list must not be given a row in
        // labelListUses.
        EXPECT_EQ (std::string (use.labels).back() == '\n', use.endsWithLineFeed) << use.labels;
        EXPECT_EQ (std::strchr (use.labels, '\f'), nullptr) << "one label set only: " << use.labels;
    }
    // Fewer than 76 distinct pointers would mean that two rows name the same list, which would
    // count its users twice in the sum below.
    EXPECT_EQ (known.size(), 76u);
    EXPECT_EQ (listed, 577);

    // Entries that are not enumerations have null labels and are skipped. For the rest the pointer
    // must be in the known set, which also exposes a private copy of a shared text.
    forEachEntry ([&] (const MetaTableInfo& table, int i, const tVZQSpecProp& entry)
                  {
                      if (entry.labels != nullptr)
                      {
                          EXPECT_TRUE (known.contains (entry.labels)) << where (table, i);
                      } });
}

// The value of an enumeration is an index into its labels, so the range has to start at 0 and end
// at the last label. A larger maximum would select a label that does not exist; a smaller one
// would make labels unreachable.
TEST (MetaTables, EnumerationsRunFromZeroOverAllTheirLabels)
{
    forEachEntry ([] (const MetaTableInfo& table, int i, const tVZQSpecProp& entry)
                  {
                      if (entry.axis != &VZQ_AxisEnum)
                          return;

                      // Ends the visit of this entry if it has no labels, since the range checks
                      // below mean nothing without them.
                      ASSERT_NE (entry.labels, nullptr) << where (table, i);
                      EXPECT_EQ (entry.min, 0) << where (table, i);
                      EXPECT_GE (countLabels (entry.labels), entry.max + 1) << where (table, i);
                      // For levelSteps with 100 labels the maximum is 99. This check includes the
                      // one above it, which separately names the worse case of a range that runs
                      // past the labels.
                      EXPECT_EQ (entry.max, countLabels (entry.labels) - 1) << where (table, i);
                      EXPECT_EQ (entry.unit, &VZQ_UnitEnum) << where (table, i);
                      EXPECT_EQ (entry.altUnit, &VZQ_UnitEnum) << where (table, i); });

    // The slope list ends with a line feed; its empty fifth label is never in range.
    EXPECT_EQ (VorrinMetaModels::DelayMetaPreset[13].labels, MetaLabels::eqSlope);
    // The list has four labels, so index 3 is the last, although splitting the text at each line
    // feed would give five parts.
    EXPECT_EQ (VorrinMetaModels::DelayMetaPreset[13].max, 3);
    EXPECT_EQ (VorrinMetaModels::AdvOctaverUpMetaStatus[0].labels, MetaLabels::offOn);
    EXPECT_STREQ (VorrinMetaModels::AdvOctaverUpMetaStatus[0].name, "Unused");
}

// Some rules hold for each entry, others depend on the axis. The branches cover the three axes in
// use, and an entry with any other axis fails in the last branch.
TEST (MetaTables, EveryEntryKeepsTheRulesOfItsAxis)
{
    // Counted across all visits, so that the number of entries with a value offset can be checked
    // once after the walk.
    int centredLevels = 0;
    forEachEntry ([&] (const MetaTableInfo& table, int i, const tVZQSpecProp& entry)
                  {
                      const auto at = where (table, i);
                      // Must end the visit on failure, because the next line reads the first
                      // character of the name.
                      ASSERT_NE (entry.name, nullptr) << at;
                      EXPECT_NE (entry.name[0], '\0') << at;
                      EXPECT_GE (entry.max, entry.min) << at;
                      EXPECT_EQ (entry.knee, 0.0) << at;
                      EXPECT_EQ (entry.kneeSlope, 0.0) << at;
                      // The flags are either 0 or one of the four consecutive values from 0x8010
                      // to 0x8013; a range check is enough because these are integers.
                      EXPECT_TRUE (entry.flags == 0 || (entry.flags >= 0x8010 && entry.flags <= 0x8013)) << at;
                      if (entry.valueOffset != 0.0)
                      {
                          ++centredLevels;
                          EXPECT_EQ (entry.valueOffset, -50.0) << at;
                      }

                      if (entry.axis == &VZQ_AxisR80)
                      {
                          EXPECT_EQ (entry.unit, &VZQ_UnitHz) << at;
                          EXPECT_EQ (entry.labels, nullptr) << at;
                          EXPECT_EQ (entry.scale, 1.0) << at;
                          // Three combinations of step and offset are accepted on this axis. Speed
                          // has the opposite sign of offset and is the one that must show the BPM
                          // unit as its alternative: the "Speed" entry of ModMetaPreset has step 1
                          // and offset -104.
                          const bool cutoff = entry.stepFactor == 4 && entry.offset == 104;
                          const bool fineCutoff = entry.stepFactor == 1 && entry.offset == 104;
                          const bool speed = entry.stepFactor == 1 && entry.offset == -104 && entry.altUnit == &VZQ_UnitBpm;
                          EXPECT_TRUE (cutoff || fineCutoff || speed) << at;
                      }
                      else if (entry.axis == &VZQ_AxisLin)
                      {
                          // Linear entries have no labels, step 1 and offset 0, so they differ in
                          // scale, units and flags. The scale must be above 0, since 0 would make
                          // all values of the range equal.
                          EXPECT_EQ (entry.labels, nullptr) << at;
                          EXPECT_EQ (entry.stepFactor, 1) << at;
                          EXPECT_EQ (entry.offset, 0) << at;
                          EXPECT_GT (entry.scale, 0.0) << at;
                          // The alternative unit usually repeats the main one. Two exceptions are
                          // allowed: a dB gain may have plain gain as its alternative, and a
                          // percentage may have the null unit.
                          const bool ownUnit = entry.altUnit == entry.unit;
                          const bool dBAsGain = entry.unit == &VZQ_UnitdBGain && entry.altUnit == &VZQ_UnitGain;
                          const bool plainPercent = entry.unit == &VZQ_UnitPct && entry.altUnit == &VZQ_UnitNull;
                          EXPECT_TRUE (ownUnit || dBAsGain || plainPercent) << at;
                      }
                      else
                      {
                          // Here the axis is asserted rather than assumed, so a new axis is
                          // reported at once and not judged by the rules for enumerations.
                          ASSERT_EQ (entry.axis, &VZQ_AxisEnum) << at;
                          EXPECT_NE (entry.labels, nullptr) << at;
                          EXPECT_EQ (std::tie (entry.stepFactor, entry.offset, entry.flags), std::make_tuple (1, 0, 0)) << at;
                      } });
    // A third entry with an offset would satisfy the check inside the walk, so the number is
    // pinned here as well.
    EXPECT_EQ (centredLevels, 2);
}

// Each entry is compared with all the shapes instead of stopping at the first match, because
// overlapping shapes are a failure too.
TEST (MetaTables, EveryEntryHasExactlyOneOfTheKnownShapes)
{
    ASSERT_EQ (std::size (shapeUses), 33u);
    // Runs parallel to shapeUses: found[s] belongs to shapeUses[s], so the order of the rows does
    // not matter.
    std::vector<int> found (std::size (shapeUses), 0);
    forEachEntry ([&] (const MetaTableInfo& table, int i, const tVZQSpecProp& entry)
                  {
                      int matches = 0;
                      for (std::size_t s = 0; s < std::size (shapeUses); ++s)
                          if (hasShape (entry, *shapeUses[s].shape))
                          {
                              ++matches;
                              ++found[s];
                          }
                      // No match means that a column has a value no shape knows. Two matches mean
                      // that two rows describe the same shape, so an entry could not be assigned
                      // to one of them.
                      EXPECT_EQ (matches, 1) << where (table, i); });

    for (std::size_t s = 0; s < std::size (shapeUses); ++s)
        EXPECT_EQ (found[s], shapeUses[s].entries) << shapeUses[s].name;
}

// The other tests check rules and totals, which a consistent mistake could still satisfy. These
// rows give sample entries in full, so a wrong name, range or scale in them is found directly.
TEST (MetaTables, TheFullyGivenEntriesHoldEveryColumn)
{
    // clang-format off
    struct Given
    {
        const tVZQSpecProp* table;
        // The position in the table, which need not be the id: the last row below is at position 6
        // and has id 20.
        int position;
        tVZQSpecProp entry;
    };
    const Given given[] {
        { VorrinMetaModels::DelayMetaPreset,         0, { "Sub Type",         0,  0,    3,     1,  0,    &VZQ_AxisEnum, &VZQ_UnitEnum,   &VZQ_UnitEnum,   "Digital\nDual\nPingPong\nReverse", 1.0,   0.0,   0.0, 0.0, 0 } },
        { VorrinMetaModels::DelayMetaPreset,         2, { "Delay 1",          2,  0,    7000,  1,  0,    &VZQ_AxisLin,  &VZQ_UnitmSec,   &VZQ_UnitmSec,   nullptr,                            1.0,   0.0,   0.0, 0.0, 0x8010 } },
        { VorrinMetaModels::DelayMetaPreset,         4, { "Feedback",         4,  0,    120,   1,  0,    &VZQ_AxisLin,  &VZQ_UnitPct,    &VZQ_UnitPct,    nullptr,                            1.0,   0.0,   0.0, 0.0, 0x8010 } },
        { VorrinMetaModels::DelayMetaPreset,         7, { "Feedback HiCut",   7,  0,    60,    4,  104,  &VZQ_AxisR80,  &VZQ_UnitHz,     &VZQ_UnitHz,     nullptr,                            1.0,   0.0,   0.0, 0.0, 0 } },
        { VorrinMetaModels::DelayMetaPreset,        11, { "Feedback EQ Gain", 11, -20,  20,    1,  0,    &VZQ_AxisLin,  &VZQ_UnitdBGain, &VZQ_UnitGain,   nullptr,                            1.0,   0.0,   0.0, 0.0, 0x8010 } },
        { VorrinMetaModels::DelayMetaPreset,        12, { "Feedback EQ BW",   12, 10,   1000,  1,  0,    &VZQ_AxisLin,  &VZQ_UnitNull,   &VZQ_UnitNull,   nullptr,                            0.01,  0.0,   0.0, 0.0, 0x8012 } },
        { VorrinMetaModels::ModMetaPreset,           4, { "Speed",            4,  7,    208,   1,  -104, &VZQ_AxisR80,  &VZQ_UnitHz,     &VZQ_UnitBpm,    nullptr,                            1.0,   0.0,   0.0, 0.0, 0 } },
        { VorrinMetaModels::ReverbMetaPreset,        0, { "Decay",            0,  20,   20000, 1,  0,    &VZQ_AxisLin,  &VZQ_UnitSec,    &VZQ_UnitSec,    nullptr,                            0.001, 0.0,   0.0, 0.0, 0x8013 } },
        { VorrinMetaModels::compressorMetaPreset,   11, { "Ref Level",        11, 0,    100,   1,  0,    &VZQ_AxisLin,  &VZQ_UnitdBGain, &VZQ_UnitGain,   nullptr,                            0.5,   -50.0, 0.0, 0.0, 0x8011 } },
        { VorrinMetaModels::spFxRouterAdvMetaStatus, 6, { "Input Trim",       20, -240, 240,   1,  0,    &VZQ_AxisLin,  &VZQ_UnitdBGain, &VZQ_UnitdBGain, nullptr,                            0.1,   0.0,   0.0, 0.0, 0x8011 } },
    };
    // clang-format on

    for (const auto& g : given)
    {
        const auto& actual = g.table[g.position];
        // Not const, because the label column is removed from the result next. The literals
        // written above have addresses of their own, so an entry with labels, such as "Sub Type",
        // is reported as different although its text is equal; where both sides are null, nothing
        // is removed.
        std::vector<std::string> differences = differingColumns (actual, g.entry);
        // labels are compared by text here; the table shares one list object per text
        std::erase (differences, std::string ("labels"));
        EXPECT_TRUE (differences.empty()) << g.entry.name << ": " << ::testing::PrintToString (differences);
        EXPECT_TRUE (sameText (actual.labels, g.entry.labels)) << g.entry.name;
    }
}

// Equal content must not be mistaken for the same table: each one has its own address, by which
// the registry finds its name.
TEST (MetaTables, TablesOfOneContentAreIdenticalButSeparate)
{
    for (const auto& group : identicalGroups)
    {
        // A group with a single table would pass without comparing anything, so it is rejected.
        ASSERT_GE (group.size(), 2u);
        // Comparing with the first table is enough, since two tables equal to it are also equal to
        // each other.
        for (std::size_t i = 1; i < group.size(); ++i)
        {
            EXPECT_NE (group[i], group[0]);
            EXPECT_EQ (tableDifferences (group[0], group[i]), std::vector<std::string> {}) << findMetaTable (group[i])->name;
        }
    }
}

// Pins the exact places where related tables differ. An edit made in one table and forgotten in
// its relative shows up as an additional item, and one that removes an intended difference shows
// up as a lacking item.
TEST (MetaTables, DerivedTablesDifferOnlyWhereTheyShould)
{
    using Differences = std::vector<std::string>;
    // Only the ids differ, in all three rows, because each status table numbers from its own first
    // id; for VorrinMetaModels::TapeDelayMetaStatus that is 20.
    EXPECT_EQ (tableDifferences (VorrinMetaModels::DelayMetaStatus, VorrinMetaModels::TapeDelayMetaStatus), (Differences { "0 id", "1 id", "2 id" }));
    EXPECT_EQ (tableDifferences (MetaModels::DelayMetaStatus, MetaModels::TapeDelayMetaStatus), (Differences { "0 id", "1 id" }));
    EXPECT_EQ (tableDifferences (VorrinMetaModels::AdvOctaverUpMetaStatus, VorrinMetaModels::OctaverMetaStatus), (Differences { "0 id" }));
    EXPECT_EQ (tableDifferences (VorrinMetaModels::AdvOctaverUpMetaStatus, MetaModels::OctaverUpMetaStatus), (Differences { "0 id" }));
    EXPECT_EQ (tableDifferences (VorrinMetaModels::limiterMetaPreset, LimiterLowThresholdMetaPreset), (Differences { "2 max" }));
    // Two items for one row: a list with another number of labels also needs another maximum. The
    // items follow the column order of differingColumns, so max comes before labels.
    EXPECT_EQ (tableDifferences (DORVANEJ7::DelayMetaPreset, DORVANEEXTREME::DelayMetaPreset), (Differences { "19 max", "19 labels" }));
    // The maximum is not listed as different, so both label lists must be equally long: seven
    // labels each, with 6 as the last index.
    EXPECT_EQ (tableDifferences (VorrinMetaModels::HarmonizerMetaStatus, MetaModels::HarmonizerMetaStatus), (Differences { "4 labels" }));

    // tableDifferences tells only where two tables differ, not which values they hold, so the
    // values are pinned separately from here on.
    EXPECT_EQ (VorrinMetaModels::limiterMetaPreset[2].max, 11);
    EXPECT_EQ (LimiterLowThresholdMetaPreset[2].max, 0);
    EXPECT_EQ (DORVANEEXTREME::DelayMetaPreset[19].labels, MetaLabels::delaySubdivision);
    // delaySubdivision has 11 labels, hence the maximum of 10.
    EXPECT_EQ (DORVANEEXTREME::DelayMetaPreset[19].max, 10);
    EXPECT_EQ (MetaModels::HarmonizerMetaStatus[4].labels, MetaLabels::customScaleShort);
}

TEST (MetaTables, RepeatedNamesAreDistinctEntries)
{
    // The second compressor stage names its parameters like the first; only the position tells them apart.
    std::vector<int> positions;
    // Visits positions 0 to 68, so the table must keep at least 69 entries; a shorter one would be
    // read beyond its terminator.
    for (int i = 0; i < 69; ++i)
        if (sameText (VorrinMetaModels::compressorMetaPreset[i].name, "Threshold Low"))
            positions.push_back (i);

    // Stops the test unless there are exactly two matches, because both positions are used as
    // indices below.
    ASSERT_EQ (positions.size(), 2u);
    // In this table ids equal positions, so the two entries can be told apart by id as well,
    // though not by name.
    EXPECT_EQ (VorrinMetaModels::compressorMetaPreset[positions[0]].id, positions[0]);
    EXPECT_EQ (VorrinMetaModels::compressorMetaPreset[positions[1]].id, positions[1]);
}
