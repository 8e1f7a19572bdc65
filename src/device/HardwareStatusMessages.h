// The messages the hardware-status parsers deliver: knob positions, DIP switches, toggle switches and
// the expression pedal.
#pragma once

#include "messages/BaseMessage.h"

// Knob, pressure-footswitch and expression-pedal positions; 0xFFFF marks a control the device lacks.
class PotentiometerValuesMessage : public BaseMessage
{
public:
    PotentiometerValuesMessage (juce::uint16 v1, juce::uint16 v2, juce::uint16 v3, juce::uint16 v4, juce::uint16 wemp1, juce::uint16 expr1);

    juce::String getInfo() const override;

    static constexpr juce::uint16 absent = 0xFFFF;

    juce::uint16 v1, v2, v3, v4, wemp1, expr1;
};

class DipSwitchValuesMessage : public BaseMessage
{
public:
    DipSwitchValuesMessage (int dipSwitch1, int dipSwitch2);

    juce::String getInfo() const override { return "DipSwitchValuesMessage"; }

    int dipSwitch1, dipSwitch2;
};

class ToggleSwitchChangedMessage : public BaseMessage
{
public:
    ToggleSwitchChangedMessage (int toggle1, int toggle2);

    juce::String getInfo() const override { return "ToggleSwitchChangedMessage"; }

    int toggle1, toggle2;
};

class ExpressionPedalSenseMessage : public BaseMessage
{
public:
    explicit ExpressionPedalSenseMessage (int inserted);

    juce::String getInfo() const override { return "ExpressionPedalSenseMessage"; }

    int inserted; // 1 when a pedal is plugged in
};

// The pedal converter's raw reading.
class ExpressionPedalADCValueReceivedMessage : public BaseMessage
{
public:
    explicit ExpressionPedalADCValueReceivedMessage (juce::uint16 value);

    juce::String getInfo() const override { return "ExpressionPedalADCValueReceivedMessage"; }

    juce::uint16 value;
};
