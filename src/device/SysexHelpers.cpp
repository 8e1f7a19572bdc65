#include "device/SysexHelpers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace
{
// The array interface counts in int; a longer buffer cannot be a frame of ours.
constexpr size_t maxArraySize = static_cast<size_t> (std::numeric_limits<int>::max());

// The byte path: groups at the end of the data, and machines of the other byte order.
inline void packGroup (const juce::uint8* in, size_t groupSize, juce::uint8* out) noexcept
{
    juce::uint8 header = 0;

    for (size_t k = 0; k < groupSize; ++k)
    {
        header = static_cast<juce::uint8> (header | ((in[k] >> 7) << (6 - k)));
        out[k + 1] = static_cast<juce::uint8> (in[k] & 0x7F);
    }

    out[0] = header;
}

// The header only adds bit 7: a data byte that already has it keeps it.
inline void unpackGroup (const juce::uint8* in, size_t groupSize, juce::uint8* out) noexcept
{
    const unsigned header = in[0];

    for (size_t k = 0; k < groupSize; ++k)
        out[k] = static_cast<juce::uint8> (in[k + 1] | ((header << (k + 1)) & 0x80));
}

// Whole groups are moved as one 64-bit word on little-endian machines; the header bits are gathered
// and spread with one multiplication each (the partial products never overlap, so nothing carries).
constexpr bool wordPath = std::endian::native == std::endian::little;
constexpr juce::uint64 topBits = 0x0080808080808080ull; // bit 7 of the low seven bytes
constexpr juce::uint64 lowBits = 0x007F7F7F7F7F7F7Full; // bits 0-6 of the low seven bytes
constexpr juce::uint64 gatherTopBits = 0x4020100804020100ull; // byte k's bit 0 -> bit 62 - k
constexpr juce::uint64 spreadHeader = 0x0080402010080402ull; // header bit 6 - k -> byte k's bit 7

inline juce::uint64 load64 (const juce::uint8* source) noexcept
{
    juce::uint64 word;
    std::memcpy (&word, source, sizeof (word));
    return word;
}

inline void store64 (juce::uint8* destination, juce::uint64 word) noexcept
{
    std::memcpy (destination, &word, sizeof (word));
}
} // namespace

void SysexHelpers::Drv8x7Pack (juce::Array<juce::uint8>& out, const juce::Array<juce::uint8>& in)
{
    Drv8x7Pack (out, in.begin(), static_cast<size_t> (in.size()));
}

void SysexHelpers::Drv8x7Pack (juce::Array<juce::uint8>& out, const juce::uint8* in, size_t length)
{
    out.clearQuick();

    if (in == nullptr || length == 0 || length > maxArraySize / 8 * 7)
        return;

    out.resize (static_cast<int> (length + (length + 6) / 7));
    auto* write = out.getRawDataPointer();
    size_t done = 0;

    // Each word load reads one byte beyond its group, so the word path stops while eight bytes remain.
    if constexpr (wordPath)
    {
        for (; length - done >= 8; done += 7, write += 8)
        {
            const auto word = load64 (in + done);
            const auto header = (((word & topBits) >> 7) * gatherTopBits) >> 56;
            store64 (write, ((word & lowBits) << 8) | header);
        }
    }

    for (; done < length; done += 7, write += 8)
        packGroup (in + done, std::min<size_t> (7, length - done), write);
}

void SysexHelpers::Drv8x7Unpack (juce::Array<juce::uint8>& out, const juce::Array<juce::uint8>& in)
{
    Drv8x7Unpack (out, in.begin(), static_cast<size_t> (in.size()));
}

void SysexHelpers::Drv8x7Unpack (juce::Array<juce::uint8>& out, const juce::uint8* in, size_t length)
{
    if (in == nullptr || length < 2)
        return;

    // Whole groups of eight, then a last group of one header and 1 to 6 bytes; a lone header adds nothing.
    const auto fullGroups = length / 8;
    const auto rest = length % 8;
    const auto lastGroupSize = rest >= 2 ? rest - 1 : 0;
    const auto unpackedSize = fullGroups * 7 + lastGroupSize;
    const auto start = static_cast<size_t> (out.size());

    if (unpackedSize > maxArraySize - start)
        return;

    out.resize (static_cast<int> (start + unpackedSize));
    auto* write = out.getRawDataPointer() + start;

    size_t group = 0;

    // Each word store writes one byte beyond its group, which the next group overwrites; the last
    // whole group takes the byte path.
    if constexpr (wordPath)
    {
        for (; group + 1 < fullGroups; ++group, in += 8, write += 7)
        {
            const auto word = load64 (in);
            store64 (write, (word >> 8) | (((word & 0x7F) * spreadHeader) & topBits));
        }
    }

    for (; group < fullGroups; ++group, in += 8, write += 7)
        unpackGroup (in, 7, write);

    if (lastGroupSize > 0)
        unpackGroup (in, lastGroupSize, write);
}

juce::MemoryBlock SysexHelpers::addSysexHeaderAndPackData (juce::uint16 productId, juce::uint8 command, juce::Array<juce::uint8>& payload)
{
    juce::Array<juce::uint8> packed;
    Drv8x7Pack (packed, payload);

    payload.clearQuick();
    payload.ensureStorageAllocated (headerSize + packed.size() + 1);
    payload.add (sysexStart, manufacturerId[0], manufacturerId[1], manufacturerId[2]);
    payload.add (static_cast<juce::uint8> (productId >> 8), static_cast<juce::uint8> (productId & 0xFF), command);
    payload.addArray (packed);
    payload.add (sysexEnd);

    return juce::MemoryBlock (payload.begin(), static_cast<size_t> (payload.size()));
}

std::optional<SysexHelpers::FrameHeader> SysexHelpers::readHeader (const juce::uint8* frame, size_t size)
{
    if (frame == nullptr || size < static_cast<size_t> (headerSize) || frame[0] != sysexStart
        || ! std::equal (std::begin (manufacturerId), std::end (manufacturerId), frame + 1))
        return std::nullopt;

    return FrameHeader { static_cast<juce::uint16> ((frame[4] << 8) | frame[5]), frame[6] };
}

std::optional<SysexHelpers::ReceivedFrame> SysexHelpers::readFrame (const juce::uint8* frame, size_t size)
{
    const auto header = readHeader (frame, size);

    if (! header)
        return std::nullopt;

    ReceivedFrame result;
    result.productId = header->productId;
    result.command = header->command;

    const auto* data = frame + headerSize;
    const auto* end = frame + size;
    const auto* stop = std::find (data, end, sysexEnd);
    result.endSeen = stop != end;
    Drv8x7Unpack (result.payload, data, static_cast<size_t> (stop - data));
    return result;
}
