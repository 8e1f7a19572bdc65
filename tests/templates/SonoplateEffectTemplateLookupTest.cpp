// Template lookups by name, the parameter counts, and the name-only comparison of two meta tables.
#include "templates/MetaTables.h"
#include "templates/SonoplateEffectTemplates.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace
{
namespace Names = SonoplateEffectTemplateNames;

// Read before main: the table and its lookups must already be usable from another translation unit's
// dynamic initialisation, whatever the order in which translation units are initialised.
const SonoplateEffectTemplate* const templateSeenAtStartup = SonoplateEffectTemplates::getSonoplateEffectTemplate (Names::DorvaneTripleDelay);
// Goes through the counting path as well as the pointer lookup. An unknown name counts as 0, so a
// table that was not ready yet would show up here as 0 instead of 91.
const int totalSeenAtStartup = SonoplateEffectTemplates::getNumberOfParametersForEffect (Names::VorrinDorvane2Delay);

// The lookups ran before main, and this body only inspects what they returned. Calling them again
// here would prove nothing about early use.
TEST (SonoplateEffectTemplateLookup, UsableDuringStaticInitialisation)
{
    // Fatal, because the size check below dereferences the pointer.
    ASSERT_NE (templateSeenAtStartup, nullptr);
    // Compares addresses, so the early lookup must return the table's own row and not a copy.
    EXPECT_EQ (templateSeenAtStartup, &sonoplateEffectsTemplates[21]);
    EXPECT_EQ (templateSeenAtStartup->effects.size(), 3u);
    // The five effects of this template add up as 14 + 27 + 20 + 19 + 11 = 91.
    EXPECT_EQ (totalSeenAtStartup, 91);
}

// Comparing addresses also catches duplicate names: a lookup can return only one of two equally
// named rows, so the other row would fail.
TEST (SonoplateEffectTemplateLookup, EveryNameFindsItsOwnRow)
{
    for (const auto& row : sonoplateEffectsTemplates)
    {
        EXPECT_EQ (SonoplateEffectTemplates::getSonoplateEffectTemplate (row.name), &row);
        // The temporary string has its own storage, so this passes only if names are matched by
        // content and not by pointer.
        EXPECT_EQ (SonoplateEffectTemplates::getSonoplateEffectTemplate (std::string (row.name)), &row) << "from a std::string";
    }
}

TEST (SonoplateEffectTemplateLookup, RepeatedLookupsGiveTheSamePointer)
{
    const auto* first = SonoplateEffectTemplates::getSonoplateEffectTemplate ("Harnel Vibe");
    const auto* second = SonoplateEffectTemplates::getSonoplateEffectTemplate ("Harnel Vibe");

    // Without this check two failed lookups would compare equal as null pointers and the test
    // would pass.
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, second);
}

// The name is a string_view so that a case can hold an embedded zero byte: "Dorvane Delay\0"sv has
// 14 characters, the real name 13.
struct UnknownName
{
    const char* what;
    std::string_view name;
};

// Matching is exact: case counts, nothing is trimmed and a prefix does not match. An unknown
// template gives null from the lookup and 0 from both counters, so a count of 0 alone does not
// tell an unknown name from a template without effects.
TEST (SonoplateEffectTemplateLookup, NearMissesAreUnknown)
{
    using namespace std::string_view_literals;

    // clang-format off
    const UnknownName cases[] = {
        { "all lower case",        "dorvane delay"sv },
        { "all upper case",        "DORVANE DELAY"sv },
        { "one letter's case",     "KorVel compressor"sv },
        { "trailing space",        "Dorvane Delay "sv },
        { "leading space",         " Dorvane Delay"sv },
        { "trailing zero byte",    "Dorvane Delay\0"sv },
        { "a prefix of a name",    "Dorvane"sv },
        { "product name",          "4715P Delay"sv },
        { "empty",                 ""sv },
        { "unknown",               "Vorrin Fuzz"sv },
    };
    // clang-format on

    for (const auto& unknown : cases)
    {
        // Traces the description because a trailing space, a zero byte or an empty name would be
        // hard to see in the failure output.
        SCOPED_TRACE (unknown.what);
        EXPECT_EQ (SonoplateEffectTemplates::getSonoplateEffectTemplate (unknown.name), nullptr);
        EXPECT_EQ (SonoplateEffectTemplates::getNumberOfParametersForEffect (unknown.name), 0);
        // "Router" is an effect of many templates, so the 0 must come from the unknown template
        // name.
        EXPECT_EQ (SonoplateEffectTemplates::getNumberOfParametersForSubEffect (unknown.name, "Router"), 0);
    }
}

struct SubEffectCase
{
    std::string_view templateName;
    std::string_view effectName;
    // 0 stands for an effect name that the template does not have.
    int expected;
};

// An effect name is looked up only within the given template and must match exactly. "Pitch
// Shifter" exists at position 2 of the table, yet it counts 0 for the Dorvane Delay.
TEST (SonoplateEffectTemplateLookup, SubEffectCounts)
{
    // clang-format off
    const SubEffectCase cases[] = {
        { Names::VorrinDorvane2Delay,   "Router",        14 },
        { Names::VorrinDorvane2Delay,   "Octaver",       11 },
        { Names::DorvaneTripleDelay,    "Delay 1",       20 },
        { Names::DorvaneTripleDelay,    "Delay",          0 }, // the triple delay's effects are numbered
        { Names::DorvaneDelay,          "Audio tapping",  1 },
        { Names::DorvaneDelay,          "Pitch Shifter",  0 }, // an effect of another template
        { Names::DorvaneDelay,          "delay",          0 },
        { Names::DorvaneDelay,          "Delay ",         0 },
        { Names::DorvaneDelay,          "",               0 },
        { Names::VorrinKorVelCompressor, "limiter",       4 },
        { Names::KorVelCompressor,      "limiter",        0 }, // the pedal spells it "Limiter"
        { Names::KorVelCompressor,      "Limiter",        4 },
        { Names::VorrinInsertFXLoop,    "Router",         0 },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (SonoplateEffectTemplates::getNumberOfParametersForSubEffect (c.templateName, c.effectName), c.expected)
            << c.templateName << " / " << c.effectName;
}

// Two small tables with the same names and different ranges, and one that differs in its last name.
// clang-format off
const tVZQSpecProp tableA[] = {
    { "Level",  0, 0, 100, 1, 0, nullptr, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 0.0, 0 },
    { "Mix",    1, 0, 100, 1, 0, nullptr, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 0.0, 0 },
    { "Tone",   2, 0, 10,  1, 0, nullptr, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 0.0, 0 },
    { nullptr, -1, 0, 0,   0, 0, nullptr, nullptr, nullptr, nullptr, 0.0, 0.0, 0.0, 0.0, 0 },
};
// The numbers differ from tableA in each named entry, and "Level" also has a string where tableA
// has null. A comparison that looked at more than names would call the two tables different.
const tVZQSpecProp sameNamesOtherRanges[] = {
    { "Level", 10, -5, 5,  2, 3, nullptr, nullptr, nullptr, "a\nb", 2.0, 1.0, 0.0, 0.0, 1 },
    { "Mix",   11, 1, 7,   1, 0, nullptr, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 0.0, 0 },
    { "Tone",  12, 0, 1,   1, 0, nullptr, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 0.0, 0 },
    { nullptr, -1, 0, 0,   0, 0, nullptr, nullptr, nullptr, nullptr, 0.0, 0.0, 0.0, 0.0, 0 },
};
// Matches tableA for three names. At index 3 it has "Extra" where tableA has its terminator, so
// the tables are alike at count 3 and not at count 4.
const tVZQSpecProp longerTable[] = {
    { "Level",  0, 0, 100, 1, 0, nullptr, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 0.0, 0 },
    { "Mix",    1, 0, 100, 1, 0, nullptr, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 0.0, 0 },
    { "Tone",   2, 0, 10,  1, 0, nullptr, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 0.0, 0 },
    { "Extra",  3, 0, 10,  1, 0, nullptr, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 0.0, 0 },
    { nullptr, -1, 0, 0,   0, 0, nullptr, nullptr, nullptr, nullptr, 0.0, 0.0, 0.0, 0.0, 0 },
};
// The trailing space in "Tone " is the only difference from tableA. It sits at index 2, so a count
// of 2 does not reach it.
const tVZQSpecProp lastNameDiffers[] = {
    { "Level",  0, 0, 100, 1, 0, nullptr, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 0.0, 0 },
    { "Mix",    1, 0, 100, 1, 0, nullptr, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 0.0, 0 },
    { "Tone ",  2, 0, 10,  1, 0, nullptr, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 0.0, 0 },
    { nullptr, -1, 0, 0,   0, 0, nullptr, nullptr, nullptr, nullptr, 0.0, 0.0, 0.0, 0.0, 0 },
};
// clang-format on

struct AlikeCase
{
    const char* what;
    // May be null, which must give false and not a crash, even when both tables are null.
    const tVZQSpecProp* a;
    // Passed on as given, and deliberately not always the real length: the cases include 0, -1 and
    // 1000 for a table of three names.
    int countA;
    const tVZQSpecProp* b;
    int countB;
    bool expected;
};

// Alike means both tables non-null, equal counts above zero, equal names up to the count, and no
// terminator inside that range. With counts of 1000 the walk has to stop at the null name, since
// tableA has only four entries.
TEST (SonoplateEffectTemplateLookup, MetaModelsAlike)
{
    // clang-format off
    const AlikeCase cases[] = {
        { "a table with itself",               tableA, 3, tableA, 3, true },
        { "a shorter prefix with itself",      tableA, 1, tableA, 1, true },
        { "same names, other ranges",          tableA, 3, sameNamesOtherRanges, 3, true },
        { "counts 0 and 0",                    tableA, 0, tableA, 0, false },
        { "negative counts",                   tableA, -1, tableA, -1, false },
        { "counts n and n + 1",                tableA, 3, tableA, 4, false },
        { "counts n + 1 and n",                tableA, 4, tableA, 3, false },
        { "last name differs",                 tableA, 3, lastNameDiffers, 3, false },
        { "last name left out by the count",   tableA, 2, lastNameDiffers, 2, true },
        { "both counts reach the terminator",  tableA, 4, tableA, 4, false },
        { "both counts far past the end",      tableA, 1000, tableA, 1000, false },
        { "one table ends early",              tableA, 4, longerTable, 4, false },
        { "the other table ends early",        longerTable, 4, tableA, 4, false },
        { "a longer table up to the shorter",  longerTable, 3, tableA, 3, true },
        { "null table",                        nullptr, 3, tableA, 3, false },
        { "two null tables",                   nullptr, 3, nullptr, 3, false },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (SonoplateEffectTemplates::canAssumeThatTheseMetaModelsAreAlike (c.a, c.countA, c.b, c.countB), c.expected) << c.what;
}

TEST (SonoplateEffectTemplateLookup, EveryEffectTableIsAlikeItselfUpToItsCount)
{
    for (const auto& row : sonoplateEffectsTemplates)
    {
        for (const auto& effect : row.effects)
        {
            const auto n = effect.numberOfPresetParameters;
            SCOPED_TRACE (std::string (row.name) + " / " + std::string (effect.name));

            EXPECT_TRUE (SonoplateEffectTemplates::canAssumeThatTheseMetaModelsAreAlike (effect.presetParameters, n, effect.presetParameters, n));
            // One more than the count takes in the terminator at index n, which must give false
            // even for a table compared with itself.
            EXPECT_FALSE (SonoplateEffectTemplates::canAssumeThatTheseMetaModelsAreAlike (effect.presetParameters, n + 1, effect.presetParameters, n + 1));
        }
    }
}

TEST (SonoplateEffectTemplateLookup, TablesOfDifferentLengthsAreNeverAlike)
{
    // The counts 9 and 7 differ, which settles the answer whatever the names are.
    EXPECT_FALSE (SonoplateEffectTemplates::canAssumeThatTheseMetaModelsAreAlike (DORVANE::RouterMetaPreset, 9, RouterMetaPreset, 7));
}
} // namespace
