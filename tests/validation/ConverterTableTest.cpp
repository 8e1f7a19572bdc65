// The converter table's rows and invariants, and the collection of a row's steps with its chains.
#include "validation/ConverterTable.h"

#include "products/ProductDefinitions.h"
#include "templates/SharedConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

namespace
{
namespace O = ConverterOperations;

const std::vector<converter>& table()
{
    return SonoplateEffectConverters::sonoplateEffectConverters();
}

// Rows are numbered from 1, as in the failure messages below, so row (1) is table()[0] and row
// (25) is the last. The bounds-checked at() throws for 0, which wraps to a huge index, and for 26,
// instead of reading outside the table.
const converter& row (int number)
{
    return table().at (static_cast<size_t> (number - 1));
}

// Starts from an empty list, so index 0 of the result is the row's first expanded step. The
// function under test appends to the list it is given, which a later test checks with a list that
// is not empty.
std::vector<converterInstruction> collect (int number)
{
    std::vector<converterInstruction> steps;
    SonoplateEffectConverters::collectAllConverterInstructions (row (number), steps);
    return steps;
}

// Read while this file's globals are initialised, before main: the table must be complete by then.
const size_t rowsSeenDuringStaticInitialisation = SonoplateEffectConverters::sonoplateEffectConverters().size();

//==============================================================================
TEST (ConverterTable, IsCompleteBeforeMain)
{
    // The order in which globals of different source files are initialised is unspecified, so a
    // table held in a plain global elsewhere could still be empty when the constant above was
    // read. Recording 25 at that moment shows that other static initialisers can use the table
    // too.
    EXPECT_EQ (rowsSeenDuringStaticInitialisation, 25u);
}

TEST (ConverterTable, RowsAndStepCountsAreThoseOfTheTable)
{
    // Position k belongs to row k + 1, so the third entry says that row 3 has five steps. The
    // entries add up to the 84 checked at the end; a step added to a row changes its entry, the
    // total and the operation counts of the next test.
    const std::vector<size_t> stepsPerRow { 3, 2, 5, 2, 2, 3, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 4, 3, 3, 11, 3, 2, 16 };
    // This must stop the test, not just record a failure: the loop indexes stepsPerRow by the
    // table's size, and a table of 26 rows would read past the end of that list.
    ASSERT_EQ (table().size(), 25u);

    size_t total = 0;

    for (size_t k = 0; k < table().size(); ++k)
    {
        EXPECT_EQ (table()[k].instructions.size(), stepsPerRow[k]) << "row " << k + 1;
        total += table()[k].instructions.size();
    }

    EXPECT_EQ (total, 84u);
}

// The counts add up to the same 84 steps. UseAlternativeConverter stands at 14 because seven rows
// are chained and each of them names two other rows.
TEST (ConverterTable, EveryOperationIsKnownAndOccursAsOftenAsTheTableSays)
{
    // clang-format off
    const std::map<std::string, int> expected {
        { O::RemoveEffect, 3 }, { O::RemoveModifier, 7 }, { O::SwapModifierIndexes, 5 }, { O::InsertInactiveModifier, 20 },
        { O::AddCadrelModifiers, 1 }, { O::AddOstrelModifiers, 1 }, { O::AddEnableParameterToOctaverEffect, 1 },
        { O::AddFXLevelModifier, 3 }, { O::ReplaceEffectParametersWithModifierMidSettings, 3 },
        { O::ReplaceRouterWithAdvancedRouter, 2 }, { O::ReplaceDelayWithNewDelay, 1 }, { O::ReplaceChorusWithModulation, 2 },
        { O::ReplaceReverbWithNewReverb, 1 }, { O::AddInactiveTapeDelay, 1 }, { O::AddInactiveAdvancedOctaverUp, 1 },
        { O::AddInactiveOctaverUp, 1 }, { O::AddLooper, 1 }, { O::ModifyModifierToNewAdvancedRouter, 4 },
        { O::ModifyModifierToNewDelay, 2 }, { O::ModifyModifierToNewReverb, 2 },
        { O::ChangeParameterWetLevelSub2OnOctaverEffectToMinus100, 1 }, { O::ChangeModifierFXId, 2 },
        { O::AdaptParameterToNewMinMaxRange, 2 }, { O::ForceParameterWithinRange, 1 }, { O::UseAlternativeConverter, 14 },
        { O::RemoveMappingsToHiddenParameters, 2 },
    };
    // clang-format on
    ASSERT_EQ (expected.size(), std::size (O::all));

    // Counting by text gives a misspelt operation a key of its own, so the comparison of the two
    // maps fails on it even when the total number of steps is right.
    std::map<std::string, int> counted;

    for (const auto& r : table())
        for (const auto& step : r.instructions)
            ++counted[step.operation];

    EXPECT_EQ (counted, expected);

    // A renamed operation leaves the sizes equal and passes the check above; looking up each name
    // of O::all finds it.
    for (const auto* name : O::all)
        EXPECT_EQ (expected.count (name), 1u) << name;
}

TEST (ConverterTable, IdsAreUniqueLowerCaseUuids)
{
    // Lower case matters because rows are looked up by exact text: the upper-case form of an
    // existing id finds no row, as the target template test below shows.
    const std::regex uuid ("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::set<std::string> ids;

    for (const auto& r : table())
    {
        EXPECT_EQ (r.id.size(), 36u) << r.id;
        EXPECT_TRUE (std::regex_match (r.id, uuid)) << r.id;
        // insert() reports false in second when the id is already there. Chained steps name their
        // rows by id, so two rows sharing one would leave it open which of them a chain means.
        EXPECT_TRUE (ids.insert (r.id).second) << r.id << " twice";
    }
}

TEST (ConverterTable, EachRowsProductsAndTemplatesMatchOnlyItself)
{
    for (size_t k = 0; k < table().size(); ++k)
    {
        const auto& r = table()[k];
        // The count includes the row itself, so 1 means that no other row shares both products and
        // both templates.
        const auto matches = std::count_if (table().begin(), table().end(), [&r] (const converter& other)
                                            { return other.fromMidiId == r.fromMidiId && other.toMidiId == r.toMidiId
                                                     && other.fromTemplate == r.fromTemplate && other.toTemplate == r.toTemplate; });
        EXPECT_EQ (matches, 1) << "row " << k + 1;
    }
}

TEST (ConverterTable, RowsLeadFromAPedalsOneTemplateToATemplateTheTargetLists)
{
    // A product can be both target and source: 35 is the target of row 25 and the source of row 1,
    // which is what lets row 2 chain the two.
    const std::set<int> targets { 52, 10, 11, 12, 13, 33, 35, 37 };

    for (const auto& r : table())
    {
        SCOPED_TRACE (r.id);
        EXPECT_EQ (targets.count (r.toMidiId), 1u) << r.toMidiId;
        EXPECT_NE (r.fromMidiId, 257);
        EXPECT_NE (r.fromMidiId, 258);

        const auto* source = productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()).findFirst (r.fromMidiId);
        ASSERT_NE (source, nullptr);
        // Comparing whole vectors requires that the source product lists exactly one template and
        // that it is the row's; a second template on that product fails here even when the first
        // one matches.
        EXPECT_EQ (source->effectTemplates, std::vector<std::string> { r.fromTemplate });
        EXPECT_TRUE (ProductDefinitions::productSupportsSonoplateEffectTemplate (r.toMidiId, r.toTemplate));
    }
}

TEST (ConverterTable, StepsCarryOnlyWhatTheTableGivesThem)
{
    std::set<std::string> ids;

    for (const auto& r : table())
        ids.insert (r.id);

    for (const auto& r : table())
    {
        for (const auto& step : r.instructions)
        {
            SCOPED_TRACE (r.id + ": " + step.operation);
            // Steps in the table leave templates and products unset.
            // collectAllConverterInstructions fills them in on the steps it hands out, taking them
            // from the row that owns the step.
            EXPECT_TRUE (step.fromTemplate.empty());
            EXPECT_TRUE (step.toTemplate.empty());
            EXPECT_EQ (step.fromMidiId, -1);
            EXPECT_EQ (step.toMidiId, -1);

            if (step.operation != O::UseAlternativeConverter)
            {
                EXPECT_EQ (step.alternativeConverterId, "-1");
                continue;
            }

            // Chains are one level deep: the named row exists and chains nothing itself.
            EXPECT_EQ (step.arguments, std::vector<int> { -1 });
            // Stops before the search result is used: without such a row find_if returns end(),
            // and the loop below would dereference it.
            ASSERT_EQ (ids.count (step.alternativeConverterId), 1u);
            const auto named = std::find_if (table().begin(), table().end(), [&step] (const converter& other)
                                             { return other.id == step.alternativeConverterId; });

            for (const auto& inner : named->instructions)
                EXPECT_NE (inner.operation, O::UseAlternativeConverter);
        }
    }
}

// The two argument forms, none and a single -1, are run side by side in
// SonoplateEffectConverterTest.cpp and clear the same modifiers there.
TEST (ConverterTable, HiddenParameterStepsDifferOnlyInTheirUnreadArguments)
{
    EXPECT_EQ (row (1).instructions[1].operation, O::RemoveMappingsToHiddenParameters);
    EXPECT_TRUE (row (1).instructions[1].arguments.empty());
    EXPECT_EQ (row (6).instructions[1].operation, O::RemoveMappingsToHiddenParameters);
    EXPECT_EQ (row (6).instructions[1].arguments, std::vector<int> { -1 });
}

//==============================================================================
TEST (ConverterSteps, TargetTemplateOfARow)
{
    // The lookup answers with the row's target template, and with the text "-1" when the id
    // matches no row, the empty id included.
    EXPECT_EQ (SonoplateEffectConverters::getSonoplateEffectTemplateNameForConverter ("d4cbb5a3-e130-49d2-aff5-7862fea18abc"), "Dorvane 2 Delay");
    EXPECT_EQ (SonoplateEffectConverters::getSonoplateEffectTemplateNameForConverter ("-1"), "-1");
    EXPECT_EQ (SonoplateEffectConverters::getSonoplateEffectTemplateNameForConverter ("D4CBB5A3-E130-49D2-AFF5-7862FEA18ABC"), "-1");
    EXPECT_EQ (SonoplateEffectConverters::getSonoplateEffectTemplateNameForConverter (""), "-1");
}

TEST (ConverterSteps, AChainedRowGivesTheStepsOfBothRowsWithTheirOwnTemplatesAndProducts)
{
    // Row 2 consists of two chain steps. They are replaced by the 16 steps of row 25 and the 3 of
    // row 1, in that order, which gives 19.
    const auto steps = collect (2);
    ASSERT_EQ (steps.size(), 19u);

    for (size_t k = 0; k < steps.size(); ++k)
    {
        const auto& step = steps[k];
        // Index 16 is the first step of the second leg, so it is compared with step 0 of row 1.
        const auto& source = k < 16 ? row (25).instructions[k] : row (1).instructions[k - 16];
        SCOPED_TRACE (k);
        EXPECT_NE (step.operation, O::UseAlternativeConverter);
        EXPECT_EQ (step.operation, source.operation);
        EXPECT_EQ (step.arguments, source.arguments);
        EXPECT_EQ (step.alternativeConverterId, "-1");

        // The conversion runs from product 103 by way of 35 to 52. Steps keep the templates of
        // their own leg, because effect positions are looked up in those; with the outer pair, 103
        // to 52, the intermediate layout would be lost.
        if (k < 16)
        {
            EXPECT_EQ (step.fromTemplate, "Dorvane Delay");
            EXPECT_EQ (step.toTemplate, "Dorvane 2 Delay");
            EXPECT_EQ (step.fromMidiId, 103);
            EXPECT_EQ (step.toMidiId, 35);
        }
        else
        {
            EXPECT_EQ (step.fromTemplate, "Dorvane 2 Delay");
            EXPECT_EQ (step.toTemplate, "Vorrin Dorvane 2 Delay");
            EXPECT_EQ (step.fromMidiId, 35);
            EXPECT_EQ (step.toMidiId, 52);
        }
    }
}

TEST (ConverterSteps, EveryChainExpandsToTheStepsOfItsTwoRows)
{
    // chained row, first named row, second named row
    const std::tuple<int, int, int> chains[] = { { 2, 25, 1 }, { 5, 19, 4 }, { 7, 22, 6 }, { 9, 24, 8 }, { 14, 20, 13 }, { 16, 23, 15 }, { 18, 21, 17 } };

    // The seven chains account for the table's 14 chain steps. The first leg has to end in the
    // layout the second starts from, and the second has to end at the chained row's own target.
    for (const auto& [chained, first, second] : chains)
    {
        SCOPED_TRACE (chained);
        const auto steps = collect (chained);
        ASSERT_EQ (steps.size(), row (first).instructions.size() + row (second).instructions.size());

        EXPECT_EQ (steps.front().fromMidiId, row (first).fromMidiId);
        EXPECT_EQ (steps.front().toTemplate, row (first).toTemplate);
        EXPECT_EQ (steps.back().fromMidiId, row (second).fromMidiId);
        EXPECT_EQ (steps.back().toMidiId, row (chained).toMidiId);
        EXPECT_EQ (steps.back().toTemplate, row (chained).toTemplate);
    }
}

TEST (ConverterSteps, ARowWithoutChainsCarriesItsOwnTemplatesAndTheListIsAppendedTo)
{
    // One default step is already in the list; it must stay in front, with row 24's two steps
    // behind it, making three.
    std::vector<converterInstruction> steps (1);
    SonoplateEffectConverters::collectAllConverterInstructions (row (24), steps);
    ASSERT_EQ (steps.size(), 3u);
    EXPECT_TRUE (steps[0].operation.empty());

    for (size_t k = 1; k < steps.size(); ++k)
    {
        EXPECT_EQ (steps[k].fromTemplate, "KorVel Compressor");
        EXPECT_EQ (steps[k].toTemplate, "KorVel Mini Compressor");
        EXPECT_EQ (steps[k].fromMidiId, 23);
        EXPECT_EQ (steps[k].toMidiId, 37);
    }
}

// A chain to an unknown id is skipped and the steps after it are still collected. The target
// template comes from a table lookup by the row's id, so the "B" written in the row does not reach
// its step.
TEST (ConverterSteps, AChainToAMissingRowAddsNothing)
{
    converter made { "made-up", 1, 2, "A", "B", { { O::UseAlternativeConverter, { -1 }, "no such row" }, { O::RemoveEffect, { 0 } } } };
    std::vector<converterInstruction> steps;
    SonoplateEffectConverters::collectAllConverterInstructions (made, steps);
    ASSERT_EQ (steps.size(), 1u);
    EXPECT_EQ (steps[0].operation, O::RemoveEffect);
    EXPECT_EQ (steps[0].toTemplate, "-1"); // the made-up row is no row of the table
}
} // namespace
