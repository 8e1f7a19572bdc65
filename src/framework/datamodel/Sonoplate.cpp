#include "framework/datamodel/Sonoplate.h"

#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Sonoplate& record)
{
    return s << record.spId << record.name << record.spData << record.artistId << record.artist << record.effectId << record.effect;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Sonoplate& record)
{
    return s >> record.spId >> record.name >> record.spData >> record.artistId >> record.artist >> record.effectId >> record.effect;
}

} // namespace framework::datamodel
