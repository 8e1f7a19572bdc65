#include "storage/DBalSqlite3.h"

#include "storage/CheckedWrite.h"
#include "storage/PageCodec.h"
#include "storage/PageKey.h"
#include "storage/QueryBase.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace appdatabase
{
namespace
{
constexpr int openFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
constexpr int busyTimeoutMs = 20;
constexpr int pageCacheKiB = 256 * 1024; // 256 MiB: the database of about 300,000 presets
constexpr const char* probeSql = "SELECT version FROM databaseInfo";

bool probeOn (sqlite3* connection)
{
    return sqlite3_exec (connection, probeSql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Reads every page of every table and index; a page the codec cannot decode fails it. The full check
// also compares every index with its table.
bool everyPageIntact (sqlite3* connection, const char* check = "PRAGMA quick_check(1)")
{
    sqlite3_stmt* statement = nullptr;
    bool intact = sqlite3_prepare_v2 (connection, check, -1, &statement, nullptr) == SQLITE_OK
                  && sqlite3_step (statement) == SQLITE_ROW;

    if (intact)
    {
        const auto* result = reinterpret_cast<const char*> (sqlite3_column_text (statement, 0));
        intact = result != nullptr && std::strcmp (result, "ok") == 0;
    }

    sqlite3_finalize (statement);
    return intact;
}
// What a failed read of the file says about it: codes of damage, or of a check that could not run.
DBalSqlite3::Health healthOf (int resultCode)
{
    switch (resultCode & 0xff)
    {
        case SQLITE_OK:
            return DBalSqlite3::Health::whole;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_INTERRUPT:
        case SQLITE_FULL:
            return DBalSqlite3::Health::undecided;
        default: // SQLITE_NOTADB, SQLITE_CORRUPT, SQLITE_ERROR (no such table, a damaged schema) ...
            return DBalSqlite3::Health::damaged;
    }
}

// quick_check on the connection: every page of every table and index read and its structure checked.
DBalSqlite3::Health quickCheckOn (sqlite3* connection, juce::String& why)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2 (connection, "PRAGMA quick_check(1)", -1, &statement, nullptr);

    if (rc == SQLITE_OK)
        rc = sqlite3_step (statement);

    auto health = DBalSqlite3::Health::whole;

    if (rc == SQLITE_ROW)
    {
        const auto* result = reinterpret_cast<const char*> (sqlite3_column_text (statement, 0));

        if (result == nullptr || std::strcmp (result, "ok") != 0)
        {
            health = DBalSqlite3::Health::damaged;
            why = "quick_check: " + juce::String::fromUTF8 (result != nullptr ? result : "no answer");
        }
    }
    else
    {
        health = healthOf (rc);

        if (health == DBalSqlite3::Health::whole)
            health = DBalSqlite3::Health::damaged; // quick_check always answers a row

        why = "quick_check: " + juce::String::fromUTF8 (sqlite3_errmsg (connection)) + " (" + juce::String (rc) + ")";
    }

    sqlite3_finalize (statement);
    return health;
}

// A clear database file is readable by its owner only; SQLite gives its journal the same mode.
bool restrictToOwner (const std::string& path)
{
    if (::chmod (path.c_str(), S_IRUSR | S_IWUSR) == 0)
        return true;

    juce::Logger::writeToLog ("Database: not decrypted, its file's access cannot be limited to its owner");
    return false;
}
} // namespace

class DBalSqlite3::Reconnection
{
public:
    explicit Reconnection (DBalSqlite3& layerToHold)
        : layer (layerToHold)
    {
        layer.writeLock.enter();
        layer.connectionLock.enterWrite();
        layer.registerLock.enter();

        for (auto* query : layer.queries)
            query->lock.enter();
    }

    ~Reconnection()
    {
        for (auto it = layer.queries.rbegin(); it != layer.queries.rend(); ++it)
            (*it)->lock.exit();

        layer.registerLock.exit();
        layer.connectionLock.exitWrite();
        layer.writeLock.exit();
    }

private:
    DBalSqlite3& layer;

    JUCE_DECLARE_NON_COPYABLE (Reconnection)
};

DBalSqlite3::DBalSqlite3 (const char* pathToOpen)
    : path (pathToOpen != nullptr ? pathToOpen : "")
    , pageKey (storage::configuredPageKey())
{
    const Reconnection holding (*this);
    openAsConstructed();
}

void DBalSqlite3::openAsConstructed()
{
    if (openEncryptedHoldingLocks() != nullptr)
        return;

    reopen();
    storage::pagecodec::key (db, "main", nullptr, 0);
    acceptIfProbeSucceeds();
}

DBalSqlite3::~DBalSqlite3()
{
    const Reconnection holding (*this);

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
    const Reconnection holding (*this);
    return openEncryptedHoldingLocks();
}

sqlite3* DBalSqlite3::openEncryptedHoldingLocks()
{
    reopen();

    if (! keyWithPageKey())
        return nullptr;

    acceptIfProbeSucceeds();
    return contentDatabase ? db : nullptr;
}

bool DBalSqlite3::encrypt()
{
    const Reconnection holding (*this);

    if (openEncryptedHoldingLocks() != nullptr)
        return true;

    reopen();
    storage::pagecodec::key (db, "main", nullptr, 0);

    bool encrypted = storage::pagecodec::rekey (db, "main", pageKey.data(), (int) pageKey.size()) == SQLITE_OK;

    if (encrypted)
    {
        keyWithPageKey();
        encrypted = sqlite3_exec (db, "VACUUM;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    acceptIfProbeSucceeds();
    return encrypted;
}

bool DBalSqlite3::decrypt()
{
    const Reconnection holding (*this);

    reopen();
    storage::pagecodec::key (db, "main", nullptr, 0);

    if (probe())
    {
        acceptIfProbeSucceeds();
        return true;
    }

    reopen();
    bool decrypted = keyWithPageKey() && restrictToOwner (path) && storage::pagecodec::rekey (db, "main", nullptr, 0) == SQLITE_OK;

    if (decrypted)
    {
        // A fresh keyless connection proves the file itself is clear, not just this connection's view.
        reopen();
        decrypted = storage::pagecodec::key (db, "main", nullptr, 0) == SQLITE_OK && probe();
    }

    if (decrypted)
        acceptIfProbeSucceeds();
    else
        openAsConstructed();

    return decrypted;
}

bool DBalSqlite3::restoreFrom (const juce::File& copy)
{
    const Reconnection holding (*this);

    const juce::File file (juce::String::fromUTF8 (path.c_str()));

    if (! copy.existsAsFile())
        return false;

    const auto temporary = file.getSiblingFile (file.getFileName() + ".restoring");
    temporary.deleteFile();

    if (const auto copied = checkedwrite::copy (copy, temporary); ! copied)
    {
        juce::Logger::writeToLog ("Database: not restored: " + copied.message);
        return false;
    }

    // The old connection must be gone before the file under it is replaced, and no journal of it may
    // be played back onto the restored file.
    finalizeQueries();
    close();
    file.getSiblingFile (file.getFileName() + "-journal").deleteFile();

    const bool replaced = std::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;

    if (replaced)
        checkedwrite::syncFolder (file.getParentDirectory());
    else
        temporary.deleteFile();

    openAsConstructed();
    return replaced;
}

bool DBalSqlite3::opensAsContentDatabase (const juce::File& file, bool checkEveryPage)
{
    if (! file.existsAsFile())
        return false;

    const auto key = storage::configuredPageKey();
    const auto pathText = file.getFullPathName();

    for (const bool keyed : { true, false })
    {
        sqlite3* connection = nullptr;
        bool opened = sqlite3_open_v2 (pathText.toRawUTF8(), &connection, SQLITE_OPEN_READWRITE, storage::pagecodec::vfsName()) == SQLITE_OK;

        if (opened)
            opened = storage::pagecodec::key (connection, "main", keyed ? key.data() : nullptr, keyed ? (int) key.size() : 0) == SQLITE_OK
                     && probeOn (connection) && (! checkEveryPage || everyPageIntact (connection));

        sqlite3_close_v2 (connection);

        if (opened)
            return true;
    }

    return false;
}

DBalSqlite3::Health DBalSqlite3::checkFile (const juce::File& file, juce::String& why)
{
    if (! file.existsAsFile())
    {
        why = "no file";
        return Health::damaged;
    }

    const auto key = storage::configuredPageKey();
    const auto pathText = file.getFullPathName();
    auto health = Health::damaged;
    juce::StringArray answers;

    // With the page key first, then clear, as the layer opens it.
    for (const bool keyed : { true, false })
    {
        sqlite3* connection = nullptr;
        int rc = sqlite3_open_v2 (pathText.toRawUTF8(), &connection, SQLITE_OPEN_READWRITE, storage::pagecodec::vfsName());

        if (rc == SQLITE_OK)
            rc = storage::pagecodec::key (connection, "main", keyed ? key.data() : nullptr, keyed ? (int) key.size() : 0);

        if (rc == SQLITE_OK)
            rc = sqlite3_exec (connection, probeSql, nullptr, nullptr, nullptr);

        juce::String answer;

        if (rc == SQLITE_OK)
            health = quickCheckOn (connection, answer);
        else
        {
            health = healthOf (rc);
            answer = juce::String::fromUTF8 (connection != nullptr ? sqlite3_errmsg (connection) : "cannot be opened") + " (" + juce::String (rc) + ")";
        }

        sqlite3_close_v2 (connection);
        answers.add ((keyed ? "with the key: " : "clear: ") + answer);

        // A file that answers the probe is judged by its pages; one that is busy is not judged at all.
        if (rc == SQLITE_OK || health == Health::undecided)
            break;
    }

    why = health == Health::whole ? juce::String() : answers.joinIntoString ("; ");
    return health;
}

bool DBalSqlite3::answersProbe()
{
    const juce::ScopedReadLock reading (connectionLock);
    return contentDatabase;
}

DBalSqlite3::Health DBalSqlite3::checkHealth (juce::String& why)
{
    {
        const juce::ScopedReadLock reading (connectionLock);

        if (contentDatabase)
            return quickCheckOn (db, why);
    }

    return checkFile (juce::File (juce::String::fromUTF8 (path.c_str())), why);
}

bool DBalSqlite3::integrityCheckPasses()
{
    return withConnection ([] (sqlite3* connection)
                           { return connection != nullptr && everyPageIntact (connection, "PRAGMA integrity_check(1)"); });
}

int DBalSqlite3::execute (const char* sql)
{
    const ScopedStorageWriteLock writing (writeLock);
    return withConnection ([sql] (sqlite3* connection)
                           { return sqlite3_exec (connection, sql, nullptr, nullptr, nullptr); });
}

std::vector<const request::QueryBase*> DBalSqlite3::getRegisteredQueries() const
{
    const juce::ScopedLock registering (registerLock);
    return { queries.begin(), queries.end() };
}

void DBalSqlite3::unregisterQuery (request::QueryBase& query)
{
    const juce::ScopedLock registering (registerLock);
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
    contentDatabase = false;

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
    return probeOn (db);
}

void DBalSqlite3::configure()
{
    sqlite3_busy_timeout (db, busyTimeoutMs);
    sqlite3_exec (db, "PRAGMA foreign_keys = ON;", nullptr, nullptr, nullptr);
    sqlite3_exec (db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    // Every page read from the file is decrypted and its tag checked, and a page the cache let go is
    // read, decrypted and checked again: with a cache smaller than the database, every read over all
    // presets (the warm-up, the full list, a level over a large product) went through the whole file
    // again. The cache takes a page only when one is read, so its bound costs nothing below it.
    sqlite3_exec (db, (juce::String ("PRAGMA cache_size = -") + juce::String (pageCacheKiB)).toRawUTF8(), nullptr, nullptr, nullptr);
}

// A connection that is no content database (absent, damaged, under another key) gets no statements:
// every query object stays inert on it, also the ones that would need no table.
void DBalSqlite3::acceptIfProbeSucceeds()
{
    contentDatabase = probe();

    if (! contentDatabase)
        return;

    configure();
    prepareQueries();
}
} // namespace appdatabase
