#include "framework/datamodel/Artist.h"

#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Artist& record)
{
    return s << record.id << record.name;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Artist& record)
{
    return s >> record.id >> record.name;
}

} // namespace framework::datamodel
