// The root of the database access layer: the one connection to the content database file, opened with
// the page key or else without one, and the register of the query objects prepared on it.
#pragma once

#include "storage/WriteTransaction.h"

#include <juce_core/juce_core.h>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace appdatabase
{
namespace request
{
class QueryBase;
}

/*  Threads: one connection serves every thread. Each query object's operation holds the connection lock
    for reading and the object's own lock; re-preparation (openEncrypted, encrypt) holds the connection
    lock for writing and then every query object's lock in the order of registration, so a read runs
    wholly on the old connection or wholly on the new one. The register itself has a lock of its own.
    Writers, and re-preparation, first take the storage write lock (WriteTransaction.h). */
class DBalSqlite3
{
public:
    // Opens the file: first with the page key, probing with the version query; otherwise without a key.
    // A connection whose probe succeeds gets the busy timeout and the pragmas, and only such a connection
    // gets prepared statements. Reports nothing, throws nothing.
    explicit DBalSqlite3 (const char* path);
    virtual ~DBalSqlite3();

    // Replaces the connection by one keyed with the page key and probes it; the handle when the probe
    // succeeded, else null (the connection stays open either way). Living query objects are prepared
    // again on the new connection when its probe succeeded, and left inert otherwise.
    sqlite3* openEncrypted();

    // Makes sure the file is encrypted with the page key: true at once when it already is, otherwise
    // re-keys a clear file and vacuums it, true when both succeeded. The connection ends up on the
    // file as it then is, with the query objects prepared again on it.
    bool encrypt();

    // Makes the file clear: true at once when it already opens without a key, otherwise re-keys it from
    // the page key to none; true only when the file ends up clear and answers the probe without a key.
    // On failure the file keeps its key and the connection is opened again as the constructor opens it.
    // The query objects are prepared again on the connection that stays.
    bool decrypt();

    // Replaces the file by a byte copy of copy: written to a temporary beside the file, renamed over it,
    // then opened as the constructor opens it. False, with the file and connection as they were, when the
    // copy cannot be made (copy missing, say).
    bool restoreFrom (const juce::File& copy);

    // Whether the file opens as the layer opens it (with the page key, or else clear) and answers the
    // version probe; with checkEveryPage also whether every page reads back intact (quick_check).
    // Opens the file for this check only and never creates it.
    static bool opensAsContentDatabase (const juce::File& file, bool checkEveryPage = false);

    // Whether "PRAGMA integrity_check" answers "ok" on the connection; false without a connection.
    bool integrityCheckPasses();

    enum class Health
    {
        whole, // opens as the layer opens it, answers the version probe, and quick_check finds every page intact
        damaged, // not a database, under another key, no content database, or pages that do not read back
        undecided // the check itself could not run (the file is busy, or the system failed a read): nothing is known
    };

    // The file's health, on a connection opened for this check only (never creating the file); why
    // receives what SQLite said when it is not whole.
    static Health checkFile (const juce::File& file, juce::String& why);

    // Whether the connection answered the version probe (and so has its statements).
    bool answersProbe();

    // The same for the layer's file, on its own connection when the probe succeeded on it (the pages
    // read stay in its cache for the queries that follow); otherwise as checkFile.
    Health checkHealth (juce::String& why);

    // Runs fn (sqlite3*) with the connection while nothing can replace it: for callers that run their
    // own SQL (sqlite3_exec, or statements of their own with every value bound and finalized inside fn).
    template <typename Fn>
    auto withConnection (Fn&& fn)
    {
        const juce::ScopedReadLock reading (connectionLock);
        return fn (db);
    }

    // sqlite3_exec of sql without a callback, holding the write lock and the connection as
    // withConnection holds it.
    int execute (const char* sql);

    // Taken by every writer; see StorageWriteLock.
    StorageWriteLock& getWriteLock() noexcept { return writeLock; }

    // The current handle, for a caller that knows no other thread re-prepares meanwhile (start-up, tests).
    sqlite3* getHandle() const noexcept { return db; }
    const std::string& getPath() const noexcept { return path; }

    // The query objects in the order of registration (the order of preparation).
    std::vector<const request::QueryBase*> getRegisteredQueries() const;

private:
    friend class request::QueryBase;

    // Holds the write lock, the connection lock for writing, the register's lock and every query
    // object's lock: closing the connection would end a transaction another thread has open.
    class Reconnection;

    void unregisterQuery (request::QueryBase&);

    sqlite3* openEncryptedHoldingLocks();
    void finalizeQueries();
    void prepareQueries();
    void close();
    void reopen();
    bool keyWithPageKey();
    bool probe();
    void configure();
    void acceptIfProbeSucceeds();
    void openAsConstructed();

    sqlite3* db = nullptr;
    bool contentDatabase = false; // the probe succeeded on db: statements are prepared on it
    std::string path;
    std::string pageKey;

    StorageWriteLock writeLock;
    juce::ReadWriteLock connectionLock;
    juce::CriticalSection registerLock;
    std::vector<request::QueryBase*> queries; // in the order of preparation

    JUCE_DECLARE_NON_COPYABLE (DBalSqlite3)
};
} // namespace appdatabase
