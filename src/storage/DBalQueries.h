// The database object the storage holds: the connection and, as members, its 70 query objects.
#pragma once

#include "storage/ContentQueries.h"
#include "storage/DBalSqlite3.h"
#include "storage/EntityReaders.h"
#include "storage/SonoplateReaders.h"

#include <utility>
#include <vector>

namespace appdatabase
{
// Query objects are members declared in their order of preparation: each prepares its statement when it
// is constructed, after the connection is open, and C++ destroys members in reverse, which finalizes the
// statements in the reverse order of their preparation before the connection closes.
class DBalQueries : public DBalSqlite3
{
public:
    // Returns normally even when the file is no content database; ask answersProbe() before
    // relying on the queries. The object can be neither copied nor moved, because the base deletes
    // copying. That matters here: the query objects are built with a reference to this object, and
    // the base's register holds their addresses.
    explicit DBalQueries (const char* path);
    // Virtual through DBalSqlite3, so deleting through a pointer to the base still destroys the
    // query members first. No other thread may be inside a query at that point, as the members'
    // own locks go with them.
    ~DBalQueries() override;

    // Every query object with its class name, in the order of preparation.
    std::vector<std::pair<const char*, const request::QueryBase*>> catalogue() const;

    // The reference to *this is passed while this object is still under construction. Only the
    // DBalSqlite3 part and the members declared above are complete then, so a query's constructor
    // may use the connection but not a query declared further down. The place in this list also
    // decides the order in which the base takes the query locks when it replaces the connection.
    request::GetDatabaseVersion getDatabaseVersion { *this };
    request::GetLatestUpdateTime getLatestUpdateTime { *this };
    request::AreImageLocationsInitialized areImageLocationsInitialized { *this };
    // Inert like the others on a file without the databaseInfo table. A newly created empty file
    // fails the probe, so this object gets no statement there; the schema has to be made through
    // execute() or withConnection(), and the connection then opened again with a successful probe,
    // for example by encrypt().
    request::CreateTableIndices createTableIndices { *this };
    request::CreateUserSonoplate createUserSonoplate { *this };
    request::DeleteSonoplate deleteSonoplate { *this };
    request::DeleteAUsersSonoplates deleteAUsersSonoplates { *this };
    request::DeleteFactorySonoplates deleteFactorySonoplates { *this };
    request::UpdateSonoplate updateSonoplate { *this };
    request::UpdateSonoplateName updateSonoplateName { *this };
    request::UpdateSonoplateDescription updateSonoplateDescription { *this };
    request::UpdateSonoplateData updateSonoplateData { *this };
    request::UpdateSonoplateFavorite updateSonoplateFavorite { *this };
    request::UpdateSonoplateFeatured updateSonoplateFeatured { *this };
    request::UpdateCloudId updateCloudId { *this };
    request::SonoplateNameForMidiIDIsUnique sonoplateNameForMidiIDIsUnique { *this };
    request::UpdateArtistImage updateArtistImage { *this };
    request::GetArtists getArtists { *this };
    request::GetSonoplates getSonoplates { *this };
    request::GetCloudId getCloudId { *this };
    request::CreateOrUpdateSonoplate createOrUpdateSonoplate { *this };
    request::CreateOrUpdateArtist createOrUpdateArtist { *this };
    request::CreateOrUpdateProduct createOrUpdateProduct { *this };
    request::CreateOrUpdateEffect createOrUpdateEffect { *this };
    request::CreateOrUpdateSelectType createOrUpdateSelectType { *this };
    request::CreateOrUpdateProductType createOrUpdateProductType { *this };
    request::ArtistsNeedingGraphics artistsNeedingGraphics { *this };
    request::ArtistsGraphicsUpdated artistsGraphicsUpdated { *this };
    request::ProductsNeedingGraphics productsNeedingGraphics { *this };
    request::ProductsGraphicsUpdated productsGraphicsUpdated { *this };
    request::EffectsNeedingGraphics effectsNeedingGraphics { *this };
    request::EffectsGraphicsUpdated effectsGraphicsUpdated { *this };
    request::ProductTypesNeedingGraphics productTypesNeedingGraphics { *this };
    request::ProductTypesGraphicsUpdated productTypesGraphicsUpdated { *this };
    request::SelectTypesNeedingGraphics selectTypesNeedingGraphics { *this };
    request::SelectTypesGraphicsUpdated selectTypesGraphicsUpdated { *this };
    request::GetSonoplatesForArtistGroupedByProduct getSonoplatesForArtistGroupedByProduct { *this };
    request::GetSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect getSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect { *this };
    request::GetSonoplatesForArtistAndProduct getSonoplatesForArtistAndProduct { *this };
    request::GetSonoplatesForEffectAndProduct getSonoplatesForEffectAndProduct { *this };
    request::GetSonoplatesForEffectAndProductAndArtist getSonoplatesForEffectAndProductAndArtist { *this };
    request::GetEffectsForProduct getEffectsForProduct { *this };
    request::GetEffectsForProductAndArtist getEffectsForProductAndArtist { *this };
    request::GetSonoplatesForProductGroupedByArtist getSonoplatesForProductGroupedByArtist { *this };
    request::GetUserSonoplatesForProductAndSonoplateEffect getUserSonoplatesForProductAndSonoplateEffect { *this };
    request::GetSonoplatesForEffectGroupedByArtist getSonoplatesForEffectGroupedByArtist { *this };
    request::GetArtistsWhoOnlyCreatedSonoplatesForProductsWithID getArtistsWhoOnlyCreatedSonoplatesForProductsWithID { *this };
    request::GetArtistsForProductAndSonoplateEffect getArtistsForProductAndSonoplateEffect { *this };
    request::GetInitializedProductCmsIDsForCmsIDs getInitializedProductCmsIDsForCmsIDs { *this };
    request::GetSonoplateById getSonoplateById { *this };
    request::GetArtistById getArtistById { *this };
    request::GetProductByCmsID getProductByCmsID { *this };
    request::GetEffectById getEffectById { *this };
    // Holds three more query objects, ofAnArtist, ofAProduct and ofAnEffect, so this one member
    // accounts for four rows of catalogue().
    request::GetSelectedSonoplates getSelectedSonoplates { *this };
    request::GetSelectedArtists getSelectedArtists { *this };
    request::GetSelectedProducts getSelectedProducts { *this };
    request::GetArtistMapSimple getArtistMapSimple { *this };
    request::GetArtistMap getArtistMap { *this };
    request::GetProductMap getProductMap { *this };
    request::GetEffectMap getEffectMap { *this };
    request::GetProductTypeMap getProductTypeMap { *this };
    request::GetSelectTypeMap getSelectTypeMap { *this };
    // Also four rows in catalogue(): itself, then rows, productRanks and artistRanks. The last two
    // are listed as GetProductNameRanks and GetArtistNameRanks, names that do not show which
    // member owns them.
    request::GetFavouriteSonoplates getFavouriteSonoplates { *this };
    request::GetSonoplatesWithoutDataForArtistAndProduct getSonoplatesWithoutDataForArtistAndProduct { *this };
    request::GetFirstSonoplateEffectNameForArtistAndProduct getFirstSonoplateEffectNameForArtistAndProduct { *this };
    request::GetSonoplateNamesForMidiIDStartingWith getSonoplateNamesForMidiIDStartingWith { *this };
    request::GetProductIdsSharingItsName getProductIdsSharingItsName { *this };
    request::GetArtistIdsSharingItsName getArtistIdsSharingItsName { *this };
    // This member and the next share one class and differ only in the flag, so catalogue() lists
    // them by their member names instead of the class name. Exchanging the two flags would still
    // compile, but each name would then stand for the other variant.
    request::GetFirstSonoplateEffectNameForEffect getFirstSonoplateEffectNameForEffectAndProduct { *this, false };
    // Last to be prepared and first to be destroyed. A query added below it takes over both places
    // and belongs at the end of catalogue() as well.
    request::GetFirstSonoplateEffectNameForEffect getFirstSonoplateEffectNameForEffectAndProductAndArtist { *this, true };
};

// Adds no state or behaviour to DBalQueries. A query member declared here would be prepared after
// all the inherited ones and destroyed before them, and catalogue(), which belongs to the base and
// is not virtual, could not list it.
class DBal : public DBalQueries
{
public:
    // Explicit, so that a plain string is not silently turned into an open database where a DBal
    // is expected.
    explicit DBal (const char* path);
    ~DBal() override;
};
} // namespace appdatabase
