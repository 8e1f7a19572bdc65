/*
 * Pins down the serializer's binary form byte by byte and checks how reading behaves when the data
 * is short, forged or deeply nested. Values are streamed in with << and out with >>, and one front
 * can do both because it keeps separate read and write positions. Small test records supply their
 * own operators, so that lists, maps, Optionals and version-dependent fields are exercised
 * together. Running out of data sets a mark that stays until the read position is set again, and
 * later reads yield zeros meanwhile. Writer and reader must agree on the version and on the
 * compact setting, since neither is part of the bytes compared here.
 */
#include "framework/serializer/SerializerGeneric.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

using framework::datamodel::Optional;
using framework::serializer::SerializerBinary;
using framework::serializer::SerializerGeneric;
using Bytes = std::vector<std::uint8_t>;

namespace
{

// Makes a copy, so that encode can return the bytes after its local serializer is gone.
Bytes usedBytes (const SerializerGeneric& s)
{
    const auto bytes = s.getUsedBytes();
    return { bytes.begin(), bytes.end() };
}

// The size is the starting capacity, not a limit: the buffer grows when the value needs more.
template <typename T>
Bytes encode (const T& value, std::uint32_t size = 25)
{
    SerializerGeneric s (size);
    s << value;
    return usedBytes (s);
}

// Besides returning the value it checks that the read succeeded and used up all the bytes, so
// callers get both checks with each call. A failure is recorded and the value is still returned.
template <typename T>
T decode (const Bytes& bytes)
{
    SerializerGeneric s (bytes);
    T value {};
    s >> value;
    EXPECT_FALSE (s.isMalformed());
    EXPECT_EQ (s.getReadPosition(), bytes.size());
    return value;
}

struct UintCase
{
    std::uint32_t value;
    Bytes bytes;
};

struct IntCase
{
    std::int32_t value;
    Bytes bytes;
};

} // namespace

// Test records: a version-dependent field, a nested Optional record, a list of records and a map.
namespace framework::testrecords
{
// The value -1 is there to show how a negative enumerator travels, both alone and as a map key.
enum class Layer : std::int32_t
{
    unset = -1,
    first = 1,
    second = 2
};

struct Leaf
{
    std::uint32_t id = 0;
    std::string name;
    std::string addedLater; // only from data-model version 7 on

    bool operator== (const Leaf&) const = default;
};

// Combines a nested record, a list and a map with plain fields after them, so that one byte too
// many or too few in a nested part shifts the fields that follow.
struct Branch
{
    std::int32_t slot = 0;
    Optional<Leaf> leaf;
    std::vector<Leaf> leaves;
    std::map<Layer, Leaf> layers;
    std::uint8_t rawByte = 0;
    bool flag = false;
    float level = 0.0f;

    bool operator== (const Branch&) const = default;
};

// A node contains nothing but its children, so its bytes are a child count followed by the
// children: 04 00 is a node with one childless child.
struct Node
{
    std::vector<Node> children;
};

using serializer::SerializerGeneric;

// These operators live in the records' namespace so that argument-dependent lookup finds them when
// a Leaf is streamed as an element of a list, map or Optional.
SerializerGeneric& operator<< (SerializerGeneric& s, const Leaf& leaf)
{
    s << leaf.id << leaf.name;
    if (s.versionAtLeast (7))
        s << leaf.addedLater;
    return s;
}

SerializerGeneric& operator>> (SerializerGeneric& s, Leaf& leaf)
{
    s >> leaf.id >> leaf.name;
    // The condition has to match the one in the writer. Below version 7 the field is not touched
    // and keeps the value it had.
    if (s.versionAtLeast (7))
        s >> leaf.addedLater;
    return s;
}

SerializerGeneric& operator<< (SerializerGeneric& s, const Branch& b)
{
    // The order of this chain is the order of the bytes, and the reading operator must follow it
    // exactly.
    return s << b.slot << b.leaf << b.leaves << b.layers << b.rawByte << b.flag << b.level;
}

SerializerGeneric& operator>> (SerializerGeneric& s, Branch& b)
{
    return s >> b.slot >> b.leaf >> b.leaves >> b.layers >> b.rawByte >> b.flag >> b.level;
}

SerializerGeneric& operator<< (SerializerGeneric& s, const Node& n)
{
    return s << n.children;
}

SerializerGeneric& operator>> (SerializerGeneric& s, Node& n)
{
    // Reading a child list calls this operator again for each child, so the depth of the call
    // stack follows the data.
    return s >> n.children;
}
} // namespace framework::testrecords

using framework::testrecords::Branch;
using framework::testrecords::Layer;
using framework::testrecords::Leaf;
using framework::testrecords::Node;

//==============================================================================
TEST (SerializerBinary, CompactUnsignedEncodingsAndBoundaries)
{
    // clang-format off
    const std::vector<UintCase> cases {
        { 0,          { 0x00 } },
        { 1,          { 0x04 } },
        { 63,         { 0xFC } },
        { 64,         { 0x01, 0x01 } },
        { 300,        { 0xB1, 0x04 } },
        { 1014,       { 0xD9, 0x0F } },
        { 16383,      { 0xFD, 0xFF } },
        { 16384,      { 0x02, 0x00, 0x01 } },
        { 4194303,    { 0xFE, 0xFF, 0xFF } },
        { 4194304,    { 0x03, 0x00, 0x00, 0x01, 0x00 } },
        { 4294967295, { 0xFF, 0xFF, 0xFF, 0xFF, 0x03 } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // The low two bits of the first byte give the length: 0, 1, 2 and 3 stand for one, two,
        // three and five bytes. The value lies above them, low byte first. For 300 that is 300 * 4
        // + 1 = 1201 = 0x04B1, stored as B1 04. The cases sit on both sides of each change of
        // length, such as 63 and 64.
        EXPECT_EQ (encode (c.value), c.bytes);
        EXPECT_EQ (decode<std::uint32_t> (c.bytes), c.value);
    }
}

// Signed numbers use the same length code, then one sign bit, then the magnitude. For -32 that is
// 32 * 8 + 4 + 1 = 261 = 0x0105, stored as 05 01.
TEST (SerializerBinary, CompactSignedEncodingsAndBoundaries)
{
    // clang-format off
    const std::vector<IntCase> cases {
        { 0,           { 0x00 } },
        { 1,           { 0x08 } },
        { -1,          { 0x0C } },
        { 30,          { 0xF0 } },
        { 31,          { 0xF9, 0x00 } },
        { -31,         { 0xFC } },
        { -32,         { 0x05, 0x01 } },
        { 8190,        { 0xF1, 0xFF } },
        { 8191,        { 0xFA, 0xFF, 0x00 } },
        { -8191,       { 0xFD, 0xFF } },
        { -8192,       { 0x06, 0x00, 0x01 } },
        { 2097150,     { 0xF2, 0xFF, 0xFF } },
        { 2097151,     { 0xFB, 0xFF, 0xFF, 0x00, 0x00 } },
        { 2147483647,  { 0xFB, 0xFF, 0xFF, 0xFF, 0x03 } },
        { -2147483647, { 0xFF, 0xFF, 0xFF, 0xFF, 0x03 } },
        { std::numeric_limits<std::int32_t>::min(), { 0x07, 0x00, 0x00, 0x00, 0x04 } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // The limits differ by sign: 30 is the last positive value in one byte but -31 still fits,
        // and likewise 8190 and -8191 are the last in two bytes.
        EXPECT_EQ (encode (c.value), c.bytes);
        // The lowest value has the magnitude 2^31, which an int32 cannot hold. Times eight it is
        // 2^34, so the fifth byte is 04 and the first holds just the sign and the length code, 07.
        EXPECT_EQ (decode<std::int32_t> (c.bytes), c.value);
    }
}

TEST (SerializerBinary, StringsListsAndOptionals)
{
    // A string is its length as a compact number and then its characters: 3 * 4 = 0x0C.
    EXPECT_EQ (encode (std::string ("abc")), (Bytes { 0x0C, 0x61, 0x62, 0x63 }));
    EXPECT_EQ (encode (std::string()), (Bytes { 0x00 }));
    // Without an overload of its own a literal would decay to a pointer and convert to bool, which
    // C++ prefers to building a std::string.
    EXPECT_EQ (encode ("abc"), (Bytes { 0x0C, 0x61, 0x62, 0x63 })) << "a literal is a string, not a bool";
    EXPECT_EQ (encode (std::vector<std::uint32_t> { 5, 300 }), (Bytes { 0x08, 0x14, 0xB1, 0x04 }));
    EXPECT_EQ (encode (std::vector<std::int32_t> { -1, 1 }), (Bytes { 0x08, 0x0C, 0x08 }));
    EXPECT_EQ (encode (std::vector<std::string>()), (Bytes { 0x00 }));
    EXPECT_EQ (encode (Optional<std::uint32_t>()), (Bytes { 0x00 }));
    // An Optional has the form of a list with zero or one element: count 04, then 7 * 4 = 0x1C.
    EXPECT_EQ (encode (Optional<std::uint32_t> (7)), (Bytes { 0x04, 0x1C }));

    // A 64-byte string takes a two-byte length; any byte value passes unchanged.
    std::string binary (64, '\0');
    // Fills the string with the values 255 down to 192, all of them above the ASCII range.
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char> (255 - i);
    const auto bytes = encode (binary);
    // Two length bytes and 64 characters. The length is 64 * 4 + 1 = 257 = 0x0101, hence the two
    // 01 bytes.
    ASSERT_EQ (bytes.size(), 66u);
    EXPECT_EQ (bytes[0], 0x01);
    EXPECT_EQ (bytes[1], 0x01);
    EXPECT_EQ (decode<std::string> (bytes), binary);

    const auto strings = std::vector<std::string> { "a", "", "xyz" };
    EXPECT_EQ (decode<std::vector<std::string>> (encode (strings)), strings);
    EXPECT_EQ (decode<Optional<std::string>> (Bytes { 0x04, 0x04, 0x61 }).get(), "a");
}

TEST (SerializerBinary, FiveByteFormIsAlwaysFiveBytes)
{
    // Code 3 in the first byte takes five bytes for an unsigned and a signed read alike.
    SerializerGeneric s (Bytes { 0x03, 0x00, 0x00, 0x00, 0x00, 0x08, 0x07, 0x00, 0x00, 0x00, 0x04, 0x04 });
    std::uint32_t u = 99;
    std::int32_t one = 99;
    std::int32_t lowest = 0;
    // Zero would fit in one byte, but the reader accepts the longer form and must consume all five
    // bytes of it.
    s >> u;
    EXPECT_EQ (u, 0u);
    EXPECT_EQ (s.getReadPosition(), 5u);
    // One byte for 08 and five for the lowest value move the position from 5 to 11, and the last
    // of the twelve bytes stays unread.
    s >> one >> lowest;
    EXPECT_EQ (one, 1);
    EXPECT_EQ (lowest, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ (s.getReadPosition(), 11u);
    EXPECT_EQ (s.getRemaining(), 1u);
    EXPECT_FALSE (s.isMalformed());
}

TEST (SerializerBinary, BytesBoolsAndFloatsAreRawInBothForms)
{
    for (const bool compact : { true, false })
    {
        SCOPED_TRACE (compact);
        SerializerGeneric s (4);
        s.getBinary()->setCompact (compact);
        // As a compact number 200 would need two bytes; a uint8_t is written as the single byte
        // C8. The float 1.5 is 0x3FC00000, low byte first.
        s << std::uint8_t (200) << true << false << 1.5f;
        EXPECT_EQ (usedBytes (s), (Bytes { 0xC8, 0x01, 0x00, 0x00, 0x00, 0xC0, 0x3F }));
    }

    SerializerGeneric received (Bytes { 0x02, 0x00, 0xFF });
    bool a = false;
    bool b = true;
    std::uint8_t c = 0;
    received >> a >> b >> c;
    EXPECT_TRUE (a) << "any non-zero byte is true";
    EXPECT_FALSE (b);
    EXPECT_EQ (c, 255);
}

TEST (SerializerBinary, FixedWidthForms)
{
    SerializerGeneric s (8);
    s.getBinary()->setCompact (false);
    s << std::uint32_t (0x01020304) << std::int32_t (-2) << std::string ("ab") << std::vector<std::uint32_t> { 7 };
    // Numbers take four bytes, low byte first. The string length takes two bytes, while the list
    // count takes four.
    const Bytes expected { 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x61, 0x62, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00 };
    EXPECT_EQ (usedBytes (s), expected);

    std::uint32_t u = 0;
    std::int32_t i = 0;
    std::string text;
    std::vector<std::uint32_t> list;
    // Reads from the front that was just written: writing did not move the read position, and the
    // compact setting is still off for both directions.
    s >> u >> i >> text >> list;
    EXPECT_FALSE (s.isMalformed());
    EXPECT_EQ (u, 0x01020304u);
    EXPECT_EQ (i, -2);
    EXPECT_EQ (text, "ab");
    EXPECT_EQ (list, (std::vector<std::uint32_t> { 7 }));

    // The two-byte prefix cannot describe a longer text: it is cut so that prefix and bytes agree.
    SerializerGeneric longText (4);
    longText.getBinary()->setCompact (false);
    // Of the 70000 characters the first 65535 are kept, the most a two-byte length can state. If
    // the rest were written too, the trailer would be read from the middle of the text.
    longText << std::string (70000, 'x') << std::uint32_t (9);
    std::string readBack;
    std::uint32_t trailer = 0;
    longText >> readBack >> trailer;
    EXPECT_EQ (readBack.size(), 65535u);
    EXPECT_EQ (trailer, 9u);
}

TEST (SerializerBinary, StoreNumberBytewiseWritesLowBytesFirst)
{
    SerializerBinary b (1);
    // The second argument is the number of low bytes to write, with no length code: 3 gives 01 02
    // 03 and drops the higher bytes. The buffer starts at one byte, so it also has to grow here.
    b.storeNumberBytewise (0x0504030201ull, 3);
    b.storeNumberBytewise (0x0504030201ull, 5);
    const auto used = b.getUsedBytes();
    EXPECT_EQ ((Bytes { used.begin(), used.end() }), (Bytes { 0x01, 0x02, 0x03, 0x01, 0x02, 0x03, 0x04, 0x05 }));
}

//==============================================================================
TEST (SerializerBinary, GrowthDoublesAndKeepsTheBytes)
{
    SerializerGeneric s (25);
    for (std::uint32_t i = 0; i < 25; ++i)
        s << std::uint8_t (i);
    // A buffer that is exactly full has not grown yet; the 26th byte doubles it to 50.
    EXPECT_EQ (s.getCapacity(), 25u);
    s << std::uint8_t (0xAA);
    EXPECT_EQ (s.getCapacity(), 50u);
    EXPECT_EQ (s.getUsedLength(), 26u);
    const auto bytes = usedBytes (s);
    for (std::uint32_t i = 0; i < 25; ++i)
        ASSERT_EQ (bytes[i], i);
    EXPECT_EQ (bytes[25], 0xAA);

    for (int i = 0; i < 25; ++i)
        s << std::uint8_t (1);
    // 26 + 25 = 51 bytes no longer fit in 50, so the capacity doubles again.
    EXPECT_EQ (s.getCapacity(), 100u);

    // Doubling from an empty buffer starts at one byte; a large write doubles until it fits.
    SerializerGeneric empty (0);
    empty << std::uint8_t (1);
    EXPECT_EQ (empty.getCapacity(), 1u);
    empty << std::string (20, 'z');
    // One byte is in use and the string asks for 20 + 3 more, 24 in all, so the capacity goes 1,
    // 2, 4, 8, 16, 32. In use afterwards are 1 + 1 + 20 = 22 bytes.
    EXPECT_EQ (empty.getCapacity(), 32u);
    EXPECT_EQ (empty.getUsedLength(), 22u);

    // A string makes room for its length plus three bytes before it writes.
    SerializerGeneric room (25);
    room << std::string (23, 'r');
    // 23 + 3 = 26 exceeds 25, so the buffer doubles although the string ends up needing 24 bytes.
    EXPECT_EQ (room.getCapacity(), 50u);
    EXPECT_EQ (room.getUsedLength(), 24u);
}

TEST (SerializerBinary, WriteLengthRewindOverwritesButKeepsUsedLength)
{
    SerializerGeneric s (8);
    s << std::uint32_t (1) << std::uint32_t (2) << std::uint32_t (3);
    // The next write starts at offset 1 and replaces 08 with 24, the encoding of 9. The third byte
    // still counts as used, because the used length records the furthest write and does not shrink
    // on a rewind.
    s.setWriteLength (1);
    s << std::uint32_t (9);
    EXPECT_EQ (usedBytes (s), (Bytes { 0x04, 0x24, 0x0C }));
    EXPECT_EQ (s.getUsedLength(), 3u);
}

//==============================================================================
TEST (SerializerBinary, ReceivedFrontReadsTheNewestLayout)
{
    const Bytes frame { 0x04, 0x08 };
    SerializerGeneric s (frame);
    // Received bytes do not count as written, so used and write length are 0 while the capacity
    // and the remaining bytes reflect the frame. The version starts with all bits set, which
    // passes any versionAtLeast check.
    EXPECT_EQ (s.getUsedLength(), 0u);
    EXPECT_EQ (s.getWriteLength(), 0u);
    EXPECT_EQ (s.getCapacity(), 2u);
    EXPECT_EQ (s.getDatamodelVersion(), 0xFFFFFFFFu);
    EXPECT_TRUE (s.versionAtLeast (8));
    EXPECT_EQ (s.getRemaining(), 2u);
}

TEST (SerializerBinary, ReadsAreBoundedByTheDataNotTheCapacity)
{
    // 256 bytes of capacity, one byte of data: the second read runs out.
    SerializerGeneric s (256);
    s << std::uint32_t (5);
    std::uint32_t first = 0;
    // Starts at 77 so that the check sees the failed read store a zero and not leave the old
    // value.
    std::uint32_t second = 77;
    s >> first >> second;
    EXPECT_EQ (first, 5u);
    EXPECT_EQ (second, 0u);
    EXPECT_TRUE (s.isMalformed());
    EXPECT_LE (s.getReadPosition(), s.getUsedLength());

    // Starting a new parse clears the mark.
    s.setReadPosition (0);
    EXPECT_FALSE (s.isMalformed());
    // The 5 is one byte, so reading it once more consumes all the data, and this time nothing runs
    // out.
    s >> first;
    EXPECT_TRUE (s.isCompletelyRead());
}

TEST (SerializerBinary, RunningOutMarksMalformedAndYieldsZeros)
{
    struct Truncated
    {
        const char* what;
        Bytes bytes;
    };
    // clang-format off
    const std::vector<Truncated> cases {
        { "empty",                     {} },
        { "two-byte number cut",       { 0x01 } },
        { "five-byte number cut",      { 0x03, 0x00, 0x00, 0x00 } },
        { "string longer than data",   { 0x0C, 0x61, 0x62 } },
        { "huge string length",        { 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x61 } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SerializerGeneric s (c.bytes);
        // A previous value shows that a failed read clears the string instead of leaving old text
        // behind.
        std::string text = "old";
        s >> text;
        EXPECT_TRUE (s.isMalformed());
        EXPECT_TRUE (text.empty());
        EXPECT_LE (s.getReadPosition(), c.bytes.size());

        // Later reads yield zeros even when bytes are left.
        std::uint32_t u = 1;
        std::int32_t i = 1;
        float f = 1.0f;
        bool b = true;
        // The mark from the failed string still stands. In the last case the byte 61 is left over,
        // and even that must not turn up in a value.
        s >> u >> i >> f >> b;
        EXPECT_EQ (u, 0u);
        EXPECT_EQ (i, 0);
        EXPECT_EQ (f, 0.0f);
        EXPECT_FALSE (b);
    }

    SerializerGeneric afterFailure (Bytes { 0x0C, 0x61, 0x04 });
    std::string text;
    std::uint32_t number = 5;
    // The length 0C claims three characters where two bytes are left. If reading went on at the
    // 04, the number would become 1.
    afterFailure >> text >> number;
    EXPECT_EQ (number, 0u) << "the byte after a failed string is not taken as a value";
}

TEST (SerializerBinary, ForgedCountsAreRefusedWithoutAllocating)
{
    // A count of 4,294,967,295 followed by three bytes.
    const Bytes bytes { 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x04, 0x08, 0x0C };
    SerializerGeneric s (bytes);
    // Old elements are put in so that a refused count is seen to empty the list as well; the map
    // below gets the same treatment.
    std::vector<std::uint32_t> list { 1, 2 };
    s >> list;
    EXPECT_TRUE (s.isMalformed());
    EXPECT_TRUE (list.empty());

    SerializerGeneric m (bytes);
    std::map<Layer, Leaf> map { { Layer::first, Leaf {} } };
    m >> map;
    EXPECT_TRUE (m.isMalformed());
    EXPECT_TRUE (map.empty());

    // A count that the bytes could hold but whose elements run out: the complete ones stay.
    SerializerGeneric partial (Bytes { 0x0C, 0x04, 0x08, 0x01 });
    std::vector<std::uint32_t> numbers;
    // The count 0C claims three elements and three bytes follow, so it is accepted. The third
    // element is 01, the first byte of a two-byte number that has been cut, so 1 and 2 stay and
    // the broken one is not added.
    partial >> numbers;
    EXPECT_TRUE (partial.isMalformed());
    EXPECT_EQ (numbers, (std::vector<std::uint32_t> { 1, 2 }));
}

TEST (SerializerBinary, ReadingReplacesListsAndTheLastRepeatedKeyWins)
{
    std::vector<std::int32_t> list { 9, 9, 9 };
    SerializerGeneric s (Bytes { 0x04, 0x0C });
    // One element replaces the three old ones, so the list shrinks and nothing is appended.
    s >> list;
    EXPECT_EQ (list, (std::vector<std::int32_t> { -1 }));

    // Map of two entries, both under key 1: the second value stays.
    SerializerGeneric writer (16);
    // Written by hand as a count followed by key and value pairs, because a std::map cannot hold
    // the same key twice.
    writer << std::uint32_t (2) << Layer::first << Leaf { 1, "a", "" } << Layer::first << Leaf { 2, "b", "" };
    SerializerGeneric reader (writer.getUsedBytes());
    std::map<Layer, Leaf> map { { Layer::second, Leaf { 3, "c", "" } } };
    reader >> map;
    EXPECT_FALSE (reader.isMalformed());
    // The entry under the second key was there before the read and must be gone, and the two
    // entries that were read share one key.
    ASSERT_EQ (map.size(), 1u);
    EXPECT_EQ (map.at (Layer::first).name, "b");
}

TEST (SerializerBinary, NestedRecordsRoundTripAtEveryVersion)
{
    Branch branch;
    branch.slot = -3;
    branch.leaf.set (Leaf { 5, "five", "later" });
    branch.leaves = { Leaf { 1, "a", "x" }, Leaf { 64, "b", "y" } };
    branch.layers[Layer::second] = Leaf { 2, "two", "z" };
    branch.layers[Layer::unset] = Leaf { 0, "", "" };
    branch.rawByte = 0xFE;
    branch.flag = true;
    branch.level = -0.25f;

    // Version 6 lies just below the limit for addedLater and 7 is the first with it; the last
    // value is the one a new front starts with.
    for (const std::uint32_t version : { 6u, 7u, 8u, 0xFFFFFFFFu })
    {
        SCOPED_TRACE (version);
        SerializerGeneric writer (25);
        writer.setDatamodelVersion (version);
        writer << branch;

        SerializerGeneric reader (writer.getUsedBytes());
        // Must be set before reading. At the default version the reader would expect addedLater in
        // version 6 bytes and take the bytes of the next field for it.
        reader.setDatamodelVersion (version);
        Branch readBack;
        reader >> readBack;
        EXPECT_TRUE (reader.isCompletelyRead());

        auto expected = branch;
        // Older bytes lack addedLater, so the reader leaves it as in a new Leaf, empty. The
        // expectation is cleared in the Optional, the list and the map alike.
        if (version < 7)
        {
            expected.leaf.elements[0].addedLater.clear();
            for (auto& leaf : expected.leaves)
                leaf.addedLater.clear();
            for (auto& [key, leaf] : expected.layers)
                leaf.addedLater.clear();
        }
        EXPECT_EQ (readBack, expected);
    }
}

TEST (SerializerBinary, VersionSelectsTheLayout)
{
    const Leaf leaf { 5, "", "" };
    SerializerGeneric old (8);
    old.setDatamodelVersion (6);
    old << leaf;
    // 5 * 4 = 0x14 for the id, then 00 for the empty name. From version 7 on, the empty addedLater
    // adds one more 00.
    EXPECT_EQ (usedBytes (old), (Bytes { 0x14, 0x00 }));

    for (const std::uint32_t version : { 7u, 8u, 0xFFFFFFFFu })
    {
        SerializerGeneric current (8);
        current.setDatamodelVersion (version);
        current << leaf;
        EXPECT_EQ (usedBytes (current), (Bytes { 0x14, 0x00, 0x00 })) << version;
    }

    // An enumeration travels as the u32 of its 32 bits.
    EXPECT_EQ (encode (Layer::unset), (Bytes { 0xFF, 0xFF, 0xFF, 0xFF, 0x03 }));
    // As a signed number -1 would be the single byte 0C. Taken as unsigned bits it is 0xFFFFFFFF
    // and needs the five-byte form.
    EXPECT_EQ (decode<Layer> (Bytes { 0xFF, 0xFF, 0xFF, 0xFF, 0x03 }), Layer::unset);
}

TEST (SerializerBinary, DeepNestingIsRefused)
{
    // A node holding one node holding one node ... 200 levels deep.
    Bytes bytes (200, 0x04);
    bytes.push_back (0x00);
    // The bytes are complete and each count is matched by a child, so it is the depth that gets
    // refused and not a lack of data.
    SerializerGeneric s (bytes);
    Node root;
    s >> root;
    EXPECT_TRUE (s.isMalformed());

    Bytes shallow (20, 0x04);
    shallow.push_back (0x00);
    SerializerGeneric ok (shallow);
    // Reuses the root from the refused read; the new children replace whatever that read left in
    // it.
    ok >> root;
    EXPECT_TRUE (ok.isCompletelyRead());
    int depth = 0;
    // Goes down through the first child until a node has none. Each 04 in the data adds one level,
    // so twenty of them give 20.
    for (const Node* n = &root; ! n->children.empty(); n = &n->children.front())
        ++depth;
    EXPECT_EQ (depth, 20);
}

TEST (SerializerBinary, CopyOfReceivedBytesOutlivesTheSource)
{
    // Declared outside the block so that it is still there, and is read, after the source has been
    // destroyed.
    std::shared_ptr<SerializerGeneric> copy;
    {
        SerializerGeneric source (64);
        source << std::string ("kept") << std::uint32_t (1014);
        copy = source.copyReceived();
    }
    // The copy is as large as the data, not as the source's 64 bytes: 1 + 4 for the string and 2
    // for 1014.
    EXPECT_EQ (copy->getCapacity(), 7u);
    std::string text;
    std::uint32_t number = 0;
    *copy >> text >> number;
    EXPECT_EQ (text, "kept");
    EXPECT_EQ (number, 1014u);
    EXPECT_TRUE (copy->isCompletelyRead());
}
