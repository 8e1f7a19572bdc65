// One parameter value of an effect section of a live preset.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"

namespace framework::datamodel
{

struct SonoplateParameter
{
    struct Names
    {
        static constexpr const char* _table = "spParameter";
        static constexpr const char* _id = "id";
        static constexpr const char* _value = "value";
    };

    bool operator== (const SonoplateParameter&) const = default;

    int id = 0;
    int value = 0;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SonoplateParameter& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SonoplateParameter& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const SonoplateParameter& record);

} // namespace framework::datamodel
