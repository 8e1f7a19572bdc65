// The release database export: the running program's content database refilled from the content
// service and written to a folder as the encrypted database file, its pictures and the segments the
// program embeds. Headless; the export view runs it.
#pragma once

#include "storage/CheckedWrite.h"
#include "storage/ShippedDatabase.h"

#include <juce_core/juce_core.h>

class DataModel;
class Products;
class SonoplateStorage;

namespace devmode
{
// What the export does to the live database and the files it writes, one step a call. The storage is
// the one implementation; a test puts one step of it out of order.
class ReleaseStorageSteps
{
public:
    virtual ~ReleaseStorageSteps() = default;

    // A byte copy of the live database file at backup (replaced), taken while no writer runs.
    virtual bool backUpLiveDatabase (const juce::File& backup) = 0;

    // Removes the server content from the live database (user presets and "local" stay) and vacuums.
    virtual bool deleteServerContent() = 0;

    // The server presets the live database holds; -1 when it cannot tell.
    virtual int countServerPresets() = 0;

    // The live database encrypted with the page key, its connection open on it.
    virtual bool encryptLiveDatabase() = 0;

    // A byte copy of the live database file at target (replaced), taken while no writer runs.
    virtual bool copyLiveDatabase (const juce::File& target) = 0;

    // The live database replaced by backup and opened again.
    virtual bool restoreLiveDatabase (const juce::File& backup) = 0;

    // Error texts, empty on success (appdatabase::prepareInitialDatabase, appdatabase::splitIntoSegments).
    virtual juce::String prepareInitialDatabase (const juce::File& database) = 0;
    virtual juce::String splitIntoSegments (const juce::File& database, const juce::File& folder, juce::int64 segmentSize, int maximumSegments) = 0;
};

// The steps on the model's storage; their files are written through open (null: the checked writer's
// own).
class StorageReleaseSteps : public ReleaseStorageSteps
{
public:
    explicit StorageReleaseSteps (SonoplateStorage& storageToUse, checkedwrite::StreamOpener open = {});

    bool backUpLiveDatabase (const juce::File& backup) override;
    bool deleteServerContent() override;
    int countServerPresets() override;
    bool encryptLiveDatabase() override;
    bool copyLiveDatabase (const juce::File& target) override;
    bool restoreLiveDatabase (const juce::File& backup) override;
    juce::String prepareInitialDatabase (const juce::File& database) override;
    juce::String splitIntoSegments (const juce::File& database, const juce::File& folder, juce::int64 segmentSize, int maximumSegments) override;

private:
    SonoplateStorage& storage;
    checkedwrite::Options writing;
};

enum class ReleaseExportOutcome
{
    succeeded,
    noDirectory, // the chooser was cancelled
    outsideFolderRequired, // the folder is the cache root or lies inside it
    standardContentFailed,
    betaContentFailed,
    writingFailed // database, pictures, preparation or segments; nothing of this run stays in the folder
};

struct ReleaseExportResult
{
    ReleaseExportOutcome outcome = ReleaseExportOutcome::writingFailed;
    juce::String text; // what the export view shows
};

namespace releasetexts
{
inline const juce::String noDirectory = "Export Failed. User failed to choose a directory.";
inline const juce::String outsideFolderRequired = "Export Failed. Choose a directory outside the application's own folder.";
inline const juce::String standardContentFailed = "Export Failed. Failed to create standard content.";
inline const juce::String betaContentFailed = "Export Failed. Failed to download content from beta product.";
inline const juce::String writingFailed = "Export failed. Failed to either copy content to location, add local user to database, "
                                          "prepare database for initial database or to make segment database files.";
inline const juce::String succeededPrefix = "Export succeeded. Exported to directory: ";
} // namespace releasetexts

/*  One run on the message thread, holding the content service's lock throughout. The live database and
    the picture folder are backed up first (R/databaseV1.sqlite3.backup, R/img.backup) and put back when
    any later step fails; on success both backups stay. Server content is replaced, the user's presets
    stay in the live database (the written file holds none). */
class ReleaseExport
{
public:
    struct Parameters
    {
        juce::int64 segmentSize = appdatabase::dbSegmentSize;
        int segmentCount = appdatabase::dbSegmentCount;
        checkedwrite::StreamOpener openFile; // what the pictures are copied through; null: the checked writer's own
    };

    ReleaseExport (DataModel& model, ReleaseStorageSteps& steps);
    ReleaseExport (DataModel& model, ReleaseStorageSteps& steps, Parameters parameters);

    // Exports into folder the default content and the content of each beta key (each key once).
    ReleaseExportResult run (const juce::File& folder, const juce::StringArray& betaContentKeys);

    // The beta-content keys of the products with the MIDI ids, in order, each once (compared
    // case-sensitively); ids without a product or a key add nothing.
    static juce::StringArray betaContentKeysFor (Products& products, const juce::Array<int>& midiIds);

    // The file name the exported database has (the live file's own name).
    static const juce::String databaseFileName;

private:
    ReleaseExportResult exportHoldingLock (const juce::File& folder, const juce::StringArray& keys);
    bool isInsideCacheRoot (const juce::File& folder) const;
    bool backUpPictures();
    void restorePictures();
    void restoreLiveState();
    void removeStaleOutputs (const juce::File& folder) const;
    void removeOutputs (const juce::File& folder) const;
    static juce::String checkExportedDatabase (const juce::File& database);

    DataModel& model;
    ReleaseStorageSteps& steps;
    Parameters parameters;
    juce::File cacheRoot, pictures, picturesBackup, databaseBackup;
    bool picturesMoved = false, databaseBackedUp = false;
};
} // namespace devmode
