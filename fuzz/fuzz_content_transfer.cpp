// links: sonoplate::content
// needs: graphics
// max_len: 41943041
// A cached content package into the content database through the program's transfer: the first byte
// picks the package, the rest is its text; the other five packages are empty documents. The model the
// validator reads, the database and the cache are made once; each input starts from empty tables and
// leaves its package empty again.
// The largest input is the choice byte and the largest package: the largest reply the content client
// takes (40 MiB), which is what a cached package holds.
#include "FuzzSupport.h"
#include "content/Cache.h"
#include "model/DataModel.h"
#include "model/ModelEnvironment.h"
#include "storage/ContentSchema.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
struct Transfer
{
    explicit Transfer (const juce::File& root)
        : database (root.getChildFile ("databaseV1.sqlite3").getFullPathName().toRawUTF8())
        , settings (root, 60000)
        , cache (settings, root, database)
    {
    }

    appdatabase::DBal database;
    SettingsStorage settings;
    Cache cache;
    juce::StringArray tables;
};

juce::SharedResourcePointer<DataModel>* model = nullptr;
Transfer* transfer = nullptr;

const juce::String emptyDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Result xmlns:a=\"urn:a\"/>";

juce::File packageFile (CacheStorage::XmlFileTypes type)
{
    return transfer->cache.storage.getXmlFolder().getChildFile (CacheStorage::xmlFileName (type));
}

void emptyTables()
{
    transfer->database.withConnection ([] (sqlite3* connection)
                                       {
                                           for (const auto& table : transfer->tables)
                                               sqlite3_exec (connection, ("DELETE FROM " + table).toRawUTF8(), nullptr, nullptr, nullptr);
                                           return 0; });
    BE_Product::clearProductMaps();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();
    const auto root = fuzzsupport::useTemporaryHome().getChildFile ("cache");

    ModelEnvironment environment;
    environment.cacheRoot = root.getChildFile ("model");
    environment.platformRoot = environment.cacheRoot;

    if (! root.createDirectory() || ! ModelEnvironment::install (environment))
        std::abort();

    model = new juce::SharedResourcePointer<DataModel>();

    if (! appdatabase::createContentDatabase (root.getChildFile ("databaseV1.sqlite3")))
        std::abort();

    transfer = new Transfer (root);

    if (! transfer->cache.storage.getXmlFolder().createDirectory())
        std::abort();

    for (int type = 0; type < 6; ++type)
        if (! packageFile (static_cast<CacheStorage::XmlFileTypes> (type)).replaceWithText (emptyDocument))
            std::abort();

    transfer->database.withConnection ([] (sqlite3* connection)
                                       {
                                           // Nothing here outlives the process: no waiting for the disk.
                                           sqlite3_exec (connection, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
                                           sqlite3_stmt* query = nullptr;
                                           sqlite3_prepare_v2 (connection, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'", -1, &query, nullptr);
                                           while (sqlite3_step (query) == SQLITE_ROW)
                                               transfer->tables.add (juce::String (reinterpret_cast<const char*> (sqlite3_column_text (query, 0))));
                                           sqlite3_finalize (query);
                                           return 0; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    const auto chosen = static_cast<CacheStorage::XmlFileTypes> (data[0] % 6);
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data + 1), static_cast<int> (size - 1));

    if (! packageFile (chosen).replaceWithText (text))
        std::abort();

    transfer->cache.UpdateDatabaseFromCachedXmlFiles (true, nullptr, nullptr);

    if (! packageFile (chosen).replaceWithText (emptyDocument))
        std::abort();

    emptyTables();
    return 0;
}
