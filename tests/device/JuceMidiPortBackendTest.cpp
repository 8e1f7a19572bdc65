// The system's MIDI ports: port names as the products are named, and a machine without a sequencer
// (as on CI), where nothing is listed or opened and the connection keeps looking without sending.
#include "support/juce/CapturingLogger.h"
#include "support/juce/RecordingMessageListener.h"

#include "device/JuceMidiPortBackend.h"
#include "device/SysexHelpers.h"
#include "device/USBMidiConnection.h"

#include <gtest/gtest.h>

namespace
{
TEST (JuceMidiPortBackend, PortNamesLoseTheSuffixTheSystemAppends)
{
    // The suffix is cut only as a whole: a space, MIDI in capitals, a space and digits up to the
    // very end. "Orbalt J2 MIDI 12" loses " MIDI 12", while a missing number, lower case or a
    // trailing letter leaves the name as it is. "MIDI 1" has no leading space and stays; " MIDI 1"
    // is nothing but suffix and becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        { "Orbalt J2 MIDI 1", "Orbalt J2" },
        { "Orbalt J2 MIDI 12", "Orbalt J2" },
        { "Orbalt J2", "Orbalt J2" },
        { "Orbalt J2 MIDI", "Orbalt J2 MIDI" },
        { "Orbalt J2 MIDI ", "Orbalt J2 MIDI " },
        { "Orbalt J2 midi 1", "Orbalt J2 midi 1" },
        { "Orbalt J2 MIDI 1x", "Orbalt J2 MIDI 1x" },
        { "MIDI 1", "MIDI 1" },
        { " MIDI 1", "" },
        { "Midi Through Port-0", "Midi Through Port-0" },
        { "PLR 2", "PLR 2" },
        { "", "" },
    };

    for (const auto& [port, product] : cases)
        EXPECT_EQ (JuceMidiPortBackend::productNameOfPort (port), juce::String (product)) << port;
}

TEST (JuceMidiPortBackend, WithoutASequencerNothingOpensAndTheWatchdogKeepsLookingQuietly)
{
    // With a sequencer the lists would depend on the ports of the machine, and the expectations of
    // empty lists below would not hold.
    if (juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has a MIDI sequencer";

    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::CapturingLogger log;
    JuceMidiPortBackend backend;

    EXPECT_TRUE (backend.getInputNames().isEmpty());
    EXPECT_TRUE (backend.getOutputNames().isEmpty());

    struct NoCallback : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
    } callback;
    EXPECT_EQ (backend.openInput (0, callback), nullptr);
    EXPECT_EQ (backend.openOutput (0), nullptr);

    // Counts the listings: every watchdog tick lists the ports again.
    struct CountingBackend : MidiPortBackend
    {
        explicit CountingBackend (MidiPortBackend& b)
            : inner (b)
        {
        }
        juce::StringArray getInputNames() override
        {
            // Only the input listing is counted, so a look that asks for both lists adds one, not
            // two.
            ++listings;
            return inner.getInputNames();
        }
        juce::StringArray getOutputNames() override { return inner.getOutputNames(); }
        std::unique_ptr<InputPort> openInput (int index, juce::MidiInputCallback& cb) override
        {
            ++opens;
            return inner.openInput (index, cb);
        }
        std::unique_ptr<OutputPort> openOutput (int index) override
        {
            ++opens;
            return inner.openOutput (index);
        }

        MidiPortBackend& inner;
        std::atomic<int> listings { 0 }, opens { 0 };
    } counting (backend);

    MidiConnectionTiming timing;
    // At 10 ms a tick, the five further listings awaited below take a small fraction of a second.
    timing.watchdogIntervalMs = 10;
    timing.senderWaitMs = 5;
    auto connection = std::make_unique<USBMidiConnection> (counting, timing);
    juce::Array<juce::uint8> request;
    SysexHelpers::addSysexHeaderAndPackData (103, USBMidiConnection::identityRequestCommand, request);
    connection->addKnownProduct (103, request);
    testsupport::RecordingMessageListener application;
    connection->setListener (&application);
    connection->startScanning();

    // Read after startScanning, so that listings made while starting do not count towards the
    // five.
    const auto listingsAtStart = counting.listings.load();
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return counting.listings >= listingsAtStart + 5; }));

    // Input and output opens share this counter, so zero covers both directions.
    EXPECT_EQ (counting.opens, 0);
    EXPECT_FALSE (connection->isScanning());
    EXPECT_FALSE (connection->hasOpenInput());
    EXPECT_FALSE (connection->hasOpenOutput());
    EXPECT_TRUE (application.getMessages().empty());

    // The connection holds a pointer to application, which is declared after it and would be
    // destroyed first. It therefore has to go here, before the end of the scope.
    connection->disconnect();
    connection.reset();

    int alsaLines = 0;
    for (const auto& line : log.getLines())
        if (line.startsWith ("MIDI ports unavailable"))
            ++alsaLines;
    // Listing and opening were tried many times by now, through the backend directly and through
    // the watchdog, yet the log may hold the line only once.
    EXPECT_EQ (alsaLines, 1);
}
} // namespace
