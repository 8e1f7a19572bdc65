// links: sonoplate::templates
// Index -> display text, as the editor does for every visible parameter on each refresh: a mix of
// enumeration, dB, R80 frequency, millisecond and percent entries of the real meta tables.
#include "templates/meta/MetaTableRegistry.h"
#include "templates/vzq/VZQ.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{
// One call to time: a table entry, pointed to and not owned, and an index between its min and max.
struct Conversion
{
    const tVZQSpecProp* entry;
    int index;
};

// Searches the tables in their order and returns the first match, or null when there is none,
// which addSpread passes over.
const tVZQSpecProp* firstEntry (const std::function<bool (const tVZQSpecProp&)>& matches)
{
    for (const auto& table : allMetaTables())
        for (int i = 0; i < table.count; ++i)
            if (matches (table.entries[i]))
                return &table.entries[i];
    return nullptr;
}

// Eight indexes spread over each entry's range.
void addSpread (std::vector<Conversion>& conversions, const tVZQSpecProp* entry)
{
    if (entry == nullptr)
        return;
    // Step 0 gives min and step 7 gives max exactly. A range of 0 to 100 yields 0, 14, 28, 42, 57,
    // 71, 85, 100; one of 0 to 3 repeats indexes: 0, 0, 0, 1, 1, 2, 2, 3. The product is formed in
    // 64 bits so that a wide range times 7 does not overflow.
    for (int step = 0; step < 8; ++step)
        conversions.push_back ({ entry, entry->min + (int) ((long long) (entry->max - entry->min) * step / 7) });
}

// A single kind gives eight conversions and "mix" up to forty, grouped by kind. A kind without a
// matching entry adds nothing, so the mix just gets shorter, while a single kind or an unknown
// name comes back empty and indexToText skips the run.
std::vector<Conversion> mixOf (const char* which)
{
    const auto isEnum = [] (const tVZQSpecProp& e)
    { return e.axis == &VZQ_AxisEnum && e.max >= 3; };
    const auto isDb = [] (const tVZQSpecProp& e)
    { return e.axis == &VZQ_AxisLin && e.unit == &VZQ_UnitdBGain && e.scale == 0.1; };
    const auto isR80 = [] (const tVZQSpecProp& e)
    { return e.axis == &VZQ_AxisR80 && e.stepFactor == 4; };
    const auto isMs = [] (const tVZQSpecProp& e)
    { return e.axis == &VZQ_AxisLin && e.unit == &VZQ_UnitmSec && e.scale == 1.0; };
    const auto isPct = [] (const tVZQSpecProp& e)
    { return e.axis == &VZQ_AxisLin && e.unit == &VZQ_UnitPct && e.scale == 1.0; };

    std::vector<Conversion> conversions;
    const bool all = std::strcmp (which, "mix") == 0;
    if (all || std::strcmp (which, "enum") == 0)
        addSpread (conversions, firstEntry (isEnum));
    if (all || std::strcmp (which, "dB") == 0)
        addSpread (conversions, firstEntry (isDb));
    if (all || std::strcmp (which, "R80") == 0)
        addSpread (conversions, firstEntry (isR80));
    if (all || std::strcmp (which, "ms") == 0)
        addSpread (conversions, firstEntry (isMs));
    if (all || std::strcmp (which, "pct") == 0)
        addSpread (conversions, firstEntry (isPct));
    return conversions;
}

void indexToText (benchmark::State& state, const char* which)
{
    TXT_Init();
    const auto conversions = mixOf (which);
    if (conversions.empty())
    {
        state.SkipWithError ("no entry of that kind in the meta tables");
        return;
    }

    char buffer[512];
    std::size_t next = 0;

    for (auto _ : state)
    {
        const auto& c = conversions[next];
        // Goes round the list, back to 0 after the last, without a division in the timed loop.
        next = next + 1 == conversions.size() ? 0 : next + 1;

        // The input value takes the index by address, so it gets a local copy instead of a pointer
        // into the const list.
        int index = c.index;
        const tVZQValue in { &index, 0, 0, 0, nullptr, 0, 0 };
        // Preset to the error text on every pass, so text left by the previous conversion cannot
        // stand in for a result. This copy is part of the measured time.
        std::strcpy (buffer, VZQ_String_Error);
        tVZQValue out { buffer, 1, 0, 2, nullptr, 0, sizeof (buffer) };
        // The call goes through the axis's function pointer. The dB, ms and percent entries share
        // the linear axis, so they run the same function with different units and scales. A
        // negative length means failure and ends the run.
        const int length = c.entry->axis->propCnv (c.entry, &out, &in);
        if (length < 0)
        {
            state.SkipWithError ("conversion failed");
            break;
        }
        benchmark::DoNotOptimize (buffer);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations());
}
} // namespace

// The second argument only names the run in the output; the string is what mixOf compares, so it
// has to match one of its kinds exactly, as "pct" does for percent.
BENCHMARK_CAPTURE (indexToText, mix, "mix");
BENCHMARK_CAPTURE (indexToText, enumeration, "enum");
BENCHMARK_CAPTURE (indexToText, dB, "dB");
BENCHMARK_CAPTURE (indexToText, R80, "R80");
BENCHMARK_CAPTURE (indexToText, ms, "ms");
BENCHMARK_CAPTURE (indexToText, percent, "pct");
