// Helpers of the content tests: the named fixture database opened beside a settings file and the cache
// folders in a temporary folder, with a content cache built on them.
#pragma once

#include "content/Cache.h"
#include "contentfixture/ContentFixture.h"
#include "storage/ContentSchema.h"
#include "storage/TimeText.h"
#include "support/TempFolder.h"
#include "support/content/LoopbackContentService.h"
#include "support/juce/ContentFixture.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>

namespace contenttest
{
namespace fx = testsupport::fixture;

inline juce::File asFile (const std::filesystem::path& path)
{
    return juce::File (juce::String (path.string()));
}

// The picture paths the loopback service serves, below its picture base, in the fixture's order: every
// name form of the picture download's rule is among them.
inline const juce::StringArray& knownPictures()
{
    static const juce::StringArray pictures = []
    {
        juce::StringArray relative;

        for (const auto& address : contentfixture::pictureAddresses (contentfixture::buildPublicContent()))
            relative.add (address.substring (juce::String (contentfixture::pictureBase).length()));

        return relative;
    }();

    return pictures;
}

// Points the settings at the loopback service and gives the options of a cache that may reach it over
// plain http, with small limits.
inline CacheOptions pointAtLoopback (SettingsStorage& settings, const testsupport::LoopbackContentService& service)
{
    settings.SetSetting (SettingsStorage::settingsKeyWebserver, service.getHost());
    settings.SetSetting (SettingsStorage::settingsKeyWebservice, service.getServicePath().substring (1));

    CacheOptions options;
    options.allowLoopbackHttp = true;
    options.maximumReplyBytes = 4 * 1024 * 1024;
    options.replyTimeoutMs = 20000;
    options.maximumPictureBytes = 1024 * 1024;
    options.pictureTimeoutMs = 20000;
    return options;
}

class ContentDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (testsupport::createNamedFixtureDatabase (databaseFile));
        open();
    }

    void TearDown() override
    {
        cache.reset();
        settings.reset();
        db.reset();
        BE_Product::clearProductMaps();
    }

    void open() { db = std::make_unique<appdatabase::DBal> (databaseFile.getFullPathName().toRawUTF8()); }

    // The named database replaced by a new one without rows.
    void useEmptyDatabase()
    {
        cache.reset();
        db.reset();
        databaseFile.deleteFile();
        ASSERT_TRUE (appdatabase::createContentDatabase (databaseFile));
        open();
    }

    int exec (const juce::String& sql) const { return db->execute (sql.toRawUTF8()); }

    // The first column of the first row of sql, as text.
    juce::String text (const juce::String& sql) const
    {
        return db->withConnection ([&sql] (sqlite3* connection)
                                   {
                                       sqlite3_stmt* statement = nullptr;
                                       juce::String value = "error";

                                       if (sqlite3_prepare_v2 (connection, sql.toRawUTF8(), -1, &statement, nullptr) == SQLITE_OK)
                                       {
                                           const auto step = sqlite3_step (statement);
                                           value = step == SQLITE_ROW ? juce::String::fromUTF8 ((const char*) sqlite3_column_text (statement, 0))
                                                                      : (step == SQLITE_DONE ? "no row" : "error");
                                       }

                                       sqlite3_finalize (statement);
                                       return value; });
    }

    // A cache on the database with the settings as they are (a test may set some first).
    Cache& makeCache (CacheOptions options = {})
    {
        cache.reset();

        if (settings == nullptr)
            settings = std::make_unique<SettingsStorage> (root, 60000);

        cache = std::make_unique<Cache> (*settings, root, *db, options);
        return *cache;
    }

    // A cache that asks the loopback service (plain http allowed) with small limits.
    Cache& makeLoopbackCache (const testsupport::LoopbackContentService& service) { return makeCache (pointAtLoopback (getSettings(), service)); }

    SettingsStorage& getSettings()
    {
        if (settings == nullptr)
            settings = std::make_unique<SettingsStorage> (root, 60000);

        return *settings;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder folder { "sonoplate-content" };
    juce::File root = asFile (folder.path());
    juce::File databaseFile = root.getChildFile ("content.sqlite3");
    std::unique_ptr<appdatabase::DBal> db;
    std::unique_ptr<SettingsStorage> settings;
    std::unique_ptr<Cache> cache;
};
} // namespace contenttest
