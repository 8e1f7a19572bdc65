// Helpers of the storage tests that work on content databases: a named fixture opened with an entity
// index installed, raw SQL on the layer's connection, and threads waited for with a bound.
#pragma once

#include "CodecTestSupport.h"

#include "storage/DBalQueries.h"
#include "storage/SonoplateStorage.h"
#include "support/TempFolder.h"
#include "support/juce/ContentFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace storagetest
{
inline juce::File asFile (const std::filesystem::path& path)
{
    return juce::File (juce::String (path.string()));
}

// The ids of the presets, in order.
inline juce::StringArray idsOf (const appdatabase::request::SonoplateList& presets)
{
    juce::StringArray ids;

    for (const auto& preset : presets)
        ids.add (preset->id);

    return ids;
}

// The ids of the listed presets, in order; each listed preset's product and model as stored.
inline juce::StringArray idsOf (const appdatabase::request::ListedSonoplates& listed, appdatabase::DBalQueries* stored = nullptr)
{
    juce::StringArray ids;

    for (const auto& preset : listed)
    {
        ids.add (preset.id);

        if (stored != nullptr)
        {
            const auto whole = stored->getSonoplateById (preset.id);
            EXPECT_TRUE (whole != nullptr && whole->productId == preset.productId && whole->modelId == preset.modelId) << preset.id;
        }
    }

    return ids;
}

// Key, then the ids under it, in order: "Bass X: sp-anna-low sp-same-2 | ...".
inline juce::String describe (const appdatabase::request::SonoplateGroups& groups)
{
    juce::StringArray parts;

    for (const auto& [key, presets] : groups)
        parts.add (key + ": " + idsOf (presets).joinIntoString (" "));

    return parts.joinIntoString (" | ");
}

// Key, then the id of the group's first preset and the group's size: "Bass X: sp-anna-low (2) | ...".
inline juce::String describe (const appdatabase::request::SonoplateGroupHeads& heads)
{
    juce::StringArray parts;

    for (const auto& [key, head] : heads)
        parts.add (key + ": " + (head.first != nullptr ? head.first->id : juce::String ("(none)")) + " (" + juce::String (head.size) + ")");

    return parts.joinIntoString (" | ");
}

// The permission bits of a file or folder (not following a link).
inline int permissionsOf (const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int> (info.st_mode & 07777) : -1;
}

// The named fixture in a temporary folder, opened, with its entities in an installed index.
class NamedDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (testsupport::createNamedFixtureDatabase (file));
        open();
    }

    void TearDown() override
    {
        appdatabase::request::QueryBase::_cache = nullptr;
        db.reset();
    }

    void open()
    {
        db = std::make_unique<appdatabase::DBal> (file.getFullPathName().toRawUTF8());
        index.clear();
        testsupport::fillEntityIndex (index, *db);
        appdatabase::request::QueryBase::_cache = &index;
    }

    // The first column of the first row of sql on the layer's connection, or "error N".
    std::string text (const std::string& sql) const { return Connection::textOn (db->getHandle(), sql); }
    int exec (const std::string& sql) const { return sqlite3_exec (db->getHandle(), sql.c_str(), nullptr, nullptr, nullptr); }

    testsupport::TempFolder folder { "sonoplate-content" };
    juce::File file = asFile (folder.path() / "content.sqlite3");
    appdatabase::LocalEntityIndex index;
    std::unique_ptr<appdatabase::DBal> db;
};

// The storage facade on the named fixture, with a LocalEntityIndex filled from it and a
// LocalAccountIdentity (logged out).
class FacadeOnNamedDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (root.createDirectory());
        ASSERT_TRUE (testsupport::createNamedFixtureDatabase (databaseFile()));
        openStorage();
    }

    void TearDown() override { storage.reset(); }

    juce::File databaseFile() const { return root.getChildFile ("databaseV1.sqlite3"); }

    // A new storage on the root as it is now (the earlier one closed first).
    void openStorage()
    {
        storage.reset();
        index = nullptr;

        SonoplateStorage::Options options;
        options.account = account;
        options.openFile = openFile;
        options.makeCache = [this] (SettingsStorage&, const juce::File&, appdatabase::DBalQueries&)
        {
            auto made = std::make_unique<appdatabase::LocalEntityIndex>();
            index = made.get();
            return made;
        };

        storage = std::make_unique<SonoplateStorage> (root, options);
        ASSERT_NE (index, nullptr);
        testsupport::fillEntityIndex (*index, *storage->database);
    }

    // The first column of the first row of sql on the storage's connection, or "error N".
    std::string text (const std::string& sql) const { return Connection::textOn (storage->database->getHandle(), sql); }

    testsupport::TempFolder home { "sonoplate-facade" };
    juce::File root = asFile (home.path() / "SonoPlate");
    std::shared_ptr<LocalAccountIdentity> account = std::make_shared<LocalAccountIdentity>();
    checkedwrite::StreamOpener openFile; // what the storage writes its files through (null: the writer's own)
    appdatabase::LocalEntityIndex* index = nullptr; // owned by the storage
    std::unique_ptr<SonoplateStorage> storage;
};

// Polls condition until it holds or timeoutMs passed; whether it held.
template <typename Condition>
bool waitUntil (Condition&& condition, int timeoutMs = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}

// Runs each job on its own thread; true when all finished within timeoutMs. Threads that did not finish
// are left running (detached), so a deadlock fails the test instead of hanging it.
inline bool runConcurrently (const std::vector<std::function<void()>>& jobs, int timeoutMs = 60000)
{
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable finished;
        size_t done = 0;
    };

    auto shared = std::make_shared<Shared>();
    std::vector<std::thread> threads;

    for (const auto& job : jobs)
        threads.emplace_back ([shared, job]
                              {
                                  job();
                                  const std::lock_guard<std::mutex> guard (shared->mutex);
                                  ++shared->done;
                                  shared->finished.notify_all(); });

    std::unique_lock<std::mutex> lock (shared->mutex);
    const bool allDone = shared->finished.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&]
                                                    { return shared->done == jobs.size(); });
    lock.unlock();

    for (auto& thread : threads)
    {
        if (allDone)
            thread.join();
        else
            thread.detach();
    }

    return allDone;
}
} // namespace storagetest
