// The entry shapes of the meta tables: the numeric columns that every entry of one kind shares. A table
// row adds only its name, id and index range to its shape, which keeps the rows short and makes a
// parameter's kind visible at a glance.
#pragma once

#include "templates/vzq/VZQ.h"

#include <cstddef>

// This is an aggregate filled by position, so the field order must match the columns of the shape
// rows below. ranged and choice copy the fields one by one into a table row; a new field has no
// effect until both pass it on.
struct MetaShape
{
    // Every shape has 1 here except cutoff with 4, which is its sole difference from cutoffFine.
    int stepFactor;
    // Non-zero just in the shapes on VZQ_AxisR80: 104 for both cutoffs and -104 for speed.
    int offset;
    // The axis and unit pointers refer to objects with static storage. Rows copy the pointers, so
    // many rows share one axis or unit object.
    const tVZQAxis* axis;
    const tVZQUnit* unit;
    // Repeats unit where a shape has no second unit. Otherwise it separates near twins:
    // levelHalfDb and gainHalfDb differ in nothing but this field, as do levelTenthDb and
    // gainTenthDb.
    const tVZQUnit* altUnit;
    double scale;
    // Zero in every shape but gainHalfDbCentred.
    double valueOffset;
    // Read 0x8012 as bit 15, one digit of width and two decimals. The shapes with 0 leave bit 15
    // clear, so their entry's own format does not apply.
    int flags;
};

namespace MetaShapes
{
// Display format words: bit 15 lets the entry's own format apply in its own unit; the low bits give one
// digit of width and 0 to 3 decimals.
// clang-format off
//                                                    stepFactor  offset  axis           unit              altUnit           scale                        valueOffset  flags
inline constexpr MetaShape enumeration              { 1,          0,      &VZQ_AxisEnum, &VZQ_UnitEnum,    &VZQ_UnitEnum,    1.0,                         0.0,         0 };
// Shows one decimal, where levelDbWhole shows none with otherwise equal columns.
inline constexpr MetaShape levelDb                  { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitdBGain,  &VZQ_UnitdBGain,  1.0,                         0.0,         0x8011 };
inline constexpr MetaShape percent                  { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitPct,     &VZQ_UnitPct,     1.0,                         0.0,         0x8010 };
inline constexpr MetaShape number                   { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitNull,    &VZQ_UnitNull,    1.0,                         0.0,         0x8010 };
inline constexpr MetaShape gainDb                   { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitdBGain,  &VZQ_UnitGain,    1.0,                         0.0,         0x8010 };
inline constexpr MetaShape cutoff                   { 4,          104,    &VZQ_AxisR80,  &VZQ_UnitHz,      &VZQ_UnitHz,      1.0,                         0.0,         0 };
inline constexpr MetaShape milliseconds             { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitmSec,    &VZQ_UnitmSec,    1.0,                         0.0,         0x8010 };
// The decimals are chosen apart from the scale: this shape shows one with a scale of 0.01, while
// percentHundredthsFine shows two with the same scale.
inline constexpr MetaShape percentHundredths        { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitPct,     &VZQ_UnitPct,     0.01,                        0.0,         0x8011 };
inline constexpr MetaShape gainHalfDb               { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitdBGain,  &VZQ_UnitGain,    0.5,                         0.0,         0x8011 };
inline constexpr MetaShape millisecondsThousandths  { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitmSec,    &VZQ_UnitmSec,    0.001,                       0.0,         0x8011 };
inline constexpr MetaShape numberHundredths         { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitNull,    &VZQ_UnitNull,    0.01,                        0.0,         0x8012 };
inline constexpr MetaShape numberOneDecimal         { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitNull,    &VZQ_UnitNull,    1.0,                         0.0,         0x8011 };
inline constexpr MetaShape percentPlain             { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitPct,     &VZQ_UnitNull,    1.0,                         0.0,         0 };
inline constexpr MetaShape levelHalfDb              { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitdBGain,  &VZQ_UnitdBGain,  0.5,                         0.0,         0x8011 };
inline constexpr MetaShape speed                    { 1,          -104,   &VZQ_AxisR80,  &VZQ_UnitHz,      &VZQ_UnitBpm,     1.0,                         0.0,         0 };
inline constexpr MetaShape gainTenthDb              { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitdBGain,  &VZQ_UnitGain,    0.1,                         0.0,         0x8011 };
inline constexpr MetaShape linearGain               { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitGain,    &VZQ_UnitGain,    1.0,                         0.0,         0x8010 };
inline constexpr MetaShape seconds                  { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitSec,     &VZQ_UnitSec,     0.001,                       0.0,         0x8013 };
inline constexpr MetaShape levelTenthDb             { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitdBGain,  &VZQ_UnitdBGain,  0.1,                         0.0,         0x8011 };
inline constexpr MetaShape cutoffFine               { 1,          104,    &VZQ_AxisR80,  &VZQ_UnitHz,      &VZQ_UnitHz,      1.0,                         0.0,         0 };
inline constexpr MetaShape numberTenths             { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitNull,    &VZQ_UnitNull,    0.1,                         0.0,         0x8011 };
inline constexpr MetaShape numberThousandths        { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitNull,    &VZQ_UnitNull,    0.001,                       0.0,         0x8013 };
inline constexpr MetaShape percentTenths            { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitPct,     &VZQ_UnitPct,     0.1,                         0.0,         0x8011 };
inline constexpr MetaShape levelDbWhole             { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitdBGain,  &VZQ_UnitdBGain,  1.0,                         0.0,         0x8010 };
inline constexpr MetaShape hertz                    { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitHz,      &VZQ_UnitHz,      1.0,                         0.0,         0x8010 };
inline constexpr MetaShape percentHundredthsFine    { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitPct,     &VZQ_UnitPct,     0.01,                        0.0,         0x8012 };
inline constexpr MetaShape secondsHundredths        { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitSec,     &VZQ_UnitSec,     0.01,                        0.0,         0x8013 };
inline constexpr MetaShape millisecondsTenths       { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitmSec,    &VZQ_UnitmSec,    0.1,                         0.0,         0x8011 };
inline constexpr MetaShape millisecondsOneDecimal   { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitmSec,    &VZQ_UnitmSec,    1.0,                         0.0,         0x8011 };
inline constexpr MetaShape gainDbOneDecimal         { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitdBGain,  &VZQ_UnitGain,    1.0,                         0.0,         0x8011 };
// The cast keeps the single precision value, about 0.00999999978, which is not the double 0.01.
// Writing plain 0.01 would change the stored scale.
inline constexpr MetaShape hertzHundredths          { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitHz,      &VZQ_UnitHz,      static_cast<double> (0.01f), 0.0,         0x8012 };
// Equal to gainHalfDb except for the value offset of -50.0.
inline constexpr MetaShape gainHalfDbCentred        { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitdBGain,  &VZQ_UnitGain,    0.5,                         -50.0,       0x8011 };
// Differs from millisecondsTenths just in the rounding of its scale: 0.1f widens to about
// 0.1000000015, so merging the two shapes would alter one of them.
inline constexpr MetaShape millisecondsTenthsSingle { 1,          0,      &VZQ_AxisLin,  &VZQ_UnitmSec,    &VZQ_UnitmSec,    static_cast<double> (0.1f),  0.0,         0x8011 };
// clang-format on

// Number of labels in a list; a trailing line feed ends the last label and adds none.
template <std::size_t size>
constexpr int labelCount (const char (&labels)[size])
{
    // A string literal's array bound counts the terminator: "Off\nOn" has size 7 and length 6.
    constexpr auto length = size - 1; // without the terminating zero
    // Besides giving an empty list no labels, this return protects the last line, where length - 1
    // would wrap round for an unsigned zero and index far outside the array.
    if (length == 0)
        return 0;

    // Labels are separated by line feeds, so there is one more label than separators: "Off\nOn"
    // has one line feed and gives 2.
    int count = 1;
    for (std::size_t i = 0; i < length; ++i)
        if (labels[i] == '\n')
            ++count;

    // One trailing line feed is discounted. "4 Order\n6 Order\n8 Order\n" counts to 4 and returns
    // 3; a second trailing line feed would still count as an empty label.
    return labels[length - 1] == '\n' ? count - 1 : count;
}

// Builds a numeric row from its own four values and a shape. The range is taken as given, without
// checking that min is at most max.
constexpr tVZQSpecProp ranged (const char* name, int id, int min, int max, const MetaShape& shape)
{
    // The initialisers are positional, so their order must follow tVZQSpecProp. The nullptr stands
    // where choice puts its label list, which is how a numeric row differs from an enumeration.
    return { name, id, min, max, shape.stepFactor, shape.offset, shape.axis, shape.unit, shape.altUnit, nullptr, shape.scale, shape.valueOffset, 0.0, 0.0, shape.flags };
}

// An enumeration runs over all its labels, from 0.
template <std::size_t size>
constexpr tVZQSpecProp choice (const char* name, int id, const char (&labels)[size])
{
    const auto& shape = enumeration;
    // The highest index is derived from the list, so adding a label widens the range by itself:
    // offOn gives 0 to 1 and eqSlope 0 to 3. The row keeps a pointer to the labels, not a copy, so
    // the array must outlive the table. An empty list would give a maximum of -1.
    return { name, id, 0, labelCount (labels) - 1, shape.stepFactor, shape.offset, shape.axis, shape.unit, shape.altUnit, labels, shape.scale, shape.valueOffset, 0.0, 0.0, shape.flags };
}

constexpr tVZQSpecProp endOfTable()
{
    // The end is marked by a null name and id -1. The axis and unit pointers are null as well, so
    // a walk over a table has to test for this row before it follows them.
    return { nullptr, -1, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0.0, 0.0, 0.0, 0.0, 0 };
}
} // namespace MetaShapes
