// The symbol stage of the audio preset signal: framed bytes become one symbol (0 or 1) per entry, behind
// a lead-in of silence and an alternating preamble whose length follows the sample rate.
#pragma once

#include <juce_core/juce_core.h>

#include <span>
#include <vector>

namespace sonoPlateBitStream
{
inline constexpr double symbolRate = 2400.0;

// Rates outside these have no whole sample per symbol or make an unbounded buffer.
inline constexpr int minSampleRate = 8000;
inline constexpr int maxSampleRate = 192000;

inline constexpr int leadInSymbols = 1200;
inline constexpr int gapSymbols = 10;
inline constexpr int symbolsPerByte = 10; // start 1, eight bits from the most significant, stop 0
inline constexpr int trailSymbols = 30;

// Whether the signal can be made at this rate; the rate is used truncated to whole hertz.
bool isSupportedSampleRate (double sampleRate) noexcept;

// The alternating preamble: 4 x floor(rate / 2400) + 1 symbols, 1 first and last. 0 for an unsupported rate.
int getNumPreambleSymbols (double sampleRate) noexcept;

// The symbols of numBytes framed bytes at this rate; 0 for an unsupported rate.
size_t getNumSymbols (size_t numBytes, double sampleRate) noexcept;

// One entry per symbol, 0 or 1; empty for an unsupported rate.
std::vector<juce::uint8> makeSymbols (std::span<const juce::uint8> bytes, double sampleRate);
} // namespace sonoPlateBitStream
