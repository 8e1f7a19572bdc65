// links: sonoplate::framework
// max_len: 57344
// Untrusted bytes read as nested records (lists, optionals, maps, raw bytes, floats, deep nesting)
// through the binary and the text front, then dumped. Reads stay inside the data; whatever parses
// completely in binary is written and read again unchanged.
// The largest input is what a 64 KiB SysEx frame unpacks to (7 bytes of every 8): the program bounds a
// frame from the pedal by nothing of its own, and 64 KiB is far beyond the largest a product sends.
#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace framework::fuzzing
{
enum class Layer : std::int32_t
{
    unset = -1,
    first = 1,
    second = 2
};

struct Leaf
{
    std::uint8_t code = 0;
    float level = 0.0f;
    std::vector<std::uint32_t> positions;

    bool operator== (const Leaf& other) const
    {
        return code == other.code && std::bit_cast<std::uint32_t> (level) == std::bit_cast<std::uint32_t> (other.level) && positions == other.positions;
    }
};

struct Record
{
    std::string name;
    datamodel::Optional<Leaf> leaf;
    std::map<Layer, std::vector<Leaf>> layers;
    std::vector<std::string> names;
    bool operator== (const Record&) const = default;
};

struct Tree
{
    std::vector<Tree> children;
    bool operator== (const Tree&) const = default;
};

using serializer::SerializerDump;
using serializer::SerializerGeneric;
using serializer::Tag;

SerializerGeneric& operator<< (SerializerGeneric& s, const Leaf& l) { return s << l.code << l.level << l.positions; }
SerializerGeneric& operator>> (SerializerGeneric& s, Leaf& l) { return s >> l.code >> l.level >> l.positions; }
SerializerGeneric& operator<< (SerializerGeneric& s, const Record& r) { return s << r.name << r.leaf << r.layers << r.names; }
SerializerGeneric& operator>> (SerializerGeneric& s, Record& r) { return s >> r.name >> r.leaf >> r.layers >> r.names; }
SerializerGeneric& operator<< (SerializerGeneric& s, const Tree& t) { return s << t.children; }
SerializerGeneric& operator>> (SerializerGeneric& s, Tree& t) { return s >> t.children; }

SerializerDump& operator<< (SerializerDump& d, const Leaf& l)
{
    return d << Tag ("code") << l.code << Tag ("level") << l.level << Tag ("positions") << l.positions;
}
SerializerDump& operator<< (SerializerDump& d, const Record& r)
{
    return d << r.name << Tag ("leaf") << r.leaf << Tag ("layers") << r.layers << Tag ("names") << r.names;
}
SerializerDump& operator<< (SerializerDump& d, const Tree& t)
{
    return d << Tag ("children") << t.children;
}
} // namespace framework::fuzzing

namespace
{
void require (bool condition)
{
    if (! condition)
        std::abort();
}

struct Input
{
    std::vector<framework::fuzzing::Record> records;
    framework::fuzzing::Tree tree;
    std::int32_t trailer = 0;
    bool operator== (const Input&) const = default;
};

void read (framework::serializer::SerializerGeneric& s, Input& input)
{
    s >> input.records >> input.tree >> input.trailer;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using framework::serializer::SerializerDump;
    using framework::serializer::SerializerGeneric;

    SerializerGeneric binary (data, size);
    Input input;
    read (binary, input);
    require (binary.getReadPosition() <= size || binary.isMalformed());

    SerializerDump dump;
    dump << input.records << input.tree;
    require (dump.getDepth() == 0);

    if (! binary.isMalformed())
    {
        SerializerGeneric written (1);
        written << input.records << input.tree << input.trailer;
        SerializerGeneric reread (written.getUsedBytes());
        Input again;
        read (reread, again);
        require (reread.isCompletelyRead());
        require (again == input);
    }

    SerializerGeneric text (data, size, SerializerGeneric::SerializerType::text);
    Input fromText;
    read (text, fromText);
    require (text.getReadPosition() <= size || text.isMalformed());
    return 0;
}
