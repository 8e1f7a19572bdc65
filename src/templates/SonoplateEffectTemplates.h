// The effect templates: which effects a preset of each template holds, in which order, how many
// parameters each effect has, where their meta entries live, and the editor's per-effect metadata.
//
// Everything here is constant data built by the compiler: the table and every row can be read from any
// thread and from other translation units' static initialisation. The records therefore hold views
// (std::string_view, std::span) of constant data instead of owning strings and vectors; copying a record
// copies the views, which stay valid until the process ends.
//
// Parameter numbers: within one effect, 0 to numberOfPresetParameters - 1 are the preset parameters
// (entry p of presetParameters); the numbers after them are the status parameters (entry
// p - numberOfPresetParameters of statusParameters).
#pragma once

#include "templates/SonoplateEffectTemplateNames.h"
#include "templates/vzq/VZQ.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// While the master parameter holds one of disablingValues, every parameter in linkedParameters is shown
// disabled. Several entries may name the same master.
struct linkedParametersMaster
{
    std::int32_t masterParameter;
    std::span<const int> linkedParameters;
    std::span<const int> disablingValues;
};

// An editor control type other than the default slider (see SonoplateEffectEditorMetadata for the decoding).
struct SliderAlternative
{
    std::int32_t parameter;
    std::int32_t controlType;
};

// A named group of an effect's parameters that gets its own editor tab.
struct SubSection
{
    std::string_view name;
    std::int32_t firstParameter; // first parameter of a run of consecutive parameters; -1: no run
    std::int32_t numberOfParameters; // length of the run; 0: no run
    const tVZQSpecProp* parameterNames; // entry k names run parameter firstParameter + k; null: no run
    std::span<const int> parameters; // further parameter numbers, in tab order
};

struct EffectInfo
{
    std::string_view name; // unique within its template
    std::int32_t index; // position in the template's effects; the effect id everywhere
    std::int32_t numberOfPresetParameters;
    const tVZQSpecProp* presetParameters; // at least numberOfPresetParameters entries
    std::int32_t numberOfStatusParameters; // 0 when the effect has none
    const tVZQSpecProp* statusParameters; // null when numberOfStatusParameters is 0
    std::span<const linkedParametersMaster> linkMasters;
    std::int32_t controllingEffect; // with controllingParameter: shows or hides the effect's tab; -1: none
    std::int32_t controllingParameter; // parameter number within controllingEffect; -1: none
    std::span<const SliderAlternative> sliderAlternatives;
    std::span<const SubSection> subSections; // empty: one editor tab for the whole effect
    std::int32_t sliderPopupType; // 1 modulation waveform, 2 dynamic response; -1: none
    std::int32_t sliderPopupTag; // goes with sliderPopupType; -1: none
};

struct SonoplateEffectTemplate
{
    std::string_view name; // one of the SonoplateEffectTemplateNames
    std::string_view family; // first display name of a board slot holding a preset of this template
    std::string_view type; // second display name of such a slot
    std::int32_t contentEffectId; // the content service's effect id; several templates share one
    std::span<const EffectInfo> effects; // in their fixed order; may be empty
    std::uint32_t colour1; // ARGB colour of family
    std::uint32_t colour2; // ARGB colour of type
};

inline constexpr std::size_t numberOfSonoplateEffectTemplates = 53;

// The process-wide template table, never changed.
extern const std::array<SonoplateEffectTemplate, numberOfSonoplateEffectTemplates> sonoplateEffectsTemplates;

// Lookups over sonoplateEffectsTemplates. Names are compared byte for byte: no case folding, no trimming.
class SonoplateEffectTemplates
{
public:
    SonoplateEffectTemplates() = delete;

    // The row whose name equals name, or null. The row lives until the process ends.
    static const SonoplateEffectTemplate* getSonoplateEffectTemplate (std::string_view name);

    // The number of preset values a preset of the template holds; 0 for an unknown template.
    static int getNumberOfParametersForEffect (std::string_view templateName);

    // numberOfPresetParameters of the template's first effect named effectName; 0 when there is none.
    static int getNumberOfParametersForSubEffect (std::string_view templateName, std::string_view effectName);

    // True when both tables have the same count, at least 1, and the same entry names in the same order.
    // A count that reaches past a table's terminating entry makes the tables unalike.
    static bool canAssumeThatTheseMetaModelsAreAlike (const tVZQSpecProp* a, int countA, const tVZQSpecProp* b, int countB);
};

// One object per template, named after its SonoplateEffectTemplateNames constant; the table holds copies.
// clang-format off
extern const SonoplateEffectTemplate VorrinDorvane2DelaySonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinIstvelDelaySonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinCadrelPitchShifterSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinTavrilChorusSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinGorlin2PhaserSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinHarnelVibeSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinPLR2ReverbSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinKorVelCompressorSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinYarlowTremoloSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinOstrelHarmonizerSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinAmbrelNoiseGateSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinBexlinVibratoSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinRombelOctaverSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinMurloFlangerSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinDrovanDoublerSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinInsertFXLoopSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinDorvane2LooperSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinElvarnSustainerSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinElvarnSustainerReverbSonoplateEffectTemplate;
extern const SonoplateEffectTemplate DorvaneDelaySonoplateEffectTemplate;
extern const SonoplateEffectTemplate DorvaneJ7DelaySonoplateEffectTemplate;
extern const SonoplateEffectTemplate DorvaneTripleDelaySonoplateEffectTemplate;
extern const SonoplateEffectTemplate TavrilChorusSonoplateEffectTemplate;
extern const SonoplateEffectTemplate TavrilMiniChorusSonoplateEffectTemplate;
extern const SonoplateEffectTemplate BexlinVibratoSonoplateEffectTemplate;
extern const SonoplateEffectTemplate BexlinMiniVibratoSonoplateEffectTemplate;
extern const SonoplateEffectTemplate MurloFlangerSonoplateEffectTemplate;
extern const SonoplateEffectTemplate MurloMiniFlangerSonoplateEffectTemplate;
extern const SonoplateEffectTemplate TheLummetSonoplateEffectTemplate;
extern const SonoplateEffectTemplate PelloraReverbSonoplateEffectTemplate;
extern const SonoplateEffectTemplate PelloraMiniReverbSonoplateEffectTemplate;
extern const SonoplateEffectTemplate DorvaneMiniDelaySonoplateEffectTemplate;
extern const SonoplateEffectTemplate GorlinPhaserSonoplateEffectTemplate;
extern const SonoplateEffectTemplate HarnelVibeSonoplateEffectTemplate;
extern const SonoplateEffectTemplate KorVelCompressorSonoplateEffectTemplate;
extern const SonoplateEffectTemplate AmbrelNoiseGateSonoplateEffectTemplate;
extern const SonoplateEffectTemplate NolVarBassCompressorSonoplateEffectTemplate;
extern const SonoplateEffectTemplate RombelOctaverSonoplateEffectTemplate;
extern const SonoplateEffectTemplate Pellora2ReverbSonoplateEffectTemplate;
extern const SonoplateEffectTemplate RombelMiniOctaverSonoplateEffectTemplate;
extern const SonoplateEffectTemplate KorVelMiniCompressorSonoplateEffectTemplate;
extern const SonoplateEffectTemplate YarlowTapTremoloSonoplateEffectTemplate;
extern const SonoplateEffectTemplate Dorvane2DelaySonoplateEffectTemplate;
extern const SonoplateEffectTemplate Dorvane2J7DelaySonoplateEffectTemplate;
extern const SonoplateEffectTemplate OstrelHarmonySonoplateEffectTemplate;
extern const SonoplateEffectTemplate CadrelPitchShifterSonoplateEffectTemplate;
extern const SonoplateEffectTemplate Pellora2J7ReverbSonoplateEffectTemplate;
extern const SonoplateEffectTemplate Pellora2MiniReverbSonoplateEffectTemplate;
extern const SonoplateEffectTemplate Dorvane2MiniDelaySonoplateEffectTemplate;
extern const SonoplateEffectTemplate ElvarnSampleSustainerSonoplateEffectTemplate;
extern const SonoplateEffectTemplate FortySevenFifteenDelaySonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinDrovan2DoublerSonoplateEffectTemplate;
extern const SonoplateEffectTemplate VorrinTapTunerSonoplateEffectTemplate;
// clang-format on
