// Index -> value -> display text and typed value -> index through the property converters.
#include "VZQFixtures.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace vzqtest;

namespace
{
// Checks the property converters in both directions: an entry's integer index to a physical value
// and its display text, and a typed value back to the nearest index. Tables of cases run through
// indexToText and typedToIndex, while the tests of result codes, buffer bounds and number forms
// fill in tVZQValue descriptors and call a converter directly. The text formatter keeps its prefix
// table, its cached printf format and its scratch values in the global TXT_Globals, so one call
// can influence the next. The round-trip tests at the end join both directions over the full min
// to max range of each listed entry.
class VZQConverters : public ::testing::Test
{
protected:
    // Fills the engineering prefix table in TXT_Globals before each test. Without it a value such
    // as 1500 Hz would print as "1.50 E+3Hz" instead of "1.50 kHz", and a test that alters the
    // globals could spoil the one after it.
    void SetUp() override { TXT_Init(); }
};

// One row is one complete request for text. The members stand in the order of the table's columns
// because the rows are aggregate-initialised; moving a member means moving its column in every
// row.
struct TextCase
{
    const char* what;
    const tVZQSpecProp* entry;
    // The raw step count, not the physical value. For hiCut, index 30 stands for 10^(1.3 + 30/20)
    // = 630.96 Hz, shown as its nominal 630 Hz. It may lie outside the labels of an enumeration:
    // offOn with 2 or -1 prints the bare number.
    int index;
    // For number entries 0 prints the index itself, 1 the exact value and 2 the nominal display
    // value. For enumerations 1 prints the raw number and 2 the label. Exact and nominal can look
    // alike in text: hiCut at 60 is 19952.62 exactly and 20000 nominally, yet three significant
    // digits give "20.0 kHz" for both.
    int mode;
    // 0 keeps the entry's own format. Otherwise the lowest nibble counts decimals or significant
    // digits and the next one is the width, where 0xc acts as -4 and left-justifies. 0x100 rounds
    // to significant digits (0x113 turns 1234 into 1230), 0x800 adds the engineering prefix, 0x200
    // trims trailing zeros, 0x400 puts the prefix in place of the decimal point (0xd13 turns 4700
    // into 4k70) and 0x4000 drops the unit name. 0x400 alone selects the default format.
    int format;
    // For number entries this picks the form of the unit name: 0 short, 1 second, 2 long, 3 the
    // tag in square brackets, with unknown forms such as 7 treated as short. For enumerations it
    // picks the label set instead; a missing or negative set falls back to set 0, but a set that
    // exists and is too short gives the number.
    int kind;
    // nullptr shows the value in the entry's own unit; any other unit converts the value first. -6
    // dB in VZQ_UnitAttn is 10^(6/20) = 1.995 and prints "2.00", and 1 Hz in VZQ_UnitBpm prints
    // "60.0 bpm".
    const tVZQUnit* unit;
    // Compared character by character, so a trailing space counts. The space after the number
    // comes from the format and stays when the unit has no name in the requested form, as in "2.50
    // ".
    const char* expected;
};

// clang-format off
const TextCase textCases[] = {
    // what                                   entry        index     mode format  kind unit              expected
    { "enumeration label",                    &subType,    2,        2,   0,      0,   nullptr,          "PingPong" },
    { "ms, entry format 0 decimals",          &delay1,     350,      2,   0,      0,   nullptr,          "350 ms" },
    { "percent",                              &feedback,   75,       2,   0,      0,   nullptr,          "75 %" },
    { "percent 50",                           &feedback,   50,       2,   0,      0,   nullptr,          "50 %" },
    { "R80 filter lowest",                    &hiCut,      0,        2,   0,      0,   nullptr,          "20.0 Hz" },
    { "R80 filter one step",                  &hiCut,      1,        2,   0,      0,   nullptr,          "22.4 Hz" },
    { "R80 filter 630",                       &hiCut,      30,       2,   0,      0,   nullptr,          "630 Hz" },
    { "R80 filter highest",                   &hiCut,      60,       2,   0,      0,   nullptr,          "20.0 kHz" },
    { "R80 filter exact value as text",       &hiCut,      60,       1,   0,      0,   nullptr,          "20.0 kHz" },
    { "dB without decimals",                  &eqGain,     -6,       2,   0,      0,   nullptr,          "-6 dB" },
    { "unit-less keeps the format's space",   &eqBw,       250,      2,   0,      0,   nullptr,          "2.50 " },
    { "unit-less 1.50",                       &eqBw,       150,      2,   0,      0,   nullptr,          "1.50 " },
    { "R80 speed lowest, nominal",            &speed,      7,        2,   0,      0,   nullptr,          "61.5 mHz" },
    { "R80 speed 1 Hz",                       &speed,      104,      2,   0,      0,   nullptr,          "1.00 Hz" },
    { "R80 speed 0.5 Hz",                     &speed,      80,       2,   0,      0,   nullptr,          "500 mHz" },
    { "R80 speed highest",                    &speed,      208,      2,   0,      0,   nullptr,          "20.0 Hz" },
    { "seconds 3 decimals",                   &decay,      3200,     2,   0,      0,   nullptr,          "3.200 s" },
    { "seconds 2.5",                          &decay,      2500,     2,   0,      0,   nullptr,          "2.500 s" },
    { "dB with value offset",                 &refLevel,   40,       2,   0,      0,   nullptr,          "-30.0 dB" },
    { "dB tenths",                            &inputTrim,  -125,     2,   0,      0,   nullptr,          "-12.5 dB" },
    { "dB tenths lowest",                     &inputTrim,  -240,     2,   0,      0,   nullptr,          "-24.0 dB" },
    { "float scale 0.1 ms",                   &delayTime,  12345,    2,   0,      0,   nullptr,          "1234.5 ms" },
    { "float scale 0.01 Hz",                  &modSpeed,   50,       2,   0,      0,   nullptr,          "0.50 Hz" },
    { "percent hundredths, 1 decimal",        &depth,      1250,     2,   0,      0,   nullptr,          "12.5 %" },
    { "mantissa kept in single precision",    &depth,      125,      2,   0,      0,   nullptr,          "1.3 %" },
    { "engineering kilo",                     &hzHalf,     2469,     2,   0,      0,   nullptr,          "1.23 kHz" },
    { "engineering milli",                    &hzMicro,    123,      2,   0,      0,   nullptr,          "12.3 mHz" },
    { "engineering negative",                 &hzHalf,     -3000,    2,   0,      0,   nullptr,          "-1.50 kHz" },
    { "engineering zero",                     &hz,         0,        2,   0,      0,   nullptr,          "0.00 Hz" },
    { "no prefix above T",                    &hzTera,     10000,    2,   0,      0,   nullptr,          "10.0 E+15Hz" },
    { "prefix as decimal point",              &hz,         4700,     2,   0xd13,  0,   nullptr,          "4k70 Hz" },
    { "prefix appended without a point",      &hz,         470000,   2,   0xd13,  0,   nullptr,          "470 kHz" },
    { "prefix appended, trimming skipped",    &hz,         470000,   2,   0xf13,  0,   nullptr,          "470 kHz" },
    { "prefix as point, zeros trimmed",       &hz,         4000,     2,   0xf13,  0,   nullptr,          "4k Hz" },
    { "trailing zero trimmed",                &hz,         1500,     2,   0xb13,  0,   nullptr,          "1.5 kHz" },
    { "point trimmed with zeros",             &hz,         1000,     2,   0xb13,  0,   nullptr,          "1 kHz" },
    { "trimmed within width 5",               &hz,         1000,     2,   0xb53,  0,   nullptr,          "  1 kHz" },
    { "trimmed with width 0 closes up",       &hz,         1000,     2,   0xb03,  0,   nullptr,          "1 kHz" },
    { "significant digits, no engineering",   &hz,         1234,     2,   0x113,  0,   nullptr,          "1230 Hz" },
    { "0x400 alone is the default format",    &hz,         1500,     2,   0x400,  0,   nullptr,          "1.50 kHz" },
    { "nibbles 15 take the default's",        &eqBw,       150,      2,   0xff,   0,   nullptr,          "1.500 " },
    { "negative width left-justifies",        &eqBw,       150,      2,   0xc1,   0,   nullptr,          "1.5  " },
    { "no unit name",                         &delay1,     350,      2,   0x4010, 0,   nullptr,          "350 " },
    { "unit name, second form",               &eqGain,     -6,       2,   0,      1,   nullptr,          "-6 dB" },
    { "unit name, long form",                 &eqGain,     -6,       2,   0,      2,   nullptr,          "-6 dB Gain" },
    { "unit name, tag",                       &eqGain,     -6,       2,   0,      3,   nullptr,          "-6 [dBGain]" },
    { "unit name, unknown form",              &eqGain,     -6,       2,   0,      7,   nullptr,          "-6 dB" },
    { "unit without short name",              &eqGain,     -6,       2,   0,      0,   &VZQ_UnitAttn,    "2.00 " },
    { "unit without second name",             &eqGain,     -6,       2,   0,      1,   &VZQ_UnitAttn,    "2.00 " },
    { "unit's long name",                     &eqGain,     -6,       2,   0,      2,   &VZQ_UnitAttn,    "2.00 Attenuation" },
    { "unit's tag",                           &eqGain,     -6,       2,   0,      3,   &VZQ_UnitAttn,    "2.00 [Attn]" },
    { "tag-only list, long form",             &eqBw,       150,      2,   0,      2,   nullptr,          "1.50 " },
    { "tag-only list, tag",                   &eqBw,       150,      2,   0,      3,   nullptr,          "1.50 [Null]" },
    { "dB into gain ratio",                   &eqGain,     6,        2,   0,      0,   &VZQ_UnitGain,    "2.00 " },
    { "R80 speed in bpm",                     &speed,      104,      2,   0,      0,   &VZQ_UnitBpm,     "60.0 bpm" },
    { "bpm, second form",                     &speed,      104,      2,   0,      1,   &VZQ_UnitBpm,     "60.0 Bpm" },
    { "bpm, long form",                       &speed,      104,      2,   0,      2,   &VZQ_UnitBpm,     "60.0 Beats pr minute" },
    { "seconds shown in ms",                  &decay,      2500,     2,   0,      0,   &VZQ_UnitmSec,    "2500 ms" },
    { "ms shown in seconds",                  &delay1,     350,      2,   0,      0,   &VZQ_UnitSec,     "350 ms" },
    { "Hz shown as a period",                 &hiCut,      30,       2,   0,      0,   &VZQ_UnitSec,     "1.59 ms" },
    { "percent shown as a ratio",             &feedback,   75,       2,   0,      0,   &VZQ_UnitNull,    "750 m" },
    { "index text",                           &delay1,     350,      0,   0,      0,   nullptr,          "350" },
    { "knee below",                           &kneed,      40,       2,   0,      0,   nullptr,          "40 " },
    { "knee above",                           &kneed,      60,       2,   0,      0,   nullptr,          "70 " },
    { "entry without unit",                   &noUnit,     50,       2,   0,      0,   nullptr,          "50.0 " },
    { "entry without unit, unit asked",       &noUnit,     50,       2,   0,      0,   &VZQ_UnitHz,      "50.0 Hz" },
    { "label On",                             &offOn,      1,        2,   0,      0,   nullptr,          "On" },
    { "past the labels: the number",          &offOn,      2,        2,   0,      0,   nullptr,          "2" },
    { "negative raw: the number",             &offOn,      -1,       2,   0,      0,   nullptr,          "-1" },
    { "empty label line",                     &gapLabel,   1,        2,   0,      0,   nullptr,          "" },
    { "empty last label after final \\n",     &gapLabel,   3,        2,   0,      0,   nullptr,          "" },
    { "no labels: the number",                &noLabels,   3,        2,   0,      0,   nullptr,          "3" },
    { "enumeration mode 1 prints the raw",    &offOn,      1,        1,   0,      0,   nullptr,          "1" },
    { "label set 1",                          &labelSets,  1,        2,   0,      1,   nullptr,          "B1" },
    { "label set 2",                          &labelSets,  0,        2,   0,      2,   nullptr,          "C0" },
    { "label set 2 too short: the number",    &labelSets,  1,        2,   0,      2,   nullptr,          "1" },
    { "missing set 3 falls back to set 0",    &labelSets,  1,        2,   0,      3,   nullptr,          "A1" },
    { "negative set is set 0",                &labelSets,  0,        2,   0,      -1,  nullptr,          "A0" },
    { "set 1 empty at the end: the number",   &openSet,    1,        2,   0,      1,   nullptr,          "1" },
    { "set 2 beyond the end: set 0",          &openSet,    1,        2,   0,      2,   nullptr,          "A1" },
};
// clang-format on
} // namespace

// Every row is checked even after a failure, because EXPECT does not leave the loop. The rows run
// one after another on the same formatter globals, so they also switch between many format keys
// within one test.
TEST_F (VZQConverters, IndexToTextGivesExactTexts)
{
    for (const auto& c : textCases)
    {
        // Adds the row's name to a failure message; the line number alone would be the same for
        // all rows.
        SCOPED_TRACE (c.what);
        const auto result = indexToText (*c.entry, c.index, c.mode, c.format, c.kind, c.unit);
        EXPECT_EQ (result.text, c.expected);
        // The converter returns the text length without the terminator. An empty label therefore
        // returns 0, which is a success and not a missing result; errors are negative.
        EXPECT_EQ (result.code, (int) std::strlen (c.expected));
    }
}

// The unit reported back is the one the text was written in: the entry's own when none was asked
// for, the requested one after a conversion, and nullptr for an entry that has no unit.
TEST_F (VZQConverters, TextOutputReportsTheUnitItUsed)
{
    EXPECT_EQ (indexToText (hiCut, 0).unitWritten, &VZQ_UnitHz);
    EXPECT_EQ (indexToText (speed, 104, 2, 0, 0, &VZQ_UnitBpm).unitWritten, &VZQ_UnitBpm);
    EXPECT_EQ (indexToText (noUnit, 1).unitWritten, nullptr);
}

// Simulates a formatter whose prefix table has not been filled. Engineering scaling still works
// then, with an exponent that is a multiple of 3 standing where the prefix letter would be.
TEST_F (VZQConverters, EngineeringValuesBeforePrefixTableUseExponents)
{
    TXT_Globals.lastIndex = 0; // the state before the first TXT_Init
    EXPECT_EQ (indexToText (hz, 1500).text, "1.50 E+3Hz");
    // An exponent of zero is written out as "E+0" here, whereas with the table filled a value
    // between 1 and 1000 carries no prefix at all.
    EXPECT_EQ (indexToText (hz, 15).text, "15.0 E+0Hz");
    EXPECT_EQ (indexToText (speed, 7).text, "61.5 E-3Hz");
    // Refills the table and shows that the same index gets its "k" back, so the exponent form does
    // not stick to the cached format.
    TXT_Init();
    EXPECT_EQ (indexToText (hz, 1500).text, "1.50 kHz");
}

// Looks into the cache behind the texts. formatKey holds the resolved format word and formatText
// the last printf format built; the expected values depend on the calls running in exactly this
// order.
TEST_F (VZQConverters, PrintfPrefixIsCachedUnderTheFormatKey)
{
    EXPECT_EQ (indexToText (delay1, 350).text, "350 ms");
    // 0x10 is width 1 with no decimals, the format delay1 brings along itself, since the call
    // passes 0.
    EXPECT_EQ (TXT_Globals.formatKey, 0x10u);
    EXPECT_STREQ (TXT_Globals.formatText, "%1.0f ");
    // formatEnd points just behind "%1", the part that depends on the key alone. The rest, here
    // ".0f ", varies with the value and begins at that position.
    EXPECT_EQ (TXT_Globals.formatEnd, TXT_Globals.formatText + 2);

    EXPECT_EQ (indexToText (hz, 1000, 2, 0xb53).text, "  1 kHz");
    EXPECT_EQ (TXT_Globals.formatKey, 0xb53u);
    // The precision is 2 because three significant digits are wanted and 1.00 k has one digit
    // before the point. Trimming does not show in the format; it happens on the printed text
    // afterwards.
    EXPECT_STREQ (TXT_Globals.formatText, "%5.2f k");

    // Index 10000 stands for 1e16 Hz. No prefix exists for an exponent of 15, so the format gets
    // "E%+d" instead of a letter, and 10.0 with two digits before the point leaves one decimal of
    // the three significant digits.
    EXPECT_EQ (indexToText (hzTera, 10000).text, "10.0 E+15Hz");
    EXPECT_EQ (TXT_Globals.formatKey, 0x913u);
    EXPECT_STREQ (TXT_Globals.formatText, "%1.1f E%+d");

    // Nibbles 15 resolve before the key is compared: 0x9ff and 0x903 share one cached prefix.
    EXPECT_EQ (indexToText (hz, 1500, 2, 0x9ff).text, "1.50 kHz");
    EXPECT_EQ (TXT_Globals.formatKey, 0x903u);
    // A width of 0 leaves the number out of the format altogether, so the cached part is only "%".
    EXPECT_STREQ (TXT_Globals.formatText, "%.2f k");

    // Alternating keys must not mix up widths.
    for (int round = 0; round < 3; ++round)
    {
        // Each call in the loop has another width than the one before it: 5, then 1, then -4. A
        // prefix kept under the wrong key would show as missing or extra spaces.
        EXPECT_EQ (indexToText (hz, 1000, 2, 0xb53).text, "  1 kHz");
        EXPECT_EQ (indexToText (delay1, 350).text, "350 ms");
        EXPECT_EQ (indexToText (eqBw, 150, 2, 0xc1).text, "1.5  ");
    }
}

// Pins the intermediate values that remain readable in TXT_Globals after a call. Index -3000 at
// 0.5 Hz per step is -1500 Hz, which is split into the magnitude 1.5, the exponent 3 and a
// separate sign.
TEST_F (VZQConverters, ScratchOfTheFormatterIsLeftInTheGlobals)
{
    EXPECT_EQ (indexToText (hzHalf, -3000).text, "-1.50 kHz");
    // The magnitude only; the minus sign lives in the negative field, which is -1 for a negative
    // value.
    EXPECT_DOUBLE_EQ (TXT_Globals.printValue, 1.5);
    EXPECT_EQ (TXT_Globals.printExponent, 3);
    EXPECT_EQ (TXT_Globals.intDigits, 1);
    EXPECT_EQ (TXT_Globals.negative, -1);
}

TEST_F (VZQConverters, FormattingIgnoresTheCLocale)
{
    // A German desktop uses "," as the decimal point; the texts must not change with it.
    const char* const candidates[] = { "de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro", "German_Germany.1252" };
    // With nullptr, setlocale only queries the current locale. The string it returns may be
    // overwritten by the next setlocale call, so it is copied into a std::string before any
    // candidate is tried.
    const char* const previous = std::setlocale (LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";

    const char* chosen = nullptr;
    // Locale names differ between platforms, and the first one that is installed wins. A failed
    // setlocale leaves the current locale as it was, so the attempts need no undoing.
    for (const char* name : candidates)
        if (std::setlocale (LC_ALL, name) != nullptr)
        {
            chosen = name;
            break;
        }

    // Skipping returns from the test at once. That is harmless here because no locale has been set
    // when chosen is still nullptr.
    if (chosen == nullptr)
        GTEST_SKIP() << "no German locale installed (install de_DE.UTF-8 or point LOCPATH at a generated one)";

    // Proves that the locale really changes printf output. Without this check a locale that kept
    // the point would let the texts below pass without testing anything.
    char printfText[32];
    std::snprintf (printfText, sizeof (printfText), "%.1f", 1.5);
    EXPECT_STREQ (printfText, "1,5") << "the locale " << chosen << " should use a decimal comma";

    // The cases cover fixed decimals, an engineering prefix, a prefix standing in for the decimal
    // point and the exponent form, since each of them treats the decimal point in its own way.
    EXPECT_EQ (indexToText (inputTrim, -125).text, "-12.5 dB");
    EXPECT_EQ (indexToText (hiCut, 60).text, "20.0 kHz");
    EXPECT_EQ (indexToText (hz, 4700, 2, 0xd13).text, "4k70 Hz");
    EXPECT_EQ (indexToText (hzTera, 10000).text, "10.0 E+15Hz");
    // 2469001 steps of 0.5 Hz are 1234500.5 Hz, which three significant digits shorten to 1.23
    // MHz.
    EXPECT_EQ (indexToText (hzHalf, 2469001).text, "1.23 MHz");

    // The locale belongs to the whole process, so later tests would inherit it. The checks above
    // use EXPECT rather than ASSERT so that this line is reached even when one of them fails.
    std::setlocale (LC_ALL, saved.c_str());
}

TEST_F (VZQConverters, TypedValueGivesTheNearestIndex)
{
    struct TypedCase
    {
        const char* what;
        const tVZQSpecProp* entry;
        double typed;
        // The unit the number was typed in, or nullptr for the entry's own. Units may be related
        // by a factor, a logarithm or a reciprocal: 2.0 as a gain ratio is 20 * log10(2) = 6.02 dB
        // and gives 6, and 1 Hz as a period is 1000 ms.
        const tVZQUnit* unit;
        // 0 takes the typed number as the index itself and only rounds it, 1 reads it as an exact
        // value and 2 as a nominal one. Halves round away from zero, with a small tolerance: 2.5
        // gives 3, -2.5 gives -3 and 2.4999995 still gives 3.
        int mode;
        int index;
    };

    // clang-format off
    const TypedCase cases[] = {
        // what                                  entry        typed       unit              mode index
        { "1000 Hz into R80 filter",             &hiCut,      1000.0,     nullptr,          1,   34 },
        { "20 Hz is the lowest filter step",     &hiCut,      20.0,       nullptr,          1,   0 },
        { "20 kHz is the highest filter step",   &hiCut,      20000.0,    nullptr,          1,   60 },
        { "0.5 Hz into R80 speed",               &speed,      0.5,        nullptr,          1,   80 },
        { "nominal 61.5 mHz",                    &speed,      0.0615,     nullptr,          2,   7 },
        { "beyond max: index for the clamp",     &hiCut,      1e6,        nullptr,          1,   94 },
        { "dB",                                  &eqGain,     -6.0,       nullptr,          1,   -6 },
        { "dB tenths",                           &inputTrim,  -12.5,      nullptr,          1,   -125 },
        { "dB with value offset",                &refLevel,   -30.0,      nullptr,          1,   40 },
        { "seconds",                             &decay,      3.2,        nullptr,          1,   3200 },
        { "unit-less hundredths",                &eqBw,       2.5,        nullptr,          1,   250 },
        { "float scale 0.01",                    &modSpeed,   0.5,        nullptr,          1,   50 },
        { "float scale 0.1",                     &delayTime,  1234.5,     nullptr,          1,   12345 },
        { "above the knee",                      &kneed,      70.0,       nullptr,          1,   60 },
        { "1 Hz into ms (inverse dimension)",    &delay1,     1.0,        &VZQ_UnitHz,      1,   1000 },
        { "ms into seconds",                     &decay,      2500.0,     &VZQ_UnitmSec,    1,   2500 },
        { "bpm into R80 Hz",                     &speed,      60.0,       &VZQ_UnitBpm,     1,   104 },
        { "gain ratio into dB",                  &eqGain,     2.0,        &VZQ_UnitGain,    1,   6 },
        { "same unit given explicitly",          &delay1,     350.0,      &VZQ_UnitmSec,    1,   350 },
        { "index as a double",                   &delay1,     350.4,      nullptr,          0,   350 },
        { "half rounds away from zero",          &delay1,     2.5,        nullptr,          0,   3 },
        { "negative half rounds away",           &delay1,     -2.5,       nullptr,          0,   -3 },
        { "a hair below half still rounds up",   &delay1,     2.4999995,  nullptr,          0,   3 },
        { "largest int",                         &hz,         2147483647.0, nullptr,        1,   INT_MAX },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = typedToIndex (*c.entry, c.typed, c.unit, c.mode);
        EXPECT_EQ (result.code, 0);
        EXPECT_EQ (result.index, c.index);
    }
}

// Walks through the ways a conversion can be refused, mixed with neighbouring requests that must
// succeed. Some rows combine two problems or come close to one, and so fix the order in which the
// converters test their arguments.
TEST_F (VZQConverters, ResultCodes)
{
    struct CodeCase
    {
        const char* what;
        const tVZQSpecProp* entry;
        tVZQValue in;
        tVZQValue out;
        // -1 is a missing or too small output buffer, -2 a missing descriptor, entry or unit, -3 a
        // mode, -4 an isText and -5 a kind that is not accepted, -6 units that do not convert into
        // each other, and -7 a number that is not finite or out of range. -100 and -101 come from
        // logarithms of negative or zero input, and -102 from the reciprocal of zero. A missing
        // buffer is noticed before a wrong kind: number kind 4 gives -1 without a buffer and -5
        // with one.
        int code;
    };

    int index350 = 350;
    int index2 = 2;
    double one = 1.0;
    double zero = 0.0;
    double minus3 = -3.0;
    double minus5 = -5.0;
    double five = 5.0;
    double nan = std::numeric_limits<double>::quiet_NaN();
    double inf = std::numeric_limits<double>::infinity();
    double minusInf = -inf;
    double huge = 1e300;
    double minusHuge = -1e300;
    // Above INT_MAX, which is 2147483647. A finite double such as this must be refused before it
    // is converted to int, because that conversion would be undefined behaviour.
    double pastInt = 3e9;
    // A fixed-point index is multiplied by 2^23 to get the integer. 300 * 8388608 = 2516582400
    // exceeds INT_MAX, while 5.0 gives 41943040 and fits; the limit lies at 256.
    double threeHundred = 300.0;
    // Used as a raw index. For decay, whose steps are 1 ms, the value in ms is again 2147483647
    // and still fits an int output, hence the 0 in that row.
    int intMax = INT_MAX;
    // For hiCut this means 10^(1.3 + 8000/20), about 10^401, far past the largest double of about
    // 1.8e308.
    int farIndex = 8000;
    int number = 0;
    char text[64] {};

    // The descriptors in the editor's two shapes.
    const auto indexIn = [] (int* i)
    { return tVZQValue { i, 0, 0, 0, nullptr, 0, 0 }; };
    // A double (kind 1) given as an exact value (mode 1), in the entry's own unit unless another
    // is passed. The descriptor keeps only the pointer, so the numbers above have to outlive the
    // table.
    const auto typedIn = [] (double* d, const tVZQUnit* u = nullptr)
    { return tVZQValue { d, 0, 1, 1, u, 0, 0 }; };
    // Text in the display form (mode 2). The last member is the buffer size including room for the
    // terminator; it matters only for text, so the number descriptors leave it 0.
    const tVZQValue textOut { text, 1, 0, 2, nullptr, 0, sizeof (text) };
    const tVZQValue indexOut { &number, 0, 0, 0, nullptr, 0, 0 };
    // Works on a copy and returns it, so textOut and indexOut stay unchanged and the helpers can
    // be nested, as in modeOf (kindOf (noData (indexOut), 2), 1).
    const auto with = [] (tVZQValue v, int field, int value)
    {
        (field == 0 ? v.isText : field == 1 ? v.kind
                                            : v.mode) = value;
        return v;
    };
    const auto isText = [&] (tVZQValue v, int value)
    { return with (v, 0, value); };
    const auto kindOf = [&] (tVZQValue v, int value)
    { return with (v, 1, value); };
    const auto modeOf = [&] (tVZQValue v, int value)
    { return with (v, 2, value); };
    // Clears only the data pointer; the capacity stays as it was. A text output made this way
    // still claims 64 bytes, so the refusal has to come from the pointer.
    const auto noData = [] (tVZQValue v)
    {
        v.data = nullptr;
        return v;
    };
    // Sets the claimed size without touching the real buffer. "350 ms" needs 7 bytes with its
    // terminator and fails with 6; "PingPong" needs 9 and fails with 8.
    const auto capacity = [] (tVZQValue v, std::size_t c)
    {
        v.capacity = c;
        return v;
    };

    // clang-format off
    const CodeCase cases[] = {
        // what                                               entry       in                                        out                                             code
        { "text output without buffer",                      &delay1,    indexIn (&index350),                      noData (textOut),                               -1 },
        { "text output with capacity 0",                     &delay1,    indexIn (&index350),                      capacity (textOut, 0),                          -1 },
        { "text does not fit",                               &delay1,    indexIn (&index350),                      capacity (textOut, 6),                          -1 },
        { "index text without buffer",                       &delay1,    indexIn (&index350),                      modeOf (noData (textOut), 0),                   -1 },
        { "enumeration number text without buffer",          &offOn,     indexIn (&index2),                        modeOf (noData (textOut), 1),                   -1 },
        { "enumeration missing label without buffer",        &offOn,     indexIn (&index2),                        noData (textOut),                               -1 },
        { "enumeration label without buffer",                &subType,   indexIn (&index2),                        noData (textOut),                               0 },
        { "enumeration label, capacity 0",                   &subType,   indexIn (&index2),                        capacity (textOut, 0),                          0 },
        { "label does not fit",                              &subType,   indexIn (&index2),                        capacity (textOut, 8),                          -1 },
        { "number kind 4 without buffer",                    &delay1,    indexIn (&index350),                      kindOf (noData (indexOut), 4),                  -1 },
        { "number kind 3 without buffer",                    &delay1,    indexIn (&index350),                      kindOf (noData (indexOut), 3),                  0 },
        { "value kind 2 without buffer",                     &delay1,    indexIn (&index350),                      modeOf (kindOf (noData (indexOut), 2), 1),      0 },
        { "value kind 4 without buffer",                     &delay1,    indexIn (&index350),                      modeOf (kindOf (noData (indexOut), 4), 1),      -1 },
        { "no entry",                                        nullptr,    indexIn (&index350),                      indexOut,                                       -2 },
        { "input value missing",                             &delay1,    noData (indexIn (&index350)),             indexOut,                                       -2 },
        { "entry without unit, input with unit",             &noUnit,    typedIn (&five, &VZQ_UnitHz),             indexOut,                                       -2 },
        { "input mode 3",                                    &delay1,    modeOf (indexIn (&index350), 3),          indexOut,                                       -3 },
        { "input mode -1",                                   &offOn,     modeOf (indexIn (&index2), -1),           indexOut,                                       -3 },
        { "output mode 3",                                   &delay1,    indexIn (&index350),                      modeOf (indexOut, 3),                           -3 },
        { "enumeration output mode 0",                       &offOn,     indexIn (&index2),                        indexOut,                                       -3 },
        { "enumeration output mode 3",                       &offOn,     indexIn (&index2),                        modeOf (textOut, 3),                            -3 },
        { "input marked as text",                            &delay1,    isText (indexIn (&index350), 1),          indexOut,                                       -4 },
        { "output isText 2 for a value",                     &delay1,    indexIn (&index350),                      isText (textOut, 2),                            -4 },
        { "output isText 2 for the index",                   &delay1,    indexIn (&index350),                      modeOf (isText (textOut, 2), 0),                -4 },
        { "enumeration output isText 2",                     &offOn,     indexIn (&index2),                        isText (textOut, 2),                            -4 },
        { "input kind 2",                                    &delay1,    kindOf (indexIn (&index350), 2),          indexOut,                                       -5 },
        { "input kind 4",                                    &delay1,    kindOf (indexIn (&index350), 4),          indexOut,                                       -5 },
        { "index output kind 4",                             &delay1,    indexIn (&index350),                      kindOf (indexOut, 4),                           -5 },
        { "physical value output kind 2",                    &delay1,    indexIn (&index350),                      modeOf (kindOf (indexOut, 2), 1),               -5 },
        { "enumeration output kind 5",                       &offOn,     indexIn (&index2),                        modeOf (kindOf (indexOut, 5), 1),               -5 },
        { "percent into Hz",                                 &hiCut,     typedIn (&five, &VZQ_UnitPct),            indexOut,                                       -6 },
        { "enumeration unit into Hz",                        &hiCut,     typedIn (&five, &VZQ_UnitEnum),           indexOut,                                       -6 },
        { "ms shown as a ratio",                             &delay1,    indexIn (&index350),                      { text, 1, 0, 2, &VZQ_UnitNull, 0, sizeof (text) }, -6 },
        { "typed NaN",                                       &hiCut,     typedIn (&nan),                           indexOut,                                       -7 },
        { "typed infinity",                                  &delay1,    typedIn (&inf),                           indexOut,                                       -7 },
        { "typed minus infinity",                            &delay1,    typedIn (&minusInf),                      indexOut,                                       -7 },
        { "typed 1e300",                                     &hiCut,     typedIn (&huge),                          indexOut,                                       -7 },
        { "typed -1e300",                                    &inputTrim, typedIn (&minusHuge),                     indexOut,                                       -7 },
        { "typed beyond int",                                &delay1,    typedIn (&pastInt),                       indexOut,                                       -7 },
        { "typed NaN into an enumeration",                   &subType,   typedIn (&nan),                           indexOut,                                       -7 },
        { "fixed-point NaN",                                 &delay1,    { &nan, 0, 3, 1, nullptr, 0, 0 },         indexOut,                                       -7 },
        { "fixed-point index 5.0 fits",                      &delay1,    { &five, 0, 3, 0, nullptr, 0, 0 },        indexOut,                                       0 },
        { "fixed-point index beyond int",                    &delay1,    { &threeHundred, 0, 3, 0, nullptr, 0, 0 }, indexOut,                                      -7 },
        { "fixed-point index 1e300",                         &delay1,    { &huge, 0, 3, 0, nullptr, 0, 0 },        indexOut,                                       -7 },
        { "raw value beyond int",                            &hiCut,     indexIn (&intMax),                        textOut,                                        -7 },
        { "exact value beyond double",                       &hiCut,     indexIn (&farIndex),                      modeOf (textOut, 1),                            -7 },
        { "nominal value beyond double",                     &hiCut,     indexIn (&farIndex),                      textOut,                                        -7 },
        { "value beyond int for an int output",              &hzTera,    indexIn (&index350),                      modeOf (indexOut, 1),                           -7 },
        { "value into a larger unit beyond int",             &decay,     indexIn (&intMax),                        { &number, 0, 0, 1, &VZQ_UnitmSec, 0, 0 },      0 },
        { "typed seconds beyond the raw int range",          &decay,     typedIn (&pastInt),                       indexOut,                                       -7 },
        { "negative ratio into dB",                          &eqGain,    typedIn (&minus3, &VZQ_UnitGain),         indexOut,                                       -100 },
        { "zero ratio into dB",                              &eqGain,    typedIn (&zero, &VZQ_UnitGain),           indexOut,                                       -101 },
        { "zero Hz into R80",                                &hiCut,     typedIn (&zero),                          indexOut,                                       -101 },
        { "negative Hz into R80",                            &hiCut,     typedIn (&minus5),                        indexOut,                                       -101 },
        { "zero Hz into ms",                                 &delay1,    typedIn (&zero, &VZQ_UnitHz),             indexOut,                                       -102 },
        { "one Hz into ms is fine",                          &delay1,    typedIn (&one, &VZQ_UnitHz),              indexOut,                                       0 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The table is const while the converter takes a writable descriptor, so each row runs on
        // its own copy. The text buffer and number behind the pointers are still shared by all
        // rows, which is fine because only the return code is compared.
        tVZQValue out = c.out;
        // The converter is normally found through the entry's axis. The row without an entry has
        // no axis to ask, so it calls the number converter directly.
        const tVZQPropCnv convert = c.entry != nullptr ? c.entry->axis->propCnv : VZQ_PropCnvNumber;
        EXPECT_EQ (convert (c.entry, &out, &c.in), c.code);
    }

    // The descriptors themselves missing.
    tVZQValue out = indexOut;
    const tVZQValue in = indexIn (&index350);
    EXPECT_EQ (VZQ_PropCnvNumber (&delay1, &out, nullptr), -2);
    // Both converters have to survive a missing output descriptor as well as a missing input one
    // or a missing entry; none of these can be reported through the descriptor itself.
    EXPECT_EQ (VZQ_PropCnvNumber (&delay1, nullptr, &in), -2);
    EXPECT_EQ (VZQ_PropCnvEnum (&subType, nullptr, &in), -2);
    EXPECT_EQ (VZQ_PropCnvEnum (nullptr, &out, &in), -2);
}

// When a typed value is refused, the converter must not write the output. The caller can then keep
// or clamp the index it already holds instead of picking up a half-converted number.
TEST_F (VZQConverters, RefusedTypedValuesLeaveTheIndexForTheCallersClamp)
{
    // NaN, the infinities and the huge values are out of range (-7), while 0.0 fails in the
    // logarithm of the R80 axis (-101), so two different error paths are covered.
    const double refused[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e300, -1e300, 0.0 };

    for (const double typed : refused)
    {
        SCOPED_TRACE (typed);
        const auto result = typedToIndex (hiCut, typed);
        EXPECT_LT (result.code, 0);
        // untouchedIndex is the value the output is expected to still hold after the failure,
        // which shows that nothing was stored.
        EXPECT_EQ (result.index, untouchedIndex);
    }
}

// Tries every capacity from one byte up to one byte too few, then the exact size. The rows cover a
// formatted number, a label, the number that replaces a missing label, an index text and the
// exponent form.
TEST_F (VZQConverters, FailedTextConversionWritesNothing)
{
    // Exactly sized heap buffers: AddressSanitizer reports any byte written past them.
    const struct
    {
        const tVZQSpecProp* entry;
        int index;
        int mode;
        const char* expected;
    } cases[] = {
        { &delay1, 350, 2, "350 ms" },
        { &subType, 2, 2, "PingPong" },
        { &offOn, 7, 2, "7" },
        { &delay1, 350, 0, "350" },
        { &hzTera, 10000, 2, "10.0 E+15Hz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        // The terminator counts: "350 ms" needs 7 bytes, so sizes 1 to 6 must fail and 7 must
        // succeed.
        const std::size_t needed = std::strlen (c.expected) + 1;
        int index = c.index;
        const tVZQValue in { &index, 0, 0, 0, nullptr, 0, 0 };

        // Starts at 1 because capacity 0 has its own rules, which ResultCodes covers: a number
        // text is refused there, but an enumeration label returns 0.
        for (std::size_t size = 1; size < needed; ++size)
        {
            std::vector<char> buffer (size, '#');
            tVZQValue out { buffer.data(), 1, 0, c.mode, nullptr, 0, size };
            EXPECT_EQ (c.entry->axis->propCnv (c.entry, &out, &in), -1);
            // Comparing the whole buffer catches a partly written text or a stray terminator
            // inside the bounds, which a memory checker would not report.
            EXPECT_EQ (std::string (buffer.begin(), buffer.end()), std::string (size, '#'));
        }

        std::vector<char> buffer (needed, '#');
        tVZQValue out { buffer.data(), 1, 0, c.mode, nullptr, 0, needed };
        // Success returns the length without the terminator, one less than the bytes used.
        EXPECT_EQ (c.entry->axis->propCnv (c.entry, &out, &in), (int) needed - 1);
        EXPECT_STREQ (buffer.data(), c.expected);
    }
}

// Outputs other than text. Kind 0 stores an int, kind 1 a double, kind 2 a pair of doubles and
// kind 3 a single double whose meaning depends on the mode.
TEST_F (VZQConverters, NumberOutputs)
{
    int code = 0;
    // Mode 1 gives the exact step 10^4.3 = 19952.62 and mode 2 the nominal 20000. Likewise speed
    // at 7 is 10^((7 - 104)/80) = 0.0613 exactly and 0.0615 nominally.
    EXPECT_NEAR (indexToValue (hiCut, 60, 1, &code), 19952.62, 0.01);
    EXPECT_EQ (code, 0);
    EXPECT_DOUBLE_EQ (indexToValue (hiCut, 60, 2), 20000.0);
    EXPECT_NEAR (indexToValue (speed, 7, 1), 0.06131, 0.00001);
    EXPECT_DOUBLE_EQ (indexToValue (speed, 7, 2), 0.0615);
    EXPECT_DOUBLE_EQ (indexToValue (refLevel, 40, 1), -30.0);
    EXPECT_DOUBLE_EQ (indexToValue (subType, 3, 1), 3.0);

    int index = -125;
    const tVZQValue in { &index, 0, 0, 0, nullptr, 0, 0 };

    // A physical value as int rounds half away from zero.
    int rounded = 0;
    tVZQValue intOut { &rounded, 0, 0, 1, nullptr, 0, 0 };
    EXPECT_EQ (VZQ_PropCnvNumber (&inputTrim, &intOut, &in), 0);
    // -125 steps of 0.1 dB are -12.5 dB, which becomes -13 and not -12.
    EXPECT_EQ (rounded, -13);

    // Kind 3 of a physical value is the value itself.
    double value = 0.0;
    tVZQValue fixedOut { &value, 0, 3, 2, nullptr, 0, 0 };
    EXPECT_EQ (VZQ_PropCnvNumber (&inputTrim, &fixedOut, &in), 0);
    EXPECT_DOUBLE_EQ (value, -12.5);

    // An index output of kind 2 gives the index and 0.0; of kind 3, the index over 2^23.
    double pair[2] = { -1.0, -1.0 };
    tVZQValue pairOut { pair, 0, 2, 0, nullptr, 0, 0 };
    EXPECT_EQ (VZQ_PropCnvNumber (&inputTrim, &pairOut, &in), 0);
    EXPECT_DOUBLE_EQ (pair[0], -125.0);
    EXPECT_DOUBLE_EQ (pair[1], 0.0);
    tVZQValue scaledOut { &value, 0, 3, 0, nullptr, 0, 0 };
    EXPECT_EQ (VZQ_PropCnvNumber (&inputTrim, &scaledOut, &in), 0);
    // 8388608 is 2^23. Only an index is scaled like this; a physical value of the same kind was
    // stored unscaled just above.
    EXPECT_DOUBLE_EQ (value, -125.0 / 8388608.0);

    // The enumeration gives its raw value in every number form.
    int two = 2;
    const tVZQValue enumIn { &two, 0, 0, 0, nullptr, 0, 0 };
    tVZQValue enumPair { pair, 0, 2, 2, nullptr, 0, 0 };
    EXPECT_EQ (VZQ_PropCnvEnum (&subType, &enumPair, &enumIn), 0);
    EXPECT_DOUBLE_EQ (pair[0], 2.0);
    EXPECT_DOUBLE_EQ (pair[1], 0.0);
    // The enumeration applies the 2^23 scaling even with mode 1, because its value is the raw
    // number itself. This differs from the number converter, which leaves a physical value
    // unscaled.
    tVZQValue enumScaled { &value, 0, 3, 1, nullptr, 0, 0 };
    EXPECT_EQ (VZQ_PropCnvEnum (&subType, &enumScaled, &enumIn), 0);
    EXPECT_DOUBLE_EQ (value, 2.0 / 8388608.0);
    int raw = 0;
    tVZQValue enumInt { &raw, 0, 0, 2, nullptr, 0, 0 };
    EXPECT_EQ (VZQ_PropCnvEnum (&subType, &enumInt, &enumIn), 0);
    EXPECT_EQ (raw, 2);

    // A fixed-point index input: the integer over 2^23.
    double fixed = 75.0 / 8388608.0;
    const tVZQValue fixedIn { &fixed, 0, 3, 0, nullptr, 0, 0 };
    int outIndex = 0;
    tVZQValue indexOut { &outIndex, 0, 0, 0, nullptr, 0, 0 };
    EXPECT_EQ (VZQ_PropCnvNumber (&feedback, &indexOut, &fixedIn), 0);
    EXPECT_EQ (outIndex, 75);

    // As a physical value a fixed-point input stands for itself, even beyond 2^8.
    double hz300 = 300.0;
    const tVZQValue physicalIn { &hz300, 0, 3, 1, nullptr, 0, 0 };
    EXPECT_EQ (VZQ_PropCnvNumber (&hz, &indexOut, &physicalIn), 0);
    // The same kind with mode 0 would refuse 300.0, since 300 * 2^23 does not fit an int. With
    // mode 1 no scaling takes place and 300 Hz simply becomes index 300.
    EXPECT_EQ (outIndex, 300);
}

// Enumerations refuse output mode 0 with -3, so a caller that wants the raw value of a typed
// number has to ask for mode 1, as done here.
TEST_F (VZQConverters, EnumerationGivesTheRawValueOfATypedValue)
{
    // Enumerations have no index output; a typed number comes back as the raw value.
    for (int typed = subType.min; typed <= subType.max; ++typed)
    {
        double value = typed;
        const tVZQValue in { &value, 0, 1, 1, nullptr, 0, 0 };
        // Preset to the marker value, so that a converter returning 0 without writing anything
        // would still fail the comparison.
        int raw = untouchedIndex;
        tVZQValue out { &raw, 0, 0, 1, nullptr, 0, 0 };
        EXPECT_EQ (VZQ_PropCnvEnum (&subType, &out, &in), 0);
        EXPECT_EQ (raw, typed);
    }
}

// Takes each index to its exact value and back, over scales that are linear, offset, logarithmic
// and bent at a knee. The rounding to the nearest index has to absorb the floating-point error of
// both directions, so no index may drift to its neighbour.
TEST_F (VZQConverters, ExactValueRoundTripsToTheIndex)
{
    const tVZQSpecProp* const entries[] = { &delay1, &feedback, &hiCut, &eqGain, &eqBw, &speed, &decay, &refLevel, &inputTrim, &inFilter, &depth, &modSpeed, &delayTime, &kneed };

    for (const auto* entry : entries)
    {
        SCOPED_TRACE (entry->name);
        for (int index = entry->min; index <= entry->max; ++index)
        {
            int code = 0;
            const double exact = indexToValue (*entry, index, 1, &code);
            // ASSERT ends the whole test at the first failure. A broken scale would otherwise
            // report each of its steps, and some entries have thousands.
            ASSERT_EQ (code, 0) << index;
            const auto back = typedToIndex (*entry, exact);
            ASSERT_EQ (back.code, 0) << index;
            ASSERT_EQ (back.index, index) << exact;
        }
    }
}

// Goes through what a user would see: the display text is parsed back to a number and converted to
// an index. The text is rounded, so this only works while the rounding error stays below half a
// step. For hiCut, index 1 shows "22.4 Hz", and 20 * (log10(22.4) - 1.3) = 1.005 returns to 1.
TEST_F (VZQConverters, DisplayTextRoundTripsToTheIndex)
{
    // Entries whose display shows every step; coarser displays (hundredths shown with one decimal) cannot.
    const tVZQSpecProp* const entries[] = { &delay1, &feedback, &hiCut, &eqGain, &eqBw, &speed, &decay, &refLevel, &inputTrim, &inFilter, &modSpeed, &delayTime };

    for (const auto* entry : entries)
    {
        SCOPED_TRACE (entry->name);
        for (int index = entry->min; index <= entry->max; ++index)
        {
            const auto shown = indexToText (*entry, index);
            // The code of a text output is its length, so success is any value from 0 up, unlike
            // the 0 expected from number outputs.
            ASSERT_GE (shown.code, 0) << index;
            double typed = 0.0;
            // The parser has to undo the prefix as well as the unit: "61.5 mHz" becomes 0.0615,
            // from which speed finds index 7 again.
            ASSERT_TRUE (parseDisplayText (shown.text, entry->unit, typed)) << shown.text;
            // The nominal number is passed in here as a typed value without saying that it is
            // nominal, so the nearest-index rounding alone has to bridge the gap to the exact
            // step.
            const auto back = typedToIndex (*entry, typed);
            ASSERT_EQ (back.code, 0) << shown.text;
            ASSERT_EQ (back.index, index) << shown.text;
        }
    }
}
