/*
 * Turns preset bytes into a sequence of escape-marked frames, entirely within the constructor.
 * makePayload puts the prefix before the data, the payload is cut into blocks, and appendFrame
 * wraps them for the output. The blocks are built in a buffer of their own because the header,
 * which goes out first, depends on their CRCs. Afterwards the accessors just read the finished
 * members.
 */
#include "app/SonoPlateByteStream.h"

#include "device/SysexHelpers.h"
#include "templates/Crc16.h"

#include <algorithm>

std::vector<juce::uint8> SonoPlateByteStream::makePayload (juce::uint16 productId, std::span<const juce::uint8> data)
{
    std::vector<juce::uint8> bytes;
    bytes.reserve (payloadPrefixSize + data.size());
    bytes.insert (bytes.end(), std::begin (SysexHelpers::manufacturerId), std::end (SysexHelpers::manufacturerId));
    bytes.push_back (static_cast<juce::uint8> (productId >> 8));
    bytes.push_back (static_cast<juce::uint8> (productId & 0xFF));
    bytes.push_back (dumpCommand);
    bytes.insert (bytes.end(), data.begin(), data.end());
    return bytes;
}

SonoPlateByteStream::SonoPlateByteStream (juce::uint16 productId, std::span<const juce::uint8> data)
{
    // Returning here leaves the output empty, which is what isValid tests, and the block count at
    // 0. The limit works out as 255 * 64 - 6 = 16314 data bytes.
    if (data.size() > static_cast<size_t> (maxDataSize))
        return;

    payload = makePayload (productId, data);
    const auto payloadSize = static_cast<int> (payload.size());
    // Rounds up: 59 data bytes make a payload of 65, so (65 + 63) / 64 = 2 blocks, the second
    // holding one byte. Empty data still gives one block, since the prefix is there.
    numBlocks = (payloadSize + maxBlockDataSize - 1) / maxBlockDataSize;
    blockCrcs.assign (static_cast<size_t> (2 * (numBlocks + 1)), 0);

    // Blocks first: the header carries a CRC over all their CRCs.
    std::vector<juce::uint8> blockFrames;
    std::vector<juce::uint8> block;
    block.reserve (maxBlockDataSize + 4);

    for (int k = 1; k <= numBlocks; ++k)
    {
        const auto first = static_cast<size_t> ((k - 1) * maxBlockDataSize);
        const auto size = std::min (payload.size() - first, static_cast<size_t> (maxBlockDataSize));

        block.clear();
        block.push_back (static_cast<juce::uint8> (k));
        block.push_back (static_cast<juce::uint8> (numBlocks));
        block.insert (block.end(), payload.begin() + static_cast<std::ptrdiff_t> (first), payload.begin() + static_cast<std::ptrdiff_t> (first + size));

        // Taken before the two CRC bytes are appended, so it covers the block number, the count
        // and the data.
        const auto crc = crc16Modbus (block);
        block.push_back (static_cast<juce::uint8> (crc >> 8));
        block.push_back (static_cast<juce::uint8> (crc & 0xFF));
        blockCrcs[static_cast<size_t> (2 * k)] = static_cast<juce::uint8> (crc >> 8);
        blockCrcs[static_cast<size_t> (2 * k + 1)] = static_cast<juce::uint8> (crc & 0xFF);

        appendFrame (blockFrames, block);
    }

    // Skips the unused pair at 0 and 1, so the sum starts with block 1.
    const auto crcOfCrcs = crc16Modbus (std::span<const juce::uint8> (blockCrcs).subspan (2));
    juce::uint8 header[6] = { 0x00, static_cast<juce::uint8> (numBlocks), static_cast<juce::uint8> (crcOfCrcs >> 8), static_cast<juce::uint8> (crcOfCrcs & 0xFF), 0, 0 };
    const auto headerCrc = crc16Modbus (header, 4);
    header[4] = static_cast<juce::uint8> (headerCrc >> 8);
    header[5] = static_cast<juce::uint8> (headerCrc & 0xFF);

    // The constant part covers the worst header: six bytes all doubled, plus four marker bytes.
    output.reserve (blockFrames.size() + 2 * sizeof (header) + 4);
    appendFrame (output, header);
    output.insert (output.end(), blockFrames.begin(), blockFrames.end());
}

std::uint16_t SonoPlateByteStream::getBlockCrc (int block) const noexcept
{
    if (block < 1 || block > numBlocks)
        return 0;

    const auto index = static_cast<size_t> (2 * block);
    return static_cast<std::uint16_t> ((blockCrcs[index] << 8) | blockCrcs[index + 1]);
}

void SonoPlateByteStream::appendFrame (std::vector<juce::uint8>& out, std::span<const juce::uint8> unescaped)
{
    // The markers themselves stay single: only content bytes equal to the escape byte are doubled.
    out.push_back (escape);
    out.push_back (frameStart);

    // Content 1B 00 goes out as 1B 1B 00, so it cannot be mistaken for a frame start.
    for (const auto byte : unescaped)
    {
        out.push_back (byte);
        if (byte == escape)
            out.push_back (escape);
    }

    out.push_back (escape);
    out.push_back (frameEnd);
}
