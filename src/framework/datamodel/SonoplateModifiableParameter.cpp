#include "framework/datamodel/SonoplateModifiableParameter.h"

#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SonoplateModifiableParameter& record)
{
    return s << record.id << record.active << record.effectId << record.parameterId << record.curvepoints << record.parameterValue;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SonoplateModifiableParameter& record)
{
    return s >> record.id >> record.active >> record.effectId >> record.parameterId >> record.curvepoints >> record.parameterValue;
}

} // namespace framework::datamodel
