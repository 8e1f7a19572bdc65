// A device's description of one content effect.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"

#include <cstdint>
#include <string>

namespace framework::datamodel
{

struct Effect
{
    struct Names
    {
        static constexpr const char* _table = "effect";
        static constexpr const char* _id = "id";
        static constexpr const char* _spFxName = "spFxName";
        static constexpr const char* _shortName = "shortName";
        static constexpr const char* _typeName = "typeName";
        static constexpr const char* _defaultSp = "defaultSp";
        static constexpr const char* _sonoplateEffectTemplate = "spet";
    };

    // The first data-model version whose effects carry the template name.
    static constexpr std::uint32_t templateNameVersion = 7;

    bool operator== (const Effect&) const = default;

    std::uint32_t id = 0;
    std::string spFxName;
    std::string shortName;
    std::string typeName;
    std::string defaultSp;
    std::string sonoplateEffectTemplate;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Effect& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Effect& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const Effect& record);

} // namespace framework::datamodel
