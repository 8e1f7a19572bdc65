// One device setting: its key, its value as text and the descriptions the device may fill in.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"
#include "framework/datamodel/SettingsAllowedValue.h"

#include <string>
#include <vector>

namespace framework::datamodel
{

struct Setting
{
    struct Names
    {
        static constexpr const char* _table = "setting";
        static constexpr const char* _key = "key";
        static constexpr const char* _value = "value";
        static constexpr const char* _type = "type";
        static constexpr const char* _unit = "unit";
        static constexpr const char* _rangeMin = "rangeMin";
        static constexpr const char* _rangeMax = "rangeMax";
        static constexpr const char* _descriptionShort = "descriptionShort";
        static constexpr const char* _descriptionLong = "descriptionLong";
        static constexpr const char* _allowedValues = "allowedValues";
    };

    bool operator== (const Setting&) const = default;

    std::string key;
    std::string value;
    std::string type;
    std::string unit;
    std::string rangeMin;
    std::string rangeMax;
    std::string descriptionShort;
    std::string descriptionLong;
    std::vector<SettingsAllowedValue> allowedValues;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Setting& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Setting& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const Setting& record);

} // namespace framework::datamodel
