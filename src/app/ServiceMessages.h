// The developer messages to the application: the stress test's start and stop, and the device service
// commands with the SysEx command each one stands for. Delivered synchronously through the UI gateway's
// listener; none carries more than its type.
#pragma once

#include "messages/BaseMessage.h"

#include <array>

// Starts (shouldBeOn) or stops the application's stress-test timer.
class StressTestStartStopMessage : public BaseMessage
{
public:
    explicit StressTestStartStopMessage (bool shouldBeOn);

    juce::String getInfo() const override;

    const bool shouldBeOn;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StressTestStartStopMessage)
};

class EraseUserPageMessage : public BaseMessage
{
public:
    EraseUserPageMessage();
    juce::String getInfo() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EraseUserPageMessage)
};

class RetransmitDspCoefsMessage : public BaseMessage
{
public:
    RetransmitDspCoefsMessage();
    juce::String getInfo() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RetransmitDspCoefsMessage)
};

class CalibrateHallSensorMessage : public BaseMessage
{
public:
    CalibrateHallSensorMessage();
    juce::String getInfo() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalibrateHallSensorMessage)
};

class CalibrateHallIdleMessage : public BaseMessage
{
public:
    CalibrateHallIdleMessage();
    juce::String getInfo() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalibrateHallIdleMessage)
};

class CalibrateAllHallIdleMessage : public BaseMessage
{
public:
    CalibrateAllHallIdleMessage();
    juce::String getInfo() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalibrateAllHallIdleMessage)
};

// What the device receives for each service message (the pedal calibration's two included): one SysEx
// command, with one data byte or none. The device answers none of them.
namespace deviceservice
{
struct Command
{
    int messageType;
    juce::uint8 sysexCommand;
    int dataByte; // -1: the command goes without data

    // The data bytes before packing.
    juce::Array<juce::uint8> data() const;
};

// clang-format off
inline constexpr std::array<Command, 7> commands { {
    { MessageType::EraseUserPageMessage,               0x18, -1 },
    { MessageType::RetransmitDspCoefsMessage,          0x1C, -1 },
    { MessageType::CalibrateHallSensorMessage,         0x36, -1 },
    { MessageType::CalibrateHallIdleMessage,           0x3A, -1 },
    { MessageType::CalibrateAllHallIdleMessage,        0x3B, -1 },
    { MessageType::CalibrateExpressionPedalMaxMessage, 0x40,  1 },
    { MessageType::CalibrateExpressionPedalMinMessage, 0x40,  2 },
} };
// clang-format on

// The row of that message type; null for any other type.
const Command* find (int messageType) noexcept;
} // namespace deviceservice
