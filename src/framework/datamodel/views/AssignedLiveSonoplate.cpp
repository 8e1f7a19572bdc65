#include "framework/datamodel/views/AssignedLiveSonoplate.h"

#include "framework/serializer/SerializerDump.h"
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

// The live preset is a record inside a record: its label gets a line of its own, headed by the type,
// and its fields follow.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const AssignedLiveSonoplate& record)
{
    using serializer::Tag;
    using N = AssignedLiveSonoplate::Names;

    d << Tag (N::_slotNumber) << record.slotNumber << Tag (N::_liveSonoplate);
    d.dumpUpToValue (serializer::dumpTypeLabel<LiveSonoplate>());
    return d << record.liveSonoplate;
}

} // namespace framework::datamodel::views
