#include "storage/SonoplateReaders.h"

#include "storage/EntityLookup.h"

namespace appdatabase::request
{
namespace
{
juce::String withStandardFilters (const juce::String& before, const juce::String& after)
{
    return before + standardFilterSql + after;
}
} // namespace

namespace
{
// The preset columns on either side of the data.
constexpr const char* columnsBeforeData = "id, sonoplate.creatorId AS artistId, effectId, productId, modelId, sonoplate.name, sonoplate.description, youtubeId, "
                                          "videoHeadline, videoDescription, soundcloudId, soundcloudType, segment, isFavorite, ";
constexpr const char* columnsAfterData = ", sonoplate.created, sonoplate.updated, readPermission, isUser, cloudId, sonoplateEffectName, isFeatured";
} // namespace

const juce::String SonoplateQueryBase::presetColumns { juce::String (columnsBeforeData) + "data" + columnsAfterData };
const juce::String SonoplateQueryBase::presetColumnsWithoutData { juce::String (columnsBeforeData) + "NULL" + columnsAfterData };

const juce::String SonoplateQueryBase::defaultSelectClause { "SELECT " + presetColumns + " FROM sonoplate  " };

SonoplateQueryBase::SonoplateQueryBase (DBalSqlite3& layer, const juce::String& selectClause, const juce::String& tail)
    : QueryBase (layer, (selectClause + tail).toStdString())
{
}

BE_Sonoplate::Ptr SonoplateQueryBase::newSonoplateFromRow() const
{
    BE_Sonoplate::Ptr preset = new BE_Sonoplate();
    preset->id = columnString (0);
    preset->artistId = columnString (1);
    preset->effectId = columnInt (2);
    preset->productId = columnInt (3);
    preset->modelId = columnInt (4);
    preset->name = columnString (5);
    preset->description = columnString (6);
    preset->youtubeId = columnString (7);
    preset->videoHeadline = columnString (8);
    preset->videoDescription = columnString (9);
    preset->soundcloudId = columnString (10);
    preset->soundcloudType = columnString (11);
    preset->segment = columnString (12);
    preset->isFavorite = columnFlag (13);
    preset->data = columnBlob (14);
    preset->created = columnTime (15);
    preset->updated = columnTime (16);
    preset->readPermission = columnFlag (17);
    preset->isUser = columnFlag (18);
    preset->cloudId = columnString (19);
    preset->sonoplateEffectName = columnString (20);
    preset->isFeatured = columnFlag (21);
    preset->updateSegmentKind();
    return preset;
}

void SonoplateQueryBase::joinEntities (BE_Sonoplate& preset)
{
    EntityJoiner().join (preset);
}

void SonoplateQueryBase::EntityJoiner::join (BE_Sonoplate& preset)
{
    const auto* const lookup = _cache.load();

    if (lookup == nullptr)
        return;

    const auto* const same = lookup == previousLookup ? previous : nullptr;
    preset.artist = same != nullptr && preset.artistId == same->artistId ? same->artist : lookup->getArtistById (preset.artistId);
    preset.product = same != nullptr && preset.productId == same->productId ? same->product : lookup->getProductByCmsId (preset.productId);
    preset.effect = same != nullptr && preset.effectId == same->effectId ? same->effect : lookup->getEffectByCmsId (preset.effectId);
    previous = &preset;
    previousLookup = lookup;
}

void SonoplateQueryBase::addSonoplateToArrayMap (SonoplateGroups& groups, const juce::String& key, BE_Sonoplate::Ptr preset)
{
    groups[key].add (std::move (preset));
}

bool SonoplateQueryBase::evaluateFilters (const BE_Sonoplate::Ptr& preset, const RequestFilters& filters)
{
    if (! filters.editableOnly)
        return true;

    if (preset == nullptr || preset->artistId != templatesArtistId)
        return false;

    // A missing entity cannot be shown editable: the preset does not pass.
    return preset->artist != nullptr && preset->artist->canBeEdited
           && preset->effect != nullptr && preset->effect->canBeEdited
           && preset->product != nullptr && preset->product->canBeEdited
           && preset->readPermission;
}

void SonoplateQueryBase::keepPassing (SonoplateList& out, const SonoplateList& presets, const RequestFilters& filters)
{
    out.clearQuick();

    for (const auto& preset : presets)
        if (evaluateFilters (preset, filters))
            out.add (preset);
}

void SonoplateQueryBase::group (SonoplateGroups& groups, const SonoplateList& presets, GroupBy key, const RequestFilters& filters)
{
    groups.clear();

    for (const auto& preset : presets)
    {
        if (! evaluateFilters (preset, filters))
            continue;

        const BE_Base* entity = nullptr;

        switch (key)
        {
            case GroupBy::product:
                entity = preset->product.get();
                break;
            case GroupBy::effect:
                entity = preset->effect.get();
                break;
            case GroupBy::artist:
                entity = preset->artist.get();
                break;
        }

        if (entity != nullptr)
            addSonoplateToArrayMap (groups, entity->name, preset);
    }
}

GetSonoplates::GetSonoplates (DBalSqlite3& layer)
    : SonoplateQueryBase (layer,
                          defaultSelectClause,
                          "LEFT JOIN artist ON sonoplate.creatorId=artist.creatorId JOIN product ON productId=product.cmsId "
                          "WHERE (artist.creatorId IS NOT NULL OR sonoplate.isUser=1) "
                          "AND (sonoplate.creatorId=?1 OR ?2=true) AND (modelId=?3 OR ?4=true) AND (id=?5 OR ?6=true) "
                          "ORDER BY artist.name, product.name, sonoplate.name")
{
}

void GetSonoplates::operator() (SonoplateList& out, const juce::String& creatorId, int /*modelId*/, const juce::String& id)
{
    out.clearQuick();
    out = readSonoplates ([&]
                          {
                              bindString (creatorId, 1);
                              bindBool (creatorId.isEmpty(), 2);
                              bindInt (0, 3);
                              bindBool (true, 4);
                              bindString (id, 5);
                              bindBool (id.isEmpty(), 6); });
}

GetSonoplatesForArtistGroupedByProduct::GetSonoplatesForArtistGroupedByProduct (DBalSqlite3& layer)
    : SonoplateQueryBase (layer,
                          defaultSelectClause,
                          withStandardFilters ("JOIN product ON sonoplate.productId=product.cmsId WHERE (artistId=?1) AND ",
                                               " ORDER BY product.name, sonoplate.name"))
{
}

void GetSonoplatesForArtistGroupedByProduct::operator() (SonoplateGroups& out, const juce::String& creatorId, const StandardFilters& standard, const RequestFilters& filters)
{
    out.clear();
    const auto presets = readSonoplates ([&]
                                         {
                                             bindString (creatorId, 1);
                                             bindStandardFilters (standard); });
    group (out, presets, GroupBy::product, filters);
}

GetSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect::GetSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect (DBalSqlite3& layer)
    : SonoplateQueryBase (layer,
                          defaultSelectClause,
                          withStandardFilters ("WHERE artistId=?1 AND effectId IN (SELECT effectId FROM joinProductEffect WHERE productId=?2) AND productId=?2 AND ",
                                               " AND isUser=FALSE ORDER BY effectId, sonoplate.name"))
{
}

void GetSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect::operator() (SonoplateGroups& out,
                                                                               const juce::String& creatorId,
                                                                               int productId,
                                                                               const StandardFilters& standard,
                                                                               const RequestFilters& filters)
{
    out.clear();
    const auto presets = readSonoplates ([&]
                                         {
                                             bindString (creatorId, 1);
                                             bindInt (productId, 2);
                                             bindStandardFilters (standard); });
    group (out, presets, GroupBy::effect, filters);
}

ArtistAndProductQuery::ArtistAndProductQuery (DBalSqlite3& layer, const juce::String& selectClause)
    : SonoplateQueryBase (layer,
                          selectClause,
                          withStandardFilters ("JOIN product ON sonoplate.productId=product.cmsId "
                                               "WHERE sonoplate.creatorId=?1 AND productId=?2 AND (effectId=?3 OR effectId=?4 OR ?6=true) AND ",
                                               " AND isUser=?12 ORDER BY product.name, sonoplate.name"))
{
}

void ArtistAndProductQuery::bindSelection (const ArtistAndProductSelection& selection)
{
    bindString (selection.creatorId, 1);
    bindInt (selection.productId, 2);
    bindInt (selection.effectId, 3);
    bindInt (selection.twinEffectId, 4);
    bindBool (selection.allEffects, 6);
    bindStandardFilters (selection.standard);
    bindBool (selection.userPresets, 12);
}

void ArtistAndProductQuery::readPassing (SonoplateList& out, const ArtistAndProductSelection& selection, const RequestFilters& filters)
{
    out.clearQuick();
    const auto presets = readSonoplates ([&]
                                         { bindSelection (selection); });
    keepPassing (out, presets, filters);
}

GetSonoplatesForArtistAndProduct::GetSonoplatesForArtistAndProduct (DBalSqlite3& layer)
    : ArtistAndProductQuery (layer, defaultSelectClause)
{
}

void GetSonoplatesForArtistAndProduct::operator() (SonoplateList& out, const ArtistAndProductSelection& selection, const RequestFilters& filters)
{
    readPassing (out, selection, filters);
}

GetSonoplatesWithoutDataForArtistAndProduct::GetSonoplatesWithoutDataForArtistAndProduct (DBalSqlite3& layer)
    : ArtistAndProductQuery (layer, "SELECT " + presetColumnsWithoutData + " FROM sonoplate  ")
{
}

void GetSonoplatesWithoutDataForArtistAndProduct::operator() (SonoplateList& out, const ArtistAndProductSelection& selection, const RequestFilters& filters)
{
    readPassing (out, selection, filters);
}

GetFirstSonoplateEffectNameForArtistAndProduct::GetFirstSonoplateEffectNameForArtistAndProduct (DBalSqlite3& layer)
    : ArtistAndProductQuery (layer, "SELECT sonoplate.creatorId, effectId, productId, readPermission, sonoplateEffectName FROM sonoplate  ")
{
}

std::optional<juce::String> GetFirstSonoplateEffectNameForArtistAndProduct::operator() (const ArtistAndProductSelection& selection, const RequestFilters& filters)
{
    const auto bind = [&]
    { bindSelection (selection); };

    // Without editableOnly every preset passes: the first row answers.
    if (! filters.editableOnly)
    {
        std::optional<juce::String> name;
        const Execution execution (*this);
        bind();
        readFirst (execution, [this, &name]
                   { name = columnString (4); });
        return name;
    }

    // With it, the columns evaluateFilters reads, and its test on each row in turn.
    auto rows = readRows (bind,
                          [this]
                          {
                              BE_Sonoplate::Ptr preset = new BE_Sonoplate();
                              preset->artistId = columnString (0);
                              preset->effectId = columnInt (1);
                              preset->productId = columnInt (2);
                              preset->readPermission = columnFlag (3);
                              preset->sonoplateEffectName = columnString (4);
                              return preset;
                          });
    EntityJoiner joiner;

    for (const auto& preset : rows)
    {
        joiner.join (*preset);

        if (evaluateFilters (preset, filters))
            return preset->sonoplateEffectName;
    }

    return std::nullopt;
}

GetSonoplatesForEffectAndProduct::GetSonoplatesForEffectAndProduct (DBalSqlite3& layer)
    : SonoplateQueryBase (layer,
                          defaultSelectClause,
                          "JOIN product ON sonoplate.productId=product.cmsId "
                          "WHERE (effectId=?1 AND productId=?2) AND (segment=?3 OR ?4) AND (isFavorite=true OR ?5=false) AND isUser=false "
                          "ORDER BY product.name, sonoplate.name")
{
}

void GetSonoplatesForEffectAndProduct::operator() (SonoplateList& out, int effectId, int productId, const juce::String& segment, bool allSegments, bool favouritesOnly)
{
    out.clearQuick();
    out = readSonoplates ([&]
                          {
                              bindInt (effectId, 1);
                              bindInt (productId, 2);
                              bindString (segment, 3);
                              bindBool (allSegments, 4);
                              bindBool (favouritesOnly, 5); });
}

GetSonoplatesForEffectAndProductAndArtist::GetSonoplatesForEffectAndProductAndArtist (DBalSqlite3& layer)
    : SonoplateQueryBase (layer,
                          defaultSelectClause,
                          "JOIN product ON sonoplate.productId=product.cmsId "
                          "WHERE (effectId=?1 AND productId=?2 AND artistId=?3) AND (segment=?4 OR ?5) AND (isFavorite=true OR ?6=false) AND isUser=false "
                          "ORDER BY product.name, sonoplate.name")
{
}

void GetSonoplatesForEffectAndProductAndArtist::operator() (SonoplateList& out,
                                                            int effectId,
                                                            int productId,
                                                            const juce::String& creatorId,
                                                            const juce::String& segment,
                                                            bool allSegments,
                                                            bool favouritesOnly)
{
    out.clearQuick();
    out = readSonoplates ([&]
                          {
                              bindInt (effectId, 1);
                              bindInt (productId, 2);
                              bindString (creatorId, 3);
                              bindString (segment, 4);
                              bindBool (allSegments, 5);
                              bindBool (favouritesOnly, 6); });
}

GetSonoplatesForProductGroupedByArtist::GetSonoplatesForProductGroupedByArtist (DBalSqlite3& layer)
    : SonoplateQueryBase (layer,
                          defaultSelectClause,
                          withStandardFilters ("JOIN product ON sonoplate.productId=product.cmsId JOIN artist ON sonoplate.creatorId=artist.creatorId "
                                               "WHERE productId=?1 AND ",
                                               " AND isUser=FALSE ORDER BY artist.name, product.name"))
{
}

void GetSonoplatesForProductGroupedByArtist::operator() (SonoplateGroups& out, int productId, const StandardFilters& standard, const RequestFilters& filters)
{
    out.clear();
    const auto presets = readSonoplates ([&]
                                         {
                                             bindInt (productId, 1);
                                             bindStandardFilters (standard); });
    group (out, presets, GroupBy::artist, filters);
}

GetUserSonoplatesForProductAndSonoplateEffect::GetUserSonoplatesForProductAndSonoplateEffect (DBalSqlite3& layer)
    : SonoplateQueryBase (layer, defaultSelectClause, "WHERE isUser=TRUE AND productId=?1 AND sonoplateEffectName=?2 ")
{
}

void GetUserSonoplatesForProductAndSonoplateEffect::operator() (SonoplateList& out, int productId, const juce::String& sonoplateEffectName)
{
    out.clearQuick();
    out = readSonoplates ([&]
                          {
                              bindInt (productId, 1);
                              bindString (sonoplateEffectName, 2); });
}

GetSonoplatesForEffectGroupedByArtist::GetSonoplatesForEffectGroupedByArtist (DBalSqlite3& layer)
    : SonoplateQueryBase (layer,
                          defaultSelectClause,
                          withStandardFilters ("JOIN effect ON sonoplate.effectId=effect.cmsId JOIN artist ON sonoplate.creatorId=artist.creatorId "
                                               "WHERE (effectId=?1 OR effectId=?2) AND productId=?3 AND ",
                                               " AND isUser=FALSE ORDER BY artist.name, effect.name"))
{
}

void GetSonoplatesForEffectGroupedByArtist::operator() (SonoplateGroups& out,
                                                        int effectId,
                                                        int twinEffectId,
                                                        int productId,
                                                        const StandardFilters& standard,
                                                        const RequestFilters& filters)
{
    out.clear();
    const auto presets = readSonoplates ([&]
                                         {
                                             bindInt (effectId, 1);
                                             bindInt (twinEffectId, 2);
                                             bindInt (productId, 3);
                                             bindStandardFilters (standard); });
    group (out, presets, GroupBy::artist, filters);
}

GetSonoplateById::GetSonoplateById (DBalSqlite3& layer)
    : SonoplateQueryBase (layer, defaultSelectClause, "WHERE id=?1")
{
}

BE_Sonoplate::Ptr GetSonoplateById::operator() (const juce::String& id)
{
    BE_Sonoplate::Ptr preset;

    {
        const Execution execution (*this);
        bindString (id, 1);
        readFirst (execution, [this, &preset]
                   { preset = newSonoplateFromRow(); });
    }

    if (preset != nullptr)
        joinEntities (*preset);

    return preset;
}

namespace
{
// A logged-in user's own presets have no artist row until the content service brings one.
const juce::String& selectedBranchStart()
{
    static const juce::String start = "SELECT " + SonoplateQueryBase::presetColumns + ", product.name, artist.name FROM sonoplate "
                                      + "JOIN product ON sonoplate.productId=product.cmsId LEFT JOIN artist ON sonoplate.creatorId=artist.creatorId "
                                      + "WHERE (artist.creatorId IS NOT NULL OR sonoplate.isUser=1) AND ";
    return start;
}

constexpr const char* anyArtistSql = " AND (sonoplate.creatorId=?1 OR isUser=false)";
constexpr const char* selectedOrderSql = " ORDER BY 23, 24, 6"; // product name, artist name, preset name

/*  The condition "(artistId=?1 OR (?2=true AND isUser=false)) AND (productId=?3 OR ?4=true) AND
    (effectId=?5 OR ?6=true)" and the filters, as four branches that the flags make exclusive: an
    artist; no artist but a product; only an effect; nothing. Each branch adds only what its flags
    imply, so together they give the same rows; a condition of "OR ?N" can use no index, the branch's
    own equality can, and the flags are tested once before a branch reads anything. */
juce::String selectedSonoplatesSql()
{
    const auto& branchStart = selectedBranchStart();
    const juce::String branchEnd = juce::String (" AND (productId=?3 OR ?4=true) AND (effectId=?5 OR ?6=true) AND ") + standardFilterSql;

    return branchStart + "?2=false AND sonoplate.creatorId=?1" + branchEnd
           + " UNION ALL " + branchStart + "?2=true AND ?4=false AND productId=?3" + anyArtistSql + branchEnd
           + " UNION ALL " + branchStart + "?2=true AND ?4=true AND ?6=false AND effectId=?5" + anyArtistSql + branchEnd
           + " UNION ALL " + branchStart + "?2=true AND ?4=true AND ?6=true" + anyArtistSql + branchEnd
           + selectedOrderSql;
}

// The last branch above with ?9 (favourites only) true.
juce::String favouriteSonoplatesSql()
{
    return selectedBranchStart() + "isFavorite=true" + anyArtistSql + " AND " + standardFilterSql + selectedOrderSql;
}
} // namespace

GetSelectedSonoplates::GetSelectedSonoplates (DBalSqlite3& layer)
    : SonoplateQueryBase (layer, {}, selectedSonoplatesSql())
{
}

void GetSelectedSonoplates::operator() (SonoplateList& out, const SelectionParameters& selection, const StandardFilters& standard, const RequestFilters& filters)
{
    out.clearQuick();
    const auto presets = readSonoplates ([&]
                                         {
                                             bindString (selection.creatorId, 1);
                                             bindBool (selection.allArtists, 2);
                                             bindInt (selection.productId, 3);
                                             bindBool (selection.allProducts, 4);
                                             bindInt (selection.effectId, 5);
                                             bindBool (selection.allEffects, 6);
                                             bindStandardFilters (standard); });
    keepPassing (out, presets, filters);
}

GetFavouriteSonoplates::GetFavouriteSonoplates (DBalSqlite3& layer)
    : SonoplateQueryBase (layer, {}, favouriteSonoplatesSql())
{
}

void GetFavouriteSonoplates::operator() (SonoplateList& out, const SelectionParameters& selection, const StandardFilters& standard, const RequestFilters& filters)
{
    out.clearQuick();
    const auto presets = readSonoplates ([&]
                                         {
                                             bindString (selection.creatorId, 1);
                                             bindStandardFilters (standard); });
    keepPassing (out, presets, filters);
}
} // namespace appdatabase::request
