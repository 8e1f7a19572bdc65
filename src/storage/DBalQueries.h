// The database object the storage holds: the connection and, as members, its query objects.
#pragma once

#include "storage/DBalSqlite3.h"
#include "storage/QueryBase.h"

namespace appdatabase
{
// Query objects are members declared in their order of preparation: each prepares its statement when it
// is constructed, after the connection is open, and C++ destroys members in reverse, which finalizes the
// statements in the reverse order of their preparation before the connection closes.
class DBalQueries : public DBalSqlite3
{
public:
    explicit DBalQueries (const char* path);
    ~DBalQueries() override;
};

class DBal : public DBalQueries
{
public:
    explicit DBal (const char* path);
    ~DBal() override;
};
} // namespace appdatabase
