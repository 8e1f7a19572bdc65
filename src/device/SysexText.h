// Texts in the payloads of device frames. Each is built once from its byte range, so a text costs its
// length and no more: appending character by character to a juce::String copies the whole text every
// few characters, and a long text from a device held the message thread for seconds.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace sysextext
{
// The position of the first zero byte at or after from (0 when from is negative), or the payload's size.
int textEnd (const juce::Array<juce::uint8>& payload, int from);

// The text from `from` up to the first zero byte or the end; nothing when a byte before it is 128 or more.
std::optional<juce::String> asciiText (const juce::Array<juce::uint8>& payload, int from);

// A Latin-1 text of at most `length` bytes from `from`, ending at a zero byte (and at a space when
// stopAtSpace), never beyond the payload.
juce::String latin1Text (const juce::Array<juce::uint8>& payload, int from, int length, bool stopAtSpace);
} // namespace sysextext
