#include "framework/datamodel/SonoplateData.h"

#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

SonoplateData::SonoplateData (const unsigned char* bytes, unsigned length, bool)
{
    if (bytes == nullptr)
        return;

    const unsigned words = length / 4;
    data.reserve (words);

    for (unsigned i = 0; i < words; ++i)
    {
        const unsigned char* b = bytes + 4 * i;

        // Assembled unsigned so that a top byte of 0x80 or more cannot overflow; the cast wraps.
        const std::uint32_t word = (std::uint32_t (b[0]) << 24) | (std::uint32_t (b[1]) << 16)
                                   | (std::uint32_t (b[2]) << 8) | std::uint32_t (b[3]);
        data.push_back (static_cast<int> (word));
    }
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
