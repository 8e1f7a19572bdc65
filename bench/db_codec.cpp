// links: sonoplate::storage
// The page codec's cost: the same workloads on a clear database (SQLite's own file system) and on one
// encrypted by the codec, in one run. Every iteration runs both sides, in alternating order, and each
// benchmark reports the time per operation of both and their ratio (encrypted / clear) as counters.
// Every SQLite call is checked: a failure ends the run with its message instead of giving a figure.
#include "storage/PageCipher.h"
#include "storage/PageCodec.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int presetCount = 20000; // about 9 MB: more than SQLite's default page cache of 2 MB
constexpr int creatorCount = 200; // 100 presets each
constexpr int batchSize = 200;
const std::string benchKey = "benchmark-page-key-0123456789abc";

[[noreturn]] void fail (sqlite3* db, const std::string& what)
{
    std::fprintf (stderr, "db_codec: %s failed: %s\n", what.c_str(), db != nullptr ? sqlite3_errmsg (db) : "no connection");
    std::exit (EXIT_FAILURE);
}

void check (sqlite3* db, int rc, const std::string& what, int expected = SQLITE_OK)
{
    if (rc != expected)
        fail (db, what + " (result " + std::to_string (rc) + ")");
}

// A connection, opened through the codec and keyed for the encrypted side, through SQLite's own file
// system for the clear one.
class Connection
{
public:
    Connection (const std::filesystem::path& file, bool encrypted)
    {
        const char* vfs = nullptr;

        if (encrypted && (vfs = storage::pagecodec::vfsName()) == nullptr)
            fail (nullptr, "finding the codec's file system");

        check (db, sqlite3_open_v2 (file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs), "opening " + file.string());

        if (encrypted)
            check (db, storage::pagecodec::key (db, "main", benchKey.data(), (int) benchKey.size()), "keying");
    }

    ~Connection() { sqlite3_close (db); }

    Connection (const Connection&) = delete;
    Connection& operator= (const Connection&) = delete;

    void exec (const char* sql) const { check (db, sqlite3_exec (db, sql, nullptr, nullptr, nullptr), sql); }

    sqlite3* handle() const { return db; }

private:
    sqlite3* db = nullptr;
};

class Statement
{
public:
    Statement (sqlite3* connection, const char* sqlText)
        : db (connection)
        , sql (sqlText)
    {
        check (db, sqlite3_prepare_v2 (db, sqlText, -1, &statement, nullptr), "preparing " + sql);
    }

    ~Statement() { sqlite3_finalize (statement); }

    Statement (const Statement&) = delete;
    Statement& operator= (const Statement&) = delete;

    void bind (int index, int value) { check (db, sqlite3_bind_int (statement, index, value), "binding to " + sql); }

    void bind (int index, const std::string& text)
    {
        check (db, sqlite3_bind_text (statement, index, text.c_str(), (int) text.size(), SQLITE_TRANSIENT), "binding to " + sql);
    }

    // Steps to the end, handing each row to onRow, and resets.
    template <typename OnRow>
    void run (OnRow&& onRow)
    {
        int rc = SQLITE_OK;

        while ((rc = sqlite3_step (statement)) == SQLITE_ROW)
            onRow (statement);

        check (db, rc, "running " + sql, SQLITE_DONE);
        check (db, sqlite3_reset (statement), "resetting " + sql);
    }

    void run()
    {
        run ([] (sqlite3_stmt*) {});
    }

private:
    sqlite3* db;
    std::string sql;
    sqlite3_stmt* statement = nullptr;
};

bool startsWithCodecMarker (const std::filesystem::path& file)
{
    std::array<std::uint8_t, 8> head {};
    std::ifstream in (file, std::ios::binary);
    in.read (reinterpret_cast<char*> (head.data()), (std::streamsize) head.size());
    return in.gcount() == (std::streamsize) head.size() && storage::PageCipher::hasFileMarker (head.data());
}

class Database
{
public:
    Database (const std::filesystem::path& file, bool encrypted)
        : path (file)
        , isEncrypted (encrypted)
        , connection (file, encrypted)
    {
        fill();

        if (startsWithCodecMarker (path) != encrypted)
            fail (db(), path.string() + (encrypted ? " is not encrypted" : " is encrypted"));

        lookup.emplace (db(), "SELECT name, data FROM presets WHERE id = ?1");
        scan.emplace (db(), "SELECT id, name, data FROM presets WHERE creatorId = ?1 ORDER BY name");
        add.emplace (db(), "INSERT INTO presets (id, creatorId, name, data) VALUES (?1, 'batch', 'batch preset', randomblob(400))");
        removeBatch.emplace (db(), "DELETE FROM presets WHERE creatorId = 'batch'");
    }

    sqlite3* db() const { return connection.handle(); }
    const std::filesystem::path& file() const { return path; }
    bool encrypted() const { return isEncrypted; }

    // Whole database in SQLite's page cache, every page read into it; or SQLite's default cache.
    void setCacheResident (bool resident)
    {
        connection.exec (resident ? "PRAGMA cache_size = -65536;" : "PRAGMA cache_size = -2000;");

        if (resident)
            for (const char* sql : { "SELECT count(*) FROM sqlite_schema",
                                     "SELECT sum(length(data)) FROM presets NOT INDEXED",
                                     "SELECT count(*) FROM presets INDEXED BY presetsCreator WHERE creatorId >= ''" })
                Statement (db(), sql).run();
    }

    void setSynchronous (bool on) { connection.exec (on ? "PRAGMA synchronous = FULL;" : "PRAGMA synchronous = OFF;"); }

    // Pages SQLite had to fetch from the file since the last call.
    int takeCacheMisses() const
    {
        int current = 0;
        int highest = 0;
        check (db(), sqlite3_db_status (db(), SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 1), "reading the cache misses");
        return current;
    }

    std::size_t pointLookup (int id)
    {
        std::size_t bytes = 0;
        lookup->bind (1, id);
        lookup->run ([&bytes] (sqlite3_stmt* row)
                     { bytes += (std::size_t) sqlite3_column_bytes (row, 1); });

        if (bytes == 0)
            fail (db(), "looking up preset " + std::to_string (id));

        return bytes;
    }

    std::size_t rangeScan (int creator)
    {
        std::size_t bytes = 0;
        scan->bind (1, "creator-" + std::to_string (creator));
        scan->run ([&bytes] (sqlite3_stmt* row)
                   { bytes += (std::size_t) sqlite3_column_bytes (row, 2); });

        if (bytes == 0)
            fail (db(), "scanning creator " + std::to_string (creator));

        return bytes;
    }

    void insertBatch()
    {
        connection.exec ("BEGIN;");

        for (int i = 0; i < batchSize; ++i)
        {
            add->bind (1, presetCount + 1 + i);
            add->run();
        }

        connection.exec ("COMMIT;");
    }

    void dropBatch() { removeBatch->run(); }

private:
    void fill()
    {
        connection.exec ("CREATE TABLE presets (id INTEGER PRIMARY KEY, creatorId TEXT, name TEXT, data BLOB);"
                         "CREATE INDEX presetsCreator ON presets (creatorId);"
                         "BEGIN;");

        {
            Statement insert (db(), "INSERT INTO presets (id, creatorId, name, data) VALUES (?1, ?2, ?3, randomblob(400))");

            for (int id = 1; id <= presetCount; ++id)
            {
                insert.bind (1, id);
                insert.bind (2, "creator-" + std::to_string (id % creatorCount));
                insert.bind (3, "preset " + std::to_string ((id * 7919) % presetCount));
                insert.run();
            }
        }

        connection.exec ("COMMIT;");
    }

    std::filesystem::path path;
    bool isEncrypted;
    Connection connection;
    std::optional<Statement> lookup;
    std::optional<Statement> scan;
    std::optional<Statement> add;
    std::optional<Statement> removeBatch;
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

        if (::mkdtemp (pattern.data()) == nullptr)
            fail (nullptr, "making a folder for the databases");

        return pattern;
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

double nanoseconds (Clock::duration time) { return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (time).count(); }

void reportComparison (benchmark::State& state, Clock::duration clearTime, Clock::duration encryptedTime, int repeats)
{
    const auto operations = (double) state.iterations() * repeats;
    const auto clearNs = nanoseconds (clearTime) / operations;
    const auto encryptedNs = nanoseconds (encryptedTime) / operations;
    state.counters["clear_ns"] = clearNs;
    state.counters["encrypted_ns"] = encryptedNs;
    state.counters["ratio"] = encryptedNs / clearNs;
}

// Runs `operation` `repeats` times on each database in every iteration, clear first in even iterations
// and encrypted first in odd ones, timing each side; then `untimed` on each. With the whole database
// cached, a read that still went to the file would make the figure a lie: the run stops instead.
template <typename Operation, typename Untimed>
void compare (benchmark::State& state, int repeats, bool readsOnly, Operation&& operation, Untimed&& untimed)
{
    auto& both = databases();
    const bool resident = state.range (0) != 0;

    for (Database* db : { &both.clear, &both.encrypted })
    {
        db->setCacheResident (resident);
        db->takeCacheMisses();
    }

    Clock::duration times[2] {};
    std::mt19937 random (42);
    bool clearFirst = true;

    for (auto _ : state)
    {
        const auto seed = random();

        for (Database* db : clearFirst ? std::array { &both.clear, &both.encrypted } : std::array { &both.encrypted, &both.clear })
        {
            std::mt19937 sequence (seed);
            const auto start = Clock::now();

            for (int i = 0; i < repeats; ++i)
                benchmark::DoNotOptimize (operation (*db, sequence));

            times[db->encrypted() ? 1 : 0] += Clock::now() - start;
            untimed (*db);
        }

        clearFirst = ! clearFirst;
    }

    for (Database* db : { &both.clear, &both.encrypted })
        if (const int misses = db->takeCacheMisses(); resident && readsOnly && misses != 0)
            fail (db->db(), "keeping " + db->file().string() + " cached (" + std::to_string (misses) + " pages read)");

    reportComparison (state, times[0], times[1], repeats);
    state.SetLabel (resident ? "whole database cached" : "2 MB page cache");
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

void BM_PointLookup (benchmark::State& state) { compare (state, 1000, true, lookUpAny, nothing); }
void BM_RangeScan (benchmark::State& state) { compare (state, 20, true, scanAny, nothing); }

// Second argument: 1 = synchronous FULL (every commit waits for the disk), 0 = OFF (the codec's cost
// apart from the flush).
void BM_BatchInsertInOneTransaction (benchmark::State& state)
{
    const bool synchronous = state.range (1) != 0;
    databases().clear.setSynchronous (synchronous);
    databases().encrypted.setSynchronous (synchronous);
    compare (state, 1, false, insertBatch, dropBatch);
    state.SetLabel (std::string (state.range (0) != 0 ? "whole database cached" : "2 MB page cache") + (synchronous ? ", synchronous" : ", no flush"));
}

// Opening the file and reading its schema, as every start of the program does: on the encrypted side
// with the key, whose derivation is the main cost of an open.
void BM_OpenAndFirstRead (benchmark::State& state)
{
    auto& both = databases();
    Clock::duration times[2] {};
    bool clearFirst = true;

    for (auto _ : state)
    {
        for (const Database* db : clearFirst ? std::array { &both.clear, &both.encrypted } : std::array { &both.encrypted, &both.clear })
        {
            const auto start = Clock::now();
            {
                const Connection connection (db->file(), db->encrypted());
                Statement (connection.handle(), "SELECT count(*) FROM sqlite_schema").run();
            }
            times[db->encrypted() ? 1 : 0] += Clock::now() - start;
        }

        clearFirst = ! clearFirst;
    }

    reportComparison (state, times[0], times[1], 1);
    state.counters["key_setup_us"] = (nanoseconds (times[1]) - nanoseconds (times[0])) / (double) state.iterations() / 1000.0;
}

// The cipher alone on 4 KiB pages, SQLite's page size here: the throughput every uncached read and
// every write pays. Every iteration also runs OpenSSL's AES-128-OFB alone over the same bytes (one
// running stream, not even a new initial vector per page), in alternating order, so the run prints the
// codec's speed as a share of OFB's: codec_per_ofb = OFB's time / the codec's time.
void BM_PageCipher (benchmark::State& state)
{
    constexpr std::size_t pageSize = 4096;
    constexpr int pagesPerSide = 64;
    const bool decoding = state.range (0) != 0;
    const auto cipher = storage::PageCipher::create (benchKey.data(), benchKey.size());

    if (cipher == nullptr)
        fail (nullptr, "making the page cipher");

    std::vector<std::uint8_t> page (pageSize);
    std::mt19937 random (7);

    for (auto& byte : page)
        byte = (std::uint8_t) random();

    std::vector<std::uint8_t> stored (pageSize);
    std::vector<std::uint8_t> out (pageSize);

    if (! cipher->encode (page.data(), stored.data(), pageSize, storage::PageCipher::Domain::database, 2))
        fail (nullptr, "encoding a page");

    const std::unique_ptr<EVP_CIPHER_CTX, storage::OpenSslDeleter> ofb (EVP_CIPHER_CTX_new());
    std::uint8_t ofbKey[16];
    std::uint8_t ofbIv[16];

    for (auto& byte : ofbKey)
        byte = (std::uint8_t) random();

    for (auto& byte : ofbIv)
        byte = (std::uint8_t) random();

    if (ofb == nullptr || EVP_EncryptInit_ex (ofb.get(), EVP_aes_128_ofb(), nullptr, ofbKey, ofbIv) != 1)
        fail (nullptr, "setting up OpenSSL's OFB");

    const auto codecPages = [&]
    {
        for (int i = 0; i < pagesPerSide; ++i)
        {
            const bool done = decoding ? cipher->decode (stored.data(), out.data(), pageSize, storage::PageCipher::Domain::database, 2) == storage::PageCipher::Outcome::ok
                                       : cipher->encode (page.data(), out.data(), pageSize, storage::PageCipher::Domain::database, 2);

            if (! done)
                fail (nullptr, decoding ? "decoding a page" : "encoding a page");

            benchmark::DoNotOptimize (out.data());
        }
    };

    const auto ofbPages = [&]
    {
        for (int i = 0; i < pagesPerSide; ++i)
        {
            int produced = 0;

            if (EVP_EncryptUpdate (ofb.get(), out.data(), &produced, (decoding ? stored : page).data(), (int) pageSize) != 1 || produced != (int) pageSize)
                fail (nullptr, "OpenSSL's OFB");

            benchmark::DoNotOptimize (out.data());
        }
    };

    Clock::duration codecTime {};
    Clock::duration ofbTime {};
    bool codecFirst = true;

    for (auto _ : state)
    {
        for (int side = 0; side < 2; ++side)
        {
            const bool codecSide = (side == 0) == codecFirst;
            const auto start = Clock::now();

            if (codecSide)
                codecPages();
            else
                ofbPages();

            (codecSide ? codecTime : ofbTime) += Clock::now() - start;
        }

        codecFirst = ! codecFirst;
    }

    const auto pages = (double) state.iterations() * pagesPerSide;
    state.counters["codec_ns_per_page"] = nanoseconds (codecTime) / pages;
    state.counters["ofb_ns_per_page"] = nanoseconds (ofbTime) / pages;
    state.counters["codec_per_ofb"] = nanoseconds (ofbTime) / nanoseconds (codecTime);
    state.counters["codec_bytes_per_second"] = benchmark::Counter (pages * (double) pageSize / std::chrono::duration<double> (codecTime).count());
    state.SetLabel (decoding ? "decode" : "encode");
}
} // namespace

// First argument: 1 = whole database in SQLite's page cache (read into it first), 0 = SQLite's
// default cache of 2 MB.
BENCHMARK (BM_PointLookup)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RangeScan)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BatchInsertInOneTransaction)->Args ({ 1, 0 })->Args ({ 0, 0 })->Args ({ 1, 1 })->Args ({ 0, 1 })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OpenAndFirstRead)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PageCipher)->Arg (1)->Arg (0);
