/*
 * Passes an artist's id and name through the wire serializer and the log dump. The wire operators
 * hand over bare values without field names, so reader and writer must keep the same order; only
 * the dump adds labels.
 */
#include "framework/datamodel/Artist.h"

#include "framework/serializer/SerializerDump.h"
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

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const Artist& record)
{
    return d << serializer::Tag (Artist::Names::_id) << record.id << serializer::Tag (Artist::Names::_name) << record.name;
}

} // namespace framework::datamodel
