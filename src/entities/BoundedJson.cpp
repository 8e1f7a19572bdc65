#include "entities/BoundedJson.h"

#include "entities/Utf8Text.h"

#include <cstring>

namespace boundedjson
{
namespace
{
struct Scan
{
    int deepest = 0;
    int longestInteger = 0; // digits of the longest integer part of a number
    int longestExponent = 0; // digits of the longest exponent, leading zeros not counted
    bool signWithoutDigit = false;
};

bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

// Walks the text as JUCE's JSON parser reads it: a string opens with " or ' and closes with the same quote,
// a backslash in it takes the next character. A multi-byte UTF-8 sequence holds no ASCII byte, so the walk
// goes byte by byte and never steps past the terminator, whatever the bytes are. Stops at a depth above
// depthLimit.
Scan scan (const char* text, int depthLimit)
{
    // The parser reads a number's integer part into a 64-bit integer before it looks for a fraction or an
    // exponent, and the exponent into an int: the digit runs that become either are measured.
    enum class Run
    {
        none,
        integer,
        exponent,
        fraction
    };

    Scan result;
    int depth = 0, digits = 0;
    auto run = Run::none;
    char quote = 0;
    bool escaped = false;

    for (auto* p = text; *p != 0; ++p)
    {
        const auto c = *p;

        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;

            continue;
        }

        if (isDigit (c))
        {
            if (run == Run::none)
            {
                const auto before = p == text ? ' ' : p[-1];
                const auto afterE = [&] (const char* q)
                { return q > text && (q[-1] == 'e' || q[-1] == 'E'); };

                if (before == 'e' || before == 'E' || ((before == '-' || before == '+') && afterE (p - 1)))
                    run = Run::exponent;
                else if (before == '.')
                    run = Run::fraction;
                else
                    run = Run::integer;

                digits = 0;
            }

            if (run == Run::integer)
                result.longestInteger = juce::jmax (result.longestInteger, ++digits);
            else if (run == Run::exponent && (digits > 0 || c != '0'))
                result.longestExponent = juce::jmax (result.longestExponent, ++digits);

            continue;
        }

        run = Run::none;

        if (c == '-')
        {
            // The parser takes whatever follows a minus and its blanks as the number's first digit, the
            // text's end included, and reads on past it.
            auto* next = p + 1;

            while (*next == ' ' || (*next >= 9 && *next <= 13))
                ++next;

            result.signWithoutDigit = result.signWithoutDigit || ! isDigit (*next);
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '[' || c == '{')
        {
            result.deepest = juce::jmax (result.deepest, ++depth);

            if (result.deepest > depthLimit)
                return result;
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            --depth;
        }
    }

    return result;
}
} // namespace

int nestingDepth (const juce::String& text, int limit)
{
    return scan (text.toRawUTF8(), limit).deepest;
}

juce::Result parse (const juce::String& text, juce::var& result)
{
    result = juce::var();
    const auto* bytes = text.toRawUTF8();
    const auto size = std::strlen (bytes);

    if (size > (size_t) maximumBytes)
        return juce::Result::fail ("JSON text longer than " + juce::String (maximumBytes) + " bytes");

    // JUCE's parser steps over a broken UTF-8 sequence by its first byte, past the end of the text, and
    // reads an overlong one as another character, one the walk below would not see.
    if (! utf8text::isWellFormed (bytes, size))
        return juce::Result::fail ("JSON text is not valid UTF-8");

    const auto measured = scan (bytes, maximumDepth);

    if (measured.deepest > maximumDepth)
        return juce::Result::fail ("JSON nested deeper than " + juce::String (maximumDepth) + " levels");

    // Its integers overflow on longer ones.
    if (measured.longestInteger > maximumIntegerDigits)
        return juce::Result::fail ("JSON number longer than " + juce::String (maximumIntegerDigits) + " digits");

    if (measured.signWithoutDigit)
        return juce::Result::fail ("JSON minus sign without a number");

    if (measured.longestExponent > maximumExponentDigits)
        return juce::Result::fail ("JSON exponent longer than " + juce::String (maximumExponentDigits) + " digits");

    auto parsed = juce::JSON::parse (text, result);

    if (parsed.failed())
        result = juce::var();

    return parsed;
}
} // namespace boundedjson
