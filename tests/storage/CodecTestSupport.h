// Helpers of the storage tests: connections through the page codec, raw file access, fixture databases.
#pragma once

#include "storage/PageCodec.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace storagetest
{
// A text no SQLite structure contains by chance; finding it in a file means content in the clear.
inline const std::string secretText = "ZEBRA-QUARTZ-plaintext-marker-4711";

// One connection opened through the codec's file system, optionally keyed.
class Connection
{
public:
    explicit Connection (const std::filesystem::path& file, const std::string& key = {}, bool applyKey = true)
    {
        open = sqlite3_open_v2 (file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, storage::pagecodec::vfsName());

        if (open == SQLITE_OK && applyKey)
            open = storage::pagecodec::key (db, "main", key.empty() ? nullptr : key.data(), (int) key.size());
    }

    ~Connection() { sqlite3_close_v2 (db); }

    Connection (const Connection&) = delete;
    Connection& operator= (const Connection&) = delete;

    sqlite3* handle() const { return db; }
    int openResult() const { return open; }

    int exec (const std::string& sql) const { return sqlite3_exec (db, sql.c_str(), nullptr, nullptr, nullptr); }

    // The first column of the first row as text, or the error code of the statement as "error N".
    std::string text (const std::string& sql) const { return textOn (db, sql); }

    static std::string textOn (sqlite3* connection, const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2 (connection, sql.c_str(), -1, &statement, nullptr);
        std::string result;

        if (rc == SQLITE_OK)
        {
            rc = sqlite3_step (statement);

            if (rc == SQLITE_ROW)
            {
                const auto* value = reinterpret_cast<const char*> (sqlite3_column_text (statement, 0));
                result = value != nullptr ? value : "";
                rc = SQLITE_OK;
            }
            else if (rc == SQLITE_DONE)
            {
                rc = SQLITE_OK;
            }
        }

        sqlite3_finalize (statement);
        return rc == SQLITE_OK ? result : "error " + std::to_string (rc);
    }

    // The primary result code of running sql to its end.
    int run (const std::string& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2 (db, sql.c_str(), -1, &statement, nullptr);

        while (rc == SQLITE_OK && (rc = sqlite3_step (statement)) == SQLITE_ROW)
            rc = SQLITE_OK;

        sqlite3_finalize (statement);
        return rc == SQLITE_DONE ? SQLITE_OK : (rc & 0xff);
    }

private:
    sqlite3* db = nullptr;
    int open = SQLITE_ERROR;
};

// The three changes of form a rekey makes (an empty key: clear), with two keys of the caller's.
struct RekeyCase
{
    const char* what;
    std::string from;
    std::string to;
};

inline std::vector<RekeyCase> rekeyCases (const std::string& key, const std::string& otherKey)
{
    return { { "clear to key", {}, key }, { "key to another key", key, otherKey }, { "key to clear", key, {} } };
}

// Re-keys the connection's main database to `key` (empty: clear).
inline int rekeyTo (sqlite3* db, const std::string& key)
{
    return storage::pagecodec::rekey (db, "main", key.empty() ? nullptr : key.data(), (int) key.size());
}

inline std::vector<std::uint8_t> readBytes (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

inline void writeBytes (const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out (file, std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
}

inline bool containsText (const std::vector<std::uint8_t>& bytes, const std::string& needle)
{
    return std::search (bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

// Fills a database with the tables the layer probes and a table of rows that each hold secretText,
// enough of them to span many pages.
inline void fillContent (const Connection& connection, int rows = 400)
{
    ASSERT_EQ (SQLITE_OK, connection.exec ("CREATE TABLE databaseInfo (version INTEGER);"
                                           "INSERT INTO databaseInfo VALUES (7);"
                                           "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"
                                           "CREATE INDEX notesBody ON notes (body);"));
    const std::string fill = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string (rows) + ") "
                             + "INSERT INTO notes (body) SELECT printf('%05d " + secretText + " %s', i, hex(randomblob(40))) FROM n;";
    ASSERT_EQ (SQLITE_OK, connection.exec (fill));
}

// Row count and a hash of every body in id order: equal digests mean equal content.
inline std::string contentDigest (sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;

    if (sqlite3_prepare_v2 (db, "SELECT body FROM notes ORDER BY id", -1, &statement, nullptr) != SQLITE_OK)
        return "error " + std::to_string (sqlite3_errcode (db));

    std::uint64_t hash = 1469598103934665603ull;
    int rows = 0;
    int rc = SQLITE_OK;

    while ((rc = sqlite3_step (statement)) == SQLITE_ROW)
    {
        const auto* body = sqlite3_column_text (statement, 0);
        const int size = sqlite3_column_bytes (statement, 0);

        for (int i = 0; i < size; ++i)
            hash = (hash ^ body[i]) * 1099511628211ull;

        hash = (hash ^ 0x7c) * 1099511628211ull;
        ++rows;
    }

    sqlite3_finalize (statement);
    return rc == SQLITE_DONE ? std::to_string (rows) + " rows, hash " + std::to_string (hash) : "error " + std::to_string (rc);
}

inline std::string contentDigest (const Connection& connection)
{
    return contentDigest (connection.handle());
}
} // namespace storagetest
