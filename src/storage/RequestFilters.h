// The library's filter settings, and the values the library statements bind for them.
#pragma once

#include <juce_core/juce_core.h>

namespace appdatabase
{
// Kept by the storage facade; the preset readers use editableOnly (the templates view).
struct RequestFilters
{
    int listFilter = 0; // 0 none, 1 favourites, 2 featured, 3 guitar, 4 bass; anything else none
    bool editableOnly = false;
    bool ignoreSegment = false;
};

namespace request
{
// The standard filter parameters ?7 to ?10 of the library statements, as bound.
struct StandardFilters
{
    juce::String segment; // ?7
    bool allSegments = true; // ?8
    bool favouritesOnly = false; // ?9
    bool featuredOnly = false; // ?10
};

// The conditions of ?7 to ?10, word for word the same in every statement that has them. Each flag comes
// first: SQLite tests the terms of an OR in their order, so a filter that is off reads no column.
inline constexpr const char* standardFilterSql = "(?8=true OR segment=?7) AND (?9=false OR isFavorite=true) AND (?10=false OR isFeatured=true)";

// The segment a list filter asks for: "Guitar" for 3, "Bass" for 4, otherwise empty.
juce::String filteringSegment (int listFilter);

// What every library getter binds for the filters: segment (off with ignoreSegment or no segment),
// favourites only for list filter 1, featured only for 2.
StandardFilters standardFiltersFor (const RequestFilters& filters);
} // namespace request
} // namespace appdatabase
