/*
 * Checks what the page codec leaves on disk and what a connection gets back from it. A typical
 * test builds a database with makeDatabase, keeps the digest of its content, looks at or changes
 * the raw bytes of the file, and then reads it through another connection, whose digest has to
 * match or whose query has to fail with a given SQLite code. The raw bytes show the form of the
 * file, by its marker, reserved bytes and clear text, while the digest shows that the content
 * survived.
 */
#include "CodecTestSupport.h"

#include "storage/PageCipher.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace
{
using storagetest::Connection;
using storagetest::containsText;
using storagetest::readBytes;
using storagetest::secretText;
using storagetest::writeBytes;

// Both keys have 32 characters and differ in only one of them, so the wrong key in a test is a
// nearly right one.
const std::string keyA = "codec-test-key-a-0123456789abcde";
const std::string keyB = "codec-test-key-b-0123456789abcde";

// GoogleTest builds a new fixture for each test, so file names need to differ only within one
// test.
class PageCodec : public ::testing::Test
{
protected:
    std::filesystem::path file (const std::string& name) const { return folder.path() / name; }

    // A database under `key` (empty: clear) with the probe table and rows that all hold secretText.
    std::string makeDatabase (const std::filesystem::path& path, const std::string& key, int rows = 400)
    {
        const Connection connection (path, key);
        // EXPECT, since GoogleTest's ASSERT macros return no value and so do not compile in a
        // function that returns a string.
        EXPECT_EQ (SQLITE_OK, connection.openResult());
        storagetest::fillContent (connection, rows);
        // Taken before the connection closes, so the digest is what the writer itself saw; tests
        // compare it with what a later connection reads.
        return storagetest::contentDigest (connection);
    }

    testsupport::TempFolder folder { "sonoplate-codec" };
};

// Reads every page of the notes table, its index and the schema; the first failure, else SQLITE_OK.
int readEverything (const Connection& connection)
{
    // count(*) alone could be answered from the index, so NOT INDEXED sends the second query
    // through the table, and the length of each body makes it read the bodies too. INDEXED BY and
    // the range on body send the third through notesBody.
    for (const char* sql : { "SELECT * FROM sqlite_schema",
                             "SELECT count(*), total(length(body)) FROM notes NOT INDEXED",
                             "SELECT count(*) FROM notes INDEXED BY notesBody WHERE body > ''" })
        if (const int rc = connection.run (sql); rc != SQLITE_OK)
            return rc;

    return SQLITE_OK;
}

std::size_t pageSizeOf (const std::vector<std::uint8_t>& bytes)
{
    // Fewer than 24 bytes give 0, so the header is not read past the end of a short file.
    return bytes.size() >= 24 ? storage::PageCipher::pageSizeFromHeader (bytes.data()) : 0;
}
} // namespace

TEST_F (PageCodec, EncryptedFileHoldsNoClearContentAndNeedsItsKey)
{
    const auto path = file ("content.db");
    const auto digest = makeDatabase (path, keyA);

    const auto bytes = readBytes (path);
    // More than 81920 bytes, so the searches below have content to look through. As an ASSERT it
    // also keeps the marker and bytes[20] from being read out of a short buffer.
    ASSERT_GT (bytes.size(), 20u * 4096);
    EXPECT_FALSE (containsText (bytes, secretText));
    EXPECT_FALSE (containsText (bytes, "SQLite format 3"));
    EXPECT_FALSE (containsText (bytes, "CREATE TABLE"));
    EXPECT_TRUE (storage::PageCipher::hasFileMarker (bytes.data()));
    // Byte 20 of an SQLite header is the number of bytes reserved at the end of each page: 32
    // here, which leaves 4096 - 32 = 4064 for content.
    EXPECT_EQ (32, bytes[20]);

    const Connection reopened (path, keyA);
    EXPECT_EQ (digest, storagetest::contentDigest (reopened));
    EXPECT_EQ ("ok", reopened.text ("PRAGMA integrity_check"));

    // A wrong key shows when a query reads the first page, so each of these checks runs a
    // statement.
    EXPECT_EQ (SQLITE_NOTADB, Connection (path, keyB).run ("SELECT count(*) FROM notes"));
    EXPECT_EQ (SQLITE_NOTADB, Connection (path).run ("SELECT count(*) FROM notes"));
    EXPECT_EQ (SQLITE_NOTADB, Connection (path, {}, false).run ("SELECT count(*) FROM notes"));
}

// Without a key the file is plain SQLite with no reserved bytes. A key given for such a file is
// refused like a wrong one, not ignored.
TEST_F (PageCodec, ClearFilesStayClearAndReadable)
{
    const auto path = file ("clear.db");
    const auto digest = makeDatabase (path, {});

    const auto bytes = readBytes (path);
    EXPECT_TRUE (containsText (bytes, secretText));
    EXPECT_EQ (0, bytes[20]);
    EXPECT_EQ (digest, storagetest::contentDigest (Connection (path)));
    EXPECT_EQ (SQLITE_NOTADB, Connection (path, keyA).run ("SELECT count(*) FROM notes"));
}

TEST_F (PageCodec, JournalHoldsNoClearPageImages)
{
    const auto path = file ("journal.db");
    const auto digest = makeDatabase (path, keyA);
    const Connection connection (path, keyA);

    // An open write transaction: every page it changed is in the journal as it was before.
    ASSERT_EQ (SQLITE_OK, connection.exec ("BEGIN; UPDATE notes SET body = 'changed ' || body;"));

    // Has to be read before the ROLLBACK, which deletes the journal in SQLite's default journal
    // mode.
    const auto journal = readBytes (path.string() + "-journal");
    EXPECT_GT (journal.size(), 10u * 4096);
    EXPECT_FALSE (containsText (journal, secretText));

    // The rollback copies the journal's page images back into place, so the digest below also
    // shows that they can still be decoded.
    ASSERT_EQ (SQLITE_OK, connection.exec ("ROLLBACK;"));
    EXPECT_EQ (digest, storagetest::contentDigest (connection));
    EXPECT_EQ ("ok", connection.text ("PRAGMA integrity_check"));
}

TEST_F (PageCodec, ReportsDamageInsteadOfDecodingIt)
{
    const auto path = file ("damaged.db");
    makeDatabase (path, keyA);
    const auto pristine = readBytes (path);
    const std::size_t pageSize = pageSizeOf (pristine);
    ASSERT_EQ (4096u, pageSize);
    const std::size_t pages = pristine.size() / pageSize;
    // The cases damage pages 1 to 5 and the last one, so the file needs enough pages for these to
    // be different.
    ASSERT_GT (pages, 10u);

    using Mutation = std::function<void (std::vector<std::uint8_t>&)>;

    struct Case
    {
        const char* what;
        // Changes the bytes in place and may shorten them: the cut leaves 3096 of the last page's
        // 4096 bytes. The swap exchanges pages 3 and 4, bytes 8192 to 12287 with 12288 to 16383;
        // both stay whole, so only a check that covers a page's position can notice it.
        Mutation mutate;
        // SQLITE_NOTADB is expected for the flip at byte 10 of the first page, as a damaged key
        // check looks like a wrong key. Byte 300 of the same page is content and gives
        // SQLITE_CORRUPT.
        int expected;
    };

    // Pages count from 1, as in SQLite: flip (3, 100) changes byte 2 * 4096 + 100 = 8292. Offsets
    // from 4064 up are the reserved bytes, where 4076 hits the nonce and 4095 the tag.
    auto flip = [pageSize] (std::size_t page, std::size_t offset)
    {
        // Copies page and offset, which are gone by the time the mutation runs. XOR changes the
        // bit whatever its value was, so the page is sure to differ.
        return Mutation ([=] (std::vector<std::uint8_t>& bytes)
                         { bytes[(page - 1) * pageSize + offset] ^= 0x10; });
    };

    // clang-format off
    const Case cases[] = {
        { "bit in a content page",            flip (3, 100),                 SQLITE_CORRUPT },
        { "bit in the last page",             flip (pages, 2000),            SQLITE_CORRUPT },
        { "bit in a page's nonce",            flip (4, pageSize - 20),       SQLITE_CORRUPT },
        { "bit in a page's tag",              flip (5, pageSize - 1),        SQLITE_CORRUPT },
        { "bit in the first page's content",  flip (1, 300),                 SQLITE_CORRUPT },
        { "bit in the first page's key check", flip (1, 10),                 SQLITE_NOTADB },
        { "two pages swapped",                [pageSize] (std::vector<std::uint8_t>& bytes)
                                              { std::swap_ranges (bytes.begin() + 2 * (std::ptrdiff_t) pageSize, bytes.begin() + 3 * (std::ptrdiff_t) pageSize,
                                                                  bytes.begin() + 3 * (std::ptrdiff_t) pageSize); },
                                                                             SQLITE_CORRUPT },
        { "file cut inside its last page",    [] (std::vector<std::uint8_t>& bytes) { bytes.resize (bytes.size() - 1000); },
                                                                             SQLITE_CORRUPT },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh copy for each case, so that damage does not add up and the result belongs to one
        // mutation.
        auto bytes = pristine;
        c.mutate (bytes);
        writeBytes (path, bytes);

        // The temporary connection closes at the end of the statement, before the next case
        // overwrites the file, and starts with an empty cache, so it reads the damaged pages from
        // disk.
        EXPECT_EQ (c.expected, readEverything (Connection (path, keyA)));
    }

    // The undamaged bytes must read again, which shows that the errors came from the mutations and
    // not from rewriting the file.
    writeBytes (path, pristine);
    EXPECT_EQ (SQLITE_OK, readEverything (Connection (path, keyA)));
}

TEST_F (PageCodec, RekeyTurnsAFileIntoEachForm)
{
    for (const auto& c : storagetest::rekeyCases (keyA, keyB))
    {
        SCOPED_TRACE (c.what);
        // The name is made of the two forms, as in rekey-clear-keyed.db, so two cases with the
        // same pair of forms would share one file.
        const auto path = file (std::string ("rekey-") + (c.from.empty() ? "clear" : "keyed") + (c.to.empty() ? "-clear.db" : "-keyed.db"));
        const auto digest = makeDatabase (path, c.from);

        {
            const Connection connection (path, c.from);
            ASSERT_EQ (SQLITE_OK, storagetest::rekeyTo (connection.handle(), c.to));

            // The connection goes on under the new key.
            EXPECT_EQ (digest, storagetest::contentDigest (connection));
            // Shows that writes use the new key as well. The row changes the content, so the
            // checks below look for it and for 400 + 1 rows instead of comparing the digest.
            ASSERT_EQ (SQLITE_OK, connection.exec ("INSERT INTO notes (body) VALUES ('after');"));
        }

        const auto bytes = readBytes (path);
        EXPECT_EQ (! c.to.empty(), storage::PageCipher::hasFileMarker (bytes.data()));
        EXPECT_EQ (c.to.empty(), containsText (bytes, secretText));
        // This holds for a file turned clear too: it keeps its 32 reserved bytes, while one that
        // was clear from the start has 0.
        EXPECT_EQ (32, bytes[20]);

        const Connection reopened (path, c.to);
        EXPECT_EQ ("ok", reopened.text ("PRAGMA integrity_check"));
        EXPECT_EQ ("after", reopened.text ("SELECT body FROM notes ORDER BY id DESC LIMIT 1"));
        EXPECT_EQ ("401", reopened.text ("SELECT count(*) FROM notes"));
        // The old key must no longer open the file, so a case needs two different keys.
        EXPECT_EQ (SQLITE_NOTADB, Connection (path, c.from).run ("SELECT count(*) FROM notes"));
    }
}

// Re-keying to the key the connection already has: nothing to rewrite when the file really is under it;
// a clear file that was keyed by mistake gets encrypted; a file under another key is refused unchanged.
TEST_F (PageCodec, RekeyToTheConnectionsKeyLeavesTheFileUnderThatKey)
{
    struct Case
    {
        const char* what;
        std::string fileKey; // the form the file is in
        std::string key; // the connection's key, and the one it re-keys to
        int expected;
    };

    // clang-format off
    const Case cases[] = {
        { "encrypted file, its own key", keyA, keyA, SQLITE_OK },
        { "clear file, no key",          {},   {},   SQLITE_OK },
        { "clear file, a key",           {},   keyA, SQLITE_OK },
        { "encrypted file, no key",      keyA, {},   SQLITE_NOTADB },
        { "encrypted file, another key", keyA, keyB, SQLITE_NOTADB },
    };
    // clang-format on

    int index = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto path = file ("same-" + std::to_string (++index) + ".db");
        const auto digest = makeDatabase (path, c.fileKey);
        const auto before = readBytes (path);
        // True only for the clear file re-keyed to keyA. The last two cases also have differing
        // keys but are refused, so their files must stay the same byte for byte.
        const bool rewrites = c.fileKey != c.key && c.expected == SQLITE_OK;

        EXPECT_EQ (c.expected, storagetest::rekeyTo (Connection (path, c.key).handle(), c.key));

        const auto after = readBytes (path);
        // A refused re-key leaves the file under its old key: when keyB is refused, keyA still has
        // to open it.
        const auto& underKey = c.expected == SQLITE_OK ? c.key : c.fileKey;
        EXPECT_EQ (rewrites, before != after);
        EXPECT_EQ (! underKey.empty(), storage::PageCipher::hasFileMarker (after.data()));
        EXPECT_EQ (underKey.empty(), containsText (after, secretText));

        const Connection reopened (path, underKey);
        EXPECT_EQ ("ok", reopened.text ("PRAGMA integrity_check"));
        EXPECT_EQ (digest, storagetest::contentDigest (reopened));
    }

    // An empty file is under any key: its first page is written with the one it has.
    const auto emptyPath = file ("same-empty.db");
    const Connection connection (emptyPath, keyA);
    EXPECT_EQ (SQLITE_OK, storagetest::rekeyTo (connection.handle(), keyA));
    // Neither opening nor re-keying has written a page; the key takes effect with the table
    // created next.
    EXPECT_EQ (0u, std::filesystem::file_size (emptyPath));
    ASSERT_EQ (SQLITE_OK, connection.exec ("CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('" + secretText + "');"));
    EXPECT_TRUE (storage::PageCipher::hasFileMarker (readBytes (emptyPath).data()));
}

TEST_F (PageCodec, RekeyRefusesWhatItCannotDo)
{
    const auto path = file ("refuse.db");
    makeDatabase (path, keyA);
    const Connection connection (path, keyA);

    // A null key with a length of 5 contradicts itself, whereas null with length 0, as used below,
    // means no key.
    EXPECT_EQ (SQLITE_MISUSE, storage::pagecodec::rekey (connection.handle(), "main", nullptr, 5));
    EXPECT_EQ (SQLITE_ERROR, storage::pagecodec::rekey (connection.handle(), "other", keyB.data(), (int) keyB.size()));

    ASSERT_EQ (SQLITE_OK, connection.exec ("BEGIN;"));
    // The re-key runs a VACUUM, which SQLite does not allow inside a transaction. The COMMIT below
    // shows that the transaction outlives the refusal.
    EXPECT_NE (SQLITE_OK, storage::pagecodec::rekey (connection.handle(), "main", keyB.data(), (int) keyB.size()));
    ASSERT_EQ (SQLITE_OK, connection.exec ("COMMIT;"));

    // A connection not opened through the codec cannot take a key.
    sqlite3* plain = nullptr;
    ASSERT_EQ (SQLITE_OK, sqlite3_open_v2 (file ("other.db").c_str(), &plain, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
    EXPECT_EQ (SQLITE_ERROR, storage::pagecodec::key (plain, "main", keyA.data(), (int) keyA.size()));
    EXPECT_EQ (SQLITE_OK, storage::pagecodec::key (plain, "main", nullptr, 0));
    sqlite3_close (plain);

    EXPECT_EQ (SQLITE_OK, Connection (path, keyA).run ("SELECT count(*) FROM notes"));
}

TEST_F (PageCodec, RekeyBlockedByAReaderKeepsTheOldKey)
{
    const auto path = file ("busy.db");
    const auto digest = makeDatabase (path, keyA);
    const Connection reader (path, keyA);
    const Connection writer (path, keyA);

    // BEGIN alone takes no lock in SQLite. The SELECT takes a shared one, which the open
    // transaction then holds, so the writer cannot get the exclusive lock it needs to change the
    // file.
    ASSERT_EQ (SQLITE_OK, reader.exec ("BEGIN; SELECT count(*) FROM notes;"));
    EXPECT_EQ (SQLITE_BUSY, storage::pagecodec::rekey (writer.handle(), "main", keyB.data(), (int) keyB.size()));
    ASSERT_EQ (SQLITE_OK, reader.exec ("COMMIT;"));

    // The writer itself must be back on keyA: with keyB it could not read the unchanged file.
    EXPECT_EQ (digest, storagetest::contentDigest (writer));
    EXPECT_EQ (digest, storagetest::contentDigest (Connection (path, keyA)));
    EXPECT_EQ (SQLITE_NOTADB, Connection (path, keyB).run ("SELECT count(*) FROM notes"));
}

// A rekey whose VACUUM fails after it has written pages under the new key: the file must come back in
// its old form. The clear file is compact, so the re-keyed one, with 32 bytes less room per page, needs
// more pages than the file size limit allows; by then the small cache has spilled many rewritten pages.
TEST_F (PageCodec, RekeyFailingHalfWayRestoresTheOldForm)
{
    const auto path = file ("halfway.db");
    makeDatabase (path, {}, 3000);
    ASSERT_EQ (SQLITE_OK, Connection (path).exec ("VACUUM;"));
    const auto digest = storagetest::contentDigest (Connection (path));
    // Used as the limit, this leaves no room for one more page. Content that fills 127 pages of
    // 4096 bytes needs 128 pages of 4064, both being 520192 bytes.
    const auto size = (rlim_t) std::filesystem::file_size (path);

    // The size limit and the ignored signal apply to a whole process, so a child takes them. The
    // connections above are closed by now, as SQLite connections must not be carried across a
    // fork.
    const pid_t child = fork();
    ASSERT_NE (-1, child);

    if (child == 0)
    {
        // SIGXFSZ would kill the child at the first write past the limit. Ignored, it lets the
        // write fail with an error that SQLite can roll back from.
        std::signal (SIGXFSZ, SIG_IGN);
        const Connection connection (path);
        // The limit counts for each file the process writes, so temporary data stays in memory,
        // where it cannot run into it.
        connection.exec ("PRAGMA cache_size = 10; PRAGMA temp_store = MEMORY;");
        const rlimit limit { size, size };
        setrlimit (RLIMIT_FSIZE, &limit);

        const int rc = storage::pagecodec::rekey (connection.handle(), "main", keyA.data(), (int) keyA.size());
        const bool sameContent = storagetest::contentDigest (connection) == digest;
        // A failed EXPECT in the child would not reach the parent, so the exit code carries the
        // result: 10 if the re-key went through, 11 if it failed but the content differs, 0 if it
        // failed and the content is intact. _exit skips the exit handlers inherited from the
        // parent.
        _exit (rc == SQLITE_OK ? 10 : (sameContent ? 0 : 11));
    }

    int status = 0;
    ASSERT_EQ (child, waitpid (child, &status, 0));
    // The exit code has a meaning only if the child was not ended by a signal.
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (0, WEXITSTATUS (status));

    const Connection reopened (path);
    EXPECT_EQ ("ok", reopened.text ("PRAGMA integrity_check"));
    EXPECT_EQ (digest, storagetest::contentDigest (reopened));
    EXPECT_FALSE (storage::PageCipher::hasFileMarker (readBytes (path).data()));
}

TEST_F (PageCodec, ClearDatabaseAttachesToAnEncryptedConnection)
{
    const auto mainPath = file ("main.db");
    // The apostrophe would end a quoted SQL string, which is why the path is bound to ATTACH as a
    // parameter.
    const auto oldPath = file ("old's.db");
    makeDatabase (mainPath, keyA);
    // The prefix tells this row from those of makeDatabase, which hold secretText as well.
    const std::string legacyText = "LEGACY-" + secretText;

    {
        const Connection old (oldPath);
        ASSERT_EQ (SQLITE_OK, old.exec ("CREATE TABLE old (x TEXT); INSERT INTO old VALUES ('" + legacyText + "');"));
    }

    {
        const Connection connection (mainPath, keyA);
        sqlite3_stmt* attach = nullptr;
        ASSERT_EQ (SQLITE_OK, sqlite3_prepare_v2 (connection.handle(), "ATTACH DATABASE ?1 AS dbV0", -1, &attach, nullptr));
        sqlite3_bind_text (attach, 1, oldPath.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ (SQLITE_DONE, sqlite3_step (attach));
        sqlite3_finalize (attach);

        EXPECT_EQ (SQLITE_OK, connection.exec ("INSERT INTO notes (body) SELECT x FROM dbV0.old;"));
        EXPECT_EQ (SQLITE_OK, connection.exec ("DETACH DATABASE dbV0;"));
        EXPECT_EQ (legacyText, connection.text ("SELECT body FROM notes ORDER BY id DESC LIMIT 1"));
    }

    // The row was read from a clear page and written to an encrypted one by the same connection,
    // and the old file stays clear: the key of the main database does not carry over to the
    // attached one.
    EXPECT_FALSE (containsText (readBytes (mainPath), legacyText));
    EXPECT_TRUE (containsText (readBytes (oldPath), legacyText));
    EXPECT_EQ (legacyText, Connection (oldPath).text ("SELECT x FROM old"));
}

TEST_F (PageCodec, ScratchFilesHoldNoClearContent)
{
    const auto clearPath = file ("sort-clear.db");
    const auto keyedPath = file ("sort-keyed.db");
    makeDatabase (clearPath, {}, 20000);
    makeDatabase (keyedPath, keyA, 20000);

    // Sorts more than the small cache holds, so SQLite writes sorted runs to scratch files (deleted
    // on open, still reachable through /proc while the statement runs). Reports whether any was found
    // and whether one held secretText.
    auto sortAndInspect = [] (sqlite3* db, bool& found, bool& clear)
    {
        // An ASSERT in here leaves only the lambda, so resetting first makes sure that a failure
        // is not hidden by the results of an earlier call.
        found = clear = false;
        ASSERT_EQ (SQLITE_OK, sqlite3_exec (db, "PRAGMA cache_size = 10;", nullptr, nullptr, nullptr));
        sqlite3_stmt* sort = nullptr;
        ASSERT_EQ (SQLITE_OK, sqlite3_prepare_v2 (db, "SELECT body FROM notes ORDER BY substr(body, 7) DESC", -1, &sort, nullptr));
        // The first row comes only after all rows are sorted, so the runs are written by now. The
        // statement stays open during the search, since finalizing it would remove them.
        ASSERT_EQ (SQLITE_ROW, sqlite3_step (sort));

        for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/fd"))
        {
            std::error_code error;
            const auto target = std::filesystem::read_symlink (entry.path(), error).string();

            if (! error && target.find ("etilqs_") != std::string::npos)
            {
                found = true;
                // A sort can have several scratch files, so a hit in an earlier one is kept.
                clear = clear || containsText (readBytes (entry.path()), secretText);
            }
        }

        sqlite3_finalize (sort);
    };

    bool found = false;
    bool clear = false;

    // Without the codec the sorted runs are plain: the check can see them.
    sqlite3* plain = nullptr;
    ASSERT_EQ (SQLITE_OK, sqlite3_open_v2 (clearPath.c_str(), &plain, SQLITE_OPEN_READWRITE, nullptr));
    sortAndInspect (plain, found, clear);
    sqlite3_close (plain);
    ASSERT_TRUE (found);
    EXPECT_TRUE (clear);

    // The clear database is sorted through the codec too: its scratch files must not be readable
    // either.
    for (const auto& [path, key] : { std::pair (clearPath, std::string()), std::pair (keyedPath, keyA) })
    {
        const Connection connection (path, key);
        sortAndInspect (connection.handle(), found, clear);
        EXPECT_TRUE (found);
        EXPECT_FALSE (clear);
    }
}

TEST_F (PageCodec, RefusesChangesThatWouldLeakOrBreakPages)
{
    const auto path = file ("refused.db");
    const auto digest = makeDatabase (path, keyA);
    const Connection connection (path, keyA);

    // WAL would put clear pages into the WAL file: the header change that turns it on is not written.
    connection.exec ("PRAGMA journal_mode = WAL;");
    EXPECT_EQ (digest, storagetest::contentDigest (connection));
    EXPECT_EQ ("delete", connection.text ("PRAGMA journal_mode"));
    // Matches no row, as the unchanged digest below shows, but runs as a write statement, for
    // which WAL mode would have its file beside the database.
    ASSERT_EQ (SQLITE_OK, connection.exec ("DELETE FROM notes WHERE id > 400;"));
    EXPECT_FALSE (std::filesystem::exists (path.string() + "-wal"));

    const auto header = readBytes (path);
    // Header bytes 18 and 19 are SQLite's write and read versions: 1 stands for a rollback
    // journal, 2 for WAL.
    EXPECT_EQ (1, header[18]);
    EXPECT_EQ (1, header[19]);

    // Another page size would be written in pieces of the old one, tags over data.
    EXPECT_NE (SQLITE_OK, connection.exec ("PRAGMA page_size = 8192; VACUUM;"));
    EXPECT_EQ (digest, storagetest::contentDigest (connection));

    const Connection reopened (path, keyA);
    EXPECT_EQ ("4096", reopened.text ("PRAGMA page_size"));
    EXPECT_EQ ("ok", reopened.text ("PRAGMA integrity_check"));
    EXPECT_EQ (digest, storagetest::contentDigest (reopened));
}

TEST_F (PageCodec, EmptyFileTakesTheKeyFromItsFirstPage)
{
    const auto path = file ("fresh.db");

    {
        // The file has no page yet against which the key could be checked; CREATE TABLE writes the
        // first one under it.
        const Connection connection (path, keyA);
        EXPECT_EQ (SQLITE_OK, connection.exec ("CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('" + secretText + "');"));
    }

    const auto bytes = readBytes (path);
    EXPECT_TRUE (storage::PageCipher::hasFileMarker (bytes.data()));
    EXPECT_FALSE (containsText (bytes, secretText));
    EXPECT_EQ (secretText, Connection (path, keyA).text ("SELECT x FROM t"));
}
