/*
 * Cuts texts out of a payload by finding the end of the byte range first and then building the
 * string in one go. Offsets are clamped into the payload before use, so a start beyond it gives an
 * empty text.
 */
#include "device/SysexText.h"

#include "model/EffectRecords.h"

#include <algorithm>
#include <string_view>

namespace sysextext
{
int textEnd (const juce::Array<juce::uint8>& payload, int from)
{
    const auto* begin = payload.begin();
    const auto* end = payload.end();
    // A from beyond the size is clamped to the size; the search range is then empty and the size
    // comes back.
    const auto* start = begin + juce::jlimit (0, payload.size(), from);
    return static_cast<int> (std::find (start, end, juce::uint8 { 0 }) - begin);
}

std::optional<juce::String> asciiText (const juce::Array<juce::uint8>& payload, int from)
{
    const auto start = juce::jlimit (0, payload.size(), from);
    const auto end = textEnd (payload, start);
    const auto* bytes = payload.begin() + start;
    const auto length = static_cast<size_t> (end - start);

    if (std::any_of (bytes, bytes + length, [] (juce::uint8 b)
                     { return b >= 0x80; }))
        return std::nullopt;

    // Every byte is 1 to 127: the ASCII constructor takes them as they are.
    return juce::String (reinterpret_cast<const char*> (bytes), length);
}

juce::String latin1Text (const juce::Array<juce::uint8>& payload, int from, int length, bool stopAtSpace)
{
    const auto start = juce::jlimit (0, payload.size(), from);
    // The length is clamped to what is left after start, so no sum can overflow: with 10 bytes,
    // from 8 and length 5, limit is 10.
    const auto limit = start + juce::jlimit (0, payload.size() - start, length);
    const auto* bytes = payload.begin();
    const auto* end = std::find_if (bytes + start, bytes + limit, [stopAtSpace] (juce::uint8 c)
                                    { return c == 0 || (stopAtSpace && c == ' '); });

    return stringFromLatin1 (std::string_view (reinterpret_cast<const char*> (bytes + start), static_cast<size_t> (end - (bytes + start))));
}
} // namespace sysextext
