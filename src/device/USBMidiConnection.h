// The one object between the MIDI ports and the rest of the program: it finds a known device on the
// ports, reports it found and lost, hands its SysEx frames to the input dispatcher and sends every
// outgoing frame from its own thread, which also polls the status of devices without the command
// protocol.
#pragma once

#include "device/MidiConnectionMessages.h"
#include "device/MidiPortBackend.h"
#include "device/SysexInDispatcher.h"

#include "framework/serializer/SerializerGeneric.h"

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

namespace productDefinitions
{
struct ProductDefinition;
}

// The connection's periods in milliseconds; tests shorten them.
struct MidiConnectionTiming
{
    int watchdogIntervalMs = 2000;
    int deviceCheckIntervalMs = 1000;
    int pollIntervalMs = 500;
    // The longest "MidiTx" sleeps without a frame to send.
    int senderWaitMs = 100;
    // 0: each product's own discovery interval from the product table.
    int discoveryIntervalMs = 0;
};

/*  Discovery walks the port pairs output by output and, within an output, input by input; on a pair
    whose names agree it sends each known product's discovery request in turn, one discovery interval
    apart (scan timer). A watchdog starts the walk over when it ran out; every scan tick, and the device
    check timer while the application has refused a device, counts the ports and resets the connection
    when the count changed or the device announced that it goes away.

    Everything here runs on the message thread except handleIncomingMidiMessage (the backend's input
    thread), run ("MidiTx") and the two send operations (any thread). The flags and the connected
    product id are atomics because those threads read them. midiSendLock guards the send queue and the
    output: "MidiTx" holds it while it sends one frame, so no frame goes through a closed output, and
    checks between frames whether it is asked to stop. No thread here is ever stopped by force. */
class USBMidiConnection : public juce::MidiInputCallback
    , public juce::MultiTimer
    , public juce::Thread
    , public juce::MessageListener
{
public:
    struct KnownProduct
    {
        juce::uint16 productId = 0;
        juce::Array<juce::uint8> discoveryRequest; // the whole SysEx frame
        juce::String name; // matched against port names
        bool usesIdentityDiscovery = false;
        bool usesCommandProtocol = false;
    };

    using Timing = MidiConnectionTiming;

    static constexpr int scanTimerId = 1;
    static constexpr int watchdogTimerId = 2;
    static constexpr int deviceCheckTimerId = 3;
    static constexpr int defaultDiscoveryIntervalMs = 10;
    static constexpr juce::uint16 noProduct = 0xFFFF;

    static constexpr juce::uint8 identityRequestCommand = 0x03;
    static constexpr juce::uint8 identityReplyCommand = 0x04;
    static constexpr juce::uint8 statusPollCommand = 0x05;
    static constexpr juce::uint8 serialNumberPollCommand = 0x09;
    static constexpr juce::uint8 commandProtocolCommand = 0x68;

    // Counts the ports and starts the input dispatcher's thread. The backend must outlive the connection.
    explicit USBMidiConnection (MidiPortBackend& backend, Timing timing = {});
    ~USBMidiConnection() override;

    //==============================================================================
    // The discovery request of a product, by the first product definition with that id: the identity
    // request, the version request framed as 0x68, or nothing (empty) when it is found neither way.
    static juce::Array<juce::uint8> makeDiscoveryRequest (int midiId, const framework::serializer::SerializerGeneric& versionRequest);
    // The same by the given definition (null: nothing).
    static juce::Array<juce::uint8> makeDiscoveryRequest (const productDefinitions::ProductDefinition* definition,
                                                          int midiId,
                                                          const framework::serializer::SerializerGeneric& versionRequest);

    // Appends a product with a copy of the request and the display name and flags of the last product
    // definition with that id. The int has no effect.
    void addKnownProduct (juce::uint16 productId, const juce::Array<juce::uint8>& discoveryRequest, int unused = 0);

    // The application's products in its order, each with its discovery request; those without one
    // are left out, so they are never found.
    void addApplicationProducts (const framework::serializer::SerializerGeneric& versionRequest);

    // Receives the found and lost device messages (1 and 2), and the dispatcher's batches. Not owned.
    void setListener (juce::MessageListener* newListener);

    //==============================================================================
    // With no product connected (also after a refusal) the connected flag is cleared first.
    void startScanning();

    // Any thread. Only while a product is connected: frames the payload for it (the caller's array is
    // left holding the frame) and queues it for "MidiTx"; otherwise nothing is queued.
    void prepareAndSendSysexData (juce::uint8 command, juce::Array<juce::uint8>& payload);

    // Any thread. Only while a product is connected: writes its id into bytes 4 and 5 of the caller's
    // frame and queues a copy. A block under 6 bytes is dropped with a log line.
    void sendPreparedSysexData (juce::MemoryBlock& frame);
    // The same for frames that belong together (the pieces of one preset dump): all are queued at once,
    // so no status poll of the sender comes between them; none when one is under 6 bytes.
    void sendPreparedSysexData (juce::Array<juce::MemoryBlock>& frames);

    // Stops "MidiTx", closes both ports and forgets the product; the connected flag stays until the
    // next scan.
    void disconnect();

    //==============================================================================
    // The application accepts the found device: connected, no longer scanning, the product's flags
    // copied. productId -1 stands for the product that answered; returns the id used, or -1 without
    // changing anything when no product answered.
    int acceptDevice (int productId);

    // The device's serial number arrived: the 0x09 poll may go out.
    void setSerialNumberReceived();

    // The device announced that it goes away: the next device check resets the connection.
    void setDeviceReportedDisconnect();

    // The application will not serve the device (unknown product, unsupported protocol): the ports
    // close, scanning stops, and the device check runs every second until the ports change.
    void refuseDevice();

    // Content became usable, or new content arrived with no device connected.
    void startScanningIfIdle();

    //==============================================================================
    bool isConnected() const noexcept { return connected.load(); }
    bool isScanning() const noexcept { return scanning.load(); }
    juce::uint16 getConnectedProductId() const noexcept { return connectedProductId.load(); }
    bool connectedUsesCommandProtocol() const noexcept { return connectedCommandProtocol.load(); }
    bool connectedUsesIdentityDiscovery() const noexcept { return connectedIdentityDiscovery.load(); }
    const std::vector<KnownProduct>& getKnownProducts() const noexcept { return knownProducts; }
    juce::String getInputDeviceName() const { return inputDeviceName; }
    juce::String getOutputDeviceName() const { return outputDeviceName; }
    bool hasOpenInput() const noexcept { return midiInput != nullptr; }
    bool hasOpenOutput() const;
    SysexInDispatcher& getDispatcher() noexcept { return dispatcher; }
    // Frames dropped so far for being longer than SysexHelpers::maximumFrameBytes.
    int getNumOversizedFrames() const noexcept { return oversizedFrames.load(); }

    // The scan timer's period after asking that product.
    int discoveryIntervalFor (juce::uint16 productId) const;

    //==============================================================================
    // The backend's input thread.
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void timerCallback (int timerId) override;
    void handleMessage (const juce::Message& message) override;

private:
    void run() override;

    void requestResponseFromNextKnownProduct();
    void scanTick();
    void watchdogTick();
    void checkChangeInMidiDevices();
    void countPorts();
    void openNextMidiInputDevice();
    void openNextMidiOutputDevice();
    void openInputDevice (int index);
    void openOutputDevice (int index);
    void closeInput();
    void closeOutput();
    void clearSendQueue();
    void queueFrame (juce::MidiMessage frame);
    void sendQueuedFrames();
    void stopSender (int usualMs);
    void restartWatchdog();
    void handleDiscoveryReply (const RawMidiMessage& raw);
    void dropOversizedFrame (int size);
    void pollStatus();

    MidiPortBackend& backend;
    const Timing timing;

    SysexInDispatcher dispatcher;
    juce::MessageListener* listener = nullptr;
    std::vector<KnownProduct> knownProducts;

    std::atomic<juce::uint16> connectedProductId { noProduct };
    std::atomic<bool> connectedIdentityDiscovery { false };
    std::atomic<bool> connectedCommandProtocol { false };

    int numInputDevices = 0, numOutputDevices = 0;
    int previousNumInputDevices = 0, previousNumOutputDevices = 0;

    std::unique_ptr<MidiPortBackend::InputPort> midiInput;
    // Counts the openings of the input; the callback stamps what it posts with the current one.
    std::atomic<juce::uint32> inputOpening { 0 };
    std::atomic<int> oversizedFrames { 0 };
    // The opening of the input whose oversized frame was logged last.
    std::atomic<juce::uint32> oversizeLoggedOpening { ~juce::uint32 { 0 } };
    std::unique_ptr<MidiPortBackend::OutputPort> midiOutput;
    juce::String inputDeviceName, outputDeviceName;

    std::atomic<bool> connected { false };
    std::atomic<bool> scanning { false };
    bool allKnownProductsAsked = false;
    std::atomic<bool> deviceReportedDisconnect { false };
    std::atomic<bool> serialNumberReceived { false };

    int nextOutputIndex = 0, nextInputIndex = 0;
    int nextKnownProductIndex = 0;

    std::deque<juce::MidiMessage> midiSendQueue;
    juce::CriticalSection midiSendLock; // taken last (the lock order in CommandProtocolHandler.h)
    juce::WaitableEvent sendEvent;

    // "MidiTx" only.
    juce::uint32 lastPollTimeMs = 0;
    bool nextPollIsCommand9 = true;

    // How long the threads usually take to answer a stop; a longer answer is logged and waited for.
    static constexpr int senderStopOnDisconnectMs = 200;
    static constexpr int stopBeforeNextPortMs = 300;
    static constexpr int senderStopOnDestructionMs = 2000;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (USBMidiConnection)
};
