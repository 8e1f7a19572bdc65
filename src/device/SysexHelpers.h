// SysEx frames of the maker's devices and the 8-to-7 packing of their payloads. Stateless; any thread.
#pragma once

#include <juce_core/juce_core.h>

class SysexHelpers
{
public:
    // Empties out, then appends the packed form of in: groups of up to seven bytes, each behind a header
    // byte that carries their top bits (bit 6 for the first byte downward).
    static void Drv8x7Pack (juce::Array<juce::uint8>& out, const juce::Array<juce::uint8>& in);
    static void Drv8x7Pack (juce::Array<juce::uint8>& out, const juce::uint8* in, size_t length);

    // Appends the unpacked bytes of in to out (which keeps what it held). A lone trailing header byte
    // yields nothing; a short last group yields what is there.
    static void Drv8x7Unpack (juce::Array<juce::uint8>& out, const juce::Array<juce::uint8>& in);
    static void Drv8x7Unpack (juce::Array<juce::uint8>& out, const juce::uint8* in, size_t length);

    // Replaces payload by the whole frame (F0 00 20 1F, product id high and low, command, packed payload,
    // F7) and returns a copy of it.
    static juce::MemoryBlock addSysexHeaderAndPackData (juce::uint16 productId, juce::uint8 command, juce::Array<juce::uint8>& payload);

    static constexpr juce::uint8 sysexStart = 0xF0;
    static constexpr juce::uint8 sysexEnd = 0xF7;
    static constexpr juce::uint8 manufacturerId[3] = { 0x00, 0x20, 0x1F };
    static constexpr int headerSize = 7;
};
