// A device's board table, known by its names only: no record of it travels.
#pragma once

namespace framework::datamodel
{

struct Board
{
    struct Names
    {
        static constexpr const char* _table = "board";
        static constexpr const char* _id = "id";
        static constexpr const char* _number = "number";
        static constexpr const char* _name = "name";
        static constexpr const char* _currentSlot = "currentSlot";
        static constexpr const char* _slots = "slots";
        static constexpr const char* _boardTapTempo = "boardTapTempo";
    };
};

} // namespace framework::datamodel
