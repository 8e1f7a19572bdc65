/*
 * Finds or creates the sections of one persistence layer and serializes the layer. Both look-ups
 * hand the matching section list to the same ordered insert helper, and the pointer they return
 * points into that list. The wire and dump forms cover the same four fields in the same order.
 */
#include "framework/datamodel/LiveSonoplateLayer.h"

#include "framework/datamodel/OrderedInsert.h"
#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

SonoplateEffectSection* LiveSonoplateLayer::getEffectSectionCreateIfEmpty (int sectionId)
{
    return findOrInsertById (effects, sectionId);
}

SonoplateModifierSection* LiveSonoplateLayer::getModifierSectionCreateIfEmpty (int sectionId)
{
    return findOrInsertById (modifiers, sectionId);
}

// Only the wire fields: `changed`, `updateResult` and the counts stay in memory.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const LiveSonoplateLayer& record)
{
    return s << record.id << record.persistence << record.effects << record.modifiers;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, LiveSonoplateLayer& record)
{
    // Only these four fields are assigned. A reused record therefore keeps its earlier changed
    // flag, update result and counts, while a fresh one keeps counts of 0, for which
    // getModifiableCount returns 0.
    return s >> record.id >> record.persistence >> record.effects >> record.modifiers;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const LiveSonoplateLayer& record)
{
    using serializer::Tag;
    using N = LiveSonoplateLayer::Names;

    return d << Tag (N::_id) << record.id << Tag (N::_persistence) << record.persistence << Tag (N::_effects) << record.effects
             << Tag (N::_modifiers) << record.modifiers;
}

} // namespace framework::datamodel
