// The changes the application applied to a live-preset layer; kept in memory, never sent.
#pragma once

#include <map>
#include <utility>
#include <vector>

namespace framework::datamodel
{

struct LiveSonoplateUpdateResult
{
    using Changes = std::vector<std::pair<int, int>>;

    // Index 0 is the effect id, 1 the parameter id and 2 + j curve point j.
    void addChangedModifiable (int sectionId, int modifiableId, int index, int value);

    bool operator== (const LiveSonoplateUpdateResult&) const = default;

    std::map<int, Changes> changedPresetParameters;
    std::map<int, Changes> changedStatusParameters;
    std::map<int, std::map<int, Changes>> changedModifiables;
};

} // namespace framework::datamodel
