// The MIDI connection on emulated ports: which ports it opens, what it asks, what it makes of the
// replies and of stray input, its polls, its sends, and how it notices a device going away.
#include "MidiConnectionTestHelpers.h"

#include "support/juce/CapturingLogger.h"

#include "products/ApplicationSpecificProductDefinitions.h"

namespace
{
using namespace midiconnectiontest;

// Copies a JUCE array into the container the recorded frames use, so that a request can be
// compared with a sent frame and printed through toHex.
FrameBytes bytesOf (const juce::Array<juce::uint8>& array)
{
    return FrameBytes (array.begin(), array.end());
}

// Counts lines and not occurrences: a line holding the text twice adds one. The tests use it to
// show that a message was logged exactly as often as frames were dropped.
int countContaining (const juce::StringArray& lines, const juce::String& text)
{
    int count = 0;
    for (const auto& line : lines)
        if (line.contains (text))
            ++count;
    return count;
}

// Adds port pairs with no emulated device behind them. On such a pair the test plays the device
// itself: it reads the requests from ports.getSent() and answers through ports.injectInput().
class USBMidiConnectionTest : public MidiConnectionFixture
{
protected:
    // Input and output get the same name on purpose, because the scan sends its requests only on
    // pairs whose two port names agree. What is sent here is recorded but stays unanswered.
    void addDecoyPair (const juce::String& name)
    {
        ports.addInput (name);
        ports.addOutput (name);
    }

    // The scan stays on its first pair while a test injects replies there.
    static MidiConnectionTiming patientTiming()
    {
        auto timing = fastTiming();
        timing.discoveryIntervalMs = 1000;
        return timing;
    }

    // Connects product 103 through a reply injected on a decoy pair of its name.
    void connectByInjectedReply()
    {
        addDecoyPair (displayNameOf (103));
        makeConnection ({ 103 }, patientTiming()).startScanning();
        // A recorded request shows that the scan has opened the pair and asked there, so the reply
        // below meets a connection that waits for it.
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! ports.getSent().empty(); }));
        // Bytes 4 and 5 carry the product id, high byte first: 00 67 is 103. Byte 6 is the
        // command, 04 for an identity reply. The last four bytes before F7 are the firmware word,
        // lowest byte first, here 0x04030201.
        ports.injectInput (displayNameOf (103), fromHex ("F0 00 20 1F 00 67 04 00 01 02 03 04 F7"));
        ASSERT_TRUE (waitUntilFound());
    }
};

//==============================================================================
TEST_F (USBMidiConnectionTest, OpensThePortsOfTheLastMatchingProductAndAsksItFirst)
{
    struct Case
    {
        std::vector<juce::String> pairs;
        std::vector<int> products;
        juce::String opened;
        int askedFirst;
    };

    // The first two rows have the same pairs and the same products; only the order of registration
    // differs. With 103 then 115 the scan opens the port of 115, with 115 then 103 that of 103, so
    // the product added last decides.
    const Case cases[] = {
        { { "Dorvane Delay App", "Dorvane J7" }, { 103, 115 }, "Dorvane J7", 115 },
        { { "Dorvane Delay App", "Dorvane J7" }, { 115, 103 }, "Dorvane Delay App", 103 },
        { { "Dorvane Delay App", "orbalt j2" }, { 258 }, "orbalt j2", 258 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.opened);
        // A backend for each row, so that ports and sent frames of one row cannot show up in the
        // next.
        EmulatorMidiPortBackend backend;
        for (const auto& name : c.pairs)
        {
            backend.addInput (name);
            backend.addOutput (name);
        }

        USBMidiConnection scanner (backend, patientTiming());
        for (const auto id : c.products)
            scanner.addKnownProduct (static_cast<juce::uint16> (id), USBMidiConnection::makeDiscoveryRequest (id, *versionRequest));

        scanner.startScanning();
        // The names are read without pumping the message loop: startScanning has chosen its first
        // ports by the time it returns, while the request leaves later and has to be waited for.
        EXPECT_EQ (scanner.getInputDeviceName(), c.opened);
        EXPECT_EQ (scanner.getOutputDeviceName(), c.opened);
        EXPECT_TRUE (scanner.isScanning());

        ASSERT_TRUE (pumpUntil ([&]
                                { return ! backend.getSent().empty(); }));
        const auto first = backend.getSent().front();
        EXPECT_EQ (first.output, c.opened);
        // openInputs lists the inputs that were open when the frame left. A single name shows that
        // a reply could come in from the asked pair alone.
        EXPECT_EQ (first.openInputs, juce::StringArray (c.opened));
        EXPECT_EQ (first.bytes, bytesOf (USBMidiConnection::makeDiscoveryRequest (c.askedFirst, *versionRequest)));
        scanner.disconnect();
    }
}

// Two inputs and two outputs make four pairs. Requests leave on P with P and on Q with Q; P with Q
// and Q with P are passed in silence. The third request therefore belongs to a second walk.
TEST_F (USBMidiConnectionTest, WalksEveryPairButAsksOnlyWherePortNamesAgreeThenStartsOver)
{
    ports.addInput ("P");
    ports.addInput ("Q");
    ports.addOutput ("P");
    ports.addOutput ("Q");

    // Each pair's request leaves long before the walk moves on, also on a loaded machine.
    auto timing = fastTiming();
    timing.discoveryIntervalMs = 60;
    // Longer than a whole walk: four pairs at 60 ms take about 240 ms, so the watchdog does not
    // cut the first walk short before Q has been asked.
    timing.watchdogIntervalMs = 400;
    makeConnection ({ 115 }, timing).startScanning();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ports.getSent().size() >= 3; }));

    const auto sent = ports.getSent();
    EXPECT_EQ (sent[0].output, "P");
    EXPECT_EQ (sent[1].output, "Q");
    EXPECT_EQ (sent[2].output, "P"); // the watchdog's new walk

    for (const auto& frame : sent)
    {
        EXPECT_EQ (frame.openInputs, juce::StringArray (frame.output));
        // 0x73 is 115, the one known product, and command 03 asks for its identity.
        EXPECT_EQ (toHex (frame.bytes), "F0 00 20 1F 00 73 03 F7");
    }

    EXPECT_EQ (app.found.size(), 0u);
}

// The requests asked on a pair whose output failed to open wait unsent past their interval; when the
// next scan opens another pair they must not leave there, where a reply would be taken for that pair's.
// The next scan's first request is its own.
TEST_F (USBMidiConnectionTest, ARequestThatCouldNotLeaveOnItsPairNeverLeavesThroughAnother)
{
    // This pair is named like product 115, so each scan starts on it, whereas X matches no product
    // and is reached only by walking on.
    const auto named = displayNameOf (115);
    addDecoyPair (named);
    addDecoyPair ("X");
    ports.setFailsToOpen ("X", true);

    auto timing = fastTiming();
    timing.watchdogIntervalMs = 600000; // the walk ends and stays ended until the test starts it again
    // This reference hides the fixture's pointer of the same name for the rest of the test.
    auto& connection = makeConnection ({ 103, 115 }, timing);
    connection.startScanning();

    // The walk reaches the pair named X, asks both products there and ends.
    ASSERT_TRUE (pumpUntil ([&]
                            { return connection.getOutputDeviceName() == "X" && connection.getInputDeviceName() == "X" && ! connection.isScanning(); },
                            "the walk ended on the pair that does not open"));
    // The port names tell where the walk stands, not whether the port is open: both read X here
    // although the output failed to open. Whoever needs an open port has to ask hasOpenOutput.
    ASSERT_FALSE (connection.hasOpenOutput());
    // The count doubles as an index: frame number sentBefore is the first one to leave after this
    // point, and so the first of the next scan.
    const auto sentBefore = ports.getSent().size();

    // New content: the scan starts again, on the ports named like product 115, which it asks first.
    connection.startScanningIfIdle();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ports.getSent().size() > sentBefore; },
                            "the next scan's first request"));

    const auto first = ports.getSent()[sentBefore];
    EXPECT_EQ (first.output, named);
    EXPECT_EQ (toHex (first.bytes), toHex (bytesOf (identityRequestOf (115))));
    // Goes over the frames of both scans. A request held back on X and sent later would show as an
    // output that differs from the input open at that time.
    for (const auto& frame : ports.getSent())
        EXPECT_EQ (frame.openInputs, juce::StringArray (frame.output));
}

TEST_F (USBMidiConnectionTest, APortThatFailsToOpenIsPassedForTheNext)
{
    addDecoyPair ("Broken");
    ports.setFailsToOpen ("Broken", true);
    // The port name matches no product, so the device can be found only by the walk that goes on
    // after the broken pair, not by its name.
    ports.addDevice ("Unnamed", addDevice (115));

    makeConnection ({ 115 }).startScanning();
    ASSERT_TRUE (waitUntilFound());

    EXPECT_EQ (app.found[0].productId, 115);
    // Only ports that did open are listed: the attempt on Broken leaves no entry.
    EXPECT_EQ (ports.getOpenedInputs(), juce::StringArray ("Unnamed"));
    EXPECT_EQ (ports.getOpenedOutputs(), juce::StringArray ("Unnamed"));
}

TEST_F (USBMidiConnectionTest, IdentityRepliesGiveTheFirmwareWordOnceAndShortFramesAreDropped)
{
    // Each row injects its reply, then a valid follow-up, then a marker. If the reply is accepted,
    // its firmware stays and the follow-up changes nothing; if it is dropped, the follow-up makes
    // the connection.
    struct Case
    {
        const char* reply;
        bool found; // else the follow-up reply connects
        int firmware;
        bool logged;
    };

    // The firmware word is built from as many bytes as came: 01 02 03 04 gives 0x04030201, 01 02
    // gives 0x0201 and an empty payload gives 0. Only the frame that ends inside the SysEx header
    // is logged as too short; a foreign product, a foreign maker and a note are dropped without a
    // line.
    const Case cases[] = {
        { "F0 00 20 1F 00 67 04 00 01 02 03 04 F7", true, 0x04030201, false },
        { "F0 00 20 1F 00 67 04 00 01 02 F7", true, 0x0201, false },
        { "F0 00 20 1F 00 67 04 F7", true, 0, false },
        { "F0 00 20 1F 00 67", false, 0, true },
        { "F0 00 20 1F 00 73 04 00 01 02 03 04 F7", false, 0, false }, // a product not asked for
        { "F0 00 20 1E 00 67 04 00 01 02 03 04 F7", false, 0, false }, // another maker
        { "90 40 7F", false, 0, false },
    };

    const auto followUp = "F0 00 20 1F 00 67 04 00 05 06 07 08 F7";
    // A status frame of the same product. Input is handled in order and frames reach the
    // application only once connected, so when the marker arrives both replies before it have been
    // dealt with.
    const auto marker = fromHex ("F0 00 20 1F 00 67 08 00 01 F7");
    const auto name = displayNameOf (103);
    addDecoyPair (name);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reply);
        testsupport::CapturingLogger log;
        app.clear();
        makeConnection ({ 103 }, patientTiming()).startScanning();
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! ports.getOpenInputs().isEmpty(); }));

        ports.injectInput (name, fromHex (c.reply));
        ports.injectInput (name, fromHex (followUp));
        ports.injectInput (name, marker);
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! app.framesWithCommand (0x08).empty(); }));

        ASSERT_EQ (app.found.size(), 1u);
        EXPECT_EQ (app.found[0].productId, 103);
        // The follow-up carries 05 06 07 08, which reads as 0x08070605. The two words differ, so
        // the value tells which reply made the connection.
        EXPECT_EQ (app.found[0].firmware, c.found ? c.firmware : 0x08070605);
        EXPECT_EQ (countContaining (log.getLines(), "too short"), c.logged ? 1 : 0);
        EXPECT_EQ (app.countOf (T::MidiDeviceDisconnectMessage), 0);
        // Ends this row's connection by hand so that the next row starts a new one. The decoy pair
        // was added once before the loop and has to survive this, and GoogleTest calls TearDown
        // once more after the test, so it must bear repeated calls.
        TearDown();
    }
}

TEST_F (USBMidiConnectionTest, AReplyFromAnInputClosedSinceIsStale)
{
    const auto name = displayNameOf (103);
    addDecoyPair (name);
    addDecoyPair ("Other");
    makeConnection ({ 103 }, patientTiming()).startScanning();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! ports.getSent().empty(); }));

    // The reply reaches the input, but the scan moves on before the message thread reads it.
    ports.injectInput (name, fromHex ("F0 00 20 1F 00 67 04 00 01 02 03 04 F7"));
    // Waits without pumpUntil: pumping would let the message thread read the reply, and the test
    // needs it to stay unread until the scan has moved on.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (ports.countDelivered() < 1 && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::yield();
    ASSERT_EQ (ports.countDelivered(), 1);
    // Calling the timer's callback directly moves the scan on by one step at this exact point,
    // ahead of the queued reply.
    connection->timerCallback (USBMidiConnection::scanTimerId);
    // The same name twice: the next pair uses the same input, which was closed and opened again.
    // The port name alone therefore cannot tell a stale reply from a current one; what counts is
    // which opening it came in through.
    EXPECT_EQ (ports.getOpenedInputs(), juce::StringArray (juce::Array<juce::String> { name, name }));

    ports.injectInput (name, fromHex ("F0 00 20 1F 00 67 04 00 05 06 07 08 F7"));
    ASSERT_TRUE (waitUntilFound());
    EXPECT_EQ (app.found.size(), 1u);
    // The word of the second reply. Had the first one been accepted, this would read 0x04030201.
    EXPECT_EQ (app.found[0].firmware, 0x08070605);
}

TEST_F (USBMidiConnectionTest, WhileConnectedOnlyTheDevicesFramesReachTheDispatcherInOrder)
{
    testsupport::CapturingLogger log;
    connectByInjectedReply();

    const auto name = displayNameOf (103);
    const auto first = fromHex ("F0 00 20 1F 00 67 08 01 02 F7");
    const auto last = fromHex ("F0 00 20 1F 00 67 06 03 F7");
    ports.injectInput (name, first);
    ports.injectInput (name, fromHex ("F0 00 20 1F 00 73 08 01 02 F7")); // another product
    ports.injectInput (name, fromHex ("F0 00 20 1E 00 67 08 01 02 F7")); // another maker
    ports.injectInput (name, fromHex ("90 40 7F")); // a note
    ports.injectInput (name, fromHex ("F8")); // a clock
    ports.injectInput (name, fromHex ("F0 00 20 1F 00 67")); // too short for a header
    ports.injectInput (name, last);

    ASSERT_TRUE (pumpUntil ([&]
                            { return app.frames.size() >= 2; }));
    // The stray input was injected between these two frames, so once the last one is here all of
    // it has been handled, and an exact match shows that none of it got through.
    EXPECT_EQ (app.frames, (std::vector<FrameBytes> { first, last }));
    // One line for the SysEx frame cut off after its product id. The note and the clock are
    // shorter still but are not SysEx, so they are not reported.
    EXPECT_EQ (countContaining (log.getLines(), "too short"), 1);
    EXPECT_TRUE (connection->isConnected());
    EXPECT_EQ (app.countOf (T::MidiDeviceDisconnectMessage), 0);
}

TEST_F (USBMidiConnectionTest, PollsGoOnlyToSysexDevicesAndTheSerialPollOnlyOnceTheSerialIsKnown)
{
    // The command-protocol board, on a connection of its own over the same ports.
    auto& board = plugIn (258);
    // A separate application object keeps the board's messages out of the fixture's app, whose
    // frames are checked further down.
    ApplicationStandIn boardApp;
    USBMidiConnection boardConnection (ports, fastTiming());
    boardConnection.addKnownProduct (258, USBMidiConnection::makeDiscoveryRequest (258, *versionRequest));
    boardApp.listenTo (boardConnection);
    boardConnection.startScanning();
    ASSERT_TRUE (pumpUntil ([&]
                            { return boardConnection.isConnected(); }));
    EXPECT_EQ (boardApp.found[0].productId, 258);

    auto& pedal = plugIn (103);
    makeConnection ({ 103 }).startScanning();
    ASSERT_TRUE (waitUntilFound());

    const auto statusPoll = "F0 00 20 1F 00 67 05 F7";
    const auto serialPoll = "F0 00 20 1F 00 67 09 18 01 7F 7F 7F F7";

    // Three polls give the serial poll several chances to appear too early before its absence is
    // checked.
    ASSERT_TRUE (pumpUntil ([&]
                            { return receivedWithCommand (pedal, 0x05).size() >= 3; }));
    EXPECT_TRUE (receivedWithCommand (pedal, 0x09).empty());

    connection->setSerialNumberReceived();
    ASSERT_TRUE (pumpUntil ([&]
                            { return receivedWithCommand (pedal, 0x09).size() >= 3; }));

    // Keeps the order in which the pedal received the polls and their full bytes, so a wrong
    // product id or payload fails the comparisons below as well.
    std::vector<std::string> polls;
    for (const auto& frame : pedal.getReceived())
        if (frame.command == 0x05 || frame.command == 0x09)
            polls.push_back (toHex (frame.bytes));

    const auto firstSerialPoll = std::find (polls.begin(), polls.end(), serialPoll);
    ASSERT_NE (firstSerialPoll, polls.end());
    for (auto it = polls.begin(); it != firstSerialPoll; ++it)
        EXPECT_EQ (*it, statusPoll);
    // Counted from the first serial poll, even positions are serial polls and odd ones status
    // polls: 0 serial, 1 status, 2 serial. A poll skipped or sent twice shifts the pattern and
    // fails.
    for (auto it = firstSerialPoll; it != polls.end(); ++it)
        EXPECT_EQ (*it, (it - firstSerialPoll) % 2 == 0 ? serialPoll : statusPoll);

    // The answers come back through the dispatcher.
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! app.framesWithCommand (0x08).empty() && ! app.framesWithCommand (0x06).empty(); }));

    // The board has been connected since before the pedal was plugged in, so its connection had
    // the whole test in which to send a poll.
    EXPECT_TRUE (receivedWithCommand (board, 0x05).empty());
    EXPECT_TRUE (receivedWithCommand (board, 0x09).empty());
    boardConnection.disconnect();
}

TEST_F (USBMidiConnectionTest, DiscoveryRequestsFollowTheProductDefinition)
{
    // The product id takes two bytes, high byte first: 115 is 00 73, and 258, being 256 + 2, is 01
    // 02.
    EXPECT_EQ (toHex (bytesOf (USBMidiConnection::makeDiscoveryRequest (115, *versionRequest))), "F0 00 20 1F 00 73 03 F7");
    EXPECT_EQ (toHex (bytesOf (USBMidiConnection::makeDiscoveryRequest (258, *versionRequest))),
               "F0 00 20 1F 01 02 68 00 10 00 08 00 04 04 20 00 00 28 F7");
    // An id without a product definition, or a negative one, gives an empty request and no
    // failure. The registry relies on this to leave such products out.
    EXPECT_TRUE (USBMidiConnection::makeDiscoveryRequest (999, *versionRequest).isEmpty());
    EXPECT_TRUE (USBMidiConnection::makeDiscoveryRequest (-1, *versionRequest).isEmpty());

    USBMidiConnection registry (ports, fastTiming());
    registry.addApplicationProducts (*versionRequest);

    std::vector<int> expected;
    // Rebuilds the expected list in the order of the application's ids. That order matters, since
    // it decides which product the scan prefers when several port names match.
    for (const auto id : ApplicationSpecificProductDefinitions::getMidiIdsForApplication())
        if (! USBMidiConnection::makeDiscoveryRequest (id, *versionRequest).isEmpty())
            expected.push_back (id);

    ASSERT_EQ (registry.getKnownProducts().size(), expected.size());
    // Without this an empty product list would pass, because the loop below would check nothing.
    ASSERT_FALSE (expected.empty());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& product = registry.getKnownProducts()[i];
        EXPECT_EQ (product.productId, expected[i]);
        EXPECT_EQ (product.name, displayNameOf (expected[i]));
        EXPECT_EQ (bytesOf (product.discoveryRequest), bytesOf (USBMidiConnection::makeDiscoveryRequest (expected[i], *versionRequest)));
        // Not equal for two flags means exactly one is set: a product is discovered either by
        // identity or by the command protocol, never by both or neither.
        EXPECT_NE (product.usesIdentityDiscovery, product.usesCommandProtocol);
    }
}

TEST_F (USBMidiConnectionTest, ScanPeriodIsTheAskedProductsAndARefusalLeavesOnlyTheDeviceCheck)
{
    struct Case
    {
        int productId;
        int scanPeriodMs;
    };

    // The scan period depends on the product asked: 200 ms for 258, which speaks the command
    // protocol, 60 ms for 43, and 10 ms for 999, which has no product definition.
    const Case cases[] = { { 258, 200 }, { 43, 60 }, { 999, 10 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.productId);
        EmulatorMidiPortBackend backend;
        backend.addInput ("X");
        backend.addOutput ("X");

        // Built without a timing argument, unlike the other connections here, because the
        // connection's own default intervals are what is being tested.
        USBMidiConnection scanner (backend);
        scanner.addKnownProduct (static_cast<juce::uint16> (c.productId), identityRequestOf (c.productId));
        scanner.startScanning();
        // Read straight after the start, with no pumping in between, so no timer has fired yet and
        // changed the period.
        EXPECT_EQ (scanner.getTimerInterval (USBMidiConnection::scanTimerId), c.scanPeriodMs);
        EXPECT_EQ (scanner.getTimerInterval (USBMidiConnection::watchdogTimerId), 2000);

        scanner.refuseDevice();
        EXPECT_FALSE (scanner.isTimerRunning (USBMidiConnection::scanTimerId));
        EXPECT_FALSE (scanner.isTimerRunning (USBMidiConnection::watchdogTimerId));
        EXPECT_EQ (scanner.getTimerInterval (USBMidiConnection::deviceCheckTimerId), 1000);
    }
}

//==============================================================================
TEST_F (USBMidiConnectionTest, UnpluggingTheDeviceReportsItOnceAndScansTheRemainingPorts)
{
    plugIn (103);
    addDecoyPair ("Other");
    makeConnection ({ 103 }).startScanning();
    ASSERT_TRUE (waitUntilFound());

    ports.removePorts (displayNameOf (103));
    // Taken after the unplugging, so that the search below leaves out what was sent while the
    // device was still connected.
    const auto sentBefore = ports.getSent().size();
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                // Holds one copy of the list, so that both iterators belong to the
                                // same container while further frames are recorded.
                                const auto sent = ports.getSent();
                                // Byte 6 is the command, after F0, three maker bytes and two
                                // product id bytes; 03 is the identity request of a new scan.
                                return std::any_of (sent.begin() + static_cast<long> (sentBefore), sent.end(), [] (const auto& s)
                                                    { return s.output == "Other" && s.bytes[6] == 0x03; }); }));
    EXPECT_EQ (app.countOf (T::MidiDeviceDisconnectMessage), 1);
    EXPECT_FALSE (connection->isConnected());
}

TEST_F (USBMidiConnectionTest, TheDevicesDisconnectAnnouncementResetsAndFindsItAgain)
{
    plugIn (103);
    makeConnection ({ 103 }).startScanning();
    ASSERT_TRUE (waitUntilFound());

    // The ports stay as they are, so the reset can come only from this call, and the same device
    // answers again afterwards.
    connection->setDeviceReportedDisconnect();
    ASSERT_TRUE (waitUntilFound (2));
    EXPECT_EQ (app.countOf (T::MidiDeviceDisconnectMessage), 1);
    // The second search starts at the disconnect message, so it finds only a connect that came
    // after it. If there was no disconnect, it starts at the end and the check fails too.
    const auto lost = std::find (app.types.begin(), app.types.end(), T::MidiDeviceDisconnectMessage);
    EXPECT_NE (std::find (lost, app.types.end(), T::MidiDeviceConnectedMessage), app.types.end());
}

TEST_F (USBMidiConnectionTest, ADevicePluggedInWhenThereWereNoPortsIsFoundByTheWatchdog)
{
    makeConnection ({ 103 }).startScanning();
    // With no ports there is no pair to walk, so the scan timer stays off and the watchdog alone
    // will notice a device that appears later.
    EXPECT_FALSE (connection->isScanning());
    EXPECT_FALSE (connection->isTimerRunning (USBMidiConnection::scanTimerId));
    EXPECT_TRUE (connection->isTimerRunning (USBMidiConnection::watchdogTimerId));

    plugIn (103);
    ASSERT_TRUE (waitUntilFound());
    EXPECT_EQ (app.found[0].productId, 103);
    EXPECT_EQ (app.countOf (T::MidiDeviceDisconnectMessage), 0);
}

TEST_F (USBMidiConnectionTest, ADevicePluggedInAfterAFruitlessWalkIsNoticedByTheScanTimer)
{
    addDecoyPair ("Other");
    auto timing = fastTiming();
    timing.watchdogIntervalMs = 60000; // out of the picture
    makeConnection ({ 103 }, timing).startScanning();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! ports.getSent().empty() && ! connection->isScanning(); }));
    // The walk is over but its timer runs on. That sets this state apart from the one without any
    // ports, and with the watchdog set to a minute it is what notices the new device.
    EXPECT_TRUE (connection->isTimerRunning (USBMidiConnection::scanTimerId));

    plugIn (103);
    ASSERT_TRUE (waitUntilFound());
    EXPECT_EQ (app.found[0].productId, 103);
}

//==============================================================================
TEST_F (USBMidiConnectionTest, NothingIsQueuedWithoutAConnectedProduct)
{
    auto& pedal = plugIn (103);
    addDecoyPair ("Other");
    makeConnection ({ 103 });

    // Tries both ways of sending and checks that the caller's data is left as it was. It runs once
    // before any scan and once after the device was refused.
    const auto trySending = [this]
    {
        juce::Array<juce::uint8> payload { 1, 2 };
        connection->prepareAndSendSysexData (0x1E, payload);
        EXPECT_EQ (bytesOf (payload), (FrameBytes { 1, 2 }));

        // 7F 7F stands where the product id goes. Sending would overwrite it, with 00 67 for
        // product 103, so a byte 4 that still reads 7F shows that the frame was turned away before
        // being prepared.
        juce::MemoryBlock frame (fromHex ("F0 00 20 1F 7F 7F 1E F7").data(), 8);
        connection->sendPreparedSysexData (frame);
        EXPECT_EQ (static_cast<juce::uint8> (frame[4]), 0x7F);
    };

    trySending();

    connection->startScanning();
    ASSERT_TRUE (waitUntilFound());
    connection->refuseDevice();
    // After a refusal isConnected stays true while the product id is noProduct, the ports are
    // closed and the sender thread has ended. Code that wants to send must therefore go by the
    // product id, not by isConnected.
    EXPECT_TRUE (connection->isConnected());
    EXPECT_EQ (connection->getConnectedProductId(), USBMidiConnection::noProduct);
    EXPECT_FALSE (connection->hasOpenInput());
    EXPECT_FALSE (connection->hasOpenOutput());
    EXPECT_FALSE (connection->isThreadRunning());
    trySending();

    EXPECT_TRUE (receivedWithCommand (pedal, 0x1E).empty());
}

TEST_F (USBMidiConnectionTest, PreparedFramesCarryTheConnectedProductsId)
{
    testsupport::CapturingLogger log;
    auto& board = plugIn (258);
    makeConnection ({ 258 }).startScanning();
    ASSERT_TRUE (waitUntilFound());
    EXPECT_EQ (app.found[0].productId, 258);

    // The id is written into the caller's own block and not into a copy, so the two placeholder
    // bytes can be checked right after the call: 258 becomes 01 02.
    juce::MemoryBlock frame (fromHex ("F0 00 20 1F 7F 7F 1E F7").data(), 8);
    connection->sendPreparedSysexData (frame);
    EXPECT_EQ (static_cast<juce::uint8> (frame[4]), 0x01);
    EXPECT_EQ (static_cast<juce::uint8> (frame[5]), 0x02);

    // Five bytes end before index 5, where the second id byte belongs, so the frame is dropped and
    // logged instead of being written past its end.
    juce::MemoryBlock tooShort (fromHex ("F0 00 20 1F 7F").data(), 5);
    connection->sendPreparedSysexData (tooShort);
    EXPECT_EQ (countContaining (log.getLines(), "dropped a prepared frame of 5 bytes"), 1);

    ASSERT_TRUE (pumpUntil ([&]
                            { return ! receivedWithCommand (board, 0x1E).empty(); }));
    EXPECT_EQ (toHex (receivedWithCommand (board, 0x1E)[0]), "F0 00 20 1F 01 02 1E F7");
}

TEST_F (USBMidiConnectionTest, FramesThatBelongTogetherGoOutTogetherWithNoPollBetweenThem)
{
    testsupport::CapturingLogger log;
    auto& pedal = plugIn (103);
    makeConnection ({ 103 }).startScanning();
    ASSERT_TRUE (waitUntilFound());

    // Batches of pieces while the status polls run: each batch arrives whole and uninterrupted.
    constexpr int batches = 12;
    constexpr int piecesPerBatch = 20;

    for (int b = 0; b < batches; ++b)
    {
        juce::Array<juce::MemoryBlock> frames;
        for (int i = 0; i < piecesPerBatch; ++i)
        {
            // Bytes 7 and 8 carry the batch and the piece number. Both must stay below 0x80 to be
            // valid SysEx data; the highest here are 11 and 19.
            const juce::uint8 piece[] = { 0xF0, 0x00, 0x20, 0x1F, 0x7F, 0x7F, 0x28, (juce::uint8) b, (juce::uint8) i, 0xF7 };
            frames.add (juce::MemoryBlock (piece, sizeof (piece)));
        }

        connection->sendPreparedSysexData (frames);
        EXPECT_EQ (static_cast<juce::uint8> (frames[0][4]), 0x00);
        EXPECT_EQ (static_cast<juce::uint8> (frames[0][5]), 103);
        // Waits for the running total, 20 after the first batch and 40 after the second, so that a
        // batch is complete before the next is handed over and polls get time to fall between
        // them.
        ASSERT_TRUE (pumpUntil ([&]
                                { return receivedWithCommand (pedal, 0x28).size() == (size_t) ((b + 1) * piecesPerBatch); }));
    }

    std::vector<int> order; // 0x28 as the batch number, a poll as -1
    for (const auto& frame : pedal.getReceived())
        if (frame.command == 0x28)
            order.push_back (frame.bytes.size() > 8 ? frame.bytes[7] : -2);
        else if (frame.command == 0x05 || frame.command == 0x09)
            order.push_back (-1);

    // At least one poll must have reached the pedal, or the check for uninterrupted batches would
    // prove nothing.
    EXPECT_GT (std::count (order.begin(), order.end(), -1), 0);
    for (int b = 0; b < batches; ++b)
    {
        const auto first = std::find (order.begin(), order.end(), b);
        ASSERT_NE (first, order.end());
        // Looks at the 20 entries from the batch's first piece on. A poll among them would appear
        // as -1, and a piece of another batch as its number.
        EXPECT_TRUE (std::all_of (first, first + piecesPerBatch, [b] (int x)
                                  { return x == b; }))
            << "batch " << b << " was interrupted";
    }

    // One frame too short: the whole batch stays back.
    juce::Array<juce::MemoryBlock> broken;
    // The first frame is valid and the second has only three bytes. The log counts two dropped
    // frames, because half a batch would leave the device with an incomplete transfer.
    broken.add (juce::MemoryBlock (fromHex ("F0 00 20 1F 7F 7F 28 F7").data(), 8));
    broken.add (juce::MemoryBlock (fromHex ("F0 00 20").data(), 3));
    connection->sendPreparedSysexData (broken);
    EXPECT_EQ (countContaining (log.getLines(), "dropped 2 prepared frames"), 1);
}

TEST_F (USBMidiConnectionTest, ARefusedDeviceIsForgottenUntilThePortsChange)
{
    plugIn (103);
    addDecoyPair ("Other");
    makeConnection ({ 103 }).startScanning();
    ASSERT_TRUE (waitUntilFound());

    connection->refuseDevice();
    EXPECT_FALSE (connection->isScanning());
    EXPECT_FALSE (connection->isTimerRunning (USBMidiConnection::scanTimerId));
    EXPECT_FALSE (connection->isTimerRunning (USBMidiConnection::watchdogTimerId));
    EXPECT_EQ (connection->getTimerInterval (USBMidiConnection::deviceCheckTimerId), fastTiming().deviceCheckIntervalMs);

    // The change concerns a pair the refused device does not use: any change in the ports lifts
    // the refusal, and the device, plugged in all along, is found a second time.
    ports.removePorts ("Other");
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.countOf (T::MidiDeviceDisconnectMessage) == 1; }));
    ASSERT_TRUE (waitUntilFound (2));
    EXPECT_FALSE (connection->isTimerRunning (USBMidiConnection::deviceCheckTimerId));
}

TEST_F (USBMidiConnectionTest, StartingWhileIdleScansAndWhileScanningDoesNotRestart)
{
    plugIn (103);
    makeConnection ({});
    connection->startScanningIfIdle();
    EXPECT_FALSE (connection->isScanning()); // no product known

    // Takes down the connection that knows no product before one for 103 is made; the plugged-in
    // pedal stays on the ports.
    TearDown();
    makeConnection ({ 103 });
    connection->startScanningIfIdle();
    EXPECT_TRUE (connection->isScanning());
    // A restarted scan would open its first input again, so an unchanged number of openings shows
    // that the second call left the running scan alone.
    const auto opened = ports.getOpenedInputs().size();
    connection->startScanningIfIdle();
    EXPECT_EQ (ports.getOpenedInputs().size(), opened);
    ASSERT_TRUE (waitUntilFound());
}
} // namespace
