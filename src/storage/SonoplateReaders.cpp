#include "storage/SonoplateReaders.h"

#include "storage/EntityLookup.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>

namespace appdatabase::request
{
namespace
{
juce::String withStandardFilters (const juce::String& before, const juce::String& after)
{
    return before + standardFilterSql + after;
}
} // namespace

/*  Rows that tie on a reader's order come in the order of the index that reader read them through
    before the library indices were added (an effect, a segment, the order they were stored in): each
    order spells that out to the end, so that no index the planner chooses now changes a list, or which
    preset stands for a group. */
namespace
{
// The preset columns on either side of the data.
constexpr const char* columnsBeforeData = "id, sonoplate.creatorId AS artistId, effectId, productId, modelId, sonoplate.name, sonoplate.description, youtubeId, "
                                          "videoHeadline, videoDescription, soundcloudId, soundcloudType, segment, isFavorite, ";
constexpr const char* columnsAfterData = ", sonoplate.created, sonoplate.updated, readPermission, isUser, cloudId, sonoplateEffectName, isFeatured";
} // namespace

const juce::String SonoplateQueryBase::presetColumns { juce::String (columnsBeforeData) + "data" + columnsAfterData };
const juce::String SonoplateQueryBase::presetColumnsWithoutData { juce::String (columnsBeforeData) + "NULL" + columnsAfterData };

const juce::String SonoplateQueryBase::presetRowColumns { "id, sonoplate.creatorId AS artistId, effectId, productId, modelId, sonoplate.name, NULL, NULL, NULL, NULL, NULL, NULL, "
                                                          "segment, isFavorite, NULL, NULL, NULL, readPermission, isUser, NULL, sonoplateEffectName, isFeatured" };

const juce::String SonoplateQueryBase::defaultSelectClause { "SELECT " + presetColumns + " FROM sonoplate  " };
const juce::String SonoplateQueryBase::listSelectClause { "SELECT " + presetColumnsWithoutData + " FROM sonoplate  " };

SonoplateQueryBase::SonoplateQueryBase (DBalSqlite3& layer, const juce::String& selectClause, const juce::String& tail)
    : QueryBase (layer, (selectClause + tail).toStdString())
{
}

BE_Sonoplate::Ptr SonoplateQueryBase::newSonoplateFromRow (RepeatedColumns& repeated, const BE_Sonoplate* previous) const
{
    BE_Sonoplate::Ptr preset = new BE_Sonoplate();
    preset->id = columnString (0);
    preset->artistId = repeated.string (1);
    preset->effectId = columnInt (2);
    preset->productId = columnInt (3);
    preset->modelId = columnInt (4);
    preset->name = columnString (5);
    preset->description = repeated.string (6);
    preset->youtubeId = repeated.string (7);
    preset->videoHeadline = repeated.string (8);
    preset->videoDescription = repeated.string (9);
    preset->soundcloudId = repeated.string (10);
    preset->soundcloudType = repeated.string (11);
    preset->segment = repeated.string (12);
    preset->isFavorite = columnFlag (13);
    preset->data = columnBlob (14);
    preset->created = repeated.time (15);
    preset->updated = repeated.time (16);
    preset->readPermission = columnFlag (17);
    preset->isUser = columnFlag (18);
    preset->cloudId = repeated.string (19);
    preset->sonoplateEffectName = repeated.string (20);
    preset->isFeatured = columnFlag (21);

    if (previous != nullptr && previous->segment == preset->segment)
        preset->segmentKind = previous->segmentKind;
    else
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

ListedSonoplates listedOf (const SonoplateList& presets)
{
    ListedSonoplates listed;
    listed.reserve ((size_t) presets.size());

    for (const auto& preset : presets)
        if (preset != nullptr)
            listed.push_back ({ preset->id, preset->productId, preset->modelId });

    return listed;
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

BE_Sonoplate::Ptr SonoplateQueryBase::newSonoplateWithFilterColumns() const
{
    BE_Sonoplate::Ptr preset = new BE_Sonoplate();
    preset->artistId = columnString (0);
    preset->effectId = columnInt (1);
    preset->productId = columnInt (2);
    preset->readPermission = columnFlag (3);
    preset->sonoplateEffectName = columnString (4);
    return preset;
}

std::optional<juce::String> SonoplateQueryBase::firstPassingEffectName (const std::vector<BE_Sonoplate::Ptr>& rows, const RequestFilters& filters)
{
    EntityJoiner joiner;

    for (const auto& preset : rows)
    {
        joiner.join (*preset);

        if (evaluateFilters (preset, filters))
            return preset->sonoplateEffectName;
    }

    return std::nullopt;
}

juce::String SonoplateQueryBase::firstEffectNameSql (const juce::StringArray& branches, const juce::StringArray& ties, int editableOnlyParameter, int limitParameter)
{
    // The order of the lists these stand for, whose product is one: preset name, then the list's ties,
    // then the order the rows were stored in. Each branch has one effect, so that its rows come in name
    // order from the library index and its first ones are all it reads.
    const auto limit = "LIMIT ?" + juce::String (limitParameter);
    juce::StringArray tieColumns, tieOrder;

    for (int i = 0; i < ties.size(); ++i)
    {
        tieColumns.add ("sonoplate." + ties[i] + " AS tie" + juce::String (i));
        tieOrder.add ("first.tie" + juce::String (i));
    }

    const auto tiesSelected = tieColumns.isEmpty() ? juce::String() : ", " + tieColumns.joinIntoString (", ");
    const auto tiesOrdered = ties.isEmpty() ? juce::String() : ", " + ties.joinIntoString (", ");
    const auto firstTiesOrdered = tieOrder.isEmpty() ? juce::String() : ", " + tieOrder.joinIntoString (", ");
    juce::StringArray selects;

    // Editable only, a branch reads the templates alone: naming their artist lets it search the library
    // index by artist, where the test after the search went through every preset named before them.
    const auto editableOnly = "?" + juce::String (editableOnlyParameter);
    const juce::String artistTests[] = { editableOnly + "=false", editableOnly + "=true AND sonoplate.creatorId='" + templatesArtistId + "'" };

    for (const auto& branch : branches)
        for (const auto& artistTest : artistTests)
            selects.add ("SELECT * FROM (SELECT sonoplate.rowid AS at, sonoplate.name AS byName" + tiesSelected
                         + " FROM sonoplate JOIN product ON sonoplate.productId=product.cmsId WHERE " + branch + " AND " + artistTest + " ORDER BY sonoplate.name"
                         + tiesOrdered + ", sonoplate.rowid " + limit + ")");

    return "SELECT s.creatorId, s.effectId, s.productId, s.readPermission, s.sonoplateEffectName FROM (" + selects.joinIntoString (" UNION ALL ")
           + ") AS first JOIN sonoplate AS s ON s.rowid=first.at ORDER BY first.byName" + firstTiesOrdered + ", first.at " + limit;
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
                          "ORDER BY artist.name, product.name, sonoplate.name, sonoplate.rowid")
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
                          listSelectClause,
                          withStandardFilters ("JOIN product ON sonoplate.productId=product.cmsId WHERE (artistId=?1) AND ",
                                               " ORDER BY product.name, sonoplate.name, sonoplate.rowid"))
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
                          listSelectClause,
                          withStandardFilters ("WHERE artistId=?1 AND effectId IN (SELECT effectId FROM joinProductEffect WHERE productId=?2) AND productId=?2 AND ",
                                               " AND isUser=FALSE ORDER BY effectId, sonoplate.name, segment, sonoplate.rowid"))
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

juce::String ArtistAndProductQuery::conditions (const char* effectCondition)
{
    return withStandardFilters ("sonoplate.creatorId=?1 AND productId=?2 AND " + juce::String (effectCondition) + " AND ", " AND isUser=?12");
}

// The effect test, true for every row when no effect is chosen, cannot narrow an index search; with
// the join on productId the planner then took the product's index and read every preset of the
// product for one artist's few. The unary plus keeps the join off that index, so the artist and
// product narrow the library index.
ArtistAndProductQuery::ArtistAndProductQuery (DBalSqlite3& layer, const juce::String& selectClause)
    : ArtistAndProductQuery (layer,
                             selectClause,
                             "JOIN product ON +sonoplate.productId=product.cmsId WHERE " + conditions ("(effectId=?3 OR effectId=?4 OR ?6=true)") + " ORDER BY product.name, sonoplate.name, sonoplate.rowid")
{
}

ArtistAndProductQuery::ArtistAndProductQuery (DBalSqlite3& layer, const juce::String& selectClause, const juce::String& tail)
    : SonoplateQueryBase (layer, selectClause, tail)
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
    : ArtistAndProductQuery (layer, listSelectClause)
{
}

void GetSonoplatesWithoutDataForArtistAndProduct::operator() (SonoplateList& out, const ArtistAndProductSelection& selection, const RequestFilters& filters)
{
    readPassing (out, selection, filters);
}

GetFirstSonoplateEffectNameForArtistAndProduct::GetFirstSonoplateEffectNameForArtistAndProduct (DBalSqlite3& layer)
    : ArtistAndProductQuery (layer, {}, firstEffectNameSql ({ conditions ("?6=false AND effectId=?3"), conditions ("?6=false AND effectId=?4 AND ?4!=?3"), conditions ("?6=true") }, {}, 13, 14))
{
}

std::optional<juce::String> GetFirstSonoplateEffectNameForArtistAndProduct::operator() (const ArtistAndProductSelection& selection, const RequestFilters& filters)
{
    return readFirstPassingEffectName ([&] (bool editableOnly, int limit)
                                       {
                                           bindSelection (selection);
                                           bindBool (editableOnly, 13);
                                           bindInt (limit, 14); },
                                       filters);
}

namespace
{
constexpr const char* effectAndProductConditions = "(effectId=?1 AND productId=?2) AND (segment=?3 OR ?4) AND (isFavorite=true OR ?5=false) AND isUser=false";

// The conditions of GetSonoplatesForEffectAndProductAndArtist, and with ofAnArtist false the same without
// ?3, the artist: the first template name's readers, numbered alike.
juce::String effectLevelConditions (bool ofAnArtist)
{
    return juce::String ("(effectId=?1 AND productId=?2") + (ofAnArtist ? " AND sonoplate.creatorId=?3" : "")
           + ") AND (segment=?4 OR ?5) AND (isFavorite=true OR ?6=false) AND isUser=false";
}
} // namespace

GetSonoplatesForEffectAndProduct::GetSonoplatesForEffectAndProduct (DBalSqlite3& layer)
    : SonoplateQueryBase (layer,
                          defaultSelectClause,
                          juce::String ("JOIN product ON sonoplate.productId=product.cmsId WHERE ") + effectAndProductConditions + " ORDER BY product.name, sonoplate.name, sonoplate.rowid")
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
                          "JOIN product ON sonoplate.productId=product.cmsId WHERE " + effectLevelConditions (true) + " ORDER BY product.name, sonoplate.name, segment, sonoplate.rowid")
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

GetFirstSonoplateEffectNameForEffect::GetFirstSonoplateEffectNameForEffect (DBalSqlite3& layer, bool ofAnArtist)
    : SonoplateQueryBase (layer, {}, firstEffectNameSql ({ effectLevelConditions (ofAnArtist) }, ofAnArtist ? juce::StringArray { "segment" } : juce::StringArray(), 7, 8))
{
}

std::optional<juce::String> GetFirstSonoplateEffectNameForEffect::operator() (int effectId,
                                                                              int productId,
                                                                              const juce::String& creatorId,
                                                                              const juce::String& segment,
                                                                              bool allSegments,
                                                                              bool favouritesOnly,
                                                                              const RequestFilters& filters)
{
    return readFirstPassingEffectName ([&] (bool editableOnly, int limit)
                                       {
                                           bindInt (effectId, 1);
                                           bindInt (productId, 2);
                                           bindString (creatorId, 3);
                                           bindString (segment, 4);
                                           bindBool (allSegments, 5);
                                           bindBool (favouritesOnly, 6);
                                           bindBool (editableOnly, 7);
                                           bindInt (limit, 8); },
                                       filters);
}

namespace
{
constexpr int inGroupColumn = 22; // after the preset columns

/*  "effects": the effects the presets of the product (the parameter named) carry, found one after the
    other in the library index of product and effect, and last NULL, which the presets without one match
    with IS. Joined as "sonoplate.effectId IS effects.id" with "productId=… AND isUser=FALSE", it has
    the library index of the maker's presets searched once for each effect, so that no user preset of
    the product is passed over. */
juce::String productEffectsSql (const char* product)
{
    return juce::String ("WITH RECURSIVE effects (id) AS (SELECT min(effectId) FROM sonoplate WHERE productId=") + product
           + " UNION ALL SELECT (SELECT min(effectId) FROM sonoplate WHERE productId=" + product
           + " AND effectId>effects.id) FROM effects WHERE effects.id IS NOT NULL) ";
}

/*  Without editable only, each creator's first preset of the product and the number of its presets come
    from the library index of the product's effects, which holds every column the conditions test and
    has the user's own presets apart within each effect, searched effect by effect (productEffectsSql)
    so that no user preset is passed over; only the row standing for each creator is read, where every
    preset of the product was read (and sorted) to show one row per artist. The rows come in the order
    they were stored, so the first for an artist's name is the one the product's list by artist names
    first. Editable only, a preset must be a template (the rest of the test stays in evaluateFilters):
    that branch names their artist and gives every one of them, one to a row. */
juce::String productGroupedByArtistSql()
{
    const juce::String conditions = juce::String ("productId=?1 AND isUser=FALSE AND ") + standardFilterSql;
    const auto parts = "SELECT min(sonoplate.rowid) AS at, count(*) AS inPart FROM effects JOIN sonoplate ON sonoplate.effectId IS effects.id WHERE ?11=false AND "
                       + conditions + " GROUP BY creatorId";
    const auto templates = "SELECT rowid, 1 FROM sonoplate WHERE ?11=true AND creatorId='" + SonoplateQueryBase::templatesArtistId + "' AND " + conditions;

    return productEffectsSql ("?1") + "SELECT " + SonoplateQueryBase::presetColumnsWithoutData + ", inPart FROM (" + parts + " UNION ALL " + templates
           + ") AS heads JOIN sonoplate ON sonoplate.rowid=heads.at JOIN artist ON sonoplate.creatorId=artist.creatorId "
             "JOIN product ON sonoplate.productId=product.cmsId ORDER BY heads.at";
}
} // namespace

GetSonoplatesForProductGroupedByArtist::GetSonoplatesForProductGroupedByArtist (DBalSqlite3& layer)
    : SonoplateQueryBase (layer, {}, productGroupedByArtistSql())
{
}

void GetSonoplatesForProductGroupedByArtist::operator() (SonoplateGroupHeads& out, int productId, const StandardFilters& standard, const RequestFilters& filters)
{
    readHeadsByArtist (
        out,
        [&]
        {
                           bindInt (productId, 1);
                           bindStandardFilters (standard);
                           bindBool (filters.editableOnly, 11); },
        filters);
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

namespace
{
/*  Without editable only, each artist's first row and the number of its rows come from the library
    index of the product's effect, which holds every column the conditions test and has the user's own
    presets apart: the index is read for each creator's first row and count of each of the two effects,
    those few are named and merged by the artist's name, and only the row standing for each artist is
    read, where every preset of the effect was read (and every user preset of it passed over) to show
    one row per artist. Editable only, a preset must be a template (the rest of the test stays in
    evaluateFilters): that branch names their artist, so it reads the templates of the effect through
    the library index of artist, product and effect, and gives every one of them, one to a row. */
juce::String effectGroupedByArtistSql()
{
    const juce::String conditions = juce::String ("(effectId=?1 OR effectId=?2) AND productId=?3 AND isUser=FALSE AND ") + standardFilterSql;
    const auto parts = "SELECT min(rowid) AS at, creatorId AS partCreator, effectId AS partEffect, count(*) AS inPart FROM sonoplate WHERE ?11=false AND "
                       + conditions + " GROUP BY effectId, creatorId";
    const auto heads = "SELECT at, byArtist, byEffect, inGroup FROM (SELECT at, artist.name AS byArtist, effect.name AS byEffect, "
                       "row_number() OVER (PARTITION BY artist.name ORDER BY effect.name, at) AS place, sum(inPart) OVER (PARTITION BY artist.name) AS inGroup FROM ("
                       + parts + ") JOIN effect ON partEffect=effect.cmsId JOIN artist ON partCreator=artist.creatorId) WHERE place=1";
    const auto templates = "SELECT sonoplate.rowid, artist.name, effect.name, 1 FROM sonoplate JOIN effect ON sonoplate.effectId=effect.cmsId "
                           "JOIN artist ON sonoplate.creatorId=artist.creatorId WHERE ?11=true AND sonoplate.creatorId='"
                           + SonoplateQueryBase::templatesArtistId + "' AND " + conditions;

    return "SELECT " + SonoplateQueryBase::presetColumnsWithoutData + ", inGroup FROM (" + heads + " UNION ALL " + templates
           + ") AS heads JOIN sonoplate ON sonoplate.rowid=heads.at ORDER BY heads.byArtist, heads.byEffect, heads.at";
}
} // namespace

SonoplateGroupHeads headsOf (const SonoplateGroups& groups)
{
    SonoplateGroupHeads heads;

    for (const auto& [key, presets] : groups)
        if (! presets.isEmpty())
            heads[key] = { presets.getFirst(), presets.size() };

    return heads;
}

namespace
{
void addToHead (SonoplateGroupHeads& heads, const juce::String& key, const BE_Sonoplate::Ptr& first, int size)
{
    auto& head = heads[key];

    if (head.first == nullptr)
        head.first = first;

    head.size += size;
}
} // namespace

void appendHeads (SonoplateGroupHeads& into, const SonoplateGroupHeads& more)
{
    for (const auto& [key, head] : more)
        addToHead (into, key, head.first, head.size);
}

GetSonoplatesForEffectGroupedByArtist::GetSonoplatesForEffectGroupedByArtist (DBalSqlite3& layer)
    : SonoplateQueryBase (layer, {}, effectGroupedByArtistSql())
{
}

void GetSonoplatesForEffectGroupedByArtist::operator() (SonoplateGroupHeads& out,
                                                        int effectId,
                                                        int twinEffectId,
                                                        int productId,
                                                        const StandardFilters& standard,
                                                        const RequestFilters& filters)
{
    readHeadsByArtist (
        out,
        [&]
        {
                           bindInt (effectId, 1);
                           bindInt (twinEffectId, 2);
                           bindInt (productId, 3);
                           bindStandardFilters (standard);
                           bindBool (filters.editableOnly, 11); },
        filters);
}

void SonoplateQueryBase::readHeadsByArtist (SonoplateGroupHeads& out, const std::function<void()>& bind, const RequestFilters& filters)
{
    out.clear();
    RepeatedColumns repeated (*this);
    const BE_Sonoplate* previous = nullptr;
    auto rows = readRows (bind,
                          [this, &repeated, &previous]
                          {
                              auto preset = newSonoplateFromRow (repeated, previous);
                              previous = preset.get();
                              return std::make_pair (preset, columnInt (inGroupColumn)); });
    EntityJoiner joiner;
    SonoplateList presets;

    for (auto& [preset, size] : rows)
    {
        joiner.join (*preset);

        // Heads: the first row of an artist's name stands for its group; the rows after it count.
        if (! filters.editableOnly && preset->artist != nullptr)
            addToHead (out, preset->artist->name, preset, size);

        presets.add (preset);
    }

    if (filters.editableOnly)
    {
        SonoplateGroups groups;
        group (groups, presets, GroupBy::artist, filters);
        out = headsOf (groups);
    }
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
        RepeatedColumns repeated (*this);
        readFirst (execution, [this, &preset, &repeated]
                   { preset = newSonoplateFromRow (repeated, nullptr); });
    }

    if (preset != nullptr)
        joinEntities (*preset);

    return preset;
}

namespace
{
// A logged-in user's own presets have no artist row until the content service brings one.
// The branch reads the table through the index named ("" for the planner's choice; "NOT INDEXED" for
// none: a read of every preset is fastest in the table's own order, which the planner does not see).
juce::String selectedBranchStart (const char* indexed = "")
{
    return "SELECT " + SonoplateQueryBase::presetRowColumns + ", product.name, artist.name, sonoplate.rowid FROM sonoplate " + indexed
           + " JOIN product ON sonoplate.productId=product.cmsId LEFT JOIN artist ON sonoplate.creatorId=artist.creatorId "
           + "WHERE (artist.creatorId IS NOT NULL OR sonoplate.isUser=1) AND ";
}

// Most presets are the maker's: the flag, tested first, settles them without their creator.
constexpr const char* anyArtistSql = " AND (isUser=false OR sonoplate.creatorId=?1)";
constexpr const char* selectedOrderSql = " ORDER BY 23, 24, 6, 25"; // product name, artist name, preset name, as stored

/*  The condition "(artistId=?1 OR (?2=true AND isUser=false)) AND (productId=?3 OR ?4=true) AND
    (effectId=?5 OR ?6=true)" and the filters, as four statements that the flags make exclusive: an
    artist; no artist but a product; only an effect; nothing. Each adds only what its flags imply, so
    that together they give the same rows, and each is one select in the same order: a condition of
    "OR ?N" can use no index, a statement's own equality can. As branches of one compound statement
    every row was copied through the merge of the branches, though only one of them gives rows. A
    product's presets are found in the library index, whose columns the filters test, so a preset
    filtered out is not read; the maker's are found effect by effect (productEffectsSql) and the
    creator's own apart, so that the user's presets of the product cost it nothing. */
juce::String selectedBranchEnd()
{
    return juce::String (" AND (productId=?3 OR ?4=true) AND (effectId=?5 OR ?6=true) AND ") + standardFilterSql;
}

juce::String selectedOfAnArtistSql()
{
    return selectedBranchStart() + "?2=false AND sonoplate.creatorId=?1" + selectedBranchEnd() + selectedOrderSql;
}

juce::String selectedOfAProductSql()
{
    const auto ofTheMaker = "SELECT maker.rowid FROM effects JOIN sonoplate AS maker ON maker.effectId IS effects.id WHERE productId=?3 AND isUser=FALSE" + selectedBranchEnd();
    const auto ofTheCreator = "SELECT rowid FROM sonoplate WHERE creatorId=?1 AND productId=?3" + selectedBranchEnd();
    return productEffectsSql ("?3") + selectedBranchStart() + "?2=true AND ?4=false AND sonoplate.rowid IN (" + ofTheMaker + " UNION ALL " + ofTheCreator + ")"
           + anyArtistSql + selectedBranchEnd() + selectedOrderSql;
}

juce::String selectedOfAnEffectSql()
{
    return selectedBranchStart() + "?2=true AND ?4=true AND ?6=false AND effectId=?5" + anyArtistSql + selectedBranchEnd() + selectedOrderSql;
}

juce::String selectedOfNothingSql()
{
    return selectedBranchStart ("NOT INDEXED") + "?2=true AND ?4=true AND ?6=true" + anyArtistSql + selectedBranchEnd() + selectedOrderSql;
}

// The last branch above with ?9 (favourites only) true.
juce::String favouriteSonoplatesSql()
{
    return selectedBranchStart() + "isFavorite=true" + anyArtistSql + " AND " + standardFilterSql + selectedOrderSql;
}
} // namespace

SelectedSonoplatesBranch::SelectedSonoplatesBranch (DBalSqlite3& layer, const juce::String& sql)
    : SonoplateQueryBase (layer, {}, sql)
{
}

void SelectedSonoplatesBranch::bindSelection (const SelectionParameters& selection, const StandardFilters& standard)
{
    bindString (selection.creatorId, 1);
    bindBool (selection.allArtists, 2);
    bindInt (selection.productId, 3);
    bindBool (selection.allProducts, 4);
    bindInt (selection.effectId, 5);
    bindBool (selection.allEffects, 6);
    bindStandardFilters (standard);
}

SonoplateList SelectedSonoplatesBranch::read (const SelectionParameters& selection, const StandardFilters& standard)
{
    return readSonoplates ([&]
                           { bindSelection (selection, standard); });
}

ListedSonoplates SelectedSonoplatesBranch::readListed (const SelectionParameters& selection, const StandardFilters& standard, const RequestFilters& filters)
{
    return SonoplateQueryBase::readListed ([&]
                                           { bindSelection (selection, standard); },
                                           filters);
}

GetSelectedSonoplates::GetSelectedSonoplates (DBalSqlite3& layer)
    : Branch (layer, selectedOfNothingSql())
    , ofAnArtist (layer, selectedOfAnArtistSql())
    , ofAProduct (layer, selectedOfAProductSql())
    , ofAnEffect (layer, selectedOfAnEffectSql())
{
}

GetSelectedSonoplates::Branch& GetSelectedSonoplates::branchFor (const SelectionParameters& selection)
{
    return ! selection.allArtists ? ofAnArtist : ! selection.allProducts ? ofAProduct
                                             : ! selection.allEffects    ? ofAnEffect
                                                                         : *this;
}

void GetSelectedSonoplates::operator() (SonoplateList& out, const SelectionParameters& selection, const StandardFilters& standard, const RequestFilters& filters)
{
    out.clearQuick();
    keepPassing (out, branchFor (selection).read (selection, standard), filters);
}

ListedSonoplates GetSelectedSonoplates::listed (const SelectionParameters& selection, const StandardFilters& standard, const RequestFilters& filters)
{
    return branchFor (selection).readListed (selection, standard, filters);
}

GetFavouriteSonoplates::GetFavouriteSonoplates (DBalSqlite3& layer)
    : SonoplateQueryBase (layer, {}, favouriteSonoplatesSql())
    , rows (layer)
    , productRanks (layer, "SELECT cmsId, name FROM product ORDER BY name")
    , artistRanks (layer, "SELECT creatorId, name FROM artist ORDER BY name")
{
}

namespace
{
/*  A column's value while the connection's mutex is held: its readers then take no lock of their own.
    Its collated form is one whose std::string order is SQLite's for the value under BINARY collation
    where the connection stores UTF-8: nothing for NULL (which SQLite orders first), else a mark for its
    type (text, numbers as their text, before blobs) and then its bytes. */
struct HeldValue
{
    HeldValue (sqlite3_stmt* statement, int column)
        : value (sqlite3_column_value (statement, column))
        , type (sqlite3_value_type (value))
    {
    }

    // The bytes of the collated form after its mark; empty for NULL.
    std::string_view bytes() const
    {
        if (type == SQLITE_NULL)
            return {};

        const auto* data = static_cast<const char*> (type == SQLITE_BLOB ? sqlite3_value_blob (value) : (const void*) sqlite3_value_text (value));
        return data != nullptr ? std::string_view (data, (size_t) sqlite3_value_bytes (value)) : std::string_view();
    }

    // The collated form's mark: 0 for NULL, 1 for text (numbers as their text), 2 for blobs.
    int mark() const { return type == SQLITE_NULL ? 0 : (type == SQLITE_BLOB ? 2 : 1); }

    bool isCollated (const std::optional<std::string>& collated) const
    {
        if (! collated.has_value())
            return type == SQLITE_NULL;

        return type != SQLITE_NULL && (int) (unsigned char) collated->front() == mark() && std::string_view (*collated).substr (1) == bytes();
    }

    std::optional<std::string> collated() const
    {
        if (type == SQLITE_NULL)
            return std::nullopt;

        const auto text = bytes();
        std::string key (1, (char) mark());
        key.append (text.data(), text.size());
        return key;
    }

    sqlite3_value* value;
    int type;
};
} // namespace

NameRanks::NameRanks (DBalSqlite3& layer, const char* sql)
    : QueryBase (layer, sql)
{
}

std::string NameRanks::keyOf (sqlite3_int64 value)
{
    return '\x01' + std::to_string (value);
}

const int* NameRanks::Ranks::find (std::string_view key) const
{
    const auto at = std::lower_bound (byKey.begin(), byKey.end(), key, [] (const auto& entry, std::string_view k)
                                      { return std::string_view (entry.first) < k; });
    return at != byKey.end() && at->first == key ? &at->second : nullptr;
}

NameRanks::Ranks NameRanks::operator()()
{
    Ranks ranks;
    std::optional<std::string> previous;
    int rank = 0;
    {
        const Execution execution (*this);
        const HeldConnectionMutex held (db);
        read (execution, [&]
              {
                  const HeldValue name (statement, 1);

                  if (name.type != SQLITE_NULL && (rank == 0 || ! name.isCollated (previous)))
                  {
                      ++rank;
                      previous = name.collated();
                  }

                  if (const HeldValue key (statement, 0); key.type != SQLITE_NULL)
                      ranks.byKey.emplace_back (*key.collated(), name.type != SQLITE_NULL ? rank : 0); });
    }

    // In name order, so the first of a key met twice stays first.
    std::stable_sort (ranks.byKey.begin(), ranks.byKey.end(), [] (const auto& a, const auto& b)
                      { return a.first < b.first; });
    ranks.byKey.erase (std::unique (ranks.byKey.begin(), ranks.byKey.end(), [] (const auto& a, const auto& b)
                                    { return a.first == b.first; }),
                       ranks.byKey.end());
    return ranks;
}

GetFavouriteSonoplates::Rows::Rows (DBalSqlite3& layer)
    : QueryBase (layer, (juce::String ("SELECT id, productId, modelId, creatorId, isUser, name, rowid FROM sonoplate WHERE isFavorite=true") + anyArtistSql + " AND " + standardFilterSql).toStdString())
{
}

ListedSonoplates GetFavouriteSonoplates::Rows::operator() (const SelectionParameters& selection, const StandardFilters& standard, NameRanks& products, NameRanks& artists)
{
    const auto productRank = products();
    const auto artistRank = artists();

    // A row's place in the order, sorted by value: the ranks of its product and artist and its name's
    // mark in one word, its name's bytes in names.
    struct Key
    {
        std::uint64_t ranks = 0;
        std::size_t nameAt = 0, nameSize = 0;
        sqlite3_int64 rowid = 0;
        std::size_t row = 0;
    };

    const auto ranksOf = [] (int product, int artist, int nameMark)
    { return ((std::uint64_t) (std::uint32_t) product << 34) | ((std::uint64_t) (std::uint32_t) artist << 2) | (std::uint64_t) nameMark; };

    ListedSonoplates rows;
    std::vector<Key> keys;
    std::string names;

    std::optional<std::pair<bool, sqlite3_int64>> lastProduct;
    const int* productRankOfLast = nullptr;
    std::optional<std::string> lastCreator;
    const int* artistRankOfLast = nullptr;

    const auto addRow = [&]
    {
        // JOIN product: an integer id that names a product row. The index gives each creator's presets
        // together, by product.
        const HeldValue product (statement, 1);
        const bool integerProduct = product.type == SQLITE_INTEGER;
        const auto productId = sqlite3_value_int64 (product.value);

        if (! lastProduct.has_value() || *lastProduct != std::make_pair (integerProduct, productId))
        {
            productRankOfLast = integerProduct ? productRank.find (NameRanks::keyOf (productId)) : nullptr;
            lastProduct = std::make_pair (integerProduct, productId);
        }

        // LEFT JOIN artist, then only a preset with an artist row or a user preset.
        if (const HeldValue creator (statement, 3); ! creator.isCollated (lastCreator))
        {
            lastCreator = creator.collated();
            artistRankOfLast = lastCreator.has_value() ? artistRank.find (*lastCreator) : nullptr;
        }

        const HeldValue isUser (statement, 4);
        const bool userPreset = isUser.type == SQLITE_INTEGER && sqlite3_value_int64 (isUser.value) == 1;

        if (productRankOfLast == nullptr || (artistRankOfLast == nullptr && ! userPreset))
            return;

        const HeldValue name (statement, 5);
        const auto nameBytes = name.bytes();
        keys.push_back ({ ranksOf (*productRankOfLast, artistRankOfLast != nullptr ? *artistRankOfLast : 0, name.mark()), names.size(), nameBytes.size(),
                          sqlite3_value_int64 (HeldValue (statement, 6).value), rows.size() });
        names.append (nameBytes.data(), nameBytes.size());
        rows.push_back ({ columnString (0), (int) productId, columnInt (2) });
    };

    {
        const Execution execution (*this);
        bindString (selection.creatorId, 1);
        bindStandardFilters (standard);
        const HeldConnectionMutex held (db);
        read (execution, addRow);
    }

    // ORDER BY product.name, artist.name, sonoplate.name, sonoplate.rowid
    const std::string_view allNames (names);
    std::sort (keys.begin(), keys.end(), [allNames] (const Key& a, const Key& b)
               {
                   if (a.ranks != b.ranks)
                       return a.ranks < b.ranks;

                   const auto order = allNames.substr (a.nameAt, a.nameSize).compare (allNames.substr (b.nameAt, b.nameSize));
                   return order != 0 ? order < 0 : a.rowid < b.rowid; });

    ListedSonoplates listed;
    listed.reserve (keys.size());

    for (const auto& key : keys)
        listed.push_back (std::move (rows[key.row]));

    return listed;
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

ListedSonoplates GetFavouriteSonoplates::listed (const SelectionParameters& selection, const StandardFilters& standard, const RequestFilters& filters)
{
    // Editable-only tests the entities; only UTF-8 text orders here as SQLite orders it.
    if (! filters.editableOnly && storesUtf8)
        return rows (selection, standard, productRanks, artistRanks);

    return readListed ([&]
                       {
                           bindString (selection.creatorId, 1);
                           bindStandardFilters (standard); },
                       filters);
}
} // namespace appdatabase::request
