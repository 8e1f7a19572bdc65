// Firmware versions as the device reports them: the 32-bit version word and the dotted version text,
// read into major, minor and build for the update checks.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace firmwareVersion
{
using Numbers = std::array<int, 3>; // major, minor, build

// Major, minor and build of a version text, each the leading decimal number of its part (0 without
// digits, saturated at the int range): major before the first ".", build after the last, minor between
// them. A text without a "." gives the same number for major and build and 0 for minor ("12": 12, 0,
// 12); "4.7" gives 4, 7, 7.
Numbers parse (const juce::String& text);

// Whether the device's version is below the first three required numbers; false when fewer are given.
bool isLower (const Numbers& device, const std::vector<int>& required);

// "major.minor.build" of a version word: bits 31-24, 23-16 and 15-0, in decimal.
juce::String dottedText (juce::int32 word);
} // namespace firmwareVersion
