/*
 * Reads dotted version texts into the number triple that isLower compares, and prints the device's
 * packed version word in the same dotted form.
 */
#include "model/FirmwareVersion.h"

#include "framework/text/LeadingInt.h"

#include <algorithm>

namespace firmwareVersion
{
Numbers parse (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    const std::string_view whole (utf8);
    const auto first = whole.find ('.');
    const auto last = whole.rfind ('.');

    const auto major = whole.substr (0, first);
    auto minor = first == std::string_view::npos ? std::string_view() : whole.substr (first + 1);
    minor = minor.substr (0, minor.rfind ('.'));
    const auto build = last == std::string_view::npos ? whole : whole.substr (last + 1);

    using framework::text::parseLeadingInt;
    return { parseLeadingInt (major), parseLeadingInt (minor), parseLeadingInt (build) };
}

bool isLower (const Numbers& device, const std::vector<int>& required)
{
    if (required.size() < device.size())
        return false;

    // The first differing number decides, so 1.10.0 is not below 1.9.9; equal versions are not
    // lower either.
    return std::lexicographical_compare (device.begin(), device.end(), required.begin(), required.begin() + static_cast<std::ptrdiff_t> (device.size()));
}

juce::String dottedText (juce::int32 word)
{
    // Unsigned, so a major number of 128 or more does not print as negative.
    const auto bits = static_cast<juce::uint32> (word);
    return juce::String (bits >> 24) + "." + juce::String ((bits >> 16) & 0xffu) + "." + juce::String (bits & 0xffffu);
}
} // namespace firmwareVersion
