/*
 * Streams one allowed value and its display text to and from the wire, and prints the same fields
 * with labels.
 */
#include "framework/datamodel/SettingsAllowedValue.h"

#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SettingsAllowedValue& record)
{
    // Two strings come first and then a 32-bit number; the reader below must take them in this
    // sequence, because value and name have the same type and could be swapped unnoticed.
    return s << record.value << record.name << record.order;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SettingsAllowedValue& record)
{
    return s >> record.value >> record.name >> record.order;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const SettingsAllowedValue& record)
{
    using serializer::Tag;
    using N = SettingsAllowedValue::Names;

    return d << Tag (N::_value) << record.value << Tag (N::_name) << record.name << Tag (N::_order) << record.order;
}

} // namespace framework::datamodel
