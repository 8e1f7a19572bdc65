// The byte stage of the audio preset signal: a preset dump payload cut into numbered, checksummed blocks,
// announced by a header and wrapped in escape-marked frames.
#pragma once

#include "device/SysexHelpers.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <span>
#include <vector>

class SonoPlateByteStream
{
public:
    static constexpr int payloadPrefixSize = 6; // manufacturer id, product id, dump command
    static constexpr juce::uint8 dumpCommand = SysexHelpers::presetDumpCommand;
    static constexpr int maxBlockDataSize = 64;
    // Block number and count are single bytes.
    static constexpr int maxNumBlocks = 255;
    static constexpr int maxPayloadSize = maxNumBlocks * maxBlockDataSize;
    static constexpr int maxDataSize = maxPayloadSize - payloadPrefixSize;

    static constexpr juce::uint8 escape = 0x1B;
    static constexpr juce::uint8 frameStart = 0x00; // follows an escape byte
    static constexpr juce::uint8 frameEnd = 0x01; // follows an escape byte

    // The dump payload of a preset for the given product: 00 20 1F, the product id big-endian, 0x02, then
    // the preset bytes unchanged.
    static std::vector<juce::uint8> makePayload (juce::uint16 productId, std::span<const juce::uint8> data);

    // Frames the dump payload of data for productId. Data longer than maxDataSize cannot be numbered in
    // single-byte blocks: the stream is then invalid and its output empty.
    SonoPlateByteStream (juce::uint16 productId, std::span<const juce::uint8> data);
    virtual ~SonoPlateByteStream() = default;

    bool isValid() const noexcept { return ! output.empty(); }

    const std::vector<juce::uint8>& getPayload() const noexcept { return payload; }
    int getNumBlocks() const noexcept { return numBlocks; }
    // The CRC of block k (1 to getNumBlocks()); 0 for any other k.
    std::uint16_t getBlockCrc (int block) const noexcept;
    // The frames: header, then every block, each escaped and between its markers.
    const std::vector<juce::uint8>& getOutput() const noexcept { return output; }

private:
    static void appendFrame (std::vector<juce::uint8>& out, std::span<const juce::uint8> unescaped);

    std::vector<juce::uint8> payload;
    int numBlocks = 0;
    // Two bytes per block, big-endian, at 2k and 2k + 1 for block k; 0 and 1 stay 0.
    std::vector<juce::uint8> blockCrcs;
    std::vector<juce::uint8> output;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonoPlateByteStream)
};
