// Counts the work SQLite does for one connection's statements while the counter lives: the virtual
// machine's steps, which grow with every row a statement visits, whether its pages are cached or not.
#pragma once

#include <sqlite3.h>

class QueryWork
{
public:
    explicit QueryWork (sqlite3* connection)
        : handle (connection)
    {
        read(); // resets every statement's count
    }

    // The steps run since construction, over every statement prepared on the connection.
    long long stop() { return read(); }

private:
    long long read()
    {
        long long steps = 0;

        for (auto* statement = sqlite3_next_stmt (handle, nullptr); statement != nullptr; statement = sqlite3_next_stmt (handle, statement))
            steps += sqlite3_stmt_status (statement, SQLITE_STMTSTATUS_VM_STEP, 1);

        return steps;
    }

    sqlite3* handle = nullptr;
};
