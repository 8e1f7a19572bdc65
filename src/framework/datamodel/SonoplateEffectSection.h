// The parameter values of one effect of a live preset.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"
#include "framework/datamodel/SonoplateParameter.h"

#include <vector>

namespace framework::datamodel
{

struct SonoplateEffectSection
{
    struct Names
    {
        static constexpr const char* _table = "spEffectSection";
        static constexpr const char* _id = "id";
        static constexpr const char* _presetParameters = "presetParameters";
        static constexpr const char* _statusParameters = "statusParameters";
    };

    SonoplateEffectSection() = default;
    explicit SonoplateEffectSection (int sectionId)
        : id (sectionId)
    {
    }

    bool operator== (const SonoplateEffectSection&) const = default;

    int id = 0;
    std::vector<SonoplateParameter> presetParameters;
    std::vector<SonoplateParameter> statusParameters;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SonoplateEffectSection& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SonoplateEffectSection& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const SonoplateEffectSection& record);

} // namespace framework::datamodel
