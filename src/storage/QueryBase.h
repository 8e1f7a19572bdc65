// The base of every query object: one statement, prepared once on the layer's connection, with the
// binding and execution rules every query class follows.
#pragma once

#include "storage/RequestFilters.h"

#include <juce_core/juce_core.h>

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace appdatabase
{
class DBalSqlite3;
class EntityLookup;
class StorageWriteLock;
} // namespace appdatabase

namespace appdatabase::request
{
// The outcome of a write: whether its step returned SQLITE_OK or SQLITE_DONE, and how many rows it
// inserted, changed or deleted (0 for an upsert whose condition kept the stored row).
struct WriteResult
{
    bool succeeded = false;
    int changedRows = 0;

    explicit operator bool() const noexcept { return succeeded; }
};

/*  Conventions of the query classes:
    - numbers and ids: bindInt; booleans: bindBool (0 or 1); text: bindString; preset blobs: bindBlob.
    - parameters are addressed by the ?N numbers of the statement; binding a number it lacks does nothing.
    - bindings are never cleared: a value stays bound until overwritten, so every execution binds every
      parameter it relies on.
    - a read steps until the statement stops giving rows, a write steps once; both end with a reset. A
      write succeeded when its step returned SQLITE_OK or SQLITE_DONE, and it holds a WriteExecution.
    - values always go in through bindings, never into the SQL text.
    A query object whose statement failed to prepare is inert: reads give no rows, writes fail.

    Threads: an operation holds an Execution from its first bind to its reset, so one caller at a time
    uses the statement and the layer cannot replace the connection meanwhile. Under it an operation
    takes no other lock: rows are copied out, the statement reset, and only then are entities looked up
    or callers' functions called. */
class QueryBase
{
public:
    // Prepares the statement on the layer's current connection (when that connection is a content
    // database) and registers with the layer, which prepares it again whenever it replaces the connection.
    QueryBase (DBalSqlite3& layer, std::string sql);
    virtual ~QueryBase();

    // Binds UTF-8 text with its exact byte length; the statement keeps its own copy.
    void bindString (juce::String text, unsigned index);

    bool isPrepared() const;

    // Where the preset readers find artists, products and effects; set by the storage facade, null
    // while none is installed (entities then stay unattached).
    static std::atomic<EntityLookup*> _cache;

protected:
    // Held by an operation from its first bind to its reset: the layer's connection lock for reading,
    // then this query's own lock. Re-preparation takes the connection lock for writing and then every
    // query's lock, so it waits for running operations and they wait for it.
    class Execution
    {
    public:
        explicit Execution (QueryBase& query);
        ~Execution();

    private:
        QueryBase& query;
        juce::ReadWriteLock* connectionLock;

        JUCE_DECLARE_NON_COPYABLE (Execution)
    };

    // What a write holds: the layer's write lock first (WriteTransaction.h), then the Execution. The
    // write lock is never taken under an Execution, so a transaction's writes on one thread and a
    // waiting writer on another cannot hold each other's locks.
    class WriteExecution
    {
    public:
        explicit WriteExecution (QueryBase& query);

    private:
        class HeldWriteLock
        {
        public:
            explicit HeldWriteLock (const StorageWriteLock* lockToHold);
            ~HeldWriteLock();

        private:
            const StorageWriteLock* writeLock;

            JUCE_DECLARE_NON_COPYABLE (HeldWriteLock)
        };

        HeldWriteLock writing; // declared first: taken before, released after the Execution
        Execution execution;

        JUCE_DECLARE_NON_COPYABLE (WriteExecution)
    };

    void bindInt (int value, unsigned index);
    void bindBool (bool value, unsigned index);
    void bindBlob (const void* data, std::size_t size, unsigned index);
    void bindBlob (const juce::MemoryBlock& block, unsigned index);

    // ?7 to ?10 of the library statements (standardFilterSql); numbers a statement lacks stay unbound.
    void bindStandardFilters (const StandardFilters& filters);

    // Runs a read: calls onRow for every result row; a step error ends it with the rows so far.
    template <typename OnRow>
    void read (const Execution&, OnRow&& onRow)
    {
        if (statement == nullptr)
            return;

        while (sqlite3_step (statement) == SQLITE_ROW)
            onRow();

        sqlite3_reset (statement);
    }

    // Steps once: calls onRow when a row came, then resets. Whether a row came.
    template <typename OnRow>
    bool readFirst (const Execution&, OnRow&& onRow)
    {
        if (statement == nullptr)
            return false;

        const bool row = sqlite3_step (statement) == SQLITE_ROW;

        if (row)
            onRow();

        sqlite3_reset (statement);
        return row;
    }

    WriteResult write (const WriteExecution&);

    // The connection's own mutex held across a read whose rows take many column calls: each call then
    // enters it again as its holder rather than taking it. Nothing else is locked under it.
    class HeldConnectionMutex
    {
    public:
        explicit HeldConnectionMutex (sqlite3* connection)
            : mutex (connection != nullptr ? sqlite3_db_mutex (connection) : nullptr)
        {
            if (mutex != nullptr)
                sqlite3_mutex_enter (mutex);
        }

        ~HeldConnectionMutex()
        {
            if (mutex != nullptr)
                sqlite3_mutex_leave (mutex);
        }

    private:
        sqlite3_mutex* mutex;

        JUCE_DECLARE_NON_COPYABLE (HeldConnectionMutex)
    };

    // Binds, reads every row into a value with makeRow, resets and releases the statement: the caller
    // then works on the copies without holding anything.
    template <typename Bind, typename MakeRow>
    auto readRows (Bind&& bind, MakeRow&& makeRow)
    {
        std::vector<std::decay_t<decltype (makeRow())>> rows;
        const Execution execution (*this);
        bind();
        read (execution, [&rows, &makeRow]
              { rows.push_back (makeRow()); });
        return rows;
    }

    static void noBinding() {}

    // Hands each copied row to onRow (a null function takes none).
    template <typename Row>
    static void deliver (const std::vector<Row>& rows, const std::function<void (const Row&)>& onRow)
    {
        if (onRow == nullptr)
            return;

        for (const auto& row : rows)
            onRow (row);
    }

    // Columns of the current row. NULL and values of another type read as empty text, 0, false, an
    // empty block; text is taken by its byte count, and bytes that are no UTF-8 read as empty text.
    juce::String columnString (int column) const;
    int columnInt (int column) const;
    bool columnFlag (int column) const; // greater than 0
    juce::MemoryBlock columnBlob (int column) const;
    juce::Time columnTime (int column) const; // time 0 for text that does not parse
    bool columnIsNull (int column) const;

    // Text is read as the bytes a column holds where the connection's database stores UTF-8 (without
    // the copy SQLite makes to terminate it); those bytes have no terminator.
    static bool connectionStoresUtf8 (sqlite3* connection);
    static juce::Time timeOf (const char* text, int bytes); // ISO 8601 text of bytes bytes

    /*  The texts and times of one read that repeat the row before's in the same column, as sorted rows
        do (their artist, template, segment, times): the value made for the earlier row is taken again,
        without a copy of its bytes or a parse. Used between the steps of one read, by its reader only. */
    class RepeatedColumns
    {
    public:
        explicit RepeatedColumns (const QueryBase& query);

        juce::String string (int column); // as columnString
        juce::Time time (int column); // as columnTime

    private:
        struct Last
        {
            std::string bytes;
            juce::String text;
            juce::Time time;
            bool held = false;
        };

        Last* lastOf (int column, const char*& text, int& bytes);
        Last& remember (int column, const char* text, int bytes);

        const QueryBase& query;
        std::array<Last, 24> last;
        Last spare;
    };

    sqlite3* db = nullptr; // the connection the statement was prepared on
    sqlite3_stmt* statement = nullptr; // null when preparation failed
    sqlite3_stmt*& stmt { statement };
    bool storesUtf8 = false; // of the connection the statement was prepared on

private:
    friend class appdatabase::DBalSqlite3;

    void prepareOn (sqlite3* connection);
    void finalize();

    DBalSqlite3* layer; // null once the layer is gone before this object
    const std::string sql;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (QueryBase)
};
} // namespace appdatabase::request
