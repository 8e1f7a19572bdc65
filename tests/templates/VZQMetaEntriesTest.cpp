// Every index of every parameter of every meta table through the converters: each shows a text, and
// the value (and, where the display resolves single steps, the text) comes back to the same index.
#include "VZQFixtures.h"
#include "templates/meta/MetaTableRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vzqtest;

namespace
{
// The decimals the entry shows in its own unit, or -1 when its format rounds to significant digits.
int shownDecimals (const tVZQSpecProp& entry)
{
    const int format = (entry.flags & 0x8000) != 0 ? (entry.flags & ~0x8000) : entry.unit->format;
    if ((format & 0x900) != 0)
        return -1;
    return format & 0xf;
}

// The text shows every step when one step is at least one unit of the last decimal shown.
bool displayResolvesSteps (const tVZQSpecProp& entry)
{
    if (entry.axis == &VZQ_AxisR80)
        return true;
    const int decimals = shownDecimals (entry);
    return decimals >= 0 && std::fabs (entry.scale * entry.stepFactor) * std::pow (10.0, decimals) >= 1.0 - 1e-6;
}

struct NamedEntry
{
    std::string name; // table / entry, for the failure trace
    const tVZQSpecProp* entry;
};

std::vector<NamedEntry> everyEntry()
{
    std::vector<NamedEntry> entries;
    for (const auto& table : allMetaTables())
        for (int position = 0; position < table.count; ++position)
            entries.push_back ({ std::string (table.name) + " / " + table.entries[position].name, &table.entries[position] });
    return entries;
}
} // namespace

class VZQMetaEntries : public ::testing::Test
{
protected:
    void SetUp() override { TXT_Init(); }
};

TEST_F (VZQMetaEntries, EveryIndexHasADisplayText)
{
    for (const auto& [name, e] : everyEntry())
    {
        SCOPED_TRACE (name);
        const tVZQSpecProp& entry = *e;
        const bool enumeration = entry.axis == &VZQ_AxisEnum;
        for (int index = entry.min; index <= entry.max; ++index)
        {
            const auto shown = indexToText (entry, index);
            ASSERT_GE (shown.code, 0) << index;
            ASSERT_EQ (shown.code, (int) shown.text.size()) << index;
            if (enumeration)
            {
                // The label line of the index, never the number fallback.
                const char* line = entry.labels;
                for (int skip = 0; skip < index; ++skip)
                    line = std::strchr (line, '\n') + 1;
                ASSERT_EQ (shown.text, std::string (line, std::strcspn (line, "\n\f"))) << index;
            }
        }
    }
}

TEST_F (VZQMetaEntries, ExactValueComesBackToTheIndex)
{
    for (const auto& [name, e] : everyEntry())
    {
        SCOPED_TRACE (name);
        const tVZQSpecProp& entry = *e;
        if (entry.axis == &VZQ_AxisEnum)
            continue;
        for (int index = entry.min; index <= entry.max; ++index)
        {
            int code = 0;
            const double exact = indexToValue (entry, index, 1, &code);
            ASSERT_EQ (code, 0) << index;
            const auto back = typedToIndex (entry, exact);
            ASSERT_EQ (back.code, 0) << index;
            ASSERT_EQ (back.index, index) << exact;
        }
    }
}

TEST_F (VZQMetaEntries, DisplayTextComesBackToTheIndex)
{
    int checkedEntries = 0;
    for (const auto& [name, e] : everyEntry())
    {
        SCOPED_TRACE (name);
        const tVZQSpecProp& entry = *e;
        if (entry.axis == &VZQ_AxisEnum || ! displayResolvesSteps (entry))
            continue;
        ++checkedEntries;
        for (int index = entry.min; index <= entry.max; ++index)
        {
            const auto shown = indexToText (entry, index);
            ASSERT_GE (shown.code, 0) << index;
            double typed = 0.0;
            ASSERT_TRUE (parseDisplayText (shown.text, entry.unit, typed)) << shown.text;
            const auto back = typedToIndex (entry, typed);
            ASSERT_EQ (back.code, 0) << shown.text;
            ASSERT_EQ (back.index, index) << shown.text;
        }
    }
    // Most linear and every R80 entry show single steps; only the finer-than-shown scales are left out.
    EXPECT_GT (checkedEntries, 1000);
}
