// The messages the editor page's device-settings tab hands to the application: toggle a status switch on
// the device, and send a changed device setting.
#pragma once

#include "messages/BaseMessage.h"

// Delivered synchronously to the application's listener, which sends the toggle to the device.
class ToggleStatusParameterMessage : public BaseMessage
{
public:
    ToggleStatusParameterMessage (int index, const juce::String& name);

    juce::String getInfo() const override;

    const int watchedStatusParameterIndex;
    const juce::String watchedStatusParameterName;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleStatusParameterMessage)
};

// Delivered synchronously after the setting's new value was written into the connected product.
class SendSettingToConnectedProductMessage : public BaseMessage
{
public:
    SendSettingToConnectedProductMessage (const juce::String& groupName, const juce::String& key);

    juce::String getInfo() const override;

    const juce::String groupName;
    const juce::String key;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SendSettingToConnectedProductMessage)
};
