// Find-or-insert on the id-ordered section lists of a live preset.
#pragma once

#include <algorithm>
#include <vector>

namespace framework::datamodel
{

// Returns the first element with this id; otherwise inserts a new element (built from the id) before
// the first element whose id is not less than it. A list read from the wire may be unordered or hold
// duplicates: the first match still wins and the new element lands at the first larger id.
template <typename Element, typename Id>
Element* findOrInsertById (std::vector<Element>& list, Id id)
{
    const auto found = std::find_if (list.begin(), list.end(), [id] (const Element& e)
                                     { return e.id == id; });

    if (found != list.end())
        return &*found;

    const auto position = std::find_if (list.begin(), list.end(), [id] (const Element& e)
                                        { return ! (e.id < id); });
    return &*list.insert (position, Element (id));
}

} // namespace framework::datamodel
