// The root of the database access layer: the one connection to the content database file, opened with
// the page key or else without one, and the register of the query objects prepared on it.
#pragma once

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

class DBalSqlite3
{
public:
    // Opens the file: first with the page key, probing with the version query; otherwise without a key.
    // A connection whose probe succeeds gets the busy timeout and the pragmas. Reports nothing, throws nothing.
    explicit DBalSqlite3 (const char* path);
    virtual ~DBalSqlite3();

    // Replaces the connection by one keyed with the page key and probes it; the handle when the probe
    // succeeded, else null (the connection stays open either way). Living query objects are prepared
    // again on the new connection.
    sqlite3* openEncrypted();

    // Makes sure the file is encrypted with the page key: true at once when it already is, otherwise
    // re-keys a clear file and vacuums it, true when both succeeded. The connection ends up on the
    // file as it then is, with the query objects prepared again on it.
    bool encrypt();

    // For callers that run their own SQL (sqlite3_exec, with every value bound) on the connection.
    sqlite3* getHandle() const noexcept { return db; }
    const std::string& getPath() const noexcept { return path; }

private:
    friend class request::QueryBase;

    void registerQuery (request::QueryBase&);
    void unregisterQuery (request::QueryBase&);

    void finalizeQueries();
    void prepareQueries();
    void close();
    void reopen();
    bool keyWithPageKey();
    bool probe();
    void configure();

    sqlite3* db = nullptr;
    std::string path;
    std::string pageKey;
    std::vector<request::QueryBase*> queries; // in the order of preparation

    JUCE_DECLARE_NON_COPYABLE (DBalSqlite3)
};
} // namespace appdatabase
