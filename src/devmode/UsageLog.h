// The device's usage log as text: sixteen error counters and sixteen times spent in a state, each a
// big-endian unsigned 32-bit word of a 128-byte block. No GUI; any thread.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace devmode::usagelog
{
inline constexpr size_t blockSize = 128;

// The whole text for a block of at least blockSize bytes (bytes past it are ignored); nothing for a
// shorter one or a null pointer.
std::optional<juce::String> render (const juce::uint8* block, size_t size);

// A count of seconds as "Y y, D d, HH:MM:SS", with a year of 365 days.
juce::String duration (juce::uint32 seconds);
} // namespace devmode::usagelog
