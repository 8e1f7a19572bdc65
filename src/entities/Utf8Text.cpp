/*
 * Checks bytes strictly as UTF-8 before a juce::String is made of them, reading one sequence at a
 * time from its lead byte.
 */
#include "entities/Utf8Text.h"

#include <limits>

namespace utf8text
{
bool isWellFormed (const char* bytes, std::size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    const auto* end = p + size;

    while (p < end)
    {
        const auto lead = *p++;

        if (lead < 0x80)
            continue;

        // The following bytes of each lead, and the range of the first of them that keeps the sequence
        // shortest, below the surrogates and at most U+10FFFF.
        std::size_t following = 0;
        // The narrowed ranges below refuse what the lead alone lets through: E0 80 AF would be an
        // overlong '/', ED A0 80 the surrogate U+D800, and F4 90 80 80 lies above U+10FFFF.
        unsigned char low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)
            following = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            following = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            following = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;

        // The remaining length is tested first, so that *p is not read at the end of the bytes.
        if (static_cast<std::size_t> (end - p) < following || *p < low || *p > high)
            return false;

        for (std::size_t i = 1; i < following; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return false;

        p += following;
    }

    return true;
}

juce::String toStringOrEmpty (const char* bytes, std::size_t size)
{
    // fromUTF8 takes its length as an int, so a larger size must be refused before the cast.
    if (bytes == nullptr || size == 0 || size > static_cast<std::size_t> (std::numeric_limits<int>::max())
        || ! isWellFormed (bytes, size))
        return {};

    return juce::String::fromUTF8 (bytes, static_cast<int> (size));
}
} // namespace utf8text
