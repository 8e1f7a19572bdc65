// The transaction the content writers hold around a file's records (and a product's effect list), with a
// bounded wait for a database that another process keeps busy.
#pragma once

#include "storage/WriteTransaction.h"

#include <optional>

namespace appdatabase
{
class DBalSqlite3;
}

struct BusyRetry
{
    int waitMs = 20;
    int attempts = 250; // 5 s in all: a busy database must not hold the content thread and the index lock
};

/*  Opened through the storage, so other writers of this process wait for its commit instead of joining it.
    Begin and commit are tried again while the database answers busy, at most attempts times, waitMs
    apart; a transaction that cannot commit is rolled back. Nested in an open transaction of the same
    thread it is a savepoint of that one. */
class ContentTransaction
{
public:
    ContentTransaction (appdatabase::DBalSqlite3& layer, BusyRetry retry);
    ~ContentTransaction();

    bool isOpen() const noexcept { return transaction.has_value() && transaction->isOpen(); }

    // True when committed; false (everything since the begin rolled back) when it could not be.
    bool commit();

private:
    bool isBusy() const;

    appdatabase::DBalSqlite3& layer;
    const BusyRetry retry;
    std::optional<appdatabase::ScopedWriteTransaction> transaction;

    JUCE_DECLARE_NON_COPYABLE (ContentTransaction)
};
