// One MIDI program-change assignment to a group, board and slot, in one direction.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"

#include <cstdint>

namespace framework::datamodel
{

struct MidiPCMapping
{
    struct Names
    {
        static constexpr const char* _table = "MidiPCMapping";
        static constexpr const char* _group = "group";
        static constexpr const char* _board = "board";
        static constexpr const char* _slot = "slot";
        static constexpr const char* _pcValue = "pcvalue";
        static constexpr const char* _direction = "direction";
    };

    bool operator== (const MidiPCMapping&) const = default;

    std::uint32_t group = 0;
    std::uint32_t board = 0;
    std::uint32_t slot = 0;
    std::uint8_t pcValue = 0;
    std::uint8_t direction = 0;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const MidiPCMapping& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, MidiPCMapping& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const MidiPCMapping& record);

} // namespace framework::datamodel
