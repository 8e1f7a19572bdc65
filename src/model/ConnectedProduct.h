// The state of the attached device: serial number, firmware, knob and switch positions, the board
// transfer, pedal curves and the device's settings groups. Built inside the model and never copied.
#pragma once

#include "model/ActiveSlot.h"

#include "framework/datamodel/SettingsGroup.h"

#include <array>
#include <string>
#include <vector>

// One gain-response curve as the device sends it: 36 signed 32-bit values (144 bytes).
struct GainCurve
{
    std::array<juce::int32, 36> values {};
};

/*  Plain public fields: the device link, the application core and the pages read and write them.
    boardLock (recursive) guards the current product's boards and its selected board id; settingsLock
    (recursive) guards settingsGroups while the device link merges received groups. */
class ConnectedProduct
{
public:
    explicit ConnectedProduct (DataModel& owner);
    ~ConnectedProduct();

    ActiveSlot activeSlot;
    juce::Array<GainCurve> gainCurves; // by curve number
    DataModel* dataModel = nullptr; // the owning model, not owned
    juce::String serialNumber;
    bool serialNumberChanged = true;
    bool allBoardsReceived = false;
    int expectedBoardMessages = -1; // -1 while unknown
    juce::Array<int> receivedBoardMessages; // sequence numbers, each once
    juce::CriticalSection boardLock;
    juce::int32 firmwareVersion = -1; // major in bits 31-24, minor 23-16, build 15-0; -1 while unknown
    juce::String softwareVersion;
    juce::String semanticVersion;
    std::array<juce::int32, 4> commandProtocolVersion {};
    int currentPresetNumber = -1;
    int previousPresetNumber = -1;
    juce::StringArray disabledEffects; // template names the device reports as disabled
    int dipSwitch1 = -1; // -1 until received after a connection
    int dipSwitch2 = -1;
    int expressionPedalSense = -1; // 1: a pedal is plugged in
    juce::uint16 expressionPedalAdcValue = 0;
    std::array<juce::uint16, 48> expressionPedalCurveMap {};
    int expressionPedalCurveFootswitch = -1; // 0, 1 or 2
    int toggleSwitch1 = -1; // -1 until received; again after a disconnection
    int toggleSwitch2 = -1;
    bool halfBSelected = false;
    juce::Array<int> potentiometerValues; // raw values by hardware-package index
    juce::Array<int> previousPotentiometerValues;
    int potentiometerDeadBand = 4;
    int potentiometerMaximum = 1023;
    std::vector<framework::datamodel::SettingsGroup> settingsGroups;
    juce::CriticalSection settingsLock;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConnectedProduct)
};
