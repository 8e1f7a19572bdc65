/*
 * Streams the link between a board slot and a stored preset as three unsigned numbers followed by
 * the preset's id string.
 */
#include "framework/datamodel/views/AssignedSonoplate.h"

#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel::views
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const AssignedSonoplate& record)
{
    return s << record.groupNumber << record.boardNumber << record.slotNumber << record.sonoplateId;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, AssignedSonoplate& record)
{
    // The numbers are stored as they arrive, without a range check. Ask isWithin before using them
    // as a slot; a default record, with board 0, fails that test.
    return s >> record.groupNumber >> record.boardNumber >> record.slotNumber >> record.sonoplateId;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const AssignedSonoplate& record)
{
    using serializer::Tag;
    using N = AssignedSonoplate::Names;

    return d << Tag (N::_groupNumber) << record.groupNumber << Tag (N::_boardNumber) << record.boardNumber << Tag (N::_slotNumber)
             << record.slotNumber << Tag (N::_sonoplateId) << record.sonoplateId;
}

} // namespace framework::datamodel::views
