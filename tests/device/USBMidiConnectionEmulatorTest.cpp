// Whole connections against the emulated pedal: every SysEx device family found among the
// application's products with its firmware word and read back from its status package, faults in the
// identity reply, and a long preset dump sent in pieces, also at MIDI wire speed while the connection is
// stopped.
#include "MidiConnectionTestHelpers.h"

#include "device/HardwareStatusParsers.h"
#include "products/HardwareStatusParserNames.h"
#include "support/emulator/FaultPlan.h"

#include <functional>
#include <numeric>

namespace
{
using namespace midiconnectiontest;
using testsupport::Fault;
using testsupport::FaultKind;
using testsupport::FaultTrigger;
namespace parserNames = productDefinitions::HardwareStatusParserNames;

class USBMidiConnectionEmulatorTest : public MidiConnectionFixture
{
};

TEST_F (USBMidiConnectionEmulatorTest, EveryDeviceFamilyIsFoundAmongTheApplicationsProductsAndReportsItsPanel)
{
    std::uint32_t firmwareWord = 0x01020304;

    for (const auto* family : parserNames::all)
    {
        SCOPED_TRACE (family);
        const auto profile = DeviceProfile::forParserFamily (family);
        ASSERT_TRUE (profile.has_value());

        DeviceEmulator pedal (*profile);
        testsupport::PanelState panel;
        panel.knobs = { 11, 522, 1023, 300 };
        panel.toggles = { 1, 2 };
        ++firmwareWord;

        EmulatorMidiPortBackend backend;
        backend.whilePaused ([&]
                             {
                                 pedal.sysexState().firmwareWord = firmwareWord;
                                 pedal.sysexState().panel = panel; });
        backend.addDevice (displayNameOf (profile->productId), pedal);

        ApplicationStandIn application;
        USBMidiConnection link (backend, fastTiming());
        link.addApplicationProducts (*versionRequest);
        application.listenTo (link);
        link.startScanning();

        ASSERT_TRUE (pumpUntil ([&]
                                { return ! application.found.empty() && link.isConnected(); }));
        EXPECT_EQ (application.found[0].productId, profile->productId);
        EXPECT_EQ (static_cast<std::uint32_t> (application.found[0].firmware), firmwareWord);

        ASSERT_TRUE (pumpUntil ([&]
                                { return ! application.framesWithCommand (0x08).empty(); }));
        const auto status = application.framesWithCommand (0x08).front();
        const auto frame = SysexHelpers::readFrame (status.data(), status.size());
        ASSERT_TRUE (frame.has_value());

        auto parser = createHardwareStatusParser (family, profile->hardwareStatusParserArg, profile->hardwareStatusParserFlag);
        ASSERT_NE (parser, nullptr);
        testsupport::RecordingMessageListener values;
        std::optional<std::array<int, 3>> knobs;
        std::optional<std::pair<int, int>> toggles;
        values.onMessage = [&] (const juce::Message& m)
        {
            if (auto* p = dynamic_cast<const PotentiometerValuesMessage*> (&m))
                knobs = std::array<int, 3> { p->v1, p->v2, p->v3 };
            else if (auto* t = dynamic_cast<const ToggleSwitchChangedMessage*> (&m))
                toggles = std::pair { t->toggle1, t->toggle2 };
        };
        parser->potentiometerListener = &values;
        parser->toggleSwitchListener = &values;
        auto package = frame->payload;
        parser->parseHardwareStatusPackage (package);

        if (std::string_view (family) == parserNames::brisko)
        {
            EXPECT_EQ (toggles, std::make_optional (std::pair { 1, 2 }));
        }
        else
        {
            EXPECT_EQ (knobs, std::make_optional (std::array<int, 3> { 11, 522, 1023 }));
        }

        link.disconnect();
    }
}

TEST_F (USBMidiConnectionEmulatorTest, FaultsInTheIdentityReplyEndConnectedOrScanningNeverHung)
{
    struct Case
    {
        const char* name;
        Fault fault;
        bool found;
    };

    const Case cases[] = {
        { "drop", Fault::of (FaultKind::drop), true },
        { "delay past the interval", Fault::delayBy (100), true },
        { "duplicate", Fault::of (FaultKind::duplicate), true },
        { "other product id", Fault::of (FaultKind::corruptProductId), true },
        { "other maker", Fault::of (FaultKind::corruptManufacturer), true },
        { "truncated inside a group", Fault::of (FaultKind::truncateInsideGroup), true },
        { "no closing byte", Fault::of (FaultKind::truncateBeforeEnd), true },
        { "silence", Fault::of (FaultKind::silence), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DeviceEmulator pedal (*DeviceProfile::fromProductTable (103));
        pedal.planFault (FaultTrigger::sysexCommand (0x04), c.fault);

        EmulatorMidiPortBackend backend;
        backend.addDevice (displayNameOf (103), pedal);
        ApplicationStandIn application;
        USBMidiConnection link (backend, fastTiming());
        link.addKnownProduct (103, USBMidiConnection::makeDiscoveryRequest (103, *versionRequest));
        application.listenTo (link);
        link.startScanning();

        if (c.found)
        {
            ASSERT_TRUE (pumpUntil ([&]
                                    { return link.isConnected(); }));
            // A duplicate that was on its way is handled too before counting.
            ASSERT_TRUE (pumpUntil ([&]
                                    { return ! application.framesWithCommand (0x08).empty(); }));
            EXPECT_EQ (application.countOf (T::MidiDeviceConnectedMessage), 1);
        }
        else
        {
            // The scan keeps asking, across the watchdog's restarts.
            ASSERT_TRUE (pumpUntil ([&]
                                    { return receivedWithCommand (pedal, 0x03).size() >= 4; }));
            EXPECT_FALSE (link.isConnected());
            EXPECT_EQ (application.countOf (T::MidiDeviceConnectedMessage), 0);
        }

        link.disconnect();
    }
}

TEST_F (USBMidiConnectionEmulatorTest, ALongDumpInTenPreparedPiecesArrivesWhole)
{
    auto& pedal = plugIn (103);
    makeConnection ({ 103 }).startScanning();
    ASSERT_TRUE (waitUntilFound());

    FrameBytes dump (600);
    std::iota (dump.begin(), dump.end(), std::uint8_t { 0 });

    constexpr int pieces = 10;
    constexpr int pieceSize = 60;

    // Handed over together, as the store does: a status poll between two pieces would break the dump
    // on the device.
    juce::Array<juce::MemoryBlock> frames;
    for (int piece = 0; piece < pieces; ++piece)
    {
        juce::Array<juce::uint8> payload { static_cast<juce::uint8> (piece + 1), static_cast<juce::uint8> (pieces) };
        payload.addArray (dump.data() + piece * pieceSize, pieceSize);
        frames.add (SysexHelpers::addSysexHeaderAndPackData (0, 0x28, payload));
    }
    connection->sendPreparedSysexData (frames);

    ASSERT_TRUE (pumpUntil ([&]
                            { return ! pedal.getStoredDumps().empty(); }));
    const auto stored = pedal.getStoredDumps();
    ASSERT_EQ (stored.size(), 1u);
    EXPECT_EQ (stored[0].pieces, pieces);
    EXPECT_EQ (stored[0].payload, dump);
    EXPECT_TRUE (pedal.getBrokenDumps().empty());
}

// Ten frames of about 300 bytes at MIDI wire speed (320 µs a byte) take about a second to leave. A stop
// in the middle is answered within a frame; the thread is never stopped by force, which would abort the
// process. A frame queued by the message thread meanwhile is queued at once, not after the whole pass,
// and leaves behind the dump.
TEST_F (USBMidiConnectionEmulatorTest, InTheMiddleOfADumpAtWireSpeedTheConnectionAnswersWithinAFrame)
{
    constexpr juce::uint8 dumpCommand = 0x28;
    constexpr juce::uint8 otherCommand = 0x5A;

    struct Case
    {
        const char* name;
        std::function<void (std::unique_ptr<USBMidiConnection>&)> act;
        bool stops;
    };

    const Case cases[] = {
        { "a frame queued", [] (std::unique_ptr<USBMidiConnection>& c)
          {
              juce::Array<juce::uint8> payload;
              c->prepareAndSendSysexData (otherCommand, payload);
          },
          false },
        { "disconnect", [] (std::unique_ptr<USBMidiConnection>& c)
          { c->disconnect(); },
          true },
        { "destruction", [] (std::unique_ptr<USBMidiConnection>& c)
          { c.reset(); },
          true },
    };

    constexpr int pieces = 60;
    constexpr int wireMicrosecondsPerByte = 320;
    // A frame takes about 96 ms; the call may wait for the one under way, and longer on a loaded
    // machine, but never for the rest of the pass (about 5.7 s).
    constexpr double boundMs = 2500;

    const auto sentWith = [&] (int command)
    {
        int n = 0;
        for (const auto& sent : ports.getSent())
            n += sent.bytes.size() > 6 && sent.bytes[6] == command ? 1 : 0;
        return n;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        plugIn (103);
        makeConnection ({ 103 }).startScanning();
        ASSERT_TRUE (waitUntilFound());
        ports.setWireTimePerByte (wireMicrosecondsPerByte);
        const auto dumpBefore = sentWith (dumpCommand);
        const auto otherBefore = sentWith (otherCommand);

        juce::Array<juce::MemoryBlock> frames;

        for (int piece = 0; piece < pieces; ++piece)
        {
            juce::Array<juce::uint8> payload { static_cast<juce::uint8> (piece + 1), static_cast<juce::uint8> (pieces) };
            for (int i = 0; i < 254; ++i)
                payload.add (static_cast<juce::uint8> (i & 0x7F));
            frames.add (SysexHelpers::addSysexHeaderAndPackData (0, dumpCommand, payload));
        }

        ASSERT_GE (frames.getReference (0).getSize(), 295u);
        connection->sendPreparedSysexData (frames);
        ASSERT_TRUE (pumpUntil ([&]
                                { return sentWith (dumpCommand) > dumpBefore; }));

        const auto started = juce::Time::getMillisecondCounterHiRes();
        c.act (connection);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, boundMs) << "the call waited for the whole pass";

        if (c.stops)
        {
            // The sender ended with the call (a destroyed connection took it along): what was sent by
            // then is all that leaves, also when the stopped connection is destroyed.
            if (connection != nullptr)
            {
                EXPECT_FALSE (connection->isThreadRunning()) << "the sender still runs after the stop";
            }
            EXPECT_LT (sentWith (dumpCommand) - dumpBefore, pieces);
            const auto sentAtStop = ports.getSent().size();
            connection.reset();
            EXPECT_EQ (ports.getSent().size(), sentAtStop) << "a frame left after the stop";
        }
        else
        {
            ASSERT_TRUE (pumpUntil ([&]
                                    { return sentWith (otherCommand) > otherBefore; },
                                    "the frame behind the dump",
                                    30000));
            EXPECT_EQ (sentWith (dumpCommand) - dumpBefore, pieces) << "the dump was cut by the later frame";
        }

        ports.setWireTimePerByte (0);
        ports.removePorts (displayNameOf (103));
        connection.reset();
        app.clear();
    }
}
} // namespace
