// One value a device setting may take, with the text shown for it.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"

#include <cstdint>
#include <string>

namespace framework::datamodel
{

struct SettingsAllowedValue
{
    struct Names
    {
        static constexpr const char* _table = "settingsAllowedValue";
        static constexpr const char* _value = "value";
        static constexpr const char* _name = "name";
        static constexpr const char* _order = "order";
    };

    bool operator== (const SettingsAllowedValue&) const = default;

    std::string value;
    std::string name;
    std::uint32_t order = 0;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SettingsAllowedValue& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SettingsAllowedValue& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const SettingsAllowedValue& record);

} // namespace framework::datamodel
