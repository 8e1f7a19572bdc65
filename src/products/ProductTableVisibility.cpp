// The parameter-visibility column of the product table: per product and template, one bit per preset
// parameter of each sub-effect, set when the editor shows the parameter. Entries that several products
// share are written once, with the MIDI ids of the products that carry them.
#include "products/ProductTableBuilder.h"
#include "products/ProductTable.h"

#include "templates/SonoplateEffectTemplateNames.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace productDefinitions::tableColumns
{
namespace
{
namespace T = SonoplateEffectTemplateNames;

// One entry as it is written down, valid for each product in midiIds. Template and product
// together form the key: ElvarnSampleSustainer has two rows, one for 62 and one for 63, because
// their Router bits differ, while products 103, 111, 113 and 8 share one DorvaneDelay row.
struct VisibilityRow
{
    // Compared for equality with the names in effectTemplates, so both tables take it from the
    // same constants.
    std::string templateName;
    // The products listed here must run the template, which the last loop of
    // addParameterVisibility checks. To give one product different bits, take its id out of the
    // shared row and write it a row of its own; if the id stayed in both, the earlier row would
    // win.
    std::vector<int> midiIds;
    // Each character stands for one parameter, so the length counts and zeros at either end must
    // stay. "000000101" covers nine parameters and shows numbers 6 and 8; "0" covers one and hides
    // it, which still leaves the sub-effect in the entry.
    std::vector<std::pair<const char*, const char*>> subEffects; // name, bits (leftmost: parameter 0)
};
} // namespace

// Works in two passes: the first goes from the products to the rows and builds the entries, the
// second goes from the rows back to the products and checks them. addEffectTemplates must have run
// before; with empty template lists the first pass would add nothing and the second would throw at
// its first row. Entries are appended, so a second run on the same records would double them.
void addParameterVisibility (std::vector<ProductDefinition>& records)
{
    // clang-format off
    const VisibilityRow rows[] = {
        { T::DorvaneJ7Delay, { 115, 9 }, { { "Router", "000000101" }, { "Delay", "11111111100010011110" }, { "Modulation", "1111111111111100110" }, { "Looper", "0" }, { "Audio tapping", "0" } } },
        { T::DorvaneTripleDelay, { 16 }, { { "Router 1", "000000101" }, { "Delay 1", "00101011100010011110" }, { "Modulation 1", "1111111111111100110" } } },
        { T::DorvaneDelay, { 103, 111, 113, 8 }, { { "Router", "000000100" }, { "Delay", "00101011100010011110" }, { "Modulation", "1111111111111100110" }, { "Looper", "0" }, { "Audio tapping", "0" } } },
        { T::TavrilChorus, { 104, 114 }, { { "Router", "000000100" }, { "Chorus", "1111111111111100110" } } },
        { T::TavrilMiniChorus, { 10 }, { { "Router", "000000101" }, { "Chorus", "1111111111111100110" } } },
        { T::BexlinVibrato, { 106 }, { { "Router", "000000100" }, { "Modulation", "1111111111111100111" } } },
        { T::BexlinMiniVibrato, { 12 }, { { "Router", "000000100" }, { "Modulation", "1111111111111100111" } } },
        { T::MurloFlanger, { 105 }, { { "Router", "000000100" }, { "Modulation", "1111111111111100110" } } },
        { T::MurloMiniFlanger, { 11 }, { { "Router", "000000100" }, { "Modulation", "1111111111111100110" } } },
        { T::TheLummet, { 109 }, { { "Router", "000000100" }, { "Chorus", "1111111111111100110" } } },
        { T::PelloraReverb, { 107, 110, 112, 7 }, { { "Router", "000000100" }, { "Reverb", "111111101111100111110" }, { "Modulation", "1111111111111100110" } } },
        { T::PelloraMiniReverb, { 121 }, { { "Router", "000000101" }, { "Reverb", "111111101111100111110" }, { "Modulation", "1111111111111100110" } } },
        { T::DorvaneMiniDelay, { 3 }, { { "Router", "000000101" }, { "Delay", "00101011100010011110" }, { "Modulation", "1111111111111100110" }, { "Audio tapping", "0" } } },
        { T::GorlinPhaser, { 20 }, { { "Router", "000000000" }, { "Phaser", "11111111111111" } } },
        { T::HarnelVibe, { 21 }, { { "Router", "000000000" }, { "Harnel Vibe", "1111111111111111" }, { "Chorus", "1111111111111100110" } } },
        { T::KorVelCompressor, { 23 }, { { "Router", "0000000" }, { "Compressor", "111111111110000000000000000000000000000000000111111111111111111111111" }, { "Limiter", "0000" } } },
        { T::AmbrelNoiseGate, { 25 }, { { "Router", "0000000" }, { "Noise Gate", "110000000000000001111111111111111111111111111000000000000000000000000" }, { "Limiter", "0000" } } },
        { T::NolVarBassCompressor, { 24 }, { { "Router", "0000000" }, { "Compressor", "111111111110000000000000000000000000000000000111111111111111111111111" }, { "Limiter", "0000" } } },
        { T::RombelOctaver, { 28 }, { { "Router", "0000000" }, { "Octaver", "0000000011111111111111111111111111111111111111111111111111111111" }, { "Modulation", "1111111111111100110" } } },
        { T::Pellora2Reverb, { 33 }, { { "Router", "00010011000001" }, { "Reverb", "11111111111100111110" }, { "Modulation", "1111111111111100110" }, { "Octaver", "1111111011" } } },
        { T::RombelMiniOctaver, { 13 }, { { "Router", "0000000" }, { "Octaver", "0000000011111111111111111111111111111111111111111111111111111111" }, { "Modulation", "1111111111111100110" } } },
        { T::KorVelMiniCompressor, { 37 }, { { "Router", "0000000" }, { "Compressor", "111111111110000000000000000000000000000000000111111111111111111111111" }, { "Limiter", "0000" } } },
        { T::YarlowTapTremolo, { 39 }, { { "Router", "0000000" }, { "Tremolo", "011111111111111111111" } } },
        { T::Dorvane2Delay, { 35 }, { { "Router", "00010011000001" }, { "Delay", "001111111111111111101111111" }, { "Tape Delay", "01111111111111111111" }, { "Modulation", "1111111111111100110" }, { "Octaver", "11111110111" }, { "Looper", "0" } } },
        { T::OstrelHarmony, { 26 }, { { "Router", "0000000" }, { "Harmony", "00101111001111100111" } } },
        { T::CadrelPitchShifter, { 42 }, { { "Router", "0000010" }, { "Pitch Shifter", "0111011111111011111111110111111111100001111111" } } },
        { T::Pellora2J7Reverb, { 41 }, { { "Router", "00010011000001" }, { "Reverb", "11011111111100111110" }, { "Modulation", "1111111111111100110" }, { "Octaver", "11111110110" } } },
        { T::Dorvane2J7Delay, { 40 }, { { "Router", "00010011000001" }, { "Delay", "001111111111111111101111111" }, { "Tape Delay", "01111111111111111111" }, { "Modulation", "1111111111111100110" }, { "Octaver", "11111110111" }, { "Looper", "0" } } },
        { T::Dorvane2MiniDelay, { 43 }, { { "Router", "00010011000001" }, { "Delay", "001111111111111111101111111" }, { "Tape Delay", "01111111111111111111" }, { "Modulation", "1111111111111100110" }, { "Octaver", "11111110111" } } },
        { T::Pellora2MiniReverb, { 44 }, { { "Router", "00010011000001" }, { "Reverb", "11011111111100111110" }, { "Modulation", "1111111111111100110" }, { "Octaver", "11111110110" } } },
        { T::VorrinDorvane2Delay, { 52, 257, 258 }, { { "Router", "00010011000001" }, { "Delay", "001111111111111111101111100" }, { "Tape Delay", "01111111111111111100" }, { "Modulation", "1111111111111100110" }, { "Octaver", "11111110110" } } },
        { T::VorrinCadrelPitchShifter, { 52, 257, 258 }, { { "Router", "0000010" }, { "Pitch Shifter", "0111011111111111111111111111111111100001111111" } } },
        { T::VorrinTavrilChorus, { 52, 257, 258 }, { { "Router", "000000101" }, { "Modulation", "1111111111111100110" } } },
        { T::VorrinGorlin2Phaser, { 52, 257, 258 }, { { "Router", "0001001" }, { "Phaser", "011111111111111" } } },
        { T::VorrinHarnelVibe, { 52, 257, 258 }, { { "Router", "0001001" }, { "Vibe", "0111111111111110001" }, { "Modulation", "1111111111111100110" } } },
        { T::VorrinPLR2Reverb, { 52, 257, 258 }, { { "Router", "00010011000001" }, { "Reverb", "11011111111100111110" }, { "Modulation", "1111111111111100110" }, { "Octaver", "11111110110" } } },
        { T::VorrinKorVelCompressor, { 52, 257, 258 }, { { "Router", "0000000" }, { "Compressor", "111111111110000000000000000000000000000000000111111111111111111111111" }, { "limiter", "0000" } } },
        { T::VorrinYarlowTremolo, { 52, 257, 258 }, { { "Router", "0000000" }, { "Tremolo", "011111111111111111111" } } },
        { T::VorrinOstrelHarmonizer, { 52, 257, 258 }, { { "Router", "0000000" }, { "Harmony", "01101111001111100111" } } },
        { T::VorrinAmbrelNoiseGate, { 52, 257, 258 }, { { "Router", "0000000" }, { "Noise Gate", "110000000000000001111111111111111111111111111000000000000000000000000" }, { "limiter", "0000" } } },
        { T::VorrinBexlinVibrato, { 52, 257, 258 }, { { "Router", "000000101" }, { "Modulation", "1111111111111100111" } } },
        { T::VorrinRombelOctaver, { 52, 257, 258 }, { { "Router", "0000001" }, { "Octaver", "0000000011111111111111111111111111111111111111111111111111111111" }, { "Modulation", "1111111111111100110" } } },
        { T::VorrinMurloFlanger, { 52, 257, 258 }, { { "Router", "000000101" }, { "Modulation", "1111111111111100110" } } },
        { T::VorrinIstvelDelay, { 52, 257, 258 }, { { "Router", "00010011000001" }, { "Delay", "001111111111111111101111100" }, { "Tape Delay", "01111111111111111100" }, { "Modulation", "1111111111111100110" }, { "Octaver", "11111110110" } } },
        { T::VorrinElvarnSustainer, { 52, 257, 258 }, { { "Router", "1111111" }, { "Elvarn", "0001111111011111011" }, { "Modulation", "1111111111111100110" } } },
        { T::ElvarnSampleSustainer, { 62 }, { { "Router", "00000001111111111" }, { "Elvarn", "0001111111011111011" }, { "Modulation", "1111111111111101110" }, { "Reverb", "11011111111101111110" } } },
        { T::ElvarnSampleSustainer, { 63 }, { { "Router", "00000000111111011" }, { "Elvarn", "0001111111011111011" }, { "Modulation", "1111111111111101110" }, { "Reverb", "11011111111101111110" } } },
        { T::FortySevenFifteenDelay, { 54 }, { { "Delay 1", "01111111011111111111111111111101111111111111" } } },
        { T::VorrinDrovan2Doubler, { 258 }, { { "Router", "0000001" }, { "Overdub", "111111111111111111111111111111111111111" } } },
    };
    // clang-format on

    // Each product gets its entries in the order of its template list.
    for (auto& record : records)
    {
        // The order of the rows has no influence on the result. For product 258 the doubler's row
        // is the last in the table, but its entry comes between VorrinIstvelDelay and
        // VorrinElvarnSustainer, as in the product's template list.
        for (const auto& templateName : record.effectTemplates)
        {
            // Scans from the top and stops at the first match, so a later row for the same
            // template and product would have no effect and raise no error.
            const auto row = std::find_if (std::begin (rows),
                                           std::end (rows),
                                           [&] (const VisibilityRow& r)
                                           {
                                               // Both tests are needed. For product 63 the name
                                               // alone would stop at the row of product 62, whose
                                               // Router bits differ at parameters 7 and 14, and
                                               // both would be shown where the row of 63 hides
                                               // them.
                                               return r.templateName == templateName
                                                      && std::find (r.midiIds.begin(), r.midiIds.end(), record.midiId) != r.midiIds.end();
                                           });

            // Product 52 comes here for four templates, VorrinDrovanDoubler, VorrinInsertFXLoop,
            // VorrinDorvane2Looper and VorrinTapTuner, so its 19 templates give 15 entries.
            // parameterVisibility is therefore not parallel to effectTemplates, and an entry has
            // to be found by its template name. A forgotten row ends here too, without an error.
            if (row == std::end (rows))
                continue; // a template without sub-effects has no entry

            SonoplateEffectParameterVisibility entry { row->templateName, {} };

            // Sub-effects keep the order and the names of the row. The names are per template:
            // product 104 calls its second sub-effect Chorus, while the chorus template of the
            // boards calls it Modulation.
            for (const auto& [name, bits] : row->subEffects)
                entry.subEffects.push_back ({ name, bitsFromText (bits) });

            // The entry is local to this turn of the loop and is not read again, so its contents
            // can be moved instead of copied.
            record.parameterVisibility.push_back (std::move (entry));
        }
    }

    // Every row must land on a product that runs its template.
    for (const auto& row : rows)
        for (const auto midiId : row.midiIds)
        {
            // Catches rows that the first pass leaves unused in silence, as that pass starts from
            // the products. If the row of TheLummet named 110 instead of 109, product 109 would
            // get no entry, and 110, which runs PelloraReverb, would not pick the row up; here
            // that ends in an exception.
            const auto& record = recordWithMidiId (records, midiId);

            // The message gives the MIDI id but not the template, so look through the rows that
            // list that id. The records already hold their new entries at this point, and the
            // throw does not take them back.
            if (std::find (record.effectTemplates.begin(), record.effectTemplates.end(), row.templateName) == record.effectTemplates.end())
                throw std::logic_error ("visibility row for a template product " + std::to_string (midiId) + " does not run");
        }
}
} // namespace productDefinitions::tableColumns
