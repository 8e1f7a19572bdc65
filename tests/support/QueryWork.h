// Counts the work SQLite does for one connection's statements while the counter lives: the virtual
// machine's steps, which grow with every row a statement visits, whether its pages are cached or not,
// and the pages it asks its page cache for, found there or not: a row read from a table costs at least
// one page, an entry read from an index a small part of one.
#pragma once

#include <sqlite3.h>

class QueryWork
{
public:
    explicit QueryWork (sqlite3* connection)
        : handle (connection)
    {
        // Resets every statement's count and the connection's page counts.
        readSteps();
        readPages();
    }

    // The steps run since construction, over every statement prepared on the connection.
    long long stop() { return readSteps(); }

    // The pages asked for since construction (or since the last call).
    long long pages() { return readPages(); }

private:
    long long readSteps()
    {
        long long steps = 0;

        for (auto* statement = sqlite3_next_stmt (handle, nullptr); statement != nullptr; statement = sqlite3_next_stmt (handle, statement))
            steps += sqlite3_stmt_status (statement, SQLITE_STMTSTATUS_VM_STEP, 1);

        return steps;
    }

    long long readPages()
    {
        int hits = 0, misses = 0, highest = 0;
        sqlite3_db_status (handle, SQLITE_DBSTATUS_CACHE_HIT, &hits, &highest, 1);
        sqlite3_db_status (handle, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
        return (long long) hits + misses;
    }

    sqlite3* handle = nullptr;
};
