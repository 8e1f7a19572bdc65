// The query every create, read, update and delete request carries: a table, row filters, included
// sub-queries (so a query is a tree), the columns to return and the fields an update writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace framework::serializer
{
class SerializerGeneric;
}

namespace framework::datamodel
{

// Comparisons a filter may ask for; the system only ever matches a column for equality (code 0).
enum class Comparator : std::uint32_t
{
    equals = 0
};

// One row filter. Both codes travel as one raw byte each; a received filter keeps whatever bytes
// arrived, so codes this side never writes pass through unchanged.
struct WhereFilter
{
    std::uint32_t firstCode = 0;
    std::uint32_t secondCode = 0;
    std::string column;
    std::string value;

    bool operator== (const WhereFilter&) const = default;
};

// Column names to return; selectAll as an element asks for every column.
using SelectFilter = std::vector<std::string>;

class Query
{
public:
    // Deepest include nesting accepted from the device: a received tree deeper than this (or with
    // counts the remaining bytes cannot hold) is malformed rather than a deep recursion.
    static constexpr unsigned maxReadIncludeDepth = 16;

    Query() = default;
    explicit Query (std::string tableName);

    // Filters the query reached by following the last include of every level (the query itself
    // when it has no includes). Returns this query, so calls chain.
    Query& where (const std::string& column, Comparator comparator, const std::string& value);
    // Adds an empty sub-query for `tableName` to this query's own includes.
    Query& include (std::string tableName);
    // Adds an empty sub-query for `tableName` below the query reached by the last-include walk,
    // so include (a), thenInclude (b), thenInclude (c) builds the chain a > b > c.
    Query& thenInclude (const std::string& tableName);

    // The query the last-include walk ends at.
    Query& lastIncluded() noexcept;
    const Query& lastIncluded() const noexcept;

    bool operator== (const Query&) const;

    // Fields in declaration order; on the wire the includes come before the two string lists.
    std::string table;
    std::vector<WhereFilter> filters;
    SelectFilter selectList;
    std::vector<Query> includes;
    std::vector<std::string> fieldList;
};

// Wire form (binary or text, as the front is set): table, filters, includes (recursively), select
// list, field list. Reading empties the query first and never follows more than maxReadIncludeDepth
// levels of includes; malformed input marks the front malformed and stops.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Query& query);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Query& query);

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const WhereFilter& filter);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, WhereFilter& filter);

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const std::vector<WhereFilter>& filters);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, std::vector<WhereFilter>& filters);
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const std::vector<Query>& queries);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, std::vector<Query>& queries);

} // namespace framework::datamodel
