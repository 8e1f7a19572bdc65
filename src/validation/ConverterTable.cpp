/*
 * Holds the fixed table of converter rows and flattens a row into the plain steps that carry it
 * out. A row may stand for other rows: row 2 (product 103 to 52) runs row 25 (103 to 35) and then
 * row 1 (35 to 52). Flattening follows such references by id and stamps each step with the
 * products and templates of the row it came from, so that the step can later be run without the
 * table. The table is the only shared state and is read-only once built.
 */
#include "validation/ConverterTable.h"

#include "templates/SharedConstants.h"

namespace
{
namespace N = SonoplateEffectTemplateNames;
namespace O = ConverterOperations;

// The order of steps within a row matters, because indexes refer to the lists as the earlier steps
// left them. In row 25 a tape delay goes in at effect 2, which pushes the old effect 2 to 3, so
// ChangeModifierFXId { 0, 2, 3 } later redirects modifier 0. Likewise AddLooper at 5 pushes an
// effect to 6, which the next step removes. In row 19 modifier 2 is read for its middle settings
// before it is removed. Ids must stay unique, since rows refer to each other by them.
std::vector<converter> buildTable()
{
    // One row a line: id, from product, to product, from template, to template, then the steps as
    // { operation, arguments } or { "Use Alternative Converter", { -1 }, id of the row it stands for }.
    // Rows 1 to 18 lead to the largest board (52), rows 19 to 25 to a pedal's smaller or newer sibling.
    // clang-format off
    return {
        /*  1 */ { "30a10b73-1128-46b9-8739-ba593dfc3c7e",  35, 52, N::Dorvane2Delay,        N::VorrinDorvane2Delay,      { { O::RemoveEffect, { 5 } }, { O::RemoveMappingsToHiddenParameters, {} }, { O::InsertInactiveModifier, { 3 } } } },
        /*  2 */ { "bbaa4868-426f-44ef-aa80-51e6cea57ccf", 103, 52, N::DorvaneDelay,         N::VorrinDorvane2Delay,      { { O::UseAlternativeConverter, { -1 }, "d4cbb5a3-e130-49d2-aff5-7862fea18abc" }, { O::UseAlternativeConverter, { -1 }, "30a10b73-1128-46b9-8739-ba593dfc3c7e" } } },
        /*  3 */ { "98d1d19c-0dff-4893-a070-8a69a4f2cd77",  42, 52, N::CadrelPitchShifter,   N::VorrinCadrelPitchShifter, { { O::AdaptParameterToNewMinMaxRange, { 13, 1, 13, 1 } }, { O::AdaptParameterToNewMinMaxRange, { 24, 1, 24, 1 } }, { O::RemoveModifier, { 1 } }, { O::AddCadrelModifiers, { -1 } }, { O::InsertInactiveModifier, { 3 } } } },
        /*  4 */ { "7d065728-0e3f-44b5-9cb1-4ebe4c6aa740",  10, 52, N::TavrilMiniChorus,     N::VorrinTavrilChorus,       { { O::InsertInactiveModifier, { -1 } }, { O::InsertInactiveModifier, { -1 } } } },
        /*  5 */ { "b69f163a-e7fe-48a0-9857-c22b6fe04d45", 104, 52, N::TavrilChorus,         N::VorrinTavrilChorus,       { { O::UseAlternativeConverter, { -1 }, "3656b836-cbd6-4531-ba84-a593b569a5aa" }, { O::UseAlternativeConverter, { -1 }, "7d065728-0e3f-44b5-9cb1-4ebe4c6aa740" } } },
        /*  6 */ { "94b54227-128f-4784-a358-460be86cf1b0",  33, 52, N::Pellora2Reverb,       N::VorrinPLR2Reverb,         { { O::AddEnableParameterToOctaverEffect, { -1 } }, { O::RemoveMappingsToHiddenParameters, { -1 } }, { O::InsertInactiveModifier, { 3 } } } },
        /*  7 */ { "c33d6ea2-50db-4af1-a009-82f4c69842b3", 107, 52, N::PelloraReverb,        N::VorrinPLR2Reverb,         { { O::UseAlternativeConverter, { -1 }, "a69606be-cc89-4c91-916b-e2fada62fdd2" }, { O::UseAlternativeConverter, { -1 }, "94b54227-128f-4784-a358-460be86cf1b0" } } },
        /*  8 */ { "1aa9f520-b49e-416c-aa60-2971c356fd81",  37, 52, N::KorVelMiniCompressor, N::VorrinKorVelCompressor,   { { O::InsertInactiveModifier, { -1 } }, { O::InsertInactiveModifier, { -1 } } } },
        /*  9 */ { "363f6bd4-f1e0-4924-996e-a1ab75e5f1e9",  23, 52, N::KorVelCompressor,     N::VorrinKorVelCompressor,   { { O::UseAlternativeConverter, { -1 }, "de2a4590-43c9-4594-b37e-c91a6a27b800" }, { O::UseAlternativeConverter, { -1 }, "1aa9f520-b49e-416c-aa60-2971c356fd81" } } },
        /* 10 */ { "a2b244f9-9191-485c-907f-340a8fb219a1",  39, 52, N::YarlowTapTremolo,     N::VorrinYarlowTremolo,      { { O::InsertInactiveModifier, { -1 } }, { O::InsertInactiveModifier, { -1 } } } },
        /* 11 */ { "8529d2b2-7751-482a-934d-48a394add91a",  26, 52, N::OstrelHarmony,        N::VorrinOstrelHarmonizer,   { { O::RemoveModifier, { 1 } }, { O::AddOstrelModifiers, { -1 } }, { O::InsertInactiveModifier, { 3 } } } },
        /* 12 */ { "3c5c05c2-4932-41db-9916-a5b6abb71dd6",  25, 52, N::AmbrelNoiseGate,      N::VorrinAmbrelNoiseGate,    { { O::InsertInactiveModifier, { -1 } }, { O::InsertInactiveModifier, { -1 } } } },
        /* 13 */ { "1c0d21c3-2ca6-465a-ab17-8a39984d5de2",  12, 52, N::BexlinMiniVibrato,    N::VorrinBexlinVibrato,      { { O::InsertInactiveModifier, { -1 } }, { O::InsertInactiveModifier, { -1 } } } },
        /* 14 */ { "860fb66d-3858-47ac-b008-0a22616de5c7", 106, 52, N::BexlinVibrato,        N::VorrinBexlinVibrato,      { { O::UseAlternativeConverter, { -1 }, "f3bab005-1b9b-4e01-9125-1c79a4803f08" }, { O::UseAlternativeConverter, { -1 }, "1c0d21c3-2ca6-465a-ab17-8a39984d5de2" } } },
        /* 15 */ { "7b4538e4-5397-4610-8640-32ba83d035c8",  13, 52, N::RombelMiniOctaver,    N::VorrinRombelOctaver,      { { O::InsertInactiveModifier, { -1 } }, { O::InsertInactiveModifier, { -1 } } } },
        /* 16 */ { "754b0e90-cd77-4698-9aeb-a49390ecc1d9",  28, 52, N::RombelOctaver,        N::VorrinRombelOctaver,      { { O::UseAlternativeConverter, { -1 }, "629c3887-de87-4e22-ab65-3b9e676f50a7" }, { O::UseAlternativeConverter, { -1 }, "7b4538e4-5397-4610-8640-32ba83d035c8" } } },
        /* 17 */ { "e0c7fab2-6841-478d-a1c1-ffa151514779",  11, 52, N::MurloMiniFlanger,     N::VorrinMurloFlanger,       { { O::InsertInactiveModifier, { -1 } }, { O::InsertInactiveModifier, { -1 } } } },
        /* 18 */ { "d34c274f-cd70-4ca3-b6e5-eae5274339f6", 105, 52, N::MurloFlanger,         N::VorrinMurloFlanger,       { { O::UseAlternativeConverter, { -1 }, "47c08007-a7c5-42a5-96fc-bcba588779be" }, { O::UseAlternativeConverter, { -1 }, "e0c7fab2-6841-478d-a1c1-ffa151514779" } } },
        /* 19 */ { "3656b836-cbd6-4531-ba84-a593b569a5aa", 104, 10, N::TavrilChorus,         N::TavrilMiniChorus,         { { O::ReplaceEffectParametersWithModifierMidSettings, { 2 } }, { O::RemoveModifier, { 2 } }, { O::SwapModifierIndexes, { 0, 1 } }, { O::AddFXLevelModifier, { 8 } } } },
        /* 20 */ { "f3bab005-1b9b-4e01-9125-1c79a4803f08", 106, 12, N::BexlinVibrato,        N::BexlinMiniVibrato,        { { O::ReplaceEffectParametersWithModifierMidSettings, { 3 } }, { O::RemoveModifier, { 3 } }, { O::SwapModifierIndexes, { 0, 1 } } } },
        /* 21 */ { "47c08007-a7c5-42a5-96fc-bcba588779be", 105, 11, N::MurloFlanger,         N::MurloMiniFlanger,         { { O::ReplaceEffectParametersWithModifierMidSettings, { 3 } }, { O::RemoveModifier, { 3 } }, { O::SwapModifierIndexes, { 0, 1 } } } },
        /* 22 */ { "a69606be-cc89-4c91-916b-e2fada62fdd2", 107, 33, N::PelloraReverb,        N::Pellora2Reverb,           { { O::ReplaceRouterWithAdvancedRouter, { 0 } }, { O::ReplaceReverbWithNewReverb, { 1 } }, { O::ReplaceChorusWithModulation, { 2 } }, { O::ForceParameterWithinRange, { 0, 1, 0, 1 } }, { O::AddInactiveOctaverUp, { -1 } }, { O::ModifyModifierToNewAdvancedRouter, { 0 } }, { O::ModifyModifierToNewAdvancedRouter, { 1 } }, { O::ModifyModifierToNewReverb, { 0 } }, { O::ModifyModifierToNewReverb, { 1 } }, { O::AddFXLevelModifier, { 6 } }, { O::InsertInactiveModifier, { -1 } } } },
        /* 23 */ { "629c3887-de87-4e22-ab65-3b9e676f50a7",  28, 13, N::RombelOctaver,        N::RombelMiniOctaver,        { { O::ChangeParameterWetLevelSub2OnOctaverEffectToMinus100, { -1 } }, { O::RemoveModifier, { 3 } }, { O::SwapModifierIndexes, { 1, 2 } } } },
        /* 24 */ { "de2a4590-43c9-4594-b37e-c91a6a27b800",  23, 37, N::KorVelCompressor,     N::KorVelMiniCompressor,     { { O::RemoveModifier, { 3 } }, { O::SwapModifierIndexes, { 1, 2 } } } },
        /* 25 */ { "d4cbb5a3-e130-49d2-aff5-7862fea18abc", 103, 35, N::DorvaneDelay,         N::Dorvane2Delay,            { { O::ReplaceRouterWithAdvancedRouter, { -1 } }, { O::ReplaceDelayWithNewDelay, { -1 } }, { O::ReplaceChorusWithModulation, { -1 } }, { O::AddInactiveTapeDelay, { 2 } }, { O::AddInactiveAdvancedOctaverUp, { 4 } }, { O::RemoveEffect, { 5 } }, { O::AddLooper, { 5 } }, { O::RemoveEffect, { 6 } }, { O::ModifyModifierToNewAdvancedRouter, { 0 } }, { O::ModifyModifierToNewAdvancedRouter, { 1 } }, { O::ModifyModifierToNewDelay, { 0 } }, { O::ModifyModifierToNewDelay, { 1 } }, { O::ChangeModifierFXId, { 0, 2, 3 } }, { O::ChangeModifierFXId, { 1, 2, 3 } }, { O::AddFXLevelModifier, { 6 } }, { O::InsertInactiveModifier, { -1 } } } },
    };
    // clang-format on
}

// Returns a pointer into the static table, or null when no row has the id. It must not be called
// while buildTable runs, because that would enter the initialisation of the same static again.
const converter* findFirstRow (const std::string& id)
{
    // The loop variable has to be a reference: the address of a copy would be invalid after the
    // return.
    for (const auto& row : SonoplateEffectConverters::sonoplateEffectConverters())
        if (row.id == id)
            return &row;

    return nullptr;
}
} // namespace

// Pointers and references to rows stay valid for as long as the table lives, since the vector is
// const and never resized. convert and findFirstRow rely on this.
const std::vector<converter>& SonoplateEffectConverters::sonoplateEffectConverters()
{
    static const std::vector<converter> table = buildTable();
    return table;
}

// Expands depth first and keeps the order. It appends without clearing, so the caller passes an
// empty vector to get one row alone. Row 2 yields the 16 steps of row 25 followed by the 3 steps
// of row 1, 19 in all; row 5 yields 4 from row 19 and 2 from row 4.
void SonoplateEffectConverters::collectAllConverterInstructions (converter row, std::vector<converterInstruction>& steps)
{
    for (const auto& step : row.instructions)
    {
        // The reference itself is never put into the output; only the steps of the row it names
        // are.
        if (step.operation == ConverterOperations::UseAlternativeConverter)
        {
            // The table keeps chains one level deep, so this ends after one more call.
            const auto* named = findFirstRow (step.alternativeConverterId);
            // A default converter has no instructions, so an id that no row has adds nothing and
            // the remaining steps are still collected.
            collectAllConverterInstructions (named != nullptr ? *named : converter(), steps);
            continue;
        }

        // The table is const and its steps leave products and templates blank, so a copy is filled
        // in. The values are those of the row at this level of the call: in the expansion of row 2
        // the first 16 steps carry 103 to 35 and the last 3 carry 35 to 52, not 103 to 52.
        auto collected = step;
        collected.fromTemplate = row.fromTemplate;
        collected.fromMidiId = row.fromMidiId;
        collected.toMidiId = row.toMidiId;
        // For a step with the default "-1" the name is looked up by the row's own id, which gives
        // the row's toTemplate as long as ids are unique.
        collected.toTemplate = getSonoplateEffectTemplateNameForConverter (step.alternativeConverterId != "-1" ? step.alternativeConverterId : row.id);
        steps.push_back (std::move (collected));
    }
}

// Walks the whole table without stopping at a match, once for each collected step. The caller gets
// "-1" as ordinary text, so it has to compare against it to notice an unknown id.
std::string SonoplateEffectConverters::getSonoplateEffectTemplateNameForConverter (const std::string& converterId)
{
    std::string name = "-1";

    // With several rows of one id the last one counts; the table has none.
    for (const auto& row : sonoplateEffectConverters())
        if (row.id == converterId)
            name = row.toTemplate;

    return name;
}
