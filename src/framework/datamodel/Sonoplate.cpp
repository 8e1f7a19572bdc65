/*
 * Streams a preset with its optional data, artist and effect to and from the wire, and prints it
 * for the dump.
 */
#include "framework/datamodel/Sonoplate.h"

#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Sonoplate& record)
{
    // The artist and effect identifiers are sent whether or not their optional records are
    // present, and nothing here checks that they agree. The reader must follow this exact
    // sequence, since spId, name and artistId are all plain strings.
    return s << record.spId << record.name << record.spData << record.artistId << record.artist << record.effectId << record.effect;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Sonoplate& record)
{
    return s >> record.spId >> record.name >> record.spData >> record.artistId >> record.artist >> record.effectId >> record.effect;
}

// The identifier leads, unlabelled.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const Sonoplate& record)
{
    using serializer::Tag;
    using N = Sonoplate::Names;

    return d << record.spId << Tag (N::_name) << record.name << Tag (N::_spData) << record.spData << Tag (N::_artistId) << record.artistId
             << Tag (N::_artist) << record.artist << Tag (N::_effectId) << record.effectId << Tag (N::_effect) << record.effect;
}

} // namespace framework::datamodel
