/*
 * Checks how SonoplateData packs bytes into signed 32-bit words and unpacks them again, and how
 * Optional hands out its value. Bytes are read as big-endian, and getByteArray writes them in
 * either order. The Optional cases use SonoplateData as the element and compare addresses to show
 * that absent values share one default object.
 */
#include "framework/datamodel/Optional.h"
#include "framework/datamodel/SonoplateData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

using framework::datamodel::Optional;
using framework::datamodel::SonoplateData;

namespace
{
// Where char is signed, byte 0xFF is held as -1; converting it to unsigned char gives 255 again,
// so it can be compared with the input.
std::vector<unsigned char> toUnsigned (const std::vector<char>& bytes)
{
    return { bytes.begin(), bytes.end() };
}
} // namespace

TEST (SonoplateData, ShortInputsGiveNoWords)
{
    const unsigned char bytes[] = { 1, 2, 3, 4, 5, 6, 7 };

    for (unsigned length = 0; length < 4; ++length)
        EXPECT_TRUE (SonoplateData (bytes, length, false).data.empty()) << length;

    EXPECT_TRUE (SonoplateData (nullptr, 8, true).data.empty());
    // Only whole words are kept: seven bytes give one word and the last three are dropped.
    EXPECT_EQ (SonoplateData (bytes, 7, false).data, std::vector<int> { 0x01020304 });
}

// A set top bit makes the word negative: 0x80000001 is 2147483649, and less 2^32 that is
// -2147483647.
TEST (SonoplateData, WordsAreBigEndianAndSignedWithoutOverflow)
{
    // clang-format off
    const struct { unsigned char bytes[4]; int word; } cases[] = {
        { { 0x80, 0x00, 0x00, 0x01 }, -2147483647     },
        { { 0x80, 0x00, 0x00, 0x00 }, INT32_MIN       },
        { { 0xFF, 0xFF, 0xFF, 0xFF }, -1              },
        { { 0x7F, 0xFF, 0xFF, 0xFF }, INT32_MAX       },
        { { 0x12, 0x34, 0x56, 0x78 }, 0x12345678      },
        { { 0x00, 0x00, 0x00, 0xC8 }, 200             },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        const SonoplateData data (c.bytes, 4, false);
        ASSERT_EQ (data.data.size(), 1u);
        EXPECT_EQ (data.data[0], c.word);
        EXPECT_EQ (toUnsigned (data.getByteArray<char, SonoplateData::bigEndian>()),
                   std::vector<unsigned char> (c.bytes, c.bytes + 4));
    }
}

TEST (SonoplateData, LittleEndianByteArrayReversesEachWord)
{
    SonoplateData data;
    // -2 is 0xFFFFFFFE, so its lowest byte FE comes first.
    data.data = { 0x01020304, -2 };
    const auto bytes = data.getByteArray<unsigned char, SonoplateData::littleEndian>();
    EXPECT_EQ (bytes, (std::vector<unsigned char> { 4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF }));
}

TEST (SonoplateData, BlobToWordsToBlobIsIdentity)
{
    // Firmware version word, 20 name bytes, 3 parameter values, 2 modifier values.
    const unsigned parameters = 3;
    const unsigned modifiers = 2;
    // 24 + 12 + 8 = 44 bytes, which is 11 words: 6 for the version and name, 3 parameters and 2
    // modifiers.
    std::vector<unsigned char> blob (24 + 4 * parameters + 4 * modifiers);

    for (std::size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<unsigned char> ((i * 37 + 0x81) & 0xFF);

    const SonoplateData data (blob.data(), static_cast<unsigned> (blob.size()), false);
    EXPECT_EQ (data.data.size(), 6 + parameters + modifiers);
    EXPECT_EQ (toUnsigned (data.getByteArray()), blob);

    const SonoplateData again (blob.data(), static_cast<unsigned> (blob.size()), true);
    EXPECT_EQ (again, data);
    EXPECT_TRUE (SonoplateData().getByteArray().empty());
}

TEST (Optional, GetReturnsFirstElementOrOneSharedDefault)
{
    const Optional<SonoplateData> absent;
    const auto& first = absent.get();
    EXPECT_TRUE (first.data.empty());
    // The second Optional is a temporary, but the reference stays valid because it points to the
    // shared default and not into the Optional.
    EXPECT_EQ (&first, &Optional<SonoplateData>().get());

    const SonoplateData* fromOtherThread = nullptr;
    // The default is shared by all threads, not kept per thread. join() must come before the
    // pointer is read.
    std::thread ([&]
                 { fromOtherThread = &Optional<SonoplateData>().get(); })
        .join();
    EXPECT_EQ (fromOtherThread, &first);

    Optional<SonoplateData> present;
    SonoplateData a;
    a.data = { 1 };
    SonoplateData b;
    b.data = { 2 };
    present.push_back (a);
    // push_back can leave more than one element; get() still returns the first.
    present.push_back (b);
    EXPECT_EQ (present.size(), 2u);
    EXPECT_EQ (present.get(), a);
    EXPECT_NE (&present.get(), &first);

    // set replaces everything held, so two elements become one.
    present.set (b);
    EXPECT_EQ (present.size(), 1u);
    EXPECT_EQ (present.get(), b);
}
