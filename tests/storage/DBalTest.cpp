/*
 * Runs the database layer against real files in a temporary folder and checks how it opens them,
 * binds and reads through query objects, and swaps its connection when a file is encrypted,
 * decrypted, reopened or restored. A test writes a content file through a separate Connection,
 * lets that connection end, then opens the same path with a layer whose query objects attach
 * themselves on construction. Results are checked through those queries and also past the layer,
 * from the raw file bytes or a second Connection. A handle taken before a swap belongs to the old
 * connection, so tests fetch it again afterwards.
 */
#include "CodecTestSupport.h"

#include "storage/DBalQueries.h"
#include "storage/PageCipher.h"
#include "storage/PageKey.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{
using appdatabase::request::QueryBase;
using storagetest::Connection;
using storagetest::containsText;
using storagetest::readBytes;
using storagetest::secretText;

// Query classes as the real catalogue writes them, over the test schema of CodecTestSupport.h.
class ReadVersion : public QueryBase
{
public:
    explicit ReadVersion (appdatabase::DBalSqlite3& layer)
        : QueryBase (layer, "SELECT version FROM databaseInfo")
    {
    }

    // Gives one int per row. A working layer yields { 7 } on the test content, an inert statement
    // an empty vector, which is how the tests tell the two apart.
    std::vector<int> operator()()
    {
        return readRows (noBinding, [this]
                         { return columnInt (0); });
    }
};

class AddNote : public QueryBase
{
public:
    explicit AddNote (appdatabase::DBalSqlite3& layer)
        : QueryBase (layer, "INSERT INTO notes (body) VALUES (?1)")
    {
    }

    bool operator() (const juce::String& body)
    {
        // Made before the binding and handed to write, so that binding and running the statement
        // both fall within its lifetime.
        const WriteExecution execution (*this);
        bindString (body, 1);
        return write (execution).succeeded;
    }
};

class NotesWithBody : public QueryBase
{
public:
    explicit NotesWithBody (appdatabase::DBalSqlite3& layer)
        : QueryBase (layer, "SELECT body FROM notes WHERE body = ?1")
    {
    }

    // The binding goes in as a callable, so readRows decides when it runs. Each matching row adds
    // one entry, so duplicates count: size() is the number of notes with that body.
    juce::StringArray operator() (const juce::String& body)
    {
        juce::StringArray found;

        for (const auto& text : readRows ([&]
                                          { bindString (body, 1); },
                                          [this]
                                          { return columnString (0); }))
            found.add (text);

        return found;
    }
};

// Its statement cannot be prepared, because the test schema has no such table. It shows that one
// failing statement leaves the others working.
class MissingTable : public QueryBase
{
public:
    explicit MissingTable (appdatabase::DBalSqlite3& layer)
        : QueryBase (layer, "SELECT x FROM noSuchTable WHERE x = ?1")
    {
    }
};

// Shows what the statement received: its two parameters, and the byte length and type of the first.
class Echo : public QueryBase
{
public:
    // The cast to BLOB makes length() count bytes; on text it would count characters. Joining with
    // || gives NULL as soon as one side is NULL, so both parameters need a value before joined
    // means anything.
    explicit Echo (appdatabase::DBalSqlite3& layer)
        : QueryBase (layer, "SELECT ?1 || '|' || ?2, length(CAST(?1 AS BLOB)), typeof(?1)")
    {
    }

    struct Result
    {
        juce::String joined;
        // Stays -1 when no row was read, which keeps that case apart from an empty text of 0
        // bytes.
        int bytes = -1;
        juce::String type;
    };

    // Binds nothing itself: the caller calls bindString first. That lets a test run the statement
    // twice and see which bindings survived the first run.
    Result operator()()
    {
        Result result;
        const Execution execution (*this);
        read (execution,
              [this, &result]
              {
                  result.joined = columnString (0);
                  result.bytes = columnInt (1);
                  result.type = columnString (2);
              });
        return result;
    }
};

// The base class is constructed before the query members and destroyed after them, so each query
// has a live layer for its whole life.
class TestLayer : public appdatabase::DBalSqlite3
{
public:
    explicit TestLayer (const std::filesystem::path& file)
        : DBalSqlite3 (file.c_str())
    {
    }

    // A query member added to this class must be listed here too: tests compare size() - 1 with
    // the number of live statements, the one less being missingTable.
    std::vector<const QueryBase*> all() const { return { &readVersion, &addNote, &notesWithBody, &missingTable, &echo }; }

    ReadVersion readVersion { *this };
    AddNote addNote { *this };
    NotesWithBody notesWithBody { *this };
    MissingTable missingTable { *this };
    Echo echo { *this };
};

// Asks on the handle it is given, because settings such as foreign_keys and busy_timeout belong to
// a connection; a second connection to the same file would answer with its own.
std::string pragma (sqlite3* db, const char* name)
{
    return Connection::textOn (db, std::string ("PRAGMA ") + name);
}

// Counts the statements prepared on this connection and not yet finalized. A null statement starts
// SQLite's walk, and a null result ends it.
int liveStatements (sqlite3* db)
{
    int count = 0;

    for (sqlite3_stmt* statement = sqlite3_next_stmt (db, nullptr); statement != nullptr; statement = sqlite3_next_stmt (db, statement))
        ++count;

    return count;
}

class DBal : public ::testing::Test
{
protected:
    std::filesystem::path file (const std::string& name) const { return folder.path() / name; }

    // A content file under the configured page key (encrypted) or under no key (clear).
    std::filesystem::path contentFile (const std::string& name, bool encrypted)
    {
        const auto path = file (name);
        // An empty key stands for a clear file. The connection is local, so it ends before the
        // caller opens the returned path.
        const Connection connection (path, encrypted ? pageKey : std::string());
        storagetest::fillContent (connection, 50);
        return path;
    }

    const std::string pageKey = storage::configuredPageKey();
    testsupport::TempFolder folder { "sonoplate-dbal" };
};

// Writes to the file as well: it adds one note and expects exactly one match, so the file must not
// hold a note "added" beforehand.
void expectWorkingAndConfigured (TestLayer& layer)
{
    EXPECT_EQ (std::vector<int> { 7 }, layer.readVersion());
    EXPECT_TRUE (layer.readVersion.isPrepared());
    EXPECT_TRUE (layer.addNote ("added"));
    EXPECT_EQ (juce::StringArray ("added"), layer.notesWithBody ("added"));

    EXPECT_EQ ("1", pragma (layer.getHandle(), "foreign_keys"));
    // In SQLite, 2 is MEMORY: temporary tables and indices are kept out of files.
    EXPECT_EQ ("2", pragma (layer.getHandle(), "temp_store"));
    EXPECT_EQ ("20", pragma (layer.getHandle(), "busy_timeout"));
}
} // namespace

TEST_F (DBal, EncryptedFileOpensWithThePageKey)
{
    const auto path = contentFile ("encrypted.db", true);
    TestLayer layer (path);

    expectWorkingAndConfigured (layer);
    EXPECT_EQ (layer.getHandle(), layer.openEncrypted());

    const auto bytes = readBytes (path);
    EXPECT_TRUE (storage::PageCipher::hasFileMarker (bytes.data()));
    EXPECT_FALSE (containsText (bytes, secretText));
}

TEST_F (DBal, ClearFileFallsBackToNoKey)
{
    const auto path = contentFile ("clear.db", false);
    TestLayer layer (path);

    expectWorkingAndConfigured (layer);
    EXPECT_FALSE (storage::PageCipher::hasFileMarker (readBytes (path).data()));
    // The counterpart to the encrypted case: the text can be found in a clear file, so its absence
    // elsewhere really says something about encryption.
    EXPECT_TRUE (containsText (readBytes (path), secretText));
}

TEST_F (DBal, FileThatOpensNeitherWayLeavesEveryQueryInert)
{
    struct Case
    {
        const char* what;
        // A callable and not a path, so that each file is made inside the loop, just before its
        // own case runs.
        std::function<std::filesystem::path()> make;
    };

    auto otherKeyFile = [this]
    {
        const auto path = file ("other-key.db");
        // The temporary Connection lives to the end of this statement, so it is still open while
        // fillContent uses it.
        storagetest::fillContent (Connection (path, "another-key-of-32-characters-000"), 50);
        return path;
    };

    auto randomBytesFile = [this]
    {
        const auto path = file ("garbage.db");
        std::vector<std::uint8_t> bytes (8192);
        std::uint32_t value = 12345;

        // A linear congruential generator with a fixed seed, so each run gets the same bytes. The
        // unsigned product wraps at 32 bits, and the top byte is taken because the low bits repeat
        // after short periods. The first step turns 12345 into 3554416254, whose top byte is 211.
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t> ((value = value * 1103515245u + 12345u) >> 24);

        storagetest::writeBytes (path, bytes);
        return path;
    };

    // clang-format off
    const Case cases[] = {
        { "missing file",           [this] { return file ("missing.db"); } },
        { "file under another key", otherKeyFile },
        { "file of random bytes",   randomBytesFile },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto path = c.make();
        // The missing file has no bytes to read yet, so an empty vector stands in for them.
        const auto before = std::filesystem::exists (path) ? readBytes (path) : std::vector<std::uint8_t>();

        {
            // The layer ends with this block, so the comparison below also covers whatever closing
            // the connection might write.
            TestLayer layer (path);

            // A connection that is no content database gets no statements, also none that would
            // need no table, like the echo.
            for (const auto* query : layer.all())
                EXPECT_FALSE (query->isPrepared());

            EXPECT_TRUE (layer.readVersion().empty());
            EXPECT_FALSE (layer.addNote ("lost"));
            EXPECT_TRUE (layer.notesWithBody ("lost").isEmpty());

            // No configuration ran on a connection whose probe failed.
            EXPECT_EQ ("0", pragma (layer.getHandle(), "foreign_keys"));
            EXPECT_EQ ("0", pragma (layer.getHandle(), "busy_timeout"));
        }

        // This holds for the missing file as well: opening creates it, but with no bytes, which
        // equals the empty vector kept in before.
        EXPECT_TRUE (std::filesystem::exists (path));
        EXPECT_EQ (before, readBytes (path));
    }
}

TEST_F (DBal, StatementOnAMissingTableFailsAlone)
{
    TestLayer layer (contentFile ("partial.db", true));

    EXPECT_FALSE (layer.missingTable.isPrepared());

    for (const auto* query : layer.all())
    {
        if (query != &layer.missingTable)
        {
            EXPECT_TRUE (query->isPrepared());
        }
    }

    EXPECT_EQ (std::vector<int> { 7 }, layer.readVersion());
}

// Encrypting a file already under the key reports success, so a caller need not ask first which
// form the file has.
TEST_F (DBal, EncryptLeavesAnEncryptedFileUntouched)
{
    const auto path = contentFile ("already.db", true);
    const auto before = readBytes (path);
    TestLayer layer (path);

    EXPECT_TRUE (layer.encrypt());
    EXPECT_EQ (before, readBytes (path));
    EXPECT_EQ (std::vector<int> { 7 }, layer.readVersion());
}

TEST_F (DBal, EncryptTurnsAClearFileIntoOneThatOpensWithTheKey)
{
    const auto path = contentFile ("to-encrypt.db", false);
    TestLayer layer (path);
    ASSERT_TRUE (layer.addNote ("before " + juce::String (secretText)));
    // Kept for comparing addresses only; after encrypt it no longer belongs to the layer.
    sqlite3* const clearHandle = layer.getHandle();

    ASSERT_TRUE (layer.encrypt());

    // The statements moved to the new connection: they read and write the encrypted file.
    EXPECT_NE (clearHandle, layer.getHandle());
    // Five queries less missingTable make four statements, so none was lost or prepared twice in
    // the move.
    EXPECT_EQ ((int) layer.all().size() - 1, liveStatements (layer.getHandle()));
    EXPECT_EQ (std::vector<int> { 7 }, layer.readVersion());
    EXPECT_TRUE (layer.addNote ("after " + juce::String (secretText)));
    EXPECT_EQ (1, layer.notesWithBody ("before " + juce::String (secretText)).size());
    EXPECT_EQ ("20", pragma (layer.getHandle(), "busy_timeout"));

    const auto bytes = readBytes (path);
    EXPECT_TRUE (storage::PageCipher::hasFileMarker (bytes.data()));
    EXPECT_FALSE (containsText (bytes, secretText));

    TestLayer fresh (path);
    EXPECT_NE (nullptr, fresh.openEncrypted());
    EXPECT_EQ (1, fresh.notesWithBody ("after " + juce::String (secretText)).size());
    // Without the key the first page does not read as a SQLite header, so the query fails with
    // SQLITE_NOTADB.
    EXPECT_EQ (SQLITE_NOTADB, Connection (path).run ("SELECT count(*) FROM notes"));
    EXPECT_EQ ("ok", Connection (path, pageKey).text ("PRAGMA integrity_check"));
}

TEST_F (DBal, OpenEncryptedMovesLivingStatementsToTheNewConnection)
{
    TestLayer layer (contentFile ("reopen.db", true));
    // Counted before reopening, so that the equal count afterwards shows each statement was
    // prepared once on the new connection.
    const int prepared = liveStatements (layer.getHandle());

    sqlite3* const handle = layer.openEncrypted();
    ASSERT_NE (nullptr, handle);
    EXPECT_EQ (handle, layer.getHandle());
    EXPECT_EQ (prepared, liveStatements (handle));
    EXPECT_TRUE (layer.addNote ("after reopening"));
    EXPECT_EQ (1, layer.notesWithBody ("after reopening").size());
}

TEST_F (DBal, BindStringBindsTheUtf8Bytes)
{
    TestLayer layer (contentFile ("texts.db", true));

    struct Case
    {
        juce::String text;
        int bytes;
    };

    // clang-format off
    const Case cases[] = {
        { juce::String::fromUTF8 ("\xc3\xa4\xc3\xb6\xc3\xbc"),  6 },   // three two-byte characters
        { "plain",                                              5 },
        { juce::String::fromUTF8 ("\xe2\x82\xac 5"),            5 },   // a three-byte character
        { juce::String::fromUTF8 ("\xf0\x9f\x8e\xb8"),          4 },   // a four-byte character
        { juce::String(),                                       0 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.toStdString());
        layer.echo.bindString (c.text, 1);
        // The second parameter must be bound too, or joined would be NULL for every case.
        layer.echo.bindString ("x", 2);
        const auto result = layer.echo();
        EXPECT_EQ (c.bytes, result.bytes);
        // Matters most for the empty string: it has to arrive as text of 0 bytes. Bound as NULL,
        // it would give the type "null".
        EXPECT_EQ ("text", result.type);
        EXPECT_EQ (c.text + "|x", result.joined);
    }
}

TEST_F (DBal, BindingStaysUntilOverwritten)
{
    TestLayer layer (contentFile ("bindings.db", true));

    layer.echo.bindString ("first", 1);
    layer.echo.bindString ("second", 2);
    EXPECT_EQ ("first|second", layer.echo().joined);

    // Only the first parameter is bound again; "second" has to come from the binding made before
    // the previous run.
    layer.echo.bindString ("third", 1);
    EXPECT_EQ ("third|second", layer.echo().joined);

    // A number the statement lacks binds nothing and disturbs nothing.
    layer.echo.bindString ("ignored", 9);
    EXPECT_EQ ("third|second", layer.echo().joined);
}

TEST_F (DBal, TextGoesInAsAValueNeverAsSql)
{
    const auto path = contentFile ("injection.db", true);
    TestLayer layer (path);
    const juce::String hostile = "x'); DROP TABLE notes; --";

    ASSERT_TRUE (layer.addNote (hostile));
    EXPECT_EQ (juce::StringArray (hostile), layer.notesWithBody (hostile));
    // The 50 notes of contentFile and the one added here. An answer at all also shows that the
    // table still exists.
    EXPECT_EQ ("51", Connection (path, pageKey).text ("SELECT count(*) FROM notes"));
}

TEST_F (DBal, StatementsOfOthersCannotTouchTheFileOnceItIsReplaced)
{
    const auto path = contentFile ("foreign.db", false);
    TestLayer layer (path);

    // Someone prepared a statement on the layer's connection and still holds it: that connection
    // cannot close when encrypt replaces it.
    sqlite3_stmt* foreign = nullptr;
    ASSERT_EQ (SQLITE_OK, sqlite3_prepare_v2 (layer.getHandle(), "INSERT INTO notes (body) VALUES ('from the old connection')", -1, &foreign, nullptr));

    ASSERT_TRUE (layer.encrypt());
    // The exact error is left open; what counts is that the insert does not complete.
    EXPECT_NE (SQLITE_DONE, sqlite3_step (foreign));
    sqlite3_finalize (foreign);

    const Connection reopened (path, pageKey);
    EXPECT_EQ ("ok", reopened.text ("PRAGMA integrity_check"));
    // Read through a fresh connection with the key, so that it is the replaced file that is
    // searched.
    EXPECT_EQ ("0", reopened.text ("SELECT count(*) FROM notes WHERE body = 'from the old connection'"));
    EXPECT_TRUE (layer.addNote ("from the new connection"));
}

// The query here is a local object and not a member of the layer, which is what allows it to live
// longer.
TEST_F (DBal, QueryObjectOutlivingItsLayerTurnsInert)
{
    auto layer = std::make_unique<appdatabase::DBal> (contentFile ("outlived.db", true).c_str());
    AddNote addNote (*layer);
    ASSERT_TRUE (addNote ("while the layer lives"));

    layer.reset();

    EXPECT_FALSE (addNote.isPrepared());
    EXPECT_FALSE (addNote ("after the layer is gone"));
}

TEST_F (DBal, DecryptLeavesAClearFileThatALayerWithoutTheKeyReadsAndWritesClear)
{
    const auto path = contentFile ("to-decrypt.db", true);
    TestLayer layer (path);
    ASSERT_TRUE (layer.addNote ("before " + juce::String (secretText)));
    namespace fs = std::filesystem;
    // Starts at 0644, so that 0600 after decrypt is decrypt's doing and not simply the mode the
    // file came with.
    fs::permissions (path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    ASSERT_TRUE (layer.decrypt());

    // The clear file is its owner's alone.
    EXPECT_EQ (fs::status (path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    auto bytes = readBytes (path);
    // Stops the test here if the file is shorter than the 16 bytes that memcmp reads next.
    ASSERT_GE (bytes.size(), 16u);
    // SQLite's header is 15 characters and a zero byte, 16 in all, hence memcmp over a fixed
    // length.
    EXPECT_EQ (0, std::memcmp (bytes.data(), "SQLite format 3\0", 16));
    EXPECT_EQ (std::vector<int> { 7 }, layer.readVersion());
    EXPECT_EQ ((int) layer.all().size() - 1, liveStatements (layer.getHandle()));

    // Later writes land clear, and a connection without any key reads them.
    EXPECT_TRUE (layer.addNote ("after " + juce::String (secretText)));
    EXPECT_EQ ("1", Connection (path).text ("SELECT count(*) FROM notes WHERE body='after " + std::string (secretText) + "'"));
    EXPECT_EQ (1, layer.notesWithBody ("before " + juce::String (secretText)).size());

    // Again: already clear, nothing written.
    bytes = readBytes (path);
    EXPECT_TRUE (layer.decrypt());
    EXPECT_EQ (bytes, readBytes (path));

    // And back: only the key opens it.
    ASSERT_TRUE (layer.encrypt());
    EXPECT_TRUE (storage::PageCipher::hasFileMarker (readBytes (path).data()));
    EXPECT_EQ (SQLITE_NOTADB, Connection (path).run ("SELECT count(*) FROM notes"));
    EXPECT_EQ ("ok", Connection (path, pageKey).text ("PRAGMA integrity_check"));
}

TEST_F (DBal, DecryptOfAFileUnderAnotherKeyChangesNothingAndReopens)
{
    const auto path = file ("other-key.db");
    storagetest::fillContent (Connection (path, "another key entirely"), 10);
    const auto before = readBytes (path);
    TestLayer layer (path);

    EXPECT_FALSE (layer.decrypt());

    EXPECT_EQ (before, readBytes (path));
    // The refused decrypt still has to leave the layer with a connection, even though no statement
    // can be prepared on it.
    EXPECT_NE (nullptr, layer.getHandle());
    EXPECT_TRUE (layer.readVersion().empty()); // inert, as the constructor leaves it on such a file
    EXPECT_EQ ("ok", Connection (path, "another key entirely").text ("PRAGMA integrity_check"));
}

TEST_F (DBal, RestoreFromPutsTheCopyBackAndReopensOnIt)
{
    const auto path = contentFile ("live.db", true);
    const auto copy = file ("live.db.backup");
    TestLayer layer (path);
    // Copied before the note is added, so the note's absence later proves that the copy is in
    // place.
    ASSERT_TRUE (juce::File (juce::String (path.string())).copyFileTo (juce::File (juce::String (copy.string()))));
    ASSERT_TRUE (layer.addNote ("after the backup"));
    ASSERT_EQ (1, layer.notesWithBody ("after the backup").size());

    // A missing copy must be refused before the live file is touched: the note added above is
    // still found.
    EXPECT_FALSE (layer.restoreFrom (juce::File (juce::String (file ("missing.backup").string()))));
    EXPECT_EQ (1, layer.notesWithBody ("after the backup").size());

    ASSERT_TRUE (layer.restoreFrom (juce::File (juce::String (copy.string()))));
    EXPECT_EQ (0, layer.notesWithBody ("after the backup").size());
    EXPECT_EQ (std::vector<int> { 7 }, layer.readVersion());
    // Equal bytes show that the whole content was replaced and that reopening wrote nothing to the
    // file.
    EXPECT_EQ (readBytes (copy), readBytes (path));
    // No file of this name may stay beside the database once the restore is done.
    EXPECT_FALSE (juce::File (juce::String (path.string()) + ".restoring").exists());
}
