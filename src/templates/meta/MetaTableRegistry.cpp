/*
 * Keeps a fixed directory of parameter tables, each with its printable name, first entry, entry
 * count and, for a status table, the preset table it belongs to. Callers either walk the whole
 * directory through a span or look up one record by the address of its entries. The same lookup
 * serves to work out where a status table's ids begin, by fetching the record of its preset table
 * and reading the count. The directory is constant and initialised at compile time, so nothing has
 * to be set up before the first call, and concurrent reads need no lock.
 */
#include "templates/meta/MetaTableRegistry.h"
#include "templates/MetaTables.h"

#include <iterator>

// The name is the spelling of the symbol itself, so the two cannot drift apart.
// clang-format off
#define META_PRESET_TABLE(table, count) { #table, table, count, nullptr }
// A status row names its preset table as the third argument, and that link is what later decides
// its first id. The # operator turns the argument into text as written, namespace included, so a
// row for limiterMetaStatus in VorrinMetaModels is named "VorrinMetaModels::limiterMetaStatus".
// Renaming a symbol therefore changes the name that callers see.
#define META_STATUS_TABLE(table, count, preset) { #table, table, count, preset }

namespace
{
// constinit makes the build fail if a row cannot be initialised at compile time, so code that runs
// during static initialisation elsewhere can already use the directory. The order of rows carries
// no link between tables: the TapeDelayMetaStatus row of VorrinMetaModels stands before its preset
// row and still resolves, because the link is an address.
constinit const MetaTableInfo metaTables[] {
    // The counts are written by hand and must change with the tables. A preset count matters
    // twice, as the size of its own table and as the first id of the status tables that point to
    // it: with 14 here, the status table in the next row starts at id 14. Changing this number
    // moves those status ids too.
    META_PRESET_TABLE (VorrinMetaModels::spFxRouterAdvMetaPreset,     14),
    META_STATUS_TABLE (VorrinMetaModels::spFxRouterAdvMetaStatus,     11, VorrinMetaModels::spFxRouterAdvMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::DelayMetaPreset,             27),
    META_STATUS_TABLE (VorrinMetaModels::DelayMetaStatus,              3, VorrinMetaModels::DelayMetaPreset),
    META_STATUS_TABLE (VorrinMetaModels::TapeDelayMetaStatus,          3, VorrinMetaModels::TapeDelayMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::TapeDelayMetaPreset,         20),
    META_PRESET_TABLE (VorrinMetaModels::ModMetaPreset,               19),
    META_STATUS_TABLE (VorrinMetaModels::ModMetaStatus,                5, VorrinMetaModels::ModMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::AdvOctaverUpMetaPreset,      11),
    META_STATUS_TABLE (VorrinMetaModels::AdvOctaverUpMetaStatus,       1, VorrinMetaModels::AdvOctaverUpMetaPreset),
    META_STATUS_TABLE (MetaModels::AdvOctaverUpMetaStatus,             1, MetaModels::AdvOctaverUpMetaPreset),
    META_STATUS_TABLE (VorrinMetaModels::OctaverMetaStatus,            1, VorrinMetaModels::OctaverMetaPreset),
    META_STATUS_TABLE (MetaModels::OctaverUpMetaStatus,                1, MetaModels::OctaverUpMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::spFxRouterMetaPreset,         7),
    META_STATUS_TABLE (VorrinMetaModels::spFxRouterMetaStatus,        10, VorrinMetaModels::spFxRouterMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::PSHMetaPreset,               46),
    META_STATUS_TABLE (VorrinMetaModels::PSHMetaStatus,               10, VorrinMetaModels::PSHMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::spFxRouterAtomicMetaPreset,   9),
    META_STATUS_TABLE (VorrinMetaModels::spFxRouterAtomicMetaStatus,   6, VorrinMetaModels::spFxRouterAtomicMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::PhaserMetaPreset,            15),
    META_STATUS_TABLE (VorrinMetaModels::PhaserMetaStatus,             2, VorrinMetaModels::PhaserMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::VibeMetaPreset,              19),
    META_STATUS_TABLE (VorrinMetaModels::VibeMetaStatus,               2, VorrinMetaModels::VibeMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::ReverbMetaPreset,            20),
    META_STATUS_TABLE (VorrinMetaModels::ReverbMetaStatus,             2, VorrinMetaModels::ReverbMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::compressorMetaPreset,        69),
    META_STATUS_TABLE (VorrinMetaModels::compressorMetaStatus,         3, VorrinMetaModels::compressorMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::limiterMetaPreset,            4),
    META_PRESET_TABLE (LimiterMetaPreset,                              4),
    META_PRESET_TABLE (LimiterLowThresholdMetaPreset,                  4),
    META_STATUS_TABLE (VorrinMetaModels::limiterMetaStatus,            2, VorrinMetaModels::limiterMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::TremoloMetaPreset,           21),
    META_STATUS_TABLE (VorrinMetaModels::TremoloMetaStatus,            5, VorrinMetaModels::TremoloMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::HarmonizerMetaPreset,        20),
    META_STATUS_TABLE (VorrinMetaModels::HarmonizerMetaStatus,        11, VorrinMetaModels::HarmonizerMetaPreset),
    META_STATUS_TABLE (MetaModels::HarmonizerMetaStatus,              11, MetaModels::HarmonizerMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::OctaverMetaPreset,           64),
    META_PRESET_TABLE (VorrinMetaModels::SustainMetaPreset,           19),
    META_PRESET_TABLE (MetaModels::SustainMetaPreset,                 19),
    META_STATUS_TABLE (VorrinMetaModels::SustainMetaStatus,            4, VorrinMetaModels::SustainMetaPreset),
    META_STATUS_TABLE (MetaModels::SustainMetaStatus,                  4, MetaModels::SustainMetaPreset),
    META_PRESET_TABLE (DORVANE::LooperMetaPreset,                      1),
    META_PRESET_TABLE (DORVANE::AudioTapMetaPreset,                    1),
    META_PRESET_TABLE (DORVANEJ7::LooperMetaPreset,                    1),
    META_PRESET_TABLE (DORVANEJ7::AudioTapMetaPreset,                  1),
    META_PRESET_TABLE (DORVANEMINI::AudioTapMetaPreset,                1),
    META_PRESET_TABLE (DORVANEJ7::RouterMetaPreset,                    9),
    META_PRESET_TABLE (DORVANEEXTREME::RouterMetaPreset,               9),
    META_PRESET_TABLE (TAVRILMINI::RouterMetaPreset,                   9),
    META_PRESET_TABLE (BEXLINMINI::RouterMetaPreset,                   9),
    META_PRESET_TABLE (MURLOMINI::RouterMetaPreset,                    9),
    META_PRESET_TABLE (PLRMINI::RouterMetaPreset,                      9),
    META_PRESET_TABLE (DORVANEMINI::RouterMetaPreset,                  9),
    META_PRESET_TABLE (DORVANEJ7::DelayMetaPreset,                    20),
    META_PRESET_TABLE (DORVANEMINI::DelayMetaPreset,                  20),
    META_PRESET_TABLE (DORVANEEXTREME::DelayMetaPreset,               20),
    META_PRESET_TABLE (DORVANEJ7::ChorusMetaPreset,                   19),
    META_PRESET_TABLE (DORVANEEXTREME::ChorusMetaPreset,              19),
    META_PRESET_TABLE (TAVRIL::ChorusMetaPreset,                      19),
    META_PRESET_TABLE (TAVRILMINI::ChorusMetaPreset,                  19),
    META_PRESET_TABLE (BEXLIN::ChorusMetaPreset,                      19),
    META_PRESET_TABLE (BEXLINMINI::ChorusMetaPreset,                  19),
    META_PRESET_TABLE (MURLO::ChorusMetaPreset,                       19),
    META_PRESET_TABLE (MURLOMINI::ChorusMetaPreset,                   19),
    META_PRESET_TABLE (ZUNKA::ChorusMetaPreset,                       19),
    META_PRESET_TABLE (PLR::ChorusMetaPreset,                         19),
    META_PRESET_TABLE (PLRMINI::ChorusMetaPreset,                     19),
    META_PRESET_TABLE (DORVANEMINI::ChorusMetaPreset,                 19),
    META_PRESET_TABLE (HARNEL::ChorusMetaPreset,                      19),
    META_PRESET_TABLE (DORVANE::ChorusMetaPreset,                     19),
    META_PRESET_TABLE (TAVRIL::RouterMetaPreset,                       9),
    META_PRESET_TABLE (BEXLIN::RouterMetaPreset,                       9),
    META_PRESET_TABLE (MURLO::RouterMetaPreset,                        9),
    META_PRESET_TABLE (ZUNKA::RouterMetaPreset,                        9),
    META_PRESET_TABLE (PLR::RouterMetaPreset,                          9),
    META_PRESET_TABLE (GORLIN::RouterMetaPreset,                       9),
    META_PRESET_TABLE (HARNEL::RouterMetaPreset,                       9),
    META_PRESET_TABLE (DORVANE::RouterMetaPreset,                      9),
    META_PRESET_TABLE (PLRMINI::ReverbMetaPreset,                     21),
    META_PRESET_TABLE (PLR::ReverbMetaPreset,                         21),
    META_PRESET_TABLE (GORLIN::PhaserMetaPreset,                      14),
    META_PRESET_TABLE (HARNEL::UniVibeMetaPreset,                     16),
    META_PRESET_TABLE (RouterMetaPreset,                               7),
    META_PRESET_TABLE (MetaModels::RouterMetaPreset,                   7),
    META_PRESET_TABLE (CompGateMetaPreset,                            69),
    META_PRESET_TABLE (MetaModels::ExtndRouterMetaPreset,             14),
    META_PRESET_TABLE (MetaModels::AdvRouterExtTapTempoMetaPreset,    14),
    META_PRESET_TABLE (MetaModels::AdvRouterGlobalTapTempoMetaPreset, 14),
    META_PRESET_TABLE (MetaModels::AdvRouterVirDSMetaPreset,          14),
    META_PRESET_TABLE (MetaModels::AdvRouterExtTTVirDSMetaPreset,     14),
    META_PRESET_TABLE (MetaModels::AdvRouterMetaPreset,               14),
    META_STATUS_TABLE (MetaModels::ExtndRouterMetaStatus,             11, MetaModels::ExtndRouterMetaPreset),
    META_STATUS_TABLE (MetaModels::ReverbMetaStatus,                   2, MetaModels::ReverbMetaPreset),
    META_STATUS_TABLE (MetaModels::ModMetaStatus,                      2, MetaModels::ModMetaPreset),
    META_PRESET_TABLE (MetaModels::TremoloMetaPreset,                 21),
    META_STATUS_TABLE (MetaModels::AdvRouterExtTapTempoMetaStatus,    13, MetaModels::AdvRouterExtTapTempoMetaPreset),
    META_STATUS_TABLE (MetaModels::DelayMetaStatus,                    2, MetaModels::DelayMetaPreset),
    META_STATUS_TABLE (MetaModels::TapeDelayMetaStatus,                2, MetaModels::TapeDelayMetaPreset),
    META_STATUS_TABLE (MetaModels::LooperMetaStatus,                   4, MetaModels::LooperMetaPreset),
    META_STATUS_TABLE (MetaModels::AdvRouterGlobalTapTempoMetaStatus, 14, MetaModels::AdvRouterGlobalTapTempoMetaPreset),
    META_STATUS_TABLE (MetaModels::RouterMetaStatus,                  11, MetaModels::RouterMetaPreset),
    META_PRESET_TABLE (MetaModels::HarmonizerMetaPreset,              20),
    META_PRESET_TABLE (MetaModels::PSHMetaPreset,                     46),
    META_STATUS_TABLE (MetaModels::AdvRouterMetaStatus,               12, MetaModels::AdvRouterMetaPreset),
    META_STATUS_TABLE (MetaModels::AdvRouterVirDSMetaStatus,          13, MetaModels::AdvRouterVirDSMetaPreset),
    META_STATUS_TABLE (MetaModels::AdvRouterExtTTVirDSMetaStatus,     14, MetaModels::AdvRouterExtTTVirDSMetaPreset),
    META_PRESET_TABLE (MetaModels::InsertRouterMetaPreset,            17),
    META_STATUS_TABLE (MetaModels::InsertRouterMetaStatus,            13, MetaModels::InsertRouterMetaPreset),
    META_PRESET_TABLE (VorrinMetaModels::qv4715DelayMetaPreset,       44),
    META_STATUS_TABLE (VorrinMetaModels::qv4715DelayMetaStatus,        4, VorrinMetaModels::qv4715DelayMetaPreset),
    META_PRESET_TABLE (MetaModels::OverdubMetaPreset,                 39),
    META_STATUS_TABLE (MetaModels::OverdubMetaStatus,                  2, MetaModels::OverdubMetaPreset),
    META_PRESET_TABLE (DORVANE::DelayMetaPreset,                      20),
    META_PRESET_TABLE (MetaModels::DelayMetaPreset,                   27),
    META_PRESET_TABLE (MetaModels::ModMetaPreset,                     19),
    META_PRESET_TABLE (MetaModels::ReverbMetaPreset,                  20),
    META_PRESET_TABLE (MetaModels::TapeDelayMetaPreset,               20),
    META_PRESET_TABLE (MetaModels::AdvOctaverUpMetaPreset,            11),
    META_PRESET_TABLE (MetaModels::OctaverUpMetaPreset,               10),
    META_PRESET_TABLE (MetaModels::LooperMetaPreset,                   1),
    META_PRESET_TABLE (MetaModels::OctaverMetaPreset,                 64),
};
// clang-format on
} // namespace

#undef META_PRESET_TABLE
#undef META_STATUS_TABLE

// The array takes its bound from its rows, so this catches a row added or dropped by accident. A
// deliberate change has to update the number as well. It checks the number of rows, not the entry
// counts inside them or whether a table is listed twice.
static_assert (std::size (metaTables) == 121);

// Returns a view in row order without copying. The array has static storage, so the span and
// pointers to its records stay valid for the whole run, and the caller owns nothing.
std::span<const MetaTableInfo> allMetaTables()
{
    // The array converts to the span implicitly and brings its length along, so callers need no
    // separate row count.
    return metaTables;
}

// Matches by address, not by name or content. The argument must point to the first entry of a
// registered table; a pointer to a later entry or to a copy of the table gives nullptr. The result
// points into the directory itself and must not be deleted.
const MetaTableInfo* findMetaTable (const tVZQSpecProp* entries)
{
    // A null argument means that there is no table, so it gets the same answer as an unknown table
    // without a scan of the rows.
    if (entries == nullptr)
        return nullptr;

    // The loop variable has to be a reference, because its address is returned; with a copy the
    // pointer would dangle once the function ends. The scan is linear over 121 rows at most, and
    // if two rows held the same address, the earlier one would win.
    for (const auto& table : metaTables)
        if (table.entries == entries)
            return &table;

    // An unregistered table is an ordinary outcome here, so callers have to test the result before
    // using it.
    return nullptr;
}

// Status ids carry on where the preset ids stop, so the first id equals the number of preset
// entries. For the status table of MetaModels::OctaverUpMetaPreset, which has 10 entries, the
// result is 10. The status table's own count plays no part.
int firstMetaTableId (const MetaTableInfo& table)
{
    // A null link marks a preset table, whose ids start at 0. Such a table needs no lookup.
    if (table.presetTable == nullptr)
        return 0;

    // The record stores the address of the preset entries and not their count, so the count has to
    // come from the preset's own row. This keeps each preset count in one place for all the status
    // tables that depend on it.
    const auto* preset = findMetaTable (table.presetTable);
    // A preset without a row of its own also yields 0, the same answer as for a preset table, and
    // the caller cannot tell the two apart. When adding a status table, register its preset table
    // too, or its ids will start at 0 and overlap the preset ids.
    return preset != nullptr ? preset->count : 0;
}
