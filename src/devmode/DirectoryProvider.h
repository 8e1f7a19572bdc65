// Where the export view gets its target folder from: the native chooser in the program, a given folder
// or a cancel in tests.
#pragma once

#include <juce_core/juce_core.h>

namespace devmode
{
class DirectoryProvider
{
public:
    virtual ~DirectoryProvider() = default;

    // The chosen folder; File() when the user cancelled. Modal, on the message thread.
    virtual juce::File chooseDirectory() = 0;
};

// The platform's chooser: directories only, opening on the desktop.
class NativeDirectoryProvider : public DirectoryProvider
{
public:
    juce::File chooseDirectory() override;

    static const juce::String title;
};
} // namespace devmode
