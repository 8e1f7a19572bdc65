// The scoped write transaction against a file that another connection keeps busy.
#include "StorageTestSupport.h"

#include "storage/WriteTransaction.h"

namespace
{
using storagetest::NamedDatabase;

// Adds to the opened fixture database a way to ask SQLite itself whether a transaction is still
// open, independent of what ScopedWriteTransaction reports.
class WriteTransaction : public NamedDatabase
{
protected:
    // SQLite switches autocommit off at BEGIN and on again once the transaction ends, so nonzero
    // means none is open.
    bool connectionIdle() const { return sqlite3_get_autocommit (db->getHandle()) != 0; }
};

TEST_F (WriteTransaction, ARollBackOfABusyFileLeavesNoTransactionOpen)
{
    const auto before = text ("SELECT count(*) FROM productType");

    // A reader in a transaction on another connection: no commit can take the file.
    appdatabase::DBal other (file.getFullPathName().toRawUTF8());
    ASSERT_EQ (other.execute ("BEGIN"), SQLITE_OK);
    // A plain BEGIN takes no lock yet; this first read does, and the open transaction keeps it
    // until the COMMIT below.
    ASSERT_EQ (other.execute ("SELECT count(*) FROM productType"), SQLITE_OK);

    {
        // The inner scope makes the destructor run before connectionIdle() is asked.
        appdatabase::ScopedWriteTransaction transaction (*db);
        ASSERT_TRUE (transaction.isOpen());
        ASSERT_EQ (db->execute ("INSERT INTO productType (cmsId, name) VALUES (9001, 'busy')"), SQLITE_OK);

        EXPECT_FALSE (transaction.commit());
        // The failed commit leaves the transaction open, so the insert is still pending and has to
        // be rolled back explicitly.
        EXPECT_TRUE (transaction.isOpen());
        EXPECT_TRUE (transaction.rollBack());
    }

    EXPECT_TRUE (connectionIdle());
    // Ends the read lock, without which the later insert could not commit either.
    ASSERT_EQ (other.execute ("COMMIT"), SQLITE_OK);
    EXPECT_EQ (text ("SELECT count(*) FROM productType"), before);

    // A later write commits on its own, as the other connection sees.
    ASSERT_EQ (db->execute ("INSERT INTO productType (cmsId, name) VALUES (9002, 'later')"), SQLITE_OK);
    // Read through the other connection, because db would see its own row even if it were
    // uncommitted.
    EXPECT_EQ (storagetest::Connection::textOn (other.getHandle(), "SELECT name FROM productType WHERE cmsId = 9002"), "later");
}

TEST_F (WriteTransaction, ANestedRollBackKeepsTheOuterTransaction)
{
    appdatabase::ScopedWriteTransaction outer (*db);
    ASSERT_EQ (db->execute ("INSERT INTO productType (cmsId, name) VALUES (9003, 'outer')"), SQLITE_OK);

    {
        appdatabase::ScopedWriteTransaction inner (*db);
        ASSERT_EQ (db->execute ("INSERT INTO productType (cmsId, name) VALUES (9004, 'inner')"), SQLITE_OK);
        EXPECT_TRUE (inner.rollBack());
    }

    // Autocommit is still off, so the inner rollback did not end the outer transaction.
    EXPECT_FALSE (connectionIdle());
    EXPECT_TRUE (outer.commit());
    // Only row 9003 remains above 9000; had 9004 survived, its name would be joined to the result
    // as well.
    EXPECT_EQ (text ("SELECT group_concat(name) FROM productType WHERE cmsId > 9000"), "outer");
}
} // namespace
