// Meta tables of the later single-effect pedals; the two overdub tables also serve a board effect.
#include "templates/MetaTables.h"
#include "templates/meta/MetaLabels.h"
#include "templates/meta/MetaShapes.h"
#include "templates/meta/SharedMetaEntries.h"

using MetaShapes::choice;
using MetaShapes::endOfTable;
using MetaShapes::ranged;

// clang-format off

namespace MetaModels
{
// Goes with the eleven entries of AdvOctaverUpMetaPreset. Status entry k is parameter
// numberOfPresetParameters + k, so with 11 preset parameters the numbers inside the macro have to
// start at 11.
constinit const tVZQSpecProp AdvOctaverUpMetaStatus[] {
    META_ADV_OCTAVER_UP_STATUS
};

// Starts at 10 because OctaverUpMetaPreset holds numbers 0 to 9, which makes entry 0 of this table
// parameter 10. In the Adv variant number 10 is a preset parameter instead, so the same number
// means different things in the two effects.
constinit const tVZQSpecProp OctaverUpMetaStatus[] {
    choice ("Unused",  10, MetaLabels::offOn),
    endOfTable(),
};

// Continues after the twenty preset parameters of HarmonizerMetaPreset: parameter 22, Key, is
// entry 22 - 20 = 2. Adding a preset parameter there moves all the numbers here up by one.
constinit const tVZQSpecProp HarmonizerMetaStatus[] {
    // Midinode stands at 25 and 26 and Freq at 27 and 28, each pair with equal limits and shape,
    // so only the number separates the two. Scale uses customScaleShort, not the customScale list
    // of the preset table; text for a value has to come from the list of its own entry.
    choice ("Mono Stereo routing",  20, MetaLabels::monoStereoRouting),
    choice ("KillDry (digital)",    21, MetaLabels::offOn),
    choice ("Key",                  22, MetaLabels::musicalKey),
    choice ("Sharp",                23, MetaLabels::offOn),
    choice ("Scale",                24, MetaLabels::customScaleShort),
    ranged ("Midinode",             25,      0,    127, MetaShapes::numberOneDecimal),
    ranged ("Midinode",             26,      0,    127, MetaShapes::numberOneDecimal),
    ranged ("Freq",                 27,     20,  20000, MetaShapes::hertz),
    ranged ("Freq",                 28,     20,  20000, MetaShapes::hertz),
    ranged ("Tau",                  29,      1,  10000, MetaShapes::numberThousandths),
    ranged ("Pwr",                  30,      0,    100, MetaShapes::numberOneDecimal),
    endOfTable(),
};

// The preset and status tables of this effect come from two separate macros. The numbers in
// META_SUSTAIN_STATUS have to begin at the count of entries in META_SUSTAIN_PRESET, so a change to
// one macro calls for a look at the other.
constinit const tVZQSpecProp SustainMetaPreset[] {
    META_SUSTAIN_PRESET
};

// Entry 0 is the first parameter after the preset ones, not parameter 0; subtract
// numberOfPresetParameters before indexing.
constinit const tVZQSpecProp SustainMetaStatus[] {
    META_SUSTAIN_STATUS
};

// Expands the same macro as the global RouterMetaPreset, so both have the same entries at
// different addresses. RouterMetaStatus begins at 7, which fits only while an effect using this
// pair has seven preset parameters.
constinit const tVZQSpecProp RouterMetaPreset[] {
    META_DYNAMICS_ROUTER_PRESET
};

// Six router tables in this namespace expand META_ADV_ROUTER_PRESET and so have identical preset
// entries. What tells the router variants apart is the status table that goes with each: their
// status numbers all start at 14 but run to different ends.
constinit const tVZQSpecProp ExtndRouterMetaPreset[] {
    META_ADV_ROUTER_PRESET
};

// The preset entries give no hint of the external tap tempo; that switch is number 26 in
// AdvRouterExtTapTempoMetaStatus.
constinit const tVZQSpecProp AdvRouterExtTapTempoMetaPreset[] {
    META_ADV_ROUTER_PRESET
};

// Alike by name with the external tap tempo router as far as presets go. Number 26 and the extra
// number 27 in the status table mark the difference.
constinit const tVZQSpecProp AdvRouterGlobalTapTempoMetaPreset[] {
    META_ADV_ROUTER_PRESET
};

// A preset comparison with AdvRouterMetaPreset reports the two as alike; compare the status
// tables, or the effects' names, where the variant matters.
constinit const tVZQSpecProp AdvRouterVirDSMetaPreset[] {
    META_ADV_ROUTER_PRESET
};

// The status table of this variant is the longest of the kind together with the global tap tempo
// one, fourteen entries each, but the last two entries of the two differ.
constinit const tVZQSpecProp AdvRouterExtTTVirDSMetaPreset[] {
    META_ADV_ROUTER_PRESET
};

// The variant whose status table ends at Routing Setup, number 25. The variants with tap tempo or
// a Kill Dry entry add their own numbers behind that point.
constinit const tVZQSpecProp AdvRouterMetaPreset[] {
    META_ADV_ROUTER_PRESET
};

// Eleven entries, 14 to 24, the common beginning of all the router status tables here that start
// at 14. A new entry belongs at the end; one inserted earlier would break the match with the
// longer tables.
constinit const tVZQSpecProp ExtndRouterMetaStatus[] {
    // Number 14 has to be the effect's preset count, because entry 0 is looked up as parameter 14
    // - numberOfPresetParameters. With 14 preset parameters, Bypass State is number 20 and entry
    // 6.
    choice ("Mono Stereo Routing",                   14, MetaLabels::monoStereoRouting),
    choice ("Analog/Digital Routing",                15, MetaLabels::analogDigitalRouting),
    choice ("Kill Dry Left Bypassed",                16, MetaLabels::offOn),
    choice ("Kill Dry Right Bypassed",               17, MetaLabels::offOn),
    choice ("Kill Dry Left UnBypassed",              18, MetaLabels::offOn),
    choice ("Kill Dry Right UnBypassed",             19, MetaLabels::offOn),
    choice ("Bypass State",                          20, MetaLabels::bypassType),
    choice ("System Bypass",                         21, MetaLabels::offOn),
    choice ("Digital Emphasis Compensation Filter",  22, MetaLabels::offOn),
    choice ("WEMP Function on Footswitch",           23, MetaLabels::offOn),
    choice ("WEMP Auto Drift Compensation",          24, MetaLabels::offOn),
    endOfTable(),
};

// Begins at 20, after the twenty entries of ReverbMetaPreset. The Reserved entry at 19 of that
// table counts among them; without it these two numbers would no longer match their positions.
constinit const tVZQSpecProp ReverbMetaStatus[] {
    // The labels are shortLong, and the preset table has a separate time for each: PreDelay Short
    // is 1 and PreDelay Long is 2.
    choice ("RevPreDelay",    20, MetaLabels::shortLong),
    choice ("RevMonoStereo",  21, MetaLabels::monoStereo),
    endOfTable(),
};

// Follows the nineteen preset parameters, 0 to 18, of ModMetaPreset, so Subdiv is entry 0 and
// DoRamp entry 1.
constinit const tVZQSpecProp ModMetaStatus[] {
    choice ("Subdiv",  19, MetaLabels::subdivisionShort),
    choice ("DoRamp",  20, MetaLabels::yesNo),
    endOfTable(),
};

// Twenty-one preset parameters, 0 to 20. The two LFOs have the same six settings, at 1 to 6 and at
// 8 to 13, so adding 7 leads from a setting of the first to that of the second: 1. LFO Depth is 3
// and 2. LFO Depth is 10. LFO Mix sits between the blocks at 7 and belongs to neither.
constinit const tVZQSpecProp TremoloMetaPreset[] {
    // The defaults quoted in some names are plain text; the calls pass only a number, limits and a
    // shape, so a changed default has to be edited in the name by hand. Bar 1 draws on barTempo
    // while bars 2 to 4 draw on barTempoOrDisabled, so an index stored for bar 1 should not be
    // read with the labels of the others.
    choice ("Enable",                          0, MetaLabels::offOn),
    choice ("1. LFO Type",                     1, MetaLabels::tremoloWaveform),
    ranged ("1. LFO Speed",                    2,      7,    208, MetaShapes::speed),
    ranged ("1. LFO Depth",                    3,      0,  10000, MetaShapes::percentHundredths),
    ranged ("1. LFO Pulsewidth",               4,      0,  10000, MetaShapes::percentHundredths),
    ranged ("1. LFO Phase offset",             5,      0,    360, MetaShapes::number),
    ranged ("1. LFO HiCut (default: 57 Hz)",   6,      0,     60, MetaShapes::cutoff),
    ranged ("LFO Mix",                         7,      0,    100, MetaShapes::percent),
    choice ("2. LFO Type",                     8, MetaLabels::tremoloWaveform),
    ranged ("2. LFO Speed",                    9,      7,    208, MetaShapes::speed),
    ranged ("2. LFO Depth",                   10,      0,  10000, MetaShapes::percentHundredths),
    ranged ("2. LFO Pulsewidth",              11,      0,  10000, MetaShapes::percentHundredths),
    ranged ("2. LFO Phase offset",            12,      0,    360, MetaShapes::number),
    ranged ("2. LFO HiCut (default: 57 Hz)",  13,      0,     60, MetaShapes::cutoff),
    choice ("Bar 1 tempo",                    14, MetaLabels::barTempo),
    choice ("Bar 2 tempo",                    15, MetaLabels::barTempoOrDisabled),
    choice ("Bar 3 tempo",                    16, MetaLabels::barTempoOrDisabled),
    choice ("Bar 4 tempo",                    17, MetaLabels::barTempoOrDisabled),
    ranged ("HiCut (default: 14 kHz)",        18,      0,     60, MetaShapes::cutoff),
    ranged ("Mix",                            19,      0,    100, MetaShapes::percent),
    ranged ("OutLev",                         20,   -100,     12, MetaShapes::gainDb),
    endOfTable(),
};

// The first twelve entries equal AdvRouterMetaStatus, and number 26 is added for the external tap
// tempo. The same number is Enable Global Tap Tempo in the global variant and Kill Dry in the
// VirDS variant, so 26 has a meaning only together with its table.
constinit const tVZQSpecProp AdvRouterExtTapTempoMetaStatus[] {
    choice ("Mono Stereo Routing",                   14, MetaLabels::monoStereoRouting),
    choice ("Analog/Digital Routing",                15, MetaLabels::analogDigitalRouting),
    choice ("Kill Dry Left Bypassed",                16, MetaLabels::offOn),
    choice ("Kill Dry Right Bypassed",               17, MetaLabels::offOn),
    choice ("Kill Dry Left UnBypassed",              18, MetaLabels::offOn),
    choice ("Kill Dry Right UnBypassed",             19, MetaLabels::offOn),
    choice ("Bypass State",                          20, MetaLabels::bypassType),
    choice ("System Bypass",                         21, MetaLabels::offOn),
    choice ("Digital Emphasis Compensation Filter",  22, MetaLabels::offOn),
    choice ("WEMP Function on Footswitch",           23, MetaLabels::offOn),
    choice ("WEMP Auto Drift Compensation",          24, MetaLabels::offOn),
    choice ("Routing Setup",                         25, MetaLabels::routingSetup),
    choice ("External tap tempo function",           26, MetaLabels::offOn),
    endOfTable(),
};

// Follows the 27 preset parameters, 0 to 26, of DelayMetaPreset in this namespace. It does not fit
// the delay tables of the DORVANE pedals written out with 20 entries, whose status numbers would
// begin at 20.
constinit const tVZQSpecProp DelayMetaStatus[] {
    // Subdiv Select takes its labels from upMidDown, and the preset table holds one subdivision
    // for each, at 24, 25 and 26 in that order.
    choice ("Mono Stereo out",  27, MetaLabels::xxxMonoStereo),
    choice ("Subdiv Select",    28, MetaLabels::upMidDown),
    endOfTable(),
};

// Has the same two names as DelayMetaStatus but starts at 20, since TapeDelayMetaPreset has twenty
// entries. The name comparison calls the two status tables alike at a count of 2, although Subdiv
// Select is number 21 here and 28 there.
constinit const tVZQSpecProp TapeDelayMetaStatus[] {
    // The three subdivisions behind Subdiv Select are preset numbers 17 to 19, the last ones of
    // the tape delay.
    choice ("Mono Stereo out",  20, MetaLabels::xxxMonoStereo),
    choice ("Subdiv Select",    21, MetaLabels::upMidDown),
    endOfTable(),
};

// LooperMetaPreset holds a single entry, Enable, so the status numbers begin at 1.
constinit const tVZQSpecProp LooperMetaStatus[] {
    choice ("Loop State *",          1, MetaLabels::loopState),
    choice ("Mono Stereo Looping",   2, MetaLabels::monoStereoLooping),
    choice ("Foot Switch Event",     3, MetaLabels::footSwitchEvent),
    choice ("Last Core Event *",     3, MetaLabels::lastCoreEvent),
    endOfTable(),
};

// Adds two entries to the twelve of AdvRouterMetaStatus: the switch at 26 and the time at 27. The
// time is the one entry in the router status tables that is a range instead of a choice, so code
// that expects labels for all router status parameters would stumble over it.
constinit const tVZQSpecProp AdvRouterGlobalTapTempoMetaStatus[] {
    choice ("Mono Stereo Routing",                   14, MetaLabels::monoStereoRouting),
    choice ("Analog/Digital Routing",                15, MetaLabels::analogDigitalRouting),
    choice ("Kill Dry Left Bypassed",                16, MetaLabels::offOn),
    choice ("Kill Dry Right Bypassed",               17, MetaLabels::offOn),
    choice ("Kill Dry Left UnBypassed",              18, MetaLabels::offOn),
    choice ("Kill Dry Right UnBypassed",             19, MetaLabels::offOn),
    choice ("Bypass State",                          20, MetaLabels::bypassType),
    choice ("System Bypass",                         21, MetaLabels::offOn),
    choice ("Digital Emphasis Compensation Filter",  22, MetaLabels::offOn),
    choice ("WEMP Function on Footswitch",           23, MetaLabels::offOn),
    choice ("WEMP Auto Drift Compensation",          24, MetaLabels::offOn),
    choice ("Routing Setup",                         25, MetaLabels::routingSetup),
    choice ("Enable Global Tap Tempo",               26, MetaLabels::offOn),
    ranged ("Global Tap Tempo Value",                27,      0,   5000, MetaShapes::milliseconds),
    endOfTable(),
};

// The same eleven settings as in ExtndRouterMetaStatus, with numbers lower by 7: Bypass state is
// 13 here and 20 there. Some names differ in capital letters, such as Mono Stereo routing, and the
// comparison is byte for byte, so the two tables are already unalike at entry 0.
constinit const tVZQSpecProp RouterMetaStatus[] {
    choice ("Mono Stereo routing",                    7, MetaLabels::monoStereoRouting),
    choice ("Analog/Digital routing",                 8, MetaLabels::analogDigitalRouting),
    choice ("Kill dry left Bypassed",                 9, MetaLabels::offOn),
    choice ("Kill dry right Bypassed",               10, MetaLabels::offOn),
    choice ("Kill dry left UnBypassed",              11, MetaLabels::offOn),
    choice ("Kill dry right UnBypassed",             12, MetaLabels::offOn),
    choice ("Bypass state",                          13, MetaLabels::bypassType),
    choice ("System bypass",                         14, MetaLabels::offOn),
    choice ("Digital Emphasis Compensation Filter",  15, MetaLabels::offOn),
    choice ("WEMP Function on Footswitch",           16, MetaLabels::offOn),
    choice ("WEMP Auto Drift Compensation",          17, MetaLabels::offOn),
    endOfTable(),
};

// Twenty preset parameters, 0 to 19. Settings 0 to 5 apply to the whole effect; the two voices
// follow in blocks of seven, 6 to 12 and 13 to 19, in the same order. Adding 7 turns a number of
// voice 1 into that of voice 2: 1. Delay is 10 and 2. Delay is 17.
constinit const tVZQSpecProp HarmonizerMetaPreset[] {
    // The harmony steps are choices from harmonyStep, whereas PSHMetaPreset gives its harmonies as
    // a range from -24 to 24. A harmony value is an index here and a number there, so it cannot be
    // copied between the two effects as it stands.
    choice ("Enable",                       0, MetaLabels::offOn),
    choice ("Resulting Key",                1, MetaLabels::musicalKey),
    choice ("Custom Scale",                 2, MetaLabels::customScale),
    choice ("Latching/Momentary Setting",   3, MetaLabels::latchingMomentary),
    ranged ("Dry Level",                    4,  -1000,      0, MetaShapes::gainTenthDb),
    choice ("Voice select",                 5, MetaLabels::voiceSelectTwo),
    choice ("1. Harmony",                   6, MetaLabels::harmonyStep),
    ranged ("1. Wet Level",                 7,  -1000,      0, MetaShapes::gainTenthDb),
    ranged ("1. Wet Pan",                   8,   -100,    100, MetaShapes::number),
    ranged ("1. Dry Pan",                   9,   -100,    100, MetaShapes::number),
    ranged ("1. Delay",                    10,      0,   1000, MetaShapes::milliseconds),
    choice ("1. ToneBend Tone",            11, MetaLabels::harmonyStep),
    ranged ("1. ToneBend %",               12,      0,    100, MetaShapes::percent),
    choice ("2. Harmony",                  13, MetaLabels::harmonyStep),
    ranged ("2. Wet Level",                14,  -1000,      0, MetaShapes::gainTenthDb),
    ranged ("2. Wet Pan",                  15,   -100,    100, MetaShapes::number),
    ranged ("2. Dry Pan",                  16,   -100,    100, MetaShapes::number),
    ranged ("2. Delay",                    17,      0,   1000, MetaShapes::milliseconds),
    choice ("2. ToneBend Tone",            18, MetaLabels::harmonyStep),
    ranged ("2. ToneBend %",               19,      0,    100, MetaShapes::percent),
    endOfTable(),
};

// Forty-six preset parameters, 0 to 45. The voices take eleven each, 13 to 23 and 24 to 34, in the
// same order, so voice 2 is voice 1 plus 11: 1. Wet Feedback is 19 and 2. Wet Feedback is 30. As
// each block is consecutive, a SubSection can describe a voice with one run, firstParameter 13 or
// 24 and a length of 11. Settings from 35 on belong to both voices.
constinit const tVZQSpecProp PSHMetaPreset[] {
    // Each link switch stands directly before its common value: Link Delay is 5 and Common Delay
    // is 6, and the pairs at 7, 9 and 11 follow the same pattern. The voices still have delays,
    // feedbacks and mixes of their own, so an edit to the limits of a common value should be
    // matched in both voice blocks, as with Common Delay and the two delays, all 0 to 1000.
    choice ("Enable",                       0, MetaLabels::offOn),
    choice ("Subtype",                      1, MetaLabels::pitchSubtype),
    ranged ("Dry Level",                    2,  -1000,      0, MetaShapes::gainTenthDb),
    ranged ("In Level",                     3,  -1000,      0, MetaShapes::gainTenthDb),
    choice ("Voice select",                 4, MetaLabels::voiceSelect),
    choice ("Link Delay",                   5, MetaLabels::offOn),
    ranged ("Common Delay",                 6,      0,   1000, MetaShapes::milliseconds),
    choice ("Link Dry Feedback",            7, MetaLabels::offOn),
    ranged ("Common Dry Feedback",          8,      0,    100, MetaShapes::percent),
    choice ("Link Wet Feedback",            9, MetaLabels::offOn),
    ranged ("Common Wet Feedback",         10,      0,    100, MetaShapes::percent),
    choice ("Link Mix",                    11, MetaLabels::offOn),
    ranged ("Common mix",                  12,      0,   1000, MetaShapes::percentTenths),
    ranged ("1. Harmony",                  13,    -24,     24, MetaShapes::numberOneDecimal),
    ranged ("1. Custom Voice",             14,  -2400,   2400, MetaShapes::numberOneDecimal),
    ranged ("1. Wet Level",                15,  -1000,      0, MetaShapes::gainTenthDb),
    ranged ("1. Delay",                    16,      0,   1000, MetaShapes::milliseconds),
    ranged ("1. Dry Feedback",             17,      0,    100, MetaShapes::percent),
    ranged ("1. DryInFB Mix",              18,      0,   1000, MetaShapes::percentTenths),
    ranged ("1. Wet Feedback",             19,      0,    100, MetaShapes::percent),
    ranged ("1. ToneBend Tone",            20,    -24,     24, MetaShapes::numberOneDecimal),
    ranged ("1. ToneBend %",               21,      0,    100, MetaShapes::percent),
    ranged ("1. Bend time",                22,      0,   5000, MetaShapes::milliseconds),
    choice ("1. Fit to nearest semitone",  23, MetaLabels::offOn),
    ranged ("2. Harmony",                  24,    -24,     24, MetaShapes::numberOneDecimal),
    ranged ("2. Custom Voice",             25,  -2400,   2400, MetaShapes::numberOneDecimal),
    ranged ("2. Wet Level",                26,  -1000,      0, MetaShapes::gainTenthDb),
    ranged ("2. Delay",                    27,      0,   1000, MetaShapes::milliseconds),
    ranged ("2. Dry Feedback",             28,      0,    100, MetaShapes::percent),
    ranged ("2. DryInFB Mix",              29,      0,   1000, MetaShapes::percentTenths),
    ranged ("2. Wet Feedback",             30,      0,    100, MetaShapes::percent),
    ranged ("2. ToneBend Tone",            31,    -24,     24, MetaShapes::numberOneDecimal),
    ranged ("2. ToneBend %",               32,      0,    100, MetaShapes::percent),
    ranged ("2. Bend time",                33,      0,   5000, MetaShapes::milliseconds),
    choice ("2. Fit to nearest semitone",  34, MetaLabels::offOn),
    choice ("FFT Window",                  35, MetaLabels::fftWindow),
    ranged ("Alpha",                       36,      1,  10000, MetaShapes::numberThousandths),
    ranged ("Beta",                        37,      1,  10000, MetaShapes::numberThousandths),
    ranged ("Sharkfin",                    38,      1,  10000, MetaShapes::numberThousandths),
    ranged ("LoCut Freq.",                 39,      0,     60, MetaShapes::cutoff),
    ranged ("LoCut Q",                     40,     10,   1000, MetaShapes::numberHundredths),
    ranged ("HiCut Freq. Distance",        41,      0,     60, MetaShapes::cutoff),
    ranged ("HiCut Q",                     42,     10,   1000, MetaShapes::numberHundredths),
    choice ("SoftClip Type",               43, MetaLabels::softClipType),
    ranged ("SoftClip Drive",              44,      0,     24, MetaShapes::gainDb),
    ranged ("SoftClip Symmetry",           45,   -100,    100, MetaShapes::numberOneDecimal),
    endOfTable(),
};

// Twelve entries, 14 to 25: those of ExtndRouterMetaStatus plus Routing Setup. The four longer
// variants repeat these twelve unchanged, so an edit here has to be repeated in each of them,
// because no macro ties the tables together.
constinit const tVZQSpecProp AdvRouterMetaStatus[] {
    choice ("Mono Stereo Routing",                   14, MetaLabels::monoStereoRouting),
    choice ("Analog/Digital Routing",                15, MetaLabels::analogDigitalRouting),
    choice ("Kill Dry Left Bypassed",                16, MetaLabels::offOn),
    choice ("Kill Dry Right Bypassed",               17, MetaLabels::offOn),
    choice ("Kill Dry Left UnBypassed",              18, MetaLabels::offOn),
    choice ("Kill Dry Right UnBypassed",             19, MetaLabels::offOn),
    choice ("Bypass State",                          20, MetaLabels::bypassType),
    choice ("System Bypass",                         21, MetaLabels::offOn),
    choice ("Digital Emphasis Compensation Filter",  22, MetaLabels::offOn),
    choice ("WEMP Function on Footswitch",           23, MetaLabels::offOn),
    choice ("WEMP Auto Drift Compensation",          24, MetaLabels::offOn),
    choice ("Routing Setup",                         25, MetaLabels::routingSetup),
    endOfTable(),
};

// Thirteen entries, just like the external tap tempo variant, so equal counts do not show that the
// tables match. A name comparison of the two runs through twelve equal entries and fails at k =
// 12, Kill Dry against External tap tempo function.
constinit const tVZQSpecProp AdvRouterVirDSMetaStatus[] {
    choice ("Mono Stereo Routing",                   14, MetaLabels::monoStereoRouting),
    choice ("Analog/Digital Routing",                15, MetaLabels::analogDigitalRouting),
    choice ("Kill Dry Left Bypassed",                16, MetaLabels::offOn),
    choice ("Kill Dry Right Bypassed",               17, MetaLabels::offOn),
    choice ("Kill Dry Left UnBypassed",              18, MetaLabels::offOn),
    choice ("Kill Dry Right UnBypassed",             19, MetaLabels::offOn),
    choice ("Bypass State",                          20, MetaLabels::bypassType),
    choice ("System Bypass",                         21, MetaLabels::offOn),
    choice ("Digital Emphasis Compensation Filter",  22, MetaLabels::offOn),
    choice ("WEMP Function on Footswitch",           23, MetaLabels::offOn),
    choice ("WEMP Auto Drift Compensation",          24, MetaLabels::offOn),
    choice ("Routing Setup",                         25, MetaLabels::routingSetup),
    choice ("Kill Dry",                              26, MetaLabels::offOn),
    endOfTable(),
};

// Combines both additions: the external tap tempo switch keeps number 26, and Kill Dry moves to
// 27. Code that looks for Kill Dry has to know the variant, since the VirDS table without tap
// tempo has it at 26.
constinit const tVZQSpecProp AdvRouterExtTTVirDSMetaStatus[] {
    choice ("Mono Stereo Routing",                   14, MetaLabels::monoStereoRouting),
    choice ("Analog/Digital Routing",                15, MetaLabels::analogDigitalRouting),
    choice ("Kill Dry Left Bypassed",                16, MetaLabels::offOn),
    choice ("Kill Dry Right Bypassed",               17, MetaLabels::offOn),
    choice ("Kill Dry Left UnBypassed",              18, MetaLabels::offOn),
    choice ("Kill Dry Right UnBypassed",             19, MetaLabels::offOn),
    choice ("Bypass State",                          20, MetaLabels::bypassType),
    choice ("System Bypass",                         21, MetaLabels::offOn),
    choice ("Digital Emphasis Compensation Filter",  22, MetaLabels::offOn),
    choice ("WEMP Function on Footswitch",           23, MetaLabels::offOn),
    choice ("WEMP Auto Drift Compensation",          24, MetaLabels::offOn),
    choice ("Routing Setup",                         25, MetaLabels::routingSetup),
    choice ("External tap tempo function",           26, MetaLabels::offOn),
    choice ("Kill Dry",                              27, MetaLabels::offOn),
    endOfTable(),
};

// Seventeen preset parameters, 0 to 16, written out because this router shares its preset entries
// with no other table here. InsertRouterMetaStatus starts at 17 and depends on that count.
constinit const tVZQSpecProp InsertRouterMetaPreset[] {
    // The first six entries are two sets of three, for the bypassed and the unbypassed state, in
    // the same order. Adding 3 leads from one to the other: Out Level Bypassed is 1 and Out Level
    // UnBypassed is 4.
    ranged ("In Level Bypassed",         0,   -100,      0, MetaShapes::levelDb),
    ranged ("Out Level Bypassed",        1,   -100,      0, MetaShapes::levelDb),
    ranged ("FX Chain Mix Bypassed",     2,      0,    100, MetaShapes::percent),
    ranged ("In Level UnBypassed",       3,   -100,      0, MetaShapes::levelDb),
    ranged ("Out Level UnBypassed",      4,   -100,      0, MetaShapes::levelDb),
    ranged ("FX Chain Mix UnBypassed",   5,      0,    100, MetaShapes::percent),
    ranged ("FX Level",                  6,   -100,      0, MetaShapes::levelDb),
    ranged ("Return",                    7,   -100,      0, MetaShapes::levelDb),
    ranged ("Input to Sustain",          8,   -100,      0, MetaShapes::levelDb),
    ranged ("Sustain to Reverb",         9,   -100,      0, MetaShapes::levelDb),
    ranged ("Input to Reverb Always",   10,   -100,      0, MetaShapes::levelDb),
    ranged ("Input to Reverb Ctrl",     11,   -100,      0, MetaShapes::levelDb),
    ranged ("Reverb Out",               12,   -100,      0, MetaShapes::levelDb),
    ranged ("Sustain Out",              13,   -100,      0, MetaShapes::levelDb),
    ranged ("Send",                     14,   -100,      0, MetaShapes::levelDb),
    choice ("Enable Reverb",            15, MetaLabels::offOn),
    choice ("Kill Dry Always",          16, MetaLabels::offOn),
    endOfTable(),
};

// Thirteen entries, 17 to 29. The first eleven carry the names of ExtndRouterMetaStatus but
// numbers higher by 3, because this router has more preset parameters: System Bypass is 24 here
// and 21 there.
constinit const tVZQSpecProp InsertRouterMetaStatus[] {
    // A name comparison over the first eleven entries would report this table and
    // ExtndRouterMetaStatus as alike, though their numbers differ. Treat a match as equality by
    // position and add the effect's own preset count to get the parameter number.
    choice ("Mono Stereo Routing",                   17, MetaLabels::monoStereoRouting),
    choice ("Analog/Digital Routing",                18, MetaLabels::analogDigitalRouting),
    choice ("Kill Dry Left Bypassed",                19, MetaLabels::offOn),
    choice ("Kill Dry Right Bypassed",               20, MetaLabels::offOn),
    choice ("Kill Dry Left UnBypassed",              21, MetaLabels::offOn),
    choice ("Kill Dry Right UnBypassed",             22, MetaLabels::offOn),
    choice ("Bypass State",                          23, MetaLabels::bypassType),
    choice ("System Bypass",                         24, MetaLabels::offOn),
    choice ("Digital Emphasis Compensation Filter",  25, MetaLabels::offOn),
    choice ("WEMP Function on Footswitch",           26, MetaLabels::offOn),
    choice ("WEMP Auto Drift Compensation",          27, MetaLabels::offOn),
    choice ("Kill Dry",                              28, MetaLabels::offOn),
    choice ("Footswitch Mode",                       29, MetaLabels::latchingMomentary),
    endOfTable(),
};

// Thirty-nine preset parameters, 0 to 38. Three blocks of ten, W1 to W3, list the same settings in
// the same order, so setting k of block w is 10 * (w - 1) + k: Boost Freq. has k = 7 and is 17 for
// W2. A setting added to one block has to be added to the other two to keep this rule.
constinit const tVZQSpecProp OverdubMetaPreset[] {
    // After the blocks come the levels and then the pans, each with the dry one first: for W2 the
    // gain is 30 + 2 = 32 and the pan 34 + 2 = 36. The limits in the three blocks are equal, so a
    // change for one of them leaves the others behind unless it is made three times.
    ranged ("Onset Thres. W1",       0,   -100,      0, MetaShapes::gainDb),
    ranged ("Seg. Length W1",        1,      0,   1000, MetaShapes::milliseconds),
    ranged ("Crossfade W1",          2,      0,   1000, MetaShapes::milliseconds),
    ranged ("Max. Delay W1",         3,      0,   1000, MetaShapes::milliseconds),
    ranged ("Min. Delay W1",         4,      0,   1000, MetaShapes::milliseconds),
    ranged ("Apass Mod. W1",         5,      0,    100, MetaShapes::percent),
    ranged ("Apass Mod. freq. W1",   6,     10,   1000, MetaShapes::numberHundredths),
    ranged ("Boost Freq. W1",        7,      0,     60, MetaShapes::cutoff),
    ranged ("Boost Reso W1",         8,     10,   1000, MetaShapes::numberHundredths),
    ranged ("Boost Lvl. W1",         9,    -20,     20, MetaShapes::gainDb),
    ranged ("Onset Thres. W2",      10,   -100,      0, MetaShapes::gainDb),
    ranged ("Seg. Length W2",       11,      0,   1000, MetaShapes::milliseconds),
    ranged ("Crossfade W2",         12,      0,   1000, MetaShapes::milliseconds),
    ranged ("Max. Delay W2",        13,      0,   1000, MetaShapes::milliseconds),
    ranged ("Min. Delay W2",        14,      0,   1000, MetaShapes::milliseconds),
    ranged ("Apass Mod. W2",        15,      0,    100, MetaShapes::percent),
    ranged ("Apass Mod. freq. W2",  16,     10,   1000, MetaShapes::numberHundredths),
    ranged ("Boost Freq. W2",       17,      0,     60, MetaShapes::cutoff),
    ranged ("Boost Reso W2",        18,     10,   1000, MetaShapes::numberHundredths),
    ranged ("Boost Lvl. W2",        19,    -20,     20, MetaShapes::gainDb),
    ranged ("Onset Thres. W3",      20,   -100,      0, MetaShapes::gainDb),
    ranged ("Seg. Length W3",       21,      0,   1000, MetaShapes::milliseconds),
    ranged ("Crossfade W3",         22,      0,   1000, MetaShapes::milliseconds),
    ranged ("Max. Delay W3",        23,      0,   1000, MetaShapes::milliseconds),
    ranged ("Min. Delay W3",        24,      0,   1000, MetaShapes::milliseconds),
    ranged ("Apass Mod. W3",        25,      0,    100, MetaShapes::percent),
    ranged ("Apass Mod. freq. W3",  26,     10,   1000, MetaShapes::numberHundredths),
    ranged ("Boost Freq. W3",       27,      0,     60, MetaShapes::cutoff),
    ranged ("Boost Reso W3",        28,     10,   1000, MetaShapes::numberHundredths),
    ranged ("Boost Lvl. W3",        29,    -20,     20, MetaShapes::gainDb),
    ranged ("Gain Dry",             30,   -100,     12, MetaShapes::gainDb),
    ranged ("Gain Wet1",            31,   -100,     12, MetaShapes::gainDb),
    ranged ("Gain Wet2",            32,   -100,     12, MetaShapes::gainDb),
    ranged ("Gain Wet3",            33,   -100,     12, MetaShapes::gainDb),
    ranged ("Pan Dry",              34,   -100,    100, MetaShapes::number),
    ranged ("Pan wet1",             35,   -100,    100, MetaShapes::number),
    ranged ("Pan wet2",             36,   -100,    100, MetaShapes::number),
    ranged ("Pan wet3",             37,   -100,    100, MetaShapes::number),
    choice ("Mix mono",             38, MetaLabels::offOn),
    endOfTable(),
};

// Begins at 39, right behind Mix mono, the last preset parameter at 38. The overdub tables have
// more than one user, so a renumbering here affects each effect that refers to them.
constinit const tVZQSpecProp OverdubMetaStatus[] {
    choice ("Mono Stereo routing",  39, MetaLabels::monoStereoRouting),
    choice ("Debug random",         40, MetaLabels::debugRandom),
    endOfTable(),
};

// Twenty-seven preset parameters, 0 to 26, more than the 20 of the DORVANE delay although the
// names overlap in part. Even a comparison cut to equal counts fails early, at k = 1, where this
// table has Enable and the other Off On.
constinit const tVZQSpecProp DelayMetaPreset[] {
    // The reserved entry sits in the middle, at 19, and its limits allow nothing but 0. Removing
    // it would shift the seven entries from Sense to Subdiv Down by one and leave DelayMetaStatus
    // starting one number too high. The equaliser fields at 9 to 14 follow the order used by the
    // blocks in OctaverMetaPreset: type, frequency, gain, width or resonance, slope, order.
    choice ("Subtype",           0, MetaLabels::delaySubType),
    choice ("Enable",            1, MetaLabels::offOn),
    ranged ("Delay 1",           2,      0,   7000, MetaShapes::milliseconds),
    ranged ("Delay 2 (DUAL)",    3,      0,   7000, MetaShapes::milliseconds),
    ranged ("Fb 1",              4,      0,    120, MetaShapes::percent),
    ranged ("Fb 2 (DUAL)",       5,      0,    120, MetaShapes::percent),
    ranged ("Drive",             6,      0,     24, MetaShapes::gainDb),
    ranged ("Fb Hi Cut",         7,      0,     60, MetaShapes::cutoff),
    ranged ("Fb Lo Cut",         8,      0,     60, MetaShapes::cutoff),
    choice ("Fb EQ Type",        9, MetaLabels::eqType),
    ranged ("Fb EQ Freq",       10,      0,     60, MetaShapes::cutoff),
    ranged ("Fb EQ Gain",       11,    -20,     20, MetaShapes::gainDb),
    ranged ("Fb EQ BW",         12,     10,   1000, MetaShapes::numberHundredths),
    choice ("Fb EQ Slope",      13, MetaLabels::eqSlope),
    ranged ("Fb EQ Cut Order",  14,      1,      2, MetaShapes::number),
    ranged ("Pan 1",            15,   -100,    100, MetaShapes::number),
    ranged ("Pan 2",            16,   -100,    100, MetaShapes::number),
    ranged ("Outlev",           17,   -100,     12, MetaShapes::gainDb),
    ranged ("Width",            18,      0,    100, MetaShapes::percent),
    ranged ("(reserved)",       19,      0,      0, MetaShapes::number),
    ranged ("Sense",            20,      0,    100, MetaShapes::numberOneDecimal),
    ranged ("Damp",             21,      0,     24, MetaShapes::gainDb),
    ranged ("Rel",              22,      0,   2000, MetaShapes::milliseconds),
    ranged ("RevTime",          23,      0,   2000, MetaShapes::milliseconds),
    choice ("Subdiv Up",        24, MetaLabels::delaySubdivision),
    choice ("Subdiv Mid",       25, MetaLabels::delaySubdivision),
    choice ("Subdiv Down",      26, MetaLabels::delaySubdivision),
    endOfTable(),
};

// Nineteen preset parameters, 0 to 18. ModMetaStatus continues at 19, so a new setting added at
// the end here would take the number that Subdiv has now.
constinit const tVZQSpecProp ModMetaPreset[] {
    // Depths and delays are both given for LR0 to LR2, at 5 to 7 and at 11 to 13, so the delay of
    // a line is its depth number plus 6: LFO1 Depth LR2 is 7 and DLYLR2 is 13. The delays start at
    // 100, not 0, so a zeroed preset value falls below their lower limit.
    choice ("Subtype",          0, MetaLabels::modulationType),
    choice ("Enable",           1, MetaLabels::offOn),
    ranged ("TZF Sum",          2,      0,   1023, MetaShapes::linearGain),
    choice ("LFO1 Type",        3, MetaLabels::lfoWaveform),
    ranged ("LFO1 Speed",       4,      7,    208, MetaShapes::speed),
    ranged ("LFO1 Depth LR0",   5,      0,  10000, MetaShapes::percentHundredths),
    ranged ("LFO1 Depth LR1",   6,      0,  10000, MetaShapes::percentHundredths),
    ranged ("LFO1 Depth LR2",   7,      0,  10000, MetaShapes::percentHundredths),
    ranged ("HiCut",            8,      0,     60, MetaShapes::cutoff),
    ranged ("Mix",              9,      0,    100, MetaShapes::percent),
    ranged ("OutLev",          10,   -100,     12, MetaShapes::gainDb),
    ranged ("DLYLR0",          11,    100,  50000, MetaShapes::millisecondsThousandths),
    ranged ("DLYLR1",          12,    100,  50000, MetaShapes::millisecondsThousandths),
    ranged ("DLYLR2",          13,    100,  50000, MetaShapes::millisecondsThousandths),
    choice ("Golden Ratio",    14, MetaLabels::offOn),
    choice ("PhaRev",          15, MetaLabels::offOn),
    ranged ("FeedBack",        16,   -100,    100, MetaShapes::number),
    ranged ("FB Cut",          17,      0,     60, MetaShapes::cutoff),
    ranged ("Vib Ramp Time",   18,      0,    100, MetaShapes::number),
    endOfTable(),
};

// Twenty preset parameters counting the Reserved entry at 19, which keeps the first status number
// at 20.
constinit const tVZQSpecProp ReverbMetaPreset[] {
    // The two predelays have different upper limits, 500 for the short one and 2000 for the long
    // one. A value of 1500 fits only the long entry, so copying one into the other needs a range
    // check.
    ranged ("Decay",               0,     20,  20000, MetaShapes::seconds),
    ranged ("PreDelay Short",      1,      0,    500, MetaShapes::milliseconds),
    ranged ("PreDelay Long",       2,      0,   2000, MetaShapes::milliseconds),
    ranged ("Diffuse",             3,      0,    100, MetaShapes::percent),
    ranged ("LoColor",             4,    -24,     24, MetaShapes::gainDb),
    ranged ("HiColor",             5,    -24,     24, MetaShapes::gainDb),
    ranged ("HiFactor",            6,     10,   1000, MetaShapes::numberHundredths),
    choice ("Mod On/off",          7, MetaLabels::offOn),
    ranged ("Modulation Rate",     8,     10,   1000, MetaShapes::numberHundredths),
    ranged ("Modulation Depth",    9,      0,  10000, MetaShapes::percentHundredths),
    ranged ("Early",              10,    -49,      0, MetaShapes::levelHalfDb),
    ranged ("Reverb",             11,    -49,      0, MetaShapes::levelHalfDb),
    ranged ("Dry",                12,    -49,      0, MetaShapes::levelHalfDb),
    choice ("RevType",            13, MetaLabels::reverbType),
    choice ("Dynamix Mode",       14, MetaLabels::dynamixMode),
    ranged ("Dynamix Threshold",  15,    -49,      0, MetaShapes::levelHalfDb),
    ranged ("Dynamix Damp",       16,    -49,      0, MetaShapes::levelHalfDb),
    ranged ("Dynamix Attack",     17,      0,   1000, MetaShapes::milliseconds),
    ranged ("Dynamix Release",    18,     20,  20000, MetaShapes::seconds),
    ranged ("Reserved",           19,      0,      0, MetaShapes::number),
    endOfTable(),
};

// Twenty preset parameters, 0 to 19. Unlike DelayMetaPreset it has no Subtype entry, so Enable is
// 0 here and 1 there, and the first delay is 1 here and 2 there. Code that handles both delays
// cannot share fixed numbers.
constinit const tVZQSpecProp TapeDelayMetaPreset[] {
    // The subdivisions use the tapeSubdivision list, not the delaySubdivision list of
    // DelayMetaPreset, so an index has to be shown with the list of its own table. The same holds
    // for Softclip Type, which uses softClipTypeShort where PSHMetaPreset uses softClipType.
    choice ("Enable",                  0, MetaLabels::offOn),
    ranged ("Delay",                   1,      0,   7000, MetaShapes::milliseconds),
    ranged ("Delay 2",                 2,      0,   7000, MetaShapes::milliseconds),
    ranged ("Wow",                     3,      0,   1000, MetaShapes::percentHundredthsFine),
    ranged ("Flutter",                 4,      0,   1000, MetaShapes::percentHundredthsFine),
    ranged ("Lo cut Freq.",            5,      0,     60, MetaShapes::cutoff),
    ranged ("Lo cut Q",                6,     10,   1000, MetaShapes::numberHundredths),
    ranged ("Hi cut freq. Distance",   7,      0,     60, MetaShapes::cutoff),
    ranged ("Hi cut Q",                8,     10,   1000, MetaShapes::numberHundredths),
    choice ("Filter routing",          9, MetaLabels::internalPost),
    choice ("Softclip Type",          10, MetaLabels::softClipTypeShort),
    ranged ("Softclip Drive",         11,      0,     24, MetaShapes::gainDb),
    ranged ("Softclip Symmetry",      12,   -100,    100, MetaShapes::numberOneDecimal),
    ranged ("Feedback",               13,      0,    120, MetaShapes::percent),
    ranged ("Feedback 2",             14,      0,    120, MetaShapes::percent),
    ranged ("Speed inertia",          15,      0,   2000, MetaShapes::milliseconds),
    choice ("Inertia type",           16, MetaLabels::inertiaType),
    choice ("Subdiv Up",              17, MetaLabels::tapeSubdivision),
    choice ("Subdiv Mid",             18, MetaLabels::tapeSubdivision),
    choice ("Subdiv Down",            19, MetaLabels::tapeSubdivision),
    endOfTable(),
};

// Eleven preset parameters. The first ten equal OctaverUpMetaPreset, and Enable follows at 10.
// Compared with counts of 11 and 10 the tables are unalike at once; with 11 claimed for both, the
// loop reaches the other table's null name at k = 10 and also returns false.
constinit const tVZQSpecProp AdvOctaverUpMetaPreset[] {
    ranged ("Input Filter First",     0,      0,    136, MetaShapes::cutoffFine),
    ranged ("Input Filter Spacing",   1,      1,     24, MetaShapes::number),
    ranged ("Input Filter Count",     2,      1,     16, MetaShapes::number),
    ranged ("Input Filter Q",         3,     15,    500, MetaShapes::numberTenths),
    ranged ("Input Filter QTilt",     4,   -500,    500, MetaShapes::numberTenths),
    ranged ("Q Output Rel Up",        5,      0,     48, MetaShapes::numberOneDecimal),
    ranged ("Wet Level Up",           6,  -1000,      0, MetaShapes::gainTenthDb),
    ranged ("Dry Level",              7,  -1000,      0, MetaShapes::gainTenthDb),
    ranged ("Output Up HiCut Freq",   8,      0,    136, MetaShapes::cutoffFine),
    ranged ("Drive Up",               9,      0,     24, MetaShapes::gainDb),
    choice ("Enable",                10, MetaLabels::offOn),
    endOfTable(),
};

// Has no Enable entry, so its status table starts one number earlier than that of the Adv variant.
// The ten entries are a second copy, not a shared macro; a changed limit has to be entered in both
// tables.
constinit const tVZQSpecProp OctaverUpMetaPreset[] {
    // The first five entries also open OctaverMetaPreset with equal limits and shapes. From number
    // 5 on the tables part, so only 0 to 4 can be treated alike for the two octavers.
    ranged ("Input Filter First",     0,      0,    136, MetaShapes::cutoffFine),
    ranged ("Input Filter Spacing",   1,      1,     24, MetaShapes::number),
    ranged ("Input Filter Count",     2,      1,     16, MetaShapes::number),
    ranged ("Input Filter Q",         3,     15,    500, MetaShapes::numberTenths),
    ranged ("Input Filter QTilt",     4,   -500,    500, MetaShapes::numberTenths),
    ranged ("Q Output Rel Up",        5,      0,     48, MetaShapes::numberOneDecimal),
    ranged ("Wet Level Up",           6,  -1000,      0, MetaShapes::gainTenthDb),
    ranged ("Dry Level",              7,  -1000,      0, MetaShapes::gainTenthDb),
    ranged ("Output Up HiCut Freq",   8,      0,    136, MetaShapes::cutoffFine),
    ranged ("Drive Up",               9,      0,     24, MetaShapes::gainDb),
    endOfTable(),
};

// One preset parameter. Adding a second one would take number 1, where LooperMetaStatus begins
// now, so the status numbers would have to move as well.
constinit const tVZQSpecProp LooperMetaPreset[] {
    choice ("Enable",   0, MetaLabels::offOn),
    endOfTable(),
};

// Sixty-four preset parameters, 0 to 63. Numbers 13 to 60 are eight equaliser blocks of six: EQ1
// and EQ2 for the input, then for the Sub 2, Sub and Up outputs. Field f of block b, both from 0,
// is 13 + 6 * b + f: the gain, f = 2, of Output Up EQ2, b = 7, is 13 + 42 + 2 = 57. A field added
// to one block breaks the formula for those behind it.
constinit const tVZQSpecProp OctaverMetaPreset[] {
    // The order of the outputs changes within the table. The wet levels at 9 to 11 run Sub 2, Sub,
    // Up, while the drives at 61 to 63 run Up, Sub, Sub 2, so a common offset does not lead from a
    // level to its drive: Wet Level Up is 11 and Drive Up is 61, but Wet Level Sub 2 is 9 and
    // Drive Sub 2 is 63.
    ranged ("Input Filter First",       0,      0,    136, MetaShapes::cutoffFine),
    ranged ("Input Filter Spacing",     1,      1,     24, MetaShapes::number),
    ranged ("Input Filter Count",       2,      1,     16, MetaShapes::number),
    ranged ("Input Filter Q",           3,     15,    500, MetaShapes::numberTenths),
    ranged ("Input Filter QTilt",       4,   -500,    500, MetaShapes::numberTenths),
    ranged ("QOutRelSub 2",             5,      0,     48, MetaShapes::numberOneDecimal),
    ranged ("QOutRelSub",               6,      0,     48, MetaShapes::numberOneDecimal),
    ranged ("QOutRelUp",                7,      0,     48, MetaShapes::numberOneDecimal),
    choice ("Link",                     8, MetaLabels::offOn),
    ranged ("Wet Level Sub 2",          9,   -100,     12, MetaShapes::gainDb),
    ranged ("Wet Level Sub",           10,   -100,     12, MetaShapes::gainDb),
    ranged ("Wet Level Up",            11,   -100,     12, MetaShapes::gainDb),
    ranged ("Dry Level",               12,   -100,     12, MetaShapes::gainDb),
    choice ("Input EQ1 Type",          13, MetaLabels::eqType),
    ranged ("Input EQ1 Freq",          14,      0,     60, MetaShapes::cutoff),
    ranged ("Input EQ1 Gain",          15,    -20,     20, MetaShapes::gainDb),
    ranged ("Input EQ1 Reso",          16,     10,   1000, MetaShapes::numberHundredths),
    choice ("Input EQ1 Slope",         17, MetaLabels::eqSlope),
    ranged ("Input EQ1 Cut Order",     18,      1,      2, MetaShapes::number),
    choice ("Input EQ2 Type",          19, MetaLabels::eqType),
    ranged ("Input EQ2 Freq",          20,      0,     60, MetaShapes::cutoff),
    ranged ("Input EQ2 Gain",          21,    -20,     20, MetaShapes::gainDb),
    ranged ("Input EQ2 Reso",          22,     10,   1000, MetaShapes::numberHundredths),
    choice ("Input EQ2 Slope",         23, MetaLabels::eqSlope),
    ranged ("Input EQ2 Order",         24,      1,      2, MetaShapes::number),
    choice ("Output Sub 2 EQ1 Type",   25, MetaLabels::eqType),
    ranged ("Output Sub 2 EQ1 Freq",   26,      0,     60, MetaShapes::cutoff),
    ranged ("Output Sub 2 EQ1 Gain",   27,    -20,     20, MetaShapes::gainDb),
    ranged ("Output Sub 2 EQ1 Reso",   28,     10,   1000, MetaShapes::numberHundredths),
    choice ("Output Sub 2 EQ1 Slope",  29, MetaLabels::eqSlope),
    ranged ("Output Sub 2 EQ1 Order",  30,      1,      2, MetaShapes::number),
    choice ("Output Sub 2 EQ2 Type",   31, MetaLabels::eqType),
    ranged ("Output Sub 2 EQ2 Freq",   32,      0,     60, MetaShapes::cutoff),
    ranged ("Output Sub 2 EQ2 Gain",   33,    -20,     20, MetaShapes::gainDb),
    ranged ("Output Sub 2 EQ2 Reso",   34,     10,   1000, MetaShapes::numberHundredths),
    choice ("Output Sub 2 EQ2 Slope",  35, MetaLabels::eqSlope),
    ranged ("Output Sub 2 EQ2 Order",  36,      1,      2, MetaShapes::number),
    choice ("Output Sub EQ1 Type",     37, MetaLabels::eqType),
    ranged ("Output Sub EQ1 Freq",     38,      0,     60, MetaShapes::cutoff),
    ranged ("Output Sub EQ1 Gain",     39,    -20,     20, MetaShapes::gainDb),
    ranged ("Output Sub EQ1 Reso",     40,     10,   1000, MetaShapes::numberHundredths),
    choice ("Output Sub EQ1 Slope",    41, MetaLabels::eqSlope),
    ranged ("Output Sub EQ1 Order",    42,      1,      2, MetaShapes::number),
    choice ("Output Sub EQ2 Type",     43, MetaLabels::eqType),
    ranged ("Output Sub EQ2 Freq",     44,      0,     60, MetaShapes::cutoff),
    ranged ("Output Sub EQ2 Gain",     45,    -20,     20, MetaShapes::gainDb),
    ranged ("Output Sub EQ2 Reso",     46,     10,   1000, MetaShapes::numberHundredths),
    choice ("Output Sub EQ2 Slope",    47, MetaLabels::eqSlope),
    ranged ("Output Sub EQ2 Order",    48,      1,      2, MetaShapes::number),
    choice ("Output Up EQ1 Type",      49, MetaLabels::eqType),
    ranged ("Output Up EQ1 Freq",      50,      0,     60, MetaShapes::cutoff),
    ranged ("Output Up EQ1 Gain",      51,    -20,     20, MetaShapes::gainDb),
    ranged ("Output Up EQ1 Reso",      52,     10,   1000, MetaShapes::numberHundredths),
    choice ("Output Up EQ1 Slope",     53, MetaLabels::eqSlope),
    ranged ("Output Up EQ1 Order",     54,      1,      2, MetaShapes::number),
    choice ("Output Up EQ2 Type",      55, MetaLabels::eqType),
    ranged ("Output Up EQ2 Freq",      56,      0,     60, MetaShapes::cutoff),
    ranged ("Output Up EQ2 Gain",      57,    -20,     20, MetaShapes::gainDb),
    ranged ("Output Up EQ2 Reso",      58,     10,   1000, MetaShapes::numberHundredths),
    choice ("Output Up EQ2 Slope",     59, MetaLabels::eqSlope),
    ranged ("Output Up EQ2 Order",     60,      1,      2, MetaShapes::number),
    ranged ("Drive Up",                61,      0,     24, MetaShapes::gainDb),
    ranged ("Drive Sub",               62,      0,     24, MetaShapes::gainDb),
    ranged ("Drive Sub 2",             63,      0,     24, MetaShapes::gainDb),
    endOfTable(),
};
} // namespace MetaModels
// clang-format on
