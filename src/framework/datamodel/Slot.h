// A device's slot table, known by its names only: no record of it travels.
#pragma once

namespace framework::datamodel
{

struct Slot
{
    struct Names
    {
        static constexpr const char* _table = "slot";
        static constexpr const char* _number = "number";
        static constexpr const char* _spId = "spId";
        static constexpr const char* _liveSonoplate = "liveSonoplate";
        static constexpr const char* _sonoplate = "sonoplate";
        static constexpr const char* _footswitchBehaviour = "fswBehaviour";
    };
};

} // namespace framework::datamodel
