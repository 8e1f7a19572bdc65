// The address of a preset's video on the video service's watch page; the host is a build setting.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace videolink
{
// The host (and optional port) of the watch page this build uses.
juce::String defaultHost();

// Whether the text is a host name (letters, digits, hyphens in dot-separated labels) with an optional
// ":port" of 1 to 65535.
bool isHostWithOptionalPort (const juce::String& host);

// Whether the text is a video id: 1 to 64 of the characters A-Z, a-z, 0-9, "_" and "-".
bool isVideoId (const juce::String& id);

// "https://" + host + "/watch?v=" + id, or nothing when the host or the id fails its check.
std::optional<juce::URL> watchPageUrl (const juce::String& videoId, const juce::String& host = defaultHost());
} // namespace videolink
