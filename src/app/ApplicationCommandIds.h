// The application commands the core invokes on the main content, and the command ids that name the
// progress dialogs' processes. The shell registers its targets under these ids.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ApplicationCommandIds
{
inline constexpr juce::CommandID hideProgressDialog = 0x201010;
inline constexpr juce::CommandID showSelectSonoplateSlotPopup = 0x201100;
inline constexpr juce::CommandID hideSelectSonoplateSlotPopup = 0x201110;
inline constexpr juce::CommandID showPlayEditModePopup = 0x201120;
inline constexpr juce::CommandID hidePlayEditModePopup = 0x201130;
inline constexpr juce::CommandID showSyncErrorPopup = 0x201140;
inline constexpr juce::CommandID hideSyncErrorPopup = 0x201150;
inline constexpr juce::CommandID showProductNeedsUpdatePopup = 0x201160;
inline constexpr juce::CommandID contentUpdate = 0x201170;
inline constexpr juce::CommandID applicationHasBeenUpdated = 0x201190;
inline constexpr juce::CommandID betaContentDownload = 0x500020;
inline constexpr juce::CommandID cleanDatabase = 0x500030;
} // namespace ApplicationCommandIds
