// Entries of the meta tables that several device families share word for word. Each family keeps a
// table of its own (tables are told apart by address), filled from one of these lists so the copies
// cannot drift apart. Expanded inside the table sources, which bring choice, ranged and endOfTable
// into scope.
#pragma once

// clang-format off

#define META_ADV_OCTAVER_UP_STATUS                 \
    choice ("Unused",  11, MetaLabels::offOn),     \
    endOfTable(),

// Four entries with ids 0 to 3; here and in the other preset lists an entry's id equals its place
// in the list. A new parameter therefore goes after the last entry and before endOfTable(), since
// an insertion further up would renumber everything behind it. The list ends with its terminator,
// so nothing placed after the expansion would count as part of the table.
#define META_LIMITER_PRESET                                                                    \
    ranged ("Limiter Attack",      0,      0,     10, MetaShapes::millisecondsTenths),         \
    ranged ("Limiter Release",     1,      0,    500, MetaShapes::millisecondsOneDecimal),     \
    ranged ("Limiter Threshold",   2,    -30,     11, MetaShapes::gainDbOneDecimal),           \
    choice ("Enable/disable",      3, MetaLabels::offOn),                                      \
    endOfTable(),

// Nineteen entries, ids 0 to 18. The low and high filter blocks hold the same six fields in the
// same order with the same ranges, so each high field sits six ids above its low twin: Flt Lo Gain
// is 9 and Flt Hi Gain is 15. A range changed in one block usually belongs in the other too. An
// added entry also shifts META_SUSTAIN_STATUS.
#define META_SUSTAIN_PRESET                                                             \
    choice ("Enable",             0, MetaLabels::offOn),                                \
    ranged ("Dry Level",          1,  -1000,      0, MetaShapes::levelTenthDb),         \
    ranged ("Wet Level",          2,  -1000,      0, MetaShapes::levelTenthDb),         \
    ranged ("Decay",              3,     20,  20000, MetaShapes::seconds),              \
    ranged ("Fade In",            4,     20,  20000, MetaShapes::seconds),              \
    ranged ("Inf.Damp",           5,   -100,      0, MetaShapes::levelDbWhole),         \
    choice ("Layers",             6, MetaLabels::sustainLayers),                        \
    choice ("Flt Lo Type",        7, MetaLabels::eqType),                               \
    ranged ("Flt Lo Freq",        8,      0,     60, MetaShapes::cutoff),               \
    ranged ("Flt Lo Gain",        9,    -20,     20, MetaShapes::gainDb),               \
    ranged ("Flt Lo BW",         10,     10,   1000, MetaShapes::numberHundredths),     \
    choice ("Flt Lo Slope",      11, MetaLabels::eqSlope),                              \
    ranged ("Flt Lo Cut Order",  12,      1,      2, MetaShapes::number),               \
    choice ("Flt Hi Type",       13, MetaLabels::eqType),                               \
    ranged ("Flt Hi Freq",       14,      0,     60, MetaShapes::cutoff),               \
    ranged ("Flt Hi Gain",       15,    -20,     20, MetaShapes::gainDb),               \
    ranged ("Flt Hi BW",         16,     10,   1000, MetaShapes::numberHundredths),     \
    choice ("Flt Hi Slope",      17, MetaLabels::eqSlope),                              \
    ranged ("Flt Hi Cut Order",  18,      1,      2, MetaShapes::number),               \
    endOfTable(),

// The ids go on where META_SUSTAIN_PRESET stops: its 19 entries take 0 to 18, so the first id here
// is 19. firstMetaTableId() gives a status table's first id as the entry count of its preset
// table, so one more preset entry means raising all four ids here by one, to 20 through 23.
#define META_SUSTAIN_STATUS                                                \
    choice ("Footswitch Mode",     19, MetaLabels::latchingMomentary),     \
    choice ("Footswitch State",    20, MetaLabels::footswitchState),       \
    choice ("Is Algo Engaged?",    21, MetaLabels::offOn),                 \
    choice ("Audio Flush Toggle",  22, MetaLabels::aB),                    \
    endOfTable(),

// A single entry with id 0, so a table filled from this list has a count of 1 and is not empty. A
// status table that continues its numbering has to start at id 1.
#define META_NO_FUNCTION_PRESET                        \
    choice ("NOFUNCTION",   0, MetaLabels::noUse),     \
    endOfTable(),

// Nine entries in two parallel groups: ids 0 to 3 and ids 4 to 7 carry the same four settings, so
// a setting and its counterpart lie four apart, as with In Level Bypassed at 0 and In Level at 4.
// FX level at 8 has no counterpart. The first eight entries match META_PEDAL_ROUTER_PRESET word
// for word and have to be changed in both lists.
#define META_COMPACT_ROUTER_PRESET                                                                    \
    ranged ("In Level Bypassed",                    0,   -100,      0, MetaShapes::levelDb),          \
    ranged ("Out Level Bypassed",                   1,   -100,      0, MetaShapes::levelDb),          \
    choice ("Kill dry Bypassed",                    2, MetaLabels::offOn),                            \
    ranged ("FX chain mix Bypassed",                3,      0,    100, MetaShapes::percentPlain),     \
    ranged ("In Level",                             4,   -100,      0, MetaShapes::levelDb),          \
    ranged ("Out Level UnBypassed",                 5,   -100,      0, MetaShapes::levelDb),          \
    choice ("Kill dry (while effect is engaged)",   6, MetaLabels::offOn),                            \
    ranged ("FX chain mix UnBypassed",              7,      0,    100, MetaShapes::percentPlain),     \
    ranged ("FX level",                             8,   -100,      0, MetaShapes::levelDb),          \
    endOfTable(),

// Twenty entries, ids 0 to 19. Ids 2 and 3, 4 and 5, and 9 and 10 are pairs with equal ranges. The
// limits belong to the entry and cannot be told from the shape: Delay Time runs to 7000 but
// Reverse Delay Time only to 2000, both in milliseconds, and the two feedbacks reach 120 where Mix
// and Width, also percent, end at 100.
#define META_J7_DELAY_PRESET                                                                     \
    choice ("Subtype",                     0, MetaLabels::pedalDelayType),                       \
    choice ("Off On",                      1, MetaLabels::offOn),                                \
    ranged ("Delay Time",                  2,      0,   7000, MetaShapes::milliseconds),         \
    ranged ("Delay2 (DUAL)",               3,      0,   7000, MetaShapes::milliseconds),         \
    ranged ("Feedback",                    4,      0,    120, MetaShapes::percent),              \
    ranged ("Fb2 (DUAL)",                  5,      0,    120, MetaShapes::percent),              \
    ranged ("Saturation",                  6,      0,     24, MetaShapes::gainDb),               \
    ranged ("FB HiCut",                    7,      0,     60, MetaShapes::cutoff),               \
    ranged ("FB LoCut",                    8,      0,     60, MetaShapes::cutoff),               \
    ranged ("Panning",                     9,   -100,    100, MetaShapes::number),               \
    ranged ("Pan2",                       10,   -100,    100, MetaShapes::number),               \
    ranged ("Mix",                        11,      0,    100, MetaShapes::percent),              \
    ranged ("Output Level",               12,   -100,     12, MetaShapes::gainDb),               \
    ranged ("Width",                      13,      0,    100, MetaShapes::percent),              \
    ranged ("Offset",                     14,      0,    100, MetaShapes::number),               \
    ranged ("Dynamic Delay Sensitivity",  15,      0,    100, MetaShapes::numberOneDecimal),     \
    ranged ("Damping",                    16,      0,     24, MetaShapes::gainDb),               \
    ranged ("Release Time",               17,      0,   2000, MetaShapes::milliseconds),         \
    ranged ("Reverse Delay Time",         18,      0,   2000, MetaShapes::milliseconds),         \
    choice ("Subdiv",                     19, MetaLabels::subdivisionShort),                     \
    endOfTable(),

// Nineteen entries, ids 0 to 18. The three depths and three delay times are numbered from 1, so
// Depth n has id 4 + n and Delay Time n has id 10 + n: Depth 2 is 6 and Delay Time 2 is 12. Zero
// is not a valid filler for every entry, because Speed starts at 7 and the delay times at 100.
// Full scale differs as well: 100 for Mix, 10000 for the depths.
#define META_PEDAL_CHORUS_PRESET                                                                   \
    choice ("Modulation Type",        0, MetaLabels::modulationType),                              \
    choice ("Modulation Active",      1, MetaLabels::offOn),                                       \
    ranged ("Through-Zero-Flanger",   2,      0,   1023, MetaShapes::linearGain),                  \
    choice ("LFO Waveform",           3, MetaLabels::lfoWaveform),                                 \
    ranged ("Speed",                  4,      7,    208, MetaShapes::speed),                       \
    ranged ("Depth 1",                5,      0,  10000, MetaShapes::percentHundredths),           \
    ranged ("Depth 2",                6,      0,  10000, MetaShapes::percentHundredths),           \
    ranged ("Depth 3",                7,      0,  10000, MetaShapes::percentHundredths),           \
    ranged ("HiCut",                  8,      0,     60, MetaShapes::cutoff),                      \
    ranged ("Mix",                    9,      0,    100, MetaShapes::percent),                     \
    ranged ("Output Level",          10,   -100,     12, MetaShapes::gainDb),                      \
    ranged ("Delay Time 1",          11,    100,  50000, MetaShapes::millisecondsThousandths),     \
    ranged ("Delay Time 2",          12,    100,  50000, MetaShapes::millisecondsThousandths),     \
    ranged ("Delay Time 3",          13,    100,  50000, MetaShapes::millisecondsThousandths),     \
    choice ("Golden Ratio",          14, MetaLabels::offOn),                                       \
    choice ("PhaRev",                15, MetaLabels::offOn),                                       \
    ranged ("Feedback",              16,   -100,    100, MetaShapes::number),                      \
    ranged ("Feedback HiCut",        17,      0,     60, MetaShapes::cutoff),                      \
    ranged ("Vib Ramp Time",         18,      0,    100, MetaShapes::number),                      \
    endOfTable(),

// Differs from META_COMPACT_ROUTER_PRESET in id 8 alone, which here is a reserved entry whose
// range 0 to 0 admits one value. It keeps the count at nine, so both lists lead to the same first
// status id, 9. Code that handles both families must not treat id 8 as a level here.
#define META_PEDAL_ROUTER_PRESET                                                                      \
    ranged ("In Level Bypassed",                    0,   -100,      0, MetaShapes::levelDb),          \
    ranged ("Out Level Bypassed",                   1,   -100,      0, MetaShapes::levelDb),          \
    choice ("Kill dry Bypassed",                    2, MetaLabels::offOn),                            \
    ranged ("FX chain mix Bypassed",                3,      0,    100, MetaShapes::percentPlain),     \
    ranged ("In Level",                             4,   -100,      0, MetaShapes::levelDb),          \
    ranged ("Out Level UnBypassed",                 5,   -100,      0, MetaShapes::levelDb),          \
    choice ("Kill dry (while effect is engaged)",   6, MetaLabels::offOn),                            \
    ranged ("FX chain mix UnBypassed",              7,      0,    100, MetaShapes::percentPlain),     \
    ranged ("(Reserved)",                           8,      0,      0, MetaShapes::number),           \
    endOfTable(),

// Twenty-one entries, ids 0 to 20. The two reserved entries hold their places with the range 0 to
// 0: without the one at 7, Mod On/off and all that follows would move down by one, and without the
// one at 20 a status table would have to start at 20 instead of 21. Both bear the same name, so a
// lookup by name cannot tell them apart; the id can.
#define META_PLR_REVERB_PRESET                                                            \
    ranged ("Decay",               0,     20,  20000, MetaShapes::seconds),               \
    ranged ("PreDelayShort",       1,      0,    500, MetaShapes::milliseconds),          \
    ranged ("PreDelayLong",        2,      0,   2000, MetaShapes::milliseconds),          \
    ranged ("Diffuse",             3,      0,    100, MetaShapes::percent),               \
    ranged ("LoColor",             4,    -24,     24, MetaShapes::gainDb),                \
    ranged ("HiColor",             5,    -24,     24, MetaShapes::gainDb),                \
    ranged ("HiFactor",            6,     10,   1000, MetaShapes::numberHundredths),      \
    ranged ("Reserved",            7,      0,      0, MetaShapes::number),                \
    choice ("Mod On/off",          8, MetaLabels::offOn),                                 \
    ranged ("Modulation Rate",     9,     10,   1000, MetaShapes::numberHundredths),      \
    ranged ("Modulation Depth",   10,      0,  10000, MetaShapes::percentHundredths),     \
    ranged ("Early",              11,    -49,      0, MetaShapes::levelHalfDb),           \
    ranged ("Reverb",             12,    -49,      0, MetaShapes::levelHalfDb),           \
    ranged ("Dry",                13,    -49,      0, MetaShapes::levelHalfDb),           \
    choice ("RevType",            14, MetaLabels::reverbType),                            \
    choice ("Dynamix Mode",       15, MetaLabels::dynamixMode),                           \
    ranged ("Dynamix Threshold",  16,    -49,      0, MetaShapes::levelHalfDb),           \
    ranged ("Dynamix Damp",       17,    -49,      0, MetaShapes::levelHalfDb),           \
    ranged ("Dynamix attack",     18,      0,   1000, MetaShapes::milliseconds),          \
    ranged ("Dynamix Relase",     19,     20,  20000, MetaShapes::seconds),               \
    ranged ("Reserved",           20,      0,      0, MetaShapes::number),                \
    endOfTable(),

// Seven entries, ids 0 to 6, with no kill-dry switches. That moves the later ids against the
// compact and pedal routers: In Level is 3 here but 4 there, and FX level is 6 here but 8 in the
// compact list. An id is meaningful only together with its own table, even where the names agree.
#define META_DYNAMICS_ROUTER_PRESET                                                 \
    ranged ("In Level Bypassed",       0,   -100,      0, MetaShapes::levelDb),     \
    ranged ("Out Level Bypassed",      1,   -100,      0, MetaShapes::levelDb),     \
    ranged ("FX chain mix Bypassed",   2,      0,    100, MetaShapes::percent),     \
    ranged ("In Level",                3,   -100,      0, MetaShapes::levelDb),     \
    ranged ("Out Level UnBypassed",    4,   -100,      0, MetaShapes::levelDb),     \
    ranged ("FX Chain Mix",            5,      0,    100, MetaShapes::percent),     \
    ranged ("FX level",                6,   -100,      0, MetaShapes::levelDb),     \
    endOfTable(),

// Fourteen entries, ids 0 to 13. The first seven have the ranges and shapes of
// META_DYNAMICS_ROUTER_PRESET, but not all of its names: id 2 differs in capitals and id 5 adds
// UnBypassed, so an exact name search does not carry over from one to the other. Ids 7 to 12 are
// six levels with one common range, and id 13 is the only switch.
#define META_ADV_ROUTER_PRESET                                                        \
    ranged ("In Level Bypassed",         0,   -100,      0, MetaShapes::levelDb),     \
    ranged ("Out Level Bypassed",        1,   -100,      0, MetaShapes::levelDb),     \
    ranged ("FX Chain Mix Bypassed",     2,      0,    100, MetaShapes::percent),     \
    ranged ("In Level",                  3,   -100,      0, MetaShapes::levelDb),     \
    ranged ("Out Level UnBypassed",      4,   -100,      0, MetaShapes::levelDb),     \
    ranged ("FX Chain Mix UnBypassed",   5,      0,    100, MetaShapes::percent),     \
    ranged ("FX Level",                  6,   -100,      0, MetaShapes::levelDb),     \
    ranged ("Octaver to Effect",         7,   -100,      0, MetaShapes::levelDb),     \
    ranged ("Input to Effect",           8,   -100,      0, MetaShapes::levelDb),     \
    ranged ("Effect to Octaver",         9,   -100,      0, MetaShapes::levelDb),     \
    ranged ("Input to Octaver",         10,   -100,      0, MetaShapes::levelDb),     \
    ranged ("Octaver Out",              11,   -100,      0, MetaShapes::levelDb),     \
    ranged ("Effect Out",               12,   -100,      0, MetaShapes::levelDb),     \
    choice ("Kill Dry Always",          13, MetaLabels::offOn),                       \
    endOfTable(),

// clang-format on
