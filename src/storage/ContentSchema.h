// The tables, columns and indices of the content database, and the one function that creates a new one.
#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace appdatabase
{
class DBalSqlite3;

struct ContentIndex
{
    const char* name;
    const char* table;
    const char* columns;
    const char* where = nullptr; // a partial index: the rows it holds
};

// The indices the readers rely on, created with every new database and kept by the start-up's index
// maintenance. The two library indices hold every column the library's levels test of a preset, so a
// level finds its rows in the index alone and reads only the presets it shows: by product and effect,
// and by creator, product and effect, each then in name order. The third has the maker's presets of a
// product's effect apart from the user's, by creator: an effect's level of artists passes over none of
// the user's own presets, however many there are of that effect. The favourites' index holds only the
// favourites, with every column their list reads: the list reads no row of the table, which at 100,000
// presets cost more than the rest of the step (a favourite's row lies anywhere in the table); the
// favourites are ordered by the ranks of their artists' names, read in name order from the artists'.
// clang-format off
inline constexpr std::array<ContentIndex, 13> contentIndices { {
    { "IDXcoverArtistMap",  "sonoplate",         "creatorId, effectId, productId, segment" },
    { "IDXSpCreatorId",     "sonoplate",         "creatorId" },
    { "IDXSpEffectId",      "sonoplate",         "effectId" },
    { "IDXSpProductId",     "sonoplate",         "productId" },
    { "IDXSpModelId",       "sonoplate",         "modelId" },
    { "IDXSpFavorite",      "sonoplate",         "isFavorite" },
    { "IDXJoinPEEffectId",  "joinProductEffect", "effectId" },
    { "IDXJoinPEProductId", "joinProductEffect", "productId" },
    { "IDXSpLibraryByProduct", "sonoplate",      "productId, effectId, name, creatorId, isUser, segment, isFavorite, isFeatured, readPermission" },
    { "IDXSpLibraryByCreator", "sonoplate",      "creatorId, productId, effectId, name, isUser, segment, isFavorite, isFeatured, readPermission" },
    { "IDXSpLibraryByEffect",  "sonoplate",      "productId, effectId, isUser, creatorId, segment, isFavorite, isFeatured" },
    { "IDXSpLibraryFavorites", "sonoplate",      "isFavorite, isUser, creatorId, productId, segment, isFeatured, readPermission, effectId, modelId, name, id, sonoplateEffectName",
                                                 "isFavorite=true" },
    { "IDXArtistName",      "artist",            "name, creatorId" },
} };
// clang-format on

// Indices of earlier versions that nothing reads any more, in the order they are dropped.
// clang-format off
inline constexpr std::array<const char*, 10> obsoleteContentIndices { {
    "IDXcreatorId", "IDXEffectId", "IDXProductId", "IDXProductTypeId", "IDXSelectTypeId",
    "IDXGrUpdArtist", "IDXGrUpdProduct", "IDXGrUpdEffect", "IDXGrUpdPT", "IDXGrUpdST",
} };
// clang-format on

// "CREATE INDEX IF NOT EXISTS name ON table(columns)" of one entry, with " WHERE where" for a partial one.
juce::String createIndexSql (const ContentIndex& index);

// Creates the indices above where they are missing, then drops the obsolete ones, holding the write
// lock throughout; each statement's result is ignored, so a second run changes nothing.
void maintainContentIndices (DBalSqlite3& layer);

// Creates a new content database file encrypted with the page key: every table and column, one
// databaseInfo row (version 1) and the indices above. Refuses a file that exists (false, untouched);
// on any failure removes what it created and returns false.
bool createContentDatabase (const juce::File& file);
} // namespace appdatabase
