// Units, dimensions, the SI-prefix table, the SI converter and the two domains.
#include "VZQFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vzqtest;

// TXT_Init also runs in the SetUp of every VZQMetaEntries test, so in one process it is called
// many times on the same global record. The second round repeats each check to show that a call on
// a filled table neither appends entries nor moves the prefix texts.
TEST (VZQPrefixTable, InitTwiceBuildsTheSameTable)
{
    const char* const expected[12] = { "a", "f", "p", "n", "u", "m", "", "k", "M", "G", "T", ">" };

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        TXT_Init();
        EXPECT_EQ (TXT_Globals.lastIndex, 11);
        // Index 6 is the empty text in expected: six prefixes for smaller values, a to m, stand
        // before it, and k follows at 7.
        EXPECT_EQ (TXT_Globals.noPrefixIndex, 6);
        for (int i = 0; i < 12; ++i)
        {
            ASSERT_NE (TXT_Globals.prefix[i], nullptr) << i;
            EXPECT_STREQ (TXT_Globals.prefix[i], expected[i]) << i;
            // The texts live in the record's own storage.
            EXPECT_GE (TXT_Globals.prefix[i], TXT_Globals.text);
            // The bound is strict because text + sizeof (text) is one past the last byte, where no
            // prefix can start.
            EXPECT_LT (TXT_Globals.prefix[i], TXT_Globals.text + sizeof (TXT_Globals.text));
        }
        EXPECT_EQ (TXT_Globals.defaultFormat, 0x903u);
    }
}

TEST (VZQUnits, ConversePairsBelongToInverseDimensions)
{
    const tVZQUnit* const units[] = { &VZQ_UnitEnum, &VZQ_UnitAttn, &VZQ_UnitGain, &VZQ_UnitdBAttn, &VZQ_UnitdBGain, &VZQ_UnitmSec, &VZQ_UnitNull, &VZQ_UnitNullInverse, &VZQ_UnitPct, &VZQ_UnitSec, &VZQ_UnitHz, &VZQ_UnitBpm };

    for (const auto* unit : units)
    {
        SCOPED_TRACE (unit->names);
        EXPECT_EQ (unit->siConverter, &VZQ_UnitSIConverter_Std);
        EXPECT_NE (std::strchr (unit->names, '\f'), nullptr) << "every name list carries a tag";
        if (unit->dimension != nullptr)
        {
            // Inverting twice must lead back to the start, which also holds for a dimension that
            // is its own inverse.
            EXPECT_EQ (unit->dimension->inverse->inverse, unit->dimension);
            EXPECT_EQ (unit->dimension->baseUnit->dimension, unit->dimension);
        }
        // This check lies outside the null test above but reads unit->dimension, so a unit with a
        // converse must have a dimension too.
        if (unit->converse != nullptr)
        {
            EXPECT_EQ (unit->converse->dimension, unit->dimension->inverse);
        }
    }

    // An axis joins a property converter with a domain. Enumerations share the linear domain with
    // plain numbers and differ in the converter, while R80 shares the number converter and differs
    // in the domain.
    EXPECT_EQ (VZQ_AxisEnum.propCnv, &VZQ_PropCnvEnum);
    EXPECT_EQ (VZQ_AxisLin.propCnv, &VZQ_PropCnvNumber);
    EXPECT_EQ (VZQ_AxisR80.propCnv, &VZQ_PropCnvNumber);
    EXPECT_EQ (VZQ_AxisEnum.domain, &VZQ_DomainLin);
    EXPECT_EQ (VZQ_AxisLin.domain, &VZQ_DomainLin);
    EXPECT_EQ (VZQ_AxisR80.domain, &VZQ_DomainIso3R80);
}

TEST (VZQUnits, SIConverter)
{
    struct SICase
    {
        const char* what;
        const tVZQUnit* unit;
        // Mode 1 takes an SI value into the unit, mode 0 takes a value in the unit back to SI and
        // reports the base unit of its dimension.
        int mode;
        double value;
        int code;
        double expected;
        const tVZQUnit* resultUnit;
    };

    // clang-format off
    const SICase cases[] = {
        // what                            unit                  mode value    code  expected            resultUnit
        { "1 s into ms",                   &VZQ_UnitmSec,        1,   1.0,     0,    1000.0,             &VZQ_UnitmSec },
        { "1000 ms to SI is seconds",      &VZQ_UnitmSec,        0,   1000.0,  0,    1.0,                &VZQ_UnitSec },
        { "1 Hz into bpm",                 &VZQ_UnitBpm,         1,   1.0,     0,    60.0,               &VZQ_UnitBpm },
        { "120 bpm to SI",                 &VZQ_UnitBpm,         0,   120.0,   0,    2.0,                &VZQ_UnitHz },
        { "ratio 2 into dB",               &VZQ_UnitdBGain,      1,   2.0,     0,    20.0 * std::log10 (2.0), &VZQ_UnitdBGain },
        { "20 dB to SI",                   &VZQ_UnitdBGain,      0,   20.0,    0,    10.0,               &VZQ_UnitNull },
        { "ratio 0.25 into percent",       &VZQ_UnitPct,         1,   0.25,    0,    25.0,               &VZQ_UnitPct },
        { "negative ratio into dB",        &VZQ_UnitdBGain,      1,   -3.0,    -100, 20.0 * std::log10 (3.0), &VZQ_UnitdBGain },
        { "zero into dB",                  &VZQ_UnitdBGain,      1,   0.0,     -101, -400.0,             &VZQ_UnitdBGain },
        { "tiny negative into dB",         &VZQ_UnitdBAttn,      1,   -1e-21,  -101, -400.0,             &VZQ_UnitdBAttn },
        { "enumeration has no SI unit",    &VZQ_UnitEnum,        0,   3.0,     0,    3.0,                nullptr },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // No row expects the value -1, so a converter that returns the right code but leaves the
        // value alone still fails.
        tVZQSIValue out { -1.0, &VZQ_UnitPct };
        // A negative code does not mean that nothing was written. For -3 the code is -100 and the
        // result is the dB value of the magnitude, 20 * log10 (3) or about 9.54. For 0 and -1e-21
        // it is -101 and the floor of -400, which is 20 * log10 (1e-20).
        EXPECT_EQ (VZQ_UnitSIConverter_Std (c.unit, &out, c.mode, c.value), c.code);
        EXPECT_NEAR (out.value, c.expected, 1e-9);
        EXPECT_EQ (out.unit, c.resultUnit);
    }

    // One record serves both bad modes, so the two checks at the end prove that neither call wrote
    // to it.
    tVZQSIValue untouched { -1.0, &VZQ_UnitPct };
    EXPECT_EQ (VZQ_UnitSIConverter_Std (&VZQ_UnitHz, &untouched, 2, 5.0), -8);
    EXPECT_EQ (VZQ_UnitSIConverter_Std (&VZQ_UnitHz, &untouched, -1, 5.0), -8);
    EXPECT_EQ (untouched.value, -1.0);
    EXPECT_EQ (untouched.unit, &VZQ_UnitPct);
}

TEST (VZQR80, SeriesIsTheIso3R80Decade)
{
    // The table holds one decade times 100, so entry k lies near 100 * 10^(k/80). For k = 24 that
    // is 199.5, stored as 200; for k = 63 it is 613.1, stored as 615.
    EXPECT_EQ (CNV_Iso3R80_int[0], 100);
    EXPECT_EQ (CNV_Iso3R80_int[24], 200);
    EXPECT_EQ (CNV_Iso3R80_int[28], 224);
    EXPECT_EQ (CNV_Iso3R80_int[56], 500);
    EXPECT_EQ (CNV_Iso3R80_int[63], 615);
    EXPECT_EQ (CNV_Iso3R80_int[64], 630);
    EXPECT_EQ (CNV_Iso3R80_int[79], 975);

    for (int k = 0; k < 80; ++k)
    {
        SCOPED_TRACE (k);
        // Entry 0 has no predecessor. Strict growth keeps two raw values from sharing one nominal
        // value, which could not be told apart on the way back.
        if (k > 0)
        {
            EXPECT_GT (CNV_Iso3R80_int[k], CNV_Iso3R80_int[k - 1]);
        }
        // A preferred number stays within 1.3 % of the exact step 10^(k/80), well inside half a step (1.45 %).
        const double exact = 100.0 * std::pow (10.0, k / 80.0);
        EXPECT_LT (std::fabs (CNV_Iso3R80_int[k] / exact - 1.0), 0.013);
    }
}

TEST (VZQR80, ExactAndNominalValuesFindTheirRawValue)
{
    // 10^-20 (raw -1600) is the floor of the value -> raw direction.
    for (int raw = -1590; raw <= 2000; ++raw)
    {
        double exact = 0.0;
        double nominal = 0.0;
        // The domain takes raw by pointer in all modes, so it gets a copy and the loop counter
        // stays out of its reach.
        int r = raw;
        ASSERT_EQ (VZQ_DomainIso3R80 (&hiCut, 1, &exact, &r), 0);
        ASSERT_EQ (VZQ_DomainIso3R80 (&hiCut, 2, &nominal, &r), 0);

        // Mode 0 rounds to the nearest step, which absorbs the gap between nominal and exact: for
        // raw 104 the nominal value is 20, and 80 * log10 (20) = 104.08 gives 104 again.
        int back = 0;
        ASSERT_EQ (VZQ_DomainIso3R80 (&hiCut, 0, &exact, &back), 0);
        ASSERT_EQ (back, raw) << "exact " << exact;
        ASSERT_EQ (VZQ_DomainIso3R80 (&hiCut, 0, &nominal, &back), 0);
        ASSERT_EQ (back, raw) << "nominal " << nominal;
    }

    double value = 0.0;
    // 104 is one decade of 80 plus entry 24, so the nominal value is 2.00 * 10 = 20.
    int raw = 104;
    EXPECT_EQ (VZQ_DomainIso3R80 (&hiCut, 2, &value, &raw), 0);
    EXPECT_DOUBLE_EQ (value, 20.0);
    // Negative raw values need a division that rounds down: -97 = -2 * 80 + 63, so entry 63 gives
    // 6.15 * 10^-2 = 0.0615. Rounding toward zero would leave the index -17, outside the table.
    raw = -97;
    EXPECT_EQ (VZQ_DomainIso3R80 (&speed, 2, &value, &raw), 0);
    EXPECT_DOUBLE_EQ (value, 0.0615);
    raw = 240;
    EXPECT_EQ (VZQ_DomainIso3R80 (&hiCut, 1, &value, &raw), 0);
    EXPECT_NEAR (value, 1000.0, 1e-9);
}

TEST (VZQR80, ValuesBelowTheFloorAreRefused)
{
    const double refused[] = { 0.0, 1e-21, -5.0, -std::numeric_limits<double>::infinity() };

    for (const double typed : refused)
    {
        SCOPED_TRACE (typed);
        double value = typed;
        int raw = 7;
        // The refusal still overwrites raw: -2000 stands for 10^-25, well below the lowest
        // accepted raw value of -1600.
        EXPECT_EQ (VZQ_DomainIso3R80 (&hiCut, 0, &value, &raw), -101);
        EXPECT_EQ (raw, -2000);
    }

    // NaN and positive infinity get another code than values below the floor, and here raw keeps
    // its old content. Negative infinity belongs to the group above, since it is simply too small.
    for (const double typed : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        double value = typed;
        int raw = 7;
        EXPECT_EQ (VZQ_DomainIso3R80 (&hiCut, 0, &value, &raw), -7);
        EXPECT_EQ (raw, 7);
    }

    // The floor itself is accepted: 80 * log10 (1e-20) = -1600.
    double value = 1e-20;
    int raw = 0;
    EXPECT_EQ (VZQ_DomainIso3R80 (&hiCut, 0, &value, &raw), 0);
    EXPECT_EQ (raw, -1600);
}

TEST (VZQLinear, ScaleOffsetAndKnee)
{
    struct LinCase
    {
        const char* what;
        const tVZQSpecProp* entry;
        int raw;
        double value;
    };

    // clang-format off
    const LinCase cases[] = {
        { "value offset",         &refLevel,  40,   -30.0 },
        { "tenths",               &inputTrim, -125, -12.5 },
        { "below the knee",       &kneed,     40,   40.0 },
        { "at the knee",          &kneed,     50,   50.0 },
        { "above the knee",       &kneed,     60,   70.0 },
        { "float scale 0.1",      &delayTime, 12345, 12345 * (double) 0.1f },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        double value = 0.0;
        int raw = c.raw;
        EXPECT_EQ (VZQ_DomainLin (c.entry, 1, &value, &raw), 0);
        // The comparison allows a few units in the last place, so the expected delay must use 0.1f
        // widened to double. With the double 0.1 it would be off by about 0.00002 and fail. For
        // kneed the slope doubles above 50: raw 60 gives 50 + 10 * 2 = 70.
        EXPECT_DOUBLE_EQ (value, c.value);
        int back = 0;
        EXPECT_EQ (VZQ_DomainLin (c.entry, 0, &value, &back), 0);
        // The way back has to pick the same side of the knee from the value alone: 70 must give
        // 60, not 70.
        EXPECT_EQ (back, c.raw);
    }
}

TEST (VZQLinear, ValuesBeyondTheIntRangeAreRefused)
{
    // With a scale of 0 no raw value leads to 1.0, and a division by it would give infinity, which
    // does not fit an int.
    const tVZQSpecProp zeroScale { "Zero Scale", 0, 0, 1, 1, 0, &VZQ_AxisLin, &VZQ_UnitNull, &VZQ_UnitNull, nullptr, 0.0, 0.0, 0.0, 0.0, 0 };

    const struct
    {
        const tVZQSpecProp* entry;
        double value;
    } refused[] = {
        { &decay, 3e6 },
        { &decay, -3e6 },
        { &delay1, std::numeric_limits<double>::quiet_NaN() },
        { &delay1, std::numeric_limits<double>::infinity() },
        { &zeroScale, 1.0 },
    };

    // 3e6 itself fits an int; it is the raw value after the division by the entry's scale that
    // does not, so the range has to be tested after scaling and before the cast.
    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.value);
        double value = c.value;
        int raw = 7;
        EXPECT_EQ (VZQ_DomainLin (c.entry, 0, &value, &raw), -7);
        EXPECT_EQ (raw, 7);
    }
}
