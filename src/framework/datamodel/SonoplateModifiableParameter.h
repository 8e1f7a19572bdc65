// One assignment of a modifier to a parameter, with its mapping curve.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"

#include <vector>

namespace framework::datamodel
{

struct SonoplateModifiableParameter
{
    struct Names
    {
        static constexpr const char* _table = "spModifiableParameter";
        static constexpr const char* _id = "id";
        static constexpr const char* _active = "active";
        static constexpr const char* _effectId = "effectId";
        static constexpr const char* _parameterId = "parameterId";
        static constexpr const char* _curvepoints = "curvepoints";
        static constexpr const char* _parameterValue = "parameterValue";
    };

    SonoplateModifiableParameter()
        : SonoplateModifiableParameter (0u)
    {
    }

    // A fresh assignment drives nothing: no effect, no parameter, a flat five-point curve.
    explicit SonoplateModifiableParameter (unsigned int modifiableId)
        : id (modifiableId)
        , curvepoints (5, 0)
        , parameterValue (1, -1)
    {
    }

    bool operator== (const SonoplateModifiableParameter&) const = default;

    unsigned int id = 0;
    bool active = false;
    int effectId = -1;
    int parameterId = -1;
    std::vector<int> curvepoints;
    std::vector<int> parameterValue;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SonoplateModifiableParameter& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SonoplateModifiableParameter& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const SonoplateModifiableParameter& record);

} // namespace framework::datamodel
