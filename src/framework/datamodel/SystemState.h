// A device's system-state table, known by its names only; its values arrive as a settings group.
#pragma once

namespace framework::datamodel
{

struct SystemState
{
    struct Names
    {
        static constexpr const char* _table = "systemState";
        static constexpr const char* _currentBoard = "currentBoard";
        static constexpr const char* _bypassMode = "bypassMode";
        static constexpr const char* _exprPedalInserted = "exprPedalInserted";
        static constexpr const char* _extLoopInserted = "extLoopInserted";
        static constexpr const char* _monoStereoMode = "monoStereoMode";
    };
};

} // namespace framework::datamodel
