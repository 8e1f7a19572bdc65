/*
 * Turns float samples back into the payload they carry, in stages that each feed the next: tone
 * detection gives symbols, one forward pass splits these into preamble, gap and bytes, unescaping
 * gives frames, and the CRC checks give the payload. receive chains the stages and gives up at the
 * first one that returns an empty optional. After tone detection, input left over at the end of a
 * stage counts as an error. No state outlives a call, so each stage can be used alone.
 */
#include "BeamingDemodulator.h"

#include "templates/Crc16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace beamingtest
{
namespace
{
// Runs a two-state resonator over the window and returns the squared magnitude at one frequency.
// The value is not scaled by the window length, so compare results just for windows of equal size.
double goertzelPower (std::span<const float> window, double radiansPerSample)
{
    const double coefficient = 2.0 * std::cos (radiansPerSample);
    double s1 = 0.0, s2 = 0.0;

    for (const auto x : window)
    {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }

    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// The caller makes sure that index + 1 is still inside the bytes; nothing is checked here.
std::uint16_t bigEndian (const Bytes& bytes, size_t index)
{
    return static_cast<std::uint16_t> ((bytes[index] << 8) | bytes[index + 1]);
}
} // namespace

Bytes demodulateSymbols (std::span<const float> samples, int numSymbols, int samplesPerSymbol)
{
    // The tones sit at fixed fractions of the rate, whatever the rate is.
    constexpr double one = 2.0 * std::numbers::pi / 7.0;
    constexpr double zero = 1.5 * one;

    Bytes symbols;
    // Counts whole windows, so a short signal gives fewer symbols rather than a read past its end:
    // 100 samples at 18 per symbol give 5. A samplesPerSymbol of zero or less gives none.
    const auto available = samplesPerSymbol > 0 ? static_cast<int> (samples.size() / static_cast<size_t> (samplesPerSymbol)) : 0;
    for (int k = 0; k < std::min (numSymbols, available); ++k)
    {
        const auto window = samples.subspan (static_cast<size_t> (k * samplesPerSymbol), static_cast<size_t> (samplesPerSymbol));
        // A tie reads as 0, so pure silence, where both powers are zero, comes out as zeros.
        symbols.push_back (goertzelPower (window, one) > goertzelPower (window, zero) ? 1 : 0);
    }
    return symbols;
}

std::optional<SymbolLayout> readSymbols (std::span<const std::uint8_t> symbols)
{
    SymbolLayout layout;
    const auto n = symbols.size();
    size_t i = 0;

    while (i < n && symbols[i] == 0)
        ++i;
    layout.leadIn = static_cast<int> (i);

    // The alternating run also swallows the first zero of the gap. For 1 0 1 0 0 0 the loop stops
    // at index 4, the step back makes it 3, and preamble and gap are 3 symbols each.
    const auto preambleStart = i;
    std::uint8_t expected = 1;
    while (i < n && symbols[i] == expected)
    {
        ++i;
        expected ^= 1;
    }
    // The preamble ends on a 1: a trailing 0 belongs to the gap.
    if (i > preambleStart && symbols[i - 1] == 0)
        --i;
    layout.preamble = static_cast<int> (i - preambleStart);
    if (layout.preamble == 0)
        return std::nullopt;

    const auto gapStart = i;
    while (i < n && symbols[i] == 0)
        ++i;
    layout.gap = static_cast<int> (i - gapStart);

    // A 0 where a start bit could stand ends the bytes and begins the trail. A 1 that follows
    // later leaves i short of n, and the layout is refused at the end.
    while (i < n && symbols[i] == 1)
    {
        // A byte takes ten symbols. The length is tested first, so the stop bit is not read beyond
        // the end.
        if (i + 10 > n || symbols[i + 9] != 0)
            return std::nullopt;

        std::uint8_t byte = 0;
        for (size_t bit = 1; bit <= 8; ++bit)
            byte = static_cast<std::uint8_t> ((byte << 1) | symbols[i + bit]);
        layout.bytes.push_back (byte);
        i += 10;
    }

    const auto trailStart = i;
    while (i < n && symbols[i] == 0)
        ++i;
    layout.trail = static_cast<int> (i - trailStart);

    if (i != n)
        return std::nullopt;
    return layout;
}

std::optional<std::vector<Bytes>> unframe (std::span<const std::uint8_t> bytes)
{
    std::vector<Bytes> frames;
    size_t i = 0;

    while (i < bytes.size())
    {
        // A frame must open right where the last one closed; a stray byte between frames fails
        // here.
        if (i + 1 >= bytes.size() || bytes[i] != 0x1B || bytes[i + 1] != 0x00)
            return std::nullopt;
        i += 2;

        Bytes frame;
        for (;;)
        {
            if (i >= bytes.size())
                return std::nullopt;

            if (bytes[i] != 0x1B)
            {
                frame.push_back (bytes[i++]);
                continue;
            }

            if (i + 1 >= bytes.size())
                return std::nullopt;

            // Inside a frame 1B is read with its successor: 98 1B 1B 15 1B 01 yields 98 1B 15 and
            // ends the frame.
            const auto next = bytes[i + 1];
            i += 2;
            if (next == 0x1B)
                frame.push_back (0x1B);
            else if (next == 0x01)
                break;
            else
                return std::nullopt;
        }

        frames.push_back (std::move (frame));
    }

    return frames;
}

std::optional<Bytes> payloadOfFrames (const std::vector<Bytes>& frames)
{
    if (frames.empty())
        return std::nullopt;

    const auto& header = frames.front();
    // The header is 0, the block count, a CRC over the block CRCs and a CRC over these first four
    // bytes.
    if (header.size() != 6 || header[0] != 0 || crc16Modbus (std::span (header).first (4)) != bigEndian (header, 4))
        return std::nullopt;

    const size_t numBlocks = header[1];
    if (frames.size() != numBlocks + 1)
        return std::nullopt;

    Bytes payload, blockCrcs;
    for (size_t k = 1; k <= numBlocks; ++k)
    {
        const auto& block = frames[k];
        // The limits are number, count and two CRC bytes around 1 to 64 bytes of data, so 5 to 68.
        // Blocks must come in order, numbered from 1.
        if (block.size() < 5 || block.size() > 68 || block[0] != k || block[1] != numBlocks)
            return std::nullopt;

        const auto crcAt = block.size() - 2;
        if (crc16Modbus (std::span (block).first (crcAt)) != bigEndian (block, crcAt))
            return std::nullopt;

        payload.insert (payload.end(), block.begin() + 2, block.begin() + static_cast<std::ptrdiff_t> (crcAt));
        blockCrcs.insert (blockCrcs.end(), block.begin() + static_cast<std::ptrdiff_t> (crcAt), block.end());
    }

    // The block CRCs are joined in order and checked against the header, which ties the blocks to
    // this header.
    if (crc16Modbus (blockCrcs) != bigEndian (header, 2))
        return std::nullopt;
    return payload;
}

std::optional<Bytes> receive (std::span<const float> samples, int numSymbols, int samplesPerSymbol)
{
    const auto symbols = demodulateSymbols (samples, numSymbols, samplesPerSymbol);
    const auto layout = readSymbols (symbols);
    if (! layout)
        return std::nullopt;

    const auto frames = unframe (layout->bytes);
    if (! frames)
        return std::nullopt;

    return payloadOfFrames (*frames);
}
} // namespace beamingtest
