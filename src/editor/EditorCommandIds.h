// The application commands the editor page invokes: the save dialogs from its save button and the
// pedal calibration from the device-settings tab.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ApplicationCommandIds
{
inline constexpr juce::CommandID showUserSonoplateStoreDialog = 0x201020; // "Show User-Sonoplate-Store-Dialog"
inline constexpr juce::CommandID showTemplateSaveDialog = 0x201060; // "Show template save dialog"
inline constexpr juce::CommandID showCalibrateExpressionPedalDialog = 0x201080;
} // namespace ApplicationCommandIds
