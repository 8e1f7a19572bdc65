#include "framework/datamodel/views/AssignedSonoplate.h"

#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel::views
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const AssignedSonoplate& record)
{
    return s << record.groupNumber << record.boardNumber << record.slotNumber << record.sonoplateId;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, AssignedSonoplate& record)
{
    return s >> record.groupNumber >> record.boardNumber >> record.slotNumber >> record.sonoplateId;
}

} // namespace framework::datamodel::views
