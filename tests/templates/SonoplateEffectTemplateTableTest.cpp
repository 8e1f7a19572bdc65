// The template table against the template list: every row's fields, every effect's meta tables and
// counts, and the invariants that readers of the table count on.
#include "templates/MetaTables.h"
#include "templates/SonoplateEffectTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace
{
namespace Names = SonoplateEffectTemplateNames;
namespace VM = VorrinMetaModels;

// One expected row of the template table, written out by hand so that the table is checked against
// an independent copy. The effects themselves are listed separately in expectedEffects.
struct TemplateRow
{
    // Index into sonoplateEffectsTemplates. Other tests address rows by these numbers, so
    // inserting a row in the middle shifts their expectations too.
    std::size_t position;
    std::string_view name;
    // The name again, this time taken from the named constant, so that a constant and the literal
    // beside it can be checked against each other.
    std::string_view constant;
    // Empty for positions 19 to 49 and for position 52.
    std::string_view family;
    std::string_view type;
    // Not a key: several rows may carry the same id, for example 2447 at positions 19, 20, 21 and
    // 31.
    int contentEffectId;
    // The top byte is the alpha and the lower three bytes are the colour. Both conventions occur:
    // 0xFF0000CC at position 0 and 0x000000CC at position 19.
    std::uint32_t colour1;
    std::uint32_t colour2;
    std::size_t numberOfEffects;
    // Sum of the preset parameter counts over the template's effects, with status parameters left
    // out. Position 29 has 9 + 21 + 19 = 49.
    int presetValues;
};

// clang-format off
const TemplateRow expectedTemplates[] = {
    {  0, "Vorrin Dorvane 2 Delay", Names::VorrinDorvane2Delay, "Dorvane 2", "Delay", 41402, 0xFF0000CC, 0xFF0000CC, 5, 91 },
    {  1, "Vorrin Istvel Delay", Names::VorrinIstvelDelay, "Istvel", "Vintage Echo", 48099, 0xFFADEBF7, 0xFFADEBF7, 5, 91 },
    {  2, "Vorrin Cadrel Pitch Shifter", Names::VorrinCadrelPitchShifter, "Cadrel", "Pitch Shifter", 44428, 0xFFFF99CC, 0xFFFF99CC, 2, 53 },
    {  3, "Vorrin Tavril Chorus", Names::VorrinTavrilChorus, "Tavril", "Chorus", 2448, 0xFF009900, 0xFF009900, 2, 28 },
    {  4, "Vorrin Gorlin 2 Phaser", Names::VorrinGorlin2Phaser, "Gorlin", "Phaser", 32998, 0xFFFFFF33, 0xFFFFFF33, 2, 22 },
    {  5, "Vorrin Harnel Vibe", Names::VorrinHarnelVibe, "Harnel", "Vibe", 33003, 0xFF336666, 0xFF336666, 3, 45 },
    {  6, "Vorrin PLR 2 Reverb", Names::VorrinPLR2Reverb, "Pellora 2", "Reverb", 41241, 0xFFCC0000, 0xFFCC0000, 4, 64 },
    {  7, "Vorrin KorVel Compressor", Names::VorrinKorVelCompressor, "Korvel", "Compressor", 35726, 0xFF339966, 0xFF339966, 3, 80 },
    {  8, "Vorrin Yarlow Tremolo", Names::VorrinYarlowTremolo, "Yarlow", "Tap Tremolo", 39894, 0xFF99CC99, 0xFF99CC99, 2, 28 },
    {  9, "Vorrin Ostrel Harmonizer", Names::VorrinOstrelHarmonizer, "Ostrel", "Harmony", 41348, 0xFF99CCCC, 0xFF99CCCC, 2, 27 },
    { 10, "Vorrin Ambrel Noise Gate", Names::VorrinAmbrelNoiseGate, "Ambrel", "Noise Gate", 35696, 0xFF666666, 0xFF666666, 3, 80 },
    { 11, "Vorrin Bexlin Vibrato", Names::VorrinBexlinVibrato, "Bexlin", "Vibrato", 2450, 0xFFFF9933, 0xFFFF9933, 2, 28 },
    { 12, "Vorrin Rombel Octaver", Names::VorrinRombelOctaver, "Rombel", "Octaver", 37433, 0xFF333366, 0xFF990000, 3, 90 },
    { 13, "Vorrin Murlo Flanger", Names::VorrinMurloFlanger, "Murlo", "Flanger", 2449, 0xFF660099, 0xFF660099, 2, 28 },
    { 14, "Vorrin Drovan Doubler", Names::VorrinDrovanDoubler, "Drovan", "Doubler", 100, 0xFFCCCC99, 0xFFCCCC99, 0, 0 },
    { 15, "Vorrin Insert FX Loop", Names::VorrinInsertFXLoop, "Insert", "FX Loop", 3, 0xFF000000, 0xFF000000, 0, 0 },
    { 16, "Vorrin Dorvane 2 Looper", Names::VorrinDorvane2Looper, "Halvek", "Looper", 7, 0xFF000000, 0xFF000000, 0, 0 },
    { 17, "Vorrin Elvarn Sustainer", Names::VorrinElvarnSustainer, "Elvarn", "SustainerReverb", 48000, 0xFF0000CC, 0xFF0000CC, 3, 45 },
    { 18, "Vorrin Elvarn Sustainer Reverb", Names::VorrinElvarnSustainerReverb, "Elvarn", "Sustainer", 48000, 0xFF0000CC, 0xFF0000CC, 4, 65 },
    { 19, "Dorvane Delay", Names::DorvaneDelay, "", "", 2447, 0x000000CC, 0x000000CC, 5, 50 },
    { 20, "Dorvane J7 Delay", Names::DorvaneJ7Delay, "", "", 2447, 0x000000CC, 0x000000CC, 5, 50 },
    { 21, "Dorvane Triple Delay", Names::DorvaneTripleDelay, "", "", 2447, 0x000000CC, 0x000000CC, 3, 48 },
    { 22, "Tavril Chorus", Names::TavrilChorus, "", "", 2448, 0x00009900, 0x00009900, 2, 28 },
    { 23, "Tavril Mini Chorus", Names::TavrilMiniChorus, "", "", 2448, 0x00009900, 0x00009900, 2, 28 },
    { 24, "Bexlin Vibrato", Names::BexlinVibrato, "", "", 2450, 0x00FF9933, 0x00FF9933, 2, 28 },
    { 25, "Bexlin Mini Vibrato", Names::BexlinMiniVibrato, "", "", 2450, 0x00FF9933, 0x00FF9933, 2, 28 },
    { 26, "Murlo Flanger", Names::MurloFlanger, "", "", 2449, 0x00660099, 0x00660099, 2, 28 },
    { 27, "Murlo Mini Flanger", Names::MurloMiniFlanger, "", "", 2449, 0x00660099, 0x00660099, 2, 28 },
    { 28, "The Lummet", Names::TheLummet, "", "", 40259, 0x00FFFFFF, 0x00FFFFFF, 2, 28 },
    { 29, "Pellora Reverb", Names::PelloraReverb, "", "", 2446, 0x00CC0000, 0x00CC0000, 3, 49 },
    { 30, "Pellora Mini Reverb", Names::PelloraMiniReverb, "", "", 2446, 0x00CC0000, 0x00CC0000, 3, 49 },
    { 31, "Dorvane Mini Delay", Names::DorvaneMiniDelay, "", "", 2447, 0x000000CC, 0x000000CC, 4, 49 },
    { 32, "Gorlin Phaser", Names::GorlinPhaser, "", "", 32998, 0x00FFFF33, 0x00FFFF33, 2, 23 },
    { 33, "Harnel Vibe", Names::HarnelVibe, "", "", 33003, 0x00336666, 0x00336666, 3, 44 },
    { 34, "KorVel Compressor", Names::KorVelCompressor, "", "", 35726, 0x00339966, 0x00339966, 3, 80 },
    { 35, "Ambrel Noise Gate", Names::AmbrelNoiseGate, "", "", 35696, 0x00666666, 0x00666666, 3, 80 },
    { 36, "NolVar Bass Compressor", Names::NolVarBassCompressor, "", "", 35928, 0x00003366, 0x00003366, 3, 80 },
    { 37, "Rombel Octaver", Names::RombelOctaver, "", "", 37433, 0x00333366, 0x00990000, 3, 90 },
    { 38, "Pellora 2 Reverb", Names::Pellora2Reverb, "", "", 41241, 0x00CC0000, 0x00CC0000, 4, 63 },
    { 39, "Rombel Mini Octaver", Names::RombelMiniOctaver, "", "", 37433, 0x00333366, 0x00990000, 3, 90 },
    { 40, "KorVel Mini Compressor", Names::KorVelMiniCompressor, "", "", 35726, 0x00339966, 0x00339966, 3, 80 },
    { 41, "Yarlow Tap Tremolo", Names::YarlowTapTremolo, "", "", 39894, 0x0099CC99, 0x0099CC99, 2, 28 },
    { 42, "Dorvane 2 Delay", Names::Dorvane2Delay, "", "", 41402, 0x000000CC, 0x000000CC, 6, 92 },
    { 43, "Dorvane 2 J7 Delay", Names::Dorvane2J7Delay, "", "", 41402, 0x000000CC, 0x000000CC, 6, 92 },
    { 44, "Ostrel Harmony", Names::OstrelHarmony, "", "", 41348, 0x0099CCCC, 0x0099CCCC, 2, 27 },
    { 45, "Cadrel Pitch Shifter", Names::CadrelPitchShifter, "", "", 44428, 0x00FF99CC, 0x00FF99CC, 2, 53 },
    { 46, "Pellora 2 J7 Reverb", Names::Pellora2J7Reverb, "", "", 41241, 0x00CC0000, 0x00CC0000, 4, 64 },
    { 47, "Pellora 2 Mini Reverb", Names::Pellora2MiniReverb, "", "", 41241, 0x00CC0000, 0x00CC0000, 4, 64 },
    { 48, "Dorvane 2 Mini Delay", Names::Dorvane2MiniDelay, "", "", 41402, 0xFF0000CC, 0xFF0000CC, 5, 91 },
    { 49, "Elvarn Sample Sustainer", Names::ElvarnSampleSustainer, "", "", 48000, 0xFF0000CC, 0xFF0000CC, 4, 75 },
    { 50, "4715 Delay", Names::FortySevenFifteenDelay, "4715", "Delay", 48012, 0xFF0000CC, 0xFF0000CC, 1, 44 },
    { 51, "Vorrin Drovan 2 Doubler", Names::VorrinDrovan2Doubler, "Drovan", "Doubler", 100, 0xFFCCCC99, 0xFFCCCC99, 2, 46 },
    { 52, "Vorrin Tap Tuner", Names::VorrinTapTuner, "", "Tap/Tuner", 48373, 0xFF000000, 0xFF000000, 0, 0 },
};

// One expected effect, found by its template's position and its own index. It pins down which meta
// table the effect points at as well as how long that table is.
struct EffectRow
{
    std::size_t templatePosition;
    // Serves both as the position in the template's effect list and as the expected value of the
    // effect's own index field.
    std::size_t index;
    std::string_view name;
    int numberOfPresetParameters;
    // Compared by address. Lengths alone would not tell LimiterMetaPreset from
    // LimiterLowThresholdMetaPreset, since both have 4 entries.
    const tVZQSpecProp* presetParameters;
    // 0 goes together with a null statusParameters.
    int numberOfStatusParameters;
    const tVZQSpecProp* statusParameters;
};

// Positions 14, 15, 16 and 52 are absent because those templates have no effects. Tables may be
// shared: positions 34, 35, 36 and 40 all use CompGateMetaPreset, for effects named "Compressor"
// or "Noise Gate". A new effect needs a row here, a new effect count and preset sum in
// expectedTemplates, and new totals in the tests below.
const EffectRow expectedEffects[] = {
    {  0, 0, "Router", 14, VorrinMetaModels::spFxRouterAdvMetaPreset, 11, VorrinMetaModels::spFxRouterAdvMetaStatus },
    {  0, 1, "Delay", 27, VorrinMetaModels::DelayMetaPreset, 3, VorrinMetaModels::DelayMetaStatus },
    {  0, 2, "Tape Delay", 20, VorrinMetaModels::TapeDelayMetaPreset, 3, VorrinMetaModels::TapeDelayMetaStatus },
    {  0, 3, "Modulation", 19, VorrinMetaModels::ModMetaPreset, 5, VorrinMetaModels::ModMetaStatus },
    {  0, 4, "Octaver", 11, VorrinMetaModels::AdvOctaverUpMetaPreset, 1, VorrinMetaModels::AdvOctaverUpMetaStatus },
    {  1, 0, "Router", 14, VorrinMetaModels::spFxRouterAdvMetaPreset, 11, VorrinMetaModels::spFxRouterAdvMetaStatus },
    {  1, 1, "Delay", 27, VorrinMetaModels::DelayMetaPreset, 3, VorrinMetaModels::DelayMetaStatus },
    {  1, 2, "Tape Delay", 20, VorrinMetaModels::TapeDelayMetaPreset, 3, VorrinMetaModels::TapeDelayMetaStatus },
    {  1, 3, "Modulation", 19, VorrinMetaModels::ModMetaPreset, 5, VorrinMetaModels::ModMetaStatus },
    {  1, 4, "Octaver", 11, VorrinMetaModels::AdvOctaverUpMetaPreset, 1, VorrinMetaModels::AdvOctaverUpMetaStatus },
    {  2, 0, "Router", 7, VorrinMetaModels::spFxRouterMetaPreset, 10, VorrinMetaModels::spFxRouterMetaStatus },
    {  2, 1, "Pitch Shifter", 46, VorrinMetaModels::PSHMetaPreset, 10, VorrinMetaModels::PSHMetaStatus },
    {  3, 0, "Router", 9, VorrinMetaModels::spFxRouterAtomicMetaPreset, 6, VorrinMetaModels::spFxRouterAtomicMetaStatus },
    {  3, 1, "Modulation", 19, VorrinMetaModels::ModMetaPreset, 5, VorrinMetaModels::ModMetaStatus },
    {  4, 0, "Router", 7, VorrinMetaModels::spFxRouterMetaPreset, 10, VorrinMetaModels::spFxRouterMetaStatus },
    {  4, 1, "Phaser", 15, VorrinMetaModels::PhaserMetaPreset, 2, VorrinMetaModels::PhaserMetaStatus },
    {  5, 0, "Router", 7, VorrinMetaModels::spFxRouterMetaPreset, 10, VorrinMetaModels::spFxRouterMetaStatus },
    {  5, 1, "Vibe", 19, VorrinMetaModels::VibeMetaPreset, 2, VorrinMetaModels::VibeMetaStatus },
    {  5, 2, "Modulation", 19, VorrinMetaModels::ModMetaPreset, 5, VorrinMetaModels::ModMetaStatus },
    {  6, 0, "Router", 14, VorrinMetaModels::spFxRouterAdvMetaPreset, 11, VorrinMetaModels::spFxRouterAdvMetaStatus },
    {  6, 1, "Reverb", 20, VorrinMetaModels::ReverbMetaPreset, 2, VorrinMetaModels::ReverbMetaStatus },
    {  6, 2, "Modulation", 19, VorrinMetaModels::ModMetaPreset, 5, VorrinMetaModels::ModMetaStatus },
    {  6, 3, "Octaver", 11, VorrinMetaModels::AdvOctaverUpMetaPreset, 1, VorrinMetaModels::AdvOctaverUpMetaStatus },
    {  7, 0, "Router", 7, VorrinMetaModels::spFxRouterMetaPreset, 10, VorrinMetaModels::spFxRouterMetaStatus },
    {  7, 1, "Compressor", 69, VorrinMetaModels::compressorMetaPreset, 3, VorrinMetaModels::compressorMetaStatus },
    {  7, 2, "limiter", 4, VorrinMetaModels::limiterMetaPreset, 2, VorrinMetaModels::limiterMetaStatus },
    {  8, 0, "Router", 7, VorrinMetaModels::spFxRouterMetaPreset, 10, VorrinMetaModels::spFxRouterMetaStatus },
    {  8, 1, "Tremolo", 21, VorrinMetaModels::TremoloMetaPreset, 5, VorrinMetaModels::TremoloMetaStatus },
    {  9, 0, "Router", 7, VorrinMetaModels::spFxRouterMetaPreset, 10, VorrinMetaModels::spFxRouterMetaStatus },
    {  9, 1, "Harmony", 20, VorrinMetaModels::HarmonizerMetaPreset, 11, VorrinMetaModels::HarmonizerMetaStatus },
    { 10, 0, "Router", 7, VorrinMetaModels::spFxRouterMetaPreset, 10, VorrinMetaModels::spFxRouterMetaStatus },
    { 10, 1, "Noise Gate", 69, VorrinMetaModels::compressorMetaPreset, 3, VorrinMetaModels::compressorMetaStatus },
    { 10, 2, "limiter", 4, VorrinMetaModels::limiterMetaPreset, 2, VorrinMetaModels::limiterMetaStatus },
    { 11, 0, "Router", 9, VorrinMetaModels::spFxRouterAtomicMetaPreset, 6, VorrinMetaModels::spFxRouterAtomicMetaStatus },
    { 11, 1, "Modulation", 19, VorrinMetaModels::ModMetaPreset, 5, VorrinMetaModels::ModMetaStatus },
    { 12, 0, "Router", 7, VorrinMetaModels::spFxRouterMetaPreset, 10, VorrinMetaModels::spFxRouterMetaStatus },
    { 12, 1, "Octaver", 64, VorrinMetaModels::OctaverMetaPreset, 1, VorrinMetaModels::OctaverMetaStatus },
    { 12, 2, "Modulation", 19, VorrinMetaModels::ModMetaPreset, 5, VorrinMetaModels::ModMetaStatus },
    { 13, 0, "Router", 9, VorrinMetaModels::spFxRouterAtomicMetaPreset, 6, VorrinMetaModels::spFxRouterAtomicMetaStatus },
    { 13, 1, "Modulation", 19, VorrinMetaModels::ModMetaPreset, 5, VorrinMetaModels::ModMetaStatus },
    { 17, 0, "Router", 7, VorrinMetaModels::spFxRouterMetaPreset, 10, VorrinMetaModels::spFxRouterMetaStatus },
    { 17, 1, "Elvarn", 19, VorrinMetaModels::SustainMetaPreset, 4, VorrinMetaModels::SustainMetaStatus },
    { 17, 2, "Modulation", 19, VorrinMetaModels::ModMetaPreset, 5, VorrinMetaModels::ModMetaStatus },
    { 18, 0, "Router", 7, VorrinMetaModels::spFxRouterMetaPreset, 10, VorrinMetaModels::spFxRouterMetaStatus },
    { 18, 1, "Elvarn", 19, VorrinMetaModels::SustainMetaPreset, 4, VorrinMetaModels::SustainMetaStatus },
    { 18, 2, "Modulation", 19, VorrinMetaModels::ModMetaPreset, 5, VorrinMetaModels::ModMetaStatus },
    { 18, 3, "Reverb", 20, VorrinMetaModels::ReverbMetaPreset, 2, VorrinMetaModels::ReverbMetaStatus },
    { 19, 0, "Router", 9, DORVANE::RouterMetaPreset, 0, nullptr },
    { 19, 1, "Delay", 20, DORVANE::DelayMetaPreset, 0, nullptr },
    { 19, 2, "Modulation", 19, DORVANE::ChorusMetaPreset, 0, nullptr },
    { 19, 3, "Looper", 1, DORVANE::LooperMetaPreset, 0, nullptr },
    { 19, 4, "Audio tapping", 1, DORVANE::AudioTapMetaPreset, 0, nullptr },
    { 20, 0, "Router", 9, DORVANEJ7::RouterMetaPreset, 0, nullptr },
    { 20, 1, "Delay", 20, DORVANEJ7::DelayMetaPreset, 0, nullptr },
    { 20, 2, "Modulation", 19, DORVANEJ7::ChorusMetaPreset, 0, nullptr },
    { 20, 3, "Looper", 1, DORVANEJ7::LooperMetaPreset, 0, nullptr },
    { 20, 4, "Audio tapping", 1, DORVANEJ7::AudioTapMetaPreset, 0, nullptr },
    { 21, 0, "Router 1", 9, DORVANEEXTREME::RouterMetaPreset, 0, nullptr },
    { 21, 1, "Delay 1", 20, DORVANEEXTREME::DelayMetaPreset, 0, nullptr },
    { 21, 2, "Modulation 1", 19, DORVANEEXTREME::ChorusMetaPreset, 0, nullptr },
    { 22, 0, "Router", 9, TAVRIL::RouterMetaPreset, 0, nullptr },
    { 22, 1, "Chorus", 19, TAVRIL::ChorusMetaPreset, 0, nullptr },
    { 23, 0, "Router", 9, TAVRILMINI::RouterMetaPreset, 0, nullptr },
    { 23, 1, "Chorus", 19, TAVRILMINI::ChorusMetaPreset, 0, nullptr },
    { 24, 0, "Router", 9, BEXLIN::RouterMetaPreset, 0, nullptr },
    { 24, 1, "Modulation", 19, BEXLIN::ChorusMetaPreset, 0, nullptr },
    { 25, 0, "Router", 9, BEXLINMINI::RouterMetaPreset, 0, nullptr },
    { 25, 1, "Modulation", 19, BEXLINMINI::ChorusMetaPreset, 0, nullptr },
    { 26, 0, "Router", 9, MURLO::RouterMetaPreset, 0, nullptr },
    { 26, 1, "Modulation", 19, MURLO::ChorusMetaPreset, 0, nullptr },
    { 27, 0, "Router", 9, MURLOMINI::RouterMetaPreset, 0, nullptr },
    { 27, 1, "Modulation", 19, MURLOMINI::ChorusMetaPreset, 0, nullptr },
    { 28, 0, "Router", 9, ZUNKA::RouterMetaPreset, 0, nullptr },
    { 28, 1, "Chorus", 19, ZUNKA::ChorusMetaPreset, 0, nullptr },
    { 29, 0, "Router", 9, PLR::RouterMetaPreset, 0, nullptr },
    { 29, 1, "Reverb", 21, PLR::ReverbMetaPreset, 0, nullptr },
    { 29, 2, "Modulation", 19, PLR::ChorusMetaPreset, 0, nullptr },
    { 30, 0, "Router", 9, PLRMINI::RouterMetaPreset, 0, nullptr },
    { 30, 1, "Reverb", 21, PLRMINI::ReverbMetaPreset, 0, nullptr },
    { 30, 2, "Modulation", 19, PLRMINI::ChorusMetaPreset, 0, nullptr },
    { 31, 0, "Router", 9, DORVANEMINI::RouterMetaPreset, 0, nullptr },
    { 31, 1, "Delay", 20, DORVANEMINI::DelayMetaPreset, 0, nullptr },
    { 31, 2, "Modulation", 19, DORVANEMINI::ChorusMetaPreset, 0, nullptr },
    { 31, 3, "Audio tapping", 1, DORVANEMINI::AudioTapMetaPreset, 0, nullptr },
    { 32, 0, "Router", 9, GORLIN::RouterMetaPreset, 0, nullptr },
    { 32, 1, "Phaser", 14, GORLIN::PhaserMetaPreset, 0, nullptr },
    { 33, 0, "Router", 9, HARNEL::RouterMetaPreset, 0, nullptr },
    { 33, 1, "Harnel Vibe", 16, HARNEL::UniVibeMetaPreset, 0, nullptr },
    { 33, 2, "Chorus", 19, HARNEL::ChorusMetaPreset, 0, nullptr },
    { 34, 0, "Router", 7, RouterMetaPreset, 0, nullptr },
    { 34, 1, "Compressor", 69, CompGateMetaPreset, 0, nullptr },
    { 34, 2, "Limiter", 4, LimiterMetaPreset, 0, nullptr },
    { 35, 0, "Router", 7, RouterMetaPreset, 0, nullptr },
    { 35, 1, "Noise Gate", 69, CompGateMetaPreset, 0, nullptr },
    { 35, 2, "Limiter", 4, LimiterLowThresholdMetaPreset, 0, nullptr },
    { 36, 0, "Router", 7, RouterMetaPreset, 0, nullptr },
    { 36, 1, "Compressor", 69, CompGateMetaPreset, 0, nullptr },
    { 36, 2, "Limiter", 4, LimiterMetaPreset, 0, nullptr },
    { 37, 0, "Router", 7, MetaModels::RouterMetaPreset, 0, nullptr },
    { 37, 1, "Octaver", 64, MetaModels::OctaverMetaPreset, 0, nullptr },
    { 37, 2, "Modulation", 19, MetaModels::ModMetaPreset, 0, nullptr },
    { 38, 0, "Router", 14, MetaModels::ExtndRouterMetaPreset, 11, MetaModels::ExtndRouterMetaStatus },
    { 38, 1, "Reverb", 20, MetaModels::ReverbMetaPreset, 2, MetaModels::ReverbMetaStatus },
    { 38, 2, "Modulation", 19, MetaModels::ModMetaPreset, 2, MetaModels::ModMetaStatus },
    { 38, 3, "Octaver", 10, MetaModels::OctaverUpMetaPreset, 1, MetaModels::OctaverUpMetaStatus },
    { 39, 0, "Router", 7, MetaModels::RouterMetaPreset, 0, nullptr },
    { 39, 1, "Octaver", 64, MetaModels::OctaverMetaPreset, 0, nullptr },
    { 39, 2, "Modulation", 19, MetaModels::ModMetaPreset, 0, nullptr },
    { 40, 0, "Router", 7, RouterMetaPreset, 0, nullptr },
    { 40, 1, "Compressor", 69, CompGateMetaPreset, 0, nullptr },
    { 40, 2, "Limiter", 4, LimiterMetaPreset, 0, nullptr },
    { 41, 0, "Router", 7, MetaModels::RouterMetaPreset, 0, nullptr },
    { 41, 1, "Tremolo", 21, MetaModels::TremoloMetaPreset, 0, nullptr },
    { 42, 0, "Router", 14, MetaModels::AdvRouterExtTapTempoMetaPreset, 13, MetaModels::AdvRouterExtTapTempoMetaStatus },
    { 42, 1, "Delay", 27, MetaModels::DelayMetaPreset, 2, MetaModels::DelayMetaStatus },
    { 42, 2, "Tape Delay", 20, MetaModels::TapeDelayMetaPreset, 2, MetaModels::TapeDelayMetaStatus },
    { 42, 3, "Modulation", 19, MetaModels::ModMetaPreset, 2, MetaModels::ModMetaStatus },
    { 42, 4, "Octaver", 11, MetaModels::AdvOctaverUpMetaPreset, 1, MetaModels::AdvOctaverUpMetaStatus },
    { 42, 5, "Looper", 1, MetaModels::LooperMetaPreset, 4, MetaModels::LooperMetaStatus },
    { 43, 0, "Router", 14, MetaModels::AdvRouterGlobalTapTempoMetaPreset, 14, MetaModels::AdvRouterGlobalTapTempoMetaStatus },
    { 43, 1, "Delay", 27, MetaModels::DelayMetaPreset, 2, MetaModels::DelayMetaStatus },
    { 43, 2, "Tape Delay", 20, MetaModels::TapeDelayMetaPreset, 2, MetaModels::TapeDelayMetaStatus },
    { 43, 3, "Modulation", 19, MetaModels::ModMetaPreset, 2, MetaModels::ModMetaStatus },
    { 43, 4, "Octaver", 11, MetaModels::AdvOctaverUpMetaPreset, 1, MetaModels::AdvOctaverUpMetaStatus },
    { 43, 5, "Looper", 1, MetaModels::LooperMetaPreset, 4, MetaModels::LooperMetaStatus },
    { 44, 0, "Router", 7, MetaModels::RouterMetaPreset, 11, MetaModels::RouterMetaStatus },
    { 44, 1, "Harmony", 20, MetaModels::HarmonizerMetaPreset, 11, MetaModels::HarmonizerMetaStatus },
    { 45, 0, "Router", 7, MetaModels::RouterMetaPreset, 0, nullptr },
    { 45, 1, "Pitch Shifter", 46, MetaModels::PSHMetaPreset, 0, nullptr },
    { 46, 0, "Router", 14, MetaModels::AdvRouterMetaPreset, 12, MetaModels::AdvRouterMetaStatus },
    { 46, 1, "Reverb", 20, MetaModels::ReverbMetaPreset, 2, MetaModels::ReverbMetaStatus },
    { 46, 2, "Modulation", 19, MetaModels::ModMetaPreset, 2, MetaModels::ModMetaStatus },
    { 46, 3, "Octaver", 11, MetaModels::AdvOctaverUpMetaPreset, 1, MetaModels::AdvOctaverUpMetaStatus },
    { 47, 0, "Router", 14, MetaModels::AdvRouterVirDSMetaPreset, 13, MetaModels::AdvRouterVirDSMetaStatus },
    { 47, 1, "Reverb", 20, MetaModels::ReverbMetaPreset, 2, MetaModels::ReverbMetaStatus },
    { 47, 2, "Modulation", 19, MetaModels::ModMetaPreset, 2, MetaModels::ModMetaStatus },
    { 47, 3, "Octaver", 11, MetaModels::AdvOctaverUpMetaPreset, 1, MetaModels::AdvOctaverUpMetaStatus },
    { 48, 0, "Router", 14, MetaModels::AdvRouterExtTTVirDSMetaPreset, 14, MetaModels::AdvRouterExtTTVirDSMetaStatus },
    { 48, 1, "Delay", 27, MetaModels::DelayMetaPreset, 2, MetaModels::DelayMetaStatus },
    { 48, 2, "Tape Delay", 20, MetaModels::TapeDelayMetaPreset, 2, MetaModels::TapeDelayMetaStatus },
    { 48, 3, "Modulation", 19, MetaModels::ModMetaPreset, 2, MetaModels::ModMetaStatus },
    { 48, 4, "Octaver", 11, MetaModels::AdvOctaverUpMetaPreset, 1, MetaModels::AdvOctaverUpMetaStatus },
    { 49, 0, "Router", 17, MetaModels::InsertRouterMetaPreset, 13, MetaModels::InsertRouterMetaStatus },
    { 49, 1, "Elvarn", 19, MetaModels::SustainMetaPreset, 4, MetaModels::SustainMetaStatus },
    { 49, 2, "Modulation", 19, MetaModels::ModMetaPreset, 2, MetaModels::ModMetaStatus },
    { 49, 3, "Reverb", 20, MetaModels::ReverbMetaPreset, 2, MetaModels::ReverbMetaStatus },
    { 50, 0, "Delay 1", 44, VorrinMetaModels::qv4715DelayMetaPreset, 4, VorrinMetaModels::qv4715DelayMetaStatus },
    { 51, 0, "Router", 7, VorrinMetaModels::spFxRouterMetaPreset, 10, VorrinMetaModels::spFxRouterMetaStatus },
    { 51, 1, "Overdub", 39, MetaModels::OverdubMetaPreset, 2, MetaModels::OverdubMetaStatus },
};
// clang-format on

// Entries before the terminating entry (null name), bounded so that a missing terminator fails the test
// instead of running away.
int entriesBeforeTerminator (const tVZQSpecProp* table)
{
    // Far above the longest table listed here, which has 69 entries, so the bound does not cut off
    // a real table.
    constexpr int limit = 1000;
    int count = 0;

    // The bound is tested before the entry is read, so the loop never looks at index 1000.
    while (count < limit && table[count].name != nullptr)
        ++count;

    // Equals the index of the terminator: names at indices 0 to 3 and a null name at index 4 give
    // 4. A table that starts with its terminator gives 0. If no null name turns up, the result is
    // 1000, which matches no expected count.
    return count;
}

// Walks the expected list and compares each row field by field, then sends the same row through
// the public lookups, so the stored data and the functions that read it are checked together.
TEST (SonoplateEffectTemplateTable, EveryRowMatchesTheTemplateList)
{
    // Fatal, because the loop indexes the table with the expected positions. It also catches a row
    // added to the table without an entry in the list.
    ASSERT_EQ (sonoplateEffectsTemplates.size(), std::size (expectedTemplates));

    for (const auto& expected : expectedTemplates)
    {
        SCOPED_TRACE (std::string (expected.name));
        // Uses the written position and not the loop count, so the order of rows in the table is
        // part of what is checked.
        const auto& row = sonoplateEffectsTemplates[expected.position];

        EXPECT_EQ (row.name, expected.name);
        // Compares two expectations with each other. It ties the spelling of the constant to the
        // literal, so a misspelt constant is reported here as well as by the failed lookup at the
        // end.
        EXPECT_EQ (expected.constant, expected.name);
        EXPECT_EQ (row.family, expected.family);
        EXPECT_EQ (row.type, expected.type);
        EXPECT_EQ (row.contentEffectId, expected.contentEffectId);
        // Compares all 32 bits, alpha included, so 0x000000CC and 0xFF0000CC are different colours
        // here.
        EXPECT_EQ (row.colour1, expected.colour1);
        EXPECT_EQ (row.colour2, expected.colour2);
        EXPECT_EQ (row.effects.size(), expected.numberOfEffects);
        // Looks the template up by name and adds up its effects, so a wrong count in one effect
        // shows up here as a wrong sum.
        EXPECT_EQ (SonoplateEffectTemplates::getNumberOfParametersForEffect (expected.name), expected.presetValues);
        // The address comparison proves that the constant leads to this very row and not to
        // another one with similar fields.
        EXPECT_EQ (SonoplateEffectTemplates::getSonoplateEffectTemplate (expected.constant), &row);
    }
}

// Checks the totals over the whole table, which the tests that walk one list at a time do not see.
// An effect that is in the table but not in expectedEffects would otherwise escape the test of the
// meta tables.
TEST (SonoplateEffectTemplateTable, ColumnTotals)
{
    std::size_t effects = 0;
    int presetValues = 0;

    for (const auto& row : sonoplateEffectsTemplates)
    {
        effects += row.effects.size();
        // Goes through the lookup by name, so two rows with the same name would add the same
        // template's sum twice.
        presetValues += SonoplateEffectTemplates::getNumberOfParametersForEffect (row.name);
    }

    // Ties the table to the length of the expected list.
    EXPECT_EQ (effects, std::size (expectedEffects));
    // The literal catches the case where an effect is dropped from the table and from the expected
    // list together.
    EXPECT_EQ (effects, 149u);
    // Equals the sum of the presetValues column in expectedTemplates.
    EXPECT_EQ (presetValues, 2662);
}

// A template without effects is a valid row. It is found by name and only its counts are 0, unlike
// an unknown name, which gives a null pointer.
TEST (SonoplateEffectTemplateTable, ExactlyFourTemplatesHaveNoEffects)
{
    std::vector<std::string_view> withoutEffects;

    for (const auto& row : sonoplateEffectsTemplates)
        if (row.effects.empty())
            withoutEffects.push_back (row.name);

    // Listed in table order, positions 14, 15, 16 and 52, because the vectors are compared element
    // by element.
    const std::vector<std::string_view> expected { Names::VorrinDrovanDoubler, Names::VorrinInsertFXLoop, Names::VorrinDorvane2Looper, Names::VorrinTapTuner };
    EXPECT_EQ (withoutEffects, expected);

    for (const auto name : expected)
    {
        const auto* row = SonoplateEffectTemplates::getSonoplateEffectTemplate (name);
        // A non-null result is what separates these templates from unknown names, since the counts
        // below are 0 in both cases.
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (SonoplateEffectTemplates::getNumberOfParametersForEffect (name), 0);
        // Asks for an effect name that is common elsewhere in the table, so the search runs over
        // an empty effect list and has to come back with 0.
        EXPECT_EQ (SonoplateEffectTemplates::getNumberOfParametersForSubEffect (name, "Router"), 0);
    }
}

// Goes from the expected list to the table, so by itself it cannot notice surplus effects in the
// table. ColumnTotals closes that gap by comparing the totals.
TEST (SonoplateEffectTemplateTable, EveryEffectPointsAtItsMetaTables)
{
    std::size_t checked = 0;

    for (const auto& expected : expectedEffects)
    {
        // Position and index, for example "42/5", identify the effect. The name would not, since
        // "Router" and "Modulation" occur in many templates.
        SCOPED_TRACE (std::to_string (expected.templatePosition) + "/" + std::to_string (expected.index));
        const auto& effects = sonoplateEffectsTemplates[expected.templatePosition].effects;
        // Fatal, because the next step indexes the effect list. A template with too few effects
        // ends the test here instead of reading past the end of its list.
        ASSERT_LT (expected.index, effects.size());
        const auto& effect = effects[expected.index];

        EXPECT_EQ (effect.name, expected.name);
        // The cast keeps the comparison between two ints, as the expected index is a std::size_t.
        EXPECT_EQ (effect.index, static_cast<int> (expected.index));
        EXPECT_EQ (effect.numberOfPresetParameters, expected.numberOfPresetParameters);
        // Address equality: a different table with the same names and length would still fail.
        // This is how position 35 is held to the low threshold limiter table while positions 34,
        // 36 and 40 use the ordinary one.
        EXPECT_EQ (effect.presetParameters, expected.presetParameters);
        EXPECT_EQ (effect.numberOfStatusParameters, expected.numberOfStatusParameters);
        // For effects without status parameters both sides are null.
        EXPECT_EQ (effect.statusParameters, expected.statusParameters);
        ++checked;
    }

    // Confirms that the loop got through the whole list and that the list still has its full
    // length.
    EXPECT_EQ (checked, 149u);
}

// The stored counts and the terminators describe the same length twice, and readers may use
// either. A count that is too high would lead a reader onto the null name, and one that is too low
// would hide the last parameters.
TEST (SonoplateEffectTemplateTable, EveryCountEqualsItsTableLength)
{
    for (const auto& row : sonoplateEffectsTemplates)
    {
        for (const auto& effect : row.effects)
        {
            SCOPED_TRACE (std::string (row.name) + " / " + std::string (effect.name));

            // Each effect must have a preset table, whereas the status table is optional. Fatal,
            // because entriesBeforeTerminator reads through the pointer without checking it.
            ASSERT_NE (effect.presetParameters, nullptr);
            EXPECT_EQ (entriesBeforeTerminator (effect.presetParameters), effect.numberOfPresetParameters);

            // A count of 0 must come with a null pointer, and any other count with a real table.
            // That lets a reader test either of the two to learn whether there is status data.
            if (effect.numberOfStatusParameters == 0)
            {
                EXPECT_EQ (effect.statusParameters, nullptr);
            }
            else
            {
                // Fatal for the same reason as the preset check: the next line reads through the
                // pointer.
                ASSERT_NE (effect.statusParameters, nullptr);
                EXPECT_EQ (entriesBeforeTerminator (effect.statusParameters), effect.numberOfStatusParameters);
            }
        }
    }
}

// Rules that hold across the table whatever the single values are: non-empty and unique template
// names, effect names unique within a template, indices equal to positions, and paired fields set
// together. Lookups by name depend on the uniqueness, because a second row or effect with the same
// name could not be told apart.
TEST (SonoplateEffectTemplateTable, InvariantsReadersCountOn)
{
    // Holds views and not copies of the names. The views stay valid because the rows outlive the
    // set.
    std::set<std::string_view> templateNames;

    for (const auto& row : sonoplateEffectsTemplates)
    {
        SCOPED_TRACE (std::string (row.name));
        EXPECT_FALSE (row.name.empty());
        // The second member of the result is false when the name is already in the set, so the
        // insertion doubles as the duplicate check.
        EXPECT_TRUE (templateNames.insert (row.name).second) << "template name is not unique";

        // Created anew for each template, because effect names need to be unique only within their
        // template. "Router" occurs in most of them.
        std::set<std::string_view> effectNames;

        for (std::size_t position = 0; position < row.effects.size(); ++position)
        {
            const auto& effect = row.effects[position];
            // Lets a reader go from an effect back to its place in the list through the index
            // field. Reordering the effects of a template therefore means renumbering them.
            EXPECT_EQ (effect.index, static_cast<int> (position));
            EXPECT_TRUE (effectNames.insert (effect.name).second) << "effect name is not unique: " << effect.name;

            // Each pair is set as a pair.
            EXPECT_EQ (effect.controllingEffect == -1, effect.controllingParameter == -1);
            // Compares two truth values, so it passes when both fields are -1 or when neither is.
            // Values of 3 and -1 would give false against true and fail.
            EXPECT_EQ (effect.sliderPopupType == -1, effect.sliderPopupTag == -1);
        }
    }
}

// The table falls into groups by position, and each group has its own rules for name prefix,
// family, type and alpha. A row inserted or moved across a boundary breaks them, so the position
// limits here must move with the table.
TEST (SonoplateEffectTemplateTable, RowGroups)
{
    for (std::size_t position = 0; position < sonoplateEffectsTemplates.size(); ++position)
    {
        const auto& row = sonoplateEffectsTemplates[position];
        SCOPED_TRACE (std::string (row.name));
        // Shifts the lower three bytes out: 0xFF0000CC gives 0xFF and 0x000000CC gives 0.
        const auto alpha1 = row.colour1 >> 24;
        const auto alpha2 = row.colour2 >> 24;

        // Positions 0 to 18 have the "Vorrin " prefix, a family, a type and an opaque alpha.
        // Positions 50 to 52 fit neither branch: 50 has a family but no prefix, 51 looks like the
        // first group, and 52 has the prefix but an empty family. For those three only the colour
        // checks after the branches apply.
        if (position <= 18)
        {
            // The space belongs to the prefix, so a longer word that merely begins with the same
            // letters would not pass.
            EXPECT_TRUE (row.name.starts_with ("Vorrin "));
            EXPECT_FALSE (row.family.empty());
            EXPECT_FALSE (row.type.empty());
            EXPECT_EQ (alpha1, 0xFFu);
            EXPECT_EQ (alpha2, 0xFFu);
        }
        else if (position <= 49)
        {
            EXPECT_TRUE (row.family.empty());
            EXPECT_TRUE (row.type.empty());
            // Within this group alpha is 0 up to position 47 and 0xFF at positions 48 and 49,
            // although family and type are empty throughout.
            EXPECT_EQ (alpha1, position >= 48 ? 0xFFu : 0u);
            EXPECT_EQ (alpha2, alpha1);
        }

        // The three octaver rows are the only ones with two different colours.
        const bool twoColours = position == 12 || position == 37 || position == 39;
        // Checks both directions: these rows must have two colours, and all the others must repeat
        // the first colour in the second field.
        EXPECT_EQ (row.colour1 != row.colour2, twoColours);

        if (twoColours)
        {
            // The mask removes the alpha, which is 0xFF at position 12 and 0 at positions 37 and
            // 39, so one pair of values serves all three rows.
            EXPECT_EQ (row.colour1 & 0xFFFFFFu, 0x333366u);
            EXPECT_EQ (row.colour2 & 0xFFFFFFu, 0x990000u);
        }
    }
}

// Spells the names out instead of using the constants, so these lookups depend on the text alone.
// The three examples are a template with several effects, one with a single effect, and one with
// none.
TEST (SonoplateEffectTemplateTable, NamedLookups)
{
    const auto* board = SonoplateEffectTemplates::getSonoplateEffectTemplate ("Vorrin Dorvane 2 Delay");
    ASSERT_NE (board, nullptr);
    EXPECT_EQ (board->effects.size(), 5u);
    EXPECT_EQ (SonoplateEffectTemplates::getNumberOfParametersForEffect ("Vorrin Dorvane 2 Delay"), 91);

    const auto* delay = SonoplateEffectTemplates::getSonoplateEffectTemplate ("4715 Delay");
    ASSERT_NE (delay, nullptr);
    // Fatal, because effects[0] is read next.
    ASSERT_EQ (delay->effects.size(), 1u);
    // The only effect is numbered all the same, so a search for "Delay" in this template would not
    // find it.
    EXPECT_EQ (delay->effects[0].name, "Delay 1");
    EXPECT_EQ (delay->effects[0].numberOfPresetParameters, 44);
    EXPECT_EQ (delay->effects[0].numberOfStatusParameters, 4);

    const auto* tuner = SonoplateEffectTemplates::getSonoplateEffectTemplate ("Vorrin Tap Tuner");
    ASSERT_NE (tuner, nullptr);
    // An empty effect list and an empty family do not make the row incomplete. It still has a type
    // and an id of its own.
    EXPECT_TRUE (tuner->effects.empty());
    EXPECT_TRUE (tuner->family.empty());
    EXPECT_EQ (tuner->type, "Tap/Tuner");
    EXPECT_EQ (tuner->contentEffectId, 48373);

    // The sustainer without "Reverb" in its name carries the type "SustainerReverb".
    EXPECT_EQ (sonoplateEffectsTemplates[17].type, "SustainerReverb");
    // The two types are crosswise to the names: position 18 has "Reverb" in its name and the plain
    // type. Code that goes by the type must not assume that it repeats the name.
    EXPECT_EQ (sonoplateEffectsTemplates[18].type, "Sustainer");
}

// The form of std::equal with four iterators also compares the lengths, so {1, 2} and {1, 2, 3}
// differ and nothing is read past the shorter list. Two empty lists are equal.
bool sameInts (std::span<const int> a, std::span<const int> b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end());
}

// Field by field, lists by content.
bool sameEffect (const EffectInfo& a, const EffectInfo& b)
{
    // Compares the plain fields and the list sizes first. The loops below run to the sizes in a
    // and index b with the same k, so they rely on this early return. Meta tables are compared by
    // address, which means that two effects are the same only if they share the table.
    if (a.name != b.name || a.index != b.index
        || a.numberOfPresetParameters != b.numberOfPresetParameters || a.presetParameters != b.presetParameters
        || a.numberOfStatusParameters != b.numberOfStatusParameters || a.statusParameters != b.statusParameters
        || a.controllingEffect != b.controllingEffect || a.controllingParameter != b.controllingParameter
        || a.sliderPopupType != b.sliderPopupType || a.sliderPopupTag != b.sliderPopupTag
        || a.linkMasters.size() != b.linkMasters.size() || a.sliderAlternatives.size() != b.sliderAlternatives.size()
        || a.subSections.size() != b.subSections.size())
        return false;

    // Entries are compared pairwise in order, so the same links listed in another order count as
    // different. The inner lists go through sameInts, because each effect may keep its own array
    // with equal contents.
    for (std::size_t k = 0; k < a.linkMasters.size(); ++k)
        if (a.linkMasters[k].masterParameter != b.linkMasters[k].masterParameter
            || ! sameInts (a.linkMasters[k].linkedParameters, b.linkMasters[k].linkedParameters)
            || ! sameInts (a.linkMasters[k].disablingValues, b.linkMasters[k].disablingValues))
            return false;

    for (std::size_t k = 0; k < a.sliderAlternatives.size(); ++k)
        if (a.sliderAlternatives[k].parameter != b.sliderAlternatives[k].parameter || a.sliderAlternatives[k].controlType != b.sliderAlternatives[k].controlType)
            return false;

    // A subsection can describe its parameters through a list or through a first parameter and a
    // count, so both forms are compared along with the names.
    for (std::size_t k = 0; k < a.subSections.size(); ++k)
        if (a.subSections[k].name != b.subSections[k].name || ! sameInts (a.subSections[k].parameters, b.subSections[k].parameters)
            || a.subSections[k].firstParameter != b.subSections[k].firstParameter || a.subSections[k].numberOfParameters != b.subSections[k].numberOfParameters
            || a.subSections[k].parameterNames != b.subSections[k].parameterNames)
            return false;

    return true;
}

// Position 40 repeats position 34 under another name. A change to one compressor's effects must be
// made to the other too, or this test fails.
TEST (SonoplateEffectTemplateTable, MiniCompressorDiffersFromCompressorOnlyInName)
{
    const auto& compressor = sonoplateEffectsTemplates[34];
    const auto& mini = sonoplateEffectsTemplates[40];

    // Makes sure that the fixed positions still hold the intended rows. After a shift in the table
    // the comparison below could otherwise pass or fail for unrelated rows.
    EXPECT_EQ (compressor.name, "KorVel Compressor");
    EXPECT_EQ (mini.name, "KorVel Mini Compressor");
    EXPECT_EQ (compressor.contentEffectId, mini.contentEffectId);
    EXPECT_EQ (compressor.colour1, mini.colour1);
    EXPECT_EQ (compressor.colour2, mini.colour2);
    // Fatal, because the loop runs to the size of the first list and indexes the second with the
    // same k.
    ASSERT_EQ (compressor.effects.size(), mini.effects.size());

    for (std::size_t k = 0; k < compressor.effects.size(); ++k)
        EXPECT_TRUE (sameEffect (compressor.effects[k], mini.effects[k])) << "effect " << k;
}

// Records which positions from 19 to 50 have status data in at least one effect. Code that reads
// status parameters has to cope with the rest of this range, where the pointers are null.
TEST (SonoplateEffectTemplateTable, AmongThePedalsOnlySomeHaveStatusTables)
{
    std::vector<std::size_t> withStatus;

    // Stops at 50, so position 51 is left out although its effects have status tables.
    for (std::size_t position = 19; position <= 50; ++position)
        for (const auto& effect : sonoplateEffectsTemplates[position].effects)
            if (effect.statusParameters != nullptr)
            {
                // The break leaves only the loop over the effects, so a template is recorded once
                // even if all of its effects have status tables.
                withStatus.push_back (position);
                break;
            }

    // In ascending order, as the outer loop finds them. Position 45 is missing because both of its
    // effects have null status pointers, while its neighbours 44 and 46 have status tables.
    const std::vector<std::size_t> expected { 38, 42, 43, 44, 46, 47, 48, 49, 50 };
    EXPECT_EQ (withStatus, expected);
}

// The content id does not identify a template. A search by id can match several rows, even rows
// from different groups, such as 41241 at position 6 and at 38, 46 and 47. Only the name is
// unique.
TEST (SonoplateEffectTemplateTable, ContentIdsShareAsListed)
{
    // Collects all matches in ascending order instead of stopping at the first, so the results can
    // be compared directly with sorted lists. An id that no row has would give an empty vector.
    const auto positionsWithId = [] (int id)
    {
        std::vector<std::size_t> positions;

        for (std::size_t position = 0; position < sonoplateEffectsTemplates.size(); ++position)
            if (sonoplateEffectsTemplates[position].contentEffectId == id)
                positions.push_back (position);

        return positions;
    };

    // The extra parentheses are needed: the preprocessor would otherwise take the commas inside
    // the braces as separators between macro arguments.
    EXPECT_EQ (positionsWithId (2447), (std::vector<std::size_t> { 19, 20, 21, 31 }));
    EXPECT_EQ (positionsWithId (41241), (std::vector<std::size_t> { 6, 38, 46, 47 }));
    EXPECT_EQ (positionsWithId (48000), (std::vector<std::size_t> { 17, 18, 49 }));
    EXPECT_EQ (positionsWithId (100), (std::vector<std::size_t> { 14, 51 }));

    // These ids belong to exactly one row each. The size check fails both when the id is missing
    // and when a second row takes it.
    for (const int id : { 3, 7, 35928, 40259, 48012, 48099, 48373 })
        EXPECT_EQ (positionsWithId (id).size(), 1u) << id;
}

// Each named global must describe the same template as the row at its position. A new row needs a
// global here as well, at the matching place in the list.
TEST (SonoplateEffectTemplateTable, NamedGlobalsAreTheRows)
{
    // Has to follow the table order exactly, because the loop pairs globals and rows by position
    // alone.
    const SonoplateEffectTemplate* globals[] = {
        &VorrinDorvane2DelaySonoplateEffectTemplate,
        &VorrinIstvelDelaySonoplateEffectTemplate,
        &VorrinCadrelPitchShifterSonoplateEffectTemplate,
        &VorrinTavrilChorusSonoplateEffectTemplate,
        &VorrinGorlin2PhaserSonoplateEffectTemplate,
        &VorrinHarnelVibeSonoplateEffectTemplate,
        &VorrinPLR2ReverbSonoplateEffectTemplate,
        &VorrinKorVelCompressorSonoplateEffectTemplate,
        &VorrinYarlowTremoloSonoplateEffectTemplate,
        &VorrinOstrelHarmonizerSonoplateEffectTemplate,
        &VorrinAmbrelNoiseGateSonoplateEffectTemplate,
        &VorrinBexlinVibratoSonoplateEffectTemplate,
        &VorrinRombelOctaverSonoplateEffectTemplate,
        &VorrinMurloFlangerSonoplateEffectTemplate,
        &VorrinDrovanDoublerSonoplateEffectTemplate,
        &VorrinInsertFXLoopSonoplateEffectTemplate,
        &VorrinDorvane2LooperSonoplateEffectTemplate,
        &VorrinElvarnSustainerSonoplateEffectTemplate,
        &VorrinElvarnSustainerReverbSonoplateEffectTemplate,
        &DorvaneDelaySonoplateEffectTemplate,
        &DorvaneJ7DelaySonoplateEffectTemplate,
        &DorvaneTripleDelaySonoplateEffectTemplate,
        &TavrilChorusSonoplateEffectTemplate,
        &TavrilMiniChorusSonoplateEffectTemplate,
        &BexlinVibratoSonoplateEffectTemplate,
        &BexlinMiniVibratoSonoplateEffectTemplate,
        &MurloFlangerSonoplateEffectTemplate,
        &MurloMiniFlangerSonoplateEffectTemplate,
        &TheLummetSonoplateEffectTemplate,
        &PelloraReverbSonoplateEffectTemplate,
        &PelloraMiniReverbSonoplateEffectTemplate,
        &DorvaneMiniDelaySonoplateEffectTemplate,
        &GorlinPhaserSonoplateEffectTemplate,
        &HarnelVibeSonoplateEffectTemplate,
        &KorVelCompressorSonoplateEffectTemplate,
        &AmbrelNoiseGateSonoplateEffectTemplate,
        &NolVarBassCompressorSonoplateEffectTemplate,
        &RombelOctaverSonoplateEffectTemplate,
        &Pellora2ReverbSonoplateEffectTemplate,
        &RombelMiniOctaverSonoplateEffectTemplate,
        &KorVelMiniCompressorSonoplateEffectTemplate,
        &YarlowTapTremoloSonoplateEffectTemplate,
        &Dorvane2DelaySonoplateEffectTemplate,
        &Dorvane2J7DelaySonoplateEffectTemplate,
        &OstrelHarmonySonoplateEffectTemplate,
        &CadrelPitchShifterSonoplateEffectTemplate,
        &Pellora2J7ReverbSonoplateEffectTemplate,
        &Pellora2MiniReverbSonoplateEffectTemplate,
        &Dorvane2MiniDelaySonoplateEffectTemplate,
        &ElvarnSampleSustainerSonoplateEffectTemplate,
        &FortySevenFifteenDelaySonoplateEffectTemplate,
        &VorrinDrovan2DoublerSonoplateEffectTemplate,
        &VorrinTapTunerSonoplateEffectTemplate,
    };
    // Fatal, because the loop uses the length of this list to index the table. It also catches a
    // row that was added without a global.
    ASSERT_EQ (std::size (globals), sonoplateEffectsTemplates.size());

    for (std::size_t position = 0; position < std::size (globals); ++position)
    {
        const auto& global = *globals[position];
        const auto& row = sonoplateEffectsTemplates[position];
        SCOPED_TRACE (std::string (row.name));

        // Compares fields and not the addresses of the two objects, so a global may be a separate
        // object as long as its contents agree with the row.
        EXPECT_EQ (global.name, row.name);
        EXPECT_EQ (global.family, row.family);
        EXPECT_EQ (global.type, row.type);
        EXPECT_EQ (global.contentEffectId, row.contentEffectId);
        // The effect lists must start at the same address. An equal copy of the effects would not
        // do, so a change to the shared array shows through the global and through the row alike.
        EXPECT_EQ (global.effects.data(), row.effects.data());
        // Needed beside the address, since two views can start at the same element and still cover
        // different numbers of effects.
        EXPECT_EQ (global.effects.size(), row.effects.size());
        EXPECT_EQ (global.colour1, row.colour1);
        EXPECT_EQ (global.colour2, row.colour2);
    }
}
} // namespace
