/*
 * Builds the content database in two settings: a brand-new encrypted file, and the index upkeep of
 * one already open. Both take their index list from contentIndices and word each statement through
 * createIndexSql, so a new entry there reaches new and existing databases alike. Creation uses a
 * raw sqlite3 handle of its own that is closed before returning, while upkeep goes through the
 * caller's DBalSqlite3 layer. The table definitions run at creation only; upkeep adds no column to
 * an existing database.
 */
#include "storage/ContentSchema.h"

#include "storage/DBalSqlite3.h"
#include "storage/PageCodec.h"
#include "storage/PageKey.h"

#include <sqlite3.h>

#include <openssl/crypto.h>

namespace appdatabase
{
namespace
{
// Conflict targets are primary keys. No foreign keys: user presets carry product -1 and the creator
// "local" without rows of their own. Text and time columns take no default (NULL reads as empty).
constexpr const char* schemaSql = R"sql(
CREATE TABLE databaseInfo (
    version INTEGER NOT NULL
);
INSERT INTO databaseInfo (version) VALUES (1);
CREATE TABLE sonoplate (
    id TEXT NOT NULL PRIMARY KEY,
    creatorId TEXT,
    effectId INTEGER,
    productId INTEGER,
    modelId INTEGER,
    sonoplateEffectName TEXT,
    name TEXT,
    description TEXT,
    youtubeId TEXT,
    videoHeadline TEXT,
    videoDescription TEXT,
    soundcloudId TEXT,
    soundcloudType TEXT,
    segment TEXT,
    isFavorite INTEGER DEFAULT 0,
    isFeatured INTEGER DEFAULT 0,
    isUser INTEGER DEFAULT 0,
    data BLOB,
    version INTEGER DEFAULT 1,
    isSynced INTEGER DEFAULT 0,
    cloudId TEXT,
    readPermission INTEGER DEFAULT 1,
    created TEXT,
    updated TEXT
);
CREATE TABLE artist (
    creatorId TEXT NOT NULL PRIMARY KEY,
    name TEXT,
    description TEXT,
    urlWebsite TEXT,
    urlImageMain TEXT,
    locationImageMain TEXT,
    canBeEdited INTEGER DEFAULT 0,
    created TEXT,
    updated TEXT,
    graphicsUpdated TEXT
);
CREATE TABLE product (
    cmsId INTEGER NOT NULL PRIMARY KEY,
    productTypeId INTEGER,
    selectTypeId INTEGER,
    name TEXT,
    description TEXT,
    urlWebsite TEXT,
    urlImageProductPancakeListUpdate TEXT,
    urlImageProductListUpdate TEXT,
    locationImageProductPancakeListUpdate TEXT,
    locationImageProductListUpdate TEXT,
    canBeEdited INTEGER DEFAULT 0,
    isMultiEffectVersionProduct INTEGER DEFAULT 0,
    created TEXT,
    updated TEXT,
    graphicsUpdated TEXT
);
CREATE TABLE effect (
    cmsId INTEGER NOT NULL PRIMARY KEY,
    name TEXT,
    description TEXT,
    urlImageCircle TEXT,
    urlImageIcon TEXT,
    urlImageBeamButton TEXT,
    urlImageEffectIconUpdate TEXT,
    urlImagePancakeEffectIconUpdate TEXT,
    locationImageCircle TEXT,
    locationImageIcon TEXT,
    locationImageBeamButton TEXT,
    locationImageEffectIconUpdate TEXT,
    locationImagePancakeEffectIconUpdate TEXT,
    canBeEdited INTEGER DEFAULT 0,
    created TEXT,
    updated TEXT,
    graphicsUpdated TEXT
);
CREATE TABLE productType (
    cmsId INTEGER NOT NULL PRIMARY KEY,
    name TEXT,
    description TEXT,
    urlImageBeamButtonOverlay TEXT,
    urlImageSendButtonOverlay TEXT,
    locationImageBeamButtonOverlay TEXT,
    locationImageSendButtonOverlay TEXT,
    created TEXT,
    updated TEXT,
    graphicsUpdated TEXT
);
CREATE TABLE selectType (
    cmsId INTEGER NOT NULL PRIMARY KEY,
    name TEXT,
    description TEXT,
    urlImage TEXT,
    locationImage TEXT,
    created TEXT,
    updated TEXT,
    graphicsUpdated TEXT
);
CREATE TABLE joinProductEffect (
    effectId INTEGER,
    productId INTEGER
);
)sql";

// Runs tables, version row and indices as one script in one transaction. sqlite3_exec stops at the
// first failing statement, before COMMIT, and closing the connection then rolls the open
// transaction back.
bool runSchema (sqlite3* db)
{
    auto sql = juce::String ("BEGIN;") + schemaSql;

    for (const auto& index : contentIndices)
        sql << createIndexSql (index) << ";\n";

    sql << "COMMIT;";
    return sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, nullptr) == SQLITE_OK;
}
} // namespace

// The text carries no closing semicolon: runSchema adds one to join statements, upkeep runs each
// alone. The IDXSpFavorite entry gives "CREATE INDEX IF NOT EXISTS IDXSpFavorite ON
// sonoplate(isFavorite)".
juce::String createIndexSql (const ContentIndex& index)
{
    const auto sql = juce::String ("CREATE INDEX IF NOT EXISTS ") + index.name + " ON " + index.table + "(" + index.columns + ")";
    return index.where != nullptr ? sql + " WHERE " + index.where : sql;
}

void maintainContentIndices (DBalSqlite3& layer)
{
    const ScopedStorageWriteLock writing (layer.getWriteLock());

    // IF NOT EXISTS compares names only, so an entry whose columns change under its old name keeps
    // the old index in existing databases; a changed index needs a new name.
    for (const auto& index : contentIndices)
        layer.execute (createIndexSql (index).toRawUTF8());

    for (const auto* name : obsoleteContentIndices)
        layer.execute ((juce::String ("DROP INDEX IF EXISTS ") + name).toRawUTF8());
}

bool createContentDatabase (const juce::File& file)
{
    // SQLite opens an empty name as a temporary database, which would report success without
    // leaving a file.
    if (file.exists() || file.getFullPathName().isEmpty())
        return false;

    auto key = storage::configuredPageKey();
    sqlite3* db = nullptr;
    // The order matters: the key must be set before the schema writes the first page, and each
    // step runs only if the one before succeeded.
    bool created = sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, storage::pagecodec::vfsName()) == SQLITE_OK
                   && storage::pagecodec::key (db, "main", key.data(), (int) key.size()) == SQLITE_OK
                   && runSchema (db);

    // Reached on success and failure alike, as the chain above never returns early.
    OPENSSL_cleanse (key.data(), key.size());

    // A failed open can still leave a handle to release, and closing null does nothing. Closing
    // comes before the deletion below because Windows refuses to delete an open file.
    if (sqlite3_close (db) != SQLITE_OK)
        created = false;

    if (! created)
    {
        file.deleteFile();
        // SQLite's rollback journal is named after the database, "x.db" giving "x.db-journal"; one
        // left behind could be taken for the journal of a later file of that name.
        file.getSiblingFile (file.getFileName() + "-journal").deleteFile();
    }

    return created;
}
} // namespace appdatabase
