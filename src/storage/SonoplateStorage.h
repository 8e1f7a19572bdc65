// The storage facade: settings file, content cache folders, the content database written from the
// program's resources on a first start and opened, the account identity and the library's selection.
#pragma once

#include "storage/AccountIdentity.h"
#include "storage/CacheStorage.h"
#include "storage/DBalQueries.h"
#include "storage/DamagedDatabase.h"
#include "storage/EntityLookup.h"
#include "storage/RequestFilters.h"
#include "storage/SettingsStorage.h"
#include "storage/ShippedDatabase.h"
#include "storage/SonoplateStorageXML.h"
#include "storage/WriteTransaction.h"

#include <functional>
#include <memory>
#include <optional>

// What the program hands the storage. Every field may stay empty: the storage then carries no database
// resources, uses a LocalAccountIdentity and a LocalEntityIndex, and saves settings after 3000 ms.
struct SonoplateStorageOptions
{
    // The program's embedded resources (BinaryData::getNamedResource in the application).
    appdatabase::NamedResourceLookup embeddedResources;

    // Stands for the cloud account wherever the storage needs the creator id.
    std::shared_ptr<AccountIdentity> account;

    // Makes the entity lookup the storage owns (the content cache in the program); called once, with the
    // settings, the cache root and the opened database, before the first read. The lookup may keep the
    // database: the storage destroys the lookup first. A null result counts as no factory.
    std::function<std::unique_ptr<appdatabase::EntityLookup> (SettingsStorage&, const juce::File& cacheRoot, appdatabase::DBalQueries& database)> makeCache;

    int settingsSaveDelayMs = 3000;

    // The settings file's folder, made when missing; invalid: the cache root.
    juce::File settingsFolder;

    // What every file of the storage is written through (settings, packages, the database written from
    // the resources, the legacy presets' backup); null: the checked writer's own. Tests hand in streams
    // that fail.
    checkedwrite::StreamOpener openFile;
};

/*  Built and destroyed on the message thread, before the content threads start and after they stopped.
    Construction: settings (in their own folder), cache folders, BE_Base::imageDir, the database file
    written from the resources when missing (a 0-byte file counts as missing) with the migration of a
    version-0 database,
    the account, the database opened and checked (one that is damaged is kept aside and replaced, see
    replaceDamagedDatabase), the entity lookup made on it, QueryBase::_cache set, one warm-up read.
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

    // cacheRoot: CacheStorage::getCacheStorageRoot() in the program, which also names the settings folder.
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

    // What the start found of a damaged database and did about it, until the notice takes it; nothing
    // when the database opened whole (or was written at this start). Message thread.
    std::optional<appdatabase::DamagedDatabaseReport> takeDamagedDatabaseReport();

    // The selected preset as a counted copy, taken under selectedSonoplateLock: the content and device
    // threads read it this way, never through the member itself.
    BE_Sonoplate::Ptr getSelectedSonoplate() const;

    // When a preset is selected, selects it again by its id (the selection becomes null when its row is
    // gone); nothing when none is selected.
    void refreshSelectedSonoplate();

    // Records location as the main image of the artist with the creator id; the result is not reported.
    void updateArtistImage (const juce::String& creatorId, const juce::String& location);

    // ---- presets one at a time (SonoplateStorageSonoplates.cpp) ----
    // Database errors show only in the results: writers give false, readers nothing; nothing throws.

    // Content threads write whole packages inside one of these, on *database: the storage's other
    // writers wait for its commit or roll-back instead of joining it.
    using WriteTransaction = appdatabase::ScopedWriteTransaction;

    // Inserts a new user preset of the current creator, with the product of the MIDI id (-1 when no
    // product has it). An empty id is first replaced by a new one, which the caller learns even when
    // the insert fails. False when nothing was stored (an id that exists already, say). Neither the
    // name nor the selection is looked at.
    bool storeSonoplate (const juce::String& name,
                         juce::String& id,
                         const juce::MemoryBlock& data,
                         int midiId,
                         int effectId,
                         const juce::String& sonoplateEffectName,
                         const juce::String& description);

    // Overwrites name, description and data of the user preset and marks it unsynced. True only when a
    // row changed, so a save of a preset that is gone is never reported as done; a preset that is not a
    // user preset is never written (false, logged). When the preset is the selected one, it is selected
    // again.
    bool updateSonoplate (const juce::String& id, const juce::String& name, const juce::MemoryBlock& data, const juce::String& description);

    // The preset with the id as it is stored now, or none for the empty id or an id without a row.
    void setSelectedSonoplate (const juce::String& id);

    bool getSelectedSonoplateIsATemplate() const;

    // True when a row changed, so the library can take back a toggle that stored nothing. The selected
    // preset keeps its flag until it is selected again.
    bool updateSonoplateFavorite (const juce::String& id, bool favourite);

    // Sets the description of a stored user preset; the check and the write are one transaction. True
    // only when a row changed: an unknown id or a content preset is never written (false, logged).
    bool updateSonoplateDescription (const juce::String& id, const juce::String& description);

    // False when the current creator has a preset of that name for the MIDI id. A failing database
    // answers true: callers add a number while a name is taken, and the store that follows fails.
    bool sonoplateNameForMidiIdIsUnique (const juce::String& name, int midiId);

    // The names of the current creator's presets for the MIDI id that are name itself or begin with
    // name + " (": one query, among which a free "name (k)" is found. Empty when the database fails.
    juce::StringArray getNumberedSonoplateNamesForMidiId (const juce::String& name, int midiId);

    // Every preset that has a product row and an artist row (a user preset needs none), ordered by
    // artist, product and preset name.
    // Any thread: its statement is used by nothing else.
    appdatabase::request::SonoplateList getAllSonoplates();

    // A new preset id: a random version-4 UUID as 32 lower-case hexadecimal digits.
    static juce::String createSonoplateId();

    // Ids of 1 to 31 characters (not bytes) are those of template presets.
    static bool isTemplateId (const juce::String& id);

    // ---- the library's selection and its queries (SonoplateStorageLibrary.cpp), message thread ----

    // The empty id selects every artist; an id the cache lacks too, but for the user's own id (the
    // current creator id, or "local"), which selects a stand-in artist of that id.
    void setSelectedArtist (const juce::String& artistId);

    // Whether presets of the creator id are the user's own: the current creator id of the account
    // ("local" while logged out), and "local" also while logged in.
    bool isUsersOwnCreatorId (const juce::String& creatorId) const;

    // 2147483647 selects every product (every effect); an id the cache lacks too.
    void setSelectedProduct (int productId);
    void setSelectedEffect (int effectId);

    // "Guitar" for list filter 3, "Bass" for 4, otherwise empty.
    juce::String getFilteringSegment() const;

    // Each getter empties its result first, then fills it in the statement's order; presets pass the
    // editable-only test of the templates view. Grouped results are keyed by the name of the preset's
    // product, effect or artist; a preset whose entity the cache lacks is left out.

    // The presets of the selection; with no artist selected, no user presets.
    appdatabase::request::SonoplateList& getSelectedSonoplates (appdatabase::request::SonoplateList& out);
    // The same presets in the same order, listed: what a list reads before its rows are shown.
    appdatabase::request::ListedSonoplates getSelectedSonoplatesListed();

    // Creator ids ("local" never) with presets matching the selected product and effect and the filters,
    // ordered by artist name.
    juce::StringArray getSelectedArtistIds();

    // The cache's products that have presets of the selected artist and effect, by name.
    juce::Array<BE_Product::Ptr>& getSelectedProducts (juce::Array<BE_Product::Ptr>& out);

    void getSonoplatesForArtistGroupedByProduct (appdatabase::request::SonoplateGroups& out, const juce::String& artistId);
    void getSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect (appdatabase::request::SonoplateGroups& out, const juce::String& artistId, int productId);

    // The user's own presets for the user's own creator id (isUsersOwnCreatorId), content presets for
    // any other; the twin of the effect is asked for too.
    void getSonoplatesForArtistAndProduct (appdatabase::request::SonoplateList& out, const juce::String& artistId, int productId, int effectId);

    // The same presets without their data (an empty block), for a list, which never shows it.
    void getSonoplatesWithoutDataForArtistAndProduct (appdatabase::request::SonoplateList& out, const juce::String& artistId, int productId, int effectId);

    // The template name of the first preset getSonoplatesForArtistAndProduct gives, nothing when it gives
    // none; no preset is read.
    std::optional<juce::String> getFirstSonoplateEffectNameForArtistAndProduct (const juce::String& artistId, int productId, int effectId);

    // The head of each artist's group of the product's presets (and of the effect's below): its first
    // preset and how many it holds.
    void getSonoplatesForProductGroupedByArtist (appdatabase::request::SonoplateGroupHeads& out, int productId);
    void getSonoplatesForEffectGroupedByArtist (appdatabase::request::SonoplateGroupHeads& out, int effectId, int productId);

    // The maker's presets of the effect and product (and creator), ordered by product and preset name,
    // that pass the editable-only test.
    void getSonoplatesForEffectAndProduct (appdatabase::request::SonoplateList& out, int effectId, int productId);
    void getSonoplatesForEffectAndProductAndArtist (appdatabase::request::SonoplateList& out, int effectId, int productId, const juce::String& creatorId);

    // The template name of the first preset each of the two above gives, nothing when it gives none;
    // no list is read.
    std::optional<juce::String> getFirstSonoplateEffectNameForEffectAndProduct (int effectId, int productId);
    std::optional<juce::String> getFirstSonoplateEffectNameForEffectAndProductAndArtist (int effectId, int productId, const juce::String& creatorId);

    // New effect entities, one per effect name with presets; no filter applies.
    void getEffectsForProduct (juce::Array<BE_Effect::Ptr>& out, int productId);
    void getEffectsForProductAndArtist (juce::Array<BE_Effect::Ptr>& out, int productId, const juce::String& artistId);

    // The effect asked for together with effectId for the product: the pairs of one product's two
    // generations of effects; 0 when there is none.
    static int getTwinEffectId (int productId, int effectId);

    // The products and artists that share the name of the one given, it first: the library lists one
    // row per name, and each reader above with a product or an artist reads them all. None selected,
    // an id without a row and the user's own creator id stand alone.
    juce::Array<int> getProductIdsSharingTheNameOf (int productId);
    juce::StringArray getArtistIdsSharingTheNameOf (const juce::String& creatorId);

    // ---- the legacy preset store (SonoplateStorageLegacyImport.cpp), message thread at start-up ----

    // Imports the presets of the legacy preset file in the cache root as user presets, once: the file
    // is first copied to a backup (a free name next to it; without a backup nothing is imported and the
    // file stays), repaired, read and removed. Then, whether or not there was a file, the database's
    // current indices are created and obsolete ones dropped. Entries of products without exactly one
    // template, and entries whose id is taken, are not imported; the backup keeps them. The file is
    // removed only when every other entry was stored: any other failed store rolls the import back
    // and the file stays for the next start, as does a non-empty file that reads as no entry at all.
    void transferXMLsonoplatesToDb (const LegacyImportHooks& hooks);

    // "SonoPlate.UserSonoPlates.bak" next to the legacy file, or a free name derived from it.
    static juce::File legacyBackupFile (const juce::File& legacyFile);

    // The previous generation's file name in the cache root, and where a migrated one is moved.
    static juce::File previousDatabaseFile (const juce::File& cacheRoot);
    static juce::File migratedPreviousDatabaseFile (const juce::File& cacheRoot);

    // Copies the user presets of the previous generation's database into database (a fresh content
    // database) and, when the copy succeeded, moves the old file to its ".bak" name. Whether it copied.
    static bool migrateVersionZeroDatabase (const juce::File& database, const juce::File& previous);

private:
    appdatabase::SelectionParameters getSelectionParameters() const;
    void openCheckedDatabase (const Options& options, bool writtenNow);

    checkedwrite::Options writing;
    std::optional<appdatabase::DamagedDatabaseReport> damagedDatabase;
    bool databaseKnownWhole = false; // written, checked or untouched since a clean close at this start
    juce::String closedAs; // the identity the last clean close left beside the file
    appdatabase::request::ArtistAndProductSelection getArtistAndProductSelection (const juce::String& artistId, int productId, int effectId) const;
    // Calls read (artist, product) for each pair of the artist's and the product's namesakes; how many.
    template <typename Read>
    int forEachNamesake (const juce::String& artistId, int productId, Read&& read);
    template <typename Reader>
    void readArtistAndProduct (Reader& reader, appdatabase::request::SonoplateList& out, const juce::String& artistId, int productId, int effectId);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonoplateStorage)
};
