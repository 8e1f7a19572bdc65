// The 53 effect templates with their effects, meta tables and editor metadata, as constant data.
#include "templates/SonoplateEffectTemplates.h"

#include "templates/MetaTables.h"

namespace
{
namespace VM = VorrinMetaModels;
namespace MM = MetaModels;

// One constant array per distinct list of parameter numbers or values.
template <int... values>
constexpr int ints[] = { values... };

// clang-format off

// ---- Link masters: { master, parameters it disables, values at which it disables them } ----

constexpr linkedParametersMaster delayLinks[] = {
    { 9, ints<10>,             ints<0> },
    { 9, ints<11>,             ints<0, 1, 2> },
    { 9, ints<12>,             ints<0, 1, 2, 3, 4> },
    { 9, ints<13>,             ints<0, 1, 2, 5> },
    { 9, ints<14>,             ints<0, 3, 4, 5> },
    { 0, ints<3, 5, 15, 16>,   ints<0, 2, 3> },
    { 0, ints<18>,             ints<0, 1, 3> },
};

// Parameter 1 at 0 disables the other 18 parameters but not itself, so it can be turned back on.
// Otherwise parameter 0 decides. At 8 it disables 7, 13 and 18 and leaves 2, 6, 12, 16 and 17
// enabled; at 6 it disables 2, 16, 17 and 18. Parameter 2 is disabled for 0 to 7, so of the values
// 0 to 8 just 8 frees it.
constexpr linkedParametersMaster modulationLinks[] = {
    { 1, ints<0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18>, ints<0> },
    { 0, ints<6, 12>,          ints<0, 1, 2, 3, 4, 5> },
    { 0, ints<7, 13>,          ints<0, 1, 2, 3, 4, 5, 8> },
    { 0, ints<18>,             ints<0, 1, 2, 3, 6, 7, 8> },
    { 0, ints<2>,              ints<0, 1, 2, 3, 4, 5, 6, 7> },
    { 0, ints<16, 17>,         ints<0, 1, 6, 7> },
};

// The triple delay's modulation: parameter 11 is linked as well, 12 and 13 are not.
constexpr linkedParametersMaster tripleDelayModulationLinks[] = {
    { 1, ints<0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18>, ints<0> },
    { 0, ints<6>,              ints<0, 1, 2, 3, 4, 5> },
    { 0, ints<7>,              ints<0, 1, 2, 3, 4, 5, 8> },
    { 0, ints<11>,             ints<0, 2, 4, 5, 8> },
    { 0, ints<18>,             ints<0, 1, 2, 3, 6, 7, 8> },
    { 0, ints<2>,              ints<0, 1, 2, 3, 4, 5, 6, 7> },
    { 0, ints<16, 17>,         ints<0, 1, 6, 7> },
};

// Parameter 7 is left out, so it stays enabled while parameter 10 is 0. The master sits at index
// 10, the last preset parameter of an 11-parameter octaver, so the list does not fit a table with
// 10 presets, where number 10 is the first status parameter.
constexpr linkedParametersMaster octaverUpLinks[] = {
    { 10, ints<0, 1, 2, 3, 4, 5, 6, 8, 9>, ints<0> },
};

// Masters 5, 7, 9 and 11 each choose between two sets of parameters, one disabled at 0 and the
// other at 1. With parameter 11 at 1, parameters 2, 15 and 26 are disabled and 12 is free; at 0 it
// is the reverse. The numbers in the pairs 15 and 26, 16 and 27, up to 20 and 31 lie 11 apart
// because the two voices have the same layout.
constexpr linkedParametersMaster pitchShifterLinks[] = {
    { 11, ints<2>,              ints<1> },
    { 5,  ints<6>,              ints<0> },
    { 7,  ints<8>,              ints<0> },
    { 9,  ints<10>,             ints<0> },
    { 11, ints<12>,             ints<0> },
    { 11, ints<15, 26>,         ints<1> },
    { 5,  ints<16, 27>,         ints<1> },
    { 7,  ints<17, 18, 28, 29>, ints<1> },
    { 9,  ints<19, 30>,         ints<1> },
    { 1,  ints<20, 31>,         ints<2> },
};

// Two independent groups: 7 governs 8 and 9, and 14 governs 15 to 18. Each is disabled at 0 alone,
// so a nonzero value of the master frees the whole group.
constexpr linkedParametersMaster reverbLinks[] = {
    { 7,  ints<8, 9>,             ints<0> },
    { 14, ints<15, 16, 17, 18>,   ints<0> },
};

// Links do not chain. isDisabledByLinkMaster looks at a master's value and not at whether that
// master is itself disabled, so 17 has to be listed under 15 as well as under 16. With 15 at 0 and
// 16 still holding 3, the entry for 16 alone would leave 17 enabled.
constexpr linkedParametersMaster tremoloLinks[] = {
    { 0,  ints<1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20>, ints<0> },
    { 15, ints<16, 17>,           ints<0> },
    { 16, ints<17>,               ints<0> },
};

// The octaver's five equaliser bands each have a type parameter m that links the four after it.
template <int m>
constexpr linkedParametersMaster octaverBandLinks[] = {
    { m, ints<m + 3>,                                 ints<0, 1, 2, 3, 4> },
    { m, ints<m + 4>,                                 ints<0, 1, 2, 5> },
    { m, ints<m + 5>,                                 ints<3, 4, 5> },
    { m, ints<m + 2>,                                 ints<1, 2> },
    { m, ints<m + 1, m + 2, m + 3, m + 4, m + 5>,     ints<0> },
};

// Parameters 37 to 60 are the last four bands of six parameters, those starting at 37, 43, 49 and
// 55. Parameter 8 at 1 disables them whatever their own type parameters hold, including those type
// parameters themselves. The bands from 13 to 36 are not affected.
constexpr linkedParametersMaster octaverSubOutputLinks[] = {
    { 8, ints<37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60>, ints<1> },
};

// Joins the lists of the eight bands and the entry for parameter 8 into one array at compile time,
// because an effect takes a single list of links. As an example for the band at 13, value 3
// disables 16 and 18 and leaves 14, 15 and 17 enabled, while value 5 disables 17 and 18.
constexpr auto octaverLinks = []
{
    // The bands start six apart because each one takes up m to m + 5. A start that is off by one
    // would link parameters of the neighbouring band.
    const std::span<const linkedParametersMaster> parts[] = {
        octaverBandLinks<13>, octaverBandLinks<19>, octaverBandLinks<25>, octaverBandLinks<31>,
        octaverBandLinks<37>, octaverBandLinks<43>, octaverBandLinks<49>, octaverBandLinks<55>,
        octaverSubOutputLinks,
    };
    // Eight bands of five entries plus one make 41. If an entry is added without raising this
    // number, the write past the end stops compilation, since the lambda runs in a constant
    // expression. A number that is too large compiles and leaves value-initialised entries at the
    // end.
    std::array<linkedParametersMaster, 41> all {};
    std::size_t next = 0;
    for (const auto part : parts)
        for (const auto& entry : part)
            all[next++] = entry;
    return all;
}();

// Parameter 0 at 0 disables 1 to 18. Parameters 7 and 13 then govern the five parameters after
// them by the same pattern, shifted by six. With 7 at 3, parameters 10 and 12 are disabled and 8,
// 9 and 11 are free; with 13 at 3 it is 16 and 18 that are disabled. A change to one group
// normally has to be made in the other too if they are to keep matching.
constexpr linkedParametersMaster elvarnLinks[] = {
    { 0,  ints<1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18>, ints<0> },
    { 7,  ints<8>,             ints<0> },
    { 7,  ints<9>,             ints<0, 1, 2> },
    { 7,  ints<10>,            ints<0, 1, 2, 3, 4> },
    { 7,  ints<11>,            ints<0, 1, 2> },
    { 7,  ints<12>,            ints<0, 3, 4> },
    { 13, ints<14>,            ints<0> },
    { 13, ints<15>,            ints<0, 1, 2> },
    { 13, ints<16>,            ints<0, 1, 2, 3, 4> },
    { 13, ints<17>,            ints<0, 1, 2> },
    { 13, ints<18>,            ints<0, 3, 4> },
};

// Covers the other 19 of the delay's 20 preset parameters. Parameter 1 is absent from its own
// list, which keeps it operable at 0.
constexpr linkedParametersMaster j7DelayLinks[] = {
    { 1, ints<0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19>, ints<0> },
};

// The pattern of reverbLinks with masters and linked parameters moved up by one, for reverbs with
// 21 preset parameters instead of 20. The two lists cannot be exchanged: reverbLinks would take
// parameter 7 as the master here.
constexpr linkedParametersMaster pelloraReverbLinks[] = {
    { 8,  ints<9, 10>,         ints<0> },
    { 15, ints<16, 17, 18, 19>, ints<0> },
};

// Disables the single parameter 2 while parameter 1 is 0; the rest of the effect stays enabled,
// unlike with modulationLinks, where the same value of parameter 1 disables everything else.
constexpr linkedParametersMaster harnelVibeLinks[] = {
    { 1, ints<2>, ints<0> },
};

// ---- Control types: { parameter, control type } ----

constexpr SliderAlternative extendedRouterControls[] = { { 13, 1 } };
// Used by routers and also by the compressors, where parameter 6 is a different parameter that
// happens to have the same number. Changing this list for one of them changes it for the others.
constexpr SliderAlternative switchAtSixControls[] = { { 6, 1 } };

// The order of the entries has no effect as long as no parameter appears twice, because
// getControlType searches by parameter number. Parameters that are not listed get type 0, a plain
// slider.
constexpr SliderAlternative delayControls[] = {
    { 9, 2 }, { 14, 2 }, { 13, 2 }, { 24, 2 }, { 25, 2 }, { 26, 2 },
};

// Parameter 10 is listed twice, as the device's own list has it.
constexpr SliderAlternative tapeDelayControls[] = {
    { 9, 2 }, { 10, 2 }, { 10, 2 }, { 16, 2 }, { 17, 2 }, { 18, 2 }, { 19, 2 },
};

// Both masters of modulationLinks are here: 1 as a switch, which matches its being tested against
// 0 alone, and 0 as a list box, which matches its being tested against a whole range of values.
constexpr SliderAlternative modulationControls[] = {
    { 1, 1 },
    { 0, 2 }, { 3, 2 },
};

// Parameter 10 is the master of octaverUpLinks, so the switch at 0 disables most of the octaver's
// other parameters.
constexpr SliderAlternative octaverUpControls[] = { { 10, 1 } };

// Type 3 for parameter 38 decodes to 3 % 3 = 0, a plain slider, with the new-row flag set. The
// entry is needed for the row alone, since an unlisted parameter is a slider as well. Parameters
// 5, 7, 9 and 11 are switches because pitchShifterLinks tests them for 0 and 1.
constexpr SliderAlternative boardPitchShifterControls[] = {
    { 0, 1 }, { 5, 1 }, { 7, 1 }, { 9, 1 }, { 11, 1 }, { 23, 1 }, { 34, 1 },
    { 1, 2 }, { 4, 2 }, { 43, 2 },
    { 38, 3 },
};

// The board list without the entry for parameter 0, which therefore gets type 0 here and is drawn
// as a slider. The remaining entries are the same, so a change to the shared parameters belongs in
// both lists.
constexpr SliderAlternative pitchShifterControls[] = {
    { 5, 1 }, { 7, 1 }, { 9, 1 }, { 11, 1 }, { 23, 1 }, { 34, 1 },
    { 1, 2 }, { 4, 2 }, { 43, 2 },
    { 38, 3 },
};

// The router that uses this list has 9 preset parameters, so 9 and 10 are status parameters: 9 - 9
// = 0 is the first and 10 - 9 = 1 the second. Adding a preset parameter to that router would move
// both numbers.
constexpr SliderAlternative atomicRouterControls[] = {
    { 6, 1 }, { 10, 1 },
    { 9, 2 },
};

// Type 5 for parameter 6 decodes to 5 % 3 = 2, a list box that starts a new row. Apart from the
// switch at 0, each number is one higher than in phaserControls, since the board's phaser has 15
// preset parameters and the pedal's has 14.
constexpr SliderAlternative boardPhaserControls[] = {
    { 0, 1 }, { 7, 1 }, { 8, 1 }, { 14, 1 },
    { 1, 2 }, { 2, 2 },
    { 6, 5 },
};

// Parameter 12 is a list box on a new row, by the same decoding of type 5. The switches at 10 and
// 11 come just before it, so the break falls between them and the list box if the parameters are
// laid out in number order.
constexpr SliderAlternative vibeControls[] = {
    { 0, 1 }, { 10, 1 }, { 11, 1 },
    { 12, 5 },
};

// Switch 7 and list box 14 are the two masters of reverbLinks. The list box has several values to
// choose from, yet just its value 0 disables 15 to 18.
constexpr SliderAlternative reverbControls[] = {
    { 7, 1 },
    { 14, 2 },
};

// Parameter 0 is the switch that tremoloLinks uses to disable 1 to 20. Parameters 15 and 16 are
// masters too, but as list boxes: their value 0 disables what follows, and the other choices do
// not.
constexpr SliderAlternative tremoloControls[] = {
    { 0, 1 },
    { 1, 2 }, { 8, 2 }, { 14, 2 }, { 15, 2 }, { 16, 2 }, { 17, 2 },
};

// The harmony effect has 20 preset parameters, so 20 to 24 are its first five status parameters:
// 21 - 20 = 1 is the second and 24 - 20 = 4 the fifth. Status parameters can be given a control
// type in the same way as preset parameters.
constexpr SliderAlternative boardHarmonyControls[] = {
    { 21, 1 }, { 23, 1 },
    { 1, 2 }, { 2, 2 }, { 5, 2 }, { 6, 2 }, { 11, 2 }, { 13, 2 }, { 18, 2 }, { 20, 2 }, { 22, 2 }, { 24, 2 },
};

// Parameter 8 is the switch tested by octaverSubOutputLinks. The others come in pairs, the first
// and last parameter of each band, m and m + 5: 13 and 18, 19 and 24, and so on up to 55 and 60.
// The four between them are plain sliders by default.
constexpr SliderAlternative octaverControls[] = {
    { 8, 1 },
    { 13, 2 }, { 18, 2 }, { 19, 2 }, { 24, 2 }, { 25, 2 }, { 30, 2 }, { 31, 2 }, { 36, 2 },
    { 37, 2 }, { 42, 2 }, { 43, 2 }, { 48, 2 }, { 49, 2 }, { 54, 2 }, { 55, 2 }, { 60, 2 },
};

// Parameters 19 and 20 are the first two status parameters, since the effect has 19 preset
// parameters, numbered 0 to 18. Switch 0 and list boxes 7 and 13 are the masters of elvarnLinks,
// so the links see the values chosen in these controls.
constexpr SliderAlternative elvarnControls[] = {
    { 0, 1 },
    { 6, 2 }, { 19, 2 }, { 20, 2 }, { 7, 2 }, { 13, 2 },
};

// Adds switches for parameters 14 and 15 to what modulationControls holds. The links are still
// modulationLinks, so 14 and 15 are disabled together with the rest while parameter 1 is 0.
constexpr SliderAlternative elvarnModulationControls[] = {
    { 1, 1 }, { 14, 1 }, { 15, 1 },
    { 0, 2 }, { 3, 2 },
};

// Differs from reverbControls in parameters 13 and 14: 13 becomes a list box, and 14 remains one
// but starts a new row through type 5. Parameter 14 still works as a master of reverbLinks,
// because the row flag does not change its value.
constexpr SliderAlternative elvarnReverbControls[] = {
    { 7, 1 },
    { 13, 2 },
    { 14, 5 },
};

// Switch 1 is the master of j7DelayLinks. List box 0 is among the parameters that the switch
// disables at 0.
constexpr SliderAlternative j7DelayControls[] = {
    { 1, 1 },
    { 0, 2 },
};

// Both numbers are one higher than in reverbControls, in step with pelloraReverbLinks. The two
// Pellora lists have to be shifted together, or the control drawn as a switch would no longer be
// the one that governs the links.
constexpr SliderAlternative pelloraReverbControls[] = {
    { 8, 1 },
    { 15, 2 },
};

// The pedal's phaser starts straight with its two list boxes at 0 and 1, without the switch that
// the board's phaser has at 0. Parameter 5 has type 5 by coincidence: the first number is the
// parameter, the second decodes to a list box on a new row.
constexpr SliderAlternative phaserControls[] = {
    { 6, 1 }, { 7, 1 }, { 13, 1 },
    { 0, 2 }, { 1, 2 },
    { 5, 5 },
};

// Parameter 1 is the master of harnelVibeLinks and is drawn as a switch, so its values line up
// with the link's test for 0.
constexpr SliderAlternative harnelVibeControls[] = {
    { 1, 1 }, { 8, 1 }, { 9, 1 },
    { 3, 2 },
};

// Parameter 6 is a list box on a new row here, a plain list box in boardHarmonyControls. The
// numbers 0 to 18 are all preset parameters of the 20 that the effect has, so its status
// parameters fall back to plain sliders.
constexpr SliderAlternative harmonyControls[] = {
    { 0, 1 }, { 3, 1 },
    { 2, 2 }, { 5, 2 }, { 11, 2 }, { 13, 2 }, { 18, 2 },
    { 6, 5 },
};

// Parameters 15 and 16 are the last two of the router's 17 preset parameters. The numbers 28 and
// 29 depend on that count, so a change to the preset table shifts them.
constexpr SliderAlternative insertRouterControls[] = {
    { 15, 1 }, { 16, 1 }, { 28, 1 },
    { 29, 2 },
};

// ---- Sub-sections: { name, run (none in this table), parameters in tab order } ----

constexpr SubSection pitchShifterSubSections[] = {
    { "COMMON",      -1, 0, nullptr, ints<1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12> },
    { "VOICE 1",     -1, 0, nullptr, ints<14, 15, 16, 17, 18, 19, 20, 21, 22, 23> },
    { "VOICE 2",     -1, 0, nullptr, ints<25, 26, 27, 28, 29, 30, 31, 32, 33, 34> },
    { "SOFTCLIPPER", -1, 0, nullptr, ints<39, 40, 41, 42, 43, 44, 45> },
};

// The listed order is the order on the tab. In the last section each group of four puts its
// highest number first: 48 before 45, 46 and 47. The group 49 to 52 comes at the end, after 65 to
// 68, so the groups do not follow number order. Together they cover 45 to 68, the part of the
// 69-parameter table that noiseGateSubSections does not use.
constexpr SubSection compressorSubSections[] = {
    { "Cross Over", -1, 0, nullptr, ints<0, 1> },
    { "Gain",       -1, 0, nullptr, ints<6, 10, 7, 8, 9, 5, 2, 3, 4> },
    { "Compressor", -1, 0, nullptr, ints<48, 45, 46, 47, 56, 53, 54, 55, 60, 57, 58, 59, 64, 61, 62, 63, 68, 65, 66, 67, 52, 49, 50, 51> },
};

// Covers parameters 1 to 20 once each. Parameter 0, the master that disables them all at 0, has no
// place in a section. The two LFO sections have the same order, with the second seven numbers
// higher: 5 before 4 in the first corresponds to 12 before 11 in the second.
constexpr SubSection tremoloSubSections[] = {
    { "TREMOLO", -1, 0, nullptr, ints<19, 7, 20, 18> },
    { "LFO 1",   -1, 0, nullptr, ints<1, 2, 3, 5, 4, 6> },
    { "LFO 2",   -1, 0, nullptr, ints<8, 9, 10, 12, 11, 13> },
    { "TEMPO",   -1, 0, nullptr, ints<14, 15, 16, 17> },
};

// Uses the same meta table as the compressor but other parameters: seven groups of four from 17 to
// 44, again with the highest number of each group first. The groups start with 21 to 24 and 17 to
// 20, and 25 to 28 is moved to the end. Just the section with parameters 0 and 1 is common to both
// effects.
constexpr SubSection noiseGateSubSections[] = {
    { "Cross Over", -1, 0, nullptr, ints<0, 1> },
    { "Noise Gate", -1, 0, nullptr, ints<24, 21, 22, 23, 20, 17, 18, 19, 32, 29, 30, 31, 36, 33, 34, 35, 40, 37, 38, 39, 44, 41, 42, 43, 28, 25, 26, 27> },
};

// Each equaliser section holds two bands. A band is listed as m, m + 5, m + 1 to m + 4, so its two
// list boxes stand side by side: 13 and 18 come before 14 to 17. Parameter 8 is placed in the Sub
// 2 section although it disables the bands of the two sections after it, 37 to 60. Parameters 0 to
// 7 appear in no section.
constexpr SubSection octaverSubSections[] = {
    { "Octaver",         -1, 0, nullptr, ints<9, 10, 11, 12, 61, 62, 63> },
    { "Input EQ",        -1, 0, nullptr, ints<13, 18, 14, 15, 16, 17, 19, 24, 20, 21, 22, 23> },
    { "Sub 2 Output EQ", -1, 0, nullptr, ints<8, 25, 30, 26, 27, 28, 29, 31, 36, 32, 33, 34, 35> },
    { "Sub Output EQ",   -1, 0, nullptr, ints<37, 42, 38, 39, 40, 41, 43, 48, 44, 45, 46, 47> },
    { "Up Output EQ",    -1, 0, nullptr, ints<49, 54, 50, 51, 52, 53, 55, 60, 56, 57, 58, 59> },
};

// ---- The effects of each template ----
// Columns: name, index, preset count and table, status count and table, link masters,
// controlling effect and parameter, control types, sub-sections, slider pop-up type and tag.

// The board delays: every effect after the router is shown only while its delay is enabled.
constexpr EffectInfo vorrinDelayEffects[] = {
    { "Router",     0, 14, VM::spFxRouterAdvMetaPreset, 11, VM::spFxRouterAdvMetaStatus, {},              -1, -1, extendedRouterControls, {}, -1, -1 },
    { "Delay",      1, 27, VM::DelayMetaPreset,          3, VM::DelayMetaStatus,         delayLinks,       1,  1, delayControls,          {}, -1, -1 },
    { "Tape Delay", 2, 20, VM::TapeDelayMetaPreset,      3, VM::TapeDelayMetaStatus,     {},               2,  0, tapeDelayControls,      {}, -1, -1 },
    { "Modulation", 3, 19, VM::ModMetaPreset,            5, VM::ModMetaStatus,           modulationLinks,  1,  1, modulationControls,     {}, -1, -1 },
    { "Octaver",    4, 11, VM::AdvOctaverUpMetaPreset,   1, VM::AdvOctaverUpMetaStatus,  octaverUpLinks,   1,  1, octaverUpControls,      {}, -1, -1 },
};

// An effect with sub-sections is offered as its section tabs, and isOfferedAsEditorTab returns
// true for it before looking at the controlling pair. The pitch shifter's last preset parameter,
// 45, is also the last one in its sections, so its 10 status parameters are not on them.
constexpr EffectInfo vorrinPitchShifterEffects[] = {
    { "Router",        0,  7, VM::spFxRouterMetaPreset, 10, VM::spFxRouterMetaStatus, {},                -1, -1, {},                        {},                      -1, -1 },
    { "Pitch Shifter", 1, 46, VM::PSHMetaPreset,        10, VM::PSHMetaStatus,        pitchShifterLinks, -1, -1, boardPitchShifterControls, pitchShifterSubSections, -1, -1 },
};

// Chorus, vibrato and flanger on the boards.
constexpr EffectInfo vorrinModulationEffects[] = {
    { "Router",     0,  9, VM::spFxRouterAtomicMetaPreset, 6, VM::spFxRouterAtomicMetaStatus, {},              -1, -1, atomicRouterControls, {}, -1, -1 },
    { "Modulation", 1, 19, VM::ModMetaPreset,              5, VM::ModMetaStatus,              modulationLinks, -1, -1, modulationControls,   {}, -1, -1 },
};

// The phaser's highest listed control, parameter 14, is the last of its 15 preset parameters. With
// no links, none of its parameters is ever disabled by another.
constexpr EffectInfo vorrinPhaserEffects[] = {
    { "Router", 0,  7, VM::spFxRouterMetaPreset, 10, VM::spFxRouterMetaStatus, {}, -1, -1, {},                  {}, -1, -1 },
    { "Phaser", 1, 15, VM::PhaserMetaPreset,      2, VM::PhaserMetaStatus,     {}, -1, -1, boardPhaserControls, {}, -1, -1 },
};

// The modulation stage is ungated, with -1 for both controlling numbers, so its tab is offered
// even while its parameter 1 is 0. In that state its parameters are disabled through
// modulationLinks instead.
constexpr EffectInfo vorrinVibeEffects[] = {
    { "Router",     0,  7, VM::spFxRouterMetaPreset, 10, VM::spFxRouterMetaStatus, {},              -1, -1, {},                 {}, -1, -1 },
    { "Vibe",       1, 19, VM::VibeMetaPreset,        2, VM::VibeMetaStatus,       {},              -1, -1, vibeControls,       {}, -1, -1 },
    { "Modulation", 2, 19, VM::ModMetaPreset,         5, VM::ModMetaStatus,        modulationLinks, -1, -1, modulationControls, {}, -1, -1 },
};

// Modulation and octaver use the same links and control types as in the board delays, but without
// a controlling pair. Their tabs therefore do not depend on the value of another effect's
// parameter.
constexpr EffectInfo vorrinReverbEffects[] = {
    { "Router",     0, 14, VM::spFxRouterAdvMetaPreset, 11, VM::spFxRouterAdvMetaStatus, {},              -1, -1, extendedRouterControls, {}, -1, -1 },
    { "Reverb",     1, 20, VM::ReverbMetaPreset,         2, VM::ReverbMetaStatus,        reverbLinks,     -1, -1, reverbControls,         {}, -1, -1 },
    { "Modulation", 2, 19, VM::ModMetaPreset,            5, VM::ModMetaStatus,           modulationLinks, -1, -1, modulationControls,     {}, -1, -1 },
    { "Octaver",    3, 11, VM::AdvOctaverUpMetaPreset,   1, VM::AdvOctaverUpMetaStatus,  octaverUpLinks,  -1, -1, octaverUpControls,      {}, -1, -1 },
};

// The compressor has 69 preset parameters, numbered 0 to 68, and the highest number in its
// sections is 68. Control type 1 applies to parameter 6, which opens the Gain section. The last
// effect is written limiter in lower case here and Limiter in the pedal lists, so a comparison by
// name has to allow for both.
constexpr EffectInfo vorrinCompressorEffects[] = {
    { "Router",     0,  7, VM::spFxRouterMetaPreset, 10, VM::spFxRouterMetaStatus, {}, -1, -1, {},                  {},                    -1, -1 },
    { "Compressor", 1, 69, VM::compressorMetaPreset,  3, VM::compressorMetaStatus, {}, -1, -1, switchAtSixControls, compressorSubSections, -1, -1 },
    { "limiter",    2,  4, VM::limiterMetaPreset,     2, VM::limiterMetaStatus,    {}, -1, -1, {},                  {},                    -1, -1 },
};

// The tremolo has both pop-up numbers set, 1 and 3, so hasSliderPopup returns true for it. Setting
// either one to -1 would be enough to turn the pop-up off.
constexpr EffectInfo vorrinTremoloEffects[] = {
    { "Router",  0,  7, VM::spFxRouterMetaPreset, 10, VM::spFxRouterMetaStatus, {},           -1, -1, {},              {},                 -1, -1 },
    { "Tremolo", 1, 21, VM::TremoloMetaPreset,     5, VM::TremoloMetaStatus,    tremoloLinks, -1, -1, tremoloControls, tremoloSubSections,  1,  3 },
};

// With 20 preset and 11 status parameters, getNumberOfParameters gives 31 for the harmony effect.
// Its control types reach up to number 24, well into the status part.
constexpr EffectInfo vorrinHarmonizerEffects[] = {
    { "Router",  0,  7, VM::spFxRouterMetaPreset, 10, VM::spFxRouterMetaStatus, {}, -1, -1, {},                   {}, -1, -1 },
    { "Harmony", 1, 20, VM::HarmonizerMetaPreset, 11, VM::HarmonizerMetaStatus, {}, -1, -1, boardHarmonyControls, {}, -1, -1 },
};

// The noise gate reads the compressor's meta tables; what makes it a noise gate in the editor is
// its name and its sections. It has no control types, so its parameters are plain sliders.
constexpr EffectInfo vorrinNoiseGateEffects[] = {
    { "Router",     0,  7, VM::spFxRouterMetaPreset, 10, VM::spFxRouterMetaStatus, {}, -1, -1, {}, {},                   -1, -1 },
    { "Noise Gate", 1, 69, VM::compressorMetaPreset,  3, VM::compressorMetaStatus, {}, -1, -1, {}, noiseGateSubSections, -1, -1 },
    { "limiter",    2,  4, VM::limiterMetaPreset,     2, VM::limiterMetaStatus,    {}, -1, -1, {}, {},                   -1, -1 },
};

// The octaver's 64 preset parameters, 0 to 63, match its sections and links: the bands end at 60,
// and the Octaver section takes 61 to 63.
constexpr EffectInfo vorrinOctaverEffects[] = {
    { "Router",     0,  7, VM::spFxRouterMetaPreset, 10, VM::spFxRouterMetaStatus, {},              -1, -1, {},                 {},                 -1, -1 },
    { "Octaver",    1, 64, VM::OctaverMetaPreset,     1, VM::OctaverMetaStatus,    octaverLinks,    -1, -1, octaverControls,    octaverSubSections, -1, -1 },
    { "Modulation", 2, 19, VM::ModMetaPreset,         5, VM::ModMetaStatus,        modulationLinks, -1, -1, modulationControls, {},                 -1, -1 },
};

// The modulation effect combines modulationLinks with the Elvarn control types, which add two
// switches without changing the links.
constexpr EffectInfo vorrinSustainerEffects[] = {
    { "Router",     0,  7, VM::spFxRouterMetaPreset, 10, VM::spFxRouterMetaStatus, {},              -1, -1, {},                       {}, -1, -1 },
    { "Elvarn",     1, 19, VM::SustainMetaPreset,     4, VM::SustainMetaStatus,    elvarnLinks,     -1, -1, elvarnControls,           {}, -1, -1 },
    { "Modulation", 2, 19, VM::ModMetaPreset,         5, VM::ModMetaStatus,        modulationLinks, -1, -1, elvarnModulationControls, {}, -1, -1 },
};

// The sustainer list with a reverb added as effect 3. The first three entries repeat those of
// vorrinSustainerEffects, so a change to them is needed in both places.
constexpr EffectInfo vorrinSustainerReverbEffects[] = {
    { "Router",     0,  7, VM::spFxRouterMetaPreset, 10, VM::spFxRouterMetaStatus, {},              -1, -1, {},                       {}, -1, -1 },
    { "Elvarn",     1, 19, VM::SustainMetaPreset,     4, VM::SustainMetaStatus,    elvarnLinks,     -1, -1, elvarnControls,           {}, -1, -1 },
    { "Modulation", 2, 19, VM::ModMetaPreset,         5, VM::ModMetaStatus,        modulationLinks, -1, -1, elvarnModulationControls, {}, -1, -1 },
    { "Reverb",     3, 20, VM::ReverbMetaPreset,      2, VM::ReverbMetaStatus,     reverbLinks,     -1, -1, elvarnReverbControls,     {}, -1, -1 },
};

// This pedal has no status parameters: the count is 0 and the table null, so getParameterMeta
// returns null from the first number past the presets. For the delay that is number 20.
constexpr EffectInfo dorvaneDelayEffects[] = {
    { "Router",        0,  9, DORVANE::RouterMetaPreset,   0, nullptr, {},              -1, -1, switchAtSixControls, {}, -1, -1 },
    { "Delay",         1, 20, DORVANE::DelayMetaPreset,    0, nullptr, {},              -1, -1, {},                  {}, -1, -1 },
    { "Modulation",    2, 19, DORVANE::ChorusMetaPreset,   0, nullptr, modulationLinks, -1, -1, modulationControls,  {}, -1, -1 },
    { "Looper",        3,  1, DORVANE::LooperMetaPreset,   0, nullptr, {},              -1, -1, {},                  {}, -1, -1 },
    { "Audio tapping", 4,  1, DORVANE::AudioTapMetaPreset, 0, nullptr, {},              -1, -1, {},                  {}, -1, -1 },
};

// The layout matches dorvaneDelayEffects, with meta tables from another namespace. The delay
// differs as well: it has links and control types, so its parameter 1 can disable the other 19.
constexpr EffectInfo dorvaneJ7DelayEffects[] = {
    { "Router",        0,  9, DORVANEJ7::RouterMetaPreset,   0, nullptr, {},              -1, -1, switchAtSixControls, {}, -1, -1 },
    { "Delay",         1, 20, DORVANEJ7::DelayMetaPreset,    0, nullptr, j7DelayLinks,    -1, -1, j7DelayControls,     {}, -1, -1 },
    { "Modulation",    2, 19, DORVANEJ7::ChorusMetaPreset,   0, nullptr, modulationLinks, -1, -1, modulationControls,  {}, -1, -1 },
    { "Looper",        3,  1, DORVANEJ7::LooperMetaPreset,   0, nullptr, {},              -1, -1, {},                  {}, -1, -1 },
    { "Audio tapping", 4,  1, DORVANEJ7::AudioTapMetaPreset, 0, nullptr, {},              -1, -1, {},                  {}, -1, -1 },
};

// Effect names end in "1": the product model renames them per slot.
constexpr EffectInfo dorvaneTripleDelayEffects[] = {
    { "Router 1",     0,  9, DORVANEEXTREME::RouterMetaPreset, 0, nullptr, {},                         -1, -1, switchAtSixControls, {}, -1, -1 },
    { "Delay 1",      1, 20, DORVANEEXTREME::DelayMetaPreset,  0, nullptr, {},                         -1, -1, {},                  {}, -1, -1 },
    { "Modulation 1", 2, 19, DORVANEEXTREME::ChorusMetaPreset, 0, nullptr, tripleDelayModulationLinks, -1, -1, modulationControls,  {}, -1, -1 },
};

// The same two-effect layout serves the chorus, vibrato and flanger pedals below. They differ in
// the namespace of their meta tables and in the name of the second effect, and they share links
// and control types.
constexpr EffectInfo tavrilChorusEffects[] = {
    { "Router", 0,  9, TAVRIL::RouterMetaPreset, 0, nullptr, {},              -1, -1, switchAtSixControls, {}, -1, -1 },
    { "Chorus", 1, 19, TAVRIL::ChorusMetaPreset, 0, nullptr, modulationLinks, -1, -1, modulationControls,  {}, -1, -1 },
};

// Kept as a list of its own because its meta tables come from TAVRILMINI and not from TAVRIL.
// Counts, links and control types are equal.
constexpr EffectInfo tavrilMiniChorusEffects[] = {
    { "Router", 0,  9, TAVRILMINI::RouterMetaPreset, 0, nullptr, {},              -1, -1, switchAtSixControls, {}, -1, -1 },
    { "Chorus", 1, 19, TAVRILMINI::ChorusMetaPreset, 0, nullptr, modulationLinks, -1, -1, modulationControls,  {}, -1, -1 },
};

// The second effect is named Modulation here and Chorus in the Tavril lists, although both use a
// table called ChorusMetaPreset.
constexpr EffectInfo bexlinVibratoEffects[] = {
    { "Router",     0,  9, BEXLIN::RouterMetaPreset, 0, nullptr, {},              -1, -1, switchAtSixControls, {}, -1, -1 },
    { "Modulation", 1, 19, BEXLIN::ChorusMetaPreset, 0, nullptr, modulationLinks, -1, -1, modulationControls,  {}, -1, -1 },
};

constexpr EffectInfo bexlinMiniVibratoEffects[] = {
    { "Router",     0,  9, BEXLINMINI::RouterMetaPreset, 0, nullptr, {},              -1, -1, switchAtSixControls, {}, -1, -1 },
    { "Modulation", 1, 19, BEXLINMINI::ChorusMetaPreset, 0, nullptr, modulationLinks, -1, -1, modulationControls,  {}, -1, -1 },
};

constexpr EffectInfo murloFlangerEffects[] = {
    { "Router",     0,  9, MURLO::RouterMetaPreset, 0, nullptr, {},              -1, -1, switchAtSixControls, {}, -1, -1 },
    { "Modulation", 1, 19, MURLO::ChorusMetaPreset, 0, nullptr, modulationLinks, -1, -1, modulationControls,  {}, -1, -1 },
};

constexpr EffectInfo murloMiniFlangerEffects[] = {
    { "Router",     0,  9, MURLOMINI::RouterMetaPreset, 0, nullptr, {},              -1, -1, switchAtSixControls, {}, -1, -1 },
    { "Modulation", 1, 19, MURLOMINI::ChorusMetaPreset, 0, nullptr, modulationLinks, -1, -1, modulationControls,  {}, -1, -1 },
};

// Takes its tables from ZUNKA, a namespace that does not appear in the template's name.
constexpr EffectInfo theLummetEffects[] = {
    { "Router", 0,  9, ZUNKA::RouterMetaPreset, 0, nullptr, {},              -1, -1, switchAtSixControls, {}, -1, -1 },
    { "Chorus", 1, 19, ZUNKA::ChorusMetaPreset, 0, nullptr, modulationLinks, -1, -1, modulationControls,  {}, -1, -1 },
};

// The reverb has 21 preset parameters, one more than the other reverbs in this table, which is why
// it needs the shifted Pellora links and control types.
constexpr EffectInfo pelloraReverbEffects[] = {
    { "Router",     0,  9, PLR::RouterMetaPreset, 0, nullptr, {},                 -1, -1, switchAtSixControls,   {}, -1, -1 },
    { "Reverb",     1, 21, PLR::ReverbMetaPreset, 0, nullptr, pelloraReverbLinks, -1, -1, pelloraReverbControls, {}, -1, -1 },
    { "Modulation", 2, 19, PLR::ChorusMetaPreset, 0, nullptr, modulationLinks,    -1, -1, modulationControls,    {}, -1, -1 },
};

// Links and control types are shared with pelloraReverbEffects, so the two reverbs must keep the
// same parameter numbering even though their meta tables are separate.
constexpr EffectInfo pelloraMiniReverbEffects[] = {
    { "Router",     0,  9, PLRMINI::RouterMetaPreset, 0, nullptr, {},                 -1, -1, switchAtSixControls,   {}, -1, -1 },
    { "Reverb",     1, 21, PLRMINI::ReverbMetaPreset, 0, nullptr, pelloraReverbLinks, -1, -1, pelloraReverbControls, {}, -1, -1 },
    { "Modulation", 2, 19, PLRMINI::ChorusMetaPreset, 0, nullptr, modulationLinks,    -1, -1, modulationControls,    {}, -1, -1 },
};

// The audio-tapping list names parameter 6, which that effect does not have; it is never looked up.
constexpr EffectInfo dorvaneMiniDelayEffects[] = {
    { "Router",        0,  9, DORVANEMINI::RouterMetaPreset,   0, nullptr, {},              -1, -1, switchAtSixControls, {}, -1, -1 },
    { "Delay",         1, 20, DORVANEMINI::DelayMetaPreset,    0, nullptr, {},              -1, -1, {},                  {}, -1, -1 },
    { "Modulation",    2, 19, DORVANEMINI::ChorusMetaPreset,   0, nullptr, modulationLinks, -1, -1, modulationControls,  {}, -1, -1 },
    { "Audio tapping", 3,  1, DORVANEMINI::AudioTapMetaPreset, 0, nullptr, {},              -1, -1, switchAtSixControls, {}, -1, -1 },
};

// The router has no control types, in contrast to the other pedal routers with 9 preset
// parameters, so its parameter 6 is a plain slider. The Harnel pedal's router below is treated the
// same way.
constexpr EffectInfo gorlinPhaserEffects[] = {
    { "Router", 0,  9, GORLIN::RouterMetaPreset, 0, nullptr, {}, -1, -1, {},             {}, -1, -1 },
    { "Phaser", 1, 14, GORLIN::PhaserMetaPreset, 0, nullptr, {}, -1, -1, phaserControls, {}, -1, -1 },
};

// The vibe has 16 preset parameters against 19 on the board, and its own links and control types.
// The Chorus effect after it uses the ordinary modulation links, where parameter 1 governs all the
// others.
constexpr EffectInfo harnelVibeEffects[] = {
    { "Router",      0,  9, HARNEL::RouterMetaPreset,  0, nullptr, {},              -1, -1, {},                 {}, -1, -1 },
    { "Harnel Vibe", 1, 16, HARNEL::UniVibeMetaPreset, 0, nullptr, harnelVibeLinks, -1, -1, harnelVibeControls, {}, -1, -1 },
    { "Chorus",      2, 19, HARNEL::ChorusMetaPreset,  0, nullptr, modulationLinks, -1, -1, modulationControls, {}, -1, -1 },
};

// The compressors of the pedals: the same layout as the board's, with the dynamic-response pop-up.
constexpr EffectInfo compressorEffects[] = {
    { "Router",     0,  7, RouterMetaPreset,   0, nullptr, {}, -1, -1, {},                  {},                    -1, -1 },
    { "Compressor", 1, 69, CompGateMetaPreset, 0, nullptr, {}, -1, -1, switchAtSixControls, compressorSubSections,  2,  4 },
    { "Limiter",    2,  4, LimiterMetaPreset,  0, nullptr, {}, -1, -1, {},                  {},                    -1, -1 },
};

// Differs from compressorEffects in more than the sections: parameter 6 gets no switch, and the
// limiter reads LimiterLowThresholdMetaPreset. The pop-up type and tag are the same, 2 and 4.
constexpr EffectInfo noiseGateEffects[] = {
    { "Router",     0,  7, RouterMetaPreset,              0, nullptr, {}, -1, -1, {}, {},                   -1, -1 },
    { "Noise Gate", 1, 69, CompGateMetaPreset,            0, nullptr, {}, -1, -1, {}, noiseGateSubSections,  2,  4 },
    { "Limiter",    2,  4, LimiterLowThresholdMetaPreset, 0, nullptr, {}, -1, -1, {}, {},                   -1, -1 },
};

// Links, control types and sections are those of the board's octaver, so both meta tables must
// number their 64 preset parameters alike. The status count is 0 here, against 1 on the board.
constexpr EffectInfo octaverEffects[] = {
    { "Router",     0,  7, MM::RouterMetaPreset,  0, nullptr, {},              -1, -1, {},                 {},                 -1, -1 },
    { "Octaver",    1, 64, MM::OctaverMetaPreset, 0, nullptr, octaverLinks,    -1, -1, octaverControls,    octaverSubSections, -1, -1 },
    { "Modulation", 2, 19, MM::ModMetaPreset,     0, nullptr, modulationLinks, -1, -1, modulationControls, {},                 -1, -1 },
};

// The octaver has 10 preset parameters and one status parameter, so number 10 is a status
// parameter. octaverUpLinks and octaverUpControls treat 10 as a preset switch and are not used
// here.
constexpr EffectInfo pellora2ReverbEffects[] = {
    { "Router",     0, 14, MM::ExtndRouterMetaPreset, 11, MM::ExtndRouterMetaStatus, {},              -1, -1, extendedRouterControls, {}, -1, -1 },
    { "Reverb",     1, 20, MM::ReverbMetaPreset,       2, MM::ReverbMetaStatus,      reverbLinks,     -1, -1, reverbControls,         {}, -1, -1 },
    { "Modulation", 2, 19, MM::ModMetaPreset,          2, MM::ModMetaStatus,         modulationLinks, -1, -1, modulationControls,     {}, -1, -1 },
    { "Octaver",    3, 10, MM::OctaverUpMetaPreset,    1, MM::OctaverUpMetaStatus,   {},              -1, -1, {},                     {}, -1, -1 },
};

// The tremolo has the board's links, control types, sections and pop-up numbers, but no status
// parameters: 21 in total instead of 26.
constexpr EffectInfo yarlowTapTremoloEffects[] = {
    { "Router",  0,  7, MM::RouterMetaPreset,  0, nullptr, {},           -1, -1, {},              {},                 -1, -1 },
    { "Tremolo", 1, 21, MM::TremoloMetaPreset, 0, nullptr, tremoloLinks, -1, -1, tremoloControls, tremoloSubSections,  1,  3 },
};

// Delay, modulation and octaver depend on parameter 1 of effect 1, and the tape delay on parameter
// 0 of effect 2. While effect 1 holds 0 there, three tabs disappear at once, and the tape delay
// tab still follows its own parameter. Router and looper have no controlling pair and stay.
constexpr EffectInfo dorvane2DelayEffects[] = {
    { "Router",     0, 14, MM::AdvRouterExtTapTempoMetaPreset, 13, MM::AdvRouterExtTapTempoMetaStatus, {},              -1, -1, extendedRouterControls, {}, -1, -1 },
    { "Delay",      1, 27, MM::DelayMetaPreset,                 2, MM::DelayMetaStatus,                delayLinks,       1,  1, delayControls,          {}, -1, -1 },
    { "Tape Delay", 2, 20, MM::TapeDelayMetaPreset,             2, MM::TapeDelayMetaStatus,            {},               2,  0, tapeDelayControls,      {}, -1, -1 },
    { "Modulation", 3, 19, MM::ModMetaPreset,                   2, MM::ModMetaStatus,                  modulationLinks,  1,  1, modulationControls,     {}, -1, -1 },
    { "Octaver",    4, 11, MM::AdvOctaverUpMetaPreset,          1, MM::AdvOctaverUpMetaStatus,         octaverUpLinks,   1,  1, octaverUpControls,      {}, -1, -1 },
    { "Looper",     5,  1, MM::LooperMetaPreset,                4, MM::LooperMetaStatus,               {},              -1, -1, {},                     {}, -1, -1 },
};

// Differs from dorvane2DelayEffects in the router alone, which has other meta tables and 14 status
// parameters instead of 13. The remaining effects have to be changed in both lists.
constexpr EffectInfo dorvane2J7DelayEffects[] = {
    { "Router",     0, 14, MM::AdvRouterGlobalTapTempoMetaPreset, 14, MM::AdvRouterGlobalTapTempoMetaStatus, {},              -1, -1, extendedRouterControls, {}, -1, -1 },
    { "Delay",      1, 27, MM::DelayMetaPreset,                    2, MM::DelayMetaStatus,                   delayLinks,       1,  1, delayControls,          {}, -1, -1 },
    { "Tape Delay", 2, 20, MM::TapeDelayMetaPreset,                2, MM::TapeDelayMetaStatus,               {},               2,  0, tapeDelayControls,      {}, -1, -1 },
    { "Modulation", 3, 19, MM::ModMetaPreset,                      2, MM::ModMetaStatus,                     modulationLinks,  1,  1, modulationControls,     {}, -1, -1 },
    { "Octaver",    4, 11, MM::AdvOctaverUpMetaPreset,             1, MM::AdvOctaverUpMetaStatus,            octaverUpLinks,   1,  1, octaverUpControls,      {}, -1, -1 },
    { "Looper",     5,  1, MM::LooperMetaPreset,                   4, MM::LooperMetaStatus,                  {},              -1, -1, {},                     {}, -1, -1 },
};

// The router has 11 status parameters here, while the other routers built on MM::RouterMetaPreset
// have none. The count and the table pointer go together: a count above 0 with a null table would
// make getParameterMeta return null for those numbers.
constexpr EffectInfo ostrelHarmonyEffects[] = {
    { "Router",  0,  7, MM::RouterMetaPreset,     11, MM::RouterMetaStatus,     {}, -1, -1, {},              {}, -1, -1 },
    { "Harmony", 1, 20, MM::HarmonizerMetaPreset, 11, MM::HarmonizerMetaStatus, {}, -1, -1, harmonyControls, {}, -1, -1 },
};

// Shares links and sections with the board's pitch shifter but uses the control list without
// parameter 0. Neither effect has status parameters.
constexpr EffectInfo cadrelPitchShifterEffects[] = {
    { "Router",        0,  7, MM::RouterMetaPreset, 0, nullptr, {},                -1, -1, {},                   {},                      -1, -1 },
    { "Pitch Shifter", 1, 46, MM::PSHMetaPreset,    0, nullptr, pitchShifterLinks, -1, -1, pitchShifterControls, pitchShifterSubSections, -1, -1 },
};

// The octaver has 11 preset parameters, one more than in pellora2ReverbEffects, so its status
// parameter has number 11 instead of 10.
constexpr EffectInfo pellora2J7ReverbEffects[] = {
    { "Router",     0, 14, MM::AdvRouterMetaPreset,    12, MM::AdvRouterMetaStatus,    {},              -1, -1, extendedRouterControls, {}, -1, -1 },
    { "Reverb",     1, 20, MM::ReverbMetaPreset,        2, MM::ReverbMetaStatus,       reverbLinks,     -1, -1, reverbControls,         {}, -1, -1 },
    { "Modulation", 2, 19, MM::ModMetaPreset,           2, MM::ModMetaStatus,          modulationLinks, -1, -1, modulationControls,     {}, -1, -1 },
    { "Octaver",    3, 11, MM::AdvOctaverUpMetaPreset,  1, MM::AdvOctaverUpMetaStatus, {},              -1, -1, {},                     {}, -1, -1 },
};

// The same effects as pellora2J7ReverbEffects behind another router: its preset count is 14 as
// well, and its status count is 13 instead of 12.
constexpr EffectInfo pellora2MiniReverbEffects[] = {
    { "Router",     0, 14, MM::AdvRouterVirDSMetaPreset, 13, MM::AdvRouterVirDSMetaStatus, {},              -1, -1, extendedRouterControls, {}, -1, -1 },
    { "Reverb",     1, 20, MM::ReverbMetaPreset,          2, MM::ReverbMetaStatus,         reverbLinks,     -1, -1, reverbControls,         {}, -1, -1 },
    { "Modulation", 2, 19, MM::ModMetaPreset,             2, MM::ModMetaStatus,            modulationLinks, -1, -1, modulationControls,     {}, -1, -1 },
    { "Octaver",    3, 11, MM::AdvOctaverUpMetaPreset,    1, MM::AdvOctaverUpMetaStatus,   {},              -1, -1, {},                     {}, -1, -1 },
};

// Has no looper, so its effects end at index 4, while the two larger Dorvane 2 pedals go on to 5.
// The controlling numbers 1 and 2 still point at the delay and the tape delay because the order
// before them is unchanged.
constexpr EffectInfo dorvane2MiniDelayEffects[] = {
    { "Router",     0, 14, MM::AdvRouterExtTTVirDSMetaPreset, 14, MM::AdvRouterExtTTVirDSMetaStatus, {},              -1, -1, extendedRouterControls, {}, -1, -1 },
    { "Delay",      1, 27, MM::DelayMetaPreset,                2, MM::DelayMetaStatus,               delayLinks,       1,  1, delayControls,          {}, -1, -1 },
    { "Tape Delay", 2, 20, MM::TapeDelayMetaPreset,            2, MM::TapeDelayMetaStatus,           {},               2,  0, tapeDelayControls,      {}, -1, -1 },
    { "Modulation", 3, 19, MM::ModMetaPreset,                  2, MM::ModMetaStatus,                 modulationLinks,  1,  1, modulationControls,     {}, -1, -1 },
    { "Octaver",    4, 11, MM::AdvOctaverUpMetaPreset,         1, MM::AdvOctaverUpMetaStatus,        octaverUpLinks,   1,  1, octaverUpControls,      {}, -1, -1 },
};

// The router's control list names 28 and 29: status parameters 11 and 12.
constexpr EffectInfo elvarnSampleSustainerEffects[] = {
    { "Router",     0, 17, MM::InsertRouterMetaPreset, 13, MM::InsertRouterMetaStatus, {},              -1, -1, insertRouterControls,     {}, -1, -1 },
    { "Elvarn",     1, 19, MM::SustainMetaPreset,       4, MM::SustainMetaStatus,      elvarnLinks,     -1, -1, elvarnControls,           {}, -1, -1 },
    { "Modulation", 2, 19, MM::ModMetaPreset,           2, MM::ModMetaStatus,          modulationLinks, -1, -1, elvarnModulationControls, {}, -1, -1 },
    { "Reverb",     3, 20, MM::ReverbMetaPreset,        2, MM::ReverbMetaStatus,       reverbLinks,     -1, -1, elvarnReverbControls,     {}, -1, -1 },
};

// There is no router, so index 0 is the delay itself. Code that takes effect 0 for a router does
// not fit this template.
constexpr EffectInfo fortySevenFifteenDelayEffects[] = {
    { "Delay 1", 0, 44, VM::qv4715DelayMetaPreset, 4, VM::qv4715DelayMetaStatus, {}, -1, -1, {}, {}, -1, -1 },
};

// Mixes two sources: the router's tables come from the board namespace and the overdub's from
// MetaModels. Each effect carries its own counts and tables, so this needs no special handling.
constexpr EffectInfo vorrinDoublerEffects[] = {
    { "Router",  0,  7, VM::spFxRouterMetaPreset, 10, VM::spFxRouterMetaStatus, {}, -1, -1, {}, {}, -1, -1 },
    { "Overdub", 1, 39, MM::OverdubMetaPreset,     2, MM::OverdubMetaStatus,    {}, -1, -1, {}, {}, -1, -1 },
};

// clang-format on
} // namespace

namespace Names = SonoplateEffectTemplateNames;

// Columns: name, family, type, content effect id, effects, colour of family, colour of type.
// clang-format off
constexpr SonoplateEffectTemplate VorrinDorvane2DelaySonoplateEffectTemplate         { Names::VorrinDorvane2Delay,         "Dorvane 2", "Delay",           41402, vorrinDelayEffects,             0xFF0000CC, 0xFF0000CC };
// Refers to the same array as the template above, so an edit to vorrinDelayEffects affects both.
constexpr SonoplateEffectTemplate VorrinIstvelDelaySonoplateEffectTemplate           { Names::VorrinIstvelDelay,           "Istvel",    "Vintage Echo",    48099, vorrinDelayEffects,             0xFFADEBF7, 0xFFADEBF7 };
constexpr SonoplateEffectTemplate VorrinCadrelPitchShifterSonoplateEffectTemplate    { Names::VorrinCadrelPitchShifter,    "Cadrel",    "Pitch Shifter",   44428, vorrinPitchShifterEffects,      0xFFFF99CC, 0xFFFF99CC };
// Chorus, vibrato and flanger on the boards differ here by name, family, type, id and colour;
// their effect list is one and the same.
constexpr SonoplateEffectTemplate VorrinTavrilChorusSonoplateEffectTemplate          { Names::VorrinTavrilChorus,          "Tavril",    "Chorus",           2448, vorrinModulationEffects,        0xFF009900, 0xFF009900 };
constexpr SonoplateEffectTemplate VorrinGorlin2PhaserSonoplateEffectTemplate         { Names::VorrinGorlin2Phaser,         "Gorlin",    "Phaser",          32998, vorrinPhaserEffects,            0xFFFFFF33, 0xFFFFFF33 };
constexpr SonoplateEffectTemplate VorrinHarnelVibeSonoplateEffectTemplate            { Names::VorrinHarnelVibe,            "Harnel",    "Vibe",            33003, vorrinVibeEffects,              0xFF336666, 0xFF336666 };
constexpr SonoplateEffectTemplate VorrinPLR2ReverbSonoplateEffectTemplate            { Names::VorrinPLR2Reverb,            "Pellora 2", "Reverb",          41241, vorrinReverbEffects,            0xFFCC0000, 0xFFCC0000 };
constexpr SonoplateEffectTemplate VorrinKorVelCompressorSonoplateEffectTemplate      { Names::VorrinKorVelCompressor,      "Korvel",    "Compressor",      35726, vorrinCompressorEffects,        0xFF339966, 0xFF339966 };
constexpr SonoplateEffectTemplate VorrinYarlowTremoloSonoplateEffectTemplate         { Names::VorrinYarlowTremolo,         "Yarlow",    "Tap Tremolo",     39894, vorrinTremoloEffects,           0xFF99CC99, 0xFF99CC99 };
constexpr SonoplateEffectTemplate VorrinOstrelHarmonizerSonoplateEffectTemplate      { Names::VorrinOstrelHarmonizer,      "Ostrel",    "Harmony",         41348, vorrinHarmonizerEffects,        0xFF99CCCC, 0xFF99CCCC };
constexpr SonoplateEffectTemplate VorrinAmbrelNoiseGateSonoplateEffectTemplate       { Names::VorrinAmbrelNoiseGate,       "Ambrel",    "Noise Gate",      35696, vorrinNoiseGateEffects,         0xFF666666, 0xFF666666 };
constexpr SonoplateEffectTemplate VorrinBexlinVibratoSonoplateEffectTemplate         { Names::VorrinBexlinVibrato,         "Bexlin",    "Vibrato",          2450, vorrinModulationEffects,        0xFFFF9933, 0xFFFF9933 };
// One of three templates whose two colours differ; the pedal octavers are the others. Elsewhere
// family and type have the same colour, so swapping the columns would show up in these three rows
// alone.
constexpr SonoplateEffectTemplate VorrinRombelOctaverSonoplateEffectTemplate         { Names::VorrinRombelOctaver,         "Rombel",    "Octaver",         37433, vorrinOctaverEffects,           0xFF333366, 0xFF990000 };
constexpr SonoplateEffectTemplate VorrinMurloFlangerSonoplateEffectTemplate          { Names::VorrinMurloFlanger,          "Murlo",     "Flanger",          2449, vorrinModulationEffects,        0xFF660099, 0xFF660099 };
// An empty effect list means there are no parameters to describe, so a loop over the effects does
// nothing and an access to effect 0 would be out of range.
constexpr SonoplateEffectTemplate VorrinDrovanDoublerSonoplateEffectTemplate         { Names::VorrinDrovanDoubler,         "Drovan",    "Doubler",           100, {},                             0xFFCCCC99, 0xFFCCCC99 };
constexpr SonoplateEffectTemplate VorrinInsertFXLoopSonoplateEffectTemplate          { Names::VorrinInsertFXLoop,          "Insert",    "FX Loop",             3, {},                             0xFF000000, 0xFF000000 };
constexpr SonoplateEffectTemplate VorrinDorvane2LooperSonoplateEffectTemplate        { Names::VorrinDorvane2Looper,        "Halvek",    "Looper",              7, {},                             0xFF000000, 0xFF000000 };
// Content effect id 48000 also appears in the next row and for the Elvarn pedal, with three
// different effect lists. The id alone cannot choose between them.
constexpr SonoplateEffectTemplate VorrinElvarnSustainerSonoplateEffectTemplate       { Names::VorrinElvarnSustainer,       "Elvarn",    "SustainerReverb", 48000, vorrinSustainerEffects,         0xFF0000CC, 0xFF0000CC };
constexpr SonoplateEffectTemplate VorrinElvarnSustainerReverbSonoplateEffectTemplate { Names::VorrinElvarnSustainerReverb, "Elvarn",    "Sustainer",       48000, vorrinSustainerReverbEffects,   0xFF0000CC, 0xFF0000CC };
// From here the pedals have empty family and type texts, and their colours have 00 in the top byte
// where the board rows have FF. As numbers 0x000000CC and 0xFF0000CC are unequal, so a comparison
// between the two groups has to leave out the top byte.
constexpr SonoplateEffectTemplate DorvaneDelaySonoplateEffectTemplate                { Names::DorvaneDelay,                "",          "",                 2447, dorvaneDelayEffects,            0x000000CC, 0x000000CC };
constexpr SonoplateEffectTemplate DorvaneJ7DelaySonoplateEffectTemplate              { Names::DorvaneJ7Delay,              "",          "",                 2447, dorvaneJ7DelayEffects,          0x000000CC, 0x000000CC };
constexpr SonoplateEffectTemplate DorvaneTripleDelaySonoplateEffectTemplate          { Names::DorvaneTripleDelay,          "",          "",                 2447, dorvaneTripleDelayEffects,      0x000000CC, 0x000000CC };
constexpr SonoplateEffectTemplate TavrilChorusSonoplateEffectTemplate                { Names::TavrilChorus,                "",          "",                 2448, tavrilChorusEffects,            0x00009900, 0x00009900 };
constexpr SonoplateEffectTemplate TavrilMiniChorusSonoplateEffectTemplate            { Names::TavrilMiniChorus,            "",          "",                 2448, tavrilMiniChorusEffects,        0x00009900, 0x00009900 };
constexpr SonoplateEffectTemplate BexlinVibratoSonoplateEffectTemplate               { Names::BexlinVibrato,               "",          "",                 2450, bexlinVibratoEffects,           0x00FF9933, 0x00FF9933 };
constexpr SonoplateEffectTemplate BexlinMiniVibratoSonoplateEffectTemplate           { Names::BexlinMiniVibrato,           "",          "",                 2450, bexlinMiniVibratoEffects,       0x00FF9933, 0x00FF9933 };
constexpr SonoplateEffectTemplate MurloFlangerSonoplateEffectTemplate                { Names::MurloFlanger,                "",          "",                 2449, murloFlangerEffects,            0x00660099, 0x00660099 };
constexpr SonoplateEffectTemplate MurloMiniFlangerSonoplateEffectTemplate            { Names::MurloMiniFlanger,            "",          "",                 2449, murloMiniFlangerEffects,        0x00660099, 0x00660099 };
constexpr SonoplateEffectTemplate TheLummetSonoplateEffectTemplate                   { Names::TheLummet,                   "",          "",                40259, theLummetEffects,               0x00FFFFFF, 0x00FFFFFF };
constexpr SonoplateEffectTemplate PelloraReverbSonoplateEffectTemplate               { Names::PelloraReverb,               "",          "",                 2446, pelloraReverbEffects,           0x00CC0000, 0x00CC0000 };
constexpr SonoplateEffectTemplate PelloraMiniReverbSonoplateEffectTemplate           { Names::PelloraMiniReverb,           "",          "",                 2446, pelloraMiniReverbEffects,       0x00CC0000, 0x00CC0000 };
constexpr SonoplateEffectTemplate DorvaneMiniDelaySonoplateEffectTemplate            { Names::DorvaneMiniDelay,            "",          "",                 2447, dorvaneMiniDelayEffects,        0x000000CC, 0x000000CC };
constexpr SonoplateEffectTemplate GorlinPhaserSonoplateEffectTemplate                { Names::GorlinPhaser,                "",          "",                32998, gorlinPhaserEffects,            0x00FFFF33, 0x00FFFF33 };
constexpr SonoplateEffectTemplate HarnelVibeSonoplateEffectTemplate                  { Names::HarnelVibe,                  "",          "",                33003, harnelVibeEffects,              0x00336666, 0x00336666 };
constexpr SonoplateEffectTemplate KorVelCompressorSonoplateEffectTemplate            { Names::KorVelCompressor,            "",          "",                35726, compressorEffects,              0x00339966, 0x00339966 };
constexpr SonoplateEffectTemplate AmbrelNoiseGateSonoplateEffectTemplate             { Names::AmbrelNoiseGate,             "",          "",                35696, noiseGateEffects,               0x00666666, 0x00666666 };
// The same effects as the KorVel pedals, told apart by id and colour as well as by name. An edit
// to compressorEffects reaches three templates.
constexpr SonoplateEffectTemplate NolVarBassCompressorSonoplateEffectTemplate        { Names::NolVarBassCompressor,        "",          "",                35928, compressorEffects,              0x00003366, 0x00003366 };
constexpr SonoplateEffectTemplate RombelOctaverSonoplateEffectTemplate               { Names::RombelOctaver,               "",          "",                37433, octaverEffects,                 0x00333366, 0x00990000 };
constexpr SonoplateEffectTemplate Pellora2ReverbSonoplateEffectTemplate              { Names::Pellora2Reverb,              "",          "",                41241, pellora2ReverbEffects,          0x00CC0000, 0x00CC0000 };
// Equal to RombelOctaver in each column but the name, just as the two KorVel compressor pedals are
// equal to each other.
constexpr SonoplateEffectTemplate RombelMiniOctaverSonoplateEffectTemplate           { Names::RombelMiniOctaver,           "",          "",                37433, octaverEffects,                 0x00333366, 0x00990000 };
constexpr SonoplateEffectTemplate KorVelMiniCompressorSonoplateEffectTemplate        { Names::KorVelMiniCompressor,        "",          "",                35726, compressorEffects,              0x00339966, 0x00339966 };
constexpr SonoplateEffectTemplate YarlowTapTremoloSonoplateEffectTemplate            { Names::YarlowTapTremolo,            "",          "",                39894, yarlowTapTremoloEffects,        0x0099CC99, 0x0099CC99 };
constexpr SonoplateEffectTemplate Dorvane2DelaySonoplateEffectTemplate               { Names::Dorvane2Delay,               "",          "",                41402, dorvane2DelayEffects,           0x000000CC, 0x000000CC };
constexpr SonoplateEffectTemplate Dorvane2J7DelaySonoplateEffectTemplate             { Names::Dorvane2J7Delay,             "",          "",                41402, dorvane2J7DelayEffects,         0x000000CC, 0x000000CC };
constexpr SonoplateEffectTemplate OstrelHarmonySonoplateEffectTemplate               { Names::OstrelHarmony,               "",          "",                41348, ostrelHarmonyEffects,           0x0099CCCC, 0x0099CCCC };
constexpr SonoplateEffectTemplate CadrelPitchShifterSonoplateEffectTemplate          { Names::CadrelPitchShifter,          "",          "",                44428, cadrelPitchShifterEffects,      0x00FF99CC, 0x00FF99CC };
constexpr SonoplateEffectTemplate Pellora2J7ReverbSonoplateEffectTemplate            { Names::Pellora2J7Reverb,            "",          "",                41241, pellora2J7ReverbEffects,        0x00CC0000, 0x00CC0000 };
constexpr SonoplateEffectTemplate Pellora2MiniReverbSonoplateEffectTemplate          { Names::Pellora2MiniReverb,          "",          "",                41241, pellora2MiniReverbEffects,      0x00CC0000, 0x00CC0000 };
// This row and the next have FF in the top byte of the colours again, like the boards, while their
// family and type texts are still empty.
constexpr SonoplateEffectTemplate Dorvane2MiniDelaySonoplateEffectTemplate           { Names::Dorvane2MiniDelay,           "",          "",                41402, dorvane2MiniDelayEffects,       0xFF0000CC, 0xFF0000CC };
constexpr SonoplateEffectTemplate ElvarnSampleSustainerSonoplateEffectTemplate       { Names::ElvarnSampleSustainer,       "",          "",                48000, elvarnSampleSustainerEffects,   0xFF0000CC, 0xFF0000CC };
// A single pedal that does have family and type texts, so empty texts are not a reliable sign of a
// pedal.
constexpr SonoplateEffectTemplate FortySevenFifteenDelaySonoplateEffectTemplate      { Names::FortySevenFifteenDelay,      "4715",      "Delay",           48012, fortySevenFifteenDelayEffects,  0xFF0000CC, 0xFF0000CC };
// Repeats id 100 and the colours of the first Drovan row, but with an effect list. A search by id
// that stops at the first match finds the row without effects.
constexpr SonoplateEffectTemplate VorrinDrovan2DoublerSonoplateEffectTemplate        { Names::VorrinDrovan2Doubler,        "Drovan",    "Doubler",           100, vorrinDoublerEffects,           0xFFCCCC99, 0xFFCCCC99 };
// The family is empty but the type is not, so the two texts have to be tested separately.
constexpr SonoplateEffectTemplate VorrinTapTunerSonoplateEffectTemplate              { Names::VorrinTapTuner,              "",          "Tap/Tuner",       48373, {},                             0xFF000000, 0xFF000000 };

// Holds the templates in the order in which they are defined above. A new template needs its key,
// its definition, a line here and a higher numberOfSonoplateEffectTemplates. If the number is
// raised without adding the line, the code can still compile and the last element is then
// value-initialised; with more lines than the number allows, compilation fails.
constexpr std::array<SonoplateEffectTemplate, numberOfSonoplateEffectTemplates> sonoplateEffectsTemplates { {
    VorrinDorvane2DelaySonoplateEffectTemplate,
    VorrinIstvelDelaySonoplateEffectTemplate,
    VorrinCadrelPitchShifterSonoplateEffectTemplate,
    VorrinTavrilChorusSonoplateEffectTemplate,
    VorrinGorlin2PhaserSonoplateEffectTemplate,
    VorrinHarnelVibeSonoplateEffectTemplate,
    VorrinPLR2ReverbSonoplateEffectTemplate,
    VorrinKorVelCompressorSonoplateEffectTemplate,
    VorrinYarlowTremoloSonoplateEffectTemplate,
    VorrinOstrelHarmonizerSonoplateEffectTemplate,
    VorrinAmbrelNoiseGateSonoplateEffectTemplate,
    VorrinBexlinVibratoSonoplateEffectTemplate,
    VorrinRombelOctaverSonoplateEffectTemplate,
    VorrinMurloFlangerSonoplateEffectTemplate,
    VorrinDrovanDoublerSonoplateEffectTemplate,
    VorrinInsertFXLoopSonoplateEffectTemplate,
    VorrinDorvane2LooperSonoplateEffectTemplate,
    VorrinElvarnSustainerSonoplateEffectTemplate,
    VorrinElvarnSustainerReverbSonoplateEffectTemplate,
    DorvaneDelaySonoplateEffectTemplate,
    DorvaneJ7DelaySonoplateEffectTemplate,
    DorvaneTripleDelaySonoplateEffectTemplate,
    TavrilChorusSonoplateEffectTemplate,
    TavrilMiniChorusSonoplateEffectTemplate,
    BexlinVibratoSonoplateEffectTemplate,
    BexlinMiniVibratoSonoplateEffectTemplate,
    MurloFlangerSonoplateEffectTemplate,
    MurloMiniFlangerSonoplateEffectTemplate,
    TheLummetSonoplateEffectTemplate,
    PelloraReverbSonoplateEffectTemplate,
    PelloraMiniReverbSonoplateEffectTemplate,
    DorvaneMiniDelaySonoplateEffectTemplate,
    GorlinPhaserSonoplateEffectTemplate,
    HarnelVibeSonoplateEffectTemplate,
    KorVelCompressorSonoplateEffectTemplate,
    AmbrelNoiseGateSonoplateEffectTemplate,
    NolVarBassCompressorSonoplateEffectTemplate,
    RombelOctaverSonoplateEffectTemplate,
    Pellora2ReverbSonoplateEffectTemplate,
    RombelMiniOctaverSonoplateEffectTemplate,
    KorVelMiniCompressorSonoplateEffectTemplate,
    YarlowTapTremoloSonoplateEffectTemplate,
    Dorvane2DelaySonoplateEffectTemplate,
    Dorvane2J7DelaySonoplateEffectTemplate,
    OstrelHarmonySonoplateEffectTemplate,
    CadrelPitchShifterSonoplateEffectTemplate,
    Pellora2J7ReverbSonoplateEffectTemplate,
    Pellora2MiniReverbSonoplateEffectTemplate,
    Dorvane2MiniDelaySonoplateEffectTemplate,
    ElvarnSampleSustainerSonoplateEffectTemplate,
    FortySevenFifteenDelaySonoplateEffectTemplate,
    VorrinDrovan2DoublerSonoplateEffectTemplate,
    VorrinTapTunerSonoplateEffectTemplate,
} };
// clang-format on
