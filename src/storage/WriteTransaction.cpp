#include "storage/WriteTransaction.h"

#include "storage/DBalSqlite3.h"

namespace appdatabase
{
void StorageWriteLock::enter() const noexcept
{
    if (lock.tryEnter())
        return;

    ++waiting;
    lock.enter();
    --waiting;
}

void StorageWriteLock::exit() const noexcept
{
    lock.exit();
}

ScopedWriteTransaction::ScopedWriteTransaction (DBalSqlite3& layerToWrite)
    : layer (layerToWrite)
    , holding (layerToWrite.getWriteLock())
{
    // A savepoint outside a transaction begins one; inside one (this thread's outer transaction) it nests.
    outermost = layer.withConnection ([] (sqlite3* db)
                                      { return db != nullptr && sqlite3_get_autocommit (db) != 0; });
    open = layer.execute ("SAVEPOINT storageWrite") == SQLITE_OK;
}

ScopedWriteTransaction::~ScopedWriteTransaction()
{
    if (open)
        rollBack();
}

bool ScopedWriteTransaction::commit()
{
    if (! open)
        return false;

    if (layer.execute ("RELEASE storageWrite") != SQLITE_OK)
        return false;

    open = false;
    return true;
}

bool ScopedWriteTransaction::rollBack()
{
    if (! open)
        return false;

    // Rolling back to the savepoint keeps it open; releasing it then ends the (now empty) transaction.
    const bool rolledBack = layer.execute ("ROLLBACK TO storageWrite") == SQLITE_OK;
    auto released = layer.execute ("RELEASE storageWrite") == SQLITE_OK;

    if (! released && outermost)
        released = layer.execute ("ROLLBACK") == SQLITE_OK;

    open = false;
    return rolledBack && released;
}
} // namespace appdatabase
