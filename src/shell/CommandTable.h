// The main content's application commands: one constant row per id, in the order the content reports
// them, with the name, description and category the command manager shows.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace shellcommands
{
struct Row
{
    juce::CommandID id;
    const char* name; // null: the id has no information
    const char* description;
    const char* category;
    bool translated; // name and description pass through juce::translate
};

extern const std::array<Row, 69> table;

// The row of the id, or null for an id outside the table.
const Row* find (juce::CommandID id);

// Appends every id of the table, in table order, after what the array holds.
void appendAll (juce::Array<juce::CommandID>& commands);

// Sets name, description and category (flags 0) for an id with information; otherwise info is untouched.
void describe (juce::CommandID id, juce::ApplicationCommandInfo& info);
} // namespace shellcommands
