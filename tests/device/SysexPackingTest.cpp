#include "device/SysexHelpers.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<juce::uint8>;

juce::Array<juce::uint8> toArray (const Bytes& bytes) { return juce::Array<juce::uint8> (bytes.data(), (int) bytes.size()); }
Bytes toBytes (const juce::Array<juce::uint8>& array) { return Bytes (array.begin(), array.end()); }

TEST (SysexPacking, KnownGroups)
{
    const std::pair<Bytes, Bytes> cases[] = {
        { {}, {} },
        { { 0x01, 0x7F, 0xFF, 0xFF }, { 0x18, 0x01, 0x7F, 0x7F, 0x7F } },
        { { 0x81, 0x02, 0xFF }, { 0x50, 0x01, 0x02, 0x7F } },
        { { 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88 }, { 0x7F, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x60, 0x07, 0x08 } },
    };

    for (const auto& [plain, packed] : cases)
    {
        juce::Array<juce::uint8> out { 0x55 };
        SysexHelpers::Drv8x7Pack (out, toArray (plain));
        EXPECT_EQ (toBytes (out), packed);
    }
}

TEST (SysexPacking, UnpackEdges)
{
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
        EXPECT_EQ (packed.size(), length + (length + 6) / 7);
        SysexHelpers::Drv8x7Unpack (unpacked, packed);

        Bytes expected { 0xAA };
        expected.insert (expected.end(), plain.begin(), plain.end());
        EXPECT_EQ (toBytes (unpacked), expected) << length;
    }
}

TEST (SysexFrame, EmptyPayloadAndSizes)
{
    juce::Array<juce::uint8> payload;
    const auto block = SysexHelpers::addSysexHeaderAndPackData (0x1234, 0x05, payload);
    const Bytes expected { 0xF0, 0x00, 0x20, 0x1F, 0x12, 0x34, 0x05, 0xF7 };
    EXPECT_EQ (toBytes (payload), expected);
    EXPECT_EQ (Bytes ((const juce::uint8*) block.getData(), (const juce::uint8*) block.getData() + block.getSize()), expected);

    for (int n : { 0, 1, 7, 8, 497, 498, 1000 })
    {
        juce::Array<juce::uint8> data;
        data.resize (n);
        SysexHelpers::addSysexHeaderAndPackData (1, 2, data);
        EXPECT_EQ (data.size(), 8 + n + (n + 6) / 7) << n;
    }
}
} // namespace
