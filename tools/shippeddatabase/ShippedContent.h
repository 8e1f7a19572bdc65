// The generation of the shipped content: the content database from the fixture's documents and
// pictures, filled through the storage's and the content client's own code, and the picture archives.
#pragma once

#include <juce_core/juce_core.h>

namespace shippedcontent
{
// The file written last, when everything else is in place.
inline constexpr char stampFileName[] = "shipped.stamp";

// Writes the segments, archiveCount archives and the stamp into folder (see the program's usage).
// Returns an error text, empty on success; on failure none of the outputs is left.
juce::String generate (const juce::File& folder, int archiveCount);
} // namespace shippedcontent
