/*
 * Gives each developer message its type and turns service message types into SysEx commands. The
 * constructors set messageType, find uses such a type to pick a row of the commands table, and
 * that row's data supplies the bytes to send. The stress-test message has no row, so find returns
 * null for it.
 */
#include "app/ServiceMessages.h"

StressTestStartStopMessage::StressTestStartStopMessage (bool on)
    : shouldBeOn (on)
{
    messageType = MessageType::StressTestStartStopMessage;
}

juce::String StressTestStartStopMessage::getInfo() const
{
    // The counter as a signed number, as every developer log line prints it.
    return "\n\n" + juce::String ((int) juce::Time::getMillisecondCounter()) + ":" + " StressTestStartStopMessage: shouldBeOn = "
           + (shouldBeOn ? "true" : "false");
}

EraseUserPageMessage::EraseUserPageMessage() { messageType = MessageType::EraseUserPageMessage; }
juce::String EraseUserPageMessage::getInfo() const { return "EraseUserPageMessage"; }

RetransmitDspCoefsMessage::RetransmitDspCoefsMessage() { messageType = MessageType::RetransmitDspCoefsMessage; }
juce::String RetransmitDspCoefsMessage::getInfo() const { return "RetransmitDspCoefsMessage"; }

CalibrateHallSensorMessage::CalibrateHallSensorMessage() { messageType = MessageType::CalibrateHallSensorMessage; }
juce::String CalibrateHallSensorMessage::getInfo() const { return "CalibrateHallSensorMessage"; }

CalibrateHallIdleMessage::CalibrateHallIdleMessage() { messageType = MessageType::CalibrateHallIdleMessage; }
juce::String CalibrateHallIdleMessage::getInfo() const { return "CalibrateHallIdleMessage"; }

CalibrateAllHallIdleMessage::CalibrateAllHallIdleMessage() { messageType = MessageType::CalibrateAllHallIdleMessage; }
juce::String CalibrateAllHallIdleMessage::getInfo() const { return "CalibrateAllHallIdleMessage"; }

namespace deviceservice
{
juce::Array<juce::uint8> Command::data() const
{
    juce::Array<juce::uint8> bytes;

    // Zero counts as a real data byte; only negative values mean none, giving an empty array.
    if (dataByte >= 0)
        bytes.add ((juce::uint8) dataByte);

    return bytes;
}

const Command* find (int messageType) noexcept
{
    // Searches by message type because the SysEx command is not unique: 0x40 appears twice, told
    // apart by data byte 1 or 2. The returned pointer refers to the static table, so callers never
    // free it.
    for (const auto& command : commands)
        if (command.messageType == messageType)
            return &command;

    return nullptr;
}
} // namespace deviceservice
