/*
 * Runs queries on several threads while another thread replaces the layer's connection by
 * encrypting, decrypting or reopening the file. Reader threads loop until the replacing thread
 * sets a shared stop flag, and count wrong answers in atomics that are checked after all jobs have
 * ended. The content is fixed, so the right count is known in advance and a read that mixed two
 * connections or two bindings would show up as another number.
 */
#include "CodecTestSupport.h"
#include "StorageTestSupport.h"

#include "storage/DBalSqlite3.h"
#include "storage/PageCipher.h"
#include "storage/PageKey.h"
#include "storage/QueryBase.h"

namespace
{
using appdatabase::request::QueryBase;

class CountNotes : public QueryBase
{
public:
    explicit CountNotes (appdatabase::DBalSqlite3& layer)
        : QueryBase (layer, "SELECT count(*) FROM notes WHERE body LIKE ?1")
    {
    }

    // Every count the statement gave: one value, or none on an inert statement.
    std::vector<int> operator() (const juce::String& pattern)
    {
        // count(*) gives one row even when nothing matches, so an empty vector means an inert
        // statement and not a count of 0.
        return readRows ([&]
                         { bindString (pattern, 1); },
                         [this]
                         { return columnInt (0); });
    }
};

// Two objects of the same query give two statements: readers can compete for one statement and
// also run different ones side by side.
class ThreadedLayer : public appdatabase::DBalSqlite3
{
public:
    explicit ThreadedLayer (const std::filesystem::path& file)
        : DBalSqlite3 (file.c_str())
    {
    }

    CountNotes countNotes { *this };
    CountNotes countMoreNotes { *this };
};

TEST (DBalThreads, ReadsRunWhollyOnTheOldOrTheNewConnectionWhileAnotherThreadEncrypts)
{
    testsupport::TempFolder folder ("sonoplate-dbal-threads");
    const auto path = folder.path() / "threads.db";
    storagetest::fillContent (storagetest::Connection (path), 300);

    ThreadedLayer layer (path);
    ASSERT_EQ (std::vector<int> { 300 }, layer.countNotes ("%"));

    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };
    std::atomic<int> empty { 0 };
    std::atomic<int> wrong { 0 };
    std::atomic<bool> encrypted { false };
    std::vector<std::function<void()>> jobs;

    // The jobs take reader by value, because the loop variable is gone when they run. Readers 0
    // and 2 share one query object, 1 and 3 the other.
    for (int reader = 0; reader < 4; ++reader)
        jobs.push_back ([&, reader]
                        {
                            auto& query = reader % 2 == 0 ? layer.countNotes : layer.countMoreNotes;

                            // Runs until stop, but at least 200 rounds even if the replacing job
                            // finishes first. Four readers thus make the 800 reads expected below.
                            for (int i = 0; ! stop || i < 200; ++i)
                            {
                                // The pattern alternates between one that matches all 300 notes
                                // and one that matches 100. If another reader's binding slipped in
                                // on the shared statement, the count would be 100 in place of 300,
                                // or the reverse.
                                const auto counts = query (i % 2 == 0 ? "%" : "001%");
                                const int expected = i % 2 == 0 ? 300 : 100;

                                if (counts.empty())
                                    ++empty;
                                else if (counts != std::vector<int> { expected })
                                    ++wrong;

                                ++reads;
                            } });

    jobs.push_back ([&]
                    {
                        // The only call here that finds the file clear, so its result is kept and
                        // checked after the run.
                        encrypted = layer.encrypt();

                        // Each call replaces the connection again and prepares every statement anew.
                        for (int i = 0; i < 10; ++i)
                        {
                            layer.openEncrypted();
                            layer.encrypt();
                        }

                        // Set last, after all replacements. The readers have no other way out of
                        // their loops, so this job must reach it.
                        stop = true; });

    ASSERT_TRUE (storagetest::runConcurrently (jobs));
    EXPECT_TRUE (encrypted.load());
    EXPECT_EQ (0, wrong.load());
    EXPECT_EQ (0, empty.load()); // the probe succeeds on every connection here, so no read finds its statement inert
    EXPECT_GE (reads.load(), 800);

    EXPECT_EQ (std::vector<int> { 300 }, layer.countNotes ("%"));
    const auto bytes = storagetest::readBytes (path);
    EXPECT_TRUE (storage::PageCipher::hasFileMarker (bytes.data()));
    EXPECT_FALSE (storagetest::containsText (bytes, storagetest::secretText));
}

TEST (DBalThreads, QueryObjectsComeAndGoWhileTheConnectionIsReplaced)
{
    testsupport::TempFolder folder ("sonoplate-dbal-register");
    const auto path = folder.path() / "register.db";
    storagetest::fillContent (storagetest::Connection (path, storage::configuredPageKey()), 20);

    // A layer without query members of its own: the queries registered on it are those the threads
    // make.
    appdatabase::DBalSqlite3 layer (path.c_str());
    std::atomic<bool> stop { false };
    std::atomic<int> wrong { 0 };

    auto comeAndGo = [&]
    {
        for (int i = 0; ! stop || i < 100; ++i)
        {
            CountNotes query (layer);

            // An empty result counts as wrong here too, so a query made in the middle of a
            // replacement must still come out prepared.
            if (query ("%") != std::vector<int> { 20 })
                ++wrong;
        }
    };

    auto replace = [&]
    {
        for (int i = 0; i < 20; ++i)
            if (layer.openEncrypted() == nullptr)
                ++wrong;

        stop = true;
    };

    // The same callable runs on two threads; its loop counter and query are local to each, and
    // only the layer and the atomics are shared.
    ASSERT_TRUE (storagetest::runConcurrently ({ comeAndGo, comeAndGo, replace }));
    EXPECT_EQ (0, wrong.load());
    // Each query has to leave the register when it is destroyed; one left behind would be a
    // pointer to a dead object.
    EXPECT_TRUE (layer.getRegisteredQueries().empty());
}
} // namespace

TEST (DBalThreads, ReadsDuringADecryptCompleteOnOneConnectionOrGetNothing)
{
    testsupport::TempFolder folder ("sonoplate-dbal-decrypt-threads");
    const auto path = folder.path() / "threads.db";
    storagetest::fillContent (storagetest::Connection (path, storage::configuredPageKey()), 300);

    ThreadedLayer layer (path);
    ASSERT_EQ (std::vector<int> { 300 }, layer.countNotes ("%"));

    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };
    std::atomic<int> wrong { 0 };
    std::atomic<bool> decrypted { false };
    std::vector<std::function<void()>> jobs;

    for (int reader = 0; reader < 4; ++reader)
        jobs.push_back ([&, reader]
                        {
                            auto& query = reader % 2 == 0 ? layer.countNotes : layer.countMoreNotes;

                            for (int i = 0; ! stop || i < 100; ++i)
                            {
                                const auto counts = query ("%");

                                // Unlike during encrypt, a read may find no usable statement here
                                // and return nothing. What it does return has to be the full
                                // count.
                                if (! counts.empty() && counts != std::vector<int> { 300 })
                                    ++wrong;

                                ++reads;
                            } });

    jobs.push_back ([&]
                    {
                        decrypted = layer.decrypt();

                        // Each round ends with decrypt, so the file is clear when the job is done,
                        // as the last check of the test expects.
                        for (int i = 0; i < 5; ++i)
                        {
                            layer.encrypt();
                            layer.decrypt();
                        }

                        stop = true; });

    ASSERT_TRUE (storagetest::runConcurrently (jobs));
    EXPECT_TRUE (decrypted.load());
    EXPECT_EQ (0, wrong.load());
    // Four readers with at least 100 rounds each; empty reads are counted as well.
    EXPECT_GE (reads.load(), 400);
    EXPECT_EQ (std::vector<int> { 300 }, layer.countNotes ("%"));
    EXPECT_FALSE (storage::PageCipher::hasFileMarker (storagetest::readBytes (path).data()));
}
