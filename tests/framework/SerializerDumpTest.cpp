/*
 * Pins the exact text that SerializerDump builds from values streamed into it. A Tag names the
 * value after it, scalars become "type name=value", and lists, maps and optionals become a header
 * with type and count followed by braces. Item and Node stand in for message records through their
 * own stream operators, which hand each field back to the dump. Most cases compare whole strings,
 * so spaces and line breaks count as much as the values do.
 */
#include "framework/serializer/SerializerDump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <locale>
#include <map>
#include <string>
#include <vector>

using framework::datamodel::Optional;
using framework::serializer::SerializerDump;
using framework::serializer::Tag;

namespace framework::dumprecords
{
// Signed and holding -1 on purpose: the dump prints enums as uint32, so unset appears as
// 4294967295.
enum class Layer : std::int32_t
{
    unset = -1,
    first = 1
};

struct Item
{
    std::uint32_t id = 0;
    std::string name;
};

// Holds a list of its own type, so a test can nest lists as deeply as it needs to reach the depth
// limit.
struct Node
{
    std::vector<Node> children;
};

// Must stay in Item's namespace, where argument-dependent lookup finds it when the dump prints a
// list element or map value.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const Item& item)
{
    return d << Tag ("id") << item.id << Tag ("name") << item.name;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const Node& node)
{
    return d << Tag ("children") << node.children;
}
} // namespace framework::dumprecords

using framework::dumprecords::Item;
using framework::dumprecords::Layer;
using framework::dumprecords::Node;

namespace
{
// Type names as the Itanium C++ ABI mangles them, each part preceded by its length: 9 for
// framework, 11 for dumprecords, 4 for Item. Renaming a type or its namespace means changing these
// strings too.
const std::string itemType = "N9framework11dumprecords4ItemE";
const std::string nodeType = "N9framework11dumprecords4NodeE";
const std::string layerType = "N9framework11dumprecords5LayerE";

// Gives one-letter strings counting up from "a", so strings (4) ends with "d". Counts above 26
// would leave the letters.
std::vector<std::string> strings (std::size_t count)
{
    std::vector<std::string> list;
    for (std::size_t i = 0; i < count; ++i)
        list.push_back (std::string (1, static_cast<char> ('a' + i)));
    return list;
}
} // namespace

TEST (SerializerDump, NewDumpIsEmpty)
{
    EXPECT_EQ (SerializerDump().toString(), "");
}

TEST (SerializerDump, RecordFieldsOnePerLine)
{
    SerializerDump d (true, true, true, true);
    d << Item { 5, "abc" };
    EXPECT_EQ (d.toString(), "uint32 id=5\nstring name=abc\n");
}

TEST (SerializerDump, ScalarsAndTheirLabels)
{
    SerializerDump d;
    d << Tag ("flag") << true << Tag ("off") << false << Tag ("pcvalue") << std::uint8_t (200) << Tag ("n") << std::int32_t (-7)
      << Tag ("level") << 1.5f << Tag ("layer") << Layer::unset << Tag ("text") << "lit";
    // A bool is followed by a space before its line break; the other scalars are not.
    EXPECT_EQ (d.toString(),
               "bool flag=true \n"
               "bool off=false \n"
               "uint8 pcvalue=200\n"
               "int32 n=-7\n"
               "float level=1.5\n"
               "uint32 layer=4294967295\n"
               "string text=lit\n");
}

TEST (SerializerDump, NameIsPrintedOnce)
{
    // A value without a Tag of its own (a record's unlabelled identifier, a bare message body).
    SerializerDump d;
    // The first value uses up the Tag, so 1u is named "a" and 2u, which follows without one, has
    // no name.
    d << std::string ("id-1") << Tag ("a") << 1u << 2u;
    EXPECT_EQ (d.toString(), "string=id-1\nuint32 a=1\nuint32=2\n");

    SerializerDump body;
    body << std::uint32_t (0);
    EXPECT_EQ (body.toString(), "uint32=0\n");
}

TEST (SerializerDump, FloatsUseSixSignificantDigitsWhateverTheLocale)
{
    // Under this locale a plain stream would write 0.1 as "0,1" and 1234567 as "1.234.567".
    struct CommaPoint : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale owns the facet and deletes it. A standard stream takes the global locale when
    // it is constructed, so the dump has to be created after this switch.
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new CommaPoint));

    SerializerDump d;
    d << 0.1f << 1234567.0f << 1.0e7f << -0.25f << 1234567u;
    // The global locale belongs to the whole process, so it is put back for the tests that run
    // later.
    std::locale::global (previous);

    // 1234567.0f needs seven digits and is rounded to 1.23457e+06, while the integer of the same
    // value keeps them all.
    EXPECT_EQ (d.toString(), "float=0.1\nfloat=1.23457e+06\nfloat=1e+07\nfloat=-0.25\nuint32=1234567\n");
}

TEST (SerializerDump, InlineLists)
{
    SerializerDump d;
    d << Tag ("ids") << std::vector<std::uint32_t> { 1, 2, 3 };
    EXPECT_EQ (d.toString(), "vector<uint32>[3] ids = \n{1,2,3}\n");

    SerializerDump four;
    four << Tag ("v") << std::vector<std::int32_t> { -1, 0, 1, 2 };
    EXPECT_EQ (four.toString(), "vector<int32>[4] v = \n{-1,0,1,2}\n");

    // Four numbers are still written out, but a fifth replaces them all with "...". The header
    // keeps the true count.
    SerializerDump five;
    five << Tag ("ids") << std::vector<std::uint32_t> { 1, 2, 3, 4, 5 };
    EXPECT_EQ (five.toString(), "vector<uint32>[5] ids = \n{...}\n");
}

TEST (SerializerDump, EmptyListStaysOnTheHeaderLine)
{
    SerializerDump d;
    d << Tag ("e") << std::vector<std::uint32_t>() << Tag ("names") << std::vector<std::string>() << Tag ("n") << 3u;
    EXPECT_EQ (d.toString(), "vector<uint32>[0] e = {}\nvector<string>[0] names = {}\nuint32 n=3\n");
}

TEST (SerializerDump, BlockListOfStrings)
{
    SerializerDump d;
    d << Tag ("names") << std::vector<std::string> { "a", "b" };
    // Strings are not listed inline: each gets its own braces, with the value on the line of the
    // opening one. Commas stand between elements, with none after the last.
    EXPECT_EQ (d.toString(),
               "vector<string>[2] names = \n"
               "{\n"
               "  {string=a\n"
               "  },\n"
               "  {string=b\n"
               "  }\n"
               "}\n");
}

TEST (SerializerDump, BlockListOfRecordsNamesTheMangledType)
{
    SerializerDump d;
    d << Tag ("items") << std::vector<Item> { Item { 5, "x" } };
    EXPECT_EQ (d.toString(),
               "vector<" + itemType + ">[1] items = \n"
               "{\n"
               "  {\n"
               "    uint32 id=5\n"
               "    string name=x\n"
               "  }\n"
               "}\n");
}

TEST (SerializerDump, OptionalIsABlockListOfZeroOrOne)
{
    SerializerDump d;
    d << Tag ("absent") << Optional<Item>() << Tag ("present") << Optional<std::uint32_t> (7);
    EXPECT_EQ (d.toString(),
               "vector<" + itemType + ">[0] absent = {}\n"
               "vector<uint32>[1] present = \n"
               "{\n"
               "  {uint32=7\n"
               "  }\n"
               "}\n");
}

TEST (SerializerDump, ElementLimit)
{
    SerializerDump four;
    four << Tag ("s") << strings (4);
    // "d" is the fourth and last element, so finding it shows that four are within the default
    // limit.
    EXPECT_NE (four.toString().find ("{string=d"), std::string::npos);

    SerializerDump five;
    five << Tag ("s") << strings (5);
    // A shortened block list closes its brace on a line of its own, unlike the "{...}" of an
    // inline list.
    EXPECT_EQ (five.toString(), "vector<string>[5] s = \n{...\n}\n");

    // The limits a message's getInfo passes: 2 levels, 1 element.
    SerializerDump limited;
    limited.setMaxDepth (2);
    limited.setMaxElements (1);
    limited << Tag ("items") << std::vector<Item> { Item { 1, "a" }, Item { 2, "b" } };
    EXPECT_EQ (limited.toString(), "vector<" + itemType + ">[2] items = \n{...\n}\n");
}

TEST (SerializerDump, DepthLimit)
{
    Node root;
    root.children.resize (1);
    root.children[0].children.resize (1);

    SerializerDump d;
    d.setMaxDepth (1);
    d << root;
    // The element adds one depth and its fields another, so the inner list opens at depth 2, past
    // the limit of 1. Its header is still printed with the real count.
    EXPECT_EQ (d.toString(),
               "vector<" + nodeType + ">[1] children = \n"
               "{\n"
               "  {\n"
               "    vector<" + nodeType + ">[1] children = \n"
               "    {...\n"
               "    }\n"
               "  }\n"
               "}\n");

    // With the default limit a list opened at depth 6 shows only "..." inside its braces.
    Node deep;
    Node* n = &deep;
    for (int level = 0; level < 8; ++level)
    {
        // Only the list inside *n is resized, not the one that holds *n, so the pointer stays
        // valid.
        n->children.resize (1);
        n = &n->children[0];
    }
    SerializerDump six;
    six << deep;
    const auto text = six.toString();
    // Each depth indents by two spaces, so twelve spaces mean depth 6. Lists open at 0, 4, 8 and
    // 12 spaces, which makes this the fourth one.
    EXPECT_NE (text.find (std::string (12, ' ') + "vector<" + nodeType + ">[1] children = \n" + std::string (12, ' ') + "{...\n"), std::string::npos) << text;
    // Deeper braces would have at least 14 spaces before them, so this one search covers every
    // level below.
    EXPECT_EQ (text.find (std::string (14, ' ') + "{"), std::string::npos) << text;
    // Cutting a list short must still undo its indentation, or whatever is dumped next would start
    // too far right.
    EXPECT_EQ (six.getDepth(), 0u);
}

TEST (SerializerDump, MapEntriesShowKeyThenFields)
{
    std::map<Layer, Item> map { { Layer::first, Item { 5, "x" } } };
    SerializerDump d;
    d << Tag ("layers") << map;
    // The key takes the line of the opening brace. The comma after it comes at the start of the
    // value's first line, ahead of the indentation.
    EXPECT_EQ (d.toString(),
               "map<" + layerType + "," + itemType + ">[1] layers = \n"
               "{\n"
               "  {uint32=1\n"
               ",    uint32 id=5\n"
               "    string name=x\n"
               "  }\n"
               "}\n");

    SerializerDump empty;
    empty << Tag ("layers") << std::map<Layer, Item>() << Tag ("n") << 1u;
    EXPECT_EQ (empty.toString(), "map<" + layerType + "," + itemType + ">[0] layers = {}\nuint32 n=1\n");

    std::map<Layer, Item> two { { Layer::unset, Item {} }, { Layer::first, Item {} } };
    SerializerDump limited;
    limited.setMaxElements (1);
    limited << Tag ("layers") << two;
    EXPECT_EQ (limited.toString(), "map<" + layerType + "," + itemType + ">[2] layers = \n{...\n}\n");
}

TEST (SerializerDump, SingleLineMode)
{
    SerializerDump d (true, true, true, false);
    d << Item { 5, "abc" } << Tag ("names") << std::vector<std::string> { "a" };
    // Every line break turns into a space and indentation is dropped. The header already ends in a
    // space, hence the two spaces after "names =".
    EXPECT_EQ (d.toString(), "uint32 id=5 string name=abc vector<string>[1] names =  { {string=a } } ");
}
