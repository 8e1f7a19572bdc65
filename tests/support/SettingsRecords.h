// Settings records of the device protocol written in one line each, for tests of what the program makes
// of a device's settings groups.
#pragma once

#include "framework/datamodel/SettingsGroup.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport
{
inline framework::datamodel::Setting setting (const std::string& key, const std::string& value, const std::string& unit = {})
{
    framework::datamodel::Setting s;
    s.key = key;
    s.value = value;
    s.unit = unit;
    return s;
}

inline framework::datamodel::SettingsGroup group (const std::string& name, std::vector<framework::datamodel::Setting> settings, bool readonly = false)
{
    framework::datamodel::SettingsGroup g;
    g.name = name;
    g.readonly = readonly;
    g.settings = std::move (settings);
    return g;
}
} // namespace testsupport
