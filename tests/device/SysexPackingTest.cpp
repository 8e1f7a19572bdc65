/*
 * Checks the packing of 8-bit data into 7-bit SysEx bytes, the framing built on it, and the reader
 * that undoes both. A packed group is one header byte followed by up to seven data bytes, the
 * header holding the top bits taken from them. Fixed tables pin exact bytes and edge cases, while
 * loops over many lengths compare results with a size formula, a step-by-step model or the
 * original data. Vectors hold the expected values and are converted to and from JUCE arrays around
 * each call.
 */
#include "device/SysexHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Bytes = std::vector<juce::uint8>;

juce::Array<juce::uint8> toArray (const Bytes& bytes) { return juce::Array<juce::uint8> (bytes.data(), (int) bytes.size()); }
Bytes toBytes (const juce::Array<juce::uint8>& array) { return Bytes (array.begin(), array.end()); }

TEST (SysexPacking, KnownGroups)
{
    // The first data byte's top bit goes to header bit 0x40, the next to 0x20, and so on down to
    // 0x01. In { 0x01, 0x7F, 0xFF, 0xFF } the third and fourth bytes have it set, so the header is
    // 0x10 | 0x08 = 0x18. Nine bytes need a second group, whose header 0x60 covers the last two.
    const std::pair<Bytes, Bytes> cases[] = {
        { {}, {} },
        { { 0x01, 0x7F, 0xFF, 0xFF }, { 0x18, 0x01, 0x7F, 0x7F, 0x7F } },
        { { 0x81, 0x02, 0xFF }, { 0x50, 0x01, 0x02, 0x7F } },
        { { 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88 }, { 0x7F, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x60, 0x07, 0x08 } },
    };

    for (const auto& [plain, packed] : cases)
    {
        // The 0x55 must be gone afterwards: packing replaces what the output held, even when the
        // input is empty.
        juce::Array<juce::uint8> out { 0x55 };
        SysexHelpers::Drv8x7Pack (out, toArray (plain));
        EXPECT_EQ (toBytes (out), packed);
    }
}

TEST (SysexPacking, UnpackEdges)
{
    // A header with no data after it yields nothing, which is why the 0x33 after a full group of
    // eight vanishes. In the short group the same byte is the fifth data byte; its mask 0x04 is
    // not in 0x18, so it stays 0x33.
    const std::pair<Bytes, Bytes> cases[] = {
        { { 0x40, 0x01 }, { 0x81 } },
        { { 0x40 }, {} },
        { { 0x7F, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x33 }, { 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86 } }, // stray byte after whole groups
        { { 0x18, 0x01, 0x7F, 0x7F, 0x7F, 0x33 }, { 0x01, 0x7F, 0xFF, 0xFF, 0x33 } }, // a sixth byte joins the short group
        { { 0x00, 0x85 }, { 0x85 } },
    };

    for (const auto& [packed, plain] : cases)
    {
        juce::Array<juce::uint8> out;
        SysexHelpers::Drv8x7Unpack (out, toArray (packed));
        EXPECT_EQ (toBytes (out), plain);
    }
}

// Received bytes need not come from our packer: headers with bit 7 set, data bytes with bit 7 set.
TEST (SysexPacking, UnpackOfArbitraryBytesOnlyAddsBitSeven)
{
    // The fixed seed gives the same bytes on each run, so a failing length can be reproduced.
    juce::Random random (5);

    for (int length = 0; length <= 64; ++length)
    {
        Bytes packed ((size_t) length);
        for (auto& byte : packed)
            byte = (juce::uint8) random.nextInt (256);

        // The group rule step by step: a header, then up to seven bytes it may add bit 7 to.
        Bytes expected;
        // At least two bytes must remain, a header and one data byte. Position cannot pass the
        // size, so the unsigned subtraction does not wrap.
        for (size_t position = 0; packed.size() - position >= 2;)
        {
            const auto header = packed[position++];
            for (int k = 0; k < 7 && position < packed.size(); ++k)
            {
                const auto byte = packed[position++];
                // The mask runs from 0x40 to 0x01, so bit 7 of the header is ignored. A data byte
                // that already has bit 7 keeps it, as it is only ever set here, not cleared.
                expected.push_back ((header & (0x40 >> k)) != 0 ? (juce::uint8) (byte | 0x80) : byte);
            }
        }

        juce::Array<juce::uint8> out;
        SysexHelpers::Drv8x7Unpack (out, toArray (packed));
        EXPECT_EQ (toBytes (out), expected) << length;
    }
}

TEST (SysexPacking, RoundTripsEveryLength)
{
    juce::Random random (3);

    for (int length = 0; length <= 300; ++length)
    {
        Bytes plain ((size_t) length);
        for (auto& byte : plain)
            byte = (juce::uint8) random.nextInt (256);

        juce::Array<juce::uint8> packed, unpacked { 0xAA };
        SysexHelpers::Drv8x7Pack (packed, toArray (plain));
        // One header per started group of seven: 300 bytes need 306 / 7 = 43 headers, 343 bytes in
        // all.
        EXPECT_EQ (packed.size(), length + (length + 6) / 7);
        SysexHelpers::Drv8x7Unpack (unpacked, packed);

        // Unlike packing, unpacking appends, so the 0xAA already in the output has to survive in
        // front.
        Bytes expected { 0xAA };
        expected.insert (expected.end(), plain.begin(), plain.end());
        EXPECT_EQ (toBytes (unpacked), expected) << length;
    }
}

TEST (SysexFrame, EmptyPayloadAndSizes)
{
    juce::Array<juce::uint8> payload;
    // The call turns the payload array itself into the whole frame and returns the same bytes as a
    // block. The product id goes in high byte first, 0x1234 as 0x12, 0x34.
    const auto block = SysexHelpers::addSysexHeaderAndPackData (0x1234, 0x05, payload);
    const Bytes expected { 0xF0, 0x00, 0x20, 0x1F, 0x12, 0x34, 0x05, 0xF7 };
    EXPECT_EQ (toBytes (payload), expected);
    EXPECT_EQ (Bytes ((const juce::uint8*) block.getData(), (const juce::uint8*) block.getData() + block.getSize()), expected);

    for (int n = 0; n <= 1000; ++n)
    {
        juce::Array<juce::uint8> data;
        // With 0xFF throughout, each payload byte has bit 7 to move, so one left unpacked would
        // fail the check below.
        data.insertMultiple (0, 0xFF, n);
        const auto frame = SysexHelpers::addSysexHeaderAndPackData (1, 2, data);
        // Seven bytes precede the packed data and one ends it; for n = 8 that makes 8 + 8 + 2 =
        // 18.
        ASSERT_EQ (data.size(), 8 + n + (n + 6) / 7) << n;
        ASSERT_EQ ((int) frame.getSize(), data.size());

        // Only the frame's own start and end bytes have bit 7 set.
        for (int i = 1; i < data.size() - 1; ++i)
            ASSERT_LT (data[i], 0x80) << n << " at " << i;
    }

    juce::Array<juce::uint8> sizes[2];
    sizes[0].resize (497);
    sizes[1].resize (498);
    SysexHelpers::addSysexHeaderAndPackData (1, 2, sizes[0]);
    SysexHelpers::addSysexHeaderAndPackData (1, 2, sizes[1]);
    // 497 is 71 full groups: 8 + 497 + 71 = 576. One more byte opens a new group and so adds two.
    EXPECT_EQ (sizes[0].size(), 576);
    EXPECT_EQ (sizes[1].size(), 578);
}

struct FrameCase
{
    const char* name;
    Bytes bytes;
    bool accepted;
    // Rejected cases leave this and the fields below at their defaults, which are not compared.
    juce::uint16 productId = 0;
    juce::uint8 command = 0;
    Bytes payload {};
    // False when the bytes run out before an 0xF7; such a frame is still accepted.
    bool endSeen = false;
};

TEST (SysexFrame, ReaderTakesTheHeaderAndUnpacksUpToTheEnd)
{
    // Seven bytes, up to and including the command, are the least that is accepted.
    const FrameCase cases[] = {
        { "identity reply", { 0xF0, 0x00, 0x20, 0x1F, 0x12, 0x34, 0x04, 0x00, 0x01, 0x02, 0x03, 0x04, 0xF7 }, true, 0x1234, 0x04, { 0x01, 0x02, 0x03, 0x04 }, true },
        { "bit 7 restored", { 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x7A, 0x08, 0x50, 0x01, 0x02, 0x7F, 0xF7 }, true, 0x007A, 0x08, { 0x81, 0x02, 0xFF }, true },
        { "empty payload", { 0xF0, 0x00, 0x20, 0x1F, 0x7F, 0x7F, 0x05, 0xF7 }, true, 0x7F7F, 0x05, {}, true },
        { "header only, no end", { 0xF0, 0x00, 0x20, 0x1F, 0x01, 0x02, 0x03 }, true, 0x0102, 0x03, {}, false },
        { "no end: read to the last byte", { 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x01, 0x06, 0x40, 0x01, 0x02 }, true, 0x0001, 0x06, { 0x81, 0x02 }, false },
        { "stops at the first end", { 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x01, 0x06, 0x00, 0x11, 0xF7, 0x00, 0x22, 0xF7 }, true, 0x0001, 0x06, { 0x11 }, true },
        { "lone header before the end", { 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x01, 0x06, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x40, 0xF7 }, true, 0x0001, 0x06, { 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77 }, true },
        { "empty", {}, false },
        { "six bytes", { 0xF0, 0x00, 0x20, 0x1F, 0x12, 0x34 }, false },
        { "no start byte", { 0xF1, 0x00, 0x20, 0x1F, 0x12, 0x34, 0x05, 0xF7 }, false },
        { "another maker", { 0xF0, 0x00, 0x21, 0x1F, 0x12, 0x34, 0x05, 0xF7 }, false },
        { "one-byte maker id", { 0xF0, 0x41, 0x20, 0x1F, 0x12, 0x34, 0x05, 0xF7 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Exactly sized storage, so a read past the frame shows under the sanitizer.
        const auto storage = std::make_unique<juce::uint8[]> (c.bytes.size());
        std::copy (c.bytes.begin(), c.bytes.end(), storage.get());
        // An empty case passes a null pointer with size zero, which the reader must refuse without
        // reading.
        const auto frame = SysexHelpers::readFrame (c.bytes.empty() ? nullptr : storage.get(), c.bytes.size());

        ASSERT_EQ (frame.has_value(), c.accepted);
        if (! frame)
            continue;

        EXPECT_EQ (frame->productId, c.productId);
        EXPECT_EQ (frame->command, c.command);
        EXPECT_EQ (toBytes (frame->payload), c.payload);
        EXPECT_EQ (frame->endSeen, c.endSeen);
    }
}

TEST (SysexFrame, ReaderUndoesTheFramingOfEveryLength)
{
    juce::Random random (11);

    for (int length = 0; length <= 300; ++length)
    {
        juce::Array<juce::uint8> payload;
        for (int i = 0; i < length; ++i)
            payload.add ((juce::uint8) random.nextInt (256));

        // Framing overwrites its argument, so a copy is framed and the payload is kept for the
        // comparison.
        auto frame = payload;
        // The mask clears bit 7 of both id bytes, giving 0x3E6F, because the id is framed as two
        // plain bytes without packing.
        SysexHelpers::addSysexHeaderAndPackData (0xBEEF & 0x7F7F, 0x68, frame);
        const auto read = SysexHelpers::readFrame (frame.begin(), (size_t) frame.size());

        ASSERT_TRUE (read.has_value());
        EXPECT_EQ (read->productId, 0xBEEF & 0x7F7F);
        EXPECT_EQ (read->command, 0x68);
        EXPECT_TRUE (read->endSeen);
        ASSERT_EQ (toBytes (read->payload), toBytes (payload)) << length;
    }
}
} // namespace
