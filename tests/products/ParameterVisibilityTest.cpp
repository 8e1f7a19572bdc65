// The parameter-visibility column and its query.
#include "ProductTestHelpers.h"

#include "templates/SonoplateEffectTemplates.h"

#include <algorithm>

using namespace producttests;
using productDefinitions::bitsFromText;
using productDefinitions::ProductTable;
using productDefinitions::SonoplateEffectParameterVisibility;

// Checks how visibility text becomes one bit per character, and how those bits are found again by
// sub-effect position, MIDI id and template name. Two tests walk the real table: one pins its
// totals, the other holds each entry against the effect template of the same name, so the column
// and the templates must change together. The query tests then ask the static lookup about known
// records, and the last one builds a small table whose entries disagree with the templates. No
// test here writes to the real table, so they depend on no order.
TEST (VisibilityBits, TextBecomesOneBitPerCharacter)
{
    // The first character becomes element 0, so the text reads from left to right in parameter
    // order: here only parameters 6 and 8 are visible.
    EXPECT_EQ (bitsFromText ("000000101"), (std::vector<bool> { false, false, false, false, false, false, true, false, true }));
    EXPECT_EQ (bitsFromText ("1"), (std::vector<bool> { true }));
    // Empty text and a null pointer both give an empty list instead of an error.
    EXPECT_TRUE (bitsFromText ("").empty());
    EXPECT_TRUE (bitsFromText (nullptr).empty());
}

// Sums the whole column, so a lost entry or a bit string of another length moves a total. Two
// edits that cancel out, such as one bit set and another cleared, do not show here.
TEST (VisibilityTable, SizeOfTheColumn)
{
    int entries = 0, elements = 0, bits = 0, set = 0, recordsWithEntries = 0;

    for (const auto& r : realTable())
    {
        // Counts records, not entries, so a board with many entries adds one. The 52 records less
        // the eight without templates give the 44 expected below.
        recordsWithEntries += r.parameterVisibility.empty() ? 0 : 1;

        for (const auto& entry : r.parameterVisibility)
        {
            ++entries;

            for (const auto& element : entry.subEffects)
            {
                ++elements;
                bits += static_cast<int> (element.visible.size());
                set += static_cast<int> (std::count (element.visible.begin(), element.visible.end(), true));
            }
        }
    }

    EXPECT_EQ (entries, 87);
    EXPECT_EQ (elements, 266);
    EXPECT_EQ (bits, 4647);
    EXPECT_EQ (set, 3090);
    EXPECT_EQ (recordsWithEntries, 44);
}

// Derives the expected entries from each record's own template list: one entry per template that
// has effects, one element per effect, one bit per preset parameter.
TEST (VisibilityTable, OneEntryPerTemplateWithEffectsMatchingTheTemplate)
{
    for (const auto& r : realTable())
    {
        SCOPED_TRACE (r.midiId);
        std::vector<std::string> expectedOrder;

        for (const auto& name : r.effectTemplates)
        {
            const auto* t = SonoplateEffectTemplates::getSonoplateEffectTemplate (name);
            // Stops the whole test on an unknown name, because the pointer is dereferenced next.
            ASSERT_NE (t, nullptr);

            // A template without effects has no parameters to show, so it must have no entry at
            // all, not an empty one.
            if (! t->effects.empty())
                expectedOrder.push_back (name);
        }

        std::vector<std::string> order;

        for (const auto& entry : r.parameterVisibility)
        {
            order.push_back (entry.templateName);
            const auto* t = SonoplateEffectTemplates::getSonoplateEffectTemplate (entry.templateName);
            ASSERT_NE (t, nullptr);
            // The loop below indexes subEffects by the template's effect positions, so the sizes
            // must agree before it starts.
            ASSERT_EQ (entry.subEffects.size(), t->effects.size()) << entry.templateName;

            for (std::size_t k = 0; k < t->effects.size(); ++k)
            {
                const auto& effect = t->effects[k];
                // Names are compared position by position, because a query asks for a position and
                // a reordered entry would hand out another effect's bits.
                EXPECT_EQ (entry.subEffects[k].subEffectName, effect.name) << entry.templateName;
                EXPECT_EQ (static_cast<int> (entry.subEffects[k].visible.size()), effect.numberOfPresetParameters) << entry.templateName << " / " << effect.name;

                // The parameter that switches an effect on is never shown.
                if (effect.controllingEffect != -1 && effect.controllingParameter != -1)
                {
                    // The switch may sit in another effect than k, so its bits come from the
                    // controlling effect's element of the same entry. A value of -1 in either
                    // field means there is no switch to look up.
                    const auto& switchBits = entry.subEffects.at (static_cast<std::size_t> (effect.controllingEffect)).visible;
                    ASSERT_LT (static_cast<std::size_t> (effect.controllingParameter), switchBits.size());
                    EXPECT_FALSE (switchBits[static_cast<std::size_t> (effect.controllingParameter)]) << entry.templateName << " / " << effect.name;
                }
            }
        }

        // Compared as ordered lists, so a missing, extra, repeated or misplaced entry fails.
        EXPECT_EQ (order, expectedOrder);
    }
}

// Records 62 and 63 run the same template but show different bits, so visibility belongs to the
// record and not to the template. Both strings have 17 bits; record 63 also hides parameters 7 and
// 14.
TEST (VisibilityQuery, WorkedCases)
{
    EXPECT_EQ (*ProductDefinitions::getParameterVisibilityInfo (0, 115, "Dorvane J7 Delay"), bitsFromText ("000000101"));
    EXPECT_EQ (*ProductDefinitions::getParameterVisibilityInfo (0, 9, "Dorvane J7 Delay"), bitsFromText ("000000101"));
    EXPECT_EQ (*ProductDefinitions::getParameterVisibilityInfo (0, 62, "Elvarn Sample Sustainer"), bitsFromText ("00000001111111111"));
    EXPECT_EQ (*ProductDefinitions::getParameterVisibilityInfo (0, 63, "Elvarn Sample Sustainer"), bitsFromText ("00000000111111011"));
    EXPECT_EQ (*ProductDefinitions::getParameterVisibilityInfo (3, 115, "Dorvane J7 Delay"), bitsFromText ("0"));

    const auto* overdub = ProductDefinitions::getParameterVisibilityInfo (1, 258, "Vorrin Drovan 2 Doubler");
    ASSERT_NE (overdub, nullptr);
    EXPECT_EQ (overdub->size(), 39u);
    // As many set bits as there are bits: each parameter of this sub-effect is visible.
    EXPECT_EQ (std::count (overdub->begin(), overdub->end(), true), 39);

    // The boards share the entries of the templates they share.
    for (const auto midiId : { 52, 257, 258 })
        EXPECT_EQ (*ProductDefinitions::getParameterVisibilityInfo (1, midiId, "Vorrin Cadrel Pitch Shifter"),
                   bitsFromText ("0111011111111111111111111111111111100001111111"));
}

// Null means that there is no list, which differs from a list of zeros such as the "0" found above
// for position 3 of record 115.
TEST (VisibilityQuery, NullWhereThereAreNoBits)
{
    EXPECT_EQ (ProductDefinitions::getParameterVisibilityInfo (1, 52, "Vorrin Drovan 2 Doubler"), nullptr);
    EXPECT_EQ (ProductDefinitions::getParameterVisibilityInfo (0, 257, "Vorrin Drovan 2 Doubler"), nullptr);
    EXPECT_EQ (ProductDefinitions::getParameterVisibilityInfo (0, 52, "Vorrin Tap Tuner"), nullptr);
    // A position below zero or past the last sub-effect gives null.
    EXPECT_EQ (ProductDefinitions::getParameterVisibilityInfo (-1, 115, "Dorvane J7 Delay"), nullptr);
    EXPECT_EQ (ProductDefinitions::getParameterVisibilityInfo (5, 115, "Dorvane J7 Delay"), nullptr);
    // The name must be one the record has an entry for, letter by letter, so another product's
    // template and a lower-case spelling both miss.
    EXPECT_EQ (ProductDefinitions::getParameterVisibilityInfo (0, 115, "Dorvane Delay"), nullptr);
    EXPECT_EQ (ProductDefinitions::getParameterVisibilityInfo (0, 115, "dorvane j7 delay"), nullptr);
    EXPECT_EQ (ProductDefinitions::getParameterVisibilityInfo (0, 999, "Dorvane J7 Delay"), nullptr);

    for (const auto bass : { 14, 15, 116, 124, 125, 126, 1, 29 })
        EXPECT_EQ (ProductDefinitions::getParameterVisibilityInfo (0, bass, ""), nullptr);
}

TEST (VisibilityQuery, BitsOnlyForTheSubEffectTheTemplateHasThere)
{
    // The entry holds Chorus at 0 and Router at 1, the reverse of the template's order. Neither
    // name fits its position, so both queries give null although bits are stored there.
    auto mismatched = product (1, { "Tavril Chorus" });
    mismatched.parameterVisibility = { SonoplateEffectParameterVisibility { "Tavril Chorus", { { "Chorus", bitsFromText ("111") }, { "Router", bitsFromText ("000") } } } };

    // With no template of this name there is nothing to compare the stored sub-effect name with,
    // so its bits are not given out.
    auto unknownTemplate = product (2, { "Not A Template" });
    unknownTemplate.parameterVisibility = { SonoplateEffectParameterVisibility { "Not A Template", { { "Router", bitsFromText ("1") } } } };

    // Two records with one id: the first entry that has the position decides.
    auto first = product (3, { "Tavril Chorus" });
    first.parameterVisibility = { SonoplateEffectParameterVisibility { "Tavril Chorus", { { "Router", bitsFromText ("1") } } } };
    auto second = product (3, { "Tavril Chorus" });
    second.parameterVisibility = { SonoplateEffectParameterVisibility { "Tavril Chorus", { { "Router", bitsFromText ("0") }, { "Chorus", bitsFromText ("01") } } } };

    // The table refers to these records instead of copying them, as the address checks below show,
    // so the vector must live as long as the table. The expected addresses point into the vector
    // and not at the locals it was filled from.
    const std::vector<ProductDefinition> records { mismatched, unknownTemplate, first, second };
    const ProductTable table (records);

    EXPECT_EQ (table.getParameterVisibilityInfo (0, 1, "Tavril Chorus"), nullptr);
    EXPECT_EQ (table.getParameterVisibilityInfo (1, 1, "Tavril Chorus"), nullptr);
    EXPECT_EQ (table.getParameterVisibilityInfo (0, 2, "Not A Template"), nullptr);
    EXPECT_EQ (table.getParameterVisibilityInfo (0, 3, "Tavril Chorus"), &records[2].parameterVisibility[0].subEffects[0].visible);
    // The first record with id 3 has no position 1, so the search goes on to the second one. At
    // position 0 the first record has already answered, and the second one's "0" is never reached.
    EXPECT_EQ (table.getParameterVisibilityInfo (1, 3, "Tavril Chorus"), &records[3].parameterVisibility[0].subEffects[1].visible);
}
