// The tables, columns and indices of the content database, and the one function that creates a new one.
#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace appdatabase
{
struct ContentIndex
{
    const char* name;
    const char* table;
    const char* columns;
};

// The indices the readers rely on, created with every new database and kept by the start-up's index
// maintenance.
// clang-format off
inline constexpr std::array<ContentIndex, 7> contentIndices { {
    { "IDXcoverArtistMap",  "sonoplate",         "creatorId, effectId, productId, segment" },
    { "IDXSpCreatorId",     "sonoplate",         "creatorId" },
    { "IDXSpEffectId",      "sonoplate",         "effectId" },
    { "IDXSpProductId",     "sonoplate",         "productId" },
    { "IDXSpModelId",       "sonoplate",         "modelId" },
    { "IDXJoinPEEffectId",  "joinProductEffect", "effectId" },
    { "IDXJoinPEProductId", "joinProductEffect", "productId" },
} };
// clang-format on

// "CREATE INDEX IF NOT EXISTS name ON table(columns)" of one entry.
juce::String createIndexSql (const ContentIndex& index);

// Creates a new content database file encrypted with the page key: every table and column, one
// databaseInfo row (version 1) and the indices above. Refuses a file that exists (false, untouched);
// on any failure removes what it created and returns false.
bool createContentDatabase (const juce::File& file);
} // namespace appdatabase
