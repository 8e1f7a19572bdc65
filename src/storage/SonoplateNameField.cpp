/*
 * Encodes a name character by character into a zeroed array, so the padding and terminator need no
 * separate write.
 */
#include "storage/SonoplateNameField.h"

namespace storage
{
std::array<std::uint8_t, sonoplateNameFieldSize> makeSonoplateNameField (const juce::String& name)
{
    std::array<std::uint8_t, sonoplateNameFieldSize> field {};
    constexpr size_t capacity = sonoplateNameFieldSize - 1;
    size_t used = 0;

    for (auto c = name.getCharPointer(); ! c.isEmpty(); ++c)
    {
        const auto character = *c;
        const auto bytes = juce::CharPointer_UTF8::getBytesRequiredFor (character);

        // With 18 bytes used, a two-byte character makes 20 > 19 and ends the name, even if a
        // one-byte character follows.
        if (used + bytes > capacity)
            break;

        juce::CharPointer_UTF8 (reinterpret_cast<char*> (field.data() + used)).write (character);
        used += bytes;
    }

    return field;
}
} // namespace storage
