/*
 * Each constructor sets messageType in its body, because an inherited member cannot stand in the
 * initializer list, and getInfo returns the class's fixed name.
 */
#include "device/MidiConnectionMessages.h"

RawMidiMessage::RawMidiMessage (const juce::MidiMessage& received, juce::uint32 opening)
    : message (received)
    , inputOpening (opening)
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
