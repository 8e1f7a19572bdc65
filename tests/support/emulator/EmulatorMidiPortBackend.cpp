/*
 * Offers in-memory MIDI ports whose far end is a DeviceEmulator. A sent message reaches the device
 * on the sender's thread, is recorded and wakes the delivery thread, which collects the frames the
 * devices have due, adds injected ones and calls the listening inputs. deviceLock guards work on
 * the devices, lock guards the lists and records, and each open input has a callbackLock of its
 * own. Where the first two are both needed, deviceLock is taken before lock. The delivery thread
 * has released both by the time it calls a callback.
 */
#include "support/emulator/EmulatorMidiPortBackend.h"

#include "device/ThreadEnding.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace testsupport
{
// One device behind one or more ports.
struct EmulatorMidiPortBackend::Wire
{
    // Cleared by removePorts once no port refers to the wire. An open output may keep the wire
    // longer than that, so send tests this pointer before using it.
    DeviceEmulator* device = nullptr;
};

// One entry in the list of inputs or outputs. Ports of the same device share its wire, while the
// plugged flag belongs to this entry and the ports opened from it.
struct EmulatorMidiPortBackend::Port
{
    juce::String name;
    std::shared_ptr<Wire> wire; // null for a decoy
    // Cleared when the port is unplugged; its open ports share it.
    std::shared_ptr<std::atomic<bool>> plugged;
};

// Shared between an open input and the backend. The input port owns it, openInputs refers to it
// weakly, and a waiting batch or injection can keep it alive after the port is gone; the closed
// flag then keeps the callback from being used.
struct EmulatorMidiPortBackend::InputState
{
    juce::String name;
    std::shared_ptr<Wire> wire;
    std::shared_ptr<std::atomic<bool>> plugged;
    juce::MidiInputCallback* callback = nullptr;

    juce::CriticalSection callbackLock;
    // False until start is called, so an input that is open but not started hears nothing, and
    // what passes meanwhile is not kept for it.
    bool running = false;
    bool closed = false;

    // "EmulatorMidiIn". Under the port's own lock, which stop takes, so nothing arrives after a stop.
    bool deliver (const juce::MidiMessage& message)
    {
        const juce::ScopedLock scoped (callbackLock);

        // Tested again although listeners were picked by the same conditions, because the input
        // can be stopped, closed or unplugged while the frame waits in a batch.
        if (! running || closed || ! plugged->load())
            return false;

        // The source is null, as no juce::MidiInput stands behind the port, so a callback must not
        // dereference it. The lock is held during the call: a stop from another thread waits for
        // the callback to return, while a callback can stop its own input because the lock is
        // re-entrant.
        callback->handleIncomingMidiMessage (nullptr, message);
        return true;
    }

    // The answer can be out of date as soon as the lock is released, so it serves to pick
    // listeners and deliver makes the final decision.
    bool isListening()
    {
        const juce::ScopedLock scoped (callbackLock);
        return running && ! closed && plugged->load();
    }
};

class EmulatorMidiPortBackend::EmulatorInput : public MidiPortBackend::InputPort
{
public:
    explicit EmulatorInput (std::shared_ptr<InputState> s)
        : state (std::move (s))
    {
    }

    // Waits for a callback in progress on another thread. After that the state may live on in a
    // batch, but its callback pointer is no longer used, so the callback's owner can go away.
    // Unlike a stop, closing is final.
    ~EmulatorInput() override
    {
        const juce::ScopedLock scoped (state->callbackLock);
        state->running = false;
        state->closed = true;
    }

    void start() override
    {
        const juce::ScopedLock scoped (state->callbackLock);
        state->running = true;
    }

    void stop() override
    {
        const juce::ScopedLock scoped (state->callbackLock);
        state->running = false;
    }

private:
    std::shared_ptr<InputState> state;
};

class EmulatorMidiPortBackend::EmulatorOutput : public MidiPortBackend::OutputPort
{
public:
    // Keeps its own shares of the wire and the plugged flag, so both outlast the removal of the
    // port's entry. The backend is held by plain reference and must outlive this object.
    EmulatorOutput (EmulatorMidiPortBackend& b, const Port& port)
        : backend (b)
        , name (port.name)
        , wire (port.wire)
        , plugged (port.plugged)
    {
    }

    // The delay blocks the caller: at 320 microseconds per byte, a message of 3 bytes takes 960.
    // Zero switches it off.
    void send (const juce::MidiMessage& message) override
    {
        // Outside every backend lock, like a driver writing to the wire.
        if (const auto perByte = backend.wireMicrosecondsPerByte.load(); perByte > 0)
            std::this_thread::sleep_for (std::chrono::microseconds (static_cast<std::int64_t> (perByte) * message.getRawDataSize()));

        // The flag is read after the delay, so unplugging during the transfer loses the frame. It
        // is still recorded, with a null wire and hence without being marked as having reached a
        // device.
        backend.send (name, plugged->load() ? wire : nullptr, message);
    }

private:
    EmulatorMidiPortBackend& backend;
    const juce::String name;
    const std::shared_ptr<Wire> wire;
    const std::shared_ptr<std::atomic<bool>> plugged;
};

// "EmulatorMidiIn": hands the devices' due frames and the injected bytes to the listening inputs.
class EmulatorMidiPortBackend::Delivery : public juce::Thread
{
public:
    explicit Delivery (EmulatorMidiPortBackend& b)
        : juce::Thread ("EmulatorMidiIn")
        , backend (b)
    {
    }

    // Asked, never stopped by force: its waits end on the request and a pass ends within its frames.
    ~Delivery() override { threadending::askToEndAndWait (*this, 2000); }

    // Each pass has three parts: collect the due frames and the nearest due time under deviceLock,
    // deliver without that lock, then sleep until something is due or a wake comes.
    void run() override
    {
        while (! threadShouldExit())
        {
            // Pairs each frame with the inputs that were listening when it was collected; an input
            // started later does not get it.
            std::vector<std::pair<std::shared_ptr<InputState>, juce::MidiMessage>> batch;
            std::optional<std::int64_t> waitMs;

            {
                // Keeps send, whilePaused and removePorts away from the devices during collection.
                // The scope ends before delivery, so a slow callback does not hold up the devices.
                const juce::ScopedLock paused (backend.deviceLock);

                std::vector<std::shared_ptr<Wire>> wires;
                {
                    const juce::ScopedLock scoped (backend.lock);
                    wires = backend.wires;
                }

                for (const auto& wire : wires)
                {
                    // Not null here: a wire loses its device only in removePorts, which needs
                    // deviceLock and takes the wire off the list in the same call.
                    auto& device = *wire->device;
                    // The clock moves first, so that frames which fell due since the last pass are
                    // taken in this one.
                    backend.syncClock (device);

                    const auto frames = device.takeDueFrames();
                    // A decoy has a null wire and so never matches; it can still hear injected
                    // frames, which are matched by name.
                    const auto listeners = backend.listenersOf ([&wire] (const InputState& s)
                                                                { return s.wire == wire; });

                    for (const auto& frame : frames)
                    {
                        if (frame.bytes.empty())
                            continue;

                        // Counted once per frame that had no listener when it was collected. A
                        // frame refused later by deliver is not counted here.
                        if (listeners.empty())
                        {
                            const juce::ScopedLock scoped (backend.lock);
                            ++backend.unheard;
                        }

                        for (const auto& listener : listeners)
                            batch.emplace_back (listener, juce::MidiMessage (frame.bytes.data(), static_cast<int> (frame.bytes.size())));
                    }

                    if (const auto due = device.nextDueTime())
                    {
                        // The due time is on the device's own clock, hence the difference: due at
                        // 1250 with the clock at 1200 leaves 50 ms. An overdue frame gives 0, and
                        // the shortest time among the devices is kept.
                        const auto untilDue = std::max<std::int64_t> (0, *due - device.now());
                        waitMs = waitMs ? std::min (*waitMs, untilDue) : untilDue;
                    }
                }
            }

            std::vector<Injection> injected;
            {
                const juce::ScopedLock scoped (backend.lock);
                // The swap empties the queue under a brief lock. Injections that arrive during
                // delivery wait for the next pass, and within a pass the devices' frames go out
                // before the injected ones.
                injected.swap (backend.injected);
            }

            for (const auto& [input, message] : batch)
                if (input->deliver (message))
                    ++backend.delivered;

            // Injections one frame at a time, so a flood holds no copy of itself beyond its bytes.
            for (const auto& injection : injected)
                for (const auto& bytes : injection.frames)
                    for (int time = 0; time < injection.times; ++time)
                        for (const auto& listener : injection.listeners)
                            if (listener->deliver (juce::MidiMessage (bytes.data(), static_cast<int> (bytes.size()))))
                                ++backend.delivered;

            if (threadShouldExit())
                break;

            // Woken early by every send, injection and pause.
            const auto idleMs = std::min<std::int64_t> (waitMs.value_or (maxWaitMs), maxWaitMs);

            // At least 1 ms and at most maxWaitMs: a frame due in 40 ms gives 40, one due in 5000
            // gives 100, nothing due gives 100, and an overdue one gives 1.
            wait (static_cast<int> (std::max<std::int64_t> (idleMs, 1)));
        }
    }

private:
    // Bounds how long a device change made without a wake can go unnoticed.
    static constexpr int maxWaitMs = 100;
    EmulatorMidiPortBackend& backend;
};

//==============================================================================
EmulatorMidiPortBackend::EmulatorMidiPortBackend()
    : startMs (juce::Time::getMillisecondCounter())
    , delivery (std::make_unique<Delivery> (*this))
{
    // Started in the body, when the members the thread uses have all been constructed.
    delivery->startThread();
}

// The thread uses the locks and lists of this object, so it has to end before they are destroyed.
// It is signalled and woken first, which spares the wait in its destructor a full sleep.
EmulatorMidiPortBackend::~EmulatorMidiPortBackend()
{
    delivery->signalThreadShouldExit();
    delivery->notify();
    delivery.reset();
}

// The time base to which syncClock brings the devices, counted from the construction of the
// backend.
std::int64_t EmulatorMidiPortBackend::elapsedMs() const
{
    return static_cast<std::int64_t> (juce::Time::getMillisecondCounter() - startMs);
}

// Call with lock held. A device keeps one wire however many ports it has, so the delivery thread
// visits it once per pass; a null device gives the null wire of a decoy.
std::shared_ptr<EmulatorMidiPortBackend::Wire> EmulatorMidiPortBackend::wireFor (DeviceEmulator* device)
{
    if (device == nullptr)
        return nullptr;

    for (const auto& wire : wires)
        if (wire->device == device)
            return wire;

    auto wire = std::make_shared<Wire>();
    wire->device = device;
    wires.push_back (wire);
    return wire;
}

// Each port gets a plugged flag of its own. The device is kept as a plain pointer, so it must live
// until its ports are removed or the backend is gone.
void EmulatorMidiPortBackend::addPort (std::vector<Port>& ports, const juce::String& name, DeviceEmulator* device)
{
    const juce::ScopedLock scoped (lock);
    ports.push_back ({ name, wireFor (device), std::make_shared<std::atomic<bool>> (true) });
}

void EmulatorMidiPortBackend::addDevice (const juce::String& name, DeviceEmulator& device)
{
    addInput (name, &device);
    addOutput (name, &device);
}

void EmulatorMidiPortBackend::addInput (const juce::String& name, DeviceEmulator* device)
{
    addPort (inputs, name, device);
}

void EmulatorMidiPortBackend::addOutput (const juce::String& name, DeviceEmulator* device)
{
    addPort (outputs, name, device);
}

void EmulatorMidiPortBackend::removePorts (const juce::String& name)
{
    // Paused, so that once this returns the delivery thread no longer reaches a device left without
    // ports: a test may destroy that device right after unplugging it.
    const juce::ScopedLock paused (deviceLock);
    const juce::ScopedLock scoped (lock);

    for (auto* ports : { &inputs, &outputs })
    {
        // The flags are cleared before the entries are erased, since ports already open learn of
        // the unplugging only through them.
        for (auto& port : *ports)
            if (port.name == name)
                port.plugged->store (false);

        ports->erase (std::remove_if (ports->begin(), ports->end(), [&name] (const Port& p)
                                      { return p.name == name; }),
                      ports->end());
    }

    // A wire stays while a port in either list uses it, so a device that also has a port under
    // another name remains connected.
    wires.erase (std::remove_if (wires.begin(), wires.end(), [this] (const std::shared_ptr<Wire>& wire)
                                 {
                                     for (const auto* ports : { &inputs, &outputs })
                                         for (const auto& port : *ports)
                                             if (port.wire == wire)
                                                 return false;
                                     // An output the core still holds may send on it later.
                                     if (wire != nullptr)
                                         wire->device = nullptr;
                                     return true; }),
                 wires.end());
}

// The port remains in the name lists and only opening it fails, for inputs and outputs of that
// name alike. Ports already open carry on.
void EmulatorMidiPortBackend::setFailsToOpen (const juce::String& name, bool fails)
{
    const juce::ScopedLock scoped (lock);

    if (fails)
        failing.addIfNotAlreadyThere (name);
    else
        failing.removeString (name);
}

void EmulatorMidiPortBackend::injectInput (const juce::String& inputName, FrameBytes bytes)
{
    std::vector<FrameBytes> frames;
    frames.push_back (std::move (bytes));
    injectInputs (inputName, std::move (frames));
}

// The frames go into the queue as one entry, so they share one choice of listeners and arrive in
// the given order.
void EmulatorMidiPortBackend::injectInputs (const juce::String& inputName, std::vector<FrameBytes> frames)
{
    inject (inputName, std::move (frames), 1);
}

// Stores the frame once and repeats it on delivery: 1000 repeats of a 3-byte frame keep 3 bytes in
// the queue.
void EmulatorMidiPortBackend::injectRepeatedInput (const juce::String& inputName, FrameBytes bytes, int times)
{
    std::vector<FrameBytes> frames;
    frames.push_back (std::move (bytes));
    inject (inputName, std::move (frames), times);
}

void EmulatorMidiPortBackend::inject (const juce::String& inputName, std::vector<FrameBytes> frames, int times)
{
    // Empty frames are dropped before the check below, so a call with nothing but empty frames
    // queues nothing and wakes nobody.
    frames.erase (std::remove_if (frames.begin(), frames.end(), [] (const FrameBytes& f)
                                  { return f.empty(); }),
                  frames.end());

    if (frames.empty() || times < 1)
        return;

    // The inputs listening now hear them; a stopped one misses them, as on a wire.
    auto listeners = listenersOf ([&inputName] (const InputState& s)
                                  { return s.name == inputName; });

    {
        const juce::ScopedLock scoped (lock);
        injected.push_back ({ std::move (listeners), std::move (frames), times });
    }

    wake();
}

// Runs fn on the calling thread while no frame is collected from or received by a device.
// Callbacks for frames collected earlier may still run meanwhile. The wake comes after the lock is
// released, so the delivery thread can at once look for frames that fn made due.
void EmulatorMidiPortBackend::whilePaused (const std::function<void()>& fn)
{
    {
        const juce::ScopedLock paused (deviceLock);
        fn();
    }

    wake();
}

// A wake during a pass is not lost: the thread's event stays signalled, and its next wait returns
// immediately.
void EmulatorMidiPortBackend::wake()
{
    delivery->notify();
}

// Call with deviceLock held. Time only moves forward: with 500 ms elapsed, a device at 460
// advances by 40, while one that a test has put at 600 stays there until real time passes it.
void EmulatorMidiPortBackend::syncClock (DeviceEmulator& device) const
{
    const auto behind = elapsedMs() - device.now();

    if (behind > 0)
        device.advanceTime (behind);
}

// Works in two steps. Under lock it drops expired entries and takes shares of the matching states;
// after releasing it, it asks each whether it is listening, since that waits on callbackLock,
// which a running callback may hold for long. The matches function runs under lock and should stay
// short.
std::vector<std::shared_ptr<EmulatorMidiPortBackend::InputState>> EmulatorMidiPortBackend::listenersOf (const std::function<bool (const InputState&)>& matches)
{
    std::vector<std::shared_ptr<InputState>> states;

    {
        const juce::ScopedLock scoped (lock);
        openInputs.erase (std::remove_if (openInputs.begin(), openInputs.end(), [] (const auto& weak)
                                          { return weak.expired(); }),
                          openInputs.end());

        for (const auto& weak : openInputs)
            if (auto state = weak.lock(); state != nullptr && matches (*state))
                states.push_back (std::move (state));
    }

    std::vector<std::shared_ptr<InputState>> listening;

    for (auto& state : states)
        if (state->isListening())
            listening.push_back (std::move (state));

    return listening;
}

void EmulatorMidiPortBackend::send (const juce::String& output, const std::shared_ptr<Wire>& wire, const juce::MidiMessage& message)
{
    SentFrame record;
    record.output = output;
    record.bytes = bytesOf (message);

    // Noted before the device gets the frame, so the record shows who could hear a reply at the
    // moment of sending. Open inputs that are not started are left out.
    for (const auto& input : listenersOf ([] (const InputState&)
                                          { return true; }))
        record.openInputs.add (input->name);

    // Held until the record is stored, so that with several senders the order of the records is
    // the order in which the devices got the frames.
    const juce::ScopedLock paused (deviceLock);

    // The wire is null for a decoy or an unplugged port. The device is null when its last port was
    // removed after the sender had read the plugged flag.
    if (wire != nullptr && wire->device != nullptr)
    {
        // Brings the device to the present first, so that it does not handle the frame at the time
        // of its last update.
        syncClock (*wire->device);
        wire->device->receive (record.bytes);
        record.reachedDevice = true;
    }

    {
        const juce::ScopedLock scoped (lock);
        sent.push_back (std::move (record));
    }

    wake();
}

//==============================================================================
std::vector<EmulatorMidiPortBackend::SentFrame> EmulatorMidiPortBackend::getSent() const
{
    const juce::ScopedLock scoped (lock);
    return sent;
}

// A history of successful opens, repeats included; closing a port does not take its name off.
// getOpenInputs gives the present state instead.
juce::StringArray EmulatorMidiPortBackend::getOpenedInputs() const
{
    const juce::ScopedLock scoped (lock);
    return openedInputs;
}

juce::StringArray EmulatorMidiPortBackend::getOpenedOutputs() const
{
    const juce::ScopedLock scoped (lock);
    return openedOutputs;
}

// Lists inputs that are not yet closed, whether or not they are started or still plugged in.
juce::StringArray EmulatorMidiPortBackend::getOpenInputs() const
{
    const juce::ScopedLock scoped (lock);
    juce::StringArray names;

    for (const auto& weak : openInputs)
    {
        if (auto state = weak.lock())
        {
            const juce::ScopedLock stateLock (state->callbackLock);

            if (! state->closed)
                names.add (state->name);
        }
    }

    return names;
}

int EmulatorMidiPortBackend::countUnheard() const
{
    const juce::ScopedLock scoped (lock);
    return unheard;
}

namespace
{
template <typename Ports>
juce::StringArray namesOf (const Ports& ports)
{
    juce::StringArray names;

    for (const auto& port : ports)
        names.add (port.name);

    return names;
}

// The port at that index, or null when there is none or it is set to fail opening.
template <typename Ports>
const typename Ports::value_type* portToOpen (const Ports& ports, int index, const juce::StringArray& failing)
{
    // The index refers to the list as it is now. If A is unplugged from A, B, C after the names
    // were read, index 1 means C, not B.
    if (! juce::isPositiveAndBelow (index, static_cast<int> (ports.size())))
        return nullptr;

    const auto& port = ports[static_cast<size_t> (index)];
    // Points into the vector, so callers use it only while they hold lock.
    return failing.contains (port.name) ? nullptr : &port;
}
} // namespace

juce::StringArray EmulatorMidiPortBackend::getInputNames()
{
    const juce::ScopedLock scoped (lock);
    return namesOf (inputs);
}

juce::StringArray EmulatorMidiPortBackend::getOutputNames()
{
    const juce::ScopedLock scoped (lock);
    return namesOf (outputs);
}

// The new input shares the port's wire and flag and stays silent until started. The callback is
// kept as a pointer and must outlive the returned port. A bad index or a port set to fail gives
// null and leaves no trace in the history.
std::unique_ptr<MidiPortBackend::InputPort> EmulatorMidiPortBackend::openInput (int index, juce::MidiInputCallback& callback)
{
    const juce::ScopedLock scoped (lock);

    const auto* port = portToOpen (inputs, index, failing);

    if (port == nullptr)
        return {};

    auto state = std::make_shared<InputState>();
    state->name = port->name;
    state->wire = port->wire;
    state->plugged = port->plugged;
    state->callback = &callback;

    // Stored as a weak reference, so the returned port alone decides how long the input counts as
    // open. It has to happen before state is moved away below.
    openInputs.push_back (state);
    openedInputs.add (port->name);
    return std::make_unique<EmulatorInput> (std::move (state));
}

std::unique_ptr<MidiPortBackend::OutputPort> EmulatorMidiPortBackend::openOutput (int index)
{
    const juce::ScopedLock scoped (lock);

    const auto* port = portToOpen (outputs, index, failing);

    if (port == nullptr)
        return {};

    openedOutputs.add (port->name);
    // The output copies what it needs from the entry while lock is still held, so a later removal
    // of the port cannot leave it with a dangling pointer.
    return std::make_unique<EmulatorOutput> (*this, *port);
}
} // namespace testsupport
