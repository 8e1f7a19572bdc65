/*
 * Binds the query objects to the life of one SQLite connection and lists them under fixed names.
 * The base constructor opens the file and probes it before any query member exists, and the
 * members are then built on that finished base. When the base later replaces the connection, it
 * finalizes and prepares the statements through its own register of query objects, not through the
 * list built here. A row missing from this list therefore does not keep a query from being
 * prepared again; it only hides it from whoever reads the list.
 */
#include "storage/DBalQueries.h"

namespace appdatabase
{
// The body is empty because the order of construction does the work: DBalSqlite3 opens and probes
// first, then the default member initializers in the header run from top to bottom. A null path
// reaches the base as it is and becomes an empty string there. A file that fails the probe does
// not stop construction: the query objects still come into being, but stay inert.
DBalQueries::DBalQueries (const char* path)
    : DBalSqlite3 (path)
{
}

// The query members go before the base destructor runs, so by then no statement of theirs should
// hold the connection and sqlite3_close can succeed. If a statement were still open, close() in
// the base would have to retire the connection and leave it to sqlite3_close_v2.
DBalQueries::~DBalQueries() = default;

// Written by hand, so a new query member needs its row at the matching place. The result has 76
// rows for 70 members: getSelectedSonoplates and getFavouriteSonoplates each hold three further
// query objects, which follow directly after their owner. The vector is built anew on each call,
// but its pointers lead into this object and must not be used after it is destroyed; the names are
// string literals and outlive it. Rows appear whether or not the probe succeeded, so being listed
// does not mean having a statement.
std::vector<std::pair<const char*, const request::QueryBase*>> DBalQueries::catalogue() const
{
    // clang-format off
    return {
        { "GetDatabaseVersion", &getDatabaseVersion },
        { "GetLatestUpdateTime", &getLatestUpdateTime },
        { "AreImageLocationsInitialized", &areImageLocationsInitialized },
        { "CreateTableIndices", &createTableIndices },
        { "CreateUserSonoplate", &createUserSonoplate },
        { "DeleteSonoplate", &deleteSonoplate },
        { "DeleteAUsersSonoplates", &deleteAUsersSonoplates },
        { "DeleteFactorySonoplates", &deleteFactorySonoplates },
        { "UpdateSonoplate", &updateSonoplate },
        { "UpdateSonoplateName", &updateSonoplateName },
        { "UpdateSonoplateDescription", &updateSonoplateDescription },
        { "UpdateSonoplateData", &updateSonoplateData },
        { "UpdateSonoplateFavorite", &updateSonoplateFavorite },
        { "UpdateSonoplateFeatured", &updateSonoplateFeatured },
        { "UpdateCloudId", &updateCloudId },
        { "SonoplateNameForMidiIDIsUnique", &sonoplateNameForMidiIDIsUnique },
        { "UpdateArtistImage", &updateArtistImage },
        { "GetArtists", &getArtists },
        { "GetSonoplates", &getSonoplates },
        { "GetCloudId", &getCloudId },
        { "CreateOrUpdateSonoplate", &createOrUpdateSonoplate },
        { "CreateOrUpdateArtist", &createOrUpdateArtist },
        { "CreateOrUpdateProduct", &createOrUpdateProduct },
        { "CreateOrUpdateEffect", &createOrUpdateEffect },
        { "CreateOrUpdateSelectType", &createOrUpdateSelectType },
        { "CreateOrUpdateProductType", &createOrUpdateProductType },
        { "ArtistsNeedingGraphics", &artistsNeedingGraphics },
        { "ArtistsGraphicsUpdated", &artistsGraphicsUpdated },
        { "ProductsNeedingGraphics", &productsNeedingGraphics },
        { "ProductsGraphicsUpdated", &productsGraphicsUpdated },
        { "EffectsNeedingGraphics", &effectsNeedingGraphics },
        { "EffectsGraphicsUpdated", &effectsGraphicsUpdated },
        { "ProductTypesNeedingGraphics", &productTypesNeedingGraphics },
        { "ProductTypesGraphicsUpdated", &productTypesGraphicsUpdated },
        { "SelectTypesNeedingGraphics", &selectTypesNeedingGraphics },
        { "SelectTypesGraphicsUpdated", &selectTypesGraphicsUpdated },
        { "GetSonoplatesForArtistGroupedByProduct", &getSonoplatesForArtistGroupedByProduct },
        { "GetSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect", &getSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect },
        { "GetSonoplatesForArtistAndProduct", &getSonoplatesForArtistAndProduct },
        { "GetSonoplatesForEffectAndProduct", &getSonoplatesForEffectAndProduct },
        { "GetSonoplatesForEffectAndProductAndArtist", &getSonoplatesForEffectAndProductAndArtist },
        { "GetEffectsForProduct", &getEffectsForProduct },
        { "GetEffectsForProductAndArtist", &getEffectsForProductAndArtist },
        { "GetSonoplatesForProductGroupedByArtist", &getSonoplatesForProductGroupedByArtist },
        { "GetUserSonoplatesForProductAndSonoplateEffect", &getUserSonoplatesForProductAndSonoplateEffect },
        { "GetSonoplatesForEffectGroupedByArtist", &getSonoplatesForEffectGroupedByArtist },
        { "GetArtistsWhoOnlyCreatedSonoplatesForProductsWithID", &getArtistsWhoOnlyCreatedSonoplatesForProductsWithID },
        { "GetArtistsForProductAndSonoplateEffect", &getArtistsForProductAndSonoplateEffect },
        { "GetInitializedProductCmsIDsForCmsIDs", &getInitializedProductCmsIDsForCmsIDs },
        { "GetSonoplateById", &getSonoplateById },
        { "GetArtistById", &getArtistById },
        { "GetProductByCmsID", &getProductByCmsID },
        { "GetEffectById", &getEffectById },
        { "GetSelectedSonoplates", &getSelectedSonoplates },
        { "GetSelectedSonoplatesOfAnArtist", &getSelectedSonoplates.ofAnArtist },
        { "GetSelectedSonoplatesOfAProduct", &getSelectedSonoplates.ofAProduct },
        { "GetSelectedSonoplatesOfAnEffect", &getSelectedSonoplates.ofAnEffect },
        { "GetSelectedArtists", &getSelectedArtists },
        { "GetSelectedProducts", &getSelectedProducts },
        { "GetArtistMapSimple", &getArtistMapSimple },
        { "GetArtistMap", &getArtistMap },
        { "GetProductMap", &getProductMap },
        { "GetEffectMap", &getEffectMap },
        { "GetProductTypeMap", &getProductTypeMap },
        { "GetSelectTypeMap", &getSelectTypeMap },
        { "GetFavouriteSonoplates", &getFavouriteSonoplates },
        { "GetFavouriteSonoplateRows", &getFavouriteSonoplates.rows },
        { "GetProductNameRanks", &getFavouriteSonoplates.productRanks },
        { "GetArtistNameRanks", &getFavouriteSonoplates.artistRanks },
        { "GetSonoplatesWithoutDataForArtistAndProduct", &getSonoplatesWithoutDataForArtistAndProduct },
        { "GetFirstSonoplateEffectNameForArtistAndProduct", &getFirstSonoplateEffectNameForArtistAndProduct },
        { "GetSonoplateNamesForMidiIDStartingWith", &getSonoplateNamesForMidiIDStartingWith },
        { "GetProductIdsSharingItsName", &getProductIdsSharingItsName },
        { "GetArtistIdsSharingItsName", &getArtistIdsSharingItsName },
        { "GetFirstSonoplateEffectNameForEffectAndProduct", &getFirstSonoplateEffectNameForEffectAndProduct },
        { "GetFirstSonoplateEffectNameForEffectAndProductAndArtist", &getFirstSonoplateEffectNameForEffectAndProductAndArtist },
    };
    // clang-format on
}

// By the time this body runs, the connection has been opened and all query members are
// constructed, so code added here could already use them.
DBal::DBal (const char* path)
    : DBalQueries (path)
{
}

// Code added here would still find the query objects and the connection alive, since both belong
// to bases that are destroyed afterwards.
DBal::~DBal() = default;
} // namespace appdatabase
