// Where the preset-file choosers open: the folder the user chose last time, kept in the settings.
#pragma once

#include <juce_core/juce_core.h>

class SettingsStorage;

namespace chooserfolders
{
// The folder stored under key when it still exists, else the user's home.
juce::File startingFolder (SettingsStorage& settings, const juce::String& key);

// Keeps folder under key for the next chooser (nothing when it is not an existing folder).
void remember (SettingsStorage& settings, const juce::String& key, const juce::File& folder);
} // namespace chooserfolders
