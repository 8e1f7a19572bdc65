// The started core with one emulated device of a product plugged in and connected, as the core's
// connection handling leaves it, and what the core sent it: SysEx payloads by command, marker frames
// that close what was queued before them, command-protocol ids the device received.
#pragma once

#include "support/app/ApplicationFixture.h"
#include "support/emulator/DeviceEmulator.h"
#include "support/emulator/DeviceProfile.h"

#include "device/SysexHelpers.h"
#include "products/ProductDefinitions.h"
#include "storage/EntityLookup.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace testsupport
{
class ConnectedDeviceFixture : public ApplicationFixture
{
protected:
    void SetUp() override
    {
        ApplicationFixture::SetUp();
        // The emulated devices never send every reply a device owes after connecting: the reply
        // watchdog must not put up its popup or close the gate in the middle of a test.
        options.periods.replyWatchdogMs = 600000;
    }

    void TearDown() override
    {
        ApplicationFixture::TearDown();
        ports.removePorts (portName);
        device.reset();
    }

    BriskoApplication& started()
    {
        auto& app = core();
        if (! initialised)
        {
            app.initialise();
            initialised = true;
        }
        return app;
    }

    // A lost command-protocol answer given up on, and the request resent, within tens of milliseconds:
    // for the tests that drop answers.
    void shortenResends()
    {
        options.protocol.responseTimeoutMs = 10;
        options.protocol.resendDelayMs = 20;
        options.protocol.maxResends = 2;
    }

    // The core started with an emulated device of that product plugged in and connected.
    BriskoApplication& connected (int midiId)
    {
        auto profile = DeviceProfile::fromProductTable (midiId);
        EXPECT_TRUE (profile.has_value()) << midiId;
        device = std::make_unique<DeviceEmulator> (*profile);
        const productDefinitions::ProductTable table (ProductDefinitions::productsDefinitions());
        portName = juce::String (table.findLast (midiId)->displayName);
        ports.addDevice (portName, *device);

        auto& app = started();

        // The content knows the product, so the core serves the device.
        BE_Product::Ptr product = new BE_Product();
        product->cmsId = table.findFirst (midiId)->cmsProductId;
        product->name = portName;
        dynamic_cast<appdatabase::LocalEntityIndex&> (*app.model().storage.cache).addProduct (product);

        // The session records the version request that discovery sends, as the core's connection
        // handling does.
        if (table.findFirst (midiId)->usesCommandProtocol)
            app.getCommandProtocolHandler()->onMessageSend (app.getVersionRequest().getSerialized());

        app.getMidiConnection()->startScanning();
        awaitConnection (app, midiId);
        app.setCurrentAndTargetValues (app.model().products.getCurrentProduct());
        return app;
    }

    // Accepts a command-protocol device once it answered, as the core's connection handling does, and
    // waits until the model is connected and, on a command-protocol device, its initial requests are
    // answered and the session is idle: no late answer overwrites what a test sets up. Then whatever the
    // walk queued before the device was found (other products' discovery requests, on a loaded machine
    // still on their way) has reached the device, so that it falls before any mark a test takes.
    void awaitConnection (BriskoApplication& app, int midiId)
    {
        auto& connection = *app.getMidiConnection();
        const productDefinitions::ProductTable table (ProductDefinitions::productsDefinitions());
        const bool commandProtocol = table.findFirst (midiId)->usesCommandProtocol;
        const auto answered = [this]
        { return views != nullptr ? views->count ("onMidiDeviceConnected") : 0; };
        const auto answeredBefore = answered();

        EXPECT_TRUE (pumpUntil ([&]
                                {
                                    if (commandProtocol && ! connection.isConnected() && connection.getConnectedProductId() == midiId)
                                        connection.acceptDevice (midiId);
                                    return connection.isConnected(); },
                                "the connection"));
        app.model().setConnected (true, midiId);

        if (commandProtocol)
            EXPECT_TRUE (pumpUntil ([&]
                                    { return answered() > answeredBefore && app.getCommandProtocolHandler()->getState() == CommandProtocolHandler::idle; },
                                    "the initial requests answered and the idle session"));

        if (connection.isConnected())
            flushToDevice (app);
    }

    // The device's ports go and come back; the core finds the device again.
    void replug (BriskoApplication& app, int midiId)
    {
        ports.removePorts (portName);
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! app.getMidiConnection()->isConnected() && ! app.model().connected.load(); },
                                "the disconnection"));
        ports.addDevice (portName, *device);
        app.getMidiConnection()->startScanningIfIdle();
        awaitConnection (app, midiId);
    }

    Product* productOf (int midiId)
    {
        for (auto* p : core().model().products.products)
            if (p->midiId == midiId)
                return p;
        return nullptr;
    }

    // The payloads of the frames of that SysEx command the core sent so far.
    std::vector<std::vector<int>> sentPayloads (int command)
    {
        std::vector<std::vector<int>> payloads;
        for (const auto& sent : ports.getSent())
            if (auto frame = SysexHelpers::readFrame (sent.bytes.data(), sent.bytes.size()); frame.has_value() && frame->command == command)
                payloads.emplace_back (frame->payload.begin(), frame->payload.end());
        return payloads;
    }

    // Queues a marker frame behind whatever the core queued and waits until it left: everything sent
    // before it has left too.
    void flushSends (BriskoApplication& app)
    {
        const auto markers = sentPayloads (markerCommand).size();
        juce::Array<juce::uint8> marker;
        app.getMidiConnection()->prepareAndSendSysexData (markerCommand, marker);
        ASSERT_TRUE (pumpUntil ([&]
                                { return sentPayloads (markerCommand).size() > markers; },
                                "the marker frame"));
    }

    // Waits until a marker frame sent now has reached the device: whatever the core sent before it
    // has reached it too.
    void flushToDevice (BriskoApplication& app)
    {
        const auto markers = [this]
        {
            int n = 0;
            for (const auto& f : device->getReceived())
                n += f.command == markerCommand ? 1 : 0;
            return n;
        };
        const auto before = markers();
        juce::Array<juce::uint8> marker;
        app.getMidiConnection()->prepareAndSendSysexData (markerCommand, marker);
        ASSERT_TRUE (pumpUntil ([&]
                                { return markers() > before; },
                                "the marker at the device"));
    }

    int countReceived (std::uint32_t commandId)
    {
        const auto ids = device->getReceivedCommandIds();
        return (int) std::count (ids.begin(), ids.end(), commandId);
    }

    static constexpr juce::uint8 markerCommand = 0x5A;

    std::unique_ptr<DeviceEmulator> device;
    juce::String portName;
    bool initialised = false;
};
} // namespace testsupport
