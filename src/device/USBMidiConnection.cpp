/*
 * Finds a known product by trying pairs of MIDI input and output ports: the scan timer queues
 * discovery requests one product at a time, and a matching reply, read in handleMessage, fixes the
 * product id. An identity reply connects the device here; a command-protocol reply goes to the
 * application, which may accept it through acceptDevice. Once connected, frames of that product
 * pass through the dispatcher to the listener, and outgoing frames wait in midiSendQueue for the
 * "MidiTx" thread. midiSendLock guards that queue and the output port. The watchdog begins a new
 * scan when neither a scan nor a connection is under way.
 */
#include "device/USBMidiConnection.h"

#include "device/CommandProtocolMessages.h"
#include "device/SysexHelpers.h"
#include "device/ThreadEnding.h"

#include "products/ApplicationSpecificProductDefinitions.h"
#include "products/ProductDefinitions.h"

namespace
{
// Built on the first call and kept until the program ends, so the definition pointers looked up in
// it need no owner.
const productDefinitions::ProductTable& productTable()
{
    static const productDefinitions::ProductTable table (ProductDefinitions::productsDefinitions());
    return table;
}

// The header of a frame of the maker's, read without unpacking the payload. A SysEx message too short
// for it is worth a log line; anything else that fails is simply not ours.
std::optional<SysexHelpers::FrameHeader> readOwnHeader (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();

    // Without this an empty message would reach the data[0] test below, and a negative size would
    // turn into a huge size_t.
    if (size <= 0)
        return std::nullopt;

    auto header = SysexHelpers::readHeader (data, static_cast<size_t> (size));

    if (! header && data[0] == SysexHelpers::sysexStart && size < SysexHelpers::headerSize)
        juce::Logger::writeToLog ("MIDI: dropped a SysEx frame of " + juce::String (size) + " bytes, too short for its header");

    return header;
}
} // namespace

USBMidiConnection::USBMidiConnection (MidiPortBackend& portBackend, Timing timingToUse)
    : juce::Thread ("MidiTx")
    , backend (portBackend)
    , timing (timingToUse)
{
    countPorts();
    previousNumInputDevices = numInputDevices;
    previousNumOutputDevices = numOutputDevices;
    dispatcher.startThread();
}

// The timers stop first so that no tick reopens a port. The input closes before the queue is
// emptied, and the output goes last, once the sender that uses it has ended.
USBMidiConnection::~USBMidiConnection()
{
    stopTimer (scanTimerId);
    stopTimer (watchdogTimerId);
    stopTimer (deviceCheckTimerId);

    threadending::askToEndAndWait (dispatcher, stopBeforeNextPortMs);
    closeInput();
    clearSendQueue();
    stopSender (senderStopOnDestructionMs);
    closeOutput();
}

//==============================================================================
juce::Array<juce::uint8> USBMidiConnection::makeDiscoveryRequest (int midiId, const framework::serializer::SerializerGeneric& versionRequest)
{
    return makeDiscoveryRequest (productTable().findFirst (midiId), midiId, versionRequest);
}

// Gives an empty array when there is no definition, the id does not fit 16 bits, or the product
// uses neither kind of discovery. Identity discovery wins when a definition has both flags.
juce::Array<juce::uint8> USBMidiConnection::makeDiscoveryRequest (const productDefinitions::ProductDefinition* definition,
                                                                  int midiId,
                                                                  const framework::serializer::SerializerGeneric& versionRequest)
{
    juce::Array<juce::uint8> request;

    if (definition == nullptr || ! juce::isPositiveAndBelow (midiId, 0x10000))
        return request;

    const auto productId = static_cast<juce::uint16> (midiId);

    if (definition->usesIdentityDiscovery)
    {
        // The call turns request itself into the frame, so the returned copy is not needed. With
        // no payload that frame is 8 bytes: the 7-byte header and F7.
        SysexHelpers::addSysexHeaderAndPackData (productId, identityRequestCommand, request);
    }
    else if (definition->usesCommandProtocol)
    {
        const auto bytes = versionRequest.getUsedBytes();
        request.addArray (bytes.data(), static_cast<int> (bytes.size()));
        SysexHelpers::addSysexHeaderAndPackData (productId, commandProtocolCommand, request);
    }

    return request;
}

// A product the table lacks is added all the same, only without a name or protocol flags from it.
// Order matters: the scan asks the products in the order they were added here.
void USBMidiConnection::addKnownProduct (juce::uint16 productId, const juce::Array<juce::uint8>& discoveryRequest, int)
{
    KnownProduct product;
    product.productId = productId;
    product.discoveryRequest = discoveryRequest;

    if (const auto* definition = productTable().findLast (productId))
    {
        product.name = juce::String::fromUTF8 (definition->displayName.c_str());
        product.usesIdentityDiscovery = definition->usesIdentityDiscovery;
        product.usesCommandProtocol = definition->usesCommandProtocol;
    }

    knownProducts.push_back (std::move (product));
}

void USBMidiConnection::addApplicationProducts (const framework::serializer::SerializerGeneric& versionRequest)
{
    for (const auto midiId : ApplicationSpecificProductDefinitions::getMidiIdsForApplication())
    {
        const auto request = makeDiscoveryRequest (midiId, versionRequest);

        if (! request.isEmpty())
            addKnownProduct (midiId, request, request.size());
    }
}

// Two paths lead to the listener: connect and disconnect messages are posted from here, batches of
// device frames by the dispatcher.
void USBMidiConnection::setListener (juce::MessageListener* newListener)
{
    listener = newListener;
    dispatcher.setListener (newListener);
}

// A positive interval in timing overrides every product. Otherwise the product's own counts,
// raised to at least 1 ms, and the default serves ids without a definition.
int USBMidiConnection::discoveryIntervalFor (juce::uint16 productId) const
{
    if (timing.discoveryIntervalMs > 0)
        return timing.discoveryIntervalMs;

    if (const auto* definition = productTable().findFirst (productId))
        return juce::jmax (1, definition->discoveryIntervalMs);

    return defaultDiscoveryIntervalMs;
}

// The lock is re-entrant, so callers that already hold midiSendLock may call this too.
bool USBMidiConnection::hasOpenOutput() const
{
    const juce::ScopedLock scoped (midiSendLock);
    return midiOutput != nullptr;
}

//==============================================================================
void USBMidiConnection::startScanning()
{
    // A refused device leaves the flag set with no product: the scan must hear the discovery replies,
    // or content that came to know the device would never serve it.
    if (connectedProductId.load() == noProduct)
        connected = false;

    countPorts();

    // The last product with a port of its name decides which ports open.
    const auto inputNames = backend.getInputNames();
    // The lookups below ignore case. Each match opens its port in place of the one before, and a
    // product without a name is passed over.
    const auto outputNames = backend.getOutputNames();

    for (const auto& product : knownProducts)
        if (const auto i = inputNames.indexOf (product.name, true); product.name.isNotEmpty() && i >= 0)
            openInputDevice (i);

    for (const auto& product : knownProducts)
        if (const auto i = outputNames.indexOf (product.name, true); product.name.isNotEmpty() && i >= 0)
            openOutputDevice (i);

    if (midiInput != nullptr && hasOpenOutput())
    {
        // Begins with the product the input port is named after, so the likeliest one is asked
        // first. The round then runs to the end of the list: with five products and a match at 3,
        // this pair is asked for 3 and 4. The comparison here heeds case, unlike the lookup above,
        // so a name that differs only in case starts at 0.
        nextKnownProductIndex = 0;

        for (size_t i = 0; i < knownProducts.size(); ++i)
        {
            if (knownProducts[i].name == inputDeviceName)
            {
                nextKnownProductIndex = static_cast<int> (i);
                break;
            }
        }

        requestResponseFromNextKnownProduct();
        startThread();
        scanning = true;
    }
    else
    {
        // No complete pair was found by name, so ports are tried by number. An output already
        // opened by name is kept, as is an input, and each index ends one past the last port
        // tried, which is where scanTick goes on.
        nextOutputIndex = 0;
        nextInputIndex = 0;

        if (numInputDevices > 0 && numOutputDevices > 0)
        {
            while (! hasOpenOutput() && nextOutputIndex < numOutputDevices)
                openOutputDevice (nextOutputIndex++);

            if (hasOpenOutput())
                while (midiInput == nullptr && nextInputIndex < numInputDevices)
                    openInputDevice (nextInputIndex++);

            if (midiInput != nullptr && hasOpenOutput())
            {
                requestResponseFromNextKnownProduct();
                startThread();
                scanning = true;
            }
        }
    }

    // Restarted even when no pair opened: scanning is then still false, and the watchdog is what
    // tries again one interval later.
    restartWatchdog();
}

// Asks one product on the open pair and moves the index on. After the last one the index wraps and
// allKnownProductsAsked tells the next scanTick to change ports: with three products, asking
// number 2 makes the index 3, which becomes 0.
void USBMidiConnection::requestResponseFromNextKnownProduct()
{
    if (knownProducts.empty())
        return;

    if (! juce::isPositiveAndBelow (nextKnownProductIndex, static_cast<int> (knownProducts.size())))
        nextKnownProductIndex = 0;

    const auto& product = knownProducts[static_cast<size_t> (nextKnownProductIndex++)];

    // The time until the next tick is the time this product has to answer.
    stopTimer (scanTimerId);
    startTimer (scanTimerId, discoveryIntervalFor (product.productId));

    // Ports of different names are not taken for one device: nothing is sent, and the round counts
    // as done, so the next tick moves to another pair.
    if (outputDeviceName != inputDeviceName)
    {
        nextKnownProductIndex = 0;
        allKnownProductsAsked = true;
    }
    else if (! product.discoveryRequest.isEmpty())
    {
        const juce::ScopedLock scoped (midiSendLock);
        midiSendQueue.emplace_back (product.discoveryRequest.getRawDataPointer(), product.discoveryRequest.size());
    }

    if (nextKnownProductIndex == static_cast<int> (knownProducts.size()))
    {
        nextKnownProductIndex = 0;
        allKnownProductsAsked = true;
    }

    sendEvent.signal();
}

// JUCE calls this on the message thread, as it does handleMessage, so a tick and a discovery reply
// never change the scan state at the same time.
void USBMidiConnection::timerCallback (int timerId)
{
    switch (timerId)
    {
        case scanTimerId:
            scanTick();
            break;
        case watchdogTimerId:
            watchdogTick();
            break;
        case deviceCheckTimerId:
            checkChangeInMidiDevices();
            break;
        default:
            break;
    }
}

void USBMidiConnection::scanTick()
{
    // Accepting a device does not stop the scan timer, so while connected this check is what
    // notices that a port has come or gone.
    checkChangeInMidiDevices();

    if (! scanning)
        return;

    // A forwarded reply the application has not seen yet may still make the device connected.
    if (dispatcher.hasPendingFrames())
        return;

    if (! allKnownProductsAsked)
    {
        requestResponseFromNextKnownProduct();
        return;
    }

    // Every input is tried with one output before the next output is opened. With two outputs and
    // three inputs that all open, a scan by number goes (0,0), (0,1), (0,2), (1,0), (1,1), (1,2),
    // output first.
    scanning = false;
    allKnownProductsAsked = false;
    serialNumberReceived = false;

    if (nextInputIndex < numInputDevices)
    {
        openNextMidiInputDevice();
    }
    else if (nextOutputIndex < numOutputDevices)
    {
        openNextMidiOutputDevice();
        nextInputIndex = 0;
        openNextMidiInputDevice();
    }
    else
    {
        // Every pair was tried; the watchdog starts over.
        return;
    }

    requestResponseFromNextKnownProduct();
    scanning = true;
}

// Acts only when the scan has run out of pairs or never got one. Closing everything first also
// resets the port indices, so the new scan starts from the beginning.
void USBMidiConnection::watchdogTick()
{
    if (connected || scanning)
        return;

    disconnect();
    stopTimer (deviceCheckTimerId);

    if (! knownProducts.empty() && ! scanning)
        startScanning();
}

// Each call makes the last counts the previous ones, so a comparison is against whichever call
// came before it, including the one in startScanning.
void USBMidiConnection::countPorts()
{
    previousNumInputDevices = numInputDevices;
    previousNumOutputDevices = numOutputDevices;
    numInputDevices = backend.getInputNames().size();
    numOutputDevices = backend.getOutputNames().size();
}

void USBMidiConnection::checkChangeInMidiDevices()
{
    countPorts();

    // Counts are compared, not names. A disconnect the device itself reported takes the same path
    // although its ports are still there.
    if (numInputDevices == previousNumInputDevices && numOutputDevices == previousNumOutputDevices && ! deviceReportedDisconnect)
        return;

    stopTimer (deviceCheckTimerId);
    // Kept before the flag is cleared, because the disconnect message is posted only after the
    // ports are closed.
    const bool wasConnected = connected;

    nextOutputIndex = 0;
    nextKnownProductIndex = 0;
    connected = false;
    scanning = false;
    allKnownProductsAsked = false;
    deviceReportedDisconnect = false;

    // Gives the scan started below a full watchdog interval before the watchdog looks at it.
    restartWatchdog();
    closeInput();
    closeOutput();
    serialNumberReceived = false;

    if (wasConnected && listener != nullptr)
        listener->postMessage (new MidiDeviceDisconnectMessage());

    sendEvent.reset();
    clearSendQueue();
    nextOutputIndex = 0;
    nextInputIndex = 0;

    // With no input or no output there is nothing to pair; the restarted watchdog takes it up
    // again later.
    if (numInputDevices > 0 && numOutputDevices > 0)
        startScanning();
}

void USBMidiConnection::restartWatchdog()
{
    stopTimer (watchdogTimerId);
    startTimer (watchdogTimerId, timing.watchdogIntervalMs);
}

//==============================================================================
void USBMidiConnection::openNextMidiInputDevice()
{
    // The sender is stopped while the input changes and started again at the end, with an empty
    // queue. Ports that fail to open are skipped, so midiInput may still be null afterwards if
    // none was left.
    clearSendQueue();
    stopSender (stopBeforeNextPortMs);
    closeInput();

    while (midiInput == nullptr && nextInputIndex < numInputDevices)
        openInputDevice (nextInputIndex++);

    // stopSender signals this event to wake the thread, which may have left without using the
    // signal up. The reset keeps the restarted thread from waking for nothing.
    sendEvent.reset();
    startThread();
}

void USBMidiConnection::openNextMidiOutputDevice()
{
    threadending::askToEndAndWait (dispatcher, stopBeforeNextPortMs);

    {
        // closeOutput and openOutputDevice take the same re-entrant lock again. Holding it around
        // both means the sender cannot run between the old port and the new one.
        const juce::ScopedLock scoped (midiSendLock);
        closeOutput();

        while (midiOutput == nullptr && nextOutputIndex < numOutputDevices)
            openOutputDevice (nextOutputIndex++);
    }

    dispatcher.startThread();
}

void USBMidiConnection::openInputDevice (int index)
{
    // A request queued for the pair the scan leaves is no question for the next one.
    clearSendQueue();
    // Must come before the name and the number change: once it returns, no callback of the old
    // input can post a frame under the new opening's number.
    closeInput();

    const auto names = backend.getInputNames();
    inputDeviceName = juce::isPositiveAndBelow (index, names.size()) ? names[index] : juce::String();

    // Raised before the port is opened, so the first frame already carries the new number.
    // closeInput raised it as well: from 4 it went to 5 there and becomes 6 here, and replies
    // marked 4 are discarded in handleDiscoveryReply.
    ++inputOpening;
    midiInput = backend.openInput (index, *this);

    if (midiInput != nullptr)
        midiInput->start();
}

void USBMidiConnection::openOutputDevice (int index)
{
    const auto names = backend.getOutputNames();
    outputDeviceName = juce::isPositiveAndBelow (index, names.size()) ? names[index] : juce::String();

    // Emptied with the same hold of the lock that changes the output: a discovery request that has not
    // left yet, however long the sender was held up, never leaves through another port.
    const juce::ScopedLock scoped (midiSendLock);
    midiSendQueue.clear();
    // Released before the new port is opened; the assignment alone would open the new one while
    // the old one was still held.
    midiOutput.reset();
    midiOutput = backend.openOutput (index);
}

void USBMidiConnection::closeInput()
{
    // Once stop returns no callback for this input runs.
    if (midiInput != nullptr)
        midiInput->stop();

    midiInput.reset();
    // Replies from the closed input may still be in the message queue; the new number makes
    // handleDiscoveryReply ignore them.
    ++inputOpening;
}

void USBMidiConnection::closeOutput()
{
    // The sender holds this lock while it sends, so closing waits for the frame on its way and
    // never pulls the port from under it.
    const juce::ScopedLock scoped (midiSendLock);
    midiOutput.reset();
}

void USBMidiConnection::clearSendQueue()
{
    const juce::ScopedLock scoped (midiSendLock);
    midiSendQueue.clear();
}

void USBMidiConnection::stopSender (int usualMs)
{
    // The flag must be set before the signal: a thread woken without it would go back to waiting.
    // The signal is needed because the sender waits on sendEvent, which the thread's own notify
    // does not wake.
    signalThreadShouldExit();
    sendEvent.signal();
    threadending::askToEndAndWait (*this, usualMs);
}

//==============================================================================
void USBMidiConnection::disconnect()
{
    // The sender goes first and checks for its end before each frame, so what is still queued is
    // not sent; it is cleared below. The connected flag is left as it is, and noProduct is what
    // then keeps frames from being sent.
    stopSender (senderStopOnDisconnectMs);
    closeInput();
    closeOutput();
    nextOutputIndex = 0;
    nextInputIndex = 0;
    clearSendQueue();
    nextKnownProductIndex = 0;
    connectedProductId = noProduct;
    connectedIdentityDiscovery = false;
    connectedCommandProtocol = false;
}

// Passing -1 means the product whose reply was taken last; if there is none, -1 comes back and
// nothing changes. Any other id is returned as given, while the protocol flags follow
// connectedProductId.
int USBMidiConnection::acceptDevice (int productId)
{
    auto used = productId;

    if (productId == -1)
    {
        const auto answered = connectedProductId.load();

        if (answered == noProduct)
            return -1;

        used = answered;
    }

    scanning = false;
    connected = true;

    const auto id = connectedProductId.load();

    for (const auto& product : knownProducts)
    {
        if (product.productId == id)
        {
            connectedIdentityDiscovery = product.usesIdentityDiscovery;
            connectedCommandProtocol = product.usesCommandProtocol;
            break;
        }
    }

    return used;
}

void USBMidiConnection::setSerialNumberReceived()
{
    serialNumberReceived = true;
}

// Only notes the report. The next checkChangeInMidiDevices, run by the scan or the device-check
// timer, closes the ports and informs the listener.
void USBMidiConnection::setDeviceReportedDisconnect()
{
    deviceReportedDisconnect = true;
}

// Stops the scan and the watchdog, which would otherwise soon find the same device again. Only the
// device-check timer is left, so scanning resumes when the number of ports changes, the device has
// reported a disconnect, or startScanningIfIdle is called.
void USBMidiConnection::refuseDevice()
{
    scanning = false;
    disconnect();
    stopTimer (scanTimerId);
    stopTimer (watchdogTimerId);
    startTimer (deviceCheckTimerId, timing.deviceCheckIntervalMs);
}

void USBMidiConnection::startScanningIfIdle()
{
    stopTimer (deviceCheckTimerId);

    if (! knownProducts.empty() && ! scanning)
        startScanning();
}

//==============================================================================
void USBMidiConnection::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // Before anything is copied or unpacked; the frames after it are read as usual.
    if (message.getRawDataSize() > SysexHelpers::maximumFrameBytes)
    {
        // The bound works out to 7 + 131072 + 18725 + 1 = 149805 bytes, so 149806 is the first
        // size dropped.
        dropOversizedFrame (message.getRawDataSize());
        return;
    }

    const auto frame = readOwnHeader (message);

    if (! frame)
        return;

    if (! connected)
    {
        // Before a connection, frames go to the message thread through this object's own queue,
        // marked with the opening they came through. The scan state is then changed in
        // handleDiscoveryReply and not on the input's thread.
        postMessage (new RawMidiMessage (message, inputOpening.load()));
        return;
    }

    if (frame->productId == connectedProductId.load())
        dispatcher.addMidiMessage (message);
}

// The backend's input thread. One log line for each opening of the input; every frame is counted.
void USBMidiConnection::dropOversizedFrame (int size)
{
    ++oversizedFrames;

    // exchange stores the current number and returns the one logged before, so only the first
    // oversized frame of an opening finds a difference.
    if (const auto opening = inputOpening.load(); oversizeLoggedOpening.exchange (opening) != opening)
        juce::Logger::writeToLog ("MIDI: dropped a SysEx frame of " + juce::String (size) + " bytes, longer than the "
                                  + juce::String (SysexHelpers::maximumFrameBytes) + " a device may send; later ones on this port are only counted");
}

void USBMidiConnection::handleMessage (const juce::Message& message)
{
    if (const auto* raw = dynamic_cast<const RawMidiMessage*> (&message))
        handleDiscoveryReply (*raw);
}

void USBMidiConnection::handleDiscoveryReply (const RawMidiMessage& raw)
{
    // A reply that came through an input closed since belongs to a pair the scan has left: taking it
    // would serve the device on ports it does not answer on.
    if (raw.inputOpening != inputOpening.load())
        return;

    const auto& message = raw.message;
    // A negative size is raised to 0 before the cast, which would otherwise make it huge;
    // readFrame then returns nothing.
    const auto frame = SysexHelpers::readFrame (message.getRawData(), static_cast<size_t> (juce::jmax (0, message.getRawDataSize())));

    if (! frame)
        return;

    // A reply posted before the device was accepted (or refused) may arrive late; it must not switch
    // the product being served.
    if (connected && frame->productId != connectedProductId.load())
        return;

    connectedIdentityDiscovery = false;
    connectedCommandProtocol = false;

    const auto product = std::find_if (knownProducts.begin(), knownProducts.end(), [&] (const KnownProduct& p)
                                       { return p.productId == frame->productId; });

    if (product == knownProducts.end())
        return;

    connectedProductId = product->productId;
    connectedIdentityDiscovery = product->usesIdentityDiscovery;
    connectedCommandProtocol = product->usesCommandProtocol;

    if (product->usesIdentityDiscovery)
    {
        if (frame->command == identityReplyCommand)
        {
            // The firmware word, little-endian; bytes the reply lacks count as 0.
            juce::uint32 firmware = 0;

            // The first byte is the lowest: 01 02 00 00 gives 0x0201, which is 513. Bytes after
            // the fourth are ignored.
            for (int i = 0; i < juce::jmin (4, frame->payload.size()); ++i)
                firmware |= static_cast<juce::uint32> (frame->payload[i]) << (8 * i);

            // Must be tested before connected is set below. A second identity reply then finds the
            // flag set and announces nothing.
            if (listener != nullptr && ! connected)
                listener->postMessage (new MidiDeviceConnectedMessage (product->productId, static_cast<int> (firmware)));

            scanning = false;
            connected = true;
        }
        else if (connected)
        {
            // A frame that arrived just before the connection was made came by the discovery path;
            // it is handed on here so that it is not lost.
            dispatcher.addMidiMessage (message);
        }

        return;
    }

    // A command-protocol reply goes to the application, which accepts the device from its version.
    if (product->usesCommandProtocol)
        dispatcher.addMidiMessage (message);
}

//==============================================================================
void USBMidiConnection::prepareAndSendSysexData (juce::uint8 command, juce::Array<juce::uint8>& payload)
{
    // Read once, so the test and the frame use the same id even if another thread changes it in
    // between.
    const auto productId = connectedProductId.load();

    // After a refused device the flag stays set without a product: nothing may go out then.
    if (! connected || productId == noProduct)
        return;

    // The caller's payload is replaced by the finished frame, so it cannot be passed in again as a
    // payload.
    SysexHelpers::addSysexHeaderAndPackData (productId, command, payload);
    queueFrame (juce::MidiMessage (payload.getRawDataPointer(), payload.size()));
}

void USBMidiConnection::sendPreparedSysexData (juce::MemoryBlock& frame)
{
    const auto productId = connectedProductId.load();

    if (! connected || productId == noProduct)
        return;

    // Six bytes is the least that holds positions 4 and 5, which are written next.
    if (frame.getSize() < 6)
    {
        juce::Logger::writeToLog ("MIDI: dropped a prepared frame of " + juce::String (frame.getSize()) + " bytes");
        return;
    }

    // The frame may have been prepared without knowing the connected product, so its id is written
    // into the caller's block, high byte first: 0x1234 puts 0x12 at 4 and 0x34 at 5.
    frame[4] = static_cast<char> (productId >> 8);
    frame[5] = static_cast<char> (productId & 0xFF);
    queueFrame (juce::MidiMessage (frame.getData(), static_cast<int> (frame.getSize())));
}

void USBMidiConnection::sendPreparedSysexData (juce::Array<juce::MemoryBlock>& frames)
{
    const auto productId = connectedProductId.load();

    if (! connected || productId == noProduct)
        return;

    // Collected first so that the list goes out whole or not at all: one frame that is too short
    // ends the call before anything is queued, though the blocks before it already carry the new
    // id.
    std::vector<juce::MidiMessage> messages;

    for (auto& frame : frames)
    {
        if (frame.getSize() < 6)
        {
            juce::Logger::writeToLog ("MIDI: dropped " + juce::String (frames.size()) + " prepared frames, one of " + juce::String (frame.getSize()) + " bytes");
            return;
        }

        frame[4] = static_cast<char> (productId >> 8);
        frame[5] = static_cast<char> (productId & 0xFF);
        messages.emplace_back (frame.getData(), static_cast<int> (frame.getSize()));
    }

    {
        // One hold of the lock for the whole list keeps frames queued by other threads from
        // landing between these. A single signal is enough, since the sender empties the queue.
        const juce::ScopedLock scoped (midiSendLock);
        for (auto& message : messages)
            midiSendQueue.push_back (std::move (message));
    }

    sendEvent.signal();
}

void USBMidiConnection::queueFrame (juce::MidiMessage frame)
{
    {
        const juce::ScopedLock scoped (midiSendLock);
        midiSendQueue.push_back (std::move (frame));
    }

    // Signalled after the lock is released, so the woken sender does not run straight into it.
    sendEvent.signal();
}

// "MidiTx". The lock is held for one frame at a time: a stop is answered within one frame's wire
// time, and a frame queued meanwhile waits for no more than that to be queued.
void USBMidiConnection::run()
{
    while (! threadShouldExit())
    {
        // A time-out is no failure: it lets pollStatus run while nothing is being sent. Frames are
        // sent only after a signal, so whoever queues one must signal.
        const bool signalled = sendEvent.wait (timing.senderWaitMs);

        if (threadShouldExit())
            break;

        if (signalled)
            sendQueuedFrames();

        pollStatus();
    }
}

// "MidiTx". Without an output the frames wait for a later signal.
void USBMidiConnection::sendQueuedFrames()
{
    while (! threadShouldExit())
    {
        // Taken anew for each frame and held during send, so neither the port nor the front of the
        // queue can go away meanwhile.
        const juce::ScopedLock scoped (midiSendLock);

        if (midiSendQueue.empty() || midiOutput == nullptr)
            return;

        midiOutput->send (midiSendQueue.front());
        // pop_front destroys in place: the queue never move-assigns a MidiMessage, whose move
        // assignment leaks its heap data in this JUCE version.
        midiSendQueue.pop_front();
    }
}

// "MidiTx". The two polls alternate, each slot one poll interval after the last; 0x09 only once the
// serial number is known.
void USBMidiConnection::pollStatus()
{
    if (! connected || connectedCommandProtocol)
        return;

    const auto now = juce::Time::getMillisecondCounter();

    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    if (now - lastPollTimeMs <= static_cast<juce::uint32> (timing.pollIntervalMs))
        return;

    // Set before the choice below, so a slot counts as used even when nothing is sent in it. Until
    // the serial number is known, the other poll therefore goes out only in every second slot.
    lastPollTimeMs = now;

    if (nextPollIsCommand9)
    {
        if (serialNumberReceived)
        {
            // Two bytes have their top bit set, so packing gives 18 01 7F 7F 7F and a frame of 7 +
            // 5 + 1 = 13 bytes.
            juce::Array<juce::uint8> payload { 0x01, 0x7F, 0xFF, 0xFF };
            prepareAndSendSysexData (serialNumberPollCommand, payload);
        }

        nextPollIsCommand9 = false;
    }
    else
    {
        juce::Array<juce::uint8> payload;
        // Only queues the frame and signals; the next pass of run, on this same thread, sends it.
        prepareAndSendSysexData (statusPollCommand, payload);
        nextPollIsCommand9 = true;
    }
}
