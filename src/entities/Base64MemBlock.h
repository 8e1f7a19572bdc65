// Base64 text to bytes, lenient in the ways stored preset data needs: characters outside the alphabet
// count as zero bits, and a text whose length is not a multiple of four gives nothing.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

class Base64MemBlock
{
public:
    // The decoded bytes; an empty block when the character count is not a multiple of four.
    static juce::MemoryBlock decode (const juce::String& text);

    // The six-bit value of one character; 0 outside the alphabet, "=" and codes of 128 and more included.
    static std::uint8_t lookup (juce::juce_wchar c) noexcept;

    // Constant data, so it is complete before any thread can reach it.
    static const std::array<std::uint8_t, 128> decodeTable;
};
