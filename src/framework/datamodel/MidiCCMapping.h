// One MIDI control-change assignment to an action on a target parameter, with its value ranges.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"

#include <cstdint>
#include <string>
#include <vector>

namespace framework::datamodel
{

// A plain value record: it owns its strings and ranges, and copying it copies them. The member
// order matches the wire order, but the operators list the fields by hand, so a new member is not
// sent or dumped until it is added there. The defaulted comparison picks it up by itself.
struct MidiCCMapping
{
    struct Names
    {
        static constexpr const char* _table = "midiCCMapping";
        static constexpr const char* _ccNumber = "ccNumber";
        static constexpr const char* _action = "action";
        static constexpr const char* _group = "group";
        static constexpr const char* _board = "board";
        static constexpr const char* _slot = "slot";
        static constexpr const char* _modifier = "modifier";
        static constexpr const char* _effect = "effect";
        static constexpr const char* _parameter = "parameter";
        static constexpr const char* _currentValue = "currentValue";
        static constexpr const char* _ranges = "ranges";
        static constexpr const char* _outputDescription = "outputDescription";
    };

    struct Range
    {
        // Within Range this hides the outer Names, so code outside has to write
        // MidiCCMapping::Range::Names to get these labels.
        struct Names
        {
            static constexpr const char* _description = "description";
            static constexpr const char* _min = "min";
            static constexpr const char* _max = "max";
            static constexpr const char* _a = "a";
            static constexpr const char* _b = "b";
        };

        // Compares the floats exactly, without tolerance, and a NaN in either makes a range
        // unequal even to its own copy.
        bool operator== (const Range&) const = default;

        std::string description;
        // Unsigned, while the mapping's currentValue is a signed int. In a direct comparison a
        // currentValue of -1 would convert to 4294967295 and count as above the limits, so convert
        // with care.
        std::uint32_t min = 0;
        std::uint32_t max = 0;
        float a = 0.0f;
        float b = 0.0f;
    };

    // Declaring this constructor, even as defaulted, stops the struct from being an aggregate in
    // C++20. Code has to default-construct a mapping and then assign its fields; a braced list of
    // values does not compile. Range has no such declaration and can be brace-initialised.
    MidiCCMapping() = default;

    bool operator== (const MidiCCMapping&) const = default;

    // Zero is also a valid MIDI controller number, so this default cannot by itself tell an
    // unfilled mapping from one for controller 0.
    int ccNumber = 0;
    std::string action;
    int group = 0;
    int board = 0;
    int slot = 0;
    int modifier = 0;
    int effect = 0;
    int parameter = 0;
    int currentValue = 0;
    // The order of the list matters for equality: two mappings with the same ranges in a different
    // order compare unequal.
    std::vector<Range> ranges;
    std::string outputDescription;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const MidiCCMapping& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, MidiCCMapping& record);
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const MidiCCMapping::Range& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, MidiCCMapping::Range& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const MidiCCMapping& record);
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const MidiCCMapping::Range& record);

} // namespace framework::datamodel
