// What the analytics dimensions tell about the machine: the operating system's name and version, and
// the hardware model.
#pragma once

#include <juce_core/juce_core.h>

struct PlatformFacts
{
    // PRETTY_NAME of the OS release file ("etc/os-release", else "usr/lib/os-release"), or "Linux".
    juce::String osVersionText;
    // The firmware's product name ("sys/class/dmi/id/product_name") trimmed; empty when unreadable.
    juce::String hardwareModel;

    // Reads both below root ("/" on a real machine; a test points it at a tree of its own). Reads are
    // bounded; unreadable or malformed files give the fallbacks above.
    static PlatformFacts read (const juce::File& root);
};
