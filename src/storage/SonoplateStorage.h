// The storage facade: settings file, content cache folders, the content database written from the
// program's resources on a first start and opened, the account identity and the library's selection.
#pragma once

#include "storage/AccountIdentity.h"
#include "storage/CacheStorage.h"
#include "storage/DBalQueries.h"
#include "storage/EntityLookup.h"
#include "storage/RequestFilters.h"
#include "storage/SettingsStorage.h"
#include "storage/ShippedDatabase.h"

#include <functional>
#include <memory>

// What the program hands the storage. Every field may stay empty: the storage then carries no database
// resources, uses a LocalAccountIdentity and a LocalEntityIndex, and saves settings after 3000 ms.
struct SonoplateStorageOptions
{
    // The program's embedded resources (BinaryData::getNamedResource in the application).
    appdatabase::NamedResourceLookup embeddedResources;

    // Stands for the cloud account wherever the storage needs the creator id.
    std::shared_ptr<AccountIdentity> account;

    // Makes the entity lookup the storage owns (the content cache in the program); called once, with the
    // settings and the cache root, before the database is written or opened. A null result counts as
    // no factory.
    std::function<std::unique_ptr<appdatabase::EntityLookup> (SettingsStorage&, const juce::File& cacheRoot)> makeCache;

    int settingsSaveDelayMs = 3000;
};

/*  Built and destroyed on the message thread, before the content threads start and after they stopped.
    Construction: settings, cache folders and the entity lookup, BE_Base::imageDir, the database file
    written from the resources when missing (a 0-byte file counts as missing) with the migration of a
    version-0 database, the account, the database opened, QueryBase::_cache set, one warm-up read.
    Destruction runs in the reverse order; settings are saved last. */
class SonoplateStorage
{
public:
    using Options = SonoplateStorageOptions;

    static const juce::String filename; // "database"
    static const juce::String currentVersion; // "V1"
    static const juce::String filenameSuffix; // "sqlite3"
    static const juce::String dbSegmentBaseName; // "dbsegmenta"
    static const juce::String backupDefaultAddition; // "backup"

    // cacheRoot: CacheStorage::getCacheStorageRoot() in the program.
    explicit SonoplateStorage (juce::File cacheRoot, Options options = {});
    virtual ~SonoplateStorage();

    SettingsStorage settings;
    CacheStorage cacheStorage;
    std::unique_ptr<appdatabase::EntityLookup> cache; // never null
    juce::File databaseFile;
    juce::File cacheRoot;
    std::shared_ptr<AccountIdentity> userAccount; // never null; stands for the cloud storage's account too
    mutable juce::CriticalSection selectedSonoplateLock; // held by whoever changes selectedSonoplate
    BE_Sonoplate::Ptr selectedSonoplate;
    BE_Artist::Ptr selectedArtist;
    BE_Product::Ptr selectedProduct;
    BE_Effect::Ptr selectedEffect;
    appdatabase::RequestFilters requestFilters;
    std::unique_ptr<appdatabase::DBal> database; // never null

    // The selected preset as a counted copy, taken under selectedSonoplateLock: the content and device
    // threads read it this way, never through the member itself.
    BE_Sonoplate::Ptr getSelectedSonoplate() const;

    // When a preset is selected, selects it again by its id (the selection becomes null when its row is
    // gone); nothing when none is selected.
    void refreshSelectedSonoplate();

    // Records location as the main image of the artist with the creator id; the result is not reported.
    void updateArtistImage (const juce::String& creatorId, const juce::String& location);

    // The previous generation's file name in the cache root, and where a migrated one is moved.
    static juce::File previousDatabaseFile (const juce::File& cacheRoot);
    static juce::File migratedPreviousDatabaseFile (const juce::File& cacheRoot);

    // Copies the user presets of the previous generation's database into database (a fresh content
    // database) and, when the copy succeeded, moves the old file to its ".bak" name. Whether it copied.
    static bool migrateVersionZeroDatabase (const juce::File& database, const juce::File& previous);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonoplateStorage)
};
