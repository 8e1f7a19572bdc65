#include "framework/datamodel/Effect.h"

#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Effect& record)
{
    s << record.id << record.spFxName << record.shortName << record.typeName << record.defaultSp;

    if (s.versionAtLeast (Effect::templateNameVersion))
        s << record.sonoplateEffectTemplate;

    return s;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Effect& record)
{
    s >> record.id >> record.spFxName >> record.shortName >> record.typeName >> record.defaultSp;

    if (s.versionAtLeast (Effect::templateNameVersion))
        s >> record.sonoplateEffectTemplate;
    else
        record.sonoplateEffectTemplate.clear();

    return s;
}

} // namespace framework::datamodel
