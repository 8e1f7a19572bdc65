/*
 * Packs a preset's bytes into 32-bit words and streams or dumps the resulting list.
 */
#include "framework/datamodel/SonoplateData.h"

#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

SonoplateData::SonoplateData (const unsigned char* bytes, unsigned length, bool)
{
    // A null pointer leaves the list empty, whatever length says.
    if (bytes == nullptr)
        return;

    // Integer division drops the tail: 10 bytes give 2 words, read from offsets 0 and 4, and the
    // last 2 bytes are ignored.
    const unsigned words = length / 4;
    data.reserve (words);

    for (unsigned i = 0; i < words; ++i)
        data.push_back (readBigEndianWord (bytes + bytesPerWord * i));
}

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SonoplateData& record)
{
    return s << record.data;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SonoplateData& record)
{
    return s >> record.data;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const SonoplateData& record)
{
    return d << serializer::Tag (SonoplateData::Names::_data) << record.data;
}

} // namespace framework::datamodel
