// What the application's command-protocol handler hands to the application: live-preset traffic,
// board assignments from the device, its current board and slot, and its hardware status group.
#pragma once

#include "messages/BaseMessage.h"

#include "framework/datamodel/LiveSonoplate.h"
#include "framework/datamodel/LiveSonoplateLayer.h"
#include "framework/datamodel/SettingsGroup.h"

// The device's "HardwareStatus" group; the pointer is valid while the message is delivered.
class onHardwareStatusReceived : public BaseMessage
{
public:
    explicit onHardwareStatusReceived (const framework::datamodel::SettingsGroup& group);
    juce::String getInfo() const override;

    const framework::datamodel::SettingsGroup* const settingsGroup;
};

// The effect layer of a live-preset update from the device (own copy).
class handleLiveSonoplateUpdateEffectLayerReceivedMessage : public BaseMessage
{
public:
    handleLiveSonoplateUpdateEffectLayerReceivedMessage (int slotNumber, framework::datamodel::LiveSonoplateLayer layer);
    juce::String getInfo() const override;

    const int slotNumber;
    const framework::datamodel::LiveSonoplateLayer layer;
};

// The modifier layer of a live-preset update from the device (own copy).
class handleLiveSonoplateUpdateModifierLayerReceivedMessage : public BaseMessage
{
public:
    handleLiveSonoplateUpdateModifierLayerReceivedMessage (int slotNumber, framework::datamodel::LiveSonoplateLayer layer);
    juce::String getInfo() const override;

    const int slotNumber;
    const framework::datamodel::LiveSonoplateLayer layer;
};

// One live preset read from the device; the pointer is valid while the message is delivered.
class onLiveSonoplateReceivedMessage : public BaseMessage
{
public:
    explicit onLiveSonoplateReceivedMessage (const framework::datamodel::LiveSonoplate& liveSonoplate);
    juce::String getInfo() const override;

    const framework::datamodel::LiveSonoplate* const liveSonoplate;
};

// The device put a stored preset into a board slot; the board counts from 1, as received.
class onAssignedSonoplateUpdateRequestReceivedMessage : public BaseMessage
{
public:
    onAssignedSonoplateUpdateRequestReceivedMessage (int boardNumber, int slotNumber, const juce::String& sonoplateId);
    juce::String getInfo() const override;

    const int boardNumber;
    const int slotNumber;
    const juce::String sonoplateId;
};

// The device's current board (counted from 0) and slot, both within the connected product's range.
class onSystemStateCurrentBoardAndSlotReceivedMessage : public BaseMessage
{
public:
    onSystemStateCurrentBoardAndSlotReceivedMessage (int boardIndex, int slot);
    juce::String getInfo() const override;

    const int boardIndex;
    const int slot;
};
