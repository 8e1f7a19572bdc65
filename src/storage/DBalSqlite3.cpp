#include "storage/DBalSqlite3.h"

#include "storage/PageCodec.h"
#include "storage/PageKey.h"
#include "storage/QueryBase.h"

#include <openssl/crypto.h>

#include <algorithm>

namespace appdatabase
{
namespace
{
constexpr int openFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
constexpr int busyTimeoutMs = 20;
constexpr const char* probeSql = "SELECT version FROM databaseInfo";
} // namespace

DBalSqlite3::DBalSqlite3 (const char* pathToOpen)
    : path (pathToOpen != nullptr ? pathToOpen : "")
    , pageKey (storage::configuredPageKey())
{
    if (openEncrypted() != nullptr)
        return;

    reopen();
    storage::pagecodec::key (db, "main", nullptr, 0);

    if (probe())
        configure();
}

DBalSqlite3::~DBalSqlite3()
{
    // Query objects are members of the derived classes and are gone by now. One that lives on
    // elsewhere loses its statement and its tie to the layer, so that the connection can close.
    finalizeQueries();

    for (auto* query : queries)
    {
        query->layer = nullptr;
        query->db = nullptr;
    }

    close();
    OPENSSL_cleanse (pageKey.data(), pageKey.size());
}

sqlite3* DBalSqlite3::openEncrypted()
{
    reopen();
    const bool opened = keyWithPageKey() && probe();

    if (opened)
        configure();

    prepareQueries();
    return opened ? db : nullptr;
}

bool DBalSqlite3::encrypt()
{
    if (openEncrypted() != nullptr)
        return true;

    reopen();
    storage::pagecodec::key (db, "main", nullptr, 0);

    bool encrypted = storage::pagecodec::rekey (db, "main", pageKey.data(), (int) pageKey.size()) == SQLITE_OK;

    if (encrypted)
    {
        keyWithPageKey();
        encrypted = sqlite3_exec (db, "VACUUM;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    if (probe())
        configure();

    prepareQueries();
    return encrypted;
}

void DBalSqlite3::registerQuery (request::QueryBase& query)
{
    queries.push_back (&query);
}

void DBalSqlite3::unregisterQuery (request::QueryBase& query)
{
    queries.erase (std::remove (queries.begin(), queries.end(), &query), queries.end());
}

void DBalSqlite3::finalizeQueries()
{
    for (auto it = queries.rbegin(); it != queries.rend(); ++it)
        (*it)->finalize();
}

void DBalSqlite3::prepareQueries()
{
    for (auto* query : queries)
        query->prepareOn (db);
}

void DBalSqlite3::close()
{
    if (db == nullptr)
        return;

    // A statement prepared by someone else keeps the connection from closing: cut it off from the file
    // first, so that it can never write to a file that is re-keyed meanwhile, and let SQLite close it
    // once that statement is finalized.
    if (sqlite3_close (db) != SQLITE_OK)
    {
        storage::pagecodec::retire (db);
        sqlite3_close_v2 (db);
    }

    db = nullptr;
}

void DBalSqlite3::reopen()
{
    finalizeQueries();
    close();
    sqlite3_open_v2 (path.c_str(), &db, openFlags, storage::pagecodec::vfsName());
}

bool DBalSqlite3::keyWithPageKey()
{
    return storage::pagecodec::key (db, "main", pageKey.data(), (int) pageKey.size()) == SQLITE_OK;
}

bool DBalSqlite3::probe()
{
    return sqlite3_exec (db, probeSql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void DBalSqlite3::configure()
{
    sqlite3_busy_timeout (db, busyTimeoutMs);
    sqlite3_exec (db, "PRAGMA foreign_keys = ON;", nullptr, nullptr, nullptr);
    sqlite3_exec (db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    // Every page read from the file is decrypted; a cache that holds the whole content database keeps
    // that cost to the first read of each page.
    sqlite3_exec (db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
}
} // namespace appdatabase
