// The live preset of one slot of a multi-slot device.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"
#include "framework/datamodel/LiveSonoplate.h"

namespace framework::datamodel::views
{

struct AssignedLiveSonoplate
{
    struct Names
    {
        static constexpr const char* _table = "AssignedLiveSonoplate";
        static constexpr const char* _slotNumber = "slotNumber";
        static constexpr const char* _liveSonoplate = "liveSonoplate";
        // Not a field: the query column that selects a layer of the live preset.
        static constexpr const char* _layer = "layer";
    };

    bool operator== (const AssignedLiveSonoplate&) const = default;

    int slotNumber = 0;
    LiveSonoplate liveSonoplate { 0, {}, {} };
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const AssignedLiveSonoplate& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, AssignedLiveSonoplate& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const AssignedLiveSonoplate& record);

} // namespace framework::datamodel::views
