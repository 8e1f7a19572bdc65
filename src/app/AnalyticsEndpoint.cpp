#include "app/AnalyticsEndpoint.h"

namespace analytics
{
namespace
{
bool isIPv4Loopback (const juce::String& host)
{
    juce::StringArray parts;
    parts.addTokens (host, ".", {});

    if (parts.size() != 4 || parts[0] != "127")
        return false;

    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > 3 || ! part.containsOnly ("0123456789") || part.getIntValue() > 255)
            return false;

    return true;
}

// The host of an absolute URL's authority: after any user information, without the port or brackets.
juce::String hostOf (const juce::String& afterScheme)
{
    const auto authorityEnd = afterScheme.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? afterScheme : afterScheme.substring (0, authorityEnd);
    const auto hostAndPort = authority.fromLastOccurrenceOf ("@", false, false);

    if (hostAndPort.startsWithChar ('['))
        return hostAndPort.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false);

    return hostAndPort.upToFirstOccurrenceOf (":", false, false);
}
} // namespace

bool isLoopbackHost (const juce::String& host)
{
    return host.equalsIgnoreCase ("localhost") || host == "::1" || isIPv4Loopback (host);
}

EndpointUse checkEndpoint (const juce::String& endpoint)
{
    if (endpoint.isEmpty())
        return EndpointUse::unset;

    // Characters that URL parsers disagree about could make the host checked here differ from the one reached.
    for (auto p = endpoint.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c <= ' ' || c == '\\' || c >= 0x7f)
            return EndpointUse::refused;
    }

    const auto separator = endpoint.indexOf ("://");

    if (separator <= 0)
        return EndpointUse::refused;

    const auto scheme = endpoint.substring (0, separator).toLowerCase();
    const auto host = hostOf (endpoint.substring (separator + 3));

    if (host.isEmpty())
        return EndpointUse::refused;

    if (scheme == "https")
        return EndpointUse::usable;

    if (scheme == "http" && isLoopbackHost (host))
        return EndpointUse::usable;

    return EndpointUse::refused;
}
} // namespace analytics
