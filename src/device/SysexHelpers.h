// SysEx frames of the maker's devices and the 8-to-7 packing of their payloads. Stateless; any thread.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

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

    // A frame received from a device, its payload already unpacked.
    struct ReceivedFrame
    {
        juce::uint16 productId = 0;
        juce::uint8 command = 0;
        juce::Array<juce::uint8> payload;
        bool endSeen = false; // false when the bytes ran out before an F7
    };

    // Reads a frame of size bytes: F0, the maker's id, product id, command, then the packed payload from
    // byte 7 up to the first F7 (or the end). Nothing for fewer than 7 bytes, no F0 or another maker's id.
    static std::optional<ReceivedFrame> readFrame (const juce::uint8* frame, size_t size);

    // The product id and command byte of a frame of the maker's, without unpacking its payload; nothing
    // as readFrame gives nothing.
    struct FrameHeader
    {
        juce::uint16 productId = 0;
        juce::uint8 command = 0;
    };
    static std::optional<FrameHeader> readHeader (const juce::uint8* frame, size_t size);

    static constexpr juce::uint8 sysexStart = 0xF0;
    static constexpr juce::uint8 sysexEnd = 0xF7;
    static constexpr juce::uint8 manufacturerId[3] = { 0x00, 0x20, 0x1F };
    static constexpr int headerSize = 7;

    // The largest payload a connection takes in one frame, and that frame's length, F0 to F7. The largest
    // a supported product sends are its JSON texts (0x45, 0x46, 0x48), which the program reads only up to
    // the bounded JSON reader's 64 KiB, and the command-protocol answers: the 4715P's board read (128
    // slots, 5.1 KB) is the largest of its own state, and a settings answer that carried a description
    // and 16 allowed values for each of the 30 settings would be 25 KB. Twice the JSON limit is the margin.
    static constexpr int maximumPayloadBytes = 128 * 1024;
    static constexpr int maximumFrameBytes = headerSize + maximumPayloadBytes + (maximumPayloadBytes + 6) / 7 + 1;

    // The command byte of a preset dump: the frame a stored preset travels in, and the audio signal's
    // payload.
    static constexpr juce::uint8 presetDumpCommand = 0x02;
};
