/*
 * Streams a single pair of id and value, the element type of an effect section's two lists.
 */
#include "framework/datamodel/SonoplateParameter.h"

#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SonoplateParameter& record)
{
    return s << record.id << record.value;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SonoplateParameter& record)
{
    // Both fields are ints, so order alone tells them apart; it has to match the writer's.
    return s >> record.id >> record.value;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const SonoplateParameter& record)
{
    using serializer::Tag;
    return d << Tag (SonoplateParameter::Names::_id) << record.id << Tag (SonoplateParameter::Names::_value) << record.value;
}

} // namespace framework::datamodel
