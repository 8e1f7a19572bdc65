/*
 * Runs the SQL statements of the content database, one class per statement: the constructor hands
 * the text to QueryBase, and operator() binds values, runs the statement and turns columns into
 * plain values or records. Parameters count from 1 and columns from 0, so the SQL, the bind calls
 * and the record fields must change together. Writes open a WriteExecution, bind, then pass it to
 * write, whose WriteResult goes back to the caller. isUser keeps presets made here apart from
 * server content. The times updated and graphicsUpdated link the upserts to the image queries,
 * which list rows whose record is newer than its images.
 */
#include "storage/ContentQueries.h"

namespace appdatabase::request
{
// ---- database information and placeholders ----

GetDatabaseVersion::GetDatabaseVersion (DBalSqlite3& layer)
    : QueryBase (layer, "SELECT version FROM databaseInfo")
{
}

// Returns the first row's version, or 0 when databaseInfo holds no row, so a caller cannot tell an
// empty table from a stored 0.
int GetDatabaseVersion::operator()()
{
    const auto versions = readRows (noBinding, [this]
                                    { return columnInt (0); });
    return versions.empty() ? 0 : versions.front();
}

// Takes the newest updated of each table, then the newest of those. MAX over no rows is NULL,
// which SQLite sorts below every value, so with DESC an empty table's NULL comes last and wins
// only when all six give NULL. Presets with isUser=1 and artists with canBeEdited=1 are left out,
// so a local edit cannot push the time past that of the server's content.
GetLatestUpdateTime::GetLatestUpdateTime (DBalSqlite3& layer)
    : QueryBase (layer,
                 "SELECT MAX(updated) FROM sonoplate WHERE isUser=0 "
                 "UNION SELECT MAX(updated) FROM artist WHERE canBeEdited=0 "
                 "UNION SELECT MAX(updated) FROM product "
                 "UNION SELECT MAX(updated) FROM effect "
                 "UNION SELECT MAX(updated) FROM selectType "
                 "UNION SELECT MAX(updated) FROM productType "
                 "ORDER BY 1 DESC LIMIT 1")
{
}

void GetLatestUpdateTime::operator() (juce::String& out)
{
    // Cleared before the statement runs, so a time left in the caller's string does not survive
    // when there is no row to read.
    out = {};
    const Execution execution (*this);
    readFirst (execution, [this, &out]
               { out = columnString (0); });
}

// Counts the products whose list image has a stored location, the column that
// ProductsGraphicsUpdated fills. NULL and the empty string both count as not stored.
AreImageLocationsInitialized::AreImageLocationsInitialized (DBalSqlite3& layer)
    : QueryBase (layer, "SELECT COUNT (1) FROM product WHERE locationImageProductListUpdate IS NOT NULL AND locationImageProductListUpdate != '' ")
{
}

// Despite the name, the result is a count and not a flag: 3 products with a location give 3, and 0
// means that none has one. COUNT yields one row even over an empty table, so the fallback serves
// only a read that delivers nothing.
int AreImageLocationsInitialized::operator()()
{
    const auto counts = readRows (noBinding, [this]
                                  { return columnInt (0); });
    return counts.empty() ? 0 : counts.front();
}

// Reads no table, so its result depends on no content: 1 when the statement delivers its row, 0
// when it does not.
PlaceholderQuery::PlaceholderQuery (DBalSqlite3& layer)
    : QueryBase (layer, "SELECT 1")
{
}

int PlaceholderQuery::operator()()
{
    const auto values = readRows (noBinding, [this]
                                  { return columnInt (0); });
    return values.empty() ? 0 : values.front();
}

// ---- presets and artists made on this machine ----

CreateUserSonoplate::CreateUserSonoplate (DBalSqlite3& layer)
    : QueryBase (layer,
                 "INSERT INTO sonoplate (id, creatorId, effectId, productId, modelId, sonoplateEffectName, name, description, data, version, isSynced, created, updated, isUser) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 1)")
{
}

// Binds 13 values for 14 columns; the last, isUser, is the literal 1 in the SQL. That mark keeps
// the preset out of reach of CreateOrUpdateSonoplate, DeleteFactorySonoplates and
// GetLatestUpdateTime. The insert has no conflict clause, so an id that is already in the table
// makes it fail and leaves the stored preset as it was.
WriteResult CreateUserSonoplate::operator() (const UserSonoplateRecord& preset)
{
    const WriteExecution execution (*this);
    bindString (preset.id, 1);
    bindString (preset.creatorId, 2);
    bindInt (preset.effectId, 3);
    // Here productId comes before modelId, while CreateOrUpdateSonoplate binds modelId first. Both
    // are ints, so bindings copied from one to the other would swap them without any error.
    bindInt (preset.productId, 4);
    bindInt (preset.modelId, 5);
    bindString (preset.sonoplateEffectName, 6);
    bindString (preset.name, 7);
    bindString (preset.description, 8);
    bindBlob (preset.data, 9);
    bindInt (preset.version, 10);
    bindBool (preset.isSynced, 11);
    bindString (preset.created, 12);
    bindString (preset.updated, 13);
    return write (execution);
}

DeleteSonoplate::DeleteSonoplate (DBalSqlite3& layer)
    : QueryBase (layer, "DELETE FROM sonoplate WHERE id=?1")
{
}

// An id that matches no preset deletes nothing, which SQLite does not treat as an error.
WriteResult DeleteSonoplate::operator() (const juce::String& id)
{
    const WriteExecution execution (*this);
    bindString (id, 1);
    return write (execution);
}

// The condition is creatorId alone, without isUser, so presets that came from the server under
// this creator go as well as those made here.
DeleteAUsersSonoplates::DeleteAUsersSonoplates (DBalSqlite3& layer)
    : QueryBase (layer, "DELETE FROM sonoplate WHERE creatorId=?1")
{
}

WriteResult DeleteAUsersSonoplates::operator() (const juce::String& creatorId)
{
    const WriteExecution execution (*this);
    bindString (creatorId, 1);
    return write (execution);
}

// Removes the server's presets for one product and effect name. The isUser condition spares
// presets made here for the same pair, and a row whose isUser is NULL is not matched either.
DeleteFactorySonoplates::DeleteFactorySonoplates (DBalSqlite3& layer)
    : QueryBase (layer, "DELETE FROM sonoplate WHERE isUser=FALSE AND productId=?1 AND sonoplateEffectName=?2")
{
}

WriteResult DeleteFactorySonoplates::operator() (int productId, const juce::String& sonoplateEffectName)
{
    const WriteExecution execution (*this);
    bindInt (productId, 1);
    bindString (sonoplateEffectName, 2);
    return write (execution);
}

// Replaces the five columns together, so the caller must pass the current value of whatever should
// stay. The numbered parameters let id be bound first although it stands last in the SQL. The
// single-column updates below touch neither isSynced nor updated; this is the update to use when
// those must change with the content.
UpdateSonoplate::UpdateSonoplate (DBalSqlite3& layer)
    : QueryBase (layer, "UPDATE sonoplate SET name=?2, description=?3, data=?4, isSynced=?5, updated=?6 WHERE id=?1")
{
}

WriteResult UpdateSonoplate::operator() (const juce::String& id,
                                         const juce::String& name,
                                         const juce::String& description,
                                         const juce::MemoryBlock& data,
                                         bool isSynced,
                                         const juce::String& updated)
{
    const WriteExecution execution (*this);
    bindString (id, 1);
    bindString (name, 2);
    bindString (description, 3);
    bindBlob (data, 4);
    bindBool (isSynced, 5);
    bindString (updated, 6);
    return write (execution);
}

// Changes the name alone and does not check whether it is taken; SonoplateNameForMidiIDIsUnique
// answers that beforehand.
UpdateSonoplateName::UpdateSonoplateName (DBalSqlite3& layer)
    : QueryBase (layer, "UPDATE sonoplate SET name=?2 WHERE id=?1")
{
}

WriteResult UpdateSonoplateName::operator() (const juce::String& id, const juce::String& name)
{
    const WriteExecution execution (*this);
    bindString (id, 1);
    bindString (name, 2);
    return write (execution);
}

UpdateSonoplateDescription::UpdateSonoplateDescription (DBalSqlite3& layer)
    : QueryBase (layer, "UPDATE sonoplate SET description=?2 WHERE id=?1")
{
}

WriteResult UpdateSonoplateDescription::operator() (const juce::String& id, const juce::String& description)
{
    const WriteExecution execution (*this);
    bindString (id, 1);
    bindString (description, 2);
    return write (execution);
}

// Swaps the preset's data blob and leaves isSynced as it was, so the row itself does not show that
// its content has changed since it was last marked.
UpdateSonoplateData::UpdateSonoplateData (DBalSqlite3& layer)
    : QueryBase (layer, "UPDATE sonoplate SET data=?2 WHERE id=?1")
{
}

WriteResult UpdateSonoplateData::operator() (const juce::String& id, const juce::MemoryBlock& data)
{
    const WriteExecution execution (*this);
    bindString (id, 1);
    bindBlob (data, 2);
    return write (execution);
}

// isFavorite is not among the columns that CreateOrUpdateSonoplate writes, so the user's choice
// outlasts a refresh of the preset from the server.
UpdateSonoplateFavorite::UpdateSonoplateFavorite (DBalSqlite3& layer)
    : QueryBase (layer, "UPDATE sonoplate SET isFavorite=?2 WHERE id=?1")
{
}

WriteResult UpdateSonoplateFavorite::operator() (const juce::String& id, bool isFavorite)
{
    const WriteExecution execution (*this);
    bindString (id, 1);
    bindBool (isFavorite, 2);
    return write (execution);
}

// Unlike isFavorite, isFeatured is overwritten by CreateOrUpdateSonoplate: on a row with isUser=0
// the value set here lasts until the next upsert of that id, while a preset made here keeps it.
UpdateSonoplateFeatured::UpdateSonoplateFeatured (DBalSqlite3& layer)
    : QueryBase (layer, "UPDATE sonoplate SET isFeatured=?2 WHERE id=?1")
{
}

WriteResult UpdateSonoplateFeatured::operator() (const juce::String& id, bool isFeatured)
{
    const WriteExecution execution (*this);
    bindString (id, 1);
    bindBool (isFeatured, 2);
    return write (execution);
}

// Stores the id that GetCloudId reads back. The upsert of server presets does not list cloudId, so
// it leaves the value alone.
UpdateCloudId::UpdateCloudId (DBalSqlite3& layer)
    : QueryBase (layer, "UPDATE sonoplate SET cloudId=?2 WHERE id=?1")
{
}

WriteResult UpdateCloudId::operator() (const juce::String& id, const juce::String& cloudId)
{
    const WriteExecution execution (*this);
    bindString (id, 1);
    bindString (cloudId, 2);
    return write (execution);
}

// A name is taken only within one creator and one model: the same name under another modelId does
// not count. There is no exclusion by id, so a preset checked against its own present name finds
// itself and is reported as not unique.
SonoplateNameForMidiIDIsUnique::SonoplateNameForMidiIDIsUnique (DBalSqlite3& layer)
    : QueryBase (layer, "SELECT 1 FROM sonoplate WHERE creatorId=?1 AND name=?2 AND modelId=?3")
{
}

bool SonoplateNameForMidiIDIsUnique::operator() (const juce::String& creatorId, const juce::String& name, int modelId)
{
    const Execution execution (*this);
    bindString (creatorId, 1);
    bindString (name, 2);
    bindInt (modelId, 3);
    // The query is run only to learn whether a row exists, so the row callback is empty; finding
    // one means the name is in use.
    return ! readFirst (execution, [] {});
}

// Finds names equal to ?3 or beginning with ?5. Comparing a substr rather than using LIKE keeps %
// and _ in a prefix as ordinary characters. For example, with the name "Lead" and the prefix "Lead
// (", ?4 is 6, so "Lead" matches by equality and "Lead (2)" by its first six characters, but
// "Leader" matches neither.
GetSonoplateNamesForMidiIDStartingWith::GetSonoplateNamesForMidiIDStartingWith (DBalSqlite3& layer)
    : QueryBase (layer, "SELECT name FROM sonoplate WHERE creatorId=?1 AND modelId=?2 AND (name=?3 OR substr(name, 1, ?4)=?5)")
{
}

juce::StringArray GetSonoplateNamesForMidiIDStartingWith::operator() (const juce::String& creatorId, const juce::String& name, const juce::String& prefix, int modelId)
{
    // substr counts characters, as juce::String's length does.
    const auto rows = readRows ([&]
                                {
                                    bindString (creatorId, 1);
                                    bindInt (modelId, 2);
                                    bindString (name, 3);
                                    // The length must be that of the prefix bound next: with any
                                    // smaller or larger number, substr would cut a piece that
                                    // cannot equal the prefix, and longer names would stop
                                    // matching.
                                    bindInt (prefix.length(), 4);
                                    bindString (prefix, 5); },
                                [this]
                                { return columnString (0); });

    // Names are copied in the order SQLite gave them. The statement has no ORDER BY, so callers
    // cannot rely on it, and names that occur twice stay twice.
    juce::StringArray names;
    for (const auto& row : rows)
        names.add (row);
    return names;
}

// Sets the image location without touching graphicsUpdated. An artist whose updated is later is
// therefore still listed by ArtistsNeedingGraphics, and ArtistsGraphicsUpdated may then replace
// this location.
UpdateArtistImage::UpdateArtistImage (DBalSqlite3& layer)
    : QueryBase (layer, "UPDATE artist SET locationImageMain=?2 WHERE creatorId=?1")
{
}

WriteResult UpdateArtistImage::operator() (const juce::String& creatorId, const juce::String& locationImageMain)
{
    const WriteExecution execution (*this);
    bindString (creatorId, 1);
    bindString (locationImageMain, 2);
    return write (execution);
}

GetCloudId::GetCloudId (DBalSqlite3& layer)
    : QueryBase (layer, "SELECT cloudId FROM sonoplate WHERE id=?1 ")
{
}

// The string starts empty and is filled only from a found row, so an unknown id gives an empty
// result instead of an error.
juce::String GetCloudId::operator() (const juce::String& id)
{
    juce::String cloudId;
    const Execution execution (*this);
    bindString (id, 1);
    readFirst (execution, [this, &cloudId]
               { cloudId = columnString (0); });
    return cloudId;
}

// ---- upserts of server content ----

CreateOrUpdateSonoplate::CreateOrUpdateSonoplate (DBalSqlite3& layer)
    : QueryBase (layer,
                 "INSERT INTO sonoplate (id, creatorId, effectId, modelId, productId, sonoplateEffectName, name, description, youtubeId, videoHeadline, "
                 "videoDescription, soundcloudId, soundcloudType, segment, data, isFeatured, isUser, created, updated) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19) "
                 "ON CONFLICT(id) DO UPDATE SET name=excluded.name, creatorId=excluded.creatorId, description=excluded.description, "
                 "youtubeId=excluded.youtubeId, videoHeadline=excluded.videoHeadline, videoDescription=excluded.videoDescription, "
                 "soundcloudId=excluded.soundcloudId, soundcloudType=excluded.soundcloudType, segment=excluded.segment, data=excluded.data, "
                 "isFeatured=excluded.isFeatured, updated=excluded.updated, readPermission=excluded.readPermission, isUser=excluded.isUser "
                 "WHERE sonoplate.isUser=0")
{
}

// Inserts a server preset or refreshes the row with the same id. A refresh leaves effectId,
// modelId, productId, sonoplateEffectName and created as first inserted, though they are bound
// each time. A stored row with isUser=1 is not changed at all. There is no comparison of updated,
// so an older record overwrites a newer one, unlike in the product, effect and type upserts.
WriteResult CreateOrUpdateSonoplate::operator() (const SonoplateRecord& preset)
{
    const WriteExecution execution (*this);
    bindString (preset.id, 1);
    bindString (preset.creatorId, 2);
    bindInt (preset.effectId, 3);
    bindInt (preset.modelId, 4);
    bindInt (preset.productId, 5);
    bindString (preset.sonoplateEffectName, 6);
    bindString (preset.name, 7);
    bindString (preset.description, 8);
    bindString (preset.youtubeId, 9);
    bindString (preset.videoHeadline, 10);
    bindString (preset.videoDescription, 11);
    bindString (preset.soundcloudId, 12);
    bindString (preset.soundcloudType, 13);
    bindString (preset.segment, 14);
    bindBlob (preset.data, 15);
    bindBool (preset.isFeatured, 16);
    // On a refresh this value replaces the stored one, so a record with isUser set turns the row
    // into one that later upserts leave alone.
    bindBool (preset.isUser, 17);
    bindString (preset.created, 18);
    bindString (preset.updated, 19);
    return write (execution);
}

// Has no WHERE on the conflict, so an existing artist is overwritten whatever the two updated
// times are, and canBeEdited changes with it. created, graphicsUpdated and locationImageMain keep
// their stored values, so the old image stays in use and a later updated puts the artist on the
// list of ArtistsNeedingGraphics.
CreateOrUpdateArtist::CreateOrUpdateArtist (DBalSqlite3& layer)
    : QueryBase (layer,
                 "INSERT INTO artist (creatorId, name, description, urlWebsite, urlImageMain, canBeEdited, created, updated, graphicsUpdated) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) "
                 "ON CONFLICT(creatorId) DO UPDATE SET name=excluded.name, description=excluded.description, urlWebsite=excluded.urlWebsite, "
                 "urlImageMain=excluded.urlImageMain, canBeEdited=excluded.canBeEdited, updated=excluded.updated")
{
}

WriteResult CreateOrUpdateArtist::operator() (const ArtistRecord& artist)
{
    const WriteExecution execution (*this);
    bindString (artist.creatorId, 1);
    bindString (artist.name, 2);
    bindString (artist.description, 3);
    bindString (artist.urlWebsite, 4);
    bindString (artist.urlImageMain, 5);
    bindBool (artist.canBeEdited, 6);
    bindString (artist.created, 7);
    bindString (artist.updated, 8);
    bindString (artist.graphicsUpdated, 9);
    return write (execution);
}

// In the conflict's WHERE, the bare updated is the stored row's and excluded.updated the incoming
// one. The comparison is strict, so a record with an equal time changes nothing, even if its other
// fields differ. graphicsUpdated is left out of the SET list on purpose of the image queries: a
// refreshed row then has updated past graphicsUpdated and is picked up by ProductsNeedingGraphics.
CreateOrUpdateProduct::CreateOrUpdateProduct (DBalSqlite3& layer)
    : QueryBase (layer,
                 "INSERT INTO product (cmsId, productTypeId, selectTypeId, name, description, urlWebsite, urlImageProductPancakeListUpdate, "
                 "urlImageProductListUpdate, canBeEdited, isMultiEffectVersionProduct, created, updated, graphicsUpdated) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13) "
                 "ON CONFLICT(cmsId) DO UPDATE SET productTypeId=excluded.productTypeId, selectTypeId=excluded.selectTypeId, name=excluded.name, "
                 "description=excluded.description, urlWebsite=excluded.urlWebsite, "
                 "urlImageProductPancakeListUpdate=excluded.urlImageProductPancakeListUpdate, "
                 "urlImageProductListUpdate=excluded.urlImageProductListUpdate, canBeEdited=excluded.canBeEdited, "
                 "isMultiEffectVersionProduct=excluded.isMultiEffectVersionProduct, updated=excluded.updated "
                 "WHERE excluded.updated>updated")
{
}

WriteResult CreateOrUpdateProduct::operator() (const ProductRecord& product)
{
    const WriteExecution execution (*this);
    bindInt (product.cmsId, 1);
    bindInt (product.productTypeId, 2);
    bindInt (product.selectTypeId, 3);
    bindString (product.name, 4);
    bindString (product.description, 5);
    bindString (product.urlWebsite, 6);
    bindString (product.urlImageProductPancakeListUpdate, 7);
    bindString (product.urlImageProductListUpdate, 8);
    bindBool (product.canBeEdited, 9);
    bindBool (product.isMultiEffectVersionProduct, 10);
    bindString (product.created, 11);
    bindString (product.updated, 12);
    // Used only when the product is new. It must sort before updated for the new row to be listed
    // for its images; a NULL would keep it off the list, as a comparison with NULL is not true.
    bindString (product.graphicsUpdated, 13);
    return write (execution);
}

// Follows the product upsert's rule: only a strictly later updated refreshes the row, and created,
// graphicsUpdated and the stored image locations survive, so EffectsNeedingGraphics finds the
// effect afterwards.
CreateOrUpdateEffect::CreateOrUpdateEffect (DBalSqlite3& layer)
    : QueryBase (layer,
                 "INSERT INTO effect (cmsId, name, description, urlImageCircle, urlImageIcon, urlImageBeamButton, urlImageEffectIconUpdate, "
                 "urlImagePancakeEffectIconUpdate, canBeEdited, created, updated, graphicsUpdated) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12) "
                 "ON CONFLICT(cmsId) DO UPDATE SET name=excluded.name, description=excluded.description, urlImageCircle=excluded.urlImageCircle, "
                 "urlImageIcon=excluded.urlImageIcon, urlImageBeamButton=excluded.urlImageBeamButton, "
                 "urlImageEffectIconUpdate=excluded.urlImageEffectIconUpdate, urlImagePancakeEffectIconUpdate=excluded.urlImagePancakeEffectIconUpdate, "
                 "canBeEdited=excluded.canBeEdited, updated=excluded.updated "
                 "WHERE excluded.updated>updated")
{
}

WriteResult CreateOrUpdateEffect::operator() (const EffectRecord& effect)
{
    const WriteExecution execution (*this);
    bindInt (effect.cmsId, 1);
    bindString (effect.name, 2);
    bindString (effect.description, 3);
    bindString (effect.urlImageCircle, 4);
    bindString (effect.urlImageIcon, 5);
    bindString (effect.urlImageBeamButton, 6);
    bindString (effect.urlImageEffectIconUpdate, 7);
    bindString (effect.urlImagePancakeEffectIconUpdate, 8);
    bindBool (effect.canBeEdited, 9);
    bindString (effect.created, 10);
    bindString (effect.updated, 11);
    bindString (effect.graphicsUpdated, 12);
    return write (execution);
}

// Only a strictly later updated gets through here too. Because urlImage changes while
// graphicsUpdated stays, SelectTypesNeedingGraphics then lists the row with its new address.
CreateOrUpdateSelectType::CreateOrUpdateSelectType (DBalSqlite3& layer)
    : QueryBase (layer,
                 "INSERT INTO selectType (cmsId, name, description, urlImage, created, updated, graphicsUpdated) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
                 "ON CONFLICT(cmsId) DO UPDATE SET name=excluded.name, description=excluded.description, urlImage=excluded.urlImage, "
                 "updated=excluded.updated "
                 "WHERE excluded.updated>updated")
{
}

WriteResult CreateOrUpdateSelectType::operator() (const SelectTypeRecord& selectType)
{
    const WriteExecution execution (*this);
    bindInt (selectType.cmsId, 1);
    bindString (selectType.name, 2);
    bindString (selectType.description, 3);
    bindString (selectType.urlImage, 4);
    bindString (selectType.created, 5);
    bindString (selectType.updated, 6);
    bindString (selectType.graphicsUpdated, 7);
    return write (execution);
}

// As with products, an equal or older updated leaves the stored row whole; a later one replaces
// the overlay addresses but not the locations of the images already stored, which remain until
// ProductTypesGraphicsUpdated runs.
CreateOrUpdateProductType::CreateOrUpdateProductType (DBalSqlite3& layer)
    : QueryBase (layer,
                 "INSERT INTO productType (cmsId, name, description, urlImageBeamButtonOverlay, urlImageSendButtonOverlay, created, updated, graphicsUpdated) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
                 "ON CONFLICT(cmsId) DO UPDATE SET name=excluded.name, description=excluded.description, "
                 "urlImageBeamButtonOverlay=excluded.urlImageBeamButtonOverlay, urlImageSendButtonOverlay=excluded.urlImageSendButtonOverlay, "
                 "updated=excluded.updated "
                 "WHERE excluded.updated>updated")
{
}

WriteResult CreateOrUpdateProductType::operator() (const ProductTypeRecord& productType)
{
    const WriteExecution execution (*this);
    bindInt (productType.cmsId, 1);
    bindString (productType.name, 2);
    bindString (productType.description, 3);
    bindString (productType.urlImageBeamButtonOverlay, 4);
    bindString (productType.urlImageSendButtonOverlay, 5);
    bindString (productType.created, 6);
    bindString (productType.updated, 7);
    bindString (productType.graphicsUpdated, 8);
    return write (execution);
}

// ---- image bookkeeping ----

ArtistsNeedingGraphics::ArtistsNeedingGraphics (DBalSqlite3& layer)
    : QueryBase (layer, "SELECT creatorId, urlImageMain FROM artist WHERE updated>graphicsUpdated ")
{
}

void ArtistsNeedingGraphics::operator() (const std::function<void (const ArtistImages&)>& onRow)
{
    // readRows has gathered all the rows before deliver gets them, so onRow runs after the read
    // and can call ArtistsGraphicsUpdated without changing the table under a SELECT still stepping
    // through it. The other image queries work the same way.
    deliver (readRows (noBinding, [this]
                       { return ArtistImages { columnString (0), columnString (1) }; }),
             onRow);
}

// Location and time are set in one statement, so a row cannot have the new time with the old
// location. The artist leaves the list once graphicsUpdated is no earlier than updated: with both
// equal, updated>graphicsUpdated is false. An earlier time leaves it listed.
ArtistsGraphicsUpdated::ArtistsGraphicsUpdated (DBalSqlite3& layer)
    : QueryBase (layer, "UPDATE artist SET locationImageMain=?1, graphicsUpdated=?2 WHERE creatorId=?3 ")
{
}

WriteResult ArtistsGraphicsUpdated::operator() (const juce::String& creatorId, const juce::String& locationImageMain, const juce::String& graphicsUpdated)
{
    const WriteExecution execution (*this);
    bindString (locationImageMain, 1);
    bindString (graphicsUpdated, 2);
    bindString (creatorId, 3);
    return write (execution);
}

ProductsNeedingGraphics::ProductsNeedingGraphics (DBalSqlite3& layer)
    : QueryBase (layer, "SELECT cmsId, urlImageProductListUpdate, urlImageProductPancakeListUpdate FROM product WHERE updated>graphicsUpdated ")
{
}

void ProductsNeedingGraphics::operator() (const std::function<void (const ProductImages&)>& onRow)
{
    // The fields are filled by position, so the SELECT's order must match that of ProductImages:
    // the list image comes first and the pancake image second.
    deliver (readRows (noBinding, [this]
                       { return ProductImages { columnInt (0), columnString (1), columnString (2) }; }),
             onRow);
}

ProductsGraphicsUpdated::ProductsGraphicsUpdated (DBalSqlite3& layer)
    : QueryBase (layer, "UPDATE product SET locationImageProductPancakeListUpdate=?1, locationImageProductListUpdate=?2, graphicsUpdated=?3 WHERE cmsId=?4 ")
{
}

WriteResult ProductsGraphicsUpdated::operator() (int cmsId,
                                                 const juce::String& locationImageProductPancakeListUpdate,
                                                 const juce::String& locationImageProductListUpdate,
                                                 const juce::String& graphicsUpdated)
{
    const WriteExecution execution (*this);
    // The pancake location comes first here, the reverse of the order in which
    // ProductsNeedingGraphics reads the two addresses. Both are strings, so a mix-up would compile
    // and store each location under the other's column.
    bindString (locationImageProductPancakeListUpdate, 1);
    bindString (locationImageProductListUpdate, 2);
    bindString (graphicsUpdated, 3);
    bindInt (cmsId, 4);
    return write (execution);
}

EffectsNeedingGraphics::EffectsNeedingGraphics (DBalSqlite3& layer)
    : QueryBase (layer,
                 "SELECT cmsId, urlImageCircle, urlImageIcon, urlImageBeamButton, urlImageEffectIconUpdate, urlImagePancakeEffectIconUpdate "
                 "FROM effect WHERE updated>graphicsUpdated ")
{
}

void EffectsNeedingGraphics::operator() (const std::function<void (const EffectImages&)>& onRow)
{
    // Five of the six columns are strings, so only their order ties an address to its field; a
    // column added to the SELECT belongs at the same place in EffectImages.
    deliver (readRows (noBinding,
                       [this]
                       { return EffectImages { columnInt (0), columnString (1), columnString (2), columnString (3), columnString (4), columnString (5) }; }),
             onRow);
}

EffectsGraphicsUpdated::EffectsGraphicsUpdated (DBalSqlite3& layer)
    : QueryBase (layer,
                 "UPDATE effect SET locationImageCircle=?1, locationImageIcon=?2, locationImageBeamButton=?3, locationImageEffectIconUpdate=?4, "
                 "locationImagePancakeEffectIconUpdate=?5, graphicsUpdated=?6 WHERE cmsId=?7 ")
{
}

// Writes all five locations on every call, so an image that was not fetched again needs its
// present location passed in, or the stored one is replaced by whatever the field holds.
WriteResult EffectsGraphicsUpdated::operator() (int cmsId, const EffectImageLocations& locations, const juce::String& graphicsUpdated)
{
    const WriteExecution execution (*this);
    bindString (locations.circle, 1);
    bindString (locations.icon, 2);
    bindString (locations.beamButton, 3);
    bindString (locations.effectIconUpdate, 4);
    bindString (locations.pancakeEffectIconUpdate, 5);
    bindString (graphicsUpdated, 6);
    bindInt (cmsId, 7);
    return write (execution);
}

ProductTypesNeedingGraphics::ProductTypesNeedingGraphics (DBalSqlite3& layer)
    : QueryBase (layer, "SELECT cmsId, urlImageBeamButtonOverlay, urlImageSendButtonOverlay FROM productType WHERE updated>graphicsUpdated ")
{
}

void ProductTypesNeedingGraphics::operator() (const std::function<void (const ProductTypeImages&)>& onRow)
{
    // Both overlay addresses are delivered even if only one has changed, since the row keeps a
    // single graphicsUpdated for the two.
    deliver (readRows (noBinding, [this]
                       { return ProductTypeImages { columnInt (0), columnString (1), columnString (2) }; }),
             onRow);
}

ProductTypesGraphicsUpdated::ProductTypesGraphicsUpdated (DBalSqlite3& layer)
    : QueryBase (layer, "UPDATE productType SET locationImageBeamButtonOverlay=?1, locationImageSendButtonOverlay=?2, graphicsUpdated=?3 WHERE cmsId=?4 ")
{
}

// cmsId is the first argument but the last parameter, ?4, because the SQL names it in the WHERE.
// An unknown cmsId updates no row.
WriteResult ProductTypesGraphicsUpdated::operator() (int cmsId,
                                                     const juce::String& locationImageBeamButtonOverlay,
                                                     const juce::String& locationImageSendButtonOverlay,
                                                     const juce::String& graphicsUpdated)
{
    const WriteExecution execution (*this);
    bindString (locationImageBeamButtonOverlay, 1);
    bindString (locationImageSendButtonOverlay, 2);
    bindString (graphicsUpdated, 3);
    bindInt (cmsId, 4);
    return write (execution);
}

SelectTypesNeedingGraphics::SelectTypesNeedingGraphics (DBalSqlite3& layer)
    : QueryBase (layer, "SELECT cmsId, urlImage FROM selectType WHERE updated>graphicsUpdated ")
{
}

void SelectTypesNeedingGraphics::operator() (const std::function<void (const SelectTypeImages&)>& onRow)
{
    deliver (readRows (noBinding, [this]
                       { return SelectTypeImages { columnInt (0), columnString (1) }; }),
             onRow);
}

// Ends the cycle for a select type: once graphicsUpdated has caught up with updated, the row stays
// off the list until CreateOrUpdateSelectType stores a later updated.
SelectTypesGraphicsUpdated::SelectTypesGraphicsUpdated (DBalSqlite3& layer)
    : QueryBase (layer, "UPDATE selectType SET locationImage=?1, graphicsUpdated=?2 WHERE cmsId=?3 ")
{
}

WriteResult SelectTypesGraphicsUpdated::operator() (int cmsId, const juce::String& locationImage, const juce::String& graphicsUpdated)
{
    const WriteExecution execution (*this);
    bindString (locationImage, 1);
    bindString (graphicsUpdated, 2);
    bindInt (cmsId, 3);
    return write (execution);
}
} // namespace appdatabase::request
