// Pictures for the content fixture: one small PNG per address, drawn from the address alone (no fonts,
// no files), so the same address always gives the same bytes.
#pragma once

#include <juce_core/juce_core.h>

namespace contentfixture
{
inline constexpr int pictureSize = 32;

juce::MemoryBlock renderPicture (const juce::String& address);

// Writes the picture of every address under base into folder, at the address's path below base.
// Returns an error text, empty on success.
juce::String writePictures (const juce::StringArray& addresses, const juce::String& base, const juce::File& folder);
} // namespace contentfixture
