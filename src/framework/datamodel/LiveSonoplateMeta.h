// Section descriptions of a live preset; carried in memory, never filled from or sent to a device.
#pragma once

#include <string>
#include <vector>

namespace framework::datamodel
{

struct LiveSonoplateSectionMeta
{
    bool operator== (const LiveSonoplateSectionMeta&) const = default;

    int id = 0;
    std::string name;
};

struct LiveSonoplateMeta
{
    bool operator== (const LiveSonoplateMeta&) const = default;

    std::vector<LiveSonoplateSectionMeta> effectSections;
    std::vector<LiveSonoplateSectionMeta> modifierSections;
};

} // namespace framework::datamodel
