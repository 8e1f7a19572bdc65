// Key-value pairs made in one pass: juce::StringPairArray::set searches every key so far for each one it
// adds, so pairs built from outside input with set cost the square of their number.
#pragma once

#include <juce_core/juce_core.h>

namespace stringpairs
{
// The keys (all different as ignoreCase compares them) and their values (as many), in their order.
juce::StringPairArray ofDistinctKeys (const juce::StringArray& keys, const juce::StringArray& values, bool ignoreCase);
} // namespace stringpairs
