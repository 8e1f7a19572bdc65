// What the MIDI connection tests share: emulated devices on emulated ports, a stand-in for the
// application that accepts what the connection finds, and short periods.
#pragma once

#include "support/HexBytes.h"
#include "support/emulator/EmulatorMidiPortBackend.h"
#include "support/juce/RecordingMessageListener.h"

#include "device/CommandProtocolMessages.h"
#include "device/SysexHelpers.h"
#include "device/USBMidiConnection.h"

#include "framework/commandProtocol/Context.h"
#include "framework/commandProtocol/command/FixedMessages.h"
#include "products/ProductDefinitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace midiconnectiontest
{
using testsupport::bytesOf;
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;
using testsupport::EmulatorMidiPortBackend;
using testsupport::FrameBytes;
using testsupport::fromHex;
using testsupport::pumpUntil;
using testsupport::toHex;
namespace T = MessageType;

inline juce::String displayNameOf (int midiId)
{
    const productDefinitions::ProductTable table (ProductDefinitions::productsDefinitions());
    const auto* definition = table.findLast (midiId);
    return definition != nullptr ? juce::String (definition->displayName) : juce::String();
}

// A version request as the application builds it once, on a context of its own (session id 2).
inline std::shared_ptr<framework::serializer::SerializerGeneric> applicationVersionRequest()
{
    framework::commandProtocol::Context context;
    return framework::commandProtocol::command::VersionRequest (context).getSerialized();
}

/*  Plays the application's part on the message thread: accepts the device of a found message (1) and,
    for a command-protocol product, on its first 0x68 frame (the version answer, which the real
    application reads through its session). Keeps every message type and every frame the dispatcher
    delivered. */
class ApplicationStandIn : public juce::MessageListener
{
public:
    struct Found
    {
        int productId;
        int firmware;
    };

    void handleMessage (const juce::Message& message) override
    {
        types.push_back (getMessageType (message));

        if (auto* connected = dynamic_cast<const MidiDeviceConnectedMessage*> (&message))
        {
            found.push_back ({ connected->productId, connected->firmwareVersion });
            connection->acceptDevice (connected->productId);
        }
        else if (auto* batch = dynamic_cast<const RawMidiMessages*> (&message))
        {
            for (const auto& frame : batch->messages)
            {
                frames.push_back (bytesOf (frame));

                // A reply the walk's watchdog made stale (its product forgotten) accepts nothing.
                if (! connection->isConnected() && frame.getRawDataSize() > 6 && frame.getRawData()[6] == USBMidiConnection::commandProtocolCommand)
                    if (const auto id = connection->acceptDevice (-1); id >= 0)
                        found.push_back ({ id, -1 });
            }
        }
    }

    // Hears that connection and accepts what it finds.
    void listenTo (USBMidiConnection& link)
    {
        connection = &link;
        link.setListener (this);
    }

    void clear()
    {
        types.clear();
        found.clear();
        frames.clear();
    }

    int countOf (int type) const { return static_cast<int> (std::count (types.begin(), types.end(), type)); }

    // Frames delivered with that SysEx command byte.
    std::vector<FrameBytes> framesWithCommand (int command) const
    {
        std::vector<FrameBytes> matching;
        for (const auto& frame : frames)
            if (frame.size() > 6 && frame[6] == command)
                matching.push_back (frame);
        return matching;
    }

    USBMidiConnection* connection = nullptr;
    std::vector<int> types;
    std::vector<Found> found;
    std::vector<FrameBytes> frames;
};

class MidiConnectionFixture : public ::testing::Test
{
protected:
    static MidiConnectionTiming fastTiming()
    {
        MidiConnectionTiming timing;
        timing.watchdogIntervalMs = 120;
        timing.deviceCheckIntervalMs = 20;
        timing.pollIntervalMs = 15;
        timing.senderWaitMs = 5;
        timing.discoveryIntervalMs = 15;
        return timing;
    }

    void TearDown() override
    {
        if (connection != nullptr)
            connection->disconnect();
        connection.reset();
    }

    DeviceEmulator& addDevice (int productId)
    {
        const auto profile = DeviceProfile::fromProductTable (productId);
        EXPECT_TRUE (profile.has_value()) << productId;
        devices.push_back (std::make_unique<DeviceEmulator> (*profile));
        return *devices.back();
    }

    // A device of that product on a pair of ports named as the product.
    DeviceEmulator& plugIn (int productId)
    {
        auto& device = addDevice (productId);
        ports.addDevice (displayNameOf (productId), device);
        return device;
    }

    USBMidiConnection& makeConnection (const std::vector<int>& productIds, MidiConnectionTiming timing = fastTiming())
    {
        connection = std::make_unique<USBMidiConnection> (ports, timing);

        for (const auto id : productIds)
        {
            auto request = USBMidiConnection::makeDiscoveryRequest (id, *versionRequest);
            if (request.isEmpty()) // an id the table lacks: ask it the identity way
                request = identityRequestOf (id);
            connection->addKnownProduct (static_cast<juce::uint16> (id), request, request.size());
        }

        app.listenTo (*connection);
        return *connection;
    }

    static juce::Array<juce::uint8> identityRequestOf (int productId)
    {
        juce::Array<juce::uint8> frame;
        SysexHelpers::addSysexHeaderAndPackData (static_cast<juce::uint16> (productId), USBMidiConnection::identityRequestCommand, frame);
        return frame;
    }

    // Frames the device received with that command byte, as bytes.
    static std::vector<FrameBytes> receivedWithCommand (const DeviceEmulator& device, int command)
    {
        std::vector<FrameBytes> frames;
        for (const auto& frame : device.getReceived())
            if (frame.command == command)
                frames.push_back (frame.bytes);
        return frames;
    }

    bool waitUntilFound (int count = 1)
    {
        return pumpUntil ([&]
                          { return static_cast<int> (app.found.size()) >= count && connection->isConnected(); });
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const std::shared_ptr<framework::serializer::SerializerGeneric> versionRequest = applicationVersionRequest();
    std::vector<std::unique_ptr<DeviceEmulator>> devices;
    EmulatorMidiPortBackend ports;
    ApplicationStandIn app;
    std::unique_ptr<USBMidiConnection> connection;
};
} // namespace midiconnectiontest
