// The messages that the decoding of the device's SysEx commands and the effect collector deliver.
#pragma once

#include "messages/BaseMessage.h"

#include <cstdint>
#include <vector>

// The millisecond counter that starts the longer getInfo texts below. Any thread; tests replace it.
namespace SysexMessageClock
{
using Function = juce::uint32 (*)();

// Null restores juce::Time::getMillisecondCounter.
void set (Function clock) noexcept;
juce::uint32 now();
} // namespace SysexMessageClock

class SerialNumberMessage : public BaseMessage
{
public:
    explicit SerialNumberMessage (const juce::String& serialNumber);
    juce::String getInfo() const override { return "SerialNumberMessage"; }

    const juce::String serialNumber;
};

// The preset-change window has closed on this preset.
class PresetChangedMessage : public BaseMessage
{
public:
    explicit PresetChangedMessage (int presetNumber);
    juce::String getInfo() const override { return "PresetChangedMessage"; }

    const int presetNumber;
};

// The newest values of one effect of the device. values refers to the collector's record: valid only
// during the synchronous delivery, copy what is kept.
class EffectReceivedMessage : public BaseMessage
{
public:
    EffectReceivedMessage (const juce::String& sonoplateId, juce::uint8 groupID, juce::uint8 algoID, const std::vector<std::int32_t>& values);
    juce::String getInfo() const override;

    const juce::String sonoplateId; // empty when the frame carried none
    const juce::uint8 groupID;
    const juce::uint8 algoID;
    const std::vector<std::int32_t>& values;
};

// The preset the device has selected, with its knob positions and, when it sits on a board, where.
class SetSonoplateFromIdMessage : public BaseMessage
{
public:
    static constexpr juce::uint8 noSlot = 0xFF;

    SetSonoplateFromIdMessage (const juce::String& sonoplateId, std::vector<juce::uint16> potentiometerValues, const juce::String& boardId, juce::uint8 slotIndex);
    juce::String getInfo() const override;

    const juce::String sonoplateId;
    const std::vector<juce::uint16> potentiometerValues;
    const juce::uint8 slotIndex; // noSlot when none
    const juce::String boardId; // empty when none
};

// The JSON text of the device's settings page.
class ProductSettingsPageUpdateMessage : public BaseMessage
{
public:
    explicit ProductSettingsPageUpdateMessage (const juce::String& json);
    juce::String getInfo() const override { return "ProductSettingsPageUpdateMessage"; }

    const juce::String json;
};

class SonoplateChangedAckMessage : public BaseMessage
{
public:
    SonoplateChangedAckMessage (std::int8_t ackType, const juce::String& json);
    juce::String getInfo() const override;

    const std::int8_t ackType;
    const juce::String json;
};

// One JSON payload of the device, queued for the payload worker and delivered on its thread. connection
// is the parser's connection number when it was queued (sysexCommandParser::getPayloadConnection), so
// a payload of a device that went is known wherever it arrives.
class AsyncDataReceivedMessage : public BaseMessage
{
public:
    AsyncDataReceivedMessage (const juce::String& json, int connection);
    juce::String getInfo() const override;

    const juce::String json;
    const int connection;
};

// One band's gain curves. data points into the unpacked frame: valid only during the synchronous
// delivery; dataSize is the number of bytes there.
class GainCurvesReceivedMessage : public BaseMessage
{
public:
    GainCurvesReceivedMessage (const juce::uint8* data, int dataSize, int curveIndex);
    juce::String getInfo() const override { return "GainCurvesReceivedMessage"; }

    const juce::uint8* const data;
    const int dataSize;
    const int curveIndex; // 0, 1 or 2
};

// The expression pedal's mapping curves. data points into the unpacked frame: valid only during the
// synchronous delivery; dataSize is the number of bytes there.
class ExpressionPedalMappingCurvesReceivedMessage : public BaseMessage
{
public:
    ExpressionPedalMappingCurvesReceivedMessage (const juce::uint8* data, int dataSize);
    juce::String getInfo() const override { return "ExpressionPedalMappingCurvesReceivedMessage"; }

    const juce::uint8* const data;
    const int dataSize;
};

class EnterBoardModeAckReceivedMessage : public BaseMessage
{
public:
    EnterBoardModeAckReceivedMessage();
    juce::String getInfo() const override { return "EnterBoardModeAckReceivedMessage"; }
};

class DeviceDisconnectedRecievedMessage : public BaseMessage
{
public:
    DeviceDisconnectedRecievedMessage();
    juce::String getInfo() const override { return "DeviceDisconnectedRecievedMessage"; }
};
