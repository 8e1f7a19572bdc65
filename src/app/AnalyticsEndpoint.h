// Whether an analytics endpoint setting may be used: https anywhere, plain http only on this machine.
#pragma once

#include <juce_core/juce_core.h>

namespace analytics
{
enum class EndpointUse
{
    unset, // no endpoint: analytics is off
    usable, // https, or http to a loopback host, by the same address rules as the request itself
    refused // anything else: analytics is off
};

EndpointUse checkEndpoint (const juce::String& endpoint);
} // namespace analytics
