/*
 * Stores values as text tokens, each ended by '#', in a byte buffer: 7, -2 and "ab" become
 * 7#-2#ab#. The writers format into a local array and append through addStringAndSeparator; the
 * readers fetch a token with readNextString and convert it, without using the locale. Tokens carry
 * no type, so they must be read in the order of writing. A read past the end marks the serializer
 * malformed and yields an empty token, which converts to 0, false or an empty string.
 */
#include "framework/serializer/SerializerText.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace framework::serializer
{

namespace
{
constexpr char separator = '#';

// Leading white space, an optional sign, then decimal digits up to the first other character;
// the value wraps like the standard unsigned conversion and is then cut to 32 bits.
std::uint64_t parseDecimal (std::string_view token, bool& negative)
{
    std::size_t i = 0;
    while (i < token.size() && (token[i] == ' ' || (token[i] >= '\t' && token[i] <= '\r')))
        ++i;
    // The sign is only reported; the callers apply it. A token without digits gives 0, and "12ab"
    // gives 12, in both cases without a malformed mark.
    negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        negative = token[i++] == '-';
    std::uint64_t value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint64_t> (token[i] - '0');
    return value;
}
} // namespace

// Writes the whole token or, on false, changes nothing. Room is needed for the separator and a
// closing zero, but writeLength moves past the separator only, so the next token overwrites the
// zero. In an empty 4-byte buffer "12" just fits and leaves writeLength at 3.
bool SerializerText::addStringAndSeparator (std::string_view token)
{
    // The minimum keeps the subtraction from wrapping when writeLength lies beyond the buffer.
    const std::size_t room = buffer.size() - std::min<std::size_t> (writeLength, buffer.size());
    if (room < token.size() + 2)
        return false;

    auto* target = buffer.data() + writeLength;
    std::memcpy (target, token.data(), token.size());
    target[token.size()] = static_cast<std::uint8_t> (separator);
    target[token.size() + 1] = 0;
    writeLength += static_cast<std::uint32_t> (token.size() + 1);
    // Keeps the highest mark, so writing at an earlier position does not shorten the used data.
    usedLength = std::max (usedLength, writeLength);
    return true;
}

std::string SerializerText::readNextString() const
{
    const auto limit = getReadLimit();
    if (malformed || readPosition >= limit)
    {
        markMalformed();
        return {};
    }

    // Every token ends at exactly one separator, so an empty token (an empty string) reads back as empty.
    const auto* begin = buffer.data() + readPosition;
    // A zero byte or the limit ends a token as well. The step past the separator is clamped to the
    // limit: "7##" with limit 3 yields "7", then an empty token, and the third read is malformed.
    const auto* end = buffer.data() + limit;
    const auto* stop = std::find_if (begin, end, [] (std::uint8_t c)
                                     { return c == separator || c == 0; });
    std::string token (reinterpret_cast<const char*> (begin), static_cast<std::size_t> (stop - begin));
    readPosition = static_cast<std::uint32_t> (std::min<std::size_t> (std::size_t (readPosition) + token.size() + 1, limit));
    return token;
}

SerializerText& SerializerText::operator<< (std::uint32_t value)
{
    char text[16];
    const auto result = std::to_chars (text, text + sizeof (text), value);
    addStringAndSeparator ({ text, static_cast<std::size_t> (result.ptr - text) });
    return *this;
}

SerializerText& SerializerText::operator<< (std::int32_t value)
{
    char text[16];
    const auto result = std::to_chars (text, text + sizeof (text), value);
    addStringAndSeparator ({ text, static_cast<std::size_t> (result.ptr - text) });
    return *this;
}

SerializerText& SerializerText::operator<< (float value)
{
    // The largest float takes 39 digits, a point, 6 decimals and perhaps a sign, which 64
    // characters hold. Fixed notation drops what lies below the sixth decimal: 0.0000001 is
    // written as 0.000000.
    char text[64];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed, 6);
    if (result.ec == std::errc())
        addStringAndSeparator ({ text, static_cast<std::size_t> (result.ptr - text) });
    return *this;
}

SerializerText& SerializerText::operator<< (std::string_view value)
{
    addStringAndSeparator (value);
    return *this;
}

const SerializerText& SerializerText::operator>> (std::uint32_t& value) const
{
    bool negative = false;
    const auto number = parseDecimal (readNextString(), negative);
    // Negation wraps in 64 bits before the cut to 32, so "-1" reads as 4294967295 here and as -1
    // in the int32 reader.
    value = static_cast<std::uint32_t> (negative ? 0u - number : number);
    return *this;
}

const SerializerText& SerializerText::operator>> (std::int32_t& value) const
{
    bool negative = false;
    const auto number = parseDecimal (readNextString(), negative);
    value = static_cast<std::int32_t> (static_cast<std::uint32_t> (negative ? 0u - number : number));
    return *this;
}

const SerializerText& SerializerText::operator>> (std::uint8_t& value) const
{
    std::int32_t number = 0;
    *this >> number;
    // Keeps the low 8 bits: "300" reads as 44.
    value = static_cast<std::uint8_t> (number);
    return *this;
}

const SerializerText& SerializerText::operator>> (bool& value) const
{
    std::int32_t number = 0;
    *this >> number;
    // Tests the full number, so "256" is true although its low byte is 0.
    value = number != 0;
    return *this;
}

const SerializerText& SerializerText::operator>> (float& value) const
{
    const auto token = readNextString();
    auto begin = token.data();
    const auto end = token.data() + token.size();
    // std::from_chars accepts neither leading white space nor a plus sign, so both are skipped
    // first.
    while (begin != end && (*begin == ' ' || (*begin >= '\t' && *begin <= '\r')))
        ++begin;
    if (begin != end && *begin == '+')
        ++begin;
    float number = 0.0f;
    // Text that is no number, or one out of range such as "1e50", reads as 0 without a malformed
    // mark.
    if (std::from_chars (begin, end, number).ec != std::errc())
        number = 0.0f;
    value = number;
    return *this;
}

const SerializerText& SerializerText::operator>> (std::string& value) const
{
    value = readNextString();
    return *this;
}

} // namespace framework::serializer
