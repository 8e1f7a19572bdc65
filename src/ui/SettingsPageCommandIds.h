// The application command ids the settings overlay invokes; the main content performs them.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace SettingsPageCommandIds
{
inline constexpr juce::CommandID settingsDone = 0x500010; // "OK": hide the overlay, save the settings
inline constexpr juce::CommandID betaSonoplateDownload = 0x500020; // the beta preset download dialog
inline constexpr juce::CommandID cleanDatabase = 0x500030; // the clean database dialog
inline constexpr juce::CommandID contentUpdate = 0x201170; // the content update dialog
} // namespace SettingsPageCommandIds
