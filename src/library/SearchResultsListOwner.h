// What the result list needs of the page that holds it: the selected row, and a new document to apply.
#pragma once

#include <juce_core/juce_core.h>

class SearchResultsListOwner
{
public:
    virtual ~SearchResultsListOwner() = default;

    // A row of a list other than the boards list was clicked (its index in the list's items).
    virtual void searchResultsListRowSelected (int row) = 0;

    // Applies a library document (UTF-8 JSON text; empty or null for none), as the page does with every
    // document of the library view model; its content type, empty when nothing was applied.
    virtual juce::String updateFromJsonString (const char* jsonText) = 0;
};
