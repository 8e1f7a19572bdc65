// Counts the statements SQLite runs on one connection while the counter lives: how a test shows that
// scrolling or drawing never reaches the database.
#pragma once

#include <sqlite3.h>

class StatementCounter
{
public:
    explicit StatementCounter (sqlite3* connection)
        : handle (connection)
    {
        traced = handle != nullptr && sqlite3_trace_v2 (handle, SQLITE_TRACE_STMT, &count, &statements) == SQLITE_OK;
    }

    ~StatementCounter() { stop(); }

    // Whether the connection is being traced; a test asserts it before it relies on the count.
    bool isCounting() const noexcept { return traced; }

    // Ends the tracing (also at destruction) and gives the statements run until then.
    int stop()
    {
        if (traced)
            sqlite3_trace_v2 (handle, 0, nullptr, nullptr);

        traced = false;
        return statements;
    }

private:
    static int count (unsigned, void* counter, void*, void*)
    {
        ++*static_cast<int*> (counter);
        return 0;
    }

    sqlite3* handle = nullptr;
    bool traced = false;
    int statements = 0;
};
