/*
 * Serializes MIDI control-change mappings and their value ranges, for the wire and for logs. A
 * mapping contains a list of ranges, so the operators come in pairs, one for the mapping and one
 * for a single Range. Unlike the effect and live-preset records, no data-model version is
 * consulted, so the same fields go out at each version. The wire operators pass no labels, which
 * makes the field order the contract between writer and reader.
 */
#include "framework/datamodel/MidiCCMapping.h"

#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const MidiCCMapping::Range& record)
{
    return s << record.description << record.min << record.max << record.a << record.b;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, MidiCCMapping::Range& record)
{
    // Must mirror the writer in type as well as order: a string, two unsigned 32-bit numbers, then
    // two floats.
    return s >> record.description >> record.min >> record.max >> record.a >> record.b;
}

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const MidiCCMapping& record)
{
    // The ranges are not the last field: outputDescription follows the list, so a reader has to
    // consume the whole list before it can reach that string.
    return s << record.ccNumber << record.action << record.group << record.board << record.slot << record.modifier
             << record.effect << record.parameter << record.currentValue << record.ranges << record.outputDescription;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, MidiCCMapping& record)
{
    return s >> record.ccNumber >> record.action >> record.group >> record.board >> record.slot >> record.modifier
           >> record.effect >> record.parameter >> record.currentValue >> record.ranges >> record.outputDescription;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const MidiCCMapping::Range& record)
{
    using serializer::Tag;
    using N = MidiCCMapping::Range::Names;

    // Range has its own Names, separate from those of the mapping, so the alias N stands for
    // different labels in the two dump operators.
    return d << Tag (N::_description) << record.description << Tag (N::_min) << record.min << Tag (N::_max) << record.max << Tag (N::_a)
             << record.a << Tag (N::_b) << record.b;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const MidiCCMapping& record)
{
    using serializer::Tag;
    using N = MidiCCMapping::Names;

    return d << Tag (N::_ccNumber) << record.ccNumber << Tag (N::_action) << record.action << Tag (N::_group) << record.group
             << Tag (N::_board) << record.board << Tag (N::_slot) << record.slot << Tag (N::_modifier) << record.modifier
             << Tag (N::_effect) << record.effect << Tag (N::_parameter) << record.parameter << Tag (N::_currentValue)
             << record.currentValue << Tag (N::_ranges) << record.ranges << Tag (N::_outputDescription) << record.outputDescription;
}

} // namespace framework::datamodel
