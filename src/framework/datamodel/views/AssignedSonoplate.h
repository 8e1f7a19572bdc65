// Which stored preset sits in which board slot of a multi-slot device.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"

#include <cstdint>
#include <string>

namespace framework::datamodel::views
{

struct AssignedSonoplate
{
    struct Names
    {
        static constexpr const char* _table = "AssignedSonoplate";
        static constexpr const char* _groupNumber = "groupNumber";
        static constexpr const char* _boardNumber = "boardNumber";
        static constexpr const char* _slotNumber = "slotNumber";
        static constexpr const char* _sonoplateId = "sonoplateId";
    };

    // Boards count from 1 and slots from 0: an assignment from the device names a real slot only
    // when both numbers lie inside the product's range.
    bool isWithin (std::uint32_t boardCount, std::uint32_t slotsPerBoard) const noexcept
    {
        return boardNumber >= 1 && boardNumber <= boardCount && slotNumber < slotsPerBoard;
    }

    bool operator== (const AssignedSonoplate&) const = default;

    std::uint32_t groupNumber = 0;
    std::uint32_t boardNumber = 0;
    std::uint32_t slotNumber = 0;
    std::string sonoplateId;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const AssignedSonoplate& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, AssignedSonoplate& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const AssignedSonoplate& record);

} // namespace framework::datamodel::views
