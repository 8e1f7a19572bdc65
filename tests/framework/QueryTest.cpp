/*
 * Checks how query trees are built, written, read back and refused when their bytes do not add up.
 * A query holds a table name, filters, nested included queries and two string lists, and it is
 * written in that order, so nesting in memory becomes nesting in the byte stream. The building
 * tests fix where chained calls land, and the wire tests rely on that to make their trees. Reading
 * goes through one helper that reports the resulting query with the serializer's final state.
 */
#include "framework/datamodel/Query.h"

#include "CommandWireHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using framework::datamodel::Comparator;
using framework::datamodel::Query;
using framework::datamodel::WhereFilter;
using framework::serializer::SerializerGeneric;
using namespace commandwire;

namespace
{

// Reduces one level of a query tree to its table names in order, so that siblings can be compared
// without looking at filters or deeper levels.
std::vector<std::string> tablesOf (const std::vector<Query>& queries)
{
    std::vector<std::string> tables;
    for (const auto& query : queries)
        tables.push_back (query.table);
    return tables;
}

// A chain of `levels` includes below a top query: t0 > t1 > ... > t<levels>.
Query chain (unsigned levels)
{
    Query query ("t0");
    // The first call finds no include and so adds t1 directly below t0; each later call goes below
    // the deepest query of that same chain. chain (2) gives t0 > t1 > t2, and chain (0) is t0
    // alone.
    for (unsigned i = 1; i <= levels; ++i)
        query.thenInclude ("t" + std::to_string (i));
    return query;
}

// What a read left behind. The two flags are taken after the whole query was attempted, so a test
// can tell input that was used up to its end from input that was rejected.
struct ReadResult
{
    Query query;
    bool complete;
    bool malformed;
};

// The target is passed by value, so a caller can hand in a filled query to see what reading does
// to old content and still keep its own copy untouched.
ReadResult readQuery (const Bytes& bytes, Query target = {})
{
    SerializerGeneric s (bytes.data(), bytes.size());
    s >> target;
    return { target, s.isCompletelyRead(), s.isMalformed() };
}

} // namespace

//==============================================================================
TEST (QueryWire, EmptyQueryOnTableIsTableAndFourEmptyCounts)
{
    // The name's length 3 is sent as 3 * 4 = 0C. The four zero bytes are the counts of filters,
    // includes, select strings and field strings, in that order.
    EXPECT_EQ (toHex (write (Query ("abc"))), "0C 61 62 63 00 00 00 00");
}

// 04 is the count 1. The two codes are one plain byte apiece, both 0 for equals, then come the
// column (08 is length 2, "id") and the value (04 is length 1, "7"). Inside a query this block
// sits directly after the table name, before the three remaining counts.
TEST (QueryWire, OneFilterIsCountCodesColumnAndValue)
{
    Query query ("abc");
    query.where ("id", Comparator::equals, "7");

    EXPECT_EQ (toHex (write (query.filters)), "04 00 00 08 69 64 04 37");
    EXPECT_EQ (toHex (write (query)), "0C 61 62 63 04 00 00 08 69 64 04 37 00 00 00");
}

// The included query is written whole, with its own two list counts, before the parent's lists
// begin. A reader therefore has to finish the nested query before it can find the parent's select
// list.
TEST (QueryWire, IncludesComeBeforeTheTwoStringListsAndNestRecursively)
{
    Query query ("t");
    query.include ("a").where ("c", Comparator::equals, "v");
    query.selectList = { "s" };
    query.fieldList = { "f" };

    // t, 0 filters, 1 include: [a, 1 filter (0, 0, c, v), 0 includes, 0, 0], select [s], fields [f]
    EXPECT_EQ (toHex (write (query)), "04 74 00 04 04 61 04 00 00 04 63 04 76 00 00 00 04 04 73 04 04 66");
}

// The equals comparator only produces the codes 0 and 0, so the bytes are given by hand here.
// Distinct codes show their order, and FF must come back as 255, not as -1.
TEST (QueryWire, ReadAndWrittenAgainGivesTheSameBytesAlsoForNonZeroCodes)
{
    // Table "q", one filter with codes 05 and FF on "id" = "7", no includes, select ["_ALL"], no fields.
    const auto bytes = fromHex ("04 71 04 05 FF 08 69 64 04 37 00 04 10 5F 41 4C 4C 00");
    const auto read = readQuery (bytes);

    ASSERT_TRUE (read.complete);
    ASSERT_EQ (read.query.filters.size(), 1u);
    EXPECT_EQ (read.query.filters[0].firstCode, 5u);
    EXPECT_EQ (read.query.filters[0].secondCode, 255u);
    EXPECT_EQ (write (read.query), bytes);
}

TEST (QueryWire, NestedIncludeComesBackWithItsOwnFiltersAndLists)
{
    Query query ("top");
    // The filter lands on "b", the end of the only chain at this point, which is why it has to be
    // added before "c" is included.
    query.include ("a").thenInclude ("b").where ("x", Comparator::equals, "1");
    query.includes[0].selectList = { "one", "two" };
    query.includes[0].includes[0].fieldList = { "f" };
    query.include ("c");
    query.where ("y", Comparator::equals, "2"); // lands on "c", the newest sibling
    query.fieldList = { "name", "spData" };

    const auto read = readQuery (write (query));

    ASSERT_TRUE (read.complete);
    EXPECT_EQ (read.query, query);
    ASSERT_EQ (read.query.includes.size(), 2u);
    EXPECT_EQ (read.query.includes[0].includes[0].filters[0].column, "x");
    EXPECT_EQ (read.query.includes[0].selectList, (std::vector<std::string> { "one", "two" }));
    EXPECT_EQ (read.query.includes[1].filters[0].value, "2");
}

// The bytes describe "abc" with nothing in it, while the target starts with a filter, a nested
// include and both lists filled. Equality with a fresh query means all four were emptied although
// their counts were zero.
TEST (QueryWire, ReadingReplacesEverythingTheQueryHeld)
{
    Query old ("old");
    old.where ("a", Comparator::equals, "b").include ("i").thenInclude ("j");
    old.selectList = { "s" };
    old.fieldList = { "f" };

    const auto read = readQuery (fromHex ("0C 61 62 63 00 00 00 00"), old);

    ASSERT_TRUE (read.complete);
    EXPECT_EQ (read.query, Query ("abc"));
}

TEST (QueryWire, TextFormCarriesTheSameTree)
{
    Query query ("t");
    query.where ("id", Comparator::equals, "42").include ("a").thenInclude ("b");
    // Pushed directly because where () with equals would store the codes 0 and 0. With 7 and 200
    // the text form has to carry both numbers, including one above 127.
    query.includes[0].filters.push_back ({ 7, 200, "c", "v" });
    query.selectList = { "k", "v" };

    SerializerGeneric out (4096, SerializerGeneric::SerializerType::text);
    out << query;
    // Only the part of the buffer that was written is handed to the reader.
    const auto used = out.getUsedBytes();
    SerializerGeneric in (used.data(), used.size(), SerializerGeneric::SerializerType::text);
    Query read;
    in >> read;

    EXPECT_FALSE (in.isMalformed());
    EXPECT_EQ (read, query);
}

//==============================================================================
TEST (QueryBuilding, WhereBeforeAnyIncludeFiltersTheTopQuery)
{
    // With no include yet there is nothing to descend into, so the filter stays on the top query.
    // Called after include ("a"), the same where () would filter "a".
    Query query ("top");
    query.where ("id", Comparator::equals, "7").include ("a");

    ASSERT_EQ (query.filters.size(), 1u);
    EXPECT_EQ (query.filters[0], (WhereFilter { 0, 0, "id", "7" }));
    EXPECT_TRUE (query.includes[0].filters.empty());
}

// Starting at the top, the filter goes to the newest include, then to that one's newest include,
// until a query has none: top, then "c", then "d". The branch under "a" is not touched.
TEST (QueryBuilding, WhereFiltersTheDeepestQueryOfTheLastChainAndReturnsTheQueryItWasCalledOn)
{
    Query query ("top");
    query.include ("a").thenInclude ("b").include ("c").thenInclude ("d");

    Query& returned = query.where ("col", Comparator::equals, "v");

    // Compares addresses, not contents. Chaining depends on this: were the deepest query returned
    // instead, a following include () would add below it and not beside "c".
    EXPECT_EQ (&returned, &query);
    EXPECT_TRUE (query.filters.empty());
    EXPECT_TRUE (query.includes[0].includes[0].filters.empty()); // b: an earlier chain
    EXPECT_TRUE (query.includes[1].filters.empty());
    ASSERT_EQ (query.includes[1].includes[0].filters.size(), 1u); // d
    EXPECT_EQ (query.includes[1].includes[0].filters[0].column, "col");
}

// include () adds to the query it is called on, so "a" and "c" become siblings, while thenInclude
// () goes under the newest of them. The tree is a > b and c > d, with nothing below "b" or "d".
TEST (QueryBuilding, IncludeStartsSiblingsAndThenIncludeContinuesTheNewest)
{
    Query query;
    query.include ("a").thenInclude ("b").include ("c").thenInclude ("d");

    ASSERT_EQ (tablesOf (query.includes), (std::vector<std::string> { "a", "c" }));
    EXPECT_EQ (tablesOf (query.includes[0].includes), (std::vector<std::string> { "b" }));
    EXPECT_EQ (tablesOf (query.includes[1].includes), (std::vector<std::string> { "d" }));
    EXPECT_TRUE (query.includes[0].includes[0].includes.empty());
    EXPECT_TRUE (query.includes[1].includes[0].includes.empty());
}

// Repeated calls go one level deeper at a time, giving top > a > b > c. Without an include to
// continue, thenInclude () adds the first one directly below the top query.
TEST (QueryBuilding, ThenIncludeChainsAndOnAnEmptyQueryActsLikeInclude)
{
    Query chained ("top");
    chained.include ("a").thenInclude ("b").thenInclude ("c");
    ASSERT_EQ (tablesOf (chained.includes), (std::vector<std::string> { "a" }));
    ASSERT_EQ (tablesOf (chained.includes[0].includes), (std::vector<std::string> { "b" }));
    EXPECT_EQ (tablesOf (chained.includes[0].includes[0].includes), (std::vector<std::string> { "c" }));

    Query viaThenInclude ("top");
    viaThenInclude.thenInclude ("x");
    Query viaInclude ("top");
    viaInclude.include ("x");
    EXPECT_EQ (viaThenInclude, viaInclude);
}

// The where () call reaches "b" inside the copy, two levels down. If the levels were shared
// between the two objects, that filter or the new table name would appear in the original.
TEST (QueryBuilding, CopyIsDeep)
{
    Query original ("top");
    original.include ("a").thenInclude ("b");
    Query copy (original);
    copy.where ("c", Comparator::equals, "v");
    copy.includes[0].table = "changed";

    EXPECT_EQ (original.includes[0].table, "a");
    EXPECT_TRUE (original.includes[0].includes[0].filters.empty());
}

//==============================================================================
TEST (QueryRead, IncludesUpToTheDepthLimitAreReadDeeperOnesAreMalformed)
{
    // The limit counts levels below the top query and is inclusive: a chain with exactly that many
    // includes is read in full, and one more makes the input malformed. Both inputs come from the
    // same writer, so the limit belongs to reading alone.
    const auto atLimit = readQuery (write (chain (Query::maxReadIncludeDepth)));
    EXPECT_TRUE (atLimit.complete);
    EXPECT_EQ (atLimit.query, chain (Query::maxReadIncludeDepth));

    const auto beyond = readQuery (write (chain (Query::maxReadIncludeDepth + 1)));
    EXPECT_TRUE (beyond.malformed);
    EXPECT_FALSE (beyond.complete);
}

// A level costs just four bytes here: 04 78 for "x", 00 filters, 04 for one include. A reader that
// recursed for each of them could exhaust the stack, so it has to stop at its depth limit.
TEST (QueryRead, AVeryDeepForgedTreeIsRefusedWithoutDeepRecursion)
{
    // 100,000 levels of "table x, no filters, one include".
    Bytes bytes;
    for (int i = 0; i < 100000; ++i)
        append (bytes, fromHex ("04 78 00 04"));
    append (bytes, fromHex ("04 78 00 00 00 00"));

    const auto read = readQuery (bytes);
    EXPECT_TRUE (read.malformed);
}

// The smallest filter takes four bytes (two codes, two empty strings) and the smallest query five
// (an empty name and four counts). In the first case seven bytes follow the count 2, but two
// filters need at least eight. In the third, seven bytes follow where two queries need ten. The
// large counts use longer forms: FD FF is 16,383 * 4 + 1, low byte first.
TEST (QueryRead, CountsTheRemainingBytesCannotHoldAreMalformed)
{
    // The hex text is the complete input; the description is printed when a case fails.
    struct Case
    {
        const char* what;
        const char* hex;
    };
    // clang-format off
    const Case cases[] = {
        { "filter count 2 with room for one filter",     "00 08 00 00 00 00 00 00 00" },
        { "filter count 16,383",                          "00 FD FF 00 00 00 00" },
        { "include count 2 with room for one include",    "00 00 08 00 00 00 00 00 00 00" },
        { "include count 4,194,303",                      "00 00 FE FF FF 00 00 00 00 00 00" },
        { "select count 3 with two strings",              "00 00 00 0C 00 00" },
        { "field count 1 with nothing after it",          "00 00 00 00 04" },
        { "string length beyond the end",                 "0C 61" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        const auto read = readQuery (fromHex (c.hex));
        EXPECT_TRUE (read.malformed) << c.what;
    }
}

// Cuts the bytes at each length from zero to one short of the end, so a cut falls inside names,
// after counts and between nested queries. The last field string ends the stream, which means that
// even losing one byte breaks it. The empty input counts as malformed too, since not even a table
// name length is there.
TEST (QueryRead, EveryPrefixOfAValidQueryIsIncompleteAndStaysInsideItsBytes)
{
    Query query ("AssignedLiveSonoplate");
    query.where ("layer", Comparator::equals, "2").include ("liveSonoplate").thenInclude ("LiveSonoplateLayer");
    // Called on the third-level query, so "a" and "b" become siblings below it and "c" goes under
    // "b". This gives the prefixes several nested ends to cut through.
    query.includes[0].includes[0].include ("a").include ("b").thenInclude ("c");
    query.selectList = { "_ALL" };
    query.fieldList = { "value" };
    const auto bytes = write (query);

    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        const Bytes prefix (bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t> (length));
        const auto read = readQuery (prefix);
        EXPECT_TRUE (read.malformed) << "prefix of " << length << " bytes";
    }
    EXPECT_TRUE (readQuery (bytes).complete);
}
