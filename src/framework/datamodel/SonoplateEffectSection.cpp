/*
 * Streams one effect section field by field, so that it can sit inside a larger record's chain.
 * The writer and reader name the same fields in the same order, while the dump puts a label before
 * each value.
 */
#include "framework/datamodel/SonoplateEffectSection.h"

#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SonoplateEffectSection& record)
{
    // No names are passed: both lists have the same element type, so exchanging them in one
    // direction only would go unnoticed.
    return s << record.id << record.presetParameters << record.statusParameters;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SonoplateEffectSection& record)
{
    return s >> record.id >> record.presetParameters >> record.statusParameters;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const SonoplateEffectSection& record)
{
    using serializer::Tag;
    using N = SonoplateEffectSection::Names;

    return d << Tag (N::_id) << record.id << Tag (N::_presetParameters) << record.presetParameters << Tag (N::_statusParameters)
             << record.statusParameters;
}

} // namespace framework::datamodel
