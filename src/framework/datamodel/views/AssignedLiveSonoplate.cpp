#include "framework/datamodel/views/AssignedLiveSonoplate.h"

#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel::views
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const AssignedLiveSonoplate& record)
{
    return s << record.slotNumber << record.liveSonoplate;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, AssignedLiveSonoplate& record)
{
    return s >> record.slotNumber >> record.liveSonoplate;
}

} // namespace framework::datamodel::views
