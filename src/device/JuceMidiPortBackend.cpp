/*
 * Lists the system's MIDI ports through JUCE and opens them by index. Listing and opening each
 * query the devices afresh, so an index fits only as long as the device list has not changed in
 * between. An opened input forwards messages to the caller's callback between start and stop; an
 * opened output sends at once. Creating a backend also installs an ALSA error handler for the
 * whole process.
 */
#include "device/JuceMidiPortBackend.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace
{
// ALSA reports a missing sequencer on every attempt to open it, which the port lists make often.
void logFirstAlsaError (const char*, int, const char* function, int error, const char* format, ...)
{
    static std::atomic<bool> logged { false };

    // exchange returns the previous value, so only one caller gets past this even when threads
    // report errors together.
    if (logged.exchange (true))
        return;

    char text[512] = {};
    va_list arguments;
    va_start (arguments, format);
    // Longer text is cut to 511 characters plus the terminator.
    std::vsnprintf (text, sizeof (text), format, arguments);
    va_end (arguments);

    juce::String line ("MIDI ports unavailable: ");
    line << juce::String (function != nullptr ? function : "") << ": " << text;

    if (error != 0)
        line << " (" << snd_strerror (error) << ")";

    juce::Logger::writeToLog (line);
}

// Forwards JUCE's callbacks under a lock that stop takes: JUCE's ALSA input only clears a flag, so a
// callback could still be running after its stop returned.
class JuceInputPort : public MidiPortBackend::InputPort
    , private juce::MidiInputCallback
{
public:
    explicit JuceInputPort (juce::MidiInputCallback& targetToUse)
        : target (targetToUse)
    {
    }

    ~JuceInputPort() override
    {
        // Stopping first ensures that target is no longer called, so the callback's owner may go
        // away once this port is destroyed.
        stop();
        input.reset();
    }

    // Must succeed before start, which uses input without a check. Messages that arrive before
    // start are dropped because running is still false.
    bool open (const juce::String& identifier)
    {
        input = juce::MidiInput::openDevice (identifier, this);
        return input != nullptr;
    }

    void start() override
    {
        {
            const juce::ScopedLock scoped (callbackLock);
            // Set before the device starts so that the first message isn't dropped.
            running = true;
        }

        input->start();
    }

    void stop() override
    {
        if (input != nullptr)
            input->stop();

        // Taking the lock waits for a callback in progress on another thread; once running is
        // false, none reaches target.
        const juce::ScopedLock scoped (callbackLock);
        running = false;
    }

private:
    // On JUCE's MIDI input thread.
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override
    {
        // Held throughout the target's call, so a target that waits for a thread calling stop
        // would deadlock.
        const juce::ScopedLock scoped (callbackLock);

        if (running)
            target.handleIncomingMidiMessage (source, message);
    }

    juce::MidiInputCallback& target;
    juce::CriticalSection callbackLock;
    bool running = false;
    std::unique_ptr<juce::MidiInput> input;
};

// Expects a non-null output, since send doesn't check; openOutput wraps only a device that opened.
class JuceOutputPort : public MidiPortBackend::OutputPort
{
public:
    explicit JuceOutputPort (std::unique_ptr<juce::MidiOutput> outputToUse)
        : output (std::move (outputToUse))
    {
    }

    void send (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;

    for (const auto& device : devices)
        names.add (JuceMidiPortBackend::productNameOfPort (device.name));

    return names;
}
} // namespace

JuceMidiPortBackend::JuceMidiPortBackend()
{
    // The handler is global to ALSA, so one installation serves all backends.
    static std::once_flag installed;
    std::call_once (installed, []
                    { snd_lib_error_set_handler (&logFirstAlsaError); });
}

juce::StringArray JuceMidiPortBackend::getInputNames()
{
    return namesOf (juce::MidiInput::getAvailableDevices());
}

juce::StringArray JuceMidiPortBackend::getOutputNames()
{
    return namesOf (juce::MidiOutput::getAvailableDevices());
}

std::unique_ptr<MidiPortBackend::InputPort> JuceMidiPortBackend::openInput (int index, juce::MidiInputCallback& callback)
{
    const auto devices = juce::MidiInput::getAvailableDevices();

    // Covers a negative index and a port that vanished since the names were listed; the caller
    // gets null, as when opening fails.
    if (! juce::isPositiveAndBelow (index, devices.size()))
        return {};

    auto port = std::make_unique<JuceInputPort> (callback);

    if (! port->open (devices.getReference (index).identifier))
        return {};

    return port;
}

std::unique_ptr<MidiPortBackend::OutputPort> JuceMidiPortBackend::openOutput (int index)
{
    const auto devices = juce::MidiOutput::getAvailableDevices();

    if (! juce::isPositiveAndBelow (index, devices.size()))
        return {};

    if (auto output = juce::MidiOutput::openDevice (devices.getReference (index).identifier))
        return std::make_unique<JuceOutputPort> (std::move (output));

    return {};
}

// Strips a trailing " MIDI " and number: for "Pedal MIDI 12" digitsStart stops at 11, characters 5
// to 10 match the suffix, and "Pedal" remains. Several ports of one product can therefore share a
// name.
juce::String JuceMidiPortBackend::productNameOfPort (const juce::String& portName)
{
    static const juce::String suffix (" MIDI ");

    auto digitsStart = portName.length();

    while (digitsStart > 0 && juce::CharacterFunctions::isDigit (portName[digitsStart - 1]))
        --digitsStart;

    // Without trailing digits, or with too few characters before them, as in "MIDI 1", the name
    // stays whole. This also keeps the substring start below from going negative.
    if (digitsStart == portName.length() || digitsStart < suffix.length())
        return portName;

    if (portName.substring (digitsStart - suffix.length(), digitsStart) != suffix)
        return portName;

    return portName.substring (0, digitsStart - suffix.length());
}
