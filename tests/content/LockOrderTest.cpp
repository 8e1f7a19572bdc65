// The content refresh and a writer of this process take the storage write lock and the entity index's lock
// in one order, so neither waits for the other for ever.
#include "content/TransferTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace
{
using namespace transfertest;

// Polls until the condition holds or the bound passed; whether it held.
template <typename Condition>
bool waitFor (Condition&& condition, std::chrono::milliseconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;

        std::this_thread::yield();
    }

    return true;
}

class LockOrder : public TransferFixture
{
};

TEST_F (LockOrder, ARefreshAndATransactionThatReadsAPresetBothFinish)
{
    installFixture();
    ASSERT_TRUE (transfer());
    const auto presetId = publicContent().presets.front().id;
    auto& writeLock = db().getWriteLock();
    const auto bound = std::chrono::seconds (30);

    std::promise<void> transactionOpen;
    std::atomic<bool> presetRead { false };
    std::atomic<bool> refreshed { false };

    // A user's save: a transaction that reads the preset it is about to write.
    auto saver = std::async (std::launch::async, [&]
                             {
                                 SonoplateStorage::WriteTransaction transaction (db());
                                 transactionOpen.set_value();

                                 // The refresh now waits for this transaction, holding what it took first.
                                 waitFor ([&] { return writeLock.getNumWaitingWriters() > 0; }, bound);
                                 presetRead = db().getSonoplateById (presetId) != nullptr;
                                 transaction.commit(); });

    // A forced refresh writes every record again and rebuilds the index.
    auto refresh = std::async (std::launch::async, [&]
                               {
                                   transactionOpen.get_future().wait();
                                   refreshed = cache().UpdateDBAndInitBEs (true, nullptr, nullptr); });

    const bool saverDone = saver.wait_for (bound) == std::future_status::ready;
    const bool refreshDone = refresh.wait_for (bound) == std::future_status::ready;

    if (! (saverDone && refreshDone))
    {
        // Deadlocked threads can never be joined: end the process instead of hanging the suite.
        ADD_FAILURE() << "the refresh and the transaction wait for each other";
        std::fflush (nullptr);
        std::_Exit (1);
    }

    EXPECT_TRUE (presetRead);
    EXPECT_TRUE (refreshed);
    EXPECT_EQ (count ("sonoplate"), (int) publicContent().presets.size());
}
} // namespace
