// The artist a device may attach to a preset.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"

#include <string>

namespace framework::datamodel
{

struct Artist
{
    struct Names
    {
        static constexpr const char* _table = "artist";
        static constexpr const char* _id = "id";
        static constexpr const char* _name = "name";
    };

    bool operator== (const Artist&) const = default;

    std::string id;
    std::string name;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Artist& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Artist& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const Artist& record);

} // namespace framework::datamodel
