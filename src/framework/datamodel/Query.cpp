/*
 * Writes query trees to the serializer, reads them back under limits, and builds them through
 * chained calls. Writing and reading each rest on two helpers that call each other, one for a
 * query and one for its list of includes, and both directions must visit the fields in the same
 * order. Reading checks each count against the bytes left and the nesting against a depth limit,
 * and reports failure only through the serializer's malformed mark. The builders share the walk
 * down the last include, so call order decides which query a filter lands on.
 */
#include "framework/datamodel/Query.h"

#include "framework/serializer/SerializerGeneric.h"

#include <utility>

namespace framework::datamodel
{

namespace
{
// The fewest bytes one received element can take: a filter is two code bytes and two string
// lengths; a query is a table length and four counts. A count beyond what the remaining bytes can
// hold at these sizes is refused before anything is allocated.
constexpr std::uint32_t minFilterBytes = 4;
constexpr std::uint32_t minQueryBytes = 5;

using serializer::SerializerGeneric;

void writeFilters (SerializerGeneric& s, const std::vector<WhereFilter>& filters)
{
    s << static_cast<std::uint32_t> (filters.size());
    for (const auto& filter : filters)
        s << filter;
}

// Declared ahead because writeQuery and writeIncludes call each other.
void writeQuery (SerializerGeneric& s, const Query& query);

void writeIncludes (SerializerGeneric& s, const std::vector<Query>& includes)
{
    s << static_cast<std::uint32_t> (includes.size());
    for (const auto& include : includes)
        writeQuery (s, include);
}

void writeQuery (SerializerGeneric& s, const Query& query)
{
    s << query.table;
    writeFilters (s, query.filters);
    writeIncludes (s, query.includes);
    s << query.selectList;
    s << query.fieldList;
}

// A count of elements of at least `minBytes` each, refused (0, malformed) when the rest cannot hold them.
std::uint32_t readBoundedCount (SerializerGeneric& s, std::uint32_t minBytes)
{
    const auto count = s.readElementCount();
    // A failed read becomes a count of 0, so the callers' loops simply do not run.
    if (s.isMalformed())
        return 0;
    // Dividing the remaining bytes avoids the overflow that multiplying count by minBytes could
    // cause. With 11 bytes left and 4 per filter, 11 / 4 gives 2, so a count of 3 is refused.
    if (count > s.getRemaining() / minBytes)
    {
        s.markMalformed();
        return 0;
    }
    return count;
}

void readFilters (SerializerGeneric& s, std::vector<WhereFilter>& filters)
{
    filters.clear();
    const auto count = readBoundedCount (s, minFilterBytes);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        WhereFilter filter;
        s >> filter;
        // Checked before the append, so a filter cut short is dropped while those read before it
        // stay in the list.
        if (s.isMalformed())
            return;
        filters.push_back (std::move (filter));
    }
}

void readQuery (SerializerGeneric& s, Query& query, unsigned depth);

void readIncludes (SerializerGeneric& s, std::vector<Query>& includes, unsigned depth)
{
    includes.clear();
    const auto count = readBoundedCount (s, minQueryBytes);
    // A query at depth 16 may still arrive with no includes, but a count of 1 there is malformed.
    // Testing before the loop is what bounds the recursion through readQuery.
    if (count > 0 && depth >= Query::maxReadIncludeDepth)
    {
        s.markMalformed();
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Query include;
        readQuery (s, include, depth + 1);
        if (s.isMalformed())
            return;
        includes.push_back (std::move (include));
    }
}

// `depth` counts the include levels above `query`: 0 for the query a request carries.
void readQuery (SerializerGeneric& s, Query& query, unsigned depth)
{
    query = Query();
    s >> query.table;
    readFilters (s, query.filters);
    readIncludes (s, query.includes, depth);
    s >> query.selectList;
    s >> query.fieldList;
}
} // namespace

Query::Query (std::string tableName)
    : table (std::move (tableName))
{
}

Query& Query::lastIncluded() noexcept
{
    Query* current = this;
    // Includes are held by value, so the tree has no cycles and the walk must end. The result may
    // refer to an element inside a vector, so it must not be kept across calls that add includes
    // beside it.
    while (! current->includes.empty())
        current = &current->includes.back();
    return *current;
}

const Query& Query::lastIncluded() const noexcept
{
    const Query* current = this;
    while (! current->includes.empty())
        current = &current->includes.back();
    return *current;
}

Query& Query::where (const std::string& column, Comparator comparator, const std::string& value)
{
    // After include (a) and include (b) the filter goes to b, so filters for a must be added
    // before b is included.
    lastIncluded().filters.push_back ({ static_cast<std::uint32_t> (comparator), 0, column, value });
    return *this;
}

Query& Query::include (std::string tableName)
{
    includes.emplace_back (std::move (tableName));
    return *this;
}

Query& Query::thenInclude (const std::string& tableName)
{
    // With no includes yet the walk ends at this query, and the call then does the same as
    // include.
    lastIncluded().includes.emplace_back (tableName);
    return *this;
}

bool Query::operator== (const Query& other) const
{
    // Vectors compare element by element in order, so the same filters in another order make two
    // queries unequal. Comparing includes calls this operator again for each pair of sub-queries
    // reached.
    return table == other.table
           && filters == other.filters
           && selectList == other.selectList
           && includes == other.includes
           && fieldList == other.fieldList;
}

//==============================================================================
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Query& query)
{
    writeQuery (s, query);
    return s;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Query& query)
{
    readQuery (s, query, 0);
    return s;
}

// The codes are one raw byte each on the wire (a decimal token in the text form), never compact.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const WhereFilter& filter)
{
    // The casts keep only the low byte: a code of 256 set in memory would go out as 0.
    return s << static_cast<std::uint8_t> (filter.firstCode)
             << static_cast<std::uint8_t> (filter.secondCode)
             << filter.column
             << filter.value;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, WhereFilter& filter)
{
    // Byte-sized locals make the reads match the one-byte writes; the members themselves are 32
    // bits wide.
    std::uint8_t firstCode = 0;
    std::uint8_t secondCode = 0;
    s >> firstCode >> secondCode >> filter.column >> filter.value;
    filter.firstCode = firstCode;
    filter.secondCode = secondCode;
    return s;
}

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const std::vector<WhereFilter>& filters)
{
    writeFilters (s, filters);
    return s;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, std::vector<WhereFilter>& filters)
{
    readFilters (s, filters);
    return s;
}

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const std::vector<Query>& queries)
{
    writeIncludes (s, queries);
    return s;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, std::vector<Query>& queries)
{
    // Depth 0 stands for the level owning the list, so its elements are read at depth 1, just as a
    // query's own includes are.
    readIncludes (s, queries, 0);
    return s;
}

} // namespace framework::datamodel
