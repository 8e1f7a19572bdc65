/*
 * Wraps a storage transaction in a retry loop for both begin and commit. The constructor may leave
 * it unopened, so callers test isOpen before writing.
 */
#include "content/ContentTransaction.h"

#include "storage/DBalSqlite3.h"

ContentTransaction::ContentTransaction (appdatabase::DBalSqlite3& layerToWrite, BusyRetry retryToUse)
    : layer (layerToWrite)
    , retry (retryToUse)
{
    // At least one try, even with attempts at 0. The defaults sleep 249 times 20 ms, about 5 s.
    for (int attempt = 0; attempt < juce::jmax (1, retry.attempts); ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (retry.waitMs);

        transaction.emplace (layer);

        if (transaction->isOpen())
            return;

        transaction.reset();

        if (! isBusy())
            break;
    }

    juce::Logger::writeToLog ("Content database: a transaction could not begin");
}

ContentTransaction::~ContentTransaction() = default;

bool ContentTransaction::commit()
{
    if (! isOpen())
        return false;

    for (int attempt = 0; attempt < juce::jmax (1, retry.attempts); ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (retry.waitMs);

        // A commit refused as busy leaves SQLite's transaction open, so it can be tried again.
        if (transaction->commit())
            return true;

        if (! isBusy())
            break;
    }

    juce::Logger::writeToLog ("Content database: a commit failed; its changes are rolled back");
    transaction->rollBack();
    return false;
}

// The mask reduces extended codes to their primary one: SQLITE_BUSY_SNAPSHOT, 517, becomes 5,
// SQLITE_BUSY.
bool ContentTransaction::isBusy() const
{
    // The write lock is held (or was just refused), so no other writer of this process set the code.
    return layer.withConnection ([] (sqlite3* db)
                                 { return db != nullptr && (sqlite3_errcode (db) & 0xff) == SQLITE_BUSY; });
}
