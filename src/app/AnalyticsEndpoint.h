// Whether an analytics endpoint setting may be used: https anywhere, plain http only on this machine.
#pragma once

#include <juce_core/juce_core.h>

namespace analytics
{
enum class EndpointUse
{
    unset, // no endpoint: analytics is off
    usable, // https, or http to a loopback host
    refused // anything else: analytics is off
};

EndpointUse checkEndpoint (const juce::String& endpoint);

// True for "localhost", an IPv4 address in 127.0.0.0/8 written as four decimal numbers, and "::1".
bool isLoopbackHost (const juce::String& host);
} // namespace analytics
