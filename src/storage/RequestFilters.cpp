/*
 * Turns the one list filter number into the bound values, so at most one of segment, favourites
 * and featured narrows a statement.
 */
#include "storage/RequestFilters.h"

namespace appdatabase::request
{
juce::String filteringSegment (int listFilter)
{
    switch (listFilter)
    {
        case 3:
            return "Guitar";
        case 4:
            return "Bass";
        default:
            return {};
    }
}

StandardFilters standardFiltersFor (const RequestFilters& filters)
{
    StandardFilters standard;
    standard.segment = filteringSegment (filters.listFilter);
    // Filter 3 with ignoreSegment still binds "Guitar", but the true flag lets every segment
    // through.
    standard.allSegments = filters.ignoreSegment || standard.segment.isEmpty();
    standard.favouritesOnly = filters.listFilter == 1;
    standard.featuredOnly = filters.listFilter == 2;
    return standard;
}
} // namespace appdatabase::request
