#include "framework/datamodel/MidiCCMapping.h"

#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const MidiCCMapping::Range& record)
{
    return s << record.description << record.min << record.max << record.a << record.b;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, MidiCCMapping::Range& record)
{
    return s >> record.description >> record.min >> record.max >> record.a >> record.b;
}

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const MidiCCMapping& record)
{
    return s << record.ccNumber << record.action << record.group << record.board << record.slot << record.modifier
             << record.effect << record.parameter << record.currentValue << record.ranges << record.outputDescription;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, MidiCCMapping& record)
{
    return s >> record.ccNumber >> record.action >> record.group >> record.board >> record.slot >> record.modifier
           >> record.effect >> record.parameter >> record.currentValue >> record.ranges >> record.outputDescription;
}

} // namespace framework::datamodel
