#include "framework/datamodel/Setting.h"

#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Setting& record)
{
    return s << record.key << record.value << record.type << record.unit << record.rangeMin << record.rangeMax
             << record.descriptionShort << record.descriptionLong << record.allowedValues;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Setting& record)
{
    return s >> record.key >> record.value >> record.type >> record.unit >> record.rangeMin >> record.rangeMax
           >> record.descriptionShort >> record.descriptionLong >> record.allowedValues;
}

} // namespace framework::datamodel
