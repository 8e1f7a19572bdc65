// The boards of a board product: each board's preset slots with what the library shows of each preset.
// Created empty by the product list and on every connection, filled by the board operations.
#pragma once

#include <juce_core/juce_core.h>

class BE_Sonoplate;

struct BoardSonoplateInfo
{
    BoardSonoplateInfo() = default;

    // Filled from a stored preset: its id, name and artist's name, and the display names and colours
    // of its effect template (empty and -1 when the template is unknown).
    explicit BoardSonoplateInfo (const BE_Sonoplate& preset);

    juce::String sonoplateId;
    juce::String sonoplateName;
    juce::String artistName;
    juce::String effectDisplayName1;
    juce::String effectDisplayName2;
    juce::int32 effectColour1 = -1; // ARGB; -1 is opaque white
    juce::int32 effectColour2 = -1;
};

struct Board
{
    Board() = default;

    juce::OwnedArray<BoardSonoplateInfo> slots;
    juce::String id;
    juce::String name;
    int programChangeNumber = -1; // 0 to 127 when the device sends one

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Board)
};
