// What the MIDI connection posts: raw input to itself while looking for a device, and the loss of a
// connected device to its listener.
#pragma once

#include "messages/BaseMessage.h"

#include <juce_audio_basics/juce_audio_basics.h>

// One message received while no device is connected, copied from the input callback.
class RawMidiMessage : public BaseMessage
{
public:
    explicit RawMidiMessage (const juce::MidiMessage& received);
    juce::String getInfo() const override;

    const juce::MidiMessage message;
};

class MidiDeviceDisconnectMessage : public BaseMessage
{
public:
    MidiDeviceDisconnectMessage();
    juce::String getInfo() const override;
};
