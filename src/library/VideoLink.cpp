/*
 * Builds a watch page address only from parts that pass a length and character check. The host is
 * split at its first colon into a name and a port, and the name is then checked label by label;
 * the id has a check of its own. watchPageUrl runs both checks before it joins anything, so its
 * callers need not call them first.
 */
#include "library/VideoLink.h"

// Release builds pass their own through SONOPLATE_VIDEO_HOST; the default is a reserved example domain.
#ifndef SONOPLATE_VIDEO_HOST
    #define SONOPLATE_VIDEO_HOST "video.example.com"
#endif

namespace videolink
{
namespace
{
constexpr int maximumIdLength = 64;
constexpr int maximumLabelLength = 63;
constexpr int maximumHostLength = 253;

bool isAsciiAlphanumeric (juce::juce_wchar c)
{
    // Plain ranges keep out accented letters, which a Unicode-aware letter test would let in.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isLabel (const juce::String& label)
{
    if (label.isEmpty() || label.length() > maximumLabelLength || label.startsWithChar ('-') || label.endsWithChar ('-'))
        return false;
    for (auto p = label.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isAsciiAlphanumeric (*p) && *p != '-')
            return false;
    return true;
}
} // namespace

juce::String defaultHost()
{
    return SONOPLATE_VIDEO_HOST;
}

bool isHostWithOptionalPort (const juce::String& host)
{
    auto name = host;
    if (const auto colon = host.indexOfChar (':'); colon >= 0)
    {
        // Everything after the first colon counts as the port, so "a:80:90" fails the digits test.
        // The limit of five digits keeps the number within an int before its range is tested.
        const auto port = host.substring (colon + 1);
        if (port.isEmpty() || port.length() > 5 || ! port.containsOnly ("0123456789"))
            return false;
        if (const auto number = port.getIntValue(); number < 1 || number > 65535)
            return false;
        name = host.substring (0, colon);
    }

    if (name.isEmpty() || name.length() > maximumHostLength)
        return false;
    // An empty token fails isLabel, so "a..b" is refused.
    for (const auto& label : juce::StringArray::fromTokens (name, ".", {}))
        if (! isLabel (label))
            return false;
    return true;
}

bool isVideoId (const juce::String& id)
{
    if (id.isEmpty() || id.length() > maximumIdLength)
        return false;
    for (auto p = id.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isAsciiAlphanumeric (*p) && *p != '_' && *p != '-')
            return false;
    return true;
}

std::optional<juce::URL> watchPageUrl (const juce::String& videoId, const juce::String& host)
{
    if (! isVideoId (videoId) || ! isHostWithOptionalPort (host))
        return std::nullopt;
    return juce::URL ("https://" + host + "/watch").withParameter ("v", videoId);
}
} // namespace videolink
