/*
 * Finds or creates a modifier's assignments, derives its position and streams the record. The
 * position is computed from potmeterValue on request and is not stored, so it follows whatever was
 * last read into that list.
 */
#include "framework/datamodel/SonoplateModifierSection.h"

#include "framework/datamodel/OrderedInsert.h"
#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

SonoplateModifiableParameter* SonoplateModifierSection::getModifiableCreateIfEmpty (unsigned int modifiableId)
{
    return findOrInsertById (parameters, modifiableId);
}

std::optional<std::uint16_t> SonoplateModifierSection::getPosition() const
{
    // Calling front() on an empty vector is undefined, so this test has to come first.
    if (potmeterValue.empty())
        return std::nullopt;

    // The upper half is dropped, not clamped: 0x00012345 gives 0x2345.
    return static_cast<std::uint16_t> (potmeterValue.front() & 0xFFFFu);
}

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SonoplateModifierSection& record)
{
    return s << record.id << record.parameters << record.potmeterValue << record.previousPotmeterValue;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SonoplateModifierSection& record)
{
    return s >> record.id >> record.parameters >> record.potmeterValue >> record.previousPotmeterValue;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const SonoplateModifierSection& record)
{
    using serializer::Tag;
    using N = SonoplateModifierSection::Names;

    return d << Tag (N::_id) << record.id << Tag (N::_parameters) << record.parameters << Tag (N::_potmeterValue) << record.potmeterValue
             << Tag (N::_previousPotmeterValue) << record.previousPotmeterValue;
}

} // namespace framework::datamodel
