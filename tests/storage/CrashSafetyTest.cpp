// A process killed while it writes an encrypted database, or while it encrypts a clear one, leaves a
// file that opens and holds either the old or the new content.
#include "CodecTestSupport.h"

#include "storage/DBalQueries.h"
#include "storage/PageCipher.h"
#include "support/KilledChild.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

namespace
{
using storagetest::Connection;
using storagetest::readBytes;
using testsupport::KilledChild;

const std::string key = "crash-test-key-0123456789abcdefg";
const std::string otherKey = "crash-test-key-other-456789abcde";

// Every note carries the generation of the transaction that last wrote it: "g000000 " and so on.
std::string generations (const Connection& connection)
{
    return connection.text ("SELECT count(*) || ' notes, ' || count(DISTINCT substr(body, 1, 8)) || ' generation(s)' FROM notes");
}

constexpr const char* nextGeneration = "BEGIN; UPDATE notes SET body = printf('g%06d ', CAST(substr(body, 2, 6) AS INTEGER) + 1) || substr(body, 9); COMMIT;";

class CrashSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const Connection connection (path, key);
        storagetest::fillContent (connection, 400);
        ASSERT_EQ (SQLITE_OK, connection.exec ("UPDATE notes SET body = 'g000000 ' || body;"));
    }

    // Kills a writer inside a transaction that has already put changed pages into the file (its small
    // cache spills them), so that the file is half new and its journal is hot.
    static void leaveHotJournal (const std::filesystem::path& file, const std::string& withKey)
    {
        const auto before = readBytes (file);

        auto work = [&] (int reportFd)
        {
            const Connection connection (file, withKey);
            connection.exec ("PRAGMA cache_size = 10;");
            connection.exec ("BEGIN; UPDATE notes SET body = 'changed ' || substr(body, 9);");
            KilledChild::report (reportFd);

            for (;;)
                pause();
        };

        KilledChild child (work);
        ASSERT_TRUE (child.killAfterReport (std::chrono::milliseconds (0)));

        const auto journalBytes = readBytes (file.string() + "-journal");
        ASSERT_FALSE (journalBytes.empty());
        ASSERT_NE (0, journalBytes[0]); // a journal with a header: hot
        ASSERT_NE (before, readBytes (file));
    }

    testsupport::TempFolder folder { "sonoplate-crash" };
    const std::filesystem::path path = folder.path() / "content.db";
    const std::filesystem::path journal = path.string() + "-journal";
};
} // namespace

TEST_F (CrashSafety, WriterKilledInsideATransactionLeavesTheOldContent)
{
    leaveHotJournal (path, key);

    const Connection reopened (path, key);
    EXPECT_EQ ("ok", reopened.text ("PRAGMA integrity_check"));
    EXPECT_EQ ("400 notes, 1 generation(s)", generations (reopened));
    EXPECT_EQ ("g000000 ", reopened.text ("SELECT DISTINCT substr(body, 1, 8) FROM notes"));
    EXPECT_FALSE (std::filesystem::exists (journal));
}

// A rekey after a crash must first play the journal back under the form the file had, then rewrite
// the committed content; a journal played back under the new key would scramble the file.
TEST_F (CrashSafety, RekeyOverAHotJournalKeepsTheCommittedContent)
{
    int index = 0;

    for (const auto& c : storagetest::rekeyCases (key, otherKey))
    {
        SCOPED_TRACE (c.what);
        const auto file = folder.path() / ("hot-" + std::to_string (++index) + ".db");
        std::string digest;

        {
            const Connection connection (file, c.from);
            storagetest::fillContent (connection);
            digest = storagetest::contentDigest (connection);
        }

        leaveHotJournal (file, c.from);

        {
            const Connection connection (file, c.from);
            EXPECT_EQ (SQLITE_OK, storagetest::rekeyTo (connection.handle(), c.to));
            EXPECT_EQ (digest, storagetest::contentDigest (connection));
        }

        EXPECT_FALSE (std::filesystem::exists (file.string() + "-journal"));
        EXPECT_EQ (! c.to.empty(), storage::PageCipher::hasFileMarker (readBytes (file).data()));

        const Connection reopened (file, c.to);
        EXPECT_EQ ("ok", reopened.text ("PRAGMA integrity_check"));
        EXPECT_EQ (digest, storagetest::contentDigest (reopened));
    }
}

// The layer's own road to the same place: it had the clear file open when another process crashed
// on it; encrypting now keeps what was committed.
TEST_F (CrashSafety, EncryptOverAHotJournalKeepsTheCommittedContent)
{
    const auto clearPath = folder.path() / "clear.db";
    std::string digest;

    {
        const Connection connection (clearPath);
        storagetest::fillContent (connection);
        digest = storagetest::contentDigest (connection);
    }

    appdatabase::DBal layer (clearPath.c_str());
    ASSERT_EQ ("7", Connection::textOn (layer.getHandle(), "SELECT version FROM databaseInfo"));

    leaveHotJournal (clearPath, {});

    EXPECT_TRUE (layer.encrypt());
    EXPECT_EQ (digest, storagetest::contentDigest (layer.getHandle()));
    EXPECT_TRUE (storage::PageCipher::hasFileMarker (readBytes (clearPath).data()));

    appdatabase::DBal reopened (clearPath.c_str());
    EXPECT_NE (nullptr, reopened.openEncrypted());
    EXPECT_EQ ("ok", Connection::textOn (reopened.getHandle(), "PRAGMA integrity_check"));
    EXPECT_EQ (digest, storagetest::contentDigest (reopened.getHandle()));
}

TEST_F (CrashSafety, WriterKilledAtAnyMomentLeavesOneWholeGeneration)
{
    const auto pristine = readBytes (path);

    auto writeGenerations = [this] (int reportFd)
    {
        const Connection connection (path, key);
        connection.exec ("PRAGMA cache_size = 10;");
        KilledChild::report (reportFd);

        for (;;)
            connection.exec (nextGeneration);
    };

    for (const int delay : { 1, 4, 9, 16, 27, 43, 70, 110 })
    {
        SCOPED_TRACE ("killed after " + std::to_string (delay) + " ms");
        storagetest::writeBytes (path, pristine);
        std::filesystem::remove (journal);

        KilledChild child (writeGenerations);

        ASSERT_TRUE (child.killAfterReport (std::chrono::milliseconds (delay)));

        const Connection reopened (path, key);
        EXPECT_EQ ("ok", reopened.text ("PRAGMA integrity_check"));
        EXPECT_EQ ("400 notes, 1 generation(s)", generations (reopened));
        EXPECT_FALSE (storagetest::containsText (readBytes (path), storagetest::secretText));
    }
}

TEST_F (CrashSafety, EncryptionKilledAtAnyMomentLeavesAFileThatOpens)
{
    // A clear content file, large enough that encrypting it takes a while.
    const auto clearPath = folder.path() / "clear.db";
    const auto clearJournal = clearPath.string() + "-journal";
    {
        const Connection connection (clearPath);
        storagetest::fillContent (connection, 10000);
    }
    const auto pristine = readBytes (clearPath);
    const auto digest = storagetest::contentDigest (Connection (clearPath));

    auto encryptInChild = [&clearPath] (int reportFd)
    {
        KilledChild::report (reportFd);
        appdatabase::DBal layer (clearPath.c_str());
        const bool encrypted = layer.encrypt();
        KilledChild::report (reportFd);

        if (encrypted)
            for (;;)
                pause();
    };

    auto expectOpensIntact = [&]
    {
        appdatabase::DBal layer (clearPath.c_str());
        EXPECT_EQ ("7", Connection::textOn (layer.getHandle(), "SELECT version FROM databaseInfo"));
        EXPECT_EQ ("ok", Connection::textOn (layer.getHandle(), "PRAGMA integrity_check"));
        EXPECT_EQ (digest, storagetest::contentDigest (layer.getHandle()));
    };

    // How long a whole encryption takes here, so that the kills below spread over it.
    std::chrono::steady_clock::duration whole {};
    {
        KilledChild child (encryptInChild);
        ASSERT_TRUE (child.waitForReport());
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE (child.waitForReport());
        whole = std::chrono::steady_clock::now() - start;
        child.killNow();

        EXPECT_TRUE (storage::PageCipher::hasFileMarker (readBytes (clearPath).data()));
        expectOpensIntact();
    }

    for (int tenth = 0; tenth < 10; ++tenth)
    {
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds> (whole * (2 * tenth + 1) / 20);
        SCOPED_TRACE ("killed after " + std::to_string (delay.count()) + " microseconds");
        storagetest::writeBytes (clearPath, pristine);
        std::filesystem::remove (clearJournal);

        KilledChild child (encryptInChild);
        ASSERT_TRUE (child.killAfterReport (std::chrono::duration_cast<std::chrono::milliseconds> (delay)));

        // The layer opens the file whichever form it was left in, rolling back what was half done. A
        // journal may stay behind only without a header, SQLite's mark of one that needs no rollback.
        expectOpensIntact();

        if (std::filesystem::exists (clearJournal))
        {
            const auto left = readBytes (clearJournal);
            EXPECT_TRUE (left.empty() || left[0] == 0);
        }
    }
}
