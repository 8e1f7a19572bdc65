// Every meta table with the facts about it that callers check data against: where it is, how many
// entries come before its terminator and, for a status table, the preset table whose numbering it
// continues.
#pragma once

#include "templates/vzq/VZQ.h"

#include <span>

struct MetaTableInfo
{
    const char* name; // qualified, as the code names it: "VorrinMetaModels::DelayMetaPreset"
    const tVZQSpecProp* entries;
    int count; // entries before the terminator
    const tVZQSpecProp* presetTable; // null for a preset table
};

// All 121 tables in the order they are laid out; constant data, usable during static initialisation.
std::span<const MetaTableInfo> allMetaTables();

// The row of the table starting at entries, or null when entries is not the start of a meta table.
const MetaTableInfo* findMetaTable (const tVZQSpecProp* entries);

// The id of a table's first entry: 0 for a preset table, else the number of its preset table's entries.
int firstMetaTableId (const MetaTableInfo& table);
