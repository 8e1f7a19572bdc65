/*
 * Turns framed bytes into a flat list of 0 and 1 symbols. The rate check guards the other
 * functions, and getNumSymbols must add up the same parts that makeSymbols appends, so a change to
 * the layout belongs in both.
 */
#include "app/sonoPlateBitStream.h"

namespace sonoPlateBitStream
{
bool isSupportedSampleRate (double sampleRate) noexcept
{
    // Written so that NaN fails too.
    return sampleRate >= minSampleRate && sampleRate < maxSampleRate + 1;
}

int getNumPreambleSymbols (double sampleRate) noexcept
{
    if (! isSupportedSampleRate (sampleRate))
        return 0;

    const auto wholeRate = static_cast<int> (sampleRate);
    // The integer division drops the remainder: 44100 Hz gives 4 * 18 + 1 = 73 symbols and 48000
    // Hz gives 4 * 20 + 1 = 81.
    return 4 * (wholeRate / static_cast<int> (symbolRate)) + 1;
}

size_t getNumSymbols (size_t numBytes, double sampleRate) noexcept
{
    if (! isSupportedSampleRate (sampleRate))
        return 0;

    return static_cast<size_t> (leadInSymbols + getNumPreambleSymbols (sampleRate) + gapSymbols + trailSymbols) + symbolsPerByte * numBytes;
}

std::vector<juce::uint8> makeSymbols (std::span<const juce::uint8> bytes, double sampleRate)
{
    std::vector<juce::uint8> symbols;
    if (! isSupportedSampleRate (sampleRate))
        return symbols;

    symbols.reserve (getNumSymbols (bytes.size(), sampleRate));
    symbols.insert (symbols.end(), leadInSymbols, 0);

    const auto preamble = getNumPreambleSymbols (sampleRate);
    // The count is odd, so the run ends on 1 and the gap's zeros stand out from it.
    for (int i = 0; i < preamble; ++i)
        symbols.push_back (i % 2 == 0 ? 1 : 0);

    symbols.insert (symbols.end(), gapSymbols, 0);

    for (const auto byte : bytes)
    {
        // The byte 0x41 becomes 1, 01000001, 0.
        symbols.push_back (1);
        for (int bit = 7; bit >= 0; --bit)
            symbols.push_back (static_cast<juce::uint8> ((byte >> bit) & 1));
        symbols.push_back (0);
    }

    symbols.insert (symbols.end(), trailSymbols, 0);
    return symbols;
}
} // namespace sonoPlateBitStream
