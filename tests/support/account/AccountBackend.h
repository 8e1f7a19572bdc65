// The account test server a test program talks to: the one ctest's fixture started (named by the
// environment variable SONOPLATE_ACCOUNT_BACKEND, the path of its backend.env), or, in a program started
// by hand, one it starts itself on first use and stops when it exits.
#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
struct AccountBackend
{
    juce::String serverUrl; // http://127.0.0.1:<port>/parse
    juce::String applicationId;
    juce::String problem; // why there is none; empty when there is one

    bool isAvailable() const { return problem.isEmpty(); }
};

// Found or started once per process; later calls return the same.
const AccountBackend& accountBackend();

// A login name no earlier run used: prefix, "_" and random letters and digits.
juce::String uniqueLoginName (const juce::String& prefix);
} // namespace testsupport
