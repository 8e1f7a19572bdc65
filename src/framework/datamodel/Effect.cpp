/*
 * Moves an effect description to and from the wire and prints it for logs. Five fields travel
 * regardless of version, and the template name follows only when the serializer's data-model
 * version is 7 or more. Writer, reader and dump repeat the same version test, so a change to the
 * field order or the gate has to be made in all three.
 */
#include "framework/datamodel/Effect.h"

#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Effect& record)
{
    s << record.id << record.spFxName << record.shortName << record.typeName << record.defaultSp;

    // At version 6 the record ends after defaultSp; at 7 a sixth value follows. A reader working
    // at another version than the writer would lose its place in the stream here.
    if (s.versionAtLeast (Effect::templateNameVersion))
        s << record.sonoplateEffectTemplate;

    return s;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Effect& record)
{
    s >> record.id >> record.spFxName >> record.shortName >> record.typeName >> record.defaultSp;

    // The record passed in may have been used before, so the older form clears the name instead of
    // leaving the previous one in place.
    if (s.versionAtLeast (Effect::templateNameVersion))
        s >> record.sonoplateEffectTemplate;
    else
        record.sonoplateEffectTemplate.clear();

    return s;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const Effect& record)
{
    using serializer::Tag;
    using N = Effect::Names;

    d << Tag (N::_id) << record.id << Tag (N::_spFxName) << record.spFxName << Tag (N::_shortName) << record.shortName
      << Tag (N::_typeName) << record.typeName << Tag (N::_defaultSp) << record.defaultSp;

    if (d.versionAtLeast (Effect::templateNameVersion))
        d << Tag (N::_sonoplateEffectTemplate) << record.sonoplateEffectTemplate;

    return d;
}

} // namespace framework::datamodel
