/*
 * Reads and flips one boolean user setting, with one helper behind both the text and the toggle,
 * so the two agree on what counts as disabled.
 */
#include "devmode/DeveloperSettings.h"

#include "storage/SettingsStorage.h"

namespace devmode
{
namespace
{
bool slotPopupDisabled (const SettingsStorage& settings)
{
    return settings.getUserSettings()->getBoolValue (SettingsStorage::settingsKeyDeveloperSettingShouldDisableSPSlotPopup);
}
} // namespace

juce::String slotPopupStateText (const SettingsStorage& settings)
{
    return juce::String ("Current state is: ") + (slotPopupDisabled (settings) ? "disabled" : "enabled");
}

bool toggleSlotPopupSetting (SettingsStorage& settings)
{
    // A key without a value reads as false, so the first toggle stores "1".
    const bool disable = ! slotPopupDisabled (settings);
    settings.SetSetting (SettingsStorage::settingsKeyDeveloperSettingShouldDisableSPSlotPopup, disable ? "1" : "0");
    return disable;
}
} // namespace devmode
