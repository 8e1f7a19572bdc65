// What the result list needs of the page that holds it: the selected row, and a new document to apply.
#pragma once

class SearchResultsListOwner
{
public:
    virtual ~SearchResultsListOwner() = default;

    // A row of a list other than the boards list was clicked (its index in the list's items).
    virtual void searchResultsListRowSelected (int row) = 0;

    // Applies a library document (UTF-8 JSON text; empty for none), as the page does with every
    // document of the library view model.
    virtual void updateFromJsonString (const char* jsonText) = 0;
};
