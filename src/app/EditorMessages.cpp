/*
 * Builds the two device-settings messages: each constructor fills the const members once and sets
 * the type number, and getInfo turns a message into text.
 */
#include "app/EditorMessages.h"

ToggleStatusParameterMessage::ToggleStatusParameterMessage (int index, const juce::String& name)
    : watchedStatusParameterIndex (index)
    , watchedStatusParameterName (name)
{
    messageType = MessageType::ToggleStatusParameterMessage;
}

juce::String ToggleStatusParameterMessage::getInfo() const
{
    // The counter is read when the text is made, not at construction, so two calls on one message
    // can differ.
    return "\n\n" + juce::String (juce::Time::getMillisecondCounter()) + ":" + " ToggleStatusParameterMessage:"
           + "\nwatchedStatusParameterName =  " + watchedStatusParameterName
           + "\nwatchedStatusParameterIndex = " + juce::String (watchedStatusParameterIndex);
}

SendSettingToConnectedProductMessage::SendSettingToConnectedProductMessage (const juce::String& group, const juce::String& settingKey)
    : groupName (group)
    , key (settingKey)
{
    messageType = MessageType::SendSettingToConnectedProductMessage;
}

juce::String SendSettingToConnectedProductMessage::getInfo() const
{
    return "SendSettingToConnectedProductMessage";
}
