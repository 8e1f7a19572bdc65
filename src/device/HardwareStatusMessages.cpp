/*
 * Each constructor stores its arguments unchecked and sets messageType, the tag that tells a
 * receiver of the base type which class it holds.
 */
#include "device/HardwareStatusMessages.h"

PotentiometerValuesMessage::PotentiometerValuesMessage (juce::uint16 v1In, juce::uint16 v2In, juce::uint16 v3In, juce::uint16 v4In, juce::uint16 wemp1In, juce::uint16 expr1In)
    : v1 (v1In)
    , v2 (v2In)
    , v3 (v3In)
    , v4 (v4In)
    , wemp1 (wemp1In)
    , expr1 (expr1In)
{
    messageType = MessageType::PotentiometerValuesMessage;
}

// The text starts with the current millisecond counter, so two calls on the same values can give
// different strings. A control the device lacks prints as 65535.
juce::String PotentiometerValuesMessage::getInfo() const
{
    return juce::String (juce::Time::getMillisecondCounter()) + ":" + " PotentiometerValuesMessage:"
           + "\nv1 = " + juce::String (v1)
           + "\nv2 = " + juce::String (v2)
           + "\nv3 = " + juce::String (v3)
           + "\nv4 = " + juce::String (v4)
           + "\nwemp1 = " + juce::String (wemp1)
           + "\nexpr1 = " + juce::String (expr1);
}

DipSwitchValuesMessage::DipSwitchValuesMessage (int dipSwitch1In, int dipSwitch2In)
    : dipSwitch1 (dipSwitch1In)
    , dipSwitch2 (dipSwitch2In)
{
    messageType = MessageType::DipSwitchValuesMessage;
}

// The values stay signed ints because a parser may pass negative ones.
ToggleSwitchChangedMessage::ToggleSwitchChangedMessage (int toggle1In, int toggle2In)
    : toggle1 (toggle1In)
    , toggle2 (toggle2In)
{
    messageType = MessageType::ToggleSwitchChangedMessage;
}

// The parsers pass only 0 or 1 here, whichever way round the device encodes the bit.
ExpressionPedalSenseMessage::ExpressionPedalSenseMessage (int insertedIn)
    : inserted (insertedIn)
{
    messageType = MessageType::ExpressionPedalSenseMessage;
}

ExpressionPedalADCValueReceivedMessage::ExpressionPedalADCValueReceivedMessage (juce::uint16 valueIn)
    : value (valueIn)
{
    messageType = MessageType::ExpressionPedalADCValueReceivedMessage;
}
