// Sample descriptions of device settings, by scope and setting name. Nothing reads them yet.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace framework::datamodel
{

struct ValueMeta
{
    int valueType = 0;
    std::vector<std::string> allowedValues;
    int minimum = 0;
    int maximum = 0;
};

using SettingsMetaMap = std::map<std::string, std::map<std::string, ValueMeta>>;

// Built on first use, so it is ready whenever another static initialiser asks for it.
const SettingsMetaMap& getSettingsMeta();

// The same map by its established name.
extern const SettingsMetaMap& meta;

} // namespace framework::datamodel
