/*
 * Converts between a parameter's integer step and the text a user sees or types. Towards the
 * display, the entry's axis converter writes the text and splitDisplayText cuts it into value and
 * unit. Typed text goes the other way: stepFromTypedText chooses between a search through the
 * entry's labels and a numeric conversion by the same axis converter. Numbers on both typed paths
 * are read by readDecimalNumber, which does not depend on the locale. A false result means the
 * text is not accepted, yet the label search may have changed step by then.
 */
#include "model/ParameterText.h"

#include "model/DataModel.h"
#include "model/EffectRecords.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr char digits[] = "0123456789";

bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace (char c)
{
    // The range from tab to carriage return takes in line feed, vertical tab and form feed as
    // well.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view namesOf (const tVZQUnit* unit)
{
    return unit != nullptr && unit->names != nullptr ? std::string_view (unit->names) : std::string_view();
}

// Unit names and tags are ASCII.
bool containsIgnoringCase (std::string_view text, std::string_view part)
{
    const auto lower = [] (char c)
    { return c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c; };

    return std::search (text.begin(), text.end(), part.begin(), part.end(), [&lower] (char a, char b)
                        { return lower (a) == lower (b); })
           != text.end();
}

// A unit that is milliseconds: a typed "m" then names the unit itself, not a thousandth of it.
bool isMilliseconds (const tVZQUnit* unit)
{
    if (unit == nullptr || unit->dimension == nullptr || unit->dimension->name == nullptr)
        return false;

    const std::string_view dimension (unit->dimension->name);
    // The length test turns the search for "Time" into a comparison of the whole name that ignores
    // case.
    return containsIgnoringCase (namesOf (unit), "ms")
           && dimension.size() == 4 && containsIgnoringCase (dimension, "Time")
           && containsIgnoringCase (namesOf (unit->dimension->baseUnit), "Seconds");
}

// A step clamped into the entry's range; when min exceeds max, min wins, as the value writer does.
int clampToRange (const tVZQSpecProp& entry, int step)
{
    // With min 5 and max 3, step 4 becomes 3 and then 5.
    return juce::jmax (juce::jmin (step, entry.max), entry.min);
}

std::optional<double> numberOf (const juce::String& text)
{
    // Text that does not begin with a number reads as 0, so a label such as "Off" takes part in
    // the nearest-label search as 0. Empty results come from numbers outside the double range.
    return ParameterText::readDecimalNumber (text.toStdString());
}

struct Label
{
    juce::String value;
    juce::String unit;
};

// The entry's labels split like display texts, in step order, up to the first empty one.
std::vector<Label> labelTable (const tVZQSpecProp& entry)
{
    std::vector<Label> table;
    auto rest = entry.labels != nullptr ? stringFromLatin1 (entry.labels) : juce::String();

    for (;;)
    {
        const auto lineEnd = rest.indexOfChar ('\n');
        Label label;
        DataModel::splitEnumDisplayValueIntoValueAndUnit (lineEnd < 0 ? rest : rest.substring (0, lineEnd), label.value, label.unit);

        if (label.value.isEmpty())
            break;

        table.push_back (label);

        if (lineEnd < 0)
            break;

        // Runs of line breaks count as one, so a blank line between two labels neither ends the
        // table nor takes up a step.
        rest = rest.substring (lineEnd + 1).trimCharactersAtStart ("\n");
    }

    return table;
}

// The label in [from, to] nearest in number to target, the lower index on equal distance; false when
// none of them reads as a number.
bool findNearestLabel (const std::vector<Label>& table, int from, int to, double target, int& index, double& distance)
{
    index = -1;

    for (int i = from; i <= to; ++i)
    {
        const auto number = numberOf (table[static_cast<std::size_t> (i)].value);

        if (! number.has_value())
            continue;

        const auto d = std::fabs (*number - target);

        // The index test keeps distance from being read before it is set. The strict comparison
        // keeps the earlier label on a tie: for 15 between 10 and 20, the 10 stays.
        if (index < 0 || d < distance)
        {
            index = i;
            distance = d;
        }
    }

    return index >= 0;
}

bool enumStepFromTypedText (const tVZQSpecProp& entry, const juce::String& text, int& step)
{
    if (text.isEmpty())
        return false;

    const auto table = labelTable (entry);
    const auto size = static_cast<int> (table.size());

    if (size == 0)
        return false;

    // Typed text is split by the same function as the labels, so values and units compare like
    // with like.
    juce::String typedValue, typedUnit;
    DataModel::splitEnumDisplayValueIntoValueAndUnit (text, typedValue, typedUnit);

    int index = -1;
    double distance = 0.0;

    if (typedUnit.isNotEmpty())
    {
        // First and last label with the typed unit. If the units run ms, ms, s, s, a text in s is
        // matched against indices 2 to 3. Units must match exactly, including case.
        int first = -1;
        int last = -1;

        for (int i = 0; i < size; ++i)
        {
            if (table[static_cast<std::size_t> (i)].unit == typedUnit)
            {
                first = first < 0 ? i : first;
                last = i;
            }
        }

        const auto typedNumber = numberOf (typedValue);

        if (first < 0 || ! typedNumber.has_value() || ! findNearestLabel (table, first, last, *typedNumber, index, distance))
            return false;

        // The search covered the table, not the entry's range, so the index may lie outside it.
        // The nearest label is accepted here even when the number differs.
        step = clampToRange (entry, index);
        return true;
    }

    // Without a unit the whole range must have labels.
    if (entry.min <= entry.max && (entry.min < 0 || entry.max >= size))
        return false;

    if (text.containsAnyOf (digits))
    {
        // An inverted range passes the label check above untested and has no steps to search.
        if (entry.min > entry.max)
        {
            step = -1;
            return false;
        }

        const auto typedNumber = numberOf (typedValue);

        if (! typedNumber.has_value() || ! findNearestLabel (table, entry.min, entry.max, *typedNumber, index, distance))
            return false;

        // A number between labels still moves the control to the nearest one, but is not taken.
        step = index;
        // With labels 10, 20 and 40, typing 25 sets step to the 20 and returns false; typing 20
        // returns true. Exact comparison works because both numbers come from the same reader.
        return distance == 0.0;
    }

    if (entry.min > entry.max)
        return false;

    for (int i = entry.min; i <= entry.max; ++i)
    {
        // Case is ignored, and the first matching label wins.
        if (table[static_cast<std::size_t> (i)].value.equalsIgnoreCase (typedValue))
        {
            step = i;
            return true;
        }
    }

    return false;
}

bool numericStepFromTypedText (const tVZQSpecProp& entry, const juce::String& text, int& step)
{
    if (! text.containsAnyOf (digits) || entry.axis == nullptr || entry.axis->propCnv == nullptr)
        return false;

    const auto typed = text.replaceCharacter (',', '.');
    // The number ends at the last digit or point, and the character directly after it decides the
    // scale: "2.5k" becomes 2500. An empty suffix yields a zero character and no scaling.
    const auto numberEnd = typed.lastIndexOfAnyOf ("0123456789.") + 1;
    const auto suffix = typed.substring (numberEnd);
    auto number = numberOf (typed.substring (0, numberEnd));

    if (! number.has_value())
        return false;

    const auto scale = juce::CharacterFunctions::toLowerCase (suffix[0]);

    // "20m" means 0.02, except where the unit is milliseconds, where it stays 20.
    if (scale == 'k')
        *number *= 1000.0;
    else if (scale == 'm' && ! isMilliseconds (entry.unit))
        *number /= 1000.0;

    // The converter refuses what it cannot place (a value that is not finite, zero or less on a
    // preferred-number axis): the typed text is then refused too, so nothing is written.
    int converted = 0;
    tVZQValue in { &*number, 0, 1, 1, nullptr, 0, 0 };
    tVZQValue out { &converted, 0, 0, 0, nullptr, 0, 0 };

    if (entry.axis->propCnv (&entry, &out, &in) < 0)
        return false;

    // The converter's result may lie beyond the entry's limits, so a number typed too high or too
    // low ends at the nearest limit.
    step = clampToRange (entry, converted);
    return true;
}
} // namespace

std::optional<double> ParameterText::readDecimalNumber (std::string_view text)
{
    const auto size = text.size();
    std::size_t i = 0;

    while (i < size && isSpace (text[i]))
        ++i;

    bool negative = false;

    // The sign is taken off here because from_chars does not accept a leading plus.
    if (i < size && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    const auto start = i;
    std::size_t mantissaDigits = 0;

    for (; i < size && isDigit (text[i]); ++i)
        ++mantissaDigits;

    if (i < size && text[i] == '.')
        for (++i; i < size && isDigit (text[i]); ++i)
            ++mantissaDigits;

    // No digits is not a failure: empty text, "abc" and a lone "-" all read as 0.
    if (mantissaDigits == 0)
        return 0.0;

    auto end = i;

    if (i < size && (text[i] == 'e' || text[i] == 'E'))
    {
        auto j = i + 1;

        if (j < size && (text[j] == '+' || text[j] == '-'))
            ++j;

        // An exponent counts only with a digit in it, so "5e" reads as 5 and "2e3" as 2000.
        if (j < size && isDigit (text[j]))
        {
            while (j < size && isDigit (text[j]))
                ++j;

            end = j;
        }
    }

    // from_chars never follows the C locale; it refuses what lies beyond the double range.
    double value = 0.0;
    const auto* const first = text.data() + start;
    const auto* const last = text.data() + end;
    const auto result = std::from_chars (first, last, value, std::chars_format::general);

    // "1e400" ends here, with no value rather than infinity.
    if (result.ec != std::errc() || result.ptr != last || ! std::isfinite (value))
        return std::nullopt;

    return negative ? -value : value;
}

juce::String ParameterText::displayTextOfStep (const tVZQSpecProp* entry, int step)
{
    if (entry == nullptr || entry->axis == nullptr || entry->axis->propCnv == nullptr)
        return {};

    // Primed with the error text, as a converter that writes nothing must not show stale bytes.
    char buffer[512] {};
    const std::string_view error (VZQ_String_Error);
    const auto errorLine = error.substr (0, error.find ('\n'));
    // At most 511 bytes are copied, so the zeroed buffer keeps a terminator.
    std::memcpy (buffer, errorLine.data(), juce::jmin (errorLine.size(), sizeof (buffer) - 1));

    int in = step;
    tVZQValue input { &in, 0, 0, 0, nullptr, 0, 0 };
    tVZQValue output { buffer, 1, 0, 2, nullptr, 0, sizeof (buffer) };

    if (entry->axis->propCnv (entry, &output, &input) < 0)
        return {};

    // The bounded length keeps the read inside the buffer even if the converter filled it without
    // a final zero.
    return stringFromLatin1 (std::string_view (buffer, ::strnlen (buffer, sizeof (buffer))));
}

void ParameterText::splitDisplayText (const tVZQSpecProp& entry, const juce::String& text, juce::String& value, juce::String& unit)
{
    const auto names = namesOf (entry.unit);
    // Cleared before text is read, so text must not be the same object as unit or value.
    unit = {};

    if (names.find ("[Enum]") != std::string_view::npos)
    {
        value = {};
        DataModel::splitEnumDisplayValueIntoValueAndUnit (text, value, unit);
        return;
    }

    // A "[Null]" unit keeps the whole text as the value, spaces included. Otherwise the first
    // space divides it: "3.5 kHz" gives "3.5" and "kHz".
    const auto space = names.find ("[Null]") != std::string_view::npos ? -1 : text.indexOfChar (' ');
    value = space < 0 ? text : text.substring (0, space);
    unit = space < 0 ? juce::String() : text.substring (space + 1);
}

bool ParameterText::stepFromTypedText (const tVZQSpecProp* entry, const juce::String& text, int& step)
{
    if (entry == nullptr)
        return false;

    // The alternative unit decides here, while splitDisplayText goes by the main unit.
    return containsIgnoringCase (namesOf (entry->altUnit), "enum") ? enumStepFromTypedText (*entry, text, step)
                                                                   : numericStepFromTypedText (*entry, text, step);
}
