#include "framework/datamodel/SonoplateEffectSection.h"

#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SonoplateEffectSection& record)
{
    return s << record.id << record.presetParameters << record.statusParameters;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SonoplateEffectSection& record)
{
    return s >> record.id >> record.presetParameters >> record.statusParameters;
}

} // namespace framework::datamodel
