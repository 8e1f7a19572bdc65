// The developer setting that disables the slot popup: stored as "1" (disabled) or "0".
#pragma once

#include <juce_core/juce_core.h>

class SettingsStorage;

namespace devmode
{
// "Current state is: disabled" while the setting holds true, else "Current state is: enabled".
juce::String slotPopupStateText (const SettingsStorage& settings);

// Stores the opposite of the setting ("0" for true, "1" for false); the new value.
bool toggleSlotPopupSetting (SettingsStorage& settings);
} // namespace devmode
