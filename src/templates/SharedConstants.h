// Named texts shared by the whole program: the selection id, the content-service progress ids, the
// preset converters' edit steps, the template and product names, the type and control names of the
// product definitions, the state titles of the device's status switches and the texts of the library's
// empty detail pane.
// All are constant data (character arrays or records of character pointers), so they can be read during
// any translation unit's static initialisation; texts that the UI keeps as juce::String convert
// implicitly where one is assigned or compared.
#pragma once

#include "templates/SonoplateEffectTemplateNames.h"

// The preset id that means that no single preset is selected: the empty text.
inline constexpr char ID_ALL_SELECTED_STRING[] = "";

namespace ProgressIDs
{
// clang-format off
inline constexpr char downloadAndUpdateAllOnlineContent[] = "downloadAndUpdateAllOnlineContent";
inline constexpr char activatedBetaContentDownload[]      = "activatedBetaContentDownload";
inline constexpr char cleanDBAndDownloadPublicContent[]   = "cleanDBAndDownloadPublicContent";
// clang-format on
} // namespace ProgressIDs

// The edit steps of the preset converters. Compared by text, case-sensitive.
namespace ConverterOperations
{
// clang-format off
inline constexpr char RemoveEffect[]                                        = "Remove effect";
inline constexpr char RemoveModifier[]                                      = "Remove modifier";
inline constexpr char SwapModifierIndexes[]                                 = "Swap modifier indexes";
inline constexpr char InsertInactiveModifier[]                              = "Insert inactive modifier";
inline constexpr char AddCadrelModifiers[]                                  = "Add Cadrel modifiers";
inline constexpr char AddOstrelModifiers[]                                  = "Add Ostrel modifiers";
inline constexpr char AddEnableParameterToOctaverEffect[]                   = "Add Enable-parameter to Octaver Effect";
inline constexpr char AddFXLevelModifier[]                                  = "Add FX Level modifier";
inline constexpr char ReplaceEffectParametersWithModifierMidSettings[]      = "Replace effect parameters with modifier Mid Settings";
inline constexpr char ReplaceRouterWithAdvancedRouter[]                     = "Replace router with advanced router";
inline constexpr char ReplaceDelayWithNewDelay[]                            = "Replace delay with new delay";
inline constexpr char ReplaceChorusWithModulation[]                         = "Replace chorus with modulation";
inline constexpr char ReplaceReverbWithNewReverb[]                          = "Replace reverb with new reverb";
inline constexpr char AddInactiveTapeDelay[]                                = "Add inactive tape delay";
inline constexpr char AddInactiveAdvancedOctaverUp[]                        = "Add inactive advanced octaver up";
inline constexpr char AddInactiveOctaverUp[]                                = "Add inactive octaver up";
inline constexpr char AddLooper[]                                           = "Add looper";
inline constexpr char ModifyModifierToNewAdvancedRouter[]                   = "Modify modifier to new advanced router";
inline constexpr char ModifyModifierToNewDelay[]                            = "Modify modifier to new delay";
inline constexpr char ModifyModifierToNewReverb[]                           = "Modify modifier to new reverb";
inline constexpr char ChangeParameterWetLevelSub2OnOctaverEffectToMinus100[] = "Change parameter wet level sub 2 on octaver effect to minus 100";
inline constexpr char ChangeModifierFXId[]                                  = "Change modifier fx id";
inline constexpr char AdaptParameterToNewMinMaxRange[]                      = "Adapt parameter to new min max range";
inline constexpr char ForceParameterWithinRange[]                           = "Force parameter within range";
inline constexpr char UseAlternativeConverter[]                             = "Use Alternative Converter";
inline constexpr char RemoveMappingsToHiddenParameters[]                    = "Remove Mappings To Hidden Parameters";
// clang-format on

// All 26, in the order above.
inline constexpr const char* all[] = { RemoveEffect, RemoveModifier, SwapModifierIndexes, InsertInactiveModifier,
                                       AddCadrelModifiers, AddOstrelModifiers, AddEnableParameterToOctaverEffect,
                                       AddFXLevelModifier, ReplaceEffectParametersWithModifierMidSettings,
                                       ReplaceRouterWithAdvancedRouter, ReplaceDelayWithNewDelay,
                                       ReplaceChorusWithModulation, ReplaceReverbWithNewReverb, AddInactiveTapeDelay,
                                       AddInactiveAdvancedOctaverUp, AddInactiveOctaverUp, AddLooper,
                                       ModifyModifierToNewAdvancedRouter, ModifyModifierToNewDelay,
                                       ModifyModifierToNewReverb, ChangeParameterWetLevelSub2OnOctaverEffectToMinus100,
                                       ChangeModifierFXId, AdaptParameterToNewMinMaxRange, ForceParameterWithinRange,
                                       UseAlternativeConverter, RemoveMappingsToHiddenParameters };
} // namespace ConverterOperations

namespace productDefinitions
{
namespace productNames
{
// clang-format off
inline constexpr char DorvaneJ7Delay[]            = "Dorvane J7 Delay";
inline constexpr char DorvaneTripleDelay[]        = "Dorvane Triple Delay";
inline constexpr char DorvaneDelay[]              = "Dorvane Delay";
inline constexpr char TavrilChorus[]              = "Tavril Chorus";
inline constexpr char TavrilMiniChorus[]          = "Tavril Mini Chorus";
inline constexpr char BexlinVibrato[]             = "Bexlin Vibrato";
inline constexpr char BexlinMiniVibrato[]         = "Bexlin Mini Vibrato";
inline constexpr char MurloFlanger[]              = "Murlo Flanger";
inline constexpr char MurloMiniFlanger[]          = "Murlo Mini Flanger";
inline constexpr char TheLummet[]                 = "The Lummet";
inline constexpr char PelloraReverb[]             = "Pellora Reverb";
inline constexpr char PelloraMiniReverb[]         = "Pellora Mini Reverb";
inline constexpr char DorvaneMiniDelay[]          = "Dorvane Mini Delay";
inline constexpr char GorlinPhaser[]              = "Gorlin Phaser";
inline constexpr char HarnelVibe[]                = "Harnel Vibe";
inline constexpr char BassProduct[]               = "Bass product";
inline constexpr char KorVelCompressor[]          = "KorVel Compressor";
inline constexpr char AmbrelNoiseGate[]           = "Ambrel Noise Gate";
inline constexpr char NolvarCompressor[]          = "NolVar Bass Compressor";
inline constexpr char RombelOctaver[]             = "Rombel Octaver";
inline constexpr char Pellora2Reverb[]            = "Pellora 2 Reverb";
inline constexpr char RombelMiniOctaver[]         = "Rombel Mini Octaver";
inline constexpr char KorVelMiniCompressor[]      = "KorVel Mini Compressor";
inline constexpr char YarlowTapTremolo[]          = "Yarlow Tap Tremolo";
inline constexpr char Dorvane2Delay[]             = "Dorvane 2 Delay";
inline constexpr char OstrelHarmony[]             = "Ostrel Harmony";
inline constexpr char CadrelPitchShifter[]        = "Cadrel Pitch Shifter";
inline constexpr char Pellora2J7Reverb[]          = "Pellora 2 J7 Reverb";
inline constexpr char Dorvane2J7Delay[]           = "Dorvane 2 J7 Delay";
inline constexpr char Dorvane2MiniDelay[]         = "Dorvane 2 Mini Delay";
inline constexpr char Pellora2MiniReverb[]        = "Pellora 2 Mini Reverb";
inline constexpr char OrbaltJ9[]                  = "Orbalt J9";
inline constexpr char OrbaltJ6[]                  = "Orbalt J6";
inline constexpr char ElvarnSampleSustainer[]     = "Elvarn Sample Sustainer";
inline constexpr char ElvarnMiniSampleSustainer[] = "Elvarn Mini Sample Sustainer";
inline constexpr char FortySevenFifteenDelay[]    = "4715P Delay";
inline constexpr char OrbaltJ2[]                  = "Orbalt J2";
// clang-format on
} // namespace productNames

// The kind of a modifier group.
namespace ModifierGroupType
{
inline constexpr char mapping[] = "MAPPING";
inline constexpr char wemp[] = "WEMP";
inline constexpr char expressionPedal[] = "EXPRESSION PEDAL";
} // namespace ModifierGroupType

// The kind of a modifier.
namespace ModifierType
{
inline constexpr char potentiometer[] = "Potentiometer";
inline constexpr char wempSwitch[] = "WempSwitch";
inline constexpr char expressionPedal[] = "ExpressionPedal";
inline constexpr char toggleSwitch[] = "ToggleSwitch";
} // namespace ModifierType

// The status parameters that a product shows as controls.
namespace StatusParameterToControl
{
inline constexpr char wemp[] = "WEMP";
inline constexpr char globalTapTempo[] = "GLOBAL_TAP_TEMPO";
inline constexpr char bypass[] = "BYPASS";
inline constexpr char killDry[] = "KILL_DRY";
inline constexpr char externalTapTempo[] = "EXTERNAL_TAP_TEMPO";
} // namespace StatusParameterToControl

// The control that shows such a status parameter.
namespace ProductControlType
{
inline constexpr char virtualDipSwitch[] = "VIRTUAL_DIP_SWITCH";
inline constexpr char onOffSwitch[] = "ON_OFF_SWITCH";
} // namespace ProductControlType
} // namespace productDefinitions

// The titles a status switch shows for its two states; "-1" as the off title marks a switch that
// shows one title only.
struct StatusParameterStateTitle
{
    const char* stateTitleOn;
    const char* stateTitleOff;
};

namespace StatusParameterStateTitles
{
// clang-format off
inline constexpr StatusParameterStateTitle wempStateTitles             { "Wemp switch",      "-1" };
inline constexpr StatusParameterStateTitle globalTapTempoStateTitles   { "Global Tap Tempo", "-1" };
inline constexpr StatusParameterStateTitle externalTapTempoStateTitles { "Ext. Tap Tempo",   "-1" };
inline constexpr StatusParameterStateTitle bypassStateTitles           { "Buffered bypass",  "True bypass" };
inline constexpr StatusParameterStateTitle killDryStateTitles          { "Killdry on",       "Killdry off" };
// clang-format on
} // namespace StatusParameterStateTitles

// What the library's detail pane says when it has no preset to show.
namespace EmptyContentViewMessages
{
inline constexpr char noMessage[] = "";
inline constexpr char unknownSonoplateMessage[] = "The SonoPlate you have selected on the pedal is unknown to the app.";
inline constexpr char noSonoplateSelectedMessage[] = "No SonoPlate has been selected on the pedal.";
// While no device is connected: at a start without one and after an unplug.
inline constexpr char connectDeviceMessage[] = "Connect your SonoPlate product to your Mac or PC using Bluetooth (if available) or USB.";
} // namespace EmptyContentViewMessages
