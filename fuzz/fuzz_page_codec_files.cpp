// links: sonoplate::storage
// max_len: 1048576
// The page codec's file layer on crafted files: the input is a database file and its rollback journal
// (the first four bytes give the journal's length, little-endian, taken modulo what is left), opened
// through the codec's file system with a key, as the program finds them after a crash. Every page is
// read (the journal is played back first when it is hot); a damaged page must show as an error, never
// as a crash or a read past a buffer. One connection serves every input, as a running program whose
// files another process changed: keying a connection derives the key anew, which costs more than the
// reading. The largest input is sixteen pages of the largest page size: the
// layer works page by page, so more pages repeat the same code.
//
// The seeds are real files of this key: run the target with SONOPLATE_WRITE_SEEDS=<folder> to write
// them there (a database, and a database with the hot journal of an unfinished change).
#include "FuzzSupport.h"
#include "storage/PageCodec.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr char key[] = "fuzzing-page-key-0123456789abcde";
juce::File* databaseFile = nullptr;
sqlite3* connection = nullptr;

juce::File journalOf (const juce::File& database) { return database.getSiblingFile (database.getFileName() + "-journal"); }

sqlite3* openKeyed (const juce::File& file)
{
    sqlite3* db = nullptr;

    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, storage::pagecodec::vfsName()) != SQLITE_OK
        || storage::pagecodec::key (db, "main", key, (int) sizeof (key) - 1) != SQLITE_OK)
    {
        sqlite3_close_v2 (db);
        return nullptr;
    }

    return db;
}

// Runs sql to its end, reading every row; the primary result code.
int run (sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2 (db, sql, -1, &statement, nullptr);

    while (rc == SQLITE_OK && (rc = sqlite3_step (statement)) == SQLITE_ROW)
        for (int column = 0; column < sqlite3_column_count (statement); ++column)
            sqlite3_column_text (statement, column);

    sqlite3_finalize (statement);
    return rc & 0xff;
}

juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

void writeSeed (const juce::File& folder, const char* name, const juce::MemoryBlock& database, const juce::MemoryBlock& journal)
{
    juce::MemoryOutputStream seed;
    seed.writeInt ((int) journal.getSize());
    seed << database << journal;
    folder.getChildFile (name).replaceWithData (seed.getData(), seed.getDataSize());
}

// Writes the bytes into the file in place: the connection keeps its descriptor.
void writeInPlace (const juce::File& file, const std::uint8_t* bytes, std::size_t size)
{
    juce::FileOutputStream out (file);

    if (! out.openedOk() || ! out.setPosition (0) || ! out.truncate().wasOk() || (size > 0 && ! out.write (bytes, size)))
        std::abort();
}

// A small keyed database of two tables and an index; then the same with an unfinished change whose
// journal is hot.
void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();
    const auto file = databaseFile->getSiblingFile ("seed.db");
    auto* db = openKeyed (file);

    const auto exec = [&db] (const juce::String& sql)
    {
        if (sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    };

    if (db == nullptr)
        std::abort();

    exec ("CREATE TABLE preset (id TEXT PRIMARY KEY, name TEXT, data BLOB); CREATE INDEX byName ON preset (name);"
          "CREATE TABLE artist (creatorId TEXT, name TEXT);");

    for (int i = 0; i < 40; ++i)
        exec ("INSERT INTO preset VALUES ('id" + juce::String (i) + "', 'Preset " + juce::String (i) + "', randomblob (100));");

    exec ("INSERT INTO artist VALUES ('local', 'Me');");
    writeSeed (folder, "database", fileBytes (file), {});

    // A change under way, spilled into the file by a one-page cache: the journal holds the pages as they
    // were.
    exec ("PRAGMA cache_size = 1; BEGIN; UPDATE preset SET name = 'Renamed ' || name; DELETE FROM artist;");

    writeSeed (folder, "database-with-hot-journal", fileBytes (file), fileBytes (journalOf (file)));
    exec ("ROLLBACK;");
    sqlite3_close_v2 (db);
    file.deleteFile();
    journalOf (file).deleteFile();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();
    databaseFile = new juce::File (fuzzsupport::useTemporaryHome().getChildFile ("content.sqlite3"));

    fuzzsupport::writeSeedsWhenAsked (writeSeeds);

    if ((connection = openKeyed (*databaseFile)) == nullptr)
        std::abort();

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    std::uint32_t journalSize = 0;

    if (size >= 4)
        std::memcpy (&journalSize, data, 4);

    const std::size_t rest = size >= 4 ? size - 4 : 0;
    const std::size_t journal = rest == 0 ? 0 : juce::ByteOrder::swapIfBigEndian (journalSize) % (rest + 1);
    const auto* database = data + (size >= 4 ? 4 : size);

    writeInPlace (*databaseFile, database, rest - journal);
    const auto journalFile = journalOf (*databaseFile);

    if (journal > 0)
        writeInPlace (journalFile, database + rest - journal, journal);
    else if (! journalFile.deleteFile())
        std::abort();

    // Nothing of the previous input's pages stays cached: every page comes from the files.
    sqlite3_db_release_memory (connection);
    run (connection, "PRAGMA integrity_check;");
    run (connection, "SELECT * FROM sqlite_master;");
    run (connection, "SELECT * FROM preset;");
    return 0;
}
