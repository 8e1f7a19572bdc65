/*
 * Moves one modifier assignment between its struct and a serializer by passing six fields in a
 * fixed sequence. Each operator returns the stream, which lets an enclosing record carry on after
 * this one.
 */
#include "framework/datamodel/SonoplateModifiableParameter.h"

#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SonoplateModifiableParameter& record)
{
    return s << record.id << record.active << record.effectId << record.parameterId << record.curvepoints << record.parameterValue;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SonoplateModifiableParameter& record)
{
    // Has to follow the writer's order: effectId and parameterId are both ints, so exchanging them
    // here would mix them up without a type error.
    return s >> record.id >> record.active >> record.effectId >> record.parameterId >> record.curvepoints >> record.parameterValue;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const SonoplateModifiableParameter& record)
{
    using serializer::Tag;
    using N = SonoplateModifiableParameter::Names;

    return d << Tag (N::_id) << record.id << Tag (N::_active) << record.active << Tag (N::_effectId) << record.effectId
             << Tag (N::_parameterId) << record.parameterId << Tag (N::_curvepoints) << record.curvepoints << Tag (N::_parameterValue)
             << record.parameterValue;
}

} // namespace framework::datamodel
