// The storage write lock that every writer of the content database takes, and the scoped write
// transaction that holds it from its begin to its commit or roll-back.
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace appdatabase
{
class DBalSqlite3;

/*  One connection serves every thread, and a transaction belongs to the connection, not to a thread:
    a write from another thread while a transaction is open would join it and be rolled back with it.
    So every writer holds this lock (the query objects' writes, raw SQL through the layer, the layer's
    re-preparation), and a transaction holds it throughout. Recursive: a thread that holds it may write
    and nest transactions. It is always the first lock taken: before the entity index's lock (a writer
    that rewrites the index with the database takes this one first, and a transaction may read presets,
    whose entities come from the index), the connection lock and any query object's lock. */
class StorageWriteLock
{
public:
    StorageWriteLock() = default;

    void enter() const noexcept;
    void exit() const noexcept;

    // Writers blocked in enter() right now: a long transaction can see a user's save waiting.
    int getNumWaitingWriters() const noexcept { return waiting.load(); }

private:
    juce::CriticalSection lock;
    mutable std::atomic<int> waiting { 0 };

    JUCE_DECLARE_NON_COPYABLE (StorageWriteLock)
};

using ScopedStorageWriteLock = juce::GenericScopedLock<StorageWriteLock>;

/*  Begins a transaction on the layer's connection holding the layer's write lock, which it keeps until
    it is destroyed: writers on other threads wait for the commit or the roll-back instead of joining
    it. A transaction that is still open when it is destroyed is rolled back. Transactions of one thread
    nest (each one is a savepoint of the outer one). */
class ScopedWriteTransaction
{
public:
    explicit ScopedWriteTransaction (DBalSqlite3& layer);
    ~ScopedWriteTransaction();

    // Begun, and neither committed nor rolled back yet.
    bool isOpen() const noexcept { return open; }

    // True when the changes are committed (or merged into the outer transaction). A commit that fails
    // (the file busy in another process, say) leaves the transaction open: commit may be called again,
    // or rollBack.
    bool commit();

    // Discards every change made since the begin; true when that succeeded. An outermost transaction
    // whose emptied savepoint cannot be released (that too is a commit, which a busy file refuses) ends
    // in a full roll-back: the connection never stays inside a transaction later writes would join.
    bool rollBack();

private:
    DBalSqlite3& layer;
    ScopedStorageWriteLock holding;
    bool outermost = false; // no transaction was open on the connection at the begin
    bool open = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedWriteTransaction)
};
} // namespace appdatabase
