/*
 * Builds a release copy of the content database and its pictures in a chosen folder, using the
 * live storage as the workplace. run() checks the folder, holds the content lock and lets
 * exportHoldingLock() back up, delete, refetch, encrypt, copy, check and split. After any outcome
 * but success, run() puts the live state back from the backups; after success the refilled
 * database stays live. The flags picturesMoved and databaseBackedUp record which backups this run
 * made, and the restore relies on them.
 */
#include "devmode/ReleaseExport.h"

#include "model/DataModel.h"
#include "storage/CheckedWrite.h"
#include "storage/DBalQueries.h"

#include <cstring>
#include <filesystem>

namespace devmode
{
namespace
{
// Server content only: the user's presets and the local artist stay in the live database.
constexpr const char* serverContentDeletions[] = {
    "DELETE FROM sonoplate WHERE isUser = 0;",
    "DELETE FROM artist WHERE creatorId <> 'local';",
    "DELETE FROM product;",
    "DELETE FROM effect;",
    "DELETE FROM productType;",
    "DELETE FROM selectType;",
    "VACUUM;",
};

// Gives -1 when there is no connection or the query fails, so a failure differs from a count of 0.
// Both checks built on it refuse -1: one wants more than 0 server presets, the other exactly 0
// user presets. sqlite3_finalize() accepts the null statement left by a failed prepare.
int countOn (sqlite3* connection, const char* sql)
{
    if (connection == nullptr)
        return -1;

    sqlite3_stmt* statement = nullptr;
    int count = -1;

    if (sqlite3_prepare_v2 (connection, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step (statement) == SQLITE_ROW)
        count = sqlite3_column_int (statement, 0);

    sqlite3_finalize (statement);
    return count;
}

bool copyWhileNoWriterRuns (appdatabase::DBalSqlite3& layer, const juce::File& from, const juce::File& to, const checkedwrite::Options& options)
{
    // Held until the copy is done, so that no writer taking this lock changes the file halfway
    // through.
    const appdatabase::ScopedStorageWriteLock writing (layer.getWriteLock());

    if (! from.existsAsFile())
        return false;

    const auto copied = checkedwrite::copy (from, to, options);

    if (! copied)
        juce::Logger::writeToLog ("Release export: " + copied.message);

    return copied.wasOk();
}

// Removes a file, a link (never what it points to) or a folder's tree without following links in it.
void removeEntry (const juce::File& entry)
{
    std::error_code ignored;
    const std::filesystem::path path (entry.getFullPathName().toStdString());

    // The link test comes first and uses symlink_status(), which looks at the link itself.
    // isDirectory() follows a link, so a linked folder would otherwise be taken for a real one. A
    // missing entry passes through all branches without harm.
    if (std::filesystem::is_symlink (std::filesystem::symlink_status (path, ignored)))
        std::filesystem::remove (path, ignored);
    else if (entry.isDirectory())
        entry.deleteRecursively (false);
    else
        entry.deleteFile();
}

// Resolves links and ".." in the part of the path that exists, so a folder yet to be created can
// be compared too. On an error the result is an empty path, which isInsideCacheRoot() handles.
std::filesystem::path resolved (const juce::File& file)
{
    std::error_code ignored;
    return std::filesystem::weakly_canonical (std::filesystem::path (file.getFullPathName().toStdString()), ignored);
}

constexpr int segmentNamesToClear = 26; // every letter a segment name can take
} // namespace

//==============================================================================
StorageReleaseSteps::StorageReleaseSteps (SonoplateStorage& storageToUse, checkedwrite::StreamOpener open)
    : storage (storageToUse)
{
    writing.open = std::move (open);
}

bool StorageReleaseSteps::backUpLiveDatabase (const juce::File& backup)
{
    return copyWhileNoWriterRuns (*storage.database, storage.databaseFile, backup, writing);
}

bool StorageReleaseSteps::deleteServerContent()
{
    // Stops at the first failure and undoes nothing itself; run() brings the rows back from the
    // backup. VACUUM cannot run inside a transaction, so the list must not be wrapped in one.
    for (const auto* sql : serverContentDeletions)
        if (storage.database->execute (sql) != SQLITE_OK)
            return false;

    return true;
}

int StorageReleaseSteps::countServerPresets()
{
    return storage.database->withConnection ([] (sqlite3* connection)
                                             { return countOn (connection, "SELECT COUNT(*) FROM sonoplate WHERE isUser = 0"); });
}

bool StorageReleaseSteps::encryptLiveDatabase()
{
    return storage.database->encrypt();
}

bool StorageReleaseSteps::copyLiveDatabase (const juce::File& target)
{
    return copyWhileNoWriterRuns (*storage.database, storage.databaseFile, target, writing);
}

bool StorageReleaseSteps::restoreLiveDatabase (const juce::File& backup)
{
    return storage.database->restoreFrom (backup);
}

juce::String StorageReleaseSteps::prepareInitialDatabase (const juce::File& database)
{
    return appdatabase::prepareInitialDatabase (database);
}

juce::String StorageReleaseSteps::splitIntoSegments (const juce::File& database, const juce::File& folder, juce::int64 segmentSize, int maximumSegments)
{
    return appdatabase::splitIntoSegments (database, folder, segmentSize, maximumSegments, writing);
}

//==============================================================================
const juce::String ReleaseExport::databaseFileName = "databaseV1.sqlite3";

ReleaseExport::ReleaseExport (DataModel& modelToUse, ReleaseStorageSteps& stepsToUse)
    : ReleaseExport (modelToUse, stepsToUse, Parameters())
{
}

ReleaseExport::ReleaseExport (DataModel& modelToUse, ReleaseStorageSteps& stepsToUse, Parameters parametersToUse)
    : model (modelToUse)
    , steps (stepsToUse)
    , parameters (parametersToUse)
    , cacheRoot (modelToUse.storage.cacheRoot)
    , pictures (cacheRoot.getChildFile (CacheStorage::imgFolderName))
    , picturesBackup (cacheRoot.getChildFile (CacheStorage::imgFolderName + ".backup"))
    , databaseBackup (modelToUse.storage.databaseFile.getSiblingFile (modelToUse.storage.databaseFile.getFileName() + "."
                                                                      + SonoplateStorage::backupDefaultAddition))
{
}

// Keeps the order of the ids. The first product with a matching id decides, even when its key is
// empty, because the break follows in both cases. Keys are compared with case and kept once: two
// ids that lead to the key "a" give a single "a".
juce::StringArray ReleaseExport::betaContentKeysFor (Products& products, const juce::Array<int>& midiIds)
{
    juce::StringArray keys;

    for (const auto midiId : midiIds)
        for (auto* product : products.products)
            if (product->midiId == midiId)
            {
                if (product->betaContentKey.isNotEmpty())
                    keys.addIfNotAlreadyThere (product->betaContentKey, false);

                break;
            }

    return keys;
}

ReleaseExportResult ReleaseExport::run (const juce::File& folder, const juce::StringArray& betaContentKeys)
{
    if (folder == juce::File())
        return { ReleaseExportOutcome::noDirectory, releasetexts::noDirectory };

    // In the cache root itself the export would clear the very picture folder that the live
    // storage uses, as both have the same name.
    if (isInsideCacheRoot (folder))
        return { ReleaseExportOutcome::outsideFolderRequired, releasetexts::outsideFolderRequired };

    if (model.serviceInterface == nullptr)
        return { ReleaseExportOutcome::standardContentFailed, releasetexts::standardContentFailed };

    // No content thread touches the connection, the cache or its key until the run ends.
    const ContentService::ScopedLock holding (*model.serviceInterface);
    // A run on the same object may have set these before. A flag left true would make a failure
    // restore a backup that this run did not make.
    picturesMoved = databaseBackedUp = false;

    auto result = exportHoldingLock (folder, betaContentKeys);

    if (result.outcome != ReleaseExportOutcome::succeeded)
    {
        // The other failures come before anything in the target folder is touched, so there is
        // nothing of this run to remove.
        if (result.outcome == ReleaseExportOutcome::writingFailed)
            removeOutputs (folder);

        // Still inside the lock's scope, so content threads stay out until the live state is back.
        restoreLiveState();
    }

    return result;
}

ReleaseExportResult ReleaseExport::exportHoldingLock (const juce::File& folder, const juce::StringArray& keys)
{
    const ReleaseExportResult standardFailure { ReleaseExportOutcome::standardContentFailed, releasetexts::standardContentFailed };
    const ReleaseExportResult writingFailure { ReleaseExportOutcome::writingFailed, releasetexts::writingFailed };
    auto& service = *model.serviceInterface;

    // Asked before any change: without a server the run ends with both flags false and the restore
    // does nothing.
    if (! service.checkServer())
        return standardFailure;

    if (! backUpPictures())
        return standardFailure;

    // The flag takes the copy's result, so a failed backup is never restored over the live
    // database, and nothing is deleted without one.
    databaseBackedUp = steps.backUpLiveDatabase (databaseBackup);

    if (! databaseBackedUp || ! steps.deleteServerContent())
        return standardFailure;

    // A transfer that reports success but leaves no server preset counts as failed, and so does a
    // count that could not be made.
    if (! service.forceTransfer ({}) || steps.countServerPresets() <= 0)
        return standardFailure;

    // Every key is fetched, also after one failed.
    bool betaFailed = false;

    for (const auto& key : keys)
        if (key.isNotEmpty() && ! service.forceTransfer (key))
            betaFailed = true;

    if (betaFailed)
        return { ReleaseExportOutcome::betaContentFailed, releasetexts::betaContentFailed };

    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return writingFailure;

    // Left until the transfers have succeeded, so a run that fails earlier leaves the previous
    // export in this folder as it was.
    removeStaleOutputs (folder);

    const auto database = folder.getChildFile (databaseFileName);

    // A folder of that name is not ours to remove, and the copy would replace an empty one.
    if (database.isDirectory())
        return writingFailure;

    // Encryption goes first because the file is copied as it stands; checkExportedDatabase() later
    // refuses a copy with a plain header.
    if (! steps.encryptLiveDatabase() || ! steps.copyLiveDatabase (database))
        return writingFailure;

    checkedwrite::Options copying;
    copying.open = parameters.openFile;

    // Copies the folder that backUpPictures() created anew, not the one it moved aside.
    if (const auto copied = checkedwrite::copyFolder (pictures, folder.getChildFile (CacheStorage::imgFolderName), copying); ! copied)
    {
        juce::Logger::writeToLog ("Release export: the pictures were not copied: " + copied.message);
        return writingFailure;
    }

    // Works on the exported copy. The check follows the preparation and precedes the split, so the
    // segments are cut from a file that has passed. In all three steps an empty text means
    // success.
    if (const auto error = steps.prepareInitialDatabase (database); error.isNotEmpty())
    {
        juce::Logger::writeToLog ("Release export: " + error);
        return writingFailure;
    }

    if (const auto error = checkExportedDatabase (database); error.isNotEmpty())
    {
        juce::Logger::writeToLog ("Release export: " + error);
        return writingFailure;
    }

    if (const auto error = steps.splitIntoSegments (database, folder, parameters.segmentSize, parameters.segmentCount); error.isNotEmpty())
    {
        juce::Logger::writeToLog ("Release export: " + error);
        return writingFailure;
    }

    // The index follows the refilled database; the selection its row, when it still has one.
    service.reloadIndex();
    model.storage.refreshSelectedSonoplate();
    return { ReleaseExportOutcome::succeeded, releasetexts::succeededPrefix + folder.getFullPathName() };
}

bool ReleaseExport::isInsideCacheRoot (const juce::File& folder) const
{
    const auto root = resolved (cacheRoot);
    const auto chosen = resolved (folder);

    if (root.empty() || chosen.empty())
        return folder == cacheRoot || folder.isAChildOf (cacheRoot);

    // The first path element decides. For the root /a/cache, the folder /a/cache/x gives "x" and
    // the root itself ".", both inside; /a/other gives "../other", outside. An empty result means
    // that no relative path exists, as between two drives.
    const auto relative = chosen.lexically_relative (root);
    return ! relative.empty() && *relative.begin() != "..";
}

bool ReleaseExport::backUpPictures()
{
    if (pictures.isDirectory())
    {
        // A succeeded run leaves its backup behind, so an old one may still be in the way of the
        // move.
        removeEntry (picturesBackup);

        if (! pictures.moveFileTo (picturesBackup))
            return false;

        picturesMoved = true;
    }

    return pictures.createDirectory().wasOk();
}

void ReleaseExport::restorePictures()
{
    // Without a move the folder in place is not backed by a copy, and removing it below would lose
    // it.
    if (! picturesMoved)
        return;

    removeEntry (pictures);

    if (! picturesBackup.moveFileTo (pictures))
        juce::Logger::writeToLog ("Release export: the picture folder could not be put back from " + picturesBackup.getFullPathName());
}

void ReleaseExport::restoreLiveState()
{
    restorePictures();

    if (databaseBackedUp)
    {
        if (! steps.restoreLiveDatabase (databaseBackup))
            juce::Logger::writeToLog ("Release export: the live database could not be put back from " + databaseBackup.getFullPathName());

        // The index is reloaded after the database is back, and also when putting it back failed,
        // so that it follows whatever the database now holds.
        model.serviceInterface->reloadIndex();
        model.storage.refreshSelectedSonoplate();
    }
}

void ReleaseExport::removeStaleOutputs (const juce::File& folder) const
{
    if (const auto database = folder.getChildFile (databaseFileName); database.existsAsFile())
        database.deleteFile();

    // Goes through all 26 names and not just the segments this run will write: an earlier export
    // may have had more, and its surplus would be left among the new ones.
    for (int i = 0; i < segmentNamesToClear; ++i)
        if (const auto segment = folder.getChildFile (appdatabase::dbSegmentName (i)); segment.existsAsFile())
            segment.deleteFile();

    removeEntry (folder.getChildFile (CacheStorage::imgFolderName));
}

// After a failed run: what it wrote is gone (earlier outputs went before it wrote).
void ReleaseExport::removeOutputs (const juce::File& folder) const
{
    if (const auto database = folder.getChildFile (databaseFileName); database.existsAsFile())
        database.deleteFile();

    for (int i = 0; i < segmentNamesToClear; ++i)
        if (const auto segment = folder.getChildFile (appdatabase::dbSegmentName (i)); segment.existsAsFile())
            segment.deleteFile();
}

juce::String ReleaseExport::checkExportedDatabase (const juce::File& database)
{
    if (! appdatabase::DBalSqlite3::opensAsContentDatabase (database, true))
        return "the exported database does not open intact";

    char header[16] = {};

    // An unencrypted SQLite file begins with these 16 bytes: 15 characters and the zero written
    // out in the literal. Equal bytes therefore mean a plain file. A file that cannot be opened or
    // is shorter than 16 bytes is refused with the same text.
    if (juce::FileInputStream stream (database); ! stream.openedOk() || stream.read (header, sizeof (header)) != (int) sizeof (header)
                                                 || std::memcmp (header, "SQLite format 3\0", sizeof (header)) == 0)
        return "the exported database is not encrypted";

    appdatabase::DBal copy (database.getFullPathName().toRawUTF8());
    const auto userPresets = copy.withConnection ([] (sqlite3* connection)
                                                  { return countOn (connection, "SELECT COUNT(*) FROM sonoplate WHERE isUser = 1"); });

    // Also refuses the -1 of a failed count, so a copy that cannot be queried does not pass as one
    // without user presets.
    if (userPresets != 0)
        return "the exported database holds user presets";

    return {};
}
} // namespace devmode
