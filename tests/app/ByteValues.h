// Bytes as plain values, for comparing what the core builds or sends with the bytes a test expects.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace apptest
{
using Bytes = std::vector<int>;

inline Bytes bytesOf (const juce::Array<juce::uint8>& bytes) { return { bytes.begin(), bytes.end() }; }

inline Bytes bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    return { data, data + block.getSize() };
}
} // namespace apptest
