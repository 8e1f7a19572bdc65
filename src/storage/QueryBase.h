// The base of every query object: one statement, prepared once on the layer's connection, with the
// binding and execution rules every query class follows.
#pragma once

#include <juce_core/juce_core.h>

#include <sqlite3.h>

#include <cstddef>
#include <string>

class Cache;

namespace appdatabase
{
class DBalSqlite3;
}

namespace appdatabase::request
{
/*  Conventions of the query classes:
    - numbers and ids: bindInt; booleans: bindBool (0 or 1); text: bindString; preset blobs: bindBlob.
    - parameters are addressed by the ?N numbers of the statement; binding a number it lacks does nothing.
    - bindings are never cleared: a value stays bound until overwritten, so every execution binds every
      parameter it relies on.
    - a read steps until the statement stops giving rows, a write steps once; both end with a reset. A
      write succeeded when its step returned SQLITE_OK or SQLITE_DONE.
    - values always go in through bindings, never into the SQL text.
    A query object whose statement failed to prepare is inert: reads give no rows, writes fail.
    Not thread-safe: one caller at a time per query object. */
class QueryBase
{
public:
    // Prepares the statement on the layer's current connection and registers with the layer, which
    // prepares it again whenever it replaces the connection.
    QueryBase (DBalSqlite3& layer, std::string sql);
    virtual ~QueryBase();

    // Binds UTF-8 text with its exact byte length; the statement keeps its own copy.
    void bindString (juce::String text, unsigned index);

    bool isPrepared() const noexcept { return statement != nullptr; }

    // The in-memory content cache the preset readers resolve entities through; set by the storage.
    static Cache* _cache;

protected:
    void bindInt (int value, unsigned index);
    void bindBool (bool value, unsigned index);
    void bindBlob (const void* data, std::size_t size, unsigned index);

    // Runs a read: calls onRow with the statement for every result row.
    template <typename OnRow>
    void read (OnRow&& onRow)
    {
        if (statement == nullptr)
            return;

        while (sqlite3_step (statement) == SQLITE_ROW)
            onRow (statement);

        sqlite3_reset (statement);
    }

    // Runs a write: true when the step returned SQLITE_OK or SQLITE_DONE.
    bool write();

    // A text column of the current row; empty for null.
    juce::String columnString (int column) const;

    sqlite3* db = nullptr; // the connection the statement was prepared on
    sqlite3_stmt* statement = nullptr; // null when preparation failed
    sqlite3_stmt*& stmt { statement };

private:
    friend class appdatabase::DBalSqlite3;

    void prepareOn (sqlite3* connection);
    void finalize();

    DBalSqlite3* layer; // null once the layer is gone before this object
    const std::string sql;

    JUCE_DECLARE_NON_COPYABLE (QueryBase)
};
} // namespace appdatabase::request
