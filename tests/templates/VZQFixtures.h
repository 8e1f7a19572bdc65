// Meta entries of every shape the converters meet, and helpers that run one conversion the way the
// editor does (index -> text into a 512-byte buffer, typed value -> index).
#pragma once

#include "templates/vzq/VZQ.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vzqtest
{
// clang-format off
//                                   name                      id  min      max      step offset axis            unit                 altUnit              labels                              scale    valueOffset knee kneeSlope flags
inline const tVZQSpecProp subType  { "Sub Type",               0,  0,       3,       1,   0,     &VZQ_AxisEnum,  &VZQ_UnitEnum,       &VZQ_UnitEnum,       "Digital\nDual\nPingPong\nReverse", 1.0,     0.0,   0.0, 0.0, 0 };
inline const tVZQSpecProp offOn    { "Switch",                 1,  0,       1,       1,   0,     &VZQ_AxisEnum,  &VZQ_UnitEnum,       &VZQ_UnitEnum,       "Off\nOn",                          1.0,     0.0,   0.0, 0.0, 0 };
// Splitting on newlines gives "Off", "", "On" and "", one label for each index 0 to 3, so indices
// 1 and 3 have empty labels in the middle and at the end of the list.
inline const tVZQSpecProp gapLabel { "Gap",                    2,  0,       3,       1,   0,     &VZQ_AxisEnum,  &VZQ_UnitEnum,       &VZQ_UnitEnum,       "Off\n\nOn\n",                      1.0,     0.0,   0.0, 0.0, 0 };
// Form feeds separate whole label sets. The first set has two labels for the three indices 0 to 2,
// so reading on for index 2 without stopping at the form feed would run into B0.
inline const tVZQSpecProp labelSets{ "Sets",                   3,  0,       2,       1,   0,     &VZQ_AxisEnum,  &VZQ_UnitEnum,       &VZQ_UnitEnum,       "A0\nA1\fB0\nB1\fC0",               1.0,     0.0,   0.0, 0.0, 0 };
// The closing form feed leaves an empty set after the first one, while A0 and A1 still cover both
// indices.
inline const tVZQSpecProp openSet  { "Open Set",               4,  0,       1,       1,   0,     &VZQ_AxisEnum,  &VZQ_UnitEnum,       &VZQ_UnitEnum,       "A0\nA1\f",                         1.0,     0.0,   0.0, 0.0, 0 };
// The enum entry with a null label pointer, as opposed to a list with empty labels.
inline const tVZQSpecProp noLabels { "No Labels",              5,  0,       9,       1,   0,     &VZQ_AxisEnum,  &VZQ_UnitEnum,       &VZQ_UnitEnum,       nullptr,                            1.0,     0.0,   0.0, 0.0, 0 };
// Ids repeat across these entries, here with gapLabel, so an id cannot serve as a lookup key.
inline const tVZQSpecProp delay1   { "Delay 1",                2,  0,       7000,    1,   0,     &VZQ_AxisLin,   &VZQ_UnitmSec,       &VZQ_UnitmSec,       nullptr,                            1.0,     0.0,   0.0, 0.0, 0x8010 };
inline const tVZQSpecProp feedback { "Feedback",               4,  0,       120,     1,   0,     &VZQ_AxisLin,   &VZQ_UnitPct,        &VZQ_UnitPct,        nullptr,                            1.0,     0.0,   0.0, 0.0, 0x8010 };
// The one entry with a step other than 1. With an offset as well, the order of the two matters: 60
// * 4 + 104 is 344, but (60 + 104) * 4 is 656.
inline const tVZQSpecProp hiCut    { "Feedback HiCut",         7,  0,       60,      4,   104,   &VZQ_AxisR80,   &VZQ_UnitHz,         &VZQ_UnitHz,         nullptr,                            1.0,     0.0,   0.0, 0.0, 0 };
inline const tVZQSpecProp eqGain   { "Feedback EQ Gain",       11, -20,     20,      1,   0,     &VZQ_AxisLin,   &VZQ_UnitdBGain,     &VZQ_UnitGain,       nullptr,                            1.0,     0.0,   0.0, 0.0, 0x8010 };
inline const tVZQSpecProp eqBw     { "Feedback EQ BW",         12, 10,      1000,    1,   0,     &VZQ_AxisLin,   &VZQ_UnitNull,       &VZQ_UnitNull,       nullptr,                            0.01,    0.0,   0.0, 0.0, 0x8012 };
// Combines a nonzero minimum, a negative offset and an alternative unit that differs from the main
// one. Index plus offset runs from -97 to 104 and so crosses zero.
inline const tVZQSpecProp speed    { "Speed",                  4,  7,       208,     1,   -104,  &VZQ_AxisR80,   &VZQ_UnitHz,         &VZQ_UnitBpm,        nullptr,                            1.0,     0.0,   0.0, 0.0, 0 };
inline const tVZQSpecProp decay    { "Decay",                  0,  20,      20000,   1,   0,     &VZQ_AxisLin,   &VZQ_UnitSec,        &VZQ_UnitSec,        nullptr,                            0.001,   0.0,   0.0, 0.0, 0x8013 };
// The one entry with a nonzero valueOffset. The scale of 0.5 makes the order of the two visible:
// 100 * 0.5 - 50 is 0, but (100 - 50) * 0.5 is 25.
inline const tVZQSpecProp refLevel { "Ref Level",              11, 0,       100,     1,   0,     &VZQ_AxisLin,   &VZQ_UnitdBGain,     &VZQ_UnitGain,       nullptr,                            0.5,     -50.0, 0.0, 0.0, 0x8011 };
inline const tVZQSpecProp inputTrim{ "Input Trim",             20, -240,    240,     1,   0,     &VZQ_AxisLin,   &VZQ_UnitdBGain,     &VZQ_UnitdBGain,     nullptr,                            0.1,     0.0,   0.0, 0.0, 0x8011 };
inline const tVZQSpecProp inFilter { "Input Filter First",     3,  0,       136,     1,   104,   &VZQ_AxisR80,   &VZQ_UnitHz,         &VZQ_UnitHz,         nullptr,                            1.0,     0.0,   0.0, 0.0, 0 };
inline const tVZQSpecProp depth    { "Depth 1",                5,  0,       10000,   1,   0,     &VZQ_AxisLin,   &VZQ_UnitPct,        &VZQ_UnitPct,        nullptr,                            0.01,    0.0,   0.0, 0.0, 0x8011 };
// The scale is a float widened to double, about 0.00999999978, so 1000 steps come to slightly less
// than 10. eqBw has the same limits with a double 0.01 for contrast.
inline const tVZQSpecProp modSpeed { "Delay Mod Speed",        6,  10,      1000,    1,   0,     &VZQ_AxisLin,   &VZQ_UnitHz,         &VZQ_UnitHz,         nullptr,                            (double) 0.01f, 0.0, 0.0, 0.0, 0x8012 };
// Widening 0.1f gives about 0.1000000015, an error that grows with the index: 99999 steps come to
// about 9999.90015 instead of 9999.9.
inline const tVZQSpecProp delayTime{ "Delay Time",             7,  0,       99999,   1,   0,     &VZQ_AxisLin,   &VZQ_UnitmSec,       &VZQ_UnitmSec,       nullptr,                            (double) 0.1f, 0.0, 0.0, 0.0, 0x8011 };
// The one entry with a knee, placed at the middle of its limits so that indices fall on both sides
// of it.
inline const tVZQSpecProp kneed    { "Kneed",                  8,  0,       100,     1,   0,     &VZQ_AxisLin,   &VZQ_UnitNull,       &VZQ_UnitNull,       nullptr,                            1.0,     0.0,   50.0, 2.0, 0x8010 };
// Both unit pointers are null, unlike eqBw, which points to a real VZQ_UnitNull object.
// parseDisplayText dereferences its unit, so it must not be given these.
inline const tVZQSpecProp noUnit   { "No Unit",                9,  0,       100,     1,   0,     &VZQ_AxisLin,   nullptr,             nullptr,             nullptr,                            1.0,     0.0,   0.0, 0.0, 0 };
// Plain linear frequencies at several scales, for the formatter's engineering notation.
inline const tVZQSpecProp hz       { "Hz x1",                  0,  INT_MIN, INT_MAX, 1,   0,     &VZQ_AxisLin,   &VZQ_UnitHz,         &VZQ_UnitHz,         nullptr,                            1.0,     0.0,   0.0, 0.0, 0 };
inline const tVZQSpecProp hzHalf   { "Hz x0.5",                0,  INT_MIN, INT_MAX, 1,   0,     &VZQ_AxisLin,   &VZQ_UnitHz,         &VZQ_UnitHz,         nullptr,                            0.5,     0.0,   0.0, 0.0, 0 };
inline const tVZQSpecProp hzMicro  { "Hz x0.0001",             0,  INT_MIN, INT_MAX, 1,   0,     &VZQ_AxisLin,   &VZQ_UnitHz,         &VZQ_UnitHz,         nullptr,                            0.0001,  0.0,   0.0, 0.0, 0 };
// Index 1000 is already 1e15 Hz, beyond T, the largest prefix parseDisplayText knows.
inline const tVZQSpecProp hzTera   { "Hz x1e12",               0,  INT_MIN, INT_MAX, 1,   0,     &VZQ_AxisLin,   &VZQ_UnitHz,         &VZQ_UnitHz,         nullptr,                            1e12,    0.0,   0.0, 0.0, 0 };
// clang-format on

inline constexpr std::size_t callerBufferSize = 512;

struct TextResult
{
    int code = 0;
    std::string text;
    const tVZQUnit* unitWritten = nullptr;
};

// Index -> display text as the editor asks for it; mode, format, unit-name form and display unit may vary.
inline TextResult indexToText (const tVZQSpecProp& entry, int index, int mode = 2, int format = 0, int kind = 0, const tVZQUnit* unit = nullptr)
{
    int value = index;
    const tVZQValue in { &value, 0, 0, 0, nullptr, 0, 0 };
    // On the heap at its exact size, so that AddressSanitizer sees any write past it.
    std::vector<char> buffer (callerBufferSize);
    // Seeds the buffer so that a conversion that reports success without writing shows this text
    // instead of an empty string.
    std::strcpy (buffer.data(), VZQ_String_Error);
    tVZQValue out { buffer.data(), 1, kind, mode, unit, format, buffer.size() };
    const int code = entry.axis->propCnv (&entry, &out, &in);
    // The unit is read back after the call, so it shows any change the converter made to it, and
    // otherwise the caller's own argument.
    TextResult result { code, {}, out.unit };
    // A negative code leaves text empty, which keeps the seeded text from passing for a result.
    if (code >= 0)
        result.text = buffer.data();
    return result;
}

struct IndexResult
{
    int code = 0;
    int index = 0;
};

// Marks an index the converter never wrote. It is a legal index for the entries with INT_MIN to
// INT_MAX limits, so check the code there too.
inline constexpr int untouchedIndex = -123456;

// A typed physical value -> index, as the model's step-value parser asks for it.
inline IndexResult typedToIndex (const tVZQSpecProp& entry, double typed, const tVZQUnit* unit = nullptr, int mode = 1)
{
    double value = typed;
    const tVZQValue in { &value, 0, 1, mode, unit, 0, 0 };
    int index = untouchedIndex;
    tVZQValue out { &index, 0, 0, 0, nullptr, 0, 0 };
    const int code = entry.axis->propCnv (&entry, &out, &in);
    return { code, index };
}

// The exact (mode 1) or nominal (mode 2) physical value of an index, in the entry's own unit.
inline double indexToValue (const tVZQSpecProp& entry, int index, int mode, int* code = nullptr)
{
    int value = index;
    const tVZQValue in { &value, 0, 0, 0, nullptr, 0, 0 };
    // An implausible start value that shows when nothing was written; it is returned whatever the
    // code says.
    double result = -1.0e99;
    tVZQValue out { &result, 0, 1, mode, nullptr, 0, 0 };
    const int c = entry.axis->propCnv (&entry, &out, &in);
    if (code != nullptr)
        *code = c;
    return result;
}

// Reads a display text back into a physical value in the unit it names: the number, a space, an
// optional SI prefix and the unit's short name.
inline bool parseDisplayText (const std::string& text, const tVZQUnit* unit, double& value)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Writes straight into the caller's value, so a later false return can leave the unscaled
    // number there. from_chars ignores the locale and rejects a leading plus sign or space.
    const auto parsed = std::from_chars (begin, end, value);
    if (parsed.ec != std::errc() || parsed.ptr == end || *parsed.ptr != ' ')
        return false;

    const std::string_view rest (parsed.ptr + 1, (std::size_t) (end - parsed.ptr - 1));
    const std::string_view names = unit->names;
    // The short name ends at the first newline or form feed, or is the whole string if there is
    // neither.
    const std::string_view name = names.substr (0, names.find_first_of ("\n\f"));
    // Tested before the prefixes, so a unit name that itself begins with a prefix letter is not
    // split.
    if (rest == name)
        return true;

    const std::string_view prefixes = "afpnum kMGT";
    const auto position = prefixes.find (rest.empty() ? '?' : rest[0]);
    // The size test must come first: it guarantees at least one character, without which substr(1)
    // would throw.
    if (rest.size() != name.size() + 1 || rest.substr (1) != name || position == std::string_view::npos)
        return false;

    // The space at position 6 stands for a factor of 1. For "1.5 kHz", k is at 7, giving 1.5 *
    // 10^3 = 1500. The cast comes before the subtraction because position is unsigned and m, at 5,
    // would wrap around instead of giving -1.
    value *= std::pow (10.0, 3 * ((int) position - 6));
    return true;
}
} // namespace vzqtest
