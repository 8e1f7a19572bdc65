// A named group of device settings, with look-ups by key.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"
#include "framework/datamodel/Setting.h"

#include <optional>
#include <string>
#include <vector>

namespace framework::datamodel
{

struct SettingsGroup
{
    struct Names
    {
        static constexpr const char* _table = "settingsGroup";
        static constexpr const char* _name = "name";
        static constexpr const char* _settings = "settings";
        static constexpr const char* _readonly = "readonly";
    };

    // Keys compare byte for byte; the first setting with the key wins.
    // The value text, or undefinedSetting (the empty text) when no setting has the key.
    std::string getSettingValue (std::string key) const;
    bool hasSetting (const std::string& key) const;
    // The value as a decimal number, leading white space and trailing text ignored, saturated to
    // the int range; -1 when the value is undefined (absent or empty).
    int getSettingValueInt (std::string key) const;
    // The integer value only when the key is present and the value lies within [minimum, maximum]:
    // the guard for numbers the device reports (a board, a slot).
    std::optional<int> getSettingValueIntWithin (const std::string& key, int minimum, int maximum) const;

    bool operator== (const SettingsGroup&) const = default;

    std::string name;
    bool readonly = false;
    std::vector<Setting> settings;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SettingsGroup& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SettingsGroup& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const SettingsGroup& record);

} // namespace framework::datamodel
