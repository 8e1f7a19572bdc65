// The content products whose presets the library hides, in the form the library model takes.
#pragma once

#include <juce_core/juce_core.h>

namespace productDefinitions
{
// ApplicationSpecificProductDefinitions::getHiddenProductIdList as a juce::Array: the content
// product ids to hide, in the same order, duplicates kept; empty when nothing is hidden.
juce::Array<int> getHiddenProductIDs();
} // namespace productDefinitions
