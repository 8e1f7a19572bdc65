// The entries of a folder as a test compares them: every name, hidden ones too, sorted.
#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
inline juce::StringArray namesIn (const juce::File& folder, int whatToLookFor = juce::File::findFilesAndDirectories)
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", whatToLookFor))
        names.add (entry.getFile().getFileName());

    names.sort (false);
    return names;
}
} // namespace testsupport
