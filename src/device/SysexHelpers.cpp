#include "device/SysexHelpers.h"

void SysexHelpers::Drv8x7Pack (juce::Array<juce::uint8>& out, const juce::Array<juce::uint8>& in)
{
    Drv8x7Pack (out, in.begin(), static_cast<size_t> (in.size()));
}

void SysexHelpers::Drv8x7Pack (juce::Array<juce::uint8>& out, const juce::uint8* in, size_t length)
{
    out.clearQuick();

    if (in == nullptr || length == 0)
        return;

    const auto packedSize = length + (length + 6) / 7;
    out.resize (static_cast<int> (packedSize));
    auto* write = out.getRawDataPointer();

    for (size_t position = 0; position < length; position += 7)
    {
        const auto groupSize = std::min<size_t> (7, length - position);
        auto* header = write++;
        juce::uint8 bits = 0;

        for (size_t k = 0; k < groupSize; ++k)
        {
            const auto byte = in[position + k];
            bits = static_cast<juce::uint8> (bits | ((byte >> 7) << (6 - k)));
            *write++ = static_cast<juce::uint8> (byte & 0x7F);
        }

        *header = bits;
    }
}

void SysexHelpers::Drv8x7Unpack (juce::Array<juce::uint8>& out, const juce::Array<juce::uint8>& in)
{
    Drv8x7Unpack (out, in.begin(), static_cast<size_t> (in.size()));
}

void SysexHelpers::Drv8x7Unpack (juce::Array<juce::uint8>& out, const juce::uint8* in, size_t length)
{
    if (in == nullptr || length < 2)
        return;

    const auto groups = (length + 7) / 8;
    const auto unpackedSize = length - groups; // an upper bound: one header byte per group
    const auto start = out.size();
    out.resize (start + static_cast<int> (unpackedSize));
    auto* write = out.getRawDataPointer() + start;
    size_t written = 0;

    for (size_t position = 0; length - position >= 2;)
    {
        const auto header = in[position++];
        const auto groupSize = std::min<size_t> (7, length - position);

        for (size_t k = 0; k < groupSize; ++k)
        {
            const auto byte = in[position++];
            write[written++] = ((header >> (6 - k)) & 1) != 0 ? static_cast<juce::uint8> (byte | 0x80) : byte;
        }
    }

    out.resize (start + static_cast<int> (written));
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
