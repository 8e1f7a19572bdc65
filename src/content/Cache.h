// The content cache: the working state of the online content (service client, content keys, entity
// index, cache folders, the server's version information, the start-up timings) and the operations
// around it: the server version check, the index rebuild, the artist lookup and the picture download.
#pragma once

#include "content/BEindex.h"
#include "content/ProgressReceiver.h"
#include "content/SOAPClient.h"
#include "storage/CacheStorage.h"
#include "storage/DBalQueries.h"
#include "storage/EntityLookup.h"
#include "storage/SettingsStorage.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

// The server's answer to "GetVersionsAndInfo".
struct VersionsAndInfo
{
    bool serverReached = false; // the last version query got a well-formed answer
    bool updateRequired = false; // cleared by every check; nothing sets it
    bool newerVersionAvailable = false;
    int earliestCompatibleVersion = 0;
    int latestVersion = 0;
    juce::String latestVersionString;
    juce::StringArray messages1, messages2, messages3; // messages1[0]: the server content's newest time
    juce::Array<int> values1, values2, values3;
};

// The server presets that a fresh copy of one content key's presets replaces: content product id -> the
// template names the key's preset package names for it, each once, first seen first.
struct ServerPresetRemoval
{
    std::map<int, juce::StringArray> pairs;
};

struct CacheOptions
{
    // Tests only: the content service and the pictures may be reached over plain http on a loopback
    // host. No setting reaches this.
    bool allowLoopbackHttp = false;

    // Limits of the exchanges; tests shorten them.
    juce::int64 maximumReplyBytes = SOAPClientOptions().maximumReplyBytes;
    int replyTimeoutMs = SOAPClientOptions().overallTimeoutMs;
    juce::int64 maximumPictureBytes = 16 * 1024 * 1024;
    int pictureTimeoutMs = 60 * 1000;

    // The database transfer's waits for a database another process keeps busy.
    BusyRetry busyRetry;

    // The largest cached package the database transfer reads: a package past the document bounds for it
    // is refused whole. The program keeps the largest package the service sends; no setting and nothing
    // the service sends reaches this. A benchmark of larger libraries gives the size of its own packages.
    juce::int64 largestPackageBytes = appdatabase::largestContentPackageBytes;

    // What the packages, the commit's files and the pictures are written through; null: the checked
    // writer's own. Tests hand in streams that fail.
    checkedwrite::StreamOpener openFile;
};

/*  Built by the storage facade's cache factory on the message thread (tests build it on a fixture
    database) and destroyed before the database. The operations run on the content threads, one at a
    time under the content service's lock; versions, currentKey and timing sit behind a lock of their
    own so that other threads (the settings page, developer mode) can take copies. The index's lock
    guards the entity maps. */
class Cache : public appdatabase::EntityLookup
{
public:
    // Durations of the start-up steps, in the order logged; entries are never removed.
    struct Timing
    {
        struct Entry
        {
            juce::uint32 time = 0; // the millisecond counter when logged
            int sincePrevious = 0; // ms since the previous entry, or since start for the first
            juce::String label;
        };

        juce::uint32 start = 0;
        std::vector<Entry> entries;

        // Appends an entry at the millisecond counter's present value.
        void log (const juce::String& label);

        // The same at the given counter value. The counter wraps: the distance is taken modulo 2^32.
        void log (const juce::String& label, juce::uint32 counter);
    };

    static constexpr int pictureConnectionTimeoutMs = 5000;

    Cache (SettingsStorage& settings, const juce::File& cacheRoot, appdatabase::DBalQueries& database, CacheOptions options = {});
    ~Cache() override;

    //==============================================================================
    // The entity lookup of the storage's preset readers, from the index under its read lock.
    BE_Artist::Ptr getArtistById (const juce::String& creatorId) const override; // exact creator id
    BE_Product::Ptr getProductByCmsId (int cmsId) const override;
    BE_Effect::Ptr getEffectByCmsId (int cmsId) const override;

    //==============================================================================
    // The version query alone: fills versions from the server's answer; true when a well-formed
    // answer came. A failure leaves versions as they were. It does not set serverReached: callers do.
    bool GetVersionsAndInfoFromServer (juce::Thread* thread = nullptr);

    // Reads a reply of "GetVersionsAndInfo" into versions: false, changing nothing, unless it is a
    // document whose element is named "GetVersionsAndInfoResult" exactly. Fields are found by name in
    // any letter case; numbers are the leading integer of a field's text (0 without one); a list
    // replaces the previous one only when its field holds text.
    static bool readVersionsAndInfo (const juce::String& reply, VersionsAndInfo& versions);

    // Queries the server (unless offline) and replaces the last answer with the new one in one step,
    // its three flags recomputed (all clear when offline or unreached); readers see the last answer until
    // then. True when the first entry of messages1 (the server content's newest time)
    // is later than the database's newest server content time; both compare as UTC time texts.
    bool VersionsAndInfoCheck (bool offline, juce::Thread* thread = nullptr);

    // Rebuilds the whole entity index from the database, holding the index lock for writing
    // throughout. thread is not consulted: the rebuild always runs to its end.
    void InitBusinessEntitiesFromDatabase (juce::Thread* thread);

    //==============================================================================
    /*  Moves the six cached content packages into the database, in the order product types, select
        types, effects, products, artists (then the artist index is reloaded), presets; each file's
        records in one transaction. Holds the index lock for writing and the shared validator throughout;
        every preset is validated, and the validator's report is printed at the end. forced: every record
        is written whatever its update time (the statements' own rules still apply). thread, when given,
        is asked once per file whether to stop. receiver, when given, gets one step before the lock is
        taken, the preset progress and the summary. removal, when given, is carried out in the preset
        file's transaction just before its presets are written, so the deletion and the new presets are
        committed or rolled back together. True when all six files were written; false when a
        file is missing, empty or no document, the thread was asked to exit, or a file could not be
        committed (that file is rolled back; the files before it stay written). A run that fails after
        it changed the index (the product writer's effect lists, the short artist reload) rebuilds the
        whole index from the database before it releases the lock. Runs on a content thread (or the
        message thread, for developer mode's export); the caller rebuilds the index when it succeeded. */
    bool UpdateDatabaseFromCachedXmlFiles (bool forced, juce::Thread* thread, ProgressReceiver* receiver, const ServerPresetRemoval* removal = nullptr);

    //==============================================================================
    /*  Fetches the pictures of every content row whose pictures are out of date (updated later than
        graphicsUpdated) into the image folder, records the rows whose pictures all arrived, and
        rebuilds the index maps whose rows were recorded. keep: a picture whose file exists is not
        fetched again. thread, when given, is honoured after each of the first four kinds (and stops a
        running fetch). receiver, when given, gets three steps. True when every picture tried arrived (a
        skipped non-https address counts as arrived); false when one failed or the thread was asked to
        exit. */
    bool AddCachedContentRefreshIfNecessary (bool keep, juce::Thread* thread, ProgressReceiver* receiver);

    /*  One picture into the image folder under the name its address gives (fileName is set to it).
        Fails without a request for an empty address (fileName untouched) or an unusable name (fileName
        emptied). Skips a non-https address: true with fileName emptied, no request, one log line
        naming it, so its row is recorded without a picture. Succeeds without a request when keep is
        set and the file exists, or, after a failed version check, exactly when the file exists. Otherwise it fetches
        the picture (GET, 2xx only, within the limits of the options) into a temporary file of the folder and
        renames it over the target when the whole body arrived: a failed fetch leaves the previous file
        as it was. owner names the picture's record and is not otherwise used. thread, when given, can
        stop the fetch. */
    bool GetAndStoreImageInCache (BE_Base* owner, const juce::String& address, juce::String& fileName, bool keep, juce::Thread* thread = nullptr);

    // The file a picture name stands for, when it is a usable name whose file lies directly in the
    // image folder; otherwise juce::File().
    juce::File pictureFile (const juce::String& fileName) const;

    //==============================================================================
    /*  Fetches the six content packages with one key and replaces the six cache files as one set: each
        reply goes to its temporary file, and only when all six were written are they committed;
        otherwise all six temporaries are removed and the cache files keep their content. The key is the
        current key, or, when that is empty, the empty text for a full run and the database's latest
        update time otherwise. downloaded: set when a committed file differed (always after a full run);
        false after a failure. thread, when given, is asked before each request (and stops a running
        one). receiver, when given, gets one step per package reached. True when all six were committed;
        a commit that fails ends the run with false, all six cache files as they were and the
        temporaries removed. */
    bool RefreshXmlOnline (bool& downloaded, bool full, juce::Thread* thread, ProgressReceiver* receiver);

    /*  The database transfer of the cached packages (forced when full) under the index's write lock and,
        when it succeeded, the index rebuilt, with the timing entries "update DB" and "create business
        entities 2". Returns the transfer's result; false at once when the thread was asked to exit.
        removal goes to the transfer. */
    bool UpdateDBAndInitBEs (bool full, juce::Thread* thread, ProgressReceiver* receiver, const ServerPresetRemoval* removal = nullptr);

    /*  Everything for the current key: a full refresh, the database update and the picture fetch. True at
        once, fetching nothing, when the last version query did not reach the server. True when the
        refresh, the transfer and every picture succeeded. databaseUpdated, when given, tells whether
        the packages went into the database (false also when the refresh failed: the database and the
        index are then untouched). removal, when given, goes to the transfer: its server presets are
        deleted only together with the writing of the new ones. */
    bool ForceUpdateDataOnline (juce::Thread* thread, ProgressReceiver* receiver, bool* databaseUpdated = nullptr, const ServerPresetRemoval* removal = nullptr);

    /*  Prepares the database for a fresh copy of the current key's presets: after a full refresh with the
        key, removal is filled with every known product and template that the preset package names. The
        server presets are not deleted here but by the transfer that writes the key's presets again
        (ForceUpdateDataOnline with this removal), in the same transaction: a download that fails or is
        stopped before that leaves them all in place. User presets are never deleted (one that fails
        validation is logged then). removal stays empty when the last version query failed, the refresh
        fails, the package is no document, a child of its root is no preset record, or the thread was
        asked to exit. True when it holds something to remove. */
    bool RemoveDataMatchingBetaKey (juce::Thread* thread, ServerPresetRemoval& removal);

    //==============================================================================
    // Copies and updates under the state lock.
    VersionsAndInfo getVersions() const;
    void setServerReached (bool reached);
    juce::String getCurrentKey() const;
    void setCurrentKey (const juce::String& key);
    Timing getTiming() const;
    void startTiming (juce::uint32 counter);
    void logTiming (const juce::String& label);
    void logTiming (const juce::String& label, juce::uint32 counter);

    //==============================================================================
    SettingsStorage& settings;
    std::atomic<bool> cacheReady { false }; // set once the index was built for the first time

    // The application's own version, written by the start-up sequence before it checks the server.
    int versionMajor = 0;
    int versionMinor = 0;
    int versionPatch = 0;
    juce::String versionTag; // "release" makes an equal server version count as not newer

    const CacheStorage storage;
    const SOAPClient soapClient;
    const juce::String defaultKey; // the access code followed by "_nothing"; never logged or shown
    appdatabase::DBalQueries& database;
    BEindex index;

private:
    // The version query into a copy: true when a well-formed answer came (into then holds its fields).
    bool queryVersionsAndInfo (VersionsAndInfo& into, juce::Thread* thread) const;

    // Deletes the removal's server presets and logs its user presets that fail validation; inside the
    // transfer's transaction of the preset file.
    void removeServerPresets (const ServerPresetRemoval& removal, juce::Thread* thread);

    const CacheOptions options;

    mutable juce::CriticalSection stateLock;
    juce::String currentKey;
    VersionsAndInfo versions;
    Timing timing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Cache)
};

// The storage facade's cache factory of the program (SonoplateStorage::Options::makeCache): a Cache with
// the production options on the storage's settings, cache root and database.
std::unique_ptr<appdatabase::EntityLookup> makeContentCache (SettingsStorage& settings, const juce::File& cacheRoot, appdatabase::DBalQueries& database);
