// links: sonoplate::storage
// The page codec's cost: the same workloads on a clear database (SQLite's own file system) and on one
// encrypted by the codec, in one run. Every benchmark alternates between the two and reports the time
// per operation of each and their ratio (encrypted / clear) as counters.
#include "storage/PageCodec.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int presetCount = 20000; // about 9 MB: more than SQLite's default page cache of 2 MB
constexpr int creatorCount = 200; // 100 presets each
constexpr int batchSize = 200;
const std::string benchKey = "benchmark-page-key-0123456789abc";

class Database
{
public:
    Database (const std::filesystem::path& file, bool encrypted)
    {
        sqlite3_open_v2 (file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, encrypted ? storage::pagecodec::vfsName() : nullptr);

        if (encrypted)
            storage::pagecodec::key (db, "main", benchKey.data(), (int) benchKey.size());

        exec ("CREATE TABLE presets (id INTEGER PRIMARY KEY, creatorId TEXT, name TEXT, data BLOB);"
              "CREATE INDEX presetsCreator ON presets (creatorId);"
              "BEGIN;");

        sqlite3_stmt* insert = prepare ("INSERT INTO presets (id, creatorId, name, data) VALUES (?1, ?2, ?3, randomblob(400))");

        for (int id = 1; id <= presetCount; ++id)
        {
            const std::string creator = "creator-" + std::to_string (id % creatorCount);
            const std::string name = "preset " + std::to_string ((id * 7919) % presetCount);
            sqlite3_bind_int (insert, 1, id);
            sqlite3_bind_text (insert, 2, creator.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text (insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step (insert);
            sqlite3_reset (insert);
        }

        sqlite3_finalize (insert);
        exec ("COMMIT;");

        lookup = prepare ("SELECT name, data FROM presets WHERE id = ?1");
        scan = prepare ("SELECT id, name, data FROM presets WHERE creatorId = ?1 ORDER BY name");
        add = prepare ("INSERT INTO presets (id, creatorId, name, data) VALUES (?1, 'batch', 'batch preset', randomblob(400))");
        removeBatch = prepare ("DELETE FROM presets WHERE creatorId = 'batch'");
    }

    ~Database()
    {
        for (auto* statement : { lookup, scan, add, removeBatch })
            sqlite3_finalize (statement);

        sqlite3_close (db);
    }

    Database (const Database&) = delete;
    Database& operator= (const Database&) = delete;

    // Whole database in SQLite's page cache, or SQLite's default cache.
    void setCacheResident (bool resident) { exec (resident ? "PRAGMA cache_size = -65536;" : "PRAGMA cache_size = -2000;"); }

    std::size_t pointLookup (int id)
    {
        sqlite3_bind_int (lookup, 1, id);
        std::size_t bytes = 0;

        while (sqlite3_step (lookup) == SQLITE_ROW)
            bytes += (std::size_t) sqlite3_column_bytes (lookup, 1);

        sqlite3_reset (lookup);
        return bytes;
    }

    std::size_t rangeScan (int creator)
    {
        const std::string name = "creator-" + std::to_string (creator);
        sqlite3_bind_text (scan, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        std::size_t bytes = 0;

        while (sqlite3_step (scan) == SQLITE_ROW)
            bytes += (std::size_t) sqlite3_column_bytes (scan, 2);

        sqlite3_reset (scan);
        return bytes;
    }

    void insertBatch()
    {
        exec ("BEGIN;");

        for (int i = 0; i < batchSize; ++i)
        {
            sqlite3_bind_int (add, 1, presetCount + 1 + i);
            sqlite3_step (add);
            sqlite3_reset (add);
        }

        exec ("COMMIT;");
    }

    void dropBatch()
    {
        sqlite3_step (removeBatch);
        sqlite3_reset (removeBatch);
    }

private:
    void exec (const char* sql) { sqlite3_exec (db, sql, nullptr, nullptr, nullptr); }

    sqlite3_stmt* prepare (const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2 (db, sql, -1, &statement, nullptr);
        return statement;
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* lookup = nullptr;
    sqlite3_stmt* scan = nullptr;
    sqlite3_stmt* add = nullptr;
    sqlite3_stmt* removeBatch = nullptr;
};

// Both databases, built once per run in a folder of their own beside the system's temp files.
struct Databases
{
    Databases()
        : folder (makeFolder())
        , clear (folder / "clear.db", false)
        , encrypted (folder / "encrypted.db", true)
    {
    }

    ~Databases()
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

    static std::filesystem::path makeFolder()
    {
        auto pattern = (std::filesystem::temp_directory_path() / "sonoplate-bench-XXXXXX").string();
        return ::mkdtemp (pattern.data()) != nullptr ? std::filesystem::path (pattern) : std::filesystem::temp_directory_path();
    }

    std::filesystem::path folder;
    Database clear;
    Database encrypted;
};

Databases& databases()
{
    static Databases instance;
    return instance;
}

using Clock = std::chrono::steady_clock;

// Runs `operation` on each database in turn, `repeats` times per iteration, timing each side, then
// `untimed` on each; reports nanoseconds per operation of both and their ratio.
template <typename Operation, typename Untimed>
void compare (benchmark::State& state, int repeats, Operation&& operation, Untimed&& untimed)
{
    auto& both = databases();
    const bool resident = state.range (0) != 0;
    both.clear.setCacheResident (resident);
    both.encrypted.setCacheResident (resident);

    Clock::duration clearTime {};
    Clock::duration encryptedTime {};
    std::mt19937 random (42);

    for (auto _ : state)
    {
        const auto seed = random();

        std::mt19937 sequence (seed);
        auto start = Clock::now();

        for (int i = 0; i < repeats; ++i)
            benchmark::DoNotOptimize (operation (both.clear, sequence));

        clearTime += Clock::now() - start;
        untimed (both.clear);

        sequence.seed (seed);
        start = Clock::now();

        for (int i = 0; i < repeats; ++i)
            benchmark::DoNotOptimize (operation (both.encrypted, sequence));

        encryptedTime += Clock::now() - start;
        untimed (both.encrypted);
    }

    const auto operations = (double) state.iterations() * repeats;
    const auto clearNs = (double) std::chrono::duration_cast<std::chrono::nanoseconds> (clearTime).count() / operations;
    const auto encryptedNs = (double) std::chrono::duration_cast<std::chrono::nanoseconds> (encryptedTime).count() / operations;
    state.counters["clear_ns"] = clearNs;
    state.counters["encrypted_ns"] = encryptedNs;
    state.counters["ratio"] = encryptedNs / clearNs;
    state.SetLabel (resident ? "whole database cached" : "default page cache");
}

void nothing (Database&) {}

std::size_t lookUpAny (Database& db, std::mt19937& sequence) { return db.pointLookup ((int) (sequence() % presetCount) + 1); }
std::size_t scanAny (Database& db, std::mt19937& sequence) { return db.rangeScan ((int) (sequence() % creatorCount)); }

int insertBatch (Database& db, std::mt19937&)
{
    db.insertBatch();
    return batchSize;
}

void dropBatch (Database& db) { db.dropBatch(); }

void BM_PointLookup (benchmark::State& state) { compare (state, 1000, lookUpAny, nothing); }
void BM_RangeScan (benchmark::State& state) { compare (state, 20, scanAny, nothing); }
void BM_BatchInsertInOneTransaction (benchmark::State& state) { compare (state, 1, insertBatch, dropBatch); }
} // namespace

// Argument: 1 = whole database in SQLite's page cache, 0 = SQLite's default cache of 2 MB.
BENCHMARK (BM_PointLookup)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RangeScan)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BatchInsertInOneTransaction)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
