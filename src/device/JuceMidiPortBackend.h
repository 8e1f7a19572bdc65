// The system's MIDI ports through JUCE (ALSA sequencer on Linux).
#pragma once

#include "device/MidiPortBackend.h"

/*  Port names are reported without the " MIDI <n>" that ALSA appends to a USB device's port, so they
    compare with the products' display names. Without a sequencer nothing is listed or opened; ALSA's
    complaint about it goes to the log once per process instead of to the terminal. */
class JuceMidiPortBackend : public MidiPortBackend
{
public:
    JuceMidiPortBackend();

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<InputPort> openInput (int index, juce::MidiInputCallback& callback) override;
    std::unique_ptr<OutputPort> openOutput (int index) override;

    // "Orbalt J2 MIDI 1" -> "Orbalt J2": a trailing " MIDI " and digits dropped; other names unchanged.
    static juce::String productNameOfPort (const juce::String& portName);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceMidiPortBackend)
};
