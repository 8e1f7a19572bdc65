// MIDI ports for the device-link tests: named port pairs wired to emulated devices, decoy ports with
// nothing behind them, ports that fail to open or come and go while the connection runs.
#pragma once

#include "support/emulator/DeviceEmulator.h"

#include "device/MidiPortBackend.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport
{
// A MIDI message's bytes as a frame.
inline FrameBytes bytesOf (const juce::MidiMessage& message)
{
    return FrameBytes (message.getRawData(), message.getRawData() + message.getRawDataSize());
}

/*  A send goes straight to the device's DeviceEmulator::receive. The backend's own thread,
    "EmulatorMidiIn", wakes on every send and when the next answer is due, moves each device's clock to
    the backend's elapsed real milliseconds and hands the due frames, in order, to the device's started
    inputs, outside the backend's locks. An input's stop waits for a callback in progress and no
    callback follows it.

    The emulator's state references (commandProtocolState, sysexState) are not guarded: change them
    inside whilePaused, which holds the backend off every device. */
class EmulatorMidiPortBackend : public MidiPortBackend
{
public:
    struct SentFrame
    {
        juce::String output;
        juce::StringArray openInputs; // the inputs open and started when it was sent
        FrameBytes bytes;
        bool reachedDevice = false;
    };

    EmulatorMidiPortBackend();
    ~EmulatorMidiPortBackend() override;

    //==============================================================================
    // An input and an output of that name, both wired to the device, appended to the lists.
    void addDevice (const juce::String& name, DeviceEmulator& device);
    // A single port; without a device it is a decoy (sends reach nothing, nothing arrives).
    void addInput (const juce::String& name, DeviceEmulator* device = nullptr);
    void addOutput (const juce::String& name, DeviceEmulator* device = nullptr);
    // Unplugs every port of that name: it leaves the lists, and its open ports go dead.
    void removePorts (const juce::String& name);
    // Opening a port of that name fails (both directions).
    void setFailsToOpen (const juce::String& name, bool fails);

    // Bytes arriving on the inputs of that name listening now, after the frames already on their way.
    void injectInput (const juce::String& inputName, FrameBytes bytes);
    // The same for many frames at once, in order: a flood as fast as the input takes it.
    void injectInputs (const juce::String& inputName, std::vector<FrameBytes> frames);
    // One frame that many times, holding one copy of it.
    void injectRepeatedInput (const juce::String& inputName, FrameBytes bytes, int times);

    // Every send from now on takes that long per byte before the frame reaches its device, on the
    // sending thread, as a real port's send does at MIDI wire speed (320 µs a byte). 0: at once.
    void setWireTimePerByte (int microseconds) noexcept { wireMicrosecondsPerByte = microseconds; }

    // Runs fn with the backend off every device: no send, no clock move, no due frame taken meanwhile.
    // fn must not call into the connection.
    void whilePaused (const std::function<void()>& fn);

    //==============================================================================
    std::vector<SentFrame> getSent() const;
    // Names of the ports opened so far, in order, and the ones open now.
    juce::StringArray getOpenedInputs() const;
    juce::StringArray getOpenedOutputs() const;
    juce::StringArray getOpenInputs() const;
    // Frames the devices sent while none of their inputs listened.
    int countUnheard() const;
    // Frames and injections handed to an input callback so far.
    int countDelivered() const noexcept { return delivered.load(); }

    // Milliseconds since construction: the clock the devices follow.
    std::int64_t elapsedMs() const;

    //==============================================================================
    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<InputPort> openInput (int index, juce::MidiInputCallback& callback) override;
    std::unique_ptr<OutputPort> openOutput (int index) override;

private:
    struct Wire;
    struct Port;
    struct InputState;
    class EmulatorInput;
    class EmulatorOutput;
    class Delivery;

    void addPort (std::vector<Port>& ports, const juce::String& name, DeviceEmulator* device);
    void inject (const juce::String& inputName, std::vector<FrameBytes> frames, int times);
    std::shared_ptr<Wire> wireFor (DeviceEmulator* device);
    void send (const juce::String& output, const std::shared_ptr<Wire>& wire, const juce::MidiMessage& message);
    void syncClock (DeviceEmulator& device) const;
    void wake();
    // The inputs open, started and plugged that match.
    std::vector<std::shared_ptr<InputState>> listenersOf (const std::function<bool (const InputState&)>& matches);

    const juce::uint32 startMs;

    // Guards the lists, the records and the open inputs.
    mutable juce::CriticalSection lock;
    std::vector<Port> inputs, outputs;
    std::vector<std::shared_ptr<Wire>> wires;
    std::vector<std::weak_ptr<InputState>> openInputs;
    struct Injection
    {
        std::vector<std::shared_ptr<InputState>> listeners;
        std::vector<FrameBytes> frames;
        int times = 1; // each frame of frames, in turn, that often
    };
    std::vector<Injection> injected;
    std::vector<SentFrame> sent;
    juce::StringArray openedInputs, openedOutputs;
    juce::StringArray failing;
    int unheard = 0;
    std::atomic<int> delivered { 0 };
    std::atomic<int> wireMicrosecondsPerByte { 0 };

    // Held around every call into a device; whilePaused holds it for the caller.
    juce::CriticalSection deviceLock;

    std::unique_ptr<Delivery> delivery;

    JUCE_DECLARE_NON_COPYABLE (EmulatorMidiPortBackend)
};
} // namespace testsupport
