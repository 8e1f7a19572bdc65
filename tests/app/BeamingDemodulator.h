// A small receiver for the audio preset signal, written from the signal's description alone: it finds
// each symbol's tone with the Goertzel filter, reads the bytes, unescapes the frames and checks every CRC.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace beamingtest
{
using Bytes = std::vector<std::uint8_t>;

// Symbol k is read from samples [k x samplesPerSymbol, (k + 1) x samplesPerSymbol): 1 where the tone at
// rate / 7 is stronger than the one at 1.5 x rate / 7.
Bytes demodulateSymbols (std::span<const float> samples, int numSymbols, int samplesPerSymbol);

struct SymbolLayout
{
    int leadIn = 0; // zeros before the preamble
    int preamble = 0; // alternating symbols, 1 first and last
    int gap = 0; // zeros between the preamble and the first byte
    Bytes bytes; // start 1, eight bits from the most significant, stop 0, back to back
    int trail = 0; // zeros after the last byte
};

// Empty when the symbols break the layout (a bad start or stop bit, no preamble, idle between bytes).
std::optional<SymbolLayout> readSymbols (std::span<const std::uint8_t> symbols);

// The unescaped contents of 1B 00 ... 1B 01 frames; empty on a stray or broken marker.
std::optional<std::vector<Bytes>> unframe (std::span<const std::uint8_t> bytes);

// The payload of a header frame and its blocks; empty when a CRC, a number or the count is wrong.
std::optional<Bytes> payloadOfFrames (const std::vector<Bytes>& frames);

// All of the above, from the samples of a signal.
std::optional<Bytes> receive (std::span<const float> samples, int numSymbols, int samplesPerSymbol);
} // namespace beamingtest
