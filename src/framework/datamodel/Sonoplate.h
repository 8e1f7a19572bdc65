// One preset as the command protocol carries it.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"
#include "framework/datamodel/Artist.h"
#include "framework/datamodel/Effect.h"
#include "framework/datamodel/Optional.h"
#include "framework/datamodel/SonoplateData.h"

#include <cstdint>
#include <string>

namespace framework::datamodel
{

struct Sonoplate
{
    struct Names
    {
        static constexpr const char* _table = "sonoplate";
        static constexpr const char* _spId = "spId";
        static constexpr const char* _name = "name";
        static constexpr const char* _spData = "spData";
        static constexpr const char* _artistId = "artistId";
        static constexpr const char* _artist = "artist";
        static constexpr const char* _effectId = "effectId";
        static constexpr const char* _effect = "effect";
    };

    bool operator== (const Sonoplate&) const = default;

    std::string spId;
    std::string name;
    Optional<SonoplateData> spData;
    std::string artistId;
    Optional<Artist> artist;
    std::uint32_t effectId = 0;
    Optional<Effect> effect;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Sonoplate& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Sonoplate& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const Sonoplate& record);

} // namespace framework::datamodel
