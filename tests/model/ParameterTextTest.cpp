// Display texts of step values and typed texts read back into steps, through real meta entries of the
// shipped tables (fixture entries only where no shipped entry has the shape a case needs).
#include "model/ParameterText.h"

#include "templates/meta/MetaLabels.h"
#include "templates/meta/MetaTableRegistry.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace
{
// The first entry of the shipped tables with the name that fits; null when there is none.
template <typename Fits>
const tVZQSpecProp* shippedEntry (const char* name, Fits&& fits)
{
    for (const auto& table : allMetaTables())
        for (int i = 0; i < table.count; ++i)
            if (std::string (table.entries[i].name) == name && fits (table.entries[i]))
                return table.entries + i;

    return nullptr;
}

const tVZQSpecProp* shippedEntry (const char* name, const tVZQUnit& unit)
{
    return shippedEntry (name, [&unit] (const tVZQSpecProp& e)
                         { return e.unit == &unit; });
}

const tVZQSpecProp* shippedEntry (const char* name, const char* labels)
{
    return shippedEntry (name, [labels] (const tVZQSpecProp& e)
                         { return e.labels == labels; });
}

// The entries the cases use, each checked for the shape the cases rely on.
struct Entries
{
    const tVZQSpecProp* onOff = shippedEntry ("Enable", MetaLabels::offOn); // Off, On
    const tVZQSpecProp* slope = shippedEntry ("Flt Lo Slope", MetaLabels::eqSlope); // 3 to 12 dB/oct
    const tVZQSpecProp* crossover = shippedEntry ("X-Over Low", MetaLabels::crossoverFrequency); // Off, 25, 32 ...
    const tVZQSpecProp* barTempo = shippedEntry ("Bar 1 tempo", MetaLabels::barTempo); // 1, 1/2D, 1/2 ...
    const tVZQSpecProp* harmony = shippedEntry ("1. Harmony", MetaLabels::harmonyStep); // -1 Oct, -8 ... 8, +1 Oct
    const tVZQSpecProp* bandwidth = shippedEntry ("Flt Lo BW", VZQ_UnitNull); // 0.10 to 10.00, no unit
    const tVZQSpecProp* modSpeed = shippedEntry ("Delay Mod Speed", VZQ_UnitHz); // 0.10 to 10.00 Hz
    const tVZQSpecProp* frequency = shippedEntry ("Freq", VZQ_UnitHz); // 20 to 20000 Hz
    const tVZQSpecProp* cutoff = shippedEntry ("FB HiCut", VZQ_UnitHz); // preferred numbers
    const tVZQSpecProp* delayTime = shippedEntry ("Delay Time", VZQ_UnitmSec); // 0 to 7000 ms
    const tVZQSpecProp* decay = shippedEntry ("Decay", VZQ_UnitSec); // 0.020 to 20.000 s

    Entries()
    {
        for (const auto* entry : { onOff, slope, crossover, barTempo, harmony, bandwidth, modSpeed, frequency, cutoff, delayTime, decay })
            EXPECT_NE (entry, nullptr);

        TXT_Init();
    }
};

struct TypedCase
{
    const tVZQSpecProp* entry;
    std::string text;
    bool taken;
    int step; // after the call, which starts from -99
};

void expectTyped (const std::vector<TypedCase>& cases)
{
    for (const auto& c : cases)
    {
        int step = -99;
        EXPECT_EQ (ParameterText::stepFromTypedText (c.entry, juce::String::fromUTF8 (c.text.c_str()), step), c.taken) << (c.entry != nullptr ? c.entry->name : "no entry") << " \"" << c.text.substr (0, 20) << "\"";
        EXPECT_EQ (step, c.step) << (c.entry != nullptr ? c.entry->name : "no entry") << " \"" << c.text.substr (0, 20) << "\"";
    }
}

std::vector<TypedCase> numericCases (const Entries& e)
{
    return {
        { e.modSpeed, "1,5", true, 150 },
        { e.modSpeed, "1.5", true, 150 },
        { e.modSpeed, "1,5,5", true, 150 },
        { e.modSpeed, " 1.5 Hz", true, 150 },
        { e.modSpeed, "1.5 kHz", true, 150 }, // a space before the prefix: not scaled
        { e.frequency, "2k", true, 2000 },
        { e.frequency, "2K", true, 2000 },
        { e.frequency, "2000m", true, 20 }, // 2 Hz, below the range
        { e.delayTime, "250ms", true, 250 },
        { e.delayTime, "250m", true, 250 },
        { e.delayTime, "250", true, 250 },
        { e.decay, "250m", true, 250 },
        { e.decay, "0.5s", true, 500 },
        { e.delayTime, "99999", true, 7000 },
        { e.delayTime, "-5", true, 0 },
        { e.delayTime, "1e3", true, 1000 },
        { e.delayTime, "abc", false, -99 },
        { e.delayTime, "", false, -99 },
        { e.delayTime, "-", false, -99 },
        { e.delayTime, "nan", false, -99 },
        { e.delayTime, "1e999", false, -99 },
        { e.delayTime, std::string (10000, '9'), false, -99 },
        { e.delayTime, "1e300k", false, -99 }, // finite when read, not a step the converter can give
        { e.cutoff, "0", false, -99 }, // no preferred number at 0 Hz
        { e.cutoff, "-5", false, -99 },
        { nullptr, "5", false, -99 },
    };
}
} // namespace

TEST (ParameterText, ReadsDecimalNumbersWhateverTheLocale)
{
    struct Case
    {
        std::string text;
        std::optional<double> number;
    };

    const Case cases[] = {
        { "12.5", 12.5 },
        { "  -3e2x", -300.0 },
        { "+.5", 0.5 },
        { "5.", 5.0 },
        { "1e", 1.0 },
        { "1e+", 1.0 },
        { "1.5.5", 1.5 },
        { "1,5", 1.0 },
        { "0x1p3", 0.0 },
        { "abc", 0.0 },
        { "", 0.0 },
        { "-", 0.0 },
        { ".", 0.0 },
        { "nan", 0.0 },
        { "inf", 0.0 },
        { "1e999", std::nullopt },
        { "-1e999", std::nullopt },
        { std::string (10000, '9'), std::nullopt },
        { "0." + std::string (10000, '0') + "1", std::nullopt }, // below the smallest double
        { "0." + std::string (300, '0') + "1", 1e-301 },
    };

    for (const auto& c : cases)
    {
        const auto number = ParameterText::readDecimalNumber (c.text);
        EXPECT_EQ (number.has_value(), c.number.has_value()) << c.text.substr (0, 20);

        if (number.has_value() && c.number.has_value())
        {
            EXPECT_DOUBLE_EQ (*number, *c.number) << c.text.substr (0, 20);
        }
    }
}

TEST (ParameterText, DisplayTextIsSplitByTheEntrysUnit)
{
    const Entries e;

    struct Case
    {
        const tVZQSpecProp* entry;
        int step;
        const char* display;
        const char* value;
        const char* unit;
    };

    const Case cases[] = {
        { e.onOff, 0, "Off", "Off", "" },
        { e.slope, 3, "12 dB/oct", "12", "dB/oct" },
        { e.harmony, 0, "-1 Oct", "-1", "Oct" },
        { e.modSpeed, 150, "1.50 Hz", "1.50", "Hz" },
        { e.delayTime, 250, "250 ms", "250", "ms" },
        { e.bandwidth, 150, "1.50 ", "1.50 ", "" }, // the null unit: the whole text, never split
    };

    for (const auto& c : cases)
    {
        const auto display = ParameterText::displayTextOfStep (c.entry, c.step);
        EXPECT_EQ (display, c.display) << c.entry->name;

        juce::String value = "stale", unit = "stale";
        ParameterText::splitDisplayText (*c.entry, display, value, unit);
        EXPECT_EQ (value, c.value) << c.entry->name;
        EXPECT_EQ (unit, c.unit) << c.entry->name;
    }

    // A step the converter refuses, and no entry at all, give the empty text.
    EXPECT_EQ (ParameterText::displayTextOfStep (e.cutoff, std::numeric_limits<int>::max()), "");
    EXPECT_EQ (ParameterText::displayTextOfStep (nullptr, 0), "");
}

TEST (ParameterText, TypedNumbersGoBackThroughTheConverter)
{
    const Entries e;
    expectTyped (numericCases (e));
}

TEST (ParameterText, TypedNumbersIgnoreADecimalCommaLocale)
{
    const Entries e;

    // Puts the C library's locale back however the test ends.
    struct SavedLocale
    {
        ~SavedLocale() { std::setlocale (LC_ALL, name.c_str()); }
        std::string name;
    };

    const char* const previous = std::setlocale (LC_ALL, nullptr);
    const SavedLocale saved { previous != nullptr ? previous : "C" };
    bool german = false;

    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "de_DE" })
        if (! german && std::setlocale (LC_ALL, name) != nullptr)
            german = true;

    if (! german)
        GTEST_SKIP() << "no German locale installed (install de_DE.UTF-8 or point LOCPATH at a generated one)";

    ASSERT_EQ (std::strtod ("1.5", nullptr), 1.0) << "the locale should read a decimal comma";
    expectTyped (numericCases (e));
}

TEST (ParameterText, TypedEnumerationsPickTheirLabel)
{
    const Entries e;

    // Shapes no shipped entry has: a range past the labels, and an empty range.
    auto pastLabels = *e.onOff;
    pastLabels.max = 5;
    auto emptyRange = *e.slope;
    emptyRange.min = 3;
    emptyRange.max = 1;

    expectTyped ({
        { e.onOff, "off", true, 0 },
        { e.onOff, "ON", true, 1 },
        { e.onOff, "maybe", false, -99 },
        { e.onOff, "", false, -99 },
        { e.slope, "10 dB/oct", true, 2 }, // 9 dB/oct: distance 1 beats 2
        { e.slope, "7 dB/oct", true, 1 },
        { e.slope, "99 dB/oct", true, 3 },
        { e.slope, "12 DB/OCT", false, -99 }, // units compare case-sensitively
        { e.slope, "12", true, 3 },
        { e.slope, "1e999 dB/oct", false, -99 },
        { e.crossover, "25", true, 1 },
        { e.crossover, "7", false, 0 }, // nearest is Off, but not taken
        { e.crossover, "28", false, 1 },
        { e.crossover, "1e999", false, -99 },
        { e.barTempo, "1/4", true, 0 }, // "1", "1/2D", "1/4T" all read 1: the lowest index wins
        { e.harmony, "1 Oct", true, 16 }, // the labels between the first and the last "Oct" compete
        { &pastLabels, "1", false, -99 },
        { &pastLabels, "On", false, -99 },
        { &emptyRange, "3", false, -1 },
        { &emptyRange, "abc", false, -99 },
        { &emptyRange, "3 dB/oct", true, 3 }, // a unit's pick is clamped: min wins
    });
}
