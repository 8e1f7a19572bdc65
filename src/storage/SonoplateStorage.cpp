#include "storage/SonoplateStorage.h"

#include "storage/ProgramFolders.h"

#include <cstdio>
#include <utility>

const juce::String SonoplateStorage::filename { "database" };
const juce::String SonoplateStorage::currentVersion { "V1" };
const juce::String SonoplateStorage::filenameSuffix { "sqlite3" };
const juce::String SonoplateStorage::dbSegmentBaseName { appdatabase::dbSegmentBaseName };
const juce::String SonoplateStorage::backupDefaultAddition { "backup" };

namespace
{
// The id the warm-up read asks for: it reads the preset table once before the user's first query.
constexpr const char* warmUpPresetId = "13125";

std::unique_ptr<appdatabase::EntityLookup> makeCache (const SonoplateStorageOptions& options,
                                                      SettingsStorage& settings,
                                                      const juce::File& cacheRoot,
                                                      appdatabase::DBalQueries& database)
{
    std::unique_ptr<appdatabase::EntityLookup> made;

    if (options.makeCache != nullptr)
        made = options.makeCache (settings, cacheRoot, database);

    if (made == nullptr)
        made = std::make_unique<appdatabase::LocalEntityIndex>();

    return made;
}

// The settings' folder, made (its user's alone) when it is not the cache root, which the cache storage
// makes.
juce::File settingsFolderOf (const juce::File& cacheRoot, const SonoplateStorageOptions& options)
{
    if (options.settingsFolder == juce::File() || options.settingsFolder == cacheRoot)
        return cacheRoot;

    ProgramFolders::makeOwnerOnlyFolder (options.settingsFolder);
    return options.settingsFolder;
}

bool execute (sqlite3* db, const char* sql)
{
    return sqlite3_exec (db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The path goes in as a bound value: no quoting, whatever characters it holds. Attached files are read
// in the clear.
bool attachPrevious (sqlite3* db, const juce::File& previous)
{
    sqlite3_stmt* statement = nullptr;
    bool attached = sqlite3_prepare_v2 (db, "ATTACH DATABASE ?1 AS dbV0", -1, &statement, nullptr) == SQLITE_OK;

    if (attached)
    {
        const auto path = previous.getFullPathName();
        sqlite3_bind_text (statement, 1, path.toRawUTF8(), (int) path.getNumBytesAsUTF8(), SQLITE_TRANSIENT);
        attached = sqlite3_step (statement) == SQLITE_DONE;
    }

    sqlite3_finalize (statement);
    return attached;
}
} // namespace

juce::File SonoplateStorage::previousDatabaseFile (const juce::File& root)
{
    return root.getChildFile (filename + "." + filenameSuffix);
}

juce::File SonoplateStorage::migratedPreviousDatabaseFile (const juce::File& root)
{
    return root.getChildFile (filename + "." + filenameSuffix + ".bak");
}

bool SonoplateStorage::migrateVersionZeroDatabase (const juce::File& databaseToFill, const juce::File& previous)
{
    bool copied = false;

    {
        appdatabase::DBal migration (databaseToFill.getFullPathName().toRawUTF8());

        copied = migration.withConnection (
            [&previous] (sqlite3* db)
            {
                // Each step only when the one before succeeded; closing the connection ends the
                // attachment and drops the temporary table.
                return attachPrevious (db, previous)
                       && execute (db, "CREATE TEMP TABLE model_to_cms(model INTEGER, product INTEGER, effect INTEGER) ")
                       && execute (db,
                                   "INSERT INTO temp.model_to_cms (model, product, effect) "
                                   "SELECT modelId, productId, effectId FROM main.sonoplate WHERE modelId NOT IN (14, 29) GROUP BY modelId ")
                       && execute (db,
                                   "INSERT INTO sonoplate (id, creatorId, effectId, productId, modelId, sonoplateEffectName, name, description, data, isUser, created, updated) "
                                   "SELECT id, userId, j.effect, j.product, modelId, e.name, dbV0.userSonoplates.name, dbV0.userSonoplates.description, data, 1, "
                                   "creationDate, updateDate "
                                   "FROM dbV0.userSonoplates JOIN temp.model_to_cms AS j ON j.model=modelId JOIN effect AS e ON e.cmsId=j.effect");
            });
    }

    if (copied)
        std::rename (previous.getFullPathName().toRawUTF8(), previous.getSiblingFile (previous.getFileName() + ".bak").getFullPathName().toRawUTF8());

    return copied;
}

SonoplateStorage::SonoplateStorage (juce::File root, Options options)
    : settings (settingsFolderOf (root, options), options.settingsSaveDelayMs, options.openFile)
    , cacheStorage (root, { options.openFile, {} })
    , databaseFile (root.getChildFile (filename + currentVersion + "." + filenameSuffix))
    , cacheRoot (root)
{
    writing.open = options.openFile;
    BE_Base::imageDir = cacheStorage.getImgFolder().getFullPathName();
    bool writtenNow = false;

    // A 0-byte file is what the database layer leaves on a missing file: it counts as missing. A file
    // with content is never replaced, it may hold the user's presets; only a damaged one is kept aside.
    if (! databaseFile.existsAsFile() || databaseFile.getSize() == 0)
    {
        const auto previous = previousDatabaseFile (cacheRoot);
        writtenNow = appdatabase::writeDatabaseFromResources (options.embeddedResources, databaseFile, writing);

        if (writtenNow && previous.existsAsFile())
            migrateVersionZeroDatabase (databaseFile, previous);
    }

    userAccount = options.account != nullptr ? std::move (options.account) : std::make_shared<LocalAccountIdentity>();

    openCheckedDatabase (options, writtenNow);
    cache = makeCache (options, settings, cacheRoot, *database);
    appdatabase::request::QueryBase::_cache = cache.get();

    appdatabase::request::SonoplateList warmUp;
    database->getSonoplates (warmUp, {}, 0, warmUpPresetId);
}

void SonoplateStorage::openCheckedDatabase (const Options& options, bool writtenNow)
{
    // Taken before the file is opened: opening it plays back a journal a crash left, which changes it.
    const auto mark = appdatabase::closedMarkFile (databaseFile);
    const auto identity = appdatabase::fileIdentity (databaseFile);

    if (mark.existsAsFile() && mark.getSize() < 1024)
        closedAs = mark.loadFileAsString();

    database = std::make_unique<appdatabase::DBal> (databaseFile.getFullPathName().toRawUTF8());

    // The file just written was checked page by page before it took its name.
    if (writtenNow)
    {
        databaseKnownWhole = true;
        return;
    }

    if (! databaseFile.existsAsFile() || databaseFile.getSize() == 0)
        return;

    // Nothing touched it since this program closed it whole: reading every page again would only cost.
    if (identity.isNotEmpty() && closedAs == identity && database->answersProbe())
    {
        databaseKnownWhole = true;
        return;
    }

    // On the connection the program goes on with: the pages it reads stay in its cache.
    juce::String why;
    const auto health = database->checkHealth (why);
    databaseKnownWhole = health == appdatabase::DBal::Health::whole;

    if (health == appdatabase::DBal::Health::undecided)
        juce::Logger::writeToLog ("Storage: the content database could not be checked (" + why + "); it is used as it is");

    if (health != appdatabase::DBal::Health::damaged)
        return;

    database.reset();
    damagedDatabase = appdatabase::replaceDamagedDatabase (options.embeddedResources, databaseFile, why, writing);
    databaseKnownWhole = damagedDatabase->replaced;
    database = std::make_unique<appdatabase::DBal> (databaseFile.getFullPathName().toRawUTF8());
}

std::optional<appdatabase::DamagedDatabaseReport> SonoplateStorage::takeDamagedDatabaseReport()
{
    return std::exchange (damagedDatabase, std::nullopt);
}

BE_Sonoplate::Ptr SonoplateStorage::getSelectedSonoplate() const
{
    const juce::ScopedLock hold (selectedSonoplateLock);
    return selectedSonoplate;
}

void SonoplateStorage::refreshSelectedSonoplate()
{
    const auto selected = getSelectedSonoplate();

    if (selected == nullptr)
        return;

    // Read without the lock: the reader resolves entities through the cache and takes its own locks.
    auto reread = database->getSonoplateById (selected->id);

    const juce::ScopedLock hold (selectedSonoplateLock);
    selectedSonoplate = std::move (reread);
}

void SonoplateStorage::updateArtistImage (const juce::String& creatorId, const juce::String& location)
{
    database->updateArtistImage (creatorId, location);
}

SonoplateStorage::~SonoplateStorage()
{
    // Only this facade's lookup: another facade may have installed its own since.
    auto* ours = cache.get();
    appdatabase::request::QueryBase::_cache.compare_exchange_strong (ours, nullptr);

    // The lookup may work on the database, so it goes first.
    cache.reset();
    database.reset();

    // Closed whole: the next start may trust the file as long as nothing touches it.
    if (databaseKnownWhole)
        if (const auto identity = appdatabase::fileIdentity (databaseFile); identity.isNotEmpty() && identity != closedAs)
            checkedwrite::writeText (appdatabase::closedMarkFile (databaseFile), identity, writing);

    userAccount.reset();
    selectedSonoplate = nullptr;
    selectedArtist = nullptr;
    selectedProduct = nullptr;
    selectedEffect = nullptr;
    cacheRoot = juce::File();
    databaseFile = juce::File();
}
