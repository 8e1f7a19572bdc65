// The names of the effect templates: the keys of every template lookup and of the products' template lists.
// Character arrays rather than std::string objects so that they are constant data, usable from any
// translation unit's static initialisation; they convert to std::string, std::string_view and
// juce::String wherever those are wanted.
#pragma once

namespace SonoplateEffectTemplateNames
{
// clang-format off
// Multi-effect boards
inline constexpr char VorrinDorvane2Delay[]         = "Vorrin Dorvane 2 Delay";
// The table gives this template the same effect list as VorrinDorvane2Delay; name, family, type,
// content effect id and colours set the two apart.
inline constexpr char VorrinIstvelDelay[]           = "Vorrin Istvel Delay";
inline constexpr char VorrinCadrelPitchShifter[]    = "Vorrin Cadrel Pitch Shifter";
// VorrinTavrilChorus, VorrinBexlinVibrato and VorrinMurloFlanger share one effect list in the
// table, so the list does not tell which of the three it belongs to.
inline constexpr char VorrinTavrilChorus[]          = "Vorrin Tavril Chorus";
inline constexpr char VorrinGorlin2Phaser[]         = "Vorrin Gorlin 2 Phaser";
inline constexpr char VorrinHarnelVibe[]            = "Vorrin Harnel Vibe";
// The table spells out this family as Pellora 2, so the family text cannot be derived from the
// key.
inline constexpr char VorrinPLR2Reverb[]            = "Vorrin PLR 2 Reverb";
// The key has a capital V where the family text in the table reads Korvel, so a case-sensitive
// comparison of the two fails.
inline constexpr char VorrinKorVelCompressor[]      = "Vorrin KorVel Compressor";
inline constexpr char VorrinYarlowTremolo[]         = "Vorrin Yarlow Tremolo";
inline constexpr char VorrinOstrelHarmonizer[]      = "Vorrin Ostrel Harmonizer";
inline constexpr char VorrinAmbrelNoiseGate[]       = "Vorrin Ambrel Noise Gate";
inline constexpr char VorrinBexlinVibrato[]         = "Vorrin Bexlin Vibrato";
inline constexpr char VorrinRombelOctaver[]         = "Vorrin Rombel Octaver";
inline constexpr char VorrinMurloFlanger[]          = "Vorrin Murlo Flanger";
inline constexpr char VorrinDrovanDoubler[]         = "Vorrin Drovan Doubler";
// The effect list of this template is empty in the table, as are those of VorrinDrovanDoubler,
// VorrinDorvane2Looper and VorrinTapTuner.
inline constexpr char VorrinInsertFXLoop[]          = "Vorrin Insert FX Loop";
inline constexpr char VorrinDorvane2Looper[]        = "Vorrin Dorvane 2 Looper";
inline constexpr char VorrinElvarnSustainer[]       = "Vorrin Elvarn Sustainer";
inline constexpr char VorrinElvarnSustainerReverb[] = "Vorrin Elvarn Sustainer Reverb";
// Single pedals
inline constexpr char DorvaneDelay[]                = "Dorvane Delay";
// Shares content effect id 2447 with DorvaneDelay, DorvaneTripleDelay and DorvaneMiniDelay. The id
// therefore does not single out a template, while the name does.
inline constexpr char DorvaneJ7Delay[]              = "Dorvane J7 Delay";
inline constexpr char DorvaneTripleDelay[]          = "Dorvane Triple Delay";
inline constexpr char TavrilChorus[]                = "Tavril Chorus";
inline constexpr char TavrilMiniChorus[]            = "Tavril Mini Chorus";
inline constexpr char BexlinVibrato[]               = "Bexlin Vibrato";
inline constexpr char BexlinMiniVibrato[]           = "Bexlin Mini Vibrato";
inline constexpr char MurloFlanger[]                = "Murlo Flanger";
inline constexpr char MurloMiniFlanger[]            = "Murlo Mini Flanger";
inline constexpr char TheLummet[]                   = "The Lummet";
inline constexpr char PelloraReverb[]               = "Pellora Reverb";
inline constexpr char PelloraMiniReverb[]           = "Pellora Mini Reverb";
inline constexpr char DorvaneMiniDelay[]            = "Dorvane Mini Delay";
inline constexpr char GorlinPhaser[]                = "Gorlin Phaser";
inline constexpr char HarnelVibe[]                  = "Harnel Vibe";
inline constexpr char KorVelCompressor[]            = "KorVel Compressor";
inline constexpr char AmbrelNoiseGate[]             = "Ambrel Noise Gate";
// Uses the effect list of the KorVel pedals in the table, but with a content effect id of its own,
// 35928.
inline constexpr char NolVarBassCompressor[]        = "NolVar Bass Compressor";
inline constexpr char RombelOctaver[]               = "Rombel Octaver";
inline constexpr char Pellora2Reverb[]              = "Pellora 2 Reverb";
// This name is all that separates the template from RombelOctaver: id, effects and colours are the
// same in the table.
inline constexpr char RombelMiniOctaver[]           = "Rombel Mini Octaver";
inline constexpr char KorVelMiniCompressor[]        = "KorVel Mini Compressor";
inline constexpr char YarlowTapTremolo[]            = "Yarlow Tap Tremolo";
inline constexpr char Dorvane2Delay[]               = "Dorvane 2 Delay";
inline constexpr char Dorvane2J7Delay[]             = "Dorvane 2 J7 Delay";
inline constexpr char OstrelHarmony[]               = "Ostrel Harmony";
inline constexpr char CadrelPitchShifter[]          = "Cadrel Pitch Shifter";
inline constexpr char Pellora2J7Reverb[]            = "Pellora 2 J7 Reverb";
inline constexpr char Pellora2MiniReverb[]          = "Pellora 2 Mini Reverb";
inline constexpr char Dorvane2MiniDelay[]           = "Dorvane 2 Mini Delay";
inline constexpr char ElvarnSampleSustainer[]       = "Elvarn Sample Sustainer";
// A C++ identifier cannot begin with a digit, so the number is spelled out in the constant while
// the key itself keeps 4715.
inline constexpr char FortySevenFifteenDelay[]      = "4715 Delay";
// Further board effects
inline constexpr char VorrinDrovan2Doubler[]        = "Vorrin Drovan 2 Doubler";
inline constexpr char VorrinTapTuner[]              = "Vorrin Tap Tuner";
// clang-format on
} // namespace SonoplateEffectTemplateNames
