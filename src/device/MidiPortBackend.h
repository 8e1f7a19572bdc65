// The MIDI ports the connection talks to: lists of port names, opening by index, sending and the input
// callback. The application uses the system's ports (JuceMidiPortBackend); tests wire ports to an
// emulated device.
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

class MidiPortBackend
{
public:
    // An open input. Callbacks arrive on a backend thread, only between start and stop; once stop (or
    // the destructor) returns, no callback runs or will run.
    class InputPort
    {
    public:
        virtual ~InputPort() = default;
        virtual void start() = 0;
        virtual void stop() = 0;
    };

    // An open output. send may be called from any thread, one caller at a time.
    class OutputPort
    {
    public:
        virtual ~OutputPort() = default;
        virtual void send (const juce::MidiMessage& message) = 0;
    };

    virtual ~MidiPortBackend() = default;

    // A fresh list on every call, in the system's order; an index is valid only for that moment.
    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;

    // The port at that index of a fresh list; null when the index is out of range or the port does not
    // open. The callback must outlive the port.
    virtual std::unique_ptr<InputPort> openInput (int index, juce::MidiInputCallback& callback) = 0;
    virtual std::unique_ptr<OutputPort> openOutput (int index) = 0;
};
