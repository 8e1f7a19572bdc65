/*
 * Streams one setting to and from the wire and prints it for the dump, passing each field on
 * without checks or conversion.
 */
#include "framework/datamodel/Setting.h"

#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Setting& record)
{
    // Only values are passed, without names, so position alone tells the eight strings apart.
    // Exchanging two of them here but not in the reader would put text in the wrong field without
    // any type error.
    return s << record.key << record.value << record.type << record.unit << record.rangeMin << record.rangeMax
             << record.descriptionShort << record.descriptionLong << record.allowedValues;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Setting& record)
{
    return s >> record.key >> record.value >> record.type >> record.unit >> record.rangeMin >> record.rangeMax
           >> record.descriptionShort >> record.descriptionLong >> record.allowedValues;
}

// The key leads, unlabelled.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const Setting& record)
{
    using serializer::Tag;
    using N = Setting::Names;

    // Unlike the wire operators, the order here affects only how the dump reads.
    return d << record.key << Tag (N::_value) << record.value << Tag (N::_type) << record.type << Tag (N::_unit) << record.unit
             << Tag (N::_rangeMin) << record.rangeMin << Tag (N::_rangeMax) << record.rangeMax << Tag (N::_descriptionShort)
             << record.descriptionShort << Tag (N::_descriptionLong) << record.descriptionLong << Tag (N::_allowedValues)
             << record.allowedValues;
}

} // namespace framework::datamodel
