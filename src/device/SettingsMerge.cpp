/*
 * Brings a device's settings into the kept list in two passes. The first appends missing groups
 * and settings, asking StoredIndex what is already there, and counts what the limits refuse. The
 * second overwrites stored settings with the first received one of the same group and key. An
 * empty list skips both and takes capped copies. StoredIndex mirrors the list, so an append has to
 * be followed by addGroup or addKey, or later lookups and totals go stale.
 */
#include "device/SettingsMerge.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace settingsmerge
{
namespace
{
namespace dm = framework::datamodel;

using GroupAndKey = std::pair<std::string_view, std::string_view>;

struct GroupAndKeyHash
{
    size_t operator() (const GroupAndKey& k) const noexcept
    {
        const auto a = std::hash<std::string_view> {}(k.first);
        const auto b = std::hash<std::string_view> {}(k.second);
        // Depends on the order of the two; a plain a ^ b would be 0 whenever group name and key
        // are equal.
        return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
};

// What stored holds, kept current while groups and settings are appended.
class StoredIndex
{
public:
    explicit StoredIndex (const std::vector<dm::SettingsGroup>& stored)
    {
        for (size_t g = 0; g < stored.size(); ++g)
            addGroup (stored[g], g);
    }

    void addGroup (const dm::SettingsGroup& group, size_t position)
    {
        groupsByName[group.name].push_back (position);
        // Grows in step with stored: position has to equal the size of keys before the call, or
        // hasKey would look into another group's set.
        keys.emplace_back();

        for (const auto& setting : group.settings)
            keys.back().insert (setting.key);

        total += static_cast<int> (group.settings.size());
    }

    const std::vector<size_t>* groupsNamed (const std::string& name) const
    {
        const auto found = groupsByName.find (name);
        return found == groupsByName.end() ? nullptr : &found->second;
    }

    bool hasKey (size_t group, const std::string& key) const { return keys[group].count (key) > 0; }
    void addKey (size_t group, const std::string& key)
    {
        keys[group].insert (key);
        ++total;
    }

    int total = 0;

private:
    std::unordered_map<std::string, std::vector<size_t>> groupsByName;
    std::vector<std::unordered_set<std::string>> keys; // by position in stored
};

// A copy of the group with as many of its settings as the limits leave room for.
dm::SettingsGroup cappedCopy (const dm::SettingsGroup& group, const Limits& limits, int storedTotal, int& dropped)
{
    dm::SettingsGroup copy;
    copy.name = group.name;
    copy.readonly = group.readonly;

    // With the default limits and 250 settings stored, a group of 10 has room for min (64, 6) = 6,
    // so 4 count as dropped. The outer max keeps a total already over the limit from giving a
    // negative count to assign.
    const auto room = std::max (0, std::min (limits.settingsPerGroup, limits.settings - storedTotal));
    const auto kept = std::min (room, static_cast<int> (group.settings.size()));
    copy.settings.assign (group.settings.begin(), group.settings.begin() + kept);
    dropped += static_cast<int> (group.settings.size()) - kept;
    return copy;
}
} // namespace

int merge (std::vector<dm::SettingsGroup>& stored, const std::vector<dm::SettingsGroup>& received, const Limits& limits)
{
    int dropped = 0;

    if (stored.empty())
    {
        int total = 0;

        for (const auto& group : received)
        {
            if (static_cast<int> (stored.size()) >= limits.groups)
            {
                // A refused group counts itself and its settings: one with 8 adds 9.
                dropped += 1 + static_cast<int> (group.settings.size());
                continue;
            }

            stored.push_back (cappedCopy (group, limits, total, dropped));
            total += static_cast<int> (stored.back().settings.size());
        }

        return dropped;
    }

    StoredIndex index (stored);

    for (const auto& group : received)
    {
        const auto* positions = index.groupsNamed (group.name);

        if (positions == nullptr)
        {
            if (static_cast<int> (stored.size()) >= limits.groups)
            {
                dropped += 1 + static_cast<int> (group.settings.size());
                continue;
            }

            stored.push_back (cappedCopy (group, limits, index.total, dropped));
            // Indexed at once, so a later received group of the same name is merged into this one
            // instead of appended again.
            index.addGroup (stored.back(), stored.size() - 1);
            continue;
        }

        // Stored groups may share a name; each gets the settings it lacks, so one received setting
        // can be appended, or counted as dropped, once per such group.
        for (const auto position : *positions)
        {
            auto& storedGroup = stored[position];

            for (const auto& setting : group.settings)
            {
                if (index.hasKey (position, setting.key))
                    continue;

                if (static_cast<int> (storedGroup.settings.size()) >= limits.settingsPerGroup || index.total >= limits.settings)
                {
                    ++dropped;
                    continue;
                }

                storedGroup.settings.push_back (setting);
                index.addKey (position, setting.key);
            }
        }
    }

    // The first received setting of each group name and key.
    std::unordered_map<GroupAndKey, const dm::Setting*, GroupAndKeyHash> firstReceived;

    // try_emplace leaves an existing entry alone, so the first of several equal keys wins. The map
    // holds views and pointers into received, which must stay unchanged until the last pass ends.
    for (const auto& group : received)
        for (const auto& setting : group.settings)
            firstReceived.try_emplace (GroupAndKey { group.name, setting.key }, &setting);

    for (auto& storedGroup : stored)
        for (auto& setting : storedGroup.settings)
            if (const auto found = firstReceived.find (GroupAndKey { storedGroup.name, setting.key }); found != firstReceived.end())
                setting = *found->second;

    return dropped;
}
} // namespace settingsmerge
