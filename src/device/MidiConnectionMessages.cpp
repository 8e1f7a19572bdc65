#include "device/MidiConnectionMessages.h"

RawMidiMessage::RawMidiMessage (const juce::MidiMessage& received)
    : message (received)
{
    messageType = MessageType::RawMidiMessage;
}

juce::String RawMidiMessage::getInfo() const
{
    return "RawMidiMessage";
}

MidiDeviceDisconnectMessage::MidiDeviceDisconnectMessage()
{
    messageType = MessageType::MidiDeviceDisconnectMessage;
}

juce::String MidiDeviceDisconnectMessage::getInfo() const
{
    return "MidiDeviceDisconnectMessage";
}
