// Fixtures of the database-transfer tests: the shared model on an empty content database whose entity
// lookup is the content cache (as the program wires it), the cache files written by the test, a recording
// progress receiver, and small documents made from record texts.
#pragma once

#include "content/Cache.h"
#include "contentfixture/ContentFixture.h"
#include "support/juce/DataModelFixture.h"
#include "storage/CodecTestSupport.h"
#include "storage/ContentSchema.h"
#include "support/content/ContentTransfer.h"
#include "validation/SonoplateValidator.h"

#include <gtest/gtest.h>

#include <memory>

namespace transfertest
{
class RecordingReceiver : public ProgressReceiver
{
public:
    RecordingReceiver()
        : ProgressReceiver (10)
    {
    }

    void onProgressUpdate (float, juce::String text) override { texts.add (text); }

    juce::StringArray texts;
};

// <tag>text</tag>
inline juce::String element (const juce::String& tag, const juce::String& text)
{
    return "<" + tag + ">" + text + "</" + tag + ">";
}

// A result document whose root holds the given children.
inline juce::String document (const juce::String& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Result xmlns:a=\"urn:a\" xmlns:b=\"urn:b\">" + children + "</Result>";
}

inline std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    auto root = juce::parseXML (text);
    EXPECT_NE (root, nullptr) << text;
    return root;
}

// The fixture's public content, made once per test program.
inline const contentfixture::Content& publicContent()
{
    static const auto content = contentfixture::buildPublicContent();
    return content;
}

class TransferFixture : public modeltests::DataModelFixture
{
protected:
    void SetUp() override
    {
        DataModelFixture::SetUp();
        ASSERT_TRUE (environment.cacheRoot.createDirectory().wasOk());
        ASSERT_TRUE (appdatabase::createContentDatabase (environment.cacheRoot.getChildFile ("databaseV1.sqlite3")));

        // The content cache without a service: these tests run the cache's operations themselves.
        environment.contentHook = { [this] (SettingsStorage& settings, const juce::File& root, appdatabase::DBalQueries& database)
                                    {
                                        CacheOptions options;
                                        options.busyRetry = busyRetry;
                                        options.largestPackageBytes = largestPackageBytes;
                                        return std::make_unique<Cache> (settings, root, database, options);
                                    },
                                    [] (DataModel&) -> std::unique_ptr<ContentService>
                                    { return nullptr; } };
    }

    void TearDown() override
    {
        validatorHolder.reset();
        DataModelFixture::TearDown();
        BE_Product::clearProductMaps();
    }

    Cache& cache() { return dynamic_cast<Cache&> (*model().storage.cache); }
    appdatabase::DBalQueries& db() { return *model().storage.database; }

    // The shared validator, held from the first call to the end of the test so its rows outlive a run.
    SonoplateValidator& validator()
    {
        model();

        if (validatorHolder == nullptr)
            validatorHolder = std::make_unique<juce::SharedResourcePointer<SonoplateValidator>>();

        return validatorHolder->get();
    }

    void installFixture (const juce::File& folder = testsupport::LoopbackContentService::publicFixtureFolder())
    {
        ASSERT_TRUE (testsupport::installFixtureDocuments (folder, cache().storage));
    }

    juce::File cacheFile (CacheStorage::XmlFileTypes type) { return cache().storage.getXmlFolder().getChildFile (CacheStorage::xmlFileName (type)); }

    void writeCacheFile (CacheStorage::XmlFileTypes type, const juce::String& text) { ASSERT_TRUE (cacheFile (type).replaceWithText (text)); }

    // Every cache file an empty result document.
    void installEmptyDocuments()
    {
        for (int type = 0; type < 6; ++type)
            writeCacheFile ((CacheStorage::XmlFileTypes) type, document ({}));
    }

    bool transfer (bool forced = false, ProgressReceiver* receiver = nullptr, juce::Thread* thread = nullptr)
    {
        validator();
        return cache().UpdateDatabaseFromCachedXmlFiles (forced, thread, receiver);
    }

    // The first column of the first row of sql, as text ("error N" when it fails).
    juce::String text (const juce::String& sql)
    {
        return db().withConnection ([&sql] (sqlite3* connection)
                                    { return juce::String (storagetest::Connection::textOn (connection, sql.toStdString())); });
    }

    int count (const juce::String& table) { return text ("SELECT count(*) FROM " + table).getIntValue(); }

    // Every row of a table as one text, to see whether anything in it changed.
    juce::String snapshot (const juce::String& table)
    {
        return text ("SELECT group_concat(row, '|') FROM (SELECT quote(cmsId) || ',' || quote(name) || ',' || quote(description) || ',' || quote(created) || ',' || "
                     "quote(updated) || ',' || quote(graphicsUpdated) AS row FROM "
                     + table + " ORDER BY cmsId)");
    }

    int totalChanges()
    {
        return db().withConnection ([] (sqlite3* connection)
                                    { return sqlite3_total_changes (connection); });
    }

    BusyRetry busyRetry { 1, 5 };
    juce::int64 largestPackageBytes = appdatabase::largestContentPackageBytes; // set before the model is made

private:
    std::unique_ptr<juce::SharedResourcePointer<SonoplateValidator>> validatorHolder;
};
} // namespace transfertest
