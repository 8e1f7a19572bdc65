#include "device/SysexInDispatcher.h"

#include "device/ThreadEnding.h"

// What a posted batch tells its dispatcher when it is gone. Shared, because a batch may outlive the
// dispatcher in the message queue.
struct RawMidiMessages::Return
{
    juce::CriticalSection lock;
    juce::Thread* dispatcher = nullptr; // null once the dispatcher is gone
    bool inFlight = false;
};

RawMidiMessages::RawMidiMessages()
{
    messageType = MessageType::RawMidiMessages;
}

// Where the batch is freed: on the message thread once handled, or where it is dropped unposted.
RawMidiMessages::~RawMidiMessages()
{
    if (handledReturn == nullptr)
        return;

    const juce::ScopedLock scoped (handledReturn->lock);
    handledReturn->inFlight = false;

    if (handledReturn->dispatcher != nullptr)
        handledReturn->dispatcher->notify();
}

SysexInDispatcher::SysexInDispatcher()
    : juce::Thread ("MidiInDispatcher")
    , handledReturn (std::make_shared<RawMidiMessages::Return>())
{
    handledReturn->dispatcher = this;
}

SysexInDispatcher::~SysexInDispatcher()
{
    // The thread reads the buffer; it must be gone before the members are.
    threadending::askToEndAndWait (*this, stopTimeoutMs);

    const juce::ScopedLock scoped (handledReturn->lock);
    handledReturn->dispatcher = nullptr;
}

void SysexInDispatcher::addMidiMessage (const juce::MidiMessage& message)
{
    // Copied outside the lock: inside it only a move is left.
    juce::MidiMessage copy (message);
    const auto size = copy.getRawDataSize();
    int dropped = 0;

    {
        const juce::ScopedLock scoped (bufferLock);
        incoming.push_back (std::move (copy));
        incomingBytes += size;

        // The oldest go first: what the device sends last describes its state best.
        while (static_cast<int> (incoming.size()) > maximumWaitingFrames
               || (incomingBytes > maximumWaitingBytes && incoming.size() > 1))
        {
            incomingBytes -= incoming.front().getRawDataSize();
            incoming.pop_front();
            ++dropped;
        }

        pendingFrames += 1 - dropped;
    }

    if (dropped > 0)
        droppedFrames += dropped;

    notify();
}

void SysexInDispatcher::setListener (juce::MessageListener* newListener)
{
    const juce::ScopedLock scoped (listenerLock);
    listener = newListener;
}

// Runs on "MidiInDispatcher". The wait is only an idle time-out: every added frame and every handled
// batch wakes the thread.
void SysexInDispatcher::run()
{
    while (! threadShouldExit())
    {
        wait (idleWaitMs);

        if (threadShouldExit())
            break;

        dispatchPendingFrames();
    }
}

void SysexInDispatcher::dispatchPendingFrames()
{
    {
        const juce::ScopedLock scoped (handledReturn->lock);

        if (handledReturn->inFlight)
            return;
    }

    auto batch = std::make_unique<RawMidiMessages>();

    {
        const juce::ScopedLock scoped (bufferLock);
        batch->messages.reserve (incoming.size());

        // Moved by construction: this JUCE version's MidiMessage leaks its data on move assignment.
        for (auto& frame : incoming)
            batch->messages.push_back (std::move (frame));

        incoming.clear();
        incomingBytes = 0;
    }

    const auto count = static_cast<int> (batch->messages.size());

    if (count == 0)
        return;

    logDrops();

    batch->handledReturn = handledReturn;

    {
        const juce::ScopedLock scoped (handledReturn->lock);
        handledReturn->inFlight = true;
    }

    {
        // Held while posting so that a listener cleared by setListener gets nothing afterwards. A batch
        // not posted is freed below, which ends its flight.
        const juce::ScopedLock scoped (listenerLock);

        if (listener != nullptr)
            listener->postMessage (batch.release());
    }

    // Counted down only once the frames are in the queue, so a pending query never misses them.
    pendingFrames -= count;
}

// "MidiInDispatcher". One line when frames start to be dropped and one with their count when a batch
// comes without new drops, however long the flood.
void SysexInDispatcher::logDrops()
{
    const auto total = droppedFrames.load();

    if (total != dropsSeen)
    {
        if (! dropping)
        {
            juce::Logger::writeToLog ("MIDI: the program is busy; the oldest of the device's frames waiting for it are dropped beyond "
                                      + juce::String (maximumWaitingFrames) + " frames or " + juce::String (maximumWaitingBytes) + " bytes");
            dropsBeforeEpisode = dropsSeen;
            dropping = true;
        }

        dropsSeen = total;
        return;
    }

    if (dropping)
    {
        juce::Logger::writeToLog ("MIDI: " + juce::String (total - dropsBeforeEpisode) + " of the device's frames were dropped while the program was busy ("
                                  + juce::String (total) + " since the start)");
        dropping = false;
    }
}
