// The working record of a store message that goes to the device in pieces of 64 data bytes, each piece
// in a SysEx frame of its own (command 0x28). The application core fills and sends it.
#pragma once

#include <juce_core/juce_core.h>

struct LargeSonoPlate
{
    explicit LargeSonoPlate (const juce::MemoryBlock& storeFrame) noexcept
        : sourceFrame (storeFrame)
    {
    }

    static constexpr int dataBytesPerPiece = 64;
    static constexpr juce::uint8 pieceCommand = 0x28;

    const juce::MemoryBlock& sourceFrame; // the whole store frame: F0, maker id, product id, command, packed data, F7; not owned
    juce::Array<juce::uint8> unpackedData; // the frame's packed data as 8-bit bytes
    juce::Array<juce::uint8> packedPiece; // the piece being built, 8-to-7 packed
    juce::Array<juce::uint8> piece; // piece number (from 1), piece count, up to 64 data bytes
    juce::MemoryBlock pieceFrame; // the first 6 bytes of the source frame, 0x28, the packed piece, F7
    int remaining = 0; // unpacked bytes not yet put into a piece
    juce::Array<juce::MemoryBlock> frames; // the finished piece frames, in piece order
    juce::uint8 pieceCount = 0; // the unpacked size divided by 64, rounded up
    int nextPiece = -1; // the frame to send next; -1 while there is none

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LargeSonoPlate)
};
