// Meta tables of the older pedal models, one namespace each, and the four tables of the compressor and
// noise-gate pedals.
#include "templates/MetaTables.h"
#include "templates/meta/MetaLabels.h"
#include "templates/meta/MetaShapes.h"
#include "templates/meta/SharedMetaEntries.h"

using MetaShapes::choice;
using MetaShapes::endOfTable;
using MetaShapes::ranged;

// clang-format off

constinit const tVZQSpecProp LimiterMetaPreset[] {
    // The macro supplies everything between the braces, so the entry that ends the table has to
    // come from it as well; tables written out by hand add endOfTable() themselves. constinit
    // makes the compiler reject an entry that would need code at start-up, which keeps the table
    // readable from other files' static initialisers.
    META_LIMITER_PRESET
};

// Written out instead of taken from META_LIMITER_PRESET, so an edit to that macro does not reach
// these four entries. An effect using this table can claim at most 4 preset parameters, because
// entry 4 is the terminator.
constinit const tVZQSpecProp LimiterLowThresholdMetaPreset[] {
    // The second argument is the parameter number and has to equal the entry's position, since
    // preset parameter p is read as entry p: Limiter Threshold is number 2 and stands third.
    // Inserting an entry in the middle means renumbering all that follow, and it shifts which
    // preset value each of them describes.
    ranged ("Limiter Attack",      0,      0,     10, MetaShapes::millisecondsTenths),
    ranged ("Limiter Release",     1,      0,    500, MetaShapes::millisecondsOneDecimal),
    ranged ("Limiter Threshold",   2,    -30,      0, MetaShapes::gainDbOneDecimal),
    choice ("Enable/disable",      3, MetaLabels::offOn),
    endOfTable(),
};

// This one lives in the global namespace, while several pedal namespaces define their own
// RouterMetaPreset. Inside such a namespace the unqualified name finds the pedal's table and hides
// this one, so qualify the name wherever both are meant to be reachable.
constinit const tVZQSpecProp RouterMetaPreset[] {
    META_DYNAMICS_ROUTER_PRESET
};

// Holds 69 preset parameters, 0 to 68. Names repeat within the table: Threshold Low is both 21 and
// 45, Ratio Low both 29 and 53. Identify an entry by its number, because a search by name stops at
// the first of the two.
constinit const tVZQSpecProp CompGateMetaPreset[] {
    // From 13 on the entries form fourteen groups of four, ordered low, mid, high, all, so a
    // number is 13 + 4 * group + band with both counted from 0. Group 10, band 2 gives 13 + 40 + 2
    // = 55, the second Ratio High. The ratios at 29 to 32 use compressionRatio and those at 53 to
    // 56 use expansionRatio, so the two groups are not interchangeable despite their equal names.
    choice ("X-Over Low",                 0, MetaLabels::crossoverFrequency),
    choice ("X-Over high",                1, MetaLabels::crossoverFrequency),
    ranged ("Blend Low",                  2,      0,    100, MetaShapes::percent),
    ranged ("Blend Mid",                  3,      0,    100, MetaShapes::percent),
    ranged ("Blend High",                 4,      0,    100, MetaShapes::percent),
    ranged ("Blend All",                  5,      0,    100, MetaShapes::percent),
    choice ("Auto-Makeup Gain",           6, MetaLabels::offOn),
    ranged ("Level Low",                  7,    -48,     48, MetaShapes::gainHalfDb),
    ranged ("Level Mid",                  8,    -48,     48, MetaShapes::gainHalfDb),
    ranged ("Level High",                 9,    -48,     48, MetaShapes::gainHalfDb),
    ranged ("Level All",                 10,    -48,     48, MetaShapes::gainHalfDb),
    ranged ("Cpr.Auto Makeup RefLevel",  11,      0,    100, MetaShapes::gainHalfDbCentred),
    ranged ("Work Level",                12,    -60,      0, MetaShapes::gainHalfDb),
    ranged ("Exp. Knee Floor Lo",        13,   -120,      0, MetaShapes::gainHalfDb),
    ranged ("Exp. Knee Floor Mi",        14,   -120,      0, MetaShapes::gainHalfDb),
    ranged ("Exp. Knee Floor Hi",        15,   -120,      0, MetaShapes::gainHalfDb),
    ranged ("Exp. Knee Floor All",       16,   -120,      0, MetaShapes::gainHalfDb),
    ranged ("Damping Low",               17,    -49,      0, MetaShapes::levelHalfDb),
    ranged ("Damping Mid",               18,    -49,      0, MetaShapes::levelHalfDb),
    ranged ("Damping High",              19,    -49,      0, MetaShapes::levelHalfDb),
    ranged ("Damping All",               20,    -49,      0, MetaShapes::levelHalfDb),
    ranged ("Threshold Low",             21,   -120,      0, MetaShapes::gainHalfDb),
    ranged ("Threshold Mid",             22,   -120,      0, MetaShapes::gainHalfDb),
    ranged ("Threshold High",            23,   -120,      0, MetaShapes::gainHalfDb),
    ranged ("Threshold All",             24,   -120,      0, MetaShapes::gainHalfDb),
    ranged ("Exp. Knee Lo",              25,      0,     40, MetaShapes::gainHalfDb),
    ranged ("Exp. Knee Mi",              26,      0,     40, MetaShapes::gainHalfDb),
    ranged ("Exp. Knee Hi",              27,      0,     40, MetaShapes::gainHalfDb),
    ranged ("Exp. Knee All",             28,      0,     40, MetaShapes::gainHalfDb),
    choice ("Ratio Low",                 29, MetaLabels::compressionRatio),
    choice ("Ratio Mid",                 30, MetaLabels::compressionRatio),
    choice ("Ratio High",                31, MetaLabels::compressionRatio),
    choice ("Ratio All",                 32, MetaLabels::compressionRatio),
    choice ("Attack Low",                33, MetaLabels::compressorAttack),
    choice ("Attack Mid",                34, MetaLabels::compressorAttack),
    choice ("Attack High",               35, MetaLabels::compressorAttack),
    choice ("Attack All",                36, MetaLabels::compressorAttack),
    ranged ("Hold Low",                  37,      0,    500, MetaShapes::milliseconds),
    ranged ("Hold Mid",                  38,      0,    500, MetaShapes::milliseconds),
    ranged ("Hold High",                 39,      0,    500, MetaShapes::milliseconds),
    ranged ("Hold All",                  40,      0,    500, MetaShapes::milliseconds),
    choice ("Release Low",               41, MetaLabels::compressorRelease),
    choice ("Release Mid",               42, MetaLabels::compressorRelease),
    choice ("Release High",              43, MetaLabels::compressorRelease),
    choice ("Release All",               44, MetaLabels::compressorRelease),
    ranged ("Threshold Low",             45,   -120,      0, MetaShapes::gainHalfDb),
    ranged ("Threshold Mid",             46,   -120,      0, MetaShapes::gainHalfDb),
    ranged ("Threshold High",            47,   -120,      0, MetaShapes::gainHalfDb),
    ranged ("Threshold All",             48,   -120,      0, MetaShapes::gainHalfDb),
    ranged ("Knee Low",                  49,      0,     40, MetaShapes::gainHalfDb),
    ranged ("Knee Mid",                  50,      0,     40, MetaShapes::gainHalfDb),
    ranged ("Knee High",                 51,      0,     40, MetaShapes::gainHalfDb),
    ranged ("Knee All",                  52,      0,     40, MetaShapes::gainHalfDb),
    choice ("Ratio Low",                 53, MetaLabels::expansionRatio),
    choice ("Ratio Mid",                 54, MetaLabels::expansionRatio),
    choice ("Ratio High",                55, MetaLabels::expansionRatio),
    choice ("Ratio All",                 56, MetaLabels::expansionRatio),
    choice ("Attack Low",                57, MetaLabels::compressorAttack),
    choice ("Attack Mid",                58, MetaLabels::compressorAttack),
    choice ("Attack High",               59, MetaLabels::compressorAttack),
    choice ("Attack All",                60, MetaLabels::compressorAttack),
    ranged ("Hold Low",                  61,      0,    500, MetaShapes::milliseconds),
    ranged ("Hold Mid",                  62,      0,    500, MetaShapes::milliseconds),
    ranged ("Hold High",                 63,      0,    500, MetaShapes::milliseconds),
    ranged ("Hold All",                  64,      0,    500, MetaShapes::milliseconds),
    choice ("Release Low",               65, MetaLabels::compressorRelease),
    choice ("Release Mid",               66, MetaLabels::compressorRelease),
    choice ("Release High",              67, MetaLabels::compressorRelease),
    choice ("Release All",               68, MetaLabels::compressorRelease),
    endOfTable(),
};

namespace DORVANE
{
// Five tables in this file expand this macro, and each is an array with its own address. Comparing
// pointers would call them different; canAssumeThatTheseMetaModelsAreAlike looks at the names
// instead.
constinit const tVZQSpecProp LooperMetaPreset[] {
    META_NO_FUNCTION_PRESET
};

// Separate from LooperMetaPreset although both expand the same macro, so either can be given
// entries of its own without changing the other.
constinit const tVZQSpecProp AudioTapMetaPreset[] {
    META_NO_FUNCTION_PRESET
};

// Fourteen pedal namespaces in this file build their chorus table from this macro. A change to the
// macro changes all of them together; a pedal that has to differ needs its entries written out
// here.
constinit const tVZQSpecProp ChorusMetaPreset[] {
    META_PEDAL_CHORUS_PRESET
};

// Eight pedals here use this router macro and seven use META_COMPACT_ROUTER_PRESET. Check which of
// the two a pedal has before relying on a router parameter number.
constinit const tVZQSpecProp RouterMetaPreset[] {
    META_PEDAL_ROUTER_PRESET
};

// Entries 0 to 18 equal those of DORVANEEXTREME::DelayMetaPreset; only number 19 differs,
// (Reserved) here and Subdiv there. Comparing the two with a count of 20 therefore fails at k =
// 19, while a count of 19 reports them alike.
constinit const tVZQSpecProp DelayMetaPreset[] {
    // The zero-to-zero limits of entry 19 leave it a single value, but the entry still occupies a
    // number. Dropping it would reduce the table to 19 preset parameters and move the first status
    // number from 20 to 19.
    choice ("Subtype",                     0, MetaLabels::pedalDelayType),
    choice ("Off On",                      1, MetaLabels::offOn),
    ranged ("Delay Time",                  2,      0,   7000, MetaShapes::milliseconds),
    ranged ("Delay2 (DUAL)",               3,      0,   7000, MetaShapes::milliseconds),
    ranged ("Feedback",                    4,      0,    120, MetaShapes::percent),
    ranged ("Fb2 (DUAL)",                  5,      0,    120, MetaShapes::percent),
    ranged ("Saturation",                  6,      0,     24, MetaShapes::gainDb),
    ranged ("FB HiCut",                    7,      0,     60, MetaShapes::cutoff),
    ranged ("FB LoCut",                    8,      0,     60, MetaShapes::cutoff),
    ranged ("Panning",                     9,   -100,    100, MetaShapes::number),
    ranged ("Pan2",                       10,   -100,    100, MetaShapes::number),
    ranged ("Mix",                        11,      0,    100, MetaShapes::percent),
    ranged ("Output Level",               12,   -100,     12, MetaShapes::gainDb),
    ranged ("Width",                      13,      0,    100, MetaShapes::percent),
    ranged ("Offset",                     14,      0,    100, MetaShapes::number),
    ranged ("Dynamic Delay Sensitivity",  15,      0,    100, MetaShapes::numberOneDecimal),
    ranged ("Damping",                    16,      0,     24, MetaShapes::gainDb),
    ranged ("Release Time",               17,      0,   2000, MetaShapes::milliseconds),
    ranged ("Reverse Delay Time",         18,      0,   2000, MetaShapes::milliseconds),
    ranged ("(Reserved)",                 19,      0,      0, MetaShapes::number),
    endOfTable(),
};
} // namespace DORVANE

namespace DORVANEJ7
{
constinit const tVZQSpecProp LooperMetaPreset[] {
    META_NO_FUNCTION_PRESET
};

constinit const tVZQSpecProp AudioTapMetaPreset[] {
    META_NO_FUNCTION_PRESET
};

// Takes the compact router macro, unlike DORVANE, so router numbers should not be carried over
// from that pedal unchecked.
constinit const tVZQSpecProp RouterMetaPreset[] {
    META_COMPACT_ROUTER_PRESET
};

// DORVANEMINI expands the same macro, so the two delay tables have equal entries and an edit to
// the macro reaches both pedals.
constinit const tVZQSpecProp DelayMetaPreset[] {
    META_J7_DELAY_PRESET
};

constinit const tVZQSpecProp ChorusMetaPreset[] {
    META_PEDAL_CHORUS_PRESET
};
} // namespace DORVANEJ7

namespace DORVANEMINI
{
constinit const tVZQSpecProp AudioTapMetaPreset[] {
    META_NO_FUNCTION_PRESET
};

// Has the same contents as the router table of DORVANEJ7, and the delay and chorus tables below
// match that pedal too; this namespace just has no looper table.
constinit const tVZQSpecProp RouterMetaPreset[] {
    META_COMPACT_ROUTER_PRESET
};

constinit const tVZQSpecProp DelayMetaPreset[] {
    META_J7_DELAY_PRESET
};

constinit const tVZQSpecProp ChorusMetaPreset[] {
    META_PEDAL_CHORUS_PRESET
};
} // namespace DORVANEMINI

namespace DORVANEEXTREME
{
constinit const tVZQSpecProp RouterMetaPreset[] {
    META_COMPACT_ROUTER_PRESET
};

// A full copy of the DORVANE delay table except for its last entry. The two share no macro, so a
// change to a common entry has to be made in both places to keep them matching.
constinit const tVZQSpecProp DelayMetaPreset[] {
    // Number 19 is a choice here, with labels from delaySubdivision, where DORVANE allows nothing
    // but 0. A value stored for this pedal may thus lie outside the limits of the DORVANE table.
    choice ("Subtype",                     0, MetaLabels::pedalDelayType),
    choice ("Off On",                      1, MetaLabels::offOn),
    ranged ("Delay Time",                  2,      0,   7000, MetaShapes::milliseconds),
    ranged ("Delay2 (DUAL)",               3,      0,   7000, MetaShapes::milliseconds),
    ranged ("Feedback",                    4,      0,    120, MetaShapes::percent),
    ranged ("Fb2 (DUAL)",                  5,      0,    120, MetaShapes::percent),
    ranged ("Saturation",                  6,      0,     24, MetaShapes::gainDb),
    ranged ("FB HiCut",                    7,      0,     60, MetaShapes::cutoff),
    ranged ("FB LoCut",                    8,      0,     60, MetaShapes::cutoff),
    ranged ("Panning",                     9,   -100,    100, MetaShapes::number),
    ranged ("Pan2",                       10,   -100,    100, MetaShapes::number),
    ranged ("Mix",                        11,      0,    100, MetaShapes::percent),
    ranged ("Output Level",               12,   -100,     12, MetaShapes::gainDb),
    ranged ("Width",                      13,      0,    100, MetaShapes::percent),
    ranged ("Offset",                     14,      0,    100, MetaShapes::number),
    ranged ("Dynamic Delay Sensitivity",  15,      0,    100, MetaShapes::numberOneDecimal),
    ranged ("Damping",                    16,      0,     24, MetaShapes::gainDb),
    ranged ("Release Time",               17,      0,   2000, MetaShapes::milliseconds),
    ranged ("Reverse Delay Time",         18,      0,   2000, MetaShapes::milliseconds),
    choice ("Subdiv",                     19, MetaLabels::delaySubdivision),
    endOfTable(),
};

constinit const tVZQSpecProp ChorusMetaPreset[] {
    META_PEDAL_CHORUS_PRESET
};
} // namespace DORVANEEXTREME

namespace TAVRILMINI
{
// TAVRILMINI, BEXLINMINI and MURLOMINI each hold the same pair of tables, compact router and
// chorus. Their contents cannot tell the pedals apart; only the namespace does.
constinit const tVZQSpecProp RouterMetaPreset[] {
    META_COMPACT_ROUTER_PRESET
};

constinit const tVZQSpecProp ChorusMetaPreset[] {
    META_PEDAL_CHORUS_PRESET
};
} // namespace TAVRILMINI

namespace BEXLINMINI
{
constinit const tVZQSpecProp RouterMetaPreset[] {
    META_COMPACT_ROUTER_PRESET
};

constinit const tVZQSpecProp ChorusMetaPreset[] {
    META_PEDAL_CHORUS_PRESET
};
} // namespace BEXLINMINI

namespace MURLOMINI
{
constinit const tVZQSpecProp RouterMetaPreset[] {
    META_COMPACT_ROUTER_PRESET
};

constinit const tVZQSpecProp ChorusMetaPreset[] {
    META_PEDAL_CHORUS_PRESET
};
} // namespace MURLOMINI

namespace PLRMINI
{
constinit const tVZQSpecProp RouterMetaPreset[] {
    META_COMPACT_ROUTER_PRESET
};

constinit const tVZQSpecProp ChorusMetaPreset[] {
    META_PEDAL_CHORUS_PRESET
};

// PLR::ReverbMetaPreset expands the same macro, so the mini and the full pedal agree on the reverb
// parameters even though their routers come from different macros.
constinit const tVZQSpecProp ReverbMetaPreset[] {
    META_PLR_REVERB_PRESET
};
} // namespace PLRMINI

namespace TAVRIL
{
constinit const tVZQSpecProp ChorusMetaPreset[] {
    META_PEDAL_CHORUS_PRESET
};

// TAVRIL, BEXLIN, MURLO and ZUNKA all pair this router with the shared chorus table, in contrast
// to the compact router of the mini pedals.
constinit const tVZQSpecProp RouterMetaPreset[] {
    META_PEDAL_ROUTER_PRESET
};
} // namespace TAVRIL

namespace BEXLIN
{
constinit const tVZQSpecProp ChorusMetaPreset[] {
    META_PEDAL_CHORUS_PRESET
};

constinit const tVZQSpecProp RouterMetaPreset[] {
    META_PEDAL_ROUTER_PRESET
};
} // namespace BEXLIN

namespace MURLO
{
constinit const tVZQSpecProp ChorusMetaPreset[] {
    META_PEDAL_CHORUS_PRESET
};

constinit const tVZQSpecProp RouterMetaPreset[] {
    META_PEDAL_ROUTER_PRESET
};
} // namespace MURLO

namespace ZUNKA
{
constinit const tVZQSpecProp ChorusMetaPreset[] {
    META_PEDAL_CHORUS_PRESET
};

constinit const tVZQSpecProp RouterMetaPreset[] {
    META_PEDAL_ROUTER_PRESET
};
} // namespace ZUNKA

namespace PLR
{
constinit const tVZQSpecProp ChorusMetaPreset[] {
    META_PEDAL_CHORUS_PRESET
};

constinit const tVZQSpecProp RouterMetaPreset[] {
    META_PEDAL_ROUTER_PRESET
};

// An edit to this macro also changes PLRMINI.
constinit const tVZQSpecProp ReverbMetaPreset[] {
    META_PLR_REVERB_PRESET
};
} // namespace PLR

namespace HARNEL
{
constinit const tVZQSpecProp ChorusMetaPreset[] {
    META_PEDAL_CHORUS_PRESET
};

constinit const tVZQSpecProp RouterMetaPreset[] {
    META_PEDAL_ROUTER_PRESET
};

// Sixteen preset parameters, 0 to 15, so status numbers of an effect that uses the whole table
// begin at 16.
constinit const tVZQSpecProp UniVibeMetaPreset[] {
    // Limits and shape belong together and have to be copied as a pair. Hicut Freq runs to 136
    // with cutoffFine, while Hicut FB Freq in the GORLIN phaser runs to 60 with cutoff, so a raw
    // 60 is the top of one range and less than half of the other.
    ranged ("Default Speed",       0,      7,    208, MetaShapes::speed),
    choice ("High Speed Enable",   1, MetaLabels::offOn),
    ranged ("High Speed",          2,      7,    208, MetaShapes::speed),
    choice ("Subtype",             3, MetaLabels::vibeSubtype),
    ranged ("Attack",              4,      5,    500, MetaShapes::secondsHundredths),
    ranged ("Release",             5,      5,    500, MetaShapes::secondsHundredths),
    ranged ("Depth",               6,      0,  10000, MetaShapes::percentHundredths),
    ranged ("Mix",                 7,      0,    100, MetaShapes::percent),
    choice ("PhaRevLeft",          8, MetaLabels::offOn),
    choice ("PhaRevRight",         9, MetaLabels::offOn),
    ranged ("Out Level",          10,   -100,     12, MetaShapes::gainDb),
    ranged ("Feedback",           11,      0,    100, MetaShapes::percent),
    ranged ("Hicut Freq",         12,      0,    136, MetaShapes::cutoffFine),
    ranged ("Hicut Damp",         13,   -100,      0, MetaShapes::levelDbWhole),
    ranged ("Boost",              14,      0,     24, MetaShapes::gainDb),
    ranged ("Drive",              15,      0,     24, MetaShapes::gainDb),
    endOfTable(),
};
} // namespace HARNEL

namespace GORLIN
{
// GORLIN has a phaser table in place of the chorus table that the other pedal namespaces here
// define.
constinit const tVZQSpecProp RouterMetaPreset[] {
    META_PEDAL_ROUTER_PRESET
};

constinit const tVZQSpecProp PhaserMetaPreset[] {
    // The left and right orders take their labels from two separate lists, so a change to the
    // choices of one channel has to be checked against the other.
    choice ("Order Left",      0, MetaLabels::phaserOrderLeftNamed),
    choice ("Order Right",     1, MetaLabels::phaserOrderRightNamed),
    ranged ("Speed",           2,      7,    208, MetaShapes::speed),
    ranged ("Depth",           3,      0,  10000, MetaShapes::percentHundredths),
    ranged ("PhaFB",           4,   -100,    100, MetaShapes::percent),
    choice ("Range",           5, MetaLabels::lowHigh),
    choice ("PhaRevLeft",      6, MetaLabels::offOn),
    choice ("PhaRevRight",     7, MetaLabels::offOn),
    ranged ("Mix",             8,      0,    100, MetaShapes::percent),
    ranged ("OutLev",          9,   -100,     12, MetaShapes::gainDb),
    ranged ("Hicut FB Freq",  10,      0,     60, MetaShapes::cutoff),
    ranged ("Hicut FB Damp",  11,   -100,      0, MetaShapes::levelDbWhole),
    ranged ("FB Drive",       12,      0,     24, MetaShapes::gainDb),
    choice ("Mix Mono",       13, MetaLabels::offOn),
    endOfTable(),
};
} // namespace GORLIN
// clang-format on
