#include "framework/datamodel/SettingsAllowedValue.h"

#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SettingsAllowedValue& record)
{
    return s << record.value << record.name << record.order;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SettingsAllowedValue& record)
{
    return s >> record.value >> record.name >> record.order;
}

} // namespace framework::datamodel
