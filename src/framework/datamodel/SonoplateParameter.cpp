#include "framework/datamodel/SonoplateParameter.h"

#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SonoplateParameter& record)
{
    return s << record.id << record.value;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SonoplateParameter& record)
{
    return s >> record.id >> record.value;
}

} // namespace framework::datamodel
