// A board of the connected device copied for a library document.
#pragma once

#include "model/DataModel.h"

namespace Library
{
// A copy of the board taken under the board lock, so nothing of the product is read after it.
struct BoardCopy
{
    juce::String id;
    juce::String name;
    juce::OwnedArray<BoardSonoplateInfo> slots;
};

// Copies the current product's board at index; false (copy untouched) when the product has no such
// board or its boards are not all read.
bool copyBoard (DataModel& model, int index, BoardCopy& copy);
} // namespace Library
