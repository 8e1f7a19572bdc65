// The editor's per-effect metadata: which effects carry which control types, link masters, sub-sections,
// pop-ups and controlling parameters, and how the editor evaluates them.
#include "templates/MetaTables.h"
#include "templates/SonoplateEffectEditorMetadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Meta = SonoplateEffectEditorMetadata;
using Address = std::pair<std::size_t, std::size_t>; // template position, effect index

// Returns a reference into the shared table, so tests that change an effect take a copy first. A
// template position past the end throws through at(), but the effect index goes through plain
// brackets and must be below effects.size().
const EffectInfo& effectAt (std::size_t templatePosition, std::size_t effectIndex)
{
    return sonoplateEffectsTemplates.at (templatePosition).effects[effectIndex];
}

// Turns an address into a short label for failure messages, for example { 31, 3 } into "31/3".
std::string describe (const Address& address)
{
    return std::to_string (address.first) + "/" + std::to_string (address.second);
}

// Lists the address of each effect in the table, in ascending order. The metadata tests walk it
// after their expected groups, to show that effects outside the groups carry no such metadata.
std::vector<Address> allEffects()
{
    std::vector<Address> addresses;

    // Templates differ in their number of effects, so the inner bound is read per template.
    for (std::size_t position = 0; position < sonoplateEffectsTemplates.size(); ++position)
        for (std::size_t index = 0; index < sonoplateEffectsTemplates[position].effects.size(); ++index)
            addresses.emplace_back (position, index);

    return addresses;
}

// ---- Which effects carry which metadata ----

struct ControlGroup
{
    // Effects that share exactly the same controls. An address may stand in one group only; the
    // test stops at a repeat.
    std::vector<Address> effects;
    // The complete list for these effects, not a selection: an extra entry in the table fails the
    // test as well. In { 6, 5 }, parameter 6 has type 5, which decodes to a list box that starts a
    // new row.
    std::vector<std::pair<int, int>> controls; // parameter, control type
};

// An owning copy of one link rule, in a form that can be sorted and compared. While the master has
// one of the values, the listed parameters are disabled. { 9, { 11 }, { 0, 1, 2 } } disables
// parameter 11 while parameter 9 is 0, 1 or 2.
struct LinkEntry
{
    int master;
    std::vector<int> parameters;
    std::vector<int> values;

    // Ties references instead of copying the vectors, so the result must not outlive the entry.
    // Both operators below use it, which keeps ordering and equality in agreement.
    auto key() const { return std::tie (master, parameters, values); }
    // Compares the master first, then the parameters, then the values, each vector element by
    // element. This gives std::sort the strict order it needs even though several entries share a
    // master.
    bool operator<(const LinkEntry& other) const { return key() < other.key(); }
    // Order inside an entry counts: { 3, 5 } and { 5, 3 } are different parameter lists here.
    bool operator== (const LinkEntry& other) const { return key() == other.key(); }
};

struct LinkGroup
{
    std::vector<Address> effects;
    // May be written in any order, since the test sorts it. One master can have several entries,
    // each with its own values, as master 9 has in the first group.
    std::vector<LinkEntry> entries;
};

struct SubSectionGroup
{
    std::vector<Address> effects;
    // Name and parameters of each sub-section. Unlike link entries, these are compared in the
    // given order, both between sub-sections and within one.
    std::vector<std::pair<std::string, std::vector<int>>> subSections;
};

// clang-format off
const ControlGroup controlGroups[] = {
    { { { 0, 0 }, { 1, 0 }, { 6, 0 }, { 38, 0 }, { 42, 0 }, { 43, 0 }, { 46, 0 }, { 47, 0 }, { 48, 0 } }, { { 13, 1 } } },
    { { { 0, 1 }, { 1, 1 }, { 42, 1 }, { 43, 1 }, { 48, 1 } }, { { 9, 2 }, { 14, 2 }, { 13, 2 }, { 24, 2 }, { 25, 2 }, { 26, 2 } } },
    { { { 0, 2 }, { 1, 2 }, { 42, 2 }, { 43, 2 }, { 48, 2 } }, { { 9, 2 }, { 10, 2 }, { 16, 2 }, { 17, 2 }, { 18, 2 }, { 19, 2 } } },
    { { { 0, 3 }, { 1, 3 }, { 3, 1 }, { 5, 2 }, { 6, 2 }, { 11, 1 }, { 12, 2 }, { 13, 1 }, { 19, 2 }, { 20, 2 }, { 21, 2 }, { 22, 1 }, { 23, 1 }, { 24, 1 }, { 25, 1 }, { 26, 1 }, { 27, 1 }, { 28, 1 }, { 29, 2 }, { 30, 2 }, { 31, 2 }, { 33, 2 }, { 37, 2 }, { 38, 2 }, { 39, 2 }, { 42, 3 }, { 43, 3 }, { 46, 2 }, { 47, 2 }, { 48, 3 } }, { { 1, 1 }, { 0, 2 }, { 3, 2 } } },
    { { { 0, 4 }, { 1, 4 }, { 6, 3 }, { 42, 4 }, { 43, 4 }, { 48, 4 } }, { { 10, 1 } } },
    { { { 2, 1 } }, { { 0, 1 }, { 5, 1 }, { 7, 1 }, { 9, 1 }, { 11, 1 }, { 23, 1 }, { 34, 1 }, { 1, 2 }, { 4, 2 }, { 43, 2 }, { 38, 3 } } },
    { { { 3, 0 }, { 11, 0 }, { 13, 0 } }, { { 6, 1 }, { 10, 1 }, { 9, 2 } } },
    { { { 4, 1 } }, { { 0, 1 }, { 7, 1 }, { 8, 1 }, { 14, 1 }, { 1, 2 }, { 2, 2 }, { 6, 5 } } },
    { { { 5, 1 } }, { { 0, 1 }, { 10, 1 }, { 11, 1 }, { 12, 5 } } },
    { { { 6, 1 }, { 38, 1 }, { 46, 1 }, { 47, 1 } }, { { 7, 1 }, { 14, 2 } } },
    { { { 7, 1 }, { 19, 0 }, { 20, 0 }, { 21, 0 }, { 22, 0 }, { 23, 0 }, { 24, 0 }, { 25, 0 }, { 26, 0 }, { 27, 0 }, { 28, 0 }, { 29, 0 }, { 30, 0 }, { 31, 0 }, { 31, 3 }, { 34, 1 }, { 36, 1 }, { 40, 1 } }, { { 6, 1 } } },
    { { { 8, 1 }, { 41, 1 } }, { { 0, 1 }, { 1, 2 }, { 8, 2 }, { 14, 2 }, { 15, 2 }, { 16, 2 }, { 17, 2 } } },
    { { { 9, 1 } }, { { 21, 1 }, { 23, 1 }, { 1, 2 }, { 2, 2 }, { 5, 2 }, { 6, 2 }, { 11, 2 }, { 13, 2 }, { 18, 2 }, { 20, 2 }, { 22, 2 }, { 24, 2 } } },
    { { { 12, 1 }, { 37, 1 }, { 39, 1 } }, { { 8, 1 }, { 13, 2 }, { 18, 2 }, { 19, 2 }, { 24, 2 }, { 25, 2 }, { 30, 2 }, { 31, 2 }, { 36, 2 }, { 37, 2 }, { 42, 2 }, { 43, 2 }, { 48, 2 }, { 49, 2 }, { 54, 2 }, { 55, 2 }, { 60, 2 } } },
    { { { 17, 1 }, { 18, 1 }, { 49, 1 } }, { { 0, 1 }, { 6, 2 }, { 19, 2 }, { 20, 2 }, { 7, 2 }, { 13, 2 } } },
    { { { 17, 2 }, { 18, 2 }, { 49, 2 } }, { { 1, 1 }, { 14, 1 }, { 15, 1 }, { 0, 2 }, { 3, 2 } } },
    { { { 18, 3 }, { 49, 3 } }, { { 7, 1 }, { 13, 2 }, { 14, 5 } } },
    { { { 20, 1 } }, { { 1, 1 }, { 0, 2 } } },
    { { { 29, 1 }, { 30, 1 } }, { { 8, 1 }, { 15, 2 } } },
    { { { 32, 1 } }, { { 6, 1 }, { 7, 1 }, { 13, 1 }, { 0, 2 }, { 1, 2 }, { 5, 5 } } },
    { { { 33, 1 } }, { { 1, 1 }, { 8, 1 }, { 9, 1 }, { 3, 2 } } },
    { { { 44, 1 } }, { { 0, 1 }, { 3, 1 }, { 2, 2 }, { 5, 2 }, { 11, 2 }, { 13, 2 }, { 18, 2 }, { 6, 5 } } },
    { { { 45, 1 } }, { { 5, 1 }, { 7, 1 }, { 9, 1 }, { 11, 1 }, { 23, 1 }, { 34, 1 }, { 1, 2 }, { 4, 2 }, { 43, 2 }, { 38, 3 } } },
    { { { 49, 0 } }, { { 15, 1 }, { 16, 1 }, { 28, 1 }, { 29, 2 } } },
};

// A parameter can be a master and be linked at the same time. In the group of { 12, 1 }, parameter
// 37 controls 38 to 42 through its own entries and is itself disabled while parameter 8 is 1.
// Entries of one master may also overlap: there, value 0 of parameter 13 disables 16 through two
// entries.
const LinkGroup linkGroups[] = {
    { { { 0, 1 }, { 1, 1 }, { 42, 1 }, { 43, 1 }, { 48, 1 } }, {
        { 9, { 10 }, { 0 } },
        { 9, { 11 }, { 0, 1, 2 } },
        { 9, { 12 }, { 0, 1, 2, 3, 4 } },
        { 9, { 13 }, { 0, 1, 2, 5 } },
        { 9, { 14 }, { 0, 3, 4, 5 } },
        { 0, { 3, 5, 15, 16 }, { 0, 2, 3 } },
        { 0, { 18 }, { 0, 1, 3 } },
    } },
    { { { 0, 3 }, { 1, 3 }, { 3, 1 }, { 5, 2 }, { 6, 2 }, { 11, 1 }, { 12, 2 }, { 13, 1 }, { 17, 2 }, { 18, 2 }, { 19, 2 }, { 20, 2 }, { 22, 1 }, { 23, 1 }, { 24, 1 }, { 25, 1 }, { 26, 1 }, { 27, 1 }, { 28, 1 }, { 29, 2 }, { 30, 2 }, { 31, 2 }, { 33, 2 }, { 37, 2 }, { 38, 2 }, { 39, 2 }, { 42, 3 }, { 43, 3 }, { 46, 2 }, { 47, 2 }, { 48, 3 }, { 49, 2 } }, {
        { 1, { 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }, { 0 } },
        { 0, { 6, 12 }, { 0, 1, 2, 3, 4, 5 } },
        { 0, { 7, 13 }, { 0, 1, 2, 3, 4, 5, 8 } },
        { 0, { 18 }, { 0, 1, 2, 3, 6, 7, 8 } },
        { 0, { 2 }, { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { 0, { 16, 17 }, { 0, 1, 6, 7 } },
    } },
    { { { 0, 4 }, { 1, 4 }, { 6, 3 }, { 42, 4 }, { 43, 4 }, { 48, 4 } }, {
        { 10, { 0, 1, 2, 3, 4, 5, 6, 8, 9 }, { 0 } },
    } },
    { { { 2, 1 }, { 45, 1 } }, {
        { 11, { 2 }, { 1 } },
        { 5, { 6 }, { 0 } },
        { 7, { 8 }, { 0 } },
        { 9, { 10 }, { 0 } },
        { 11, { 12 }, { 0 } },
        { 11, { 15, 26 }, { 1 } },
        { 5, { 16, 27 }, { 1 } },
        { 7, { 17, 18, 28, 29 }, { 1 } },
        { 9, { 19, 30 }, { 1 } },
        { 1, { 20, 31 }, { 2 } },
    } },
    { { { 6, 1 }, { 18, 3 }, { 38, 1 }, { 46, 1 }, { 47, 1 }, { 49, 3 } }, {
        { 7, { 8, 9 }, { 0 } },
        { 14, { 15, 16, 17, 18 }, { 0 } },
    } },
    { { { 8, 1 }, { 41, 1 } }, {
        { 0, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 }, { 0 } },
        { 15, { 16, 17 }, { 0 } },
        { 16, { 17 }, { 0 } },
    } },
    { { { 12, 1 }, { 37, 1 }, { 39, 1 } }, {
        { 13, { 16 }, { 0, 1, 2, 3, 4 } },
        { 13, { 17 }, { 0, 1, 2, 5 } },
        { 13, { 18 }, { 3, 4, 5 } },
        { 13, { 15 }, { 1, 2 } },
        { 13, { 14, 15, 16, 17, 18 }, { 0 } },
        { 19, { 22 }, { 0, 1, 2, 3, 4 } },
        { 19, { 23 }, { 0, 1, 2, 5 } },
        { 19, { 24 }, { 3, 4, 5 } },
        { 19, { 21 }, { 1, 2 } },
        { 19, { 20, 21, 22, 23, 24 }, { 0 } },
        { 25, { 28 }, { 0, 1, 2, 3, 4 } },
        { 25, { 29 }, { 0, 1, 2, 5 } },
        { 25, { 30 }, { 3, 4, 5 } },
        { 25, { 27 }, { 1, 2 } },
        { 25, { 26, 27, 28, 29, 30 }, { 0 } },
        { 31, { 34 }, { 0, 1, 2, 3, 4 } },
        { 31, { 35 }, { 0, 1, 2, 5 } },
        { 31, { 36 }, { 3, 4, 5 } },
        { 31, { 33 }, { 1, 2 } },
        { 31, { 32, 33, 34, 35, 36 }, { 0 } },
        { 37, { 40 }, { 0, 1, 2, 3, 4 } },
        { 37, { 41 }, { 0, 1, 2, 5 } },
        { 37, { 42 }, { 3, 4, 5 } },
        { 37, { 39 }, { 1, 2 } },
        { 37, { 38, 39, 40, 41, 42 }, { 0 } },
        { 43, { 46 }, { 0, 1, 2, 3, 4 } },
        { 43, { 47 }, { 0, 1, 2, 5 } },
        { 43, { 48 }, { 3, 4, 5 } },
        { 43, { 45 }, { 1, 2 } },
        { 43, { 44, 45, 46, 47, 48 }, { 0 } },
        { 49, { 52 }, { 0, 1, 2, 3, 4 } },
        { 49, { 53 }, { 0, 1, 2, 5 } },
        { 49, { 54 }, { 3, 4, 5 } },
        { 49, { 51 }, { 1, 2 } },
        { 49, { 50, 51, 52, 53, 54 }, { 0 } },
        { 55, { 58 }, { 0, 1, 2, 3, 4 } },
        { 55, { 59 }, { 0, 1, 2, 5 } },
        { 55, { 60 }, { 3, 4, 5 } },
        { 55, { 57 }, { 1, 2 } },
        { 55, { 56, 57, 58, 59, 60 }, { 0 } },
        { 8, { 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60 }, { 1 } },
    } },
    { { { 17, 1 }, { 18, 1 }, { 49, 1 } }, {
        { 0, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }, { 0 } },
        { 7, { 8 }, { 0 } },
        { 7, { 9 }, { 0, 1, 2 } },
        { 7, { 10 }, { 0, 1, 2, 3, 4 } },
        { 7, { 11 }, { 0, 1, 2 } },
        { 7, { 12 }, { 0, 3, 4 } },
        { 13, { 14 }, { 0 } },
        { 13, { 15 }, { 0, 1, 2 } },
        { 13, { 16 }, { 0, 1, 2, 3, 4 } },
        { 13, { 17 }, { 0, 1, 2 } },
        { 13, { 18 }, { 0, 3, 4 } },
    } },
    { { { 20, 1 } }, {
        { 1, { 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 }, { 0 } },
    } },
    { { { 21, 2 } }, {
        { 1, { 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }, { 0 } },
        { 0, { 6 }, { 0, 1, 2, 3, 4, 5 } },
        { 0, { 7 }, { 0, 1, 2, 3, 4, 5, 8 } },
        { 0, { 11 }, { 0, 2, 4, 5, 8 } },
        { 0, { 18 }, { 0, 1, 2, 3, 6, 7, 8 } },
        { 0, { 2 }, { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { 0, { 16, 17 }, { 0, 1, 6, 7 } },
    } },
    { { { 29, 1 }, { 30, 1 } }, {
        { 8, { 9, 10 }, { 0 } },
        { 15, { 16, 17, 18, 19 }, { 0 } },
    } },
    { { { 33, 1 } }, {
        { 1, { 2 }, { 0 } },
    } },
};

// A parameter list need not be ascending or without gaps. "COMMON" leaves out 4, and "Gain" runs
// 6, 10, 7, 8, 9 and so on; sorting these lists would make the comparison fail.
const SubSectionGroup subSectionGroups[] = {
    { { { 2, 1 }, { 45, 1 } }, {
        { "COMMON", { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12 } },
        { "VOICE 1", { 14, 15, 16, 17, 18, 19, 20, 21, 22, 23 } },
        { "VOICE 2", { 25, 26, 27, 28, 29, 30, 31, 32, 33, 34 } },
        { "SOFTCLIPPER", { 39, 40, 41, 42, 43, 44, 45 } },
    } },
    { { { 7, 1 }, { 34, 1 }, { 36, 1 }, { 40, 1 } }, {
        { "Cross Over", { 0, 1 } },
        { "Gain", { 6, 10, 7, 8, 9, 5, 2, 3, 4 } },
        { "Compressor", { 48, 45, 46, 47, 56, 53, 54, 55, 60, 57, 58, 59, 64, 61, 62, 63, 68, 65, 66, 67, 52, 49, 50, 51 } },
    } },
    { { { 8, 1 }, { 41, 1 } }, {
        { "TREMOLO", { 19, 7, 20, 18 } },
        { "LFO 1", { 1, 2, 3, 5, 4, 6 } },
        { "LFO 2", { 8, 9, 10, 12, 11, 13 } },
        { "TEMPO", { 14, 15, 16, 17 } },
    } },
    { { { 10, 1 }, { 35, 1 } }, {
        { "Cross Over", { 0, 1 } },
        { "Noise Gate", { 24, 21, 22, 23, 20, 17, 18, 19, 32, 29, 30, 31, 36, 33, 34, 35, 40, 37, 38, 39, 44, 41, 42, 43, 28, 25, 26, 27 } },
    } },
    { { { 12, 1 }, { 37, 1 }, { 39, 1 } }, {
        { "Octaver", { 9, 10, 11, 12, 61, 62, 63 } },
        { "Input EQ", { 13, 18, 14, 15, 16, 17, 19, 24, 20, 21, 22, 23 } },
        { "Sub 2 Output EQ", { 8, 25, 30, 26, 27, 28, 29, 31, 36, 32, 33, 34, 35 } },
        { "Sub Output EQ", { 37, 42, 38, 39, 40, 41, 43, 48, 44, 45, 46, 47 } },
        { "Up Output EQ", { 49, 54, 50, 51, 52, 53, 55, 60, 56, 57, 58, 59 } },
    } },
};
// clang-format on

TEST (SonoplateEffectEditorMetadata, ControlTypesSitOnTheListedEffects)
{
    // Collects the addresses the groups cover. It finds an effect listed in two groups and later
    // tells which effects must have no entries.
    std::set<Address> listed;

    for (const auto& group : controlGroups)
    {
        for (const auto& address : group.effects)
        {
            // Adds the address to each failure in this block, which matters because the same
            // checks run for many effects.
            SCOPED_TRACE (describe (address));
            ASSERT_TRUE (listed.insert (address).second) << "listed twice";
            const auto& effect = effectAt (address.first, address.second);

            std::set<int> expectedParameters;

            for (const auto& [parameter, type] : group.controls)
            {
                // Looks the type up through the public function, so the entry that the editor
                // would use is the one compared.
                EXPECT_EQ (Meta::getControlType (effect, parameter), type) << "parameter " << parameter;
                expectedParameters.insert (parameter);
            }

            // Gathers what the table really holds, because the lookups above cannot notice an
            // entry that the group does not expect.
            std::set<int> actualParameters;

            for (const auto& alternative : effect.sliderAlternatives)
                actualParameters.insert (alternative.parameter);

            // Sets ignore order and repeats. A second entry for the same parameter would not show
            // here; the lookup simply uses the first one.
            EXPECT_EQ (actualParameters, expectedParameters);
        }
    }

    // The other half of the check: an effect missing from the groups must have no entries, so new
    // metadata in the table needs a row in the groups too.
    for (const auto& address : allEffects())
    {
        if (! listed.contains (address))
        {
            EXPECT_TRUE (effectAt (address.first, address.second).sliderAlternatives.empty()) << describe (address);
        }
    }
}

TEST (SonoplateEffectEditorMetadata, LinkMastersSitOnTheListedEffects)
{
    std::set<Address> listed;

    for (const auto& group : linkGroups)
    {
        // A copy, because the expected groups are constant. It is sorted once and then serves each
        // effect of the group.
        auto expected = group.entries;
        std::sort (expected.begin(), expected.end());

        for (const auto& address : group.effects)
        {
            SCOPED_TRACE (describe (address));
            ASSERT_TRUE (listed.insert (address).second) << "listed twice";

            std::vector<LinkEntry> actual;

            // Copies each link's ranges into vectors, which gives the actual entries the same type
            // and ordering as the expected ones.
            for (const auto& link : effectAt (address.first, address.second).linkMasters)
                actual.push_back ({ link.masterParameter,
                                    { link.linkedParameters.begin(), link.linkedParameters.end() },
                                    { link.disablingValues.begin(), link.disablingValues.end() } });

            // The order of the entries changes nothing, so they are compared as a sorted list.
            std::sort (actual.begin(), actual.end());
            // Equal sorted lists mean the same entries with the same number of repeats. A failure
            // shows only the effect's address from the trace, not the entry that differs.
            EXPECT_TRUE (actual == expected);
        }
    }

    for (const auto& address : allEffects())
    {
        if (! listed.contains (address))
        {
            EXPECT_TRUE (effectAt (address.first, address.second).linkMasters.empty()) << describe (address);
        }
    }
}

// Eight masters (13, 19, 25, 31, 37, 43, 49 and 55) have five entries each, which makes 40, and
// the entry of parameter 8 is the 41st.
TEST (SonoplateEffectEditorMetadata, OctaverHasFortyOneLinkEntries)
{
    for (const std::size_t position : { 12u, 37u, 39u })
        EXPECT_EQ (effectAt (position, 1).linkMasters.size(), 41u) << position;
}

TEST (SonoplateEffectEditorMetadata, SubSectionsSitOnTheListedEffects)
{
    std::set<Address> listed;

    for (const auto& group : subSectionGroups)
    {
        for (const auto& address : group.effects)
        {
            SCOPED_TRACE (describe (address));
            ASSERT_TRUE (listed.insert (address).second) << "listed twice";
            const auto& effect = effectAt (address.first, address.second);
            // Fatal on a mismatch, because the loop below uses one index for both lists.
            ASSERT_EQ (effect.subSections.size(), group.subSections.size());

            for (std::size_t k = 0; k < group.subSections.size(); ++k)
            {
                const auto& subSection = effect.subSections[k];
                EXPECT_EQ (subSection.name, group.subSections[k].first);
                // Compares the parameters in order, so moving one within its sub-section fails the
                // test.
                EXPECT_EQ (std::vector<int> (subSection.parameters.begin(), subSection.parameters.end()), group.subSections[k].second);
                // No sub-section of the table has a run.
                EXPECT_EQ (subSection.firstParameter, -1);
                EXPECT_EQ (subSection.numberOfParameters, 0);
                // Without a name table getSubSectionParameters skips the run, so these
                // sub-sections consist of their listed parameters alone.
                EXPECT_EQ (subSection.parameterNames, nullptr);
            }
        }
    }

    for (const auto& address : allEffects())
    {
        if (! listed.contains (address))
        {
            EXPECT_TRUE (effectAt (address.first, address.second).subSections.empty()) << describe (address);
        }
    }
}

// Compares each effect of the table with two expected maps. An effect missing from a map must hold
// -1 in both numbers of that pair, so one pass covers the presence as well as the absence of
// pop-ups and controlling pairs.
TEST (SonoplateEffectEditorMetadata, PopUpsAndControllingPairsSitOnTheListedEffects)
{
    // clang-format off
    const std::map<Address, std::pair<int, int>> popUps {
        { { 8, 1 }, { 1, 3 } }, { { 41, 1 }, { 1, 3 } },
        { { 34, 1 }, { 2, 4 } }, { { 36, 1 }, { 2, 4 } }, { { 40, 1 }, { 2, 4 } },
        { { 35, 1 }, { 2, 4 } },
    };
    // clang-format on

    std::map<Address, std::pair<int, int>> controllingPairs;

    // The five templates whose effects 1 to 4 have a controlling pair. Effect 0 gets none, so
    // these loops add 20 pairs in all.
    for (const std::size_t position : { 0u, 1u, 42u, 43u, 48u })
    {
        // The pair is effect, then parameter: effects 1, 3 and 4 follow parameter 1 of effect 1,
        // which makes effect 1 depend on itself.
        controllingPairs[{ position, 1 }] = { 1, 1 };
        // The exception in the row: effect 2 follows its own parameter 0.
        controllingPairs[{ position, 2 }] = { 2, 0 };
        controllingPairs[{ position, 3 }] = { 1, 1 };
        controllingPairs[{ position, 4 }] = { 1, 1 };
    }

    for (const auto& address : allEffects())
    {
        SCOPED_TRACE (describe (address));
        const auto& effect = effectAt (address.first, address.second);

        const auto popUp = popUps.find (address);
        // An address without an entry expects the unset pair, so the comparison below needs no
        // separate branch.
        const auto expectedPopUp = popUp != popUps.end() ? popUp->second : std::pair { -1, -1 };
        EXPECT_EQ (std::pair (effect.sliderPopupType, effect.sliderPopupTag), expectedPopUp);
        // The predicate must agree with the stored numbers, since editor code can ask it instead
        // of comparing with -1.
        EXPECT_EQ (Meta::hasSliderPopup (effect), popUp != popUps.end());

        const auto pair = controllingPairs.find (address);
        const auto expectedPair = pair != controllingPairs.end() ? pair->second : std::pair { -1, -1 };
        EXPECT_EQ (std::pair (effect.controllingEffect, effect.controllingParameter), expectedPair);
        EXPECT_EQ (Meta::hasControllingParameter (effect), pair != controllingPairs.end());
    }
}

// ---- Evaluation ----

// Current values of one effect, all 0 unless set.
std::vector<int> valuesOf (const EffectInfo& effect, std::initializer_list<std::pair<int, int>> set = {})
{
    // One slot per parameter number, so a link master's number can be used directly as an index
    // into the vector.
    std::vector<int> values (static_cast<std::size_t> (Meta::getNumberOfParameters (effect)), 0);

    // Uses at(), so a parameter number the effect does not have throws instead of writing outside
    // the vector. A negative number becomes a huge index in the cast and throws too.
    for (const auto& [parameter, value] : set)
        values.at (static_cast<std::size_t> (parameter)) = value;

    return values;
}

// Returns those of the given parameters that are disabled. A disabled parameter that was not asked
// about stays out of the result, so the expected sets below speak only about the listed
// candidates.
std::set<int> disabledAmong (const EffectInfo& effect, const std::vector<int>& values, std::initializer_list<int> parameters)
{
    std::set<int> disabled;

    for (const int parameter : parameters)
        if (Meta::isDisabledByLinkMaster (effect, parameter, values))
            disabled.insert (parameter);

    return disabled;
}

TEST (SonoplateEffectEditorMetadata, DelayTypeDisablesItsDependentParameters)
{
    const auto& delay = effectAt (0, 1);
    // Guards the numeric address: if the table order changes, the test stops here instead of
    // checking another effect's rules.
    ASSERT_EQ (delay.name, "Delay");

    // Parameter 0 at 1 keeps the other master's entries quiet.
    EXPECT_EQ (disabledAmong (delay, valuesOf (delay, { { 0, 1 }, { 9, 3 } }), { 10, 11, 12, 13, 14 }), (std::set<int> { 12, 14 }));
    // Value 5 stands in the lists of 13 { 0, 1, 2, 5 } and 14 { 0, 3, 4, 5 }, but not in those of
    // 10, 11 and 12.
    EXPECT_EQ (disabledAmong (delay, valuesOf (delay, { { 0, 1 }, { 9, 5 } }), { 10, 11, 12, 13, 14 }), (std::set<int> { 13, 14 }));
    // Value 0 is in the list of each of the five parameters.
    EXPECT_EQ (disabledAmong (delay, valuesOf (delay, { { 0, 1 }, { 9, 0 } }), { 10, 11, 12, 13, 14 }), (std::set<int> { 10, 11, 12, 13, 14 }));
    // Value 6 is in none of the lists, so nothing is disabled.
    EXPECT_EQ (disabledAmong (delay, valuesOf (delay, { { 0, 1 }, { 9, 6 } }), { 10, 11, 12, 13, 14 }), (std::set<int> {}));

    // The second master: parameter 0 at 2 disables 3, 5, 15 and 16 but not 18; at 1 only 18.
    EXPECT_EQ (disabledAmong (delay, valuesOf (delay, { { 0, 2 }, { 9, 6 } }), { 3, 5, 15, 16, 18 }), (std::set<int> { 3, 5, 15, 16 }));
    // Value 1 is missing from { 0, 2, 3 } but present in { 0, 1, 3 }, the list of parameter 18.
    EXPECT_EQ (disabledAmong (delay, valuesOf (delay, { { 0, 1 }, { 9, 6 } }), { 3, 5, 15, 16, 18 }), (std::set<int> { 18 }));

    EXPECT_TRUE (Meta::isLinkMaster (delay, 9));
    EXPECT_TRUE (Meta::isLinkMaster (delay, 0));
    // Parameter 10 is only linked to a master and controls nothing itself, so it does not count as
    // one.
    EXPECT_FALSE (Meta::isLinkMaster (delay, 10));
}

TEST (SonoplateEffectEditorMetadata, ModulationSwitchDisablesEverythingElse)
{
    const auto& modulation = effectAt (0, 3);
    ASSERT_EQ (modulation.name, "Modulation");

    // Parameter 0 at 9 is outside every value list of its own entries.
    const auto off = valuesOf (modulation, { { 0, 9 }, { 1, 0 } });
    // Differs from the values above only in parameter 1, so a different result can come only from
    // that switch.
    const auto on = valuesOf (modulation, { { 0, 9 }, { 1, 1 } });

    for (int parameter = 0; parameter <= 18; ++parameter)
    {
        // The switch is not in its own list, so it stays usable and the effect can be turned on
        // again. Parameter 0 is disabled too, although it is a master itself.
        EXPECT_EQ (Meta::isDisabledByLinkMaster (modulation, parameter, off), parameter != 1) << parameter;
        EXPECT_FALSE (Meta::isDisabledByLinkMaster (modulation, parameter, on)) << parameter;
    }
}

// Entries are combined with "or": a parameter stays enabled only while none of its masters has a
// disabling value.
TEST (SonoplateEffectEditorMetadata, OneMasterIsEnoughToDisable)
{
    const auto& modulation = effectAt (0, 3);

    // Parameter 2 is linked to both masters: master 1 at 1 keeps it, master 0 at 7 disables it.
    EXPECT_TRUE (Meta::isDisabledByLinkMaster (modulation, 2, valuesOf (modulation, { { 0, 7 }, { 1, 1 } })));
    // The list for parameter 2 ends at 7, so master 0 at 8 leaves it enabled.
    EXPECT_FALSE (Meta::isDisabledByLinkMaster (modulation, 2, valuesOf (modulation, { { 0, 8 }, { 1, 1 } })));
}

TEST (SonoplateEffectEditorMetadata, MasterWithoutAValueReadsAsZero)
{
    const auto& delay = effectAt (0, 1);
    const std::vector<int> none;
    // Holds values for parameters 0 and 1 only, so master 9 lies past its end.
    const std::vector<int> onlyFirstTwo { 1, 1 };

    // Master 9 has no value: it reads 0, which disables parameter 10.
    EXPECT_TRUE (Meta::isDisabledByLinkMaster (delay, 10, none));
    // The missing value is handled per master: parameter 0 is present and read normally, while 9
    // still counts as 0.
    EXPECT_TRUE (Meta::isDisabledByLinkMaster (delay, 10, onlyFirstTwo));
    // Parameter 18 is linked to master 0 at 0, 1, 3; master 0 reads 1 here.
    EXPECT_TRUE (Meta::isDisabledByLinkMaster (delay, 18, onlyFirstTwo));
    // A parameter that no entry links is never disabled.
    EXPECT_FALSE (Meta::isDisabledByLinkMaster (delay, 1, none));
    // This effect has no link entries at all, so the empty value list plays no part.
    EXPECT_FALSE (Meta::isDisabledByLinkMaster (effectAt (0, 0), 3, none));
}

TEST (SonoplateEffectEditorMetadata, ControllingParameterOffersTheTab)
{
    const auto& board = sonoplateEffectsTemplates[0];

    // Values by effect and parameter; only the delay's enable switch matters for the modulation's tab.
    int delayEnabled = 0;
    // Returned for each parameter other than the delay's enable switch. Running with 0 and with 1
    // shows that these values do not influence the tab.
    int ownValue = 0;
    // Captures by reference, so the assignments in the loop below change what the same function
    // returns.
    const auto valueOf = [&] (int effect, int parameter)
    {
        if (effect == 1 && parameter == 1)
            return delayEnabled;
        return ownValue;
    };

    for (const int own : { 0, 1 })
    {
        ownValue = own;
        delayEnabled = 0;
        // Effect 3 depends on a parameter of effect 1, so the callback must be able to answer for
        // effects other than the one being asked about.
        EXPECT_FALSE (Meta::isOfferedAsEditorTab (board.effects[3], valueOf)) << own;
        // The delay follows its own switch, so its tab disappears together with the others.
        EXPECT_FALSE (Meta::isOfferedAsEditorTab (board.effects[1], valueOf)) << own;
        EXPECT_TRUE (Meta::isOfferedAsEditorTab (board.effects[0], valueOf)) << "the router has no controlling pair";

        delayEnabled = 1;
        // The only change from the first half is the switch going from 0 to 1, which is enough to
        // offer the tab.
        EXPECT_TRUE (Meta::isOfferedAsEditorTab (board.effects[3], valueOf)) << own;
        EXPECT_TRUE (Meta::isOfferedAsEditorTab (board.effects[4], valueOf)) << own;
    }

    // The tape delay follows its own parameter 0.
    const auto tapeValue = [] (int effect, int parameter)
    { return effect == 2 && parameter == 0 ? 0 : 1; };
    // Here everything except parameter 0 of effect 2 is 1, including the delay's switch. The
    // result is still false, so the tab depends on the effect's own pair.
    EXPECT_FALSE (Meta::isOfferedAsEditorTab (board.effects[2], tapeValue));
}

TEST (SonoplateEffectEditorMetadata, SubSectionsAreNotGatedByAControllingPair)
{
    // A copy, so the changes below do not reach the shared table.
    EffectInfo effect = effectAt (2, 1);
    // Gives the effect a controlling pair that it does not have in the table; the callback below
    // then reports that parameter as 0.
    effect.controllingEffect = 0;
    effect.controllingParameter = 0;

    const auto zero = [] (int, int)
    { return 0; };
    // Offered even though the controlling value is 0, because having sub-sections takes precedence
    // over the pair.
    EXPECT_TRUE (Meta::isOfferedAsEditorTab (effect, zero));

    effect.subSections = {};
    // With the sub-sections gone, the same pair and the same value hide the tab, which shows that
    // they made the difference above.
    EXPECT_FALSE (Meta::isOfferedAsEditorTab (effect, zero));
}

TEST (SonoplateEffectEditorMetadata, PopUpKinds)
{
    EXPECT_TRUE (Meta::hasSliderPopup (effectAt (8, 1)));
    EXPECT_EQ (effectAt (8, 1).sliderPopupType, 1);
    // This effect has the same sub-sections as { 34, 1 } but no pop-up, so one cannot be derived
    // from the other.
    EXPECT_FALSE (Meta::hasSliderPopup (effectAt (7, 1)));
    EXPECT_TRUE (Meta::hasSliderPopup (effectAt (34, 1)));
    EXPECT_EQ (effectAt (34, 1).sliderPopupType, 2);

    // Both numbers must be set.
    EffectInfo halfSet = effectAt (8, 1);
    // The type stays 1, so the result depends on the missing tag alone.
    halfSet.sliderPopupTag = -1;
    EXPECT_FALSE (Meta::hasSliderPopup (halfSet));
}

struct DecodeCase
{
    int type;
    EditorControl control;
    // True for the types from 3 upward in the cases below, false for the lower ones.
    bool startsNewRow;
};

// Types 0, 1 and 2 select slider, switch and list box, and adding 3 keeps the control but starts a
// new row. Type 7 shows that the control repeats in steps of three: 7 leaves 1, a switch, and
// still starts a row. Negative types fall back to a plain slider. A bare C++ remainder would not
// do that, since -5 % 3 is -2.
TEST (SonoplateEffectEditorMetadata, ControlTypeDecoding)
{
    // clang-format off
    const DecodeCase cases[] = {
        {  0, EditorControl::slider,      false },
        {  1, EditorControl::onOffSwitch, false },
        {  2, EditorControl::listBox,     false },
        {  3, EditorControl::slider,      true },
        {  4, EditorControl::onOffSwitch, true },
        {  5, EditorControl::listBox,     true },
        {  7, EditorControl::onOffSwitch, true },
        { -1, EditorControl::slider,      false },
        { -5, EditorControl::slider,      false },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        const auto decoded = Meta::decodeControlType (c.type);
        EXPECT_EQ (decoded.control, c.control) << c.type;
        EXPECT_EQ (decoded.startsNewRow, c.startsNewRow) << c.type;
    }
}

TEST (SonoplateEffectEditorMetadata, PitchShifterControls)
{
    const auto& pitchShifter = effectAt (2, 1);

    // The entry for parameter 38 has type 3, the slider that starts a new row.
    const auto row = Meta::decodeControlType (Meta::getControlType (pitchShifter, 38));
    EXPECT_EQ (row.control, EditorControl::slider);
    EXPECT_TRUE (row.startsNewRow);

    EXPECT_EQ (Meta::decodeControlType (Meta::getControlType (pitchShifter, 43)).control, EditorControl::listBox);
    // A missing entry and an entry of type 0 look the same to the caller.
    EXPECT_EQ (Meta::getControlType (pitchShifter, 13), 0) << "a parameter without an entry is a slider";
}

// Parameter 4 is entered twice, with types 2 and 1. The lookup stops at the first match, so the
// order of entries matters when a parameter is repeated.
TEST (SonoplateEffectEditorMetadata, FirstEntryForAParameterCounts)
{
    const SliderAlternative alternatives[] = { { 4, 2 }, { 4, 1 }, { 7, 5 } };
    EffectInfo effect = effectAt (0, 0);
    // The local array is declared before the effect and so outlives it; keep that order, in case
    // the member only refers to the array.
    effect.sliderAlternatives = alternatives;

    EXPECT_EQ (Meta::getControlType (effect, 4), 2);
    EXPECT_EQ (Meta::getControlType (effect, 7), 5);
    EXPECT_EQ (Meta::getControlType (effect, 13), 0);
}

TEST (SonoplateEffectEditorMetadata, ControlEntriesBeyondTheParameters)
{
    // The insert router lists 28 and 29, which are its status parameters 11 and 12.
    const auto& router = effectAt (49, 0);
    // The status numbers follow from this count: 28 - 17 = 11 and 29 - 17 = 12. If the number of
    // preset parameters changes, the control entries 28 and 29 point at other status rows.
    ASSERT_EQ (router.numberOfPresetParameters, 17);
    EXPECT_EQ (Meta::getControlType (router, 28), 1);
    EXPECT_EQ (Meta::getControlType (router, 29), 2);
    // Compares pointers, so the result must be that very row of the status table and not an equal
    // copy.
    EXPECT_EQ (Meta::getParameterMeta (router, 28), MetaModels::InsertRouterMetaStatus + 11);
    EXPECT_EQ (Meta::getParameterMeta (router, 29), MetaModels::InsertRouterMetaStatus + 12);

    // The mini delay's audio tapping lists parameter 6, which it does not have.
    const auto& audioTapping = effectAt (31, 3);
    ASSERT_EQ (audioTapping.name, "Audio tapping");
    EXPECT_EQ (Meta::getNumberOfParameters (audioTapping), 1);
    // Such an entry is harmless to the lookup but has no description behind it: the result is
    // null, and a caller has to check for that before reading a name.
    EXPECT_EQ (Meta::getParameterMeta (audioTapping, 6), nullptr);
    EXPECT_EQ (Meta::getControlType (audioTapping, 0), 0);
}

// Numbers run through the preset table first and go on in the status table. The delay has 27
// preset rows, 0 to 26, so 27 is status row 0 and 29 is status row 2.
TEST (SonoplateEffectEditorMetadata, ParameterMetaByNumber)
{
    const auto& delay = effectAt (0, 1);

    EXPECT_EQ (Meta::getParameterMeta (delay, 0), VorrinMetaModels::DelayMetaPreset);
    EXPECT_EQ (Meta::getParameterMeta (delay, 26), VorrinMetaModels::DelayMetaPreset + 26);
    EXPECT_EQ (Meta::getParameterMeta (delay, 27), VorrinMetaModels::DelayMetaStatus);
    EXPECT_EQ (Meta::getParameterMeta (delay, 29), VorrinMetaModels::DelayMetaStatus + 2);
    // Both ends are bounded: the first number after the status rows and a negative number each
    // give null.
    EXPECT_EQ (Meta::getParameterMeta (delay, 30), nullptr);
    EXPECT_EQ (Meta::getParameterMeta (delay, -1), nullptr);

    // An effect without a status table.
    EXPECT_EQ (Meta::getParameterMeta (effectAt (19, 1), 20), nullptr);
}

TEST (SonoplateEffectEditorMetadata, SubSectionParametersAreNamedByTheirEntries)
{
    const auto& pitchShifter = effectAt (2, 1);
    // Sub-section 0 is "COMMON", which lists 11 parameters and has no run, so each result comes
    // from the list.
    const auto parameters = Meta::getSubSectionParameters (pitchShifter, pitchShifter.subSections[0]);

    // Fatal, because front() and back() below need a non-empty list.
    ASSERT_EQ (parameters.size(), 11u);

    // The parameter number doubles as the row index in the preset table, so each name must come
    // from its own row. The listed numbers have a gap at 4, so using the position in the list
    // instead would give wrong names.
    for (const auto& parameter : parameters)
        EXPECT_EQ (parameter.name, std::string_view (VorrinMetaModels::PSHMetaPreset[parameter.parameter].name)) << parameter.parameter;

    // The first and last numbers show that the result keeps the order of the list.
    EXPECT_EQ (parameters.front().parameter, 1);
    EXPECT_EQ (parameters.back().parameter, 12);
}

// Builds a sub-section with both a run and a list, a combination the table itself does not use.
// The run starts at parameter 5 and covers four, with names taken from the table in turn; the
// listed parameters follow and are named by the effect's own entries.
TEST (SonoplateEffectEditorMetadata, SubSectionRunComesFirstAndStopsReadingAtTheTerminator)
{
    // clang-format off
    const tVZQSpecProp runNames[] = {
        { "First",  0, 0, 1, 1, 0, nullptr, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 0.0, 0 },
        { "Second", 1, 0, 1, 1, 0, nullptr, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 0.0, 0 },
        { nullptr, -1, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0.0, 0.0, 0.0, 0.0, 0 },
    };
    // clang-format on
    const int listed[] = { 0, 27, 99 };
    const auto& delay = effectAt (0, 1);

    // A run of four over a table of two: the last two run parameters get no name.
    const SubSection subSection { "RUN", 5, 4, runNames, listed };
    const auto parameters = Meta::getSubSectionParameters (delay, subSection);

    // Four run parameters plus three listed ones. Neither the short name table nor the unknown
    // number 99 removes an entry.
    ASSERT_EQ (parameters.size(), 7u);
    EXPECT_EQ (parameters[0].name, "First");
    EXPECT_EQ (parameters[0].parameter, 5);
    EXPECT_EQ (parameters[1].name, "Second");
    // Run numbers count up from the first parameter, so the second one is 5 + 1.
    EXPECT_EQ (parameters[1].parameter, 6);
    // The third row has a null name, which ends the reading. Later run parameters get an empty
    // name, and rows past the terminator must not be touched.
    EXPECT_EQ (parameters[2].name, "");
    // Numbering goes on after the names have run out: 5 + 3 = 8.
    EXPECT_EQ (parameters[3].parameter, 8);
    EXPECT_EQ (parameters[4].name, std::string_view (VorrinMetaModels::DelayMetaPreset[0].name));
    // Parameter 27 is the first one after the delay's 27 presets, so its name comes from the
    // status table.
    EXPECT_EQ (parameters[5].name, std::string_view (VorrinMetaModels::DelayMetaStatus[0].name));
    EXPECT_EQ (parameters[6].name, "") << "no parameter 99";
    // The unknown number is passed through unchanged, so a caller can still receive a parameter
    // that the effect does not have.
    EXPECT_EQ (parameters[6].parameter, 99);

    // Without a table the run is not used.
    const SubSection noTable { "RUN", 5, 4, nullptr, listed };
    // Only the listed 0, 27 and 99 remain. The start and length of a run have no effect without a
    // name table, which differs from a table that is merely too short.
    EXPECT_EQ (Meta::getSubSectionParameters (delay, noTable).size(), 3u);
}
} // namespace
