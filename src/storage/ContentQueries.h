// Query classes of the content database other than the readers of presets and entities: database
// information and placeholders, writes of presets and artists made on this machine, the upserts of
// server content and the image bookkeeping.
#pragma once

#include "storage/ContentRows.h"
#include "storage/QueryBase.h"

#include <functional>

namespace appdatabase::request
{
// ---- database information and placeholders ----

class GetDatabaseVersion : public QueryBase
{
public:
    explicit GetDatabaseVersion (DBalSqlite3& layer);
    int operator()(); // 0 without a row
};

// The newest time text of the server content: presets that are no user presets, artists that cannot
// be edited, every product, effect, select type and product type.
class GetLatestUpdateTime : public QueryBase
{
public:
    explicit GetLatestUpdateTime (DBalSqlite3& layer);
    void operator() (juce::String& out); // empty without server content
};

class AreImageLocationsInitialized : public QueryBase
{
public:
    explicit AreImageLocationsInitialized (DBalSqlite3& layer);
    int operator()(); // products with a list picture stored
};

// "SELECT 1": prepared like every statement, executed by nothing that depends on it.
class PlaceholderQuery : public QueryBase
{
public:
    explicit PlaceholderQuery (DBalSqlite3& layer);
    int operator()(); // 1, or 0 on an inert statement
};

class CreateTableIndices : public PlaceholderQuery
{
public:
    using PlaceholderQuery::PlaceholderQuery;
};

class GetArtistById : public PlaceholderQuery
{
public:
    using PlaceholderQuery::PlaceholderQuery;
};

class GetProductByCmsID : public PlaceholderQuery
{
public:
    using PlaceholderQuery::PlaceholderQuery;
};

class GetEffectById : public PlaceholderQuery
{
public:
    using PlaceholderQuery::PlaceholderQuery;
};

// ---- presets and artists made on this machine ----

// A new user preset (isUser 1). An id that exists already fails and changes nothing.
class CreateUserSonoplate : public QueryBase
{
public:
    explicit CreateUserSonoplate (DBalSqlite3& layer);
    WriteResult operator() (const UserSonoplateRecord& preset);
};

class DeleteSonoplate : public QueryBase
{
public:
    explicit DeleteSonoplate (DBalSqlite3& layer);
    WriteResult operator() (const juce::String& id);
};

class DeleteAUsersSonoplates : public QueryBase
{
public:
    explicit DeleteAUsersSonoplates (DBalSqlite3& layer);
    WriteResult operator() (const juce::String& creatorId);
};

// Server presets of one product and template (the removal of beta content).
class DeleteFactorySonoplates : public QueryBase
{
public:
    explicit DeleteFactorySonoplates (DBalSqlite3& layer);
    WriteResult operator() (int productId, const juce::String& sonoplateEffectName);
};

class UpdateSonoplate : public QueryBase
{
public:
    explicit UpdateSonoplate (DBalSqlite3& layer);
    WriteResult operator() (const juce::String& id,
                            const juce::String& name,
                            const juce::String& description,
                            const juce::MemoryBlock& data,
                            bool isSynced,
                            const juce::String& updated);
};

class UpdateSonoplateName : public QueryBase
{
public:
    explicit UpdateSonoplateName (DBalSqlite3& layer);
    WriteResult operator() (const juce::String& id, const juce::String& name);
};

class UpdateSonoplateDescription : public QueryBase
{
public:
    explicit UpdateSonoplateDescription (DBalSqlite3& layer);
    WriteResult operator() (const juce::String& id, const juce::String& description);
};

class UpdateSonoplateData : public QueryBase
{
public:
    explicit UpdateSonoplateData (DBalSqlite3& layer);
    WriteResult operator() (const juce::String& id, const juce::MemoryBlock& data);
};

class UpdateSonoplateFavorite : public QueryBase
{
public:
    explicit UpdateSonoplateFavorite (DBalSqlite3& layer);
    WriteResult operator() (const juce::String& id, bool isFavorite);
};

class UpdateSonoplateFeatured : public QueryBase
{
public:
    explicit UpdateSonoplateFeatured (DBalSqlite3& layer);
    WriteResult operator() (const juce::String& id, bool isFeatured);
};

class UpdateCloudId : public QueryBase
{
public:
    explicit UpdateCloudId (DBalSqlite3& layer);
    WriteResult operator() (const juce::String& id, const juce::String& cloudId);
};

// True unless a preset of that creator with that name exists for the model; an inert statement or a
// step error counts as unique (callers loop while a name is taken).
class SonoplateNameForMidiIDIsUnique : public QueryBase
{
public:
    explicit SonoplateNameForMidiIDIsUnique (DBalSqlite3& layer);
    bool operator() (const juce::String& creatorId, const juce::String& name, int modelId);
};

// The names of that creator's presets for the model that are name itself or begin with prefix, in one
// statement: what a free numbered name ("name (k)") is looked for among.
class GetSonoplateNamesForMidiIDStartingWith : public QueryBase
{
public:
    explicit GetSonoplateNamesForMidiIDStartingWith (DBalSqlite3& layer);
    juce::StringArray operator() (const juce::String& creatorId, const juce::String& name, const juce::String& prefix, int modelId);
};

class UpdateArtistImage : public QueryBase
{
public:
    explicit UpdateArtistImage (DBalSqlite3& layer);
    WriteResult operator() (const juce::String& creatorId, const juce::String& locationImageMain);
};

class GetCloudId : public QueryBase
{
public:
    explicit GetCloudId (DBalSqlite3& layer);
    juce::String operator() (const juce::String& id);
};

// ---- upserts of server content ----

// Delivered presets overwrite server presets only: a user preset with the same id keeps its row.
class CreateOrUpdateSonoplate : public QueryBase
{
public:
    explicit CreateOrUpdateSonoplate (DBalSqlite3& layer);
    WriteResult operator() (const SonoplateRecord& preset);
};

// Overwrites on every delivery.
class CreateOrUpdateArtist : public QueryBase
{
public:
    explicit CreateOrUpdateArtist (DBalSqlite3& layer);
    WriteResult operator() (const ArtistRecord& artist);
};

// The next four change a stored row only when the delivered updated text is greater than the stored one;
// created and graphicsUpdated of a stored row never change.
class CreateOrUpdateProduct : public QueryBase
{
public:
    explicit CreateOrUpdateProduct (DBalSqlite3& layer);
    WriteResult operator() (const ProductRecord& product);
};

class CreateOrUpdateEffect : public QueryBase
{
public:
    explicit CreateOrUpdateEffect (DBalSqlite3& layer);
    WriteResult operator() (const EffectRecord& effect);
};

class CreateOrUpdateSelectType : public QueryBase
{
public:
    explicit CreateOrUpdateSelectType (DBalSqlite3& layer);
    WriteResult operator() (const SelectTypeRecord& selectType);
};

class CreateOrUpdateProductType : public QueryBase
{
public:
    explicit CreateOrUpdateProductType (DBalSqlite3& layer);
    WriteResult operator() (const ProductTypeRecord& productType);
};

// ---- image bookkeeping: rows with updated > graphicsUpdated, and the file names stored for them ----

class ArtistsNeedingGraphics : public QueryBase
{
public:
    explicit ArtistsNeedingGraphics (DBalSqlite3& layer);
    void operator() (const std::function<void (const ArtistImages&)>& onRow);
};

class ArtistsGraphicsUpdated : public QueryBase
{
public:
    explicit ArtistsGraphicsUpdated (DBalSqlite3& layer);
    WriteResult operator() (const juce::String& creatorId, const juce::String& locationImageMain, const juce::String& graphicsUpdated);
};

class ProductsNeedingGraphics : public QueryBase
{
public:
    explicit ProductsNeedingGraphics (DBalSqlite3& layer);
    void operator() (const std::function<void (const ProductImages&)>& onRow);
};

class ProductsGraphicsUpdated : public QueryBase
{
public:
    explicit ProductsGraphicsUpdated (DBalSqlite3& layer);
    WriteResult operator() (int cmsId,
                            const juce::String& locationImageProductPancakeListUpdate,
                            const juce::String& locationImageProductListUpdate,
                            const juce::String& graphicsUpdated);
};

class EffectsNeedingGraphics : public QueryBase
{
public:
    explicit EffectsNeedingGraphics (DBalSqlite3& layer);
    void operator() (const std::function<void (const EffectImages&)>& onRow);
};

class EffectsGraphicsUpdated : public QueryBase
{
public:
    explicit EffectsGraphicsUpdated (DBalSqlite3& layer);
    WriteResult operator() (int cmsId, const EffectImageLocations& locations, const juce::String& graphicsUpdated);
};

class ProductTypesNeedingGraphics : public QueryBase
{
public:
    explicit ProductTypesNeedingGraphics (DBalSqlite3& layer);
    void operator() (const std::function<void (const ProductTypeImages&)>& onRow);
};

class ProductTypesGraphicsUpdated : public QueryBase
{
public:
    explicit ProductTypesGraphicsUpdated (DBalSqlite3& layer);
    WriteResult operator() (int cmsId,
                            const juce::String& locationImageBeamButtonOverlay,
                            const juce::String& locationImageSendButtonOverlay,
                            const juce::String& graphicsUpdated);
};

class SelectTypesNeedingGraphics : public QueryBase
{
public:
    explicit SelectTypesNeedingGraphics (DBalSqlite3& layer);
    void operator() (const std::function<void (const SelectTypeImages&)>& onRow);
};

class SelectTypesGraphicsUpdated : public QueryBase
{
public:
    explicit SelectTypesGraphicsUpdated (DBalSqlite3& layer);
    WriteResult operator() (int cmsId, const juce::String& locationImage, const juce::String& graphicsUpdated);
};
} // namespace appdatabase::request
