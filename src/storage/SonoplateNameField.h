// The 20-byte name field of a preset blob.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace storage
{
inline constexpr int sonoplateNameFieldSize = 20;

// The name's UTF-8 bytes, cut before the first character that would not fit whole into 19 bytes, then
// zero bytes up to 20: the field always ends in at least one zero byte, and never in half a character.
std::array<std::uint8_t, sonoplateNameFieldSize> makeSonoplateNameField (const juce::String& name);
} // namespace storage
