/*
 * Moves one mapping between memory and the serializers: one operator writes it, one reads it back
 * and one prints it with labels. The writer and reader must keep the same field order and widths,
 * since no field names are passed to the wire serializer.
 */
#include "framework/datamodel/MidiPCMapping.h"

#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

// The program-change value goes as one plain byte; the direction, one byte in memory, as a compact u32.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const MidiPCMapping& record)
{
    return s << record.group << record.board << record.slot << record.pcValue << static_cast<std::uint32_t> (record.direction);
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, MidiPCMapping& record)
{
    // Reads into a 32-bit local because the writer sends direction as a u32, not as a raw byte
    // like pcValue.
    std::uint32_t direction = 0;
    s >> record.group >> record.board >> record.slot >> record.pcValue >> direction;
    // Keeps the low byte only, so a received 258 (0x102) is stored as 2 rather than refused.
    record.direction = static_cast<std::uint8_t> (direction & 0xFFu);
    return s;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const MidiPCMapping& record)
{
    using serializer::Tag;
    using N = MidiPCMapping::Names;

    return d << Tag (N::_group) << record.group << Tag (N::_board) << record.board << Tag (N::_slot) << record.slot << Tag (N::_pcValue)
             << record.pcValue << Tag (N::_direction) << static_cast<std::uint32_t> (record.direction);
}

} // namespace framework::datamodel
