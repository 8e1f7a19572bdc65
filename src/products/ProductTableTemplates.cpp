// The effect-template columns of the product table: templates, content effect ids, templates the
// library hides, firmware levels and special tabs.
#include "products/ProductTableBuilder.h"

#include "templates/SonoplateEffectTemplateNames.h"

namespace productDefinitions::tableColumns
{
namespace
{
namespace T = SonoplateEffectTemplateNames;

// A product with one effect. The rows below fill these fields by position, so the field order must
// match the columns: { 39, { T::YarlowTapTremolo }, { 39894 }, { { 0, "" } } } gives MIDI id 39,
// one template, one content id and one tab of kind 0 with no template name. Moving a field means
// changing the rows as well.
struct SingleEffectRow
{
    // The loop finds the record by this number, so a row's place in the array does not decide
    // where its data lands. A second row with the same id would overwrite the columns set by the
    // first.
    int midiId;
    // These names are the link to the visibility table: addParameterVisibility looks up each one
    // together with the MIDI id. With an empty list, as on product 14, there is nothing to look up
    // and the product gets no visibility entries.
    std::vector<std::string> effectTemplates; // one template, or none on the bass records
    // { 0 } is a list holding one id, zero, not an empty list. A missing template does not imply
    // it: product 29 has no template but carries 35726, which products 23 and 37 carry too. Since
    // ids are shared like this, one of them does not identify a product.
    std::vector<int> cmsEffectIds;
    std::vector<specialTab> specialTabs;
};

// A board that runs many effects. The hidden templates and firmware levels sit between the content
// ids and the tabs, so from the fourth column on the positions differ from SingleEffectRow.
struct BoardRow
{
    // Board ids go past the 7-bit MIDI range: 257 and 258 do not even fit a byte, so the type must
    // stay wider than that.
    int midiId;
    // The order is copied to the record and later decides the order of its visibility entries.
    std::vector<std::string> effectTemplates;
    // Row 52 has 19 templates and 19 ids, yet equal positions do not belong together: the first
    // id, 2448, is the one the single chorus products carry, while 41402, carried by the Dorvane2
    // delay products, stands tenth although the delay template comes first.
    std::vector<int> cmsEffectIds; // not parallel to effectTemplates
    // Each name here is also in effectTemplates, so hiding a template does not take it from the
    // product. Product 257 does not run VorrinInsertFXLoop, so it is absent from both lists.
    std::vector<std::string> libraryHiddenTemplates;
    // Pairs a template with three numbers. Row 52 gives 1, 2, 0 to its phaser and its vibe; 257
    // and 258 run the same two templates with an empty list.
    std::vector<firmwareDependentSonoplateEffect> firmwareDependentEffects;
    // A board runs many templates, so its tab names the one it belongs to, where the tab of
    // product 39 leaves the name empty.
    std::vector<specialTab> specialTabs;
};
} // namespace

// Must run before addParameterVisibility, which walks effectTemplates and throws when a product
// lacks the template of one of its rows. Whole lists are assigned, not appended, so a second run
// leaves the same result.
void addEffectTemplates (std::vector<ProductDefinition>& records)
{
    // clang-format off
    const SingleEffectRow singleEffectRows[] = {
        // midiId, effectTemplates, cmsEffectIds, specialTabs (kind, template; empty: no template)
        { 115, { T::DorvaneJ7Delay },           { 2447 },  { { 2, "" } } }, // 0
        {   9, { T::DorvaneJ7Delay },           { 2447 },  {} }, // 1
        {  16, { T::DorvaneTripleDelay },       { 2447 },  {} }, // 2
        { 103, { T::DorvaneDelay },             { 2447 },  {} }, // 3
        { 111, { T::DorvaneDelay },             { 2447 },  {} }, // 4
        { 113, { T::DorvaneDelay },             { 2447 },  {} }, // 5
        {   8, { T::DorvaneDelay },             { 2447 },  {} }, // 6
        { 104, { T::TavrilChorus },             { 2448 },  {} }, // 7
        { 114, { T::TavrilChorus },             { 2448 },  {} }, // 8
        {  10, { T::TavrilMiniChorus },         { 2448 },  {} }, // 9
        { 106, { T::BexlinVibrato },            { 2450 },  {} }, // 10
        {  12, { T::BexlinMiniVibrato },        { 2450 },  {} }, // 11
        { 105, { T::MurloFlanger },             { 2449 },  {} }, // 12
        {  11, { T::MurloMiniFlanger },         { 2449 },  {} }, // 13
        { 109, { T::TheLummet },                { 40259 }, {} }, // 14
        { 107, { T::PelloraReverb },            { 2446 },  {} }, // 15
        { 110, { T::PelloraReverb },            { 2446 },  {} }, // 16
        { 112, { T::PelloraReverb },            { 2446 },  {} }, // 17
        {   7, { T::PelloraReverb },            { 2446 },  {} }, // 18
        { 121, { T::PelloraMiniReverb },        { 2446 },  {} }, // 19
        {   3, { T::DorvaneMiniDelay },         { 2447 },  {} }, // 20
        {  20, { T::GorlinPhaser },             { 32998 }, {} }, // 21
        {  21, { T::HarnelVibe },               { 33003 }, {} }, // 22
        {  14, {},                              { 0 },     {} }, // 23
        {  15, {},                              { 0 },     {} }, // 24
        { 116, {},                              { 0 },     {} }, // 25
        { 124, {},                              { 0 },     {} }, // 26
        { 125, {},                              { 0 },     {} }, // 27
        { 126, {},                              { 0 },     {} }, // 28
        {   1, {},                              { 0 },     {} }, // 29
        {  29, {},                              { 35726 }, {} }, // 30
        {  23, { T::KorVelCompressor },         { 35726 }, { { 3, "" } } }, // 31
        {  25, { T::AmbrelNoiseGate },          { 35696 }, { { 3, "" } } }, // 32
        {  24, { T::NolVarBassCompressor },     { 35928 }, { { 3, "" } } }, // 33
        {  28, { T::RombelOctaver },            { 37433 }, {} }, // 34
        {  33, { T::Pellora2Reverb },           { 41241 }, {} }, // 35
        {  13, { T::RombelMiniOctaver },        { 37433 }, {} }, // 36
        {  37, { T::KorVelMiniCompressor },     { 35726 }, { { 3, "" } } }, // 37
        {  39, { T::YarlowTapTremolo },         { 39894 }, { { 0, "" } } }, // 38
        {  35, { T::Dorvane2Delay },            { 41402 }, {} }, // 39
        {  26, { T::OstrelHarmony },            { 41348 }, {} }, // 40
        {  42, { T::CadrelPitchShifter },       { 44428 }, {} }, // 41
        {  41, { T::Pellora2J7Reverb },         { 41241 }, {} }, // 42
        {  40, { T::Dorvane2J7Delay },          { 41402 }, {} }, // 43
        {  43, { T::Dorvane2MiniDelay },        { 41402 }, {} }, // 44
        {  44, { T::Pellora2MiniReverb },       { 41241 }, {} }, // 45
        {  62, { T::ElvarnSampleSustainer },    { 48000 }, {} }, // 48
        {  63, { T::ElvarnSampleSustainer },    { 48000 }, {} }, // 49
        {  54, { T::FortySevenFifteenDelay },   { 48012 }, {} }, // 50
    };

    // The multi-effect boards J9, J6 and J2.
    const BoardRow boardRows[] = {
        {
            52,
            { T::VorrinDorvane2Delay, T::VorrinCadrelPitchShifter, T::VorrinTavrilChorus, T::VorrinGorlin2Phaser, T::VorrinHarnelVibe,
              T::VorrinPLR2Reverb, T::VorrinKorVelCompressor, T::VorrinYarlowTremolo, T::VorrinOstrelHarmonizer, T::VorrinAmbrelNoiseGate,
              T::VorrinBexlinVibrato, T::VorrinRombelOctaver, T::VorrinMurloFlanger, T::VorrinDrovanDoubler, T::VorrinInsertFXLoop,
              T::VorrinDorvane2Looper, T::VorrinIstvelDelay, T::VorrinTapTuner, T::VorrinElvarnSustainer },
            { 2448, 2449, 2450, 35726, 35696, 37433, 39894, 41348, 44428, 41402, 41241, 32998, 33003, 100, 3, 7, 48099, 48373, 48000 },
            { T::VorrinDrovanDoubler, T::VorrinInsertFXLoop, T::VorrinDorvane2Looper, T::VorrinTapTuner },
            { { T::VorrinGorlin2Phaser, { 1, 2, 0 } }, { T::VorrinHarnelVibe, { 1, 2, 0 } } },
            { { 0, T::VorrinYarlowTremolo } },
        },
        {
            257,
            { T::VorrinDorvane2Delay, T::VorrinCadrelPitchShifter, T::VorrinTavrilChorus, T::VorrinGorlin2Phaser, T::VorrinHarnelVibe,
              T::VorrinPLR2Reverb, T::VorrinKorVelCompressor, T::VorrinYarlowTremolo, T::VorrinOstrelHarmonizer, T::VorrinAmbrelNoiseGate,
              T::VorrinBexlinVibrato, T::VorrinRombelOctaver, T::VorrinMurloFlanger, T::VorrinDrovanDoubler,
              T::VorrinDorvane2Looper, T::VorrinIstvelDelay, T::VorrinTapTuner, T::VorrinElvarnSustainer },
            { 2448, 2449, 2450, 35726, 35696, 37433, 39894, 41348, 44428, 41402, 41241, 32998, 33003, 100, 7, 48099, 48373, 48000 },
            { T::VorrinDrovanDoubler, T::VorrinDorvane2Looper, T::VorrinTapTuner },
            {},
            { { 0, T::VorrinYarlowTremolo } },
        },
        {
            258,
            { T::VorrinDorvane2Delay, T::VorrinCadrelPitchShifter, T::VorrinTavrilChorus, T::VorrinGorlin2Phaser, T::VorrinHarnelVibe,
              T::VorrinPLR2Reverb, T::VorrinKorVelCompressor, T::VorrinYarlowTremolo, T::VorrinOstrelHarmonizer, T::VorrinAmbrelNoiseGate,
              T::VorrinBexlinVibrato, T::VorrinRombelOctaver, T::VorrinMurloFlanger,
              T::VorrinDorvane2Looper, T::VorrinIstvelDelay, T::VorrinDrovan2Doubler, T::VorrinElvarnSustainer },
            { 2448, 2449, 2450, 35726, 35696, 37433, 39894, 41348, 44428, 41402, 41241, 32998, 33003, 100, 7, 48099, 48000 },
            { T::VorrinDorvane2Looper },
            {},
            { { 0, T::VorrinYarlowTremolo } },
        },
    };
    // clang-format on

    for (const auto& row : singleEffectRows)
    {
        // The reference matters: with a plain auto the assignments would change a copy and the
        // table would stay as it was.
        auto& record = recordWithMidiId (records, row.midiId);
        record.effectTemplates = row.effectTemplates;
        record.cmsEffectIds = row.cmsEffectIds;
        // The hidden templates and firmware levels are left as they are in these records, since
        // this row type has no such columns.
        record.specialTabs = row.specialTabs;
    }

    // No MIDI id occurs in both arrays, so the two loops do not overwrite each other's columns and
    // their order is free.
    for (const auto& row : boardRows)
    {
        auto& record = recordWithMidiId (records, row.midiId);
        record.effectTemplates = row.effectTemplates;
        record.cmsEffectIds = row.cmsEffectIds;
        record.libraryHiddenTemplates = row.libraryHiddenTemplates;
        record.firmwareDependentEffects = row.firmwareDependentEffects;
        record.specialTabs = row.specialTabs;
    }
}
} // namespace productDefinitions::tableColumns
