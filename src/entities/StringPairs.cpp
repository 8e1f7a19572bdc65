#include "entities/StringPairs.h"

namespace stringpairs
{
juce::StringPairArray ofDistinctKeys (const juce::StringArray& keys, const juce::StringArray& values, bool ignoreCase)
{
    jassert (keys.size() == values.size());
    juce::StringPairArray pairs (ignoreCase);

    // StringPairArray has no call that adds without the search, but its two arrays are the members that
    // getAllKeys and getAllValues refer to, of a pair array that is not const: they are set directly.
    const_cast<juce::StringArray&> (pairs.getAllKeys()) = keys;
    const_cast<juce::StringArray&> (pairs.getAllValues()) = values;
    return pairs;
}
} // namespace stringpairs
