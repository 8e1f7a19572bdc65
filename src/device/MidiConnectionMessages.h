// What the MIDI connection posts: raw input to itself while looking for a device, and the loss of a
// connected device to its listener.
#pragma once

#include "messages/BaseMessage.h"

#include <juce_audio_basics/juce_audio_basics.h>

// One message received while no device is connected, copied from the input callback, with the
// opening of the input it came through (a reply from an input closed since is stale).
class RawMidiMessage : public BaseMessage
{
public:
    explicit RawMidiMessage (const juce::MidiMessage& received, juce::uint32 inputOpening = 0);
    juce::String getInfo() const override;

    const juce::MidiMessage message;
    const juce::uint32 inputOpening;
};

class MidiDeviceDisconnectMessage : public BaseMessage
{
public:
    MidiDeviceDisconnectMessage();
    juce::String getInfo() const override;
};
