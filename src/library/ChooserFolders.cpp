#include "library/ChooserFolders.h"

#include "storage/SettingsStorage.h"

namespace chooserfolders
{
juce::File startingFolder (SettingsStorage& settings, const juce::String& key)
{
    const auto stored = settings.getUserSettings()->getValue (key);

    if (juce::File::isAbsolutePath (stored) && juce::File (stored).isDirectory())
        return juce::File (stored);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

void remember (SettingsStorage& settings, const juce::String& key, const juce::File& folder)
{
    if (folder.isDirectory())
        settings.SetSetting (key, folder.getFullPathName());
}
} // namespace chooserfolders
