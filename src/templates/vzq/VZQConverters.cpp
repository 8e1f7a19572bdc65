// Property converters, domains, the SI converter and the display-text formatter: stored index <->
// physical value <-> display text. Nothing here allocates; the only state written is TXT_Globals.
#include "templates/vzq/VZQ.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

// clang-format off
const int CNV_Iso3R80_int[80] = {
    100, 103, 106, 109, 112, 115, 118, 122, 125, 128,
    132, 136, 140, 145, 150, 155, 160, 165, 170, 175,
    180, 185, 190, 195, 200, 206, 212, 218, 224, 230,
    236, 243, 250, 258, 265, 272, 280, 290, 300, 307,
    315, 325, 335, 345, 355, 365, 375, 387, 400, 412,
    425, 437, 450, 462, 475, 487, 500, 515, 530, 545,
    560, 580, 600, 615, 630, 650, 670, 690, 710, 730,
    750, 775, 800, 825, 850, 875, 900, 925, 950, 975,
};
// clang-format on

namespace
{
// Rounding bias of every double -> int step: slightly above one half, so that values a hair below
// .5 (from the float-precision scales of some entries) still round up.
constexpr double roundBias = 0.500001;
constexpr double indexScale = 8388608.0; // 2^23: kind 3 carries an integer as a fixed-point double
// Magnitudes below this are not given to log10. The SI converter substitutes it, which makes the
// logarithm -20, while the R80 domain answers with its own fixed raw value.
constexpr double logFloor = 1e-20;
constexpr double smallestInvertible = 1.175494e-38;
// Slightly under 10, so that a mantissa which rounding error left a hair short of ten still moves
// to the next decade.
constexpr double mantissaCeiling = 9.999990463256836;
constexpr double tenthFloat = 0.10000000149011612;

// Flag bits of a format word. Below them sit two signed nibbles: the precision in bits 0 to 3 and
// the field width in bits 4 to 7.
constexpr int fmtSignificant = 0x100;
constexpr int fmtTrimZeros = 0x200;
constexpr int fmtPrefixAsPoint = 0x400;
constexpr int fmtEngineering = 0x800;
constexpr int fmtNoUnitName = 0x4000;
// Marks an entry's flags as carrying a format of their own. VZQ_PropCnvNumber strips the bit
// before the word goes to formatValue.
constexpr int fmtEntryOwn = 0x8000;

// Texts are built here first, so that a failed or oversized conversion leaves the caller's buffer as it was.
constexpr int scratchSize = 512;

bool fitsInt (long long v) { return v >= INT_MIN && v <= INT_MAX; }

// Half away from zero with the module's bias; false when x is not finite or the result leaves the int range.
bool roundToInt (double x, int& result)
{
    if (! std::isfinite (x))
        return false;

    // The sign is handled separately because trunc cuts toward zero: 2.5 becomes trunc(3.000001) =
    // 3 and -2.5 becomes -3, while 2.49 gives trunc(2.990001) = 2.
    const double r = x >= 0.0 ? std::trunc (x + roundBias) : -std::trunc (roundBias - x);

    // The test has to come before the cast, since converting an out-of-range double to int is
    // undefined behaviour. On failure result keeps its old value.
    if (r < (double) INT_MIN || r > (double) INT_MAX)
        return false;

    result = (int) r;
    return true;
}

bool hasTextBuffer (const tVZQValue* out) { return out->data != nullptr && out->capacity > 0; }

// Copies a finished text of length n into the output buffer, or refuses it when it does not fit.
int deliverText (tVZQValue* out, const char* text, int n)
{
    // The extra byte is for the terminator: a text of 5 characters needs a capacity of 6. Nothing
    // is cut short; a text that does not fit leaves the buffer untouched.
    if (! hasTextBuffer (out) || (std::size_t) n + 1 > out->capacity)
        return VZQ_ErrBuffer;

    std::memcpy (out->data, text, (std::size_t) n);
    static_cast<char*> (out->data)[n] = '\0';
    return n;
}

// An index or raw value as a number or as "%d" text.
int writeInteger (tVZQValue* out, int number)
{
    // A number without a destination is a dry run that succeeds if the kind is one of 0 to 3. A
    // text without a buffer is an error.
    const bool noBuffer = out->data == nullptr || (out->isText == 1 && out->capacity == 0);

    if (noBuffer)
        return (out->isText == 0 && out->kind >= 0 && out->kind <= 3) ? 0 : VZQ_ErrBuffer;

    if (out->isText == 1)
    {
        // The longest int, -2147483648, takes 11 characters. to_chars writes no terminator;
        // deliverText adds it.
        char text[16];
        const auto printed = std::to_chars (text, text + sizeof (text), number);
        return deliverText (out, text, (int) (printed.ptr - text));
    }

    if (out->isText != 0)
        return VZQ_ErrIsText;

    switch (out->kind)
    {
        case 0:
            *static_cast<int*> (out->data) = number;
            return 0;
        case 1:
            *static_cast<double*> (out->data) = number;
            return 0;
        case 2:
            static_cast<double*> (out->data)[0] = number;
            static_cast<double*> (out->data)[1] = 0.0;
            return 0;
        case 3:
            *static_cast<double*> (out->data) = number / indexScale;
            return 0;
        default:
            return VZQ_ErrKind;
    }
}

// Converts value from unit `from` into unit `to` through SI. A null `from` means the value already is in `to`.
int convertUnit (double& value, const tVZQUnit* from, const tVZQUnit* to)
{
    // An equal unit returns before the converter checks, so the enumeration unit, which has no
    // dimension, can still pass to itself.
    if (from == nullptr || from == to)
        return 0;

    if (to == nullptr || from->siConverter == nullptr || to->siConverter == nullptr)
        return VZQ_ErrMissing;

    // Only the enumeration unit has no dimension; it converts into nothing else.
    if (from->dimension == nullptr || to->dimension == nullptr)
        return VZQ_ErrDimension;

    bool invert = false;

    // Dimensions are compared by address. Inverse ones, such as time and frequency, are bridged by
    // taking the reciprocal of the SI value: 0.5 s turns into 2 Hz.
    if (from->dimension == to->dimension)
        invert = false;
    else if (from->dimension->inverse == to->dimension)
        invert = true;
    else
        return VZQ_ErrDimension;

    if (invert && std::fabs (value) < smallestInvertible)
        return VZQ_ErrInvertTiny;

    tVZQSIValue si {};
    tVZQSIValue result {};
    const int first = from->siConverter (from, &si, 0, value);

    if (invert)
        si.value = 1.0 / si.value;

    const int second = to->siConverter (to, &result, 1, si.value);
    // Both converters run in either case, and the first one's error takes precedence. value is
    // written only at the very end, so a failed conversion leaves the caller's number unchanged.
    const int code = first != 0 ? first : second;

    if (code < 0)
        return code;

    if (! std::isfinite (result.value))
        return VZQ_ErrRange;

    value = result.value;
    return 0;
}

// The steps both property converters share: check and read the input, turn it into the raw value.
int readRaw (const tVZQSpecProp* entry, const tVZQValue* in, int& index, int& raw)
{
    // A zero stepFactor is refused up front because the physical modes divide by it further down.
    if (entry == nullptr || entry->stepFactor == 0)
        return VZQ_ErrMissing;

    if (in == nullptr || in->data == nullptr)
        return VZQ_ErrMissing;

    if (in->isText != 0)
        return VZQ_ErrIsText;

    double d = 0.0;
    int i = 0;
    bool indexFits = true;

    // The input is read in two forms: i for use as an index in mode 0 and d for use as a physical
    // value in modes 1 and 2.
    switch (in->kind)
    {
        case 0:
            i = *static_cast<const int*> (in->data);
            d = i;
            break;
        case 1:
            d = *static_cast<const double*> (in->data);
            if (! roundToInt (d, i))
                return VZQ_ErrRange;
            break;
        case 3:
        {
            d = *static_cast<const double*> (in->data);
            if (! std::isfinite (d))
                return VZQ_ErrRange;
            // As a physical value (modes 1 and 2) d may well be beyond 2^8; only mode 0 needs the integer.
            const double scaled = std::trunc (d * indexScale);
            indexFits = scaled >= (double) INT_MIN && scaled <= (double) INT_MAX;
            if (indexFits)
                i = (int) scaled;
            break;
        }
        default:
            return VZQ_ErrKind;
    }

    switch (in->mode)
    {
        case 0:
            if (! indexFits)
                return VZQ_ErrRange;
            index = i;
            break;
        case 1:
        case 2:
        {
            // The physical path runs from the input's unit to the entry's unit and then through
            // the domain to a raw value. A null in->unit means d is already in the entry's unit.
            const int converted = convertUnit (d, in->unit, entry->unit);
            if (converted < 0)
                return converted;

            if (entry->axis == nullptr || entry->axis->domain == nullptr)
                return VZQ_ErrMissing;

            int rawIn = 0;
            const int domainCode = entry->axis->domain (entry, 0, &d, &rawIn);
            if (domainCode < 0)
                return domainCode;

            // Integer division drops any part step toward zero, and raw is then rebuilt from the
            // index so that it lies on the entry's grid. With offset 10 and stepFactor 5, a rawIn
            // of 23 gives index 2 and raw 20. The subtraction is done in 64 bits so it cannot
            // overflow.
            const long long steps = ((long long) rawIn - entry->offset) / entry->stepFactor;
            if (! fitsInt (steps))
                return VZQ_ErrRange;
            index = (int) steps;
            break;
        }
        default:
            return VZQ_ErrMode;
    }

    // The 64-bit product and sum cannot overflow for int operands, so the range test sees the true
    // result. The entry's min and max play no part here, and index may lie outside them.
    const long long r = (long long) entry->offset + (long long) entry->stepFactor * index;
    if (! fitsInt (r))
        return VZQ_ErrRange;

    raw = (int) r;
    return 0;
}

// Reads four bits as two's complement: 0 to 7 stay as they are and 8 to 15 become -8 to -1, so 0xE
// is -2.
int signedNibble (std::uint64_t word, int shift)
{
    const int nibble = (int) ((word >> shift) & 0xf);
    return nibble >= 8 ? nibble - 16 : nibble;
}

// Splits a >= 0 into m x 10^e with m in [1, 10) (m = 0 for a = 0); false when a is beyond what a
// double can scale (subnormal magnitudes).
bool splitMagnitude (double a, double& m, int& e)
{
    if (a == 0.0)
    {
        m = 0.0;
        e = 0;
        return true;
    }

    // trunc rounds toward zero, so exponents of zero or less are lowered by one and the ceiling
    // test below corrects any overshoot. For 0.05, log10 is about -1.3, the exponent becomes -2
    // and the mantissa 5. For 5, the exponent becomes -1 and the mantissa 50, which is then scaled
    // back to 5 with exponent 0.
    int exponent = (int) std::trunc (std::log10 (a));
    if (exponent <= 0)
        exponent -= 1;

    double mantissa = a * std::pow (10.0, -exponent);
    if (mantissa >= mantissaCeiling)
    {
        mantissa *= tenthFloat;
        ++exponent;
    }

    m = mantissa;
    e = exponent;
    return std::isfinite (mantissa);
}

bool appendChars (char*& write, char* end, const char* text, std::size_t length)
{
    if ((std::size_t) (end - write) < length)
        return false;

    std::memcpy (write, text, length);
    write += length;
    return true;
}

// to_chars reports lack of room through ec; write moves only on success, so a failed append does
// not advance the position.
bool appendInt (char*& write, char* end, int number)
{
    const auto printed = std::to_chars (write, end, number);
    if (printed.ec != std::errc())
        return false;

    write = printed.ptr;
    return true;
}

// Prints by a format of this module's own making: plain characters, "%[-][width][.precision]f" for the
// value and "%+d" for the exponent. std::to_chars keeps the decimal point a "." whatever the C locale is.
int printFormatted (char* text, int size, const char* format, double value, int exponent)
{
    int n = 0;

    for (const char* f = format; *f != '\0'; ++f)
    {
        if (*f != '%')
        {
            if (n + 1 >= size)
                return VZQ_ErrBuffer;
            text[n++] = *f;
            continue;
        }

        ++f;
        bool leftJustify = false;
        bool plusSign = false;

        // A negative width from the format word arrives as a minus sign plus digits, so "%-5" is
        // read as left-justified in five columns.
        for (;; ++f)
        {
            if (*f == '-')
                leftJustify = true;
            else if (*f == '+')
                plusSign = true;
            else
                break;
        }

        int width = 0;
        while (*f >= '0' && *f <= '9')
            width = width * 10 + (*f++ - '0');

        int precision = 6;
        if (*f == '.')
        {
            precision = 0;
            ++f;
            while (*f >= '0' && *f <= '9')
                precision = precision * 10 + (*f++ - '0');
        }

        char* const fieldStart = text + n;
        // One byte stays reserved for the terminator written after the loop.
        char* const fieldLimit = text + size - 1;
        std::to_chars_result printed {};

        if (*f == 'f')
        {
            printed = std::to_chars (fieldStart, fieldLimit, value, std::chars_format::fixed, precision);
        }
        else if (*f == 'd')
        {
            char* write = fieldStart;
            if (plusSign && exponent >= 0)
            {
                if (write >= fieldLimit)
                    return VZQ_ErrBuffer;
                *write++ = '+';
            }
            printed = std::to_chars (write, fieldLimit, exponent);
        }
        else
        {
            return VZQ_ErrBuffer;
        }

        if (printed.ec != std::errc())
            return VZQ_ErrBuffer;

        const int length = (int) (printed.ptr - fieldStart);
        const int padding = std::max (0, width - length);

        // Checked before the padding moves anything, because the digits alone may fit while the
        // padded field does not.
        if (n + length + padding >= size)
            return VZQ_ErrBuffer;

        if (leftJustify)
        {
            std::memset (fieldStart + length, ' ', (std::size_t) padding);
        }
        else if (padding > 0)
        {
            std::memmove (fieldStart + padding, fieldStart, (std::size_t) length);
            std::memset (fieldStart, ' ', (std::size_t) padding);
        }

        n += length + padding;
    }

    text[n] = '\0';
    return n;
}

// One form of a unit's name list: 1 the second line, 2 the third, 3 the tag after \f, else the first.
// A form the list does not have falls back to the first line. The form ends at \n, \f or the end.
const char* unitNameForm (const char* names, int kind)
{
    if (kind == 3)
    {
        const char* const formFeed = std::strchr (names, '\f');
        if (formFeed != nullptr && formFeed[1] != '\0' && formFeed[1] != '\n' && formFeed[1] != '\f')
            return formFeed + 1;
        return names;
    }

    const int line = (kind == 1 || kind == 2) ? kind : 0;
    const char* p = names;

    for (int i = 0; i < line; ++i)
    {
        // Meeting a form feed or the end before the wanted line means the form does not exist.
        // Stopping at the form feed also keeps the tag from being taken for a name line.
        while (*p != '\0' && *p != '\n' && *p != '\f')
            ++p;
        if (*p != '\n')
            return names;
        ++p;
    }

    return p;
}

std::size_t lineLength (const char* text)
{
    std::size_t length = 0;
    while (text[length] != '\0' && text[length] != '\n' && text[length] != '\f')
        ++length;
    return length;
}

// The display text of v in unit U by the format word F, into text (scratchSize bytes); its length or a code.
int formatValue (char* text, double v, std::uint32_t F, const tVZQUnit* U, int kind)
{
    auto& g = TXT_Globals;

    if (! std::isfinite (v))
        return VZQ_ErrRange;

    // A word of exactly fmtPrefixAsPoint selects the whole default format. Otherwise a nibble of
    // 0xf borrows just that nibble from the default, so an explicit precision or width of -1
    // cannot be expressed.
    std::uint64_t key = F;
    if (F == fmtPrefixAsPoint)
    {
        key = g.defaultFormat;
    }
    else
    {
        if ((key & 0xf) == 0xf)
            key = (key & ~std::uint64_t { 0xf }) | (g.defaultFormat & 0xf);
        if ((key & 0xf0) == 0xf0)
            key = (key & ~std::uint64_t { 0xf0 }) | (g.defaultFormat & 0xf0);
    }

    const int precision = signedNibble (key, 0);
    const int width = signedNibble (key, 4);
    char* const formatLimit = g.formatText + sizeof (g.formatText) - 1;

    // The "%" and width part is kept between calls; F comes from an int, so no key equals the initial ~0.
    if (key != g.formatKey || g.formatEnd == nullptr)
    {
        char* write = g.formatText;
        *write++ = '%';
        if (width != 0 && ! appendInt (write, formatLimit, width))
            return VZQ_ErrBuffer;
        g.formatEnd = write;
        g.formatKey = key;
    }

    double a = std::fabs (v);
    double m = 0.0;
    int e = 0;

    if (! splitMagnitude (a, m, e))
        return VZQ_ErrRange;

    if ((key & fmtSignificant) != 0)
    {
        // Rounds to the wanted number of significant digits, then splits again because rounding
        // can carry into the next decade. With precision 3, 9.996 gives floor(999.6 + 0.5) = 1000,
        // so a becomes 10 and the split yields mantissa 1 and exponent 1.
        const double digits = std::floor (std::pow (10.0, precision - 1) * m + 0.5);
        a = digits * std::pow (10.0, e - precision + 1);
        if (! std::isfinite (a) || ! splitMagnitude (a, m, e))
            return VZQ_ErrRange;
    }

    const char* suffix = "";
    if ((key & fmtEngineering) != 0)
    {
        // Brings the exponent down to a multiple of three, with a remainder of 0 to 2 for negative
        // exponents too. For 0.05, e is -2 and e3 is 1, so the printed value is 50 with exponent
        // -3.
        const int e3 = ((e % 3) + 3) % 3;
        g.printValue = m * std::pow (10.0, e3);
        g.printExponent = e - e3;
        g.intDigits = e3 + 1;

        const int prefixIndex = (e - e3) / 3 + g.noPrefixIndex;
        // While the prefix table is empty, or when the index falls outside it, the exponent is
        // printed instead, as in E-3.
        const bool hasPrefix = g.lastIndex > 0 && prefixIndex >= 0 && prefixIndex < g.lastIndex && g.prefix[prefixIndex] != nullptr;
        suffix = hasPrefix ? g.prefix[prefixIndex] : "E%+d";
    }
    else
    {
        g.printValue = m * std::pow (10.0, e);
        g.printExponent = 0;
        g.intDigits = e + 1;
    }

    // With significant digits or engineering form, precision counts all digits, so the integer
    // digits are taken off: precision 3 and 12.3 leave 3 - 2 = 1 decimal. A result of zero or less
    // prints no decimals. In the plain form precision is the number of decimals itself.
    const int decimals = (key & (fmtSignificant | fmtEngineering)) != 0 ? precision - g.intDigits : precision;
    const std::size_t suffixLength = std::strlen (suffix);
    const char heldLetter = ((key & fmtPrefixAsPoint) != 0 && suffixLength == 1) ? suffix[0] : '\0';

    // Only the part up to the width is reused; the decimals and the suffix depend on the value and
    // are written anew on each call.
    char* write = g.formatEnd;
    const bool formatBuilt = appendChars (write, formatLimit, ".", 1)
                             && (decimals > 0 ? appendInt (write, formatLimit, decimals) : appendChars (write, formatLimit, "0", 1))
                             && appendChars (write, formatLimit, "f ", 2)
                             && (heldLetter != '\0' || appendChars (write, formatLimit, suffix, suffixLength));
    if (! formatBuilt)
        return VZQ_ErrBuffer;
    *write = '\0';

    g.negative = v < 0.0 ? -1 : 0;
    int n = printFormatted (text, scratchSize, g.formatText, g.negative != 0 ? -g.printValue : g.printValue, g.printExponent);
    if (n < 0)
        return n;

    // The position of the decimal point, or of the prefix letter that took its place.
    const char* const lastPoint = std::strrchr (text, '.');
    int point = lastPoint != nullptr ? (int) (lastPoint - text) : -1;
    bool trimZeros = (key & fmtTrimZeros) != 0;

    // The prefix letter takes the place of the decimal point, so 4.7 with the letter k reads 4k7.
    // Without a point the letter goes to the end.
    if (heldLetter != '\0' && heldLetter != ' ')
    {
        if (point >= 0)
        {
            text[point] = heldLetter;
        }
        else
        {
            if (n + 1 >= scratchSize)
                return VZQ_ErrBuffer;
            text[n++] = heldLetter;
            text[n] = '\0';
            trimZeros = false;
        }
    }

    if (trimZeros && point >= 0)
    {
        int digitsEnd = point + 1;
        while (digitsEnd < n && text[digitsEnd] >= '0' && text[digitsEnd] <= '9')
            ++digitsEnd;

        int cut = digitsEnd;
        while (cut > point + 1 && text[cut - 1] == '0')
            --cut;
        // A bare point is dropped with its zeros, but a prefix letter standing in its place has to
        // stay, as it carries the magnitude: 4k0 becomes 4k.
        if (cut == point + 1 && text[point] == '.')
            cut = point;

        const int removed = digitsEnd - cut;
        if (removed > 0)
        {
            if (width != 0)
            {
                // A fixed width keeps its length: the text moves right over the removed characters.
                std::memmove (text + removed, text, (std::size_t) cut);
                std::memset (text, ' ', (std::size_t) removed);
            }
            else
            {
                std::memmove (text + cut, text + digitsEnd, (std::size_t) (n - digitsEnd + 1));
                n -= removed;
            }
        }
    }

    // The space and suffix after the number may have pushed the text beyond its width, so leading
    // blanks are given up until it fits. With a zero or negative width all leading blanks go.
    while (n > width && text[0] == ' ')
    {
        std::memmove (text, text + 1, (std::size_t) n);
        --n;
    }

    // This tests F and not key, so the default format cannot suppress the unit name; only the
    // caller's own word can.
    if ((F & fmtNoUnitName) == 0 && U != nullptr && U->names != nullptr)
    {
        const char* const name = unitNameForm (U->names, kind);
        const std::size_t length = lineLength (name);
        if ((std::size_t) n + length >= (std::size_t) scratchSize)
            return VZQ_ErrBuffer;
        std::memcpy (text + n, name, length);
        n += (int) length;
        text[n] = '\0';
    }

    return n;
}

// The label of raw value r in label set `kind`, or its number when the label is missing.
int writeLabel (const tVZQSpecProp* entry, tVZQValue* out, int r)
{
    const char* const labels = entry->labels;
    if (labels == nullptr || r < 0)
        return writeInteger (out, r);

    const char* set = labels;
    const int wantedSet = out->kind;

    if (wantedSet >= 1)
    {
        const char* p = labels;
        int found = 0;

        // Label sets are separated by form feeds, and set n begins after the nth one.
        while (found < wantedSet)
        {
            p = std::strchr (p, '\f');
            if (p == nullptr)
                break;
            ++p;
            ++found;
        }

        // A missing set 1 yields the number, while a missing higher set falls back to the first
        // set, which set still points to.
        if (found < wantedSet || *p == '\0')
        {
            if (wantedSet == 1)
                return writeInteger (out, r);
        }
        else
        {
            set = p;
        }
    }

    const char* label = set;
    // Labels are lines counted from 0, so in "Off\nOn" the value 1 selects On and 2 runs out of
    // lines and is written as a number. A form feed ends the search as well, so it never strays
    // into the next set.
    for (int line = 0; line < r; ++line)
    {
        while (*label != '\0' && *label != '\n' && *label != '\f')
            ++label;
        if (*label != '\n')
            return writeInteger (out, r);
        ++label;
    }

    // Without a buffer, 0 tells the caller that a label exists. A value without a label goes to
    // writeInteger, which reports VZQ_ErrBuffer in that case.
    if (! hasTextBuffer (out))
        return 0;

    return deliverText (out, label, (int) lineLength (label));
}
} // namespace

int VZQ_PropCnvEnum (const tVZQSpecProp* entry, tVZQValue* out, const tVZQValue* in)
{
    int index = 0;
    int raw = 0;
    const int code = readRaw (entry, in, index, raw);
    if (code < 0)
        return code;

    if (out == nullptr)
        return VZQ_ErrMissing;

    // Enumerations have no physical scale, so the raw value itself is the exact value, and also
    // the nominal one unless text is asked for. Labels are looked up by raw value, not by index.
    if (out->mode == 1 || (out->mode == 2 && out->isText != 1))
        return writeInteger (out, raw);

    if (out->mode == 2)
        return writeLabel (entry, out, raw);

    return VZQ_ErrMode;
}

int VZQ_PropCnvNumber (const tVZQSpecProp* entry, tVZQValue* out, const tVZQValue* in)
{
    int index = 0;
    int raw = 0;
    const int code = readRaw (entry, in, index, raw);
    if (code < 0)
        return code;

    if (out == nullptr)
        return VZQ_ErrMissing;

    if (out->mode == 0)
        return writeInteger (out, index);

    if (out->mode != 1 && out->mode != 2)
        return VZQ_ErrMode;

    if (entry->axis == nullptr || entry->axis->domain == nullptr)
        return VZQ_ErrMissing;

    double v = 0.0;
    int r = raw;
    const int domainCode = entry->axis->domain (entry, out->mode, &v, &r);
    if (domainCode < 0)
        return domainCode;
    if (! std::isfinite (v))
        return VZQ_ErrRange;

    const tVZQUnit* unit = out->unit;
    if (unit == nullptr)
    {
        // The unit used is written back into the caller's descriptor. If that descriptor is reused
        // for another entry, its unit is no longer null and the next value is converted into it,
        // so reset it to get each entry's own unit.
        out->unit = entry->unit;
        unit = entry->unit;
    }
    else
    {
        const int converted = convertUnit (v, entry->unit != nullptr ? entry->unit : unit, unit);
        if (converted < 0)
            return converted;
    }

    if (out->isText == 0)
    {
        if (out->data == nullptr)
            return (out->kind >= 0 && out->kind <= 3) ? 0 : VZQ_ErrBuffer;

        switch (out->kind)
        {
            case 0:
            {
                int rounded = 0;
                if (! roundToInt (v, rounded))
                    return VZQ_ErrRange;
                *static_cast<int*> (out->data) = rounded;
                return 0;
            }
            case 1:
            // A physical value is stored as it is for kind 3 too. The 2^23 scaling applies only to
            // the integers that writeInteger puts out, and readRaw makes the same distinction on
            // input.
            case 3:
                *static_cast<double*> (out->data) = v;
                return 0;
            default:
                return VZQ_ErrKind;
        }
    }

    if (out->isText != 1)
        return VZQ_ErrIsText;

    if (! hasTextBuffer (out))
        return VZQ_ErrBuffer;

    // The caller's format wins, then the entry's own, then the unit's, then this default. The
    // entry's format counts only while the value is shown in the entry's unit, since its digits
    // are chosen for that scale.
    std::uint32_t format = 0x913;
    if (out->format != 0)
        format = (std::uint32_t) out->format;
    else if ((entry->flags & fmtEntryOwn) != 0 && unit == entry->unit)
        format = (std::uint32_t) (entry->flags & ~fmtEntryOwn);
    else if (unit != nullptr && unit->format != 0)
        format = (std::uint32_t) unit->format;

    char text[scratchSize];
    const int length = formatValue (text, v, format, unit, out->kind);
    if (length < 0)
        return length;

    return deliverText (out, text, length);
}

int VZQ_DomainLin (const tVZQSpecProp* entry, int mode, double* value, int* raw)
{
    if (entry == nullptr || value == nullptr || raw == nullptr)
        return VZQ_ErrMissing;

    const bool kneeActive = entry->kneeSlope > 0.0;

    if (mode == 0)
    {
        // Undoes the formula of the other direction: first offset and scale, then the knee. With
        // knee 100 and kneeSlope 2, raw 110 is stretched to 120, and 120 comes back as 100 + 20 /
        // 2 = 110. A zero scale makes x non-finite, which roundToInt refuses.
        double x = (*value - entry->valueOffset) / entry->scale;
        if (kneeActive && x > entry->knee)
            x = entry->knee + (x - entry->knee) / entry->kneeSlope;

        int rounded = 0;
        if (! roundToInt (x, rounded))
            return VZQ_ErrRange;

        *raw = rounded;
        return 0;
    }

    // Modes 1 and 2 give the same result here, because a linear axis has no separate nominal
    // values.
    double x = *raw;
    if (kneeActive && x > entry->knee)
        x = entry->knee + entry->kneeSlope * (x - entry->knee);

    *value = entry->valueOffset + entry->scale * x;
    return 0;
}

int VZQ_DomainIso3R80 (const tVZQSpecProp* entry, int mode, double* value, int* raw)
{
    if (value == nullptr || raw == nullptr)
        return VZQ_ErrMissing;

    if (mode == 0)
    {
        const double v = *value;
        // Zero and negative values end here as well, before log10 could see them. raw is set even
        // though an error is returned. NaN fails this comparison and is caught by the next test.
        if (v < logFloor)
        {
            *raw = -2000;
            return VZQ_ErrLogTiny;
        }
        if (! std::isfinite (v))
            return VZQ_ErrRange;

        int rounded = 0;
        // Eighty steps make a decade and raw 0 stands for 1. A value of 20 gives 1.30103 * 80 =
        // 104.08, hence raw 104; mode 1 turns that back into about 19.95 and mode 2 into the
        // nominal 20.
        roundToInt (std::log10 (v) * 80.0, rounded); // |log10| <= 308 keeps this far inside int
        *raw = rounded;
        return 0;
    }

    if (mode == 1)
    {
        *value = std::exp (*raw * 0.0125 * std::numbers::ln10);
        return 0;
    }

    // The nominal value: the preferred number of the step within its decade.
    const long long r = *raw;
    // Division truncates toward zero, so a negative remainder lowers the decade and keeps step
    // within 0 to 79, the bounds of the table. Raw 104 gives decade 1 and step 24, so 200 * 10^-1
    // = 20; raw -1 gives decade -1 and step 79, so 975 * 10^-3 = 0.975.
    long long decade = r / 80;
    if (r % 80 < 0)
        --decade;
    const long long step = r - 80 * decade;

    *value = CNV_Iso3R80_int[step] * std::pow (10.0, (double) (decade - 2));
    return 0;
}

int VZQ_UnitSIConverter_Std (const tVZQUnit* unit, tVZQSIValue* out, int mode, double value)
{
    if (mode != 0 && mode != 1)
        return VZQ_ErrSIMode;

    if (unit == nullptr || out == nullptr)
        return VZQ_ErrMissing;

    const bool logarithmic = (unit->flags & 1) != 0;

    if (mode == 1)
    {
        int code = 0;
        if (logarithmic)
        {
            // A negative or tiny value still yields a finite result, computed from its magnitude,
            // next to the error code. The caller has to check the code, as convertUnit does. For a
            // tiny negative value the tiny code is the one reported.
            const double magnitude = std::fabs (value);
            if (magnitude < logFloor)
                code = VZQ_ErrLogTiny;
            else if (value < 0.0)
                code = VZQ_ErrLogNegative;
            value = std::log10 (std::max (magnitude, logFloor));
        }

        out->value = value * unit->factor + unit->offset;
        out->unit = unit;
        return code;
    }

    // The exact reverse of mode 1: offset and factor come off before the power of ten is taken.
    // The result is in the dimension's base unit, or has a null unit if there is no dimension.
    double x = (value - unit->offset) / unit->factor;
    if (logarithmic)
        x = std::pow (10.0, x);

    out->value = x;
    out->unit = unit->dimension != nullptr ? unit->dimension->baseUnit : nullptr;
    return 0;
}
