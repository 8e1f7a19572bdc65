// Sending a preset to the device and storing it into a device slot or a board slot, against emulated
// devices of each kind: a pedal whose presets are stored in pieces (14), a single-effect pedal with
// three slots (16), a SysEx multi-effect board (52) and a command-protocol board (258). No test writes
// the database: every preset row is the same byte for byte at the end.
#include "app/DeviceStatusMessages.h"
#include "app/LibraryMessages.h"
#include "app/ParameterUpdates.h"
#include "app/PresetTransfer.h"

#include "content/ContentMessages.h"
#include "device/CommandProtocolHandler.h"
#include "device/HardwareStatusParsers.h"
#include "device/SysexCommandMessages.h"
#include "device/SysexHelpers.h"
#include "framework/commands/Commands.h"
#include "model/LargeSonoPlate.h"
#include "model/SonoplateBlob.h"
#include "model/SonoplatePayloadHelpers.h"
#include "products/ProductDefinitions.h"
#include "templates/SonoplateEffectTemplates.h"

#include "ByteValues.h"
#include "EmulatedDeviceFixture.h"
#include "GatewayTestSupport.h"

#include "support/app/ApplicationFixture.h"
#include "support/emulator/DeviceEmulator.h"
#include "support/emulator/DeviceProfile.h"
#include "support/juce/RecordingAnalytics.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using apptest::Bytes;
using apptest::bytesOf;
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;
using testsupport::Fault;
using testsupport::FaultKind;
using testsupport::FaultTrigger;
using testsupport::pumpUntil;
namespace cmd = framework::commands;
namespace dm = framework::datamodel;

// Overloads the imported apptest::bytesOf for the emulator's frame type, so that received payloads
// and memory blocks both end up as Bytes and can be compared directly with EXPECT_EQ.
Bytes bytesOf (const testsupport::FrameBytes& bytes) { return { bytes.begin(), bytes.end() }; }

// Goes the other way, from Bytes to the form the storage takes. Elements are narrowed to char, so
// they have to lie in 0 to 255, which counting() ensures with its mask.
juce::MemoryBlock blockOf (const Bytes& bytes)
{
    // The block is not cleared on construction; the loop below writes all of it. With no bytes the
    // loop does not run and the block stays empty, which is how the dump test stores a preset of
    // size 0.
    juce::MemoryBlock block (bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        block[i] = (char) bytes[i];
    return block;
}

// Test data in which a lost or swapped piece shows: the values run 1, 6, 11 and so on, wrapping to
// 0 at index 51 (51 * 5 + 1 = 256). As 5 is odd, the pattern repeats only after 256 bytes, that is
// after four pieces of 64, so neighbouring pieces differ.
Bytes counting (int size)
{
    Bytes bytes ((size_t) size);
    for (int i = 0; i < size; ++i)
        bytes[(size_t) i] = (i * 5 + 1) & 0xFF;
    return bytes;
}

// Fixture for one emulated device and the application serving it. A test adjusts options first,
// then calls connectedTo, which leaves the connection quiet and the recorded view calls empty;
// after that it stores and selects a preset, sends or stores it, and reads what the emulator
// received. TearDown compares the preset rows with the last snapshot.
class SendAndStore : public apptest::EmulatedDeviceFixture
{
protected:
    // flush counts frames of this command number to know that the queue has drained, so no test
    // may expect it to mean something else.
    static constexpr juce::uint8 markerCommand = 0x5A;

    // Sets the default times for the tests. A test that needs another period changes it after this
    // and before connectedTo, as those with a lock of 40 ms do.
    void SetUp() override
    {
        EmulatedDeviceFixture::SetUp();
        options.periods.sendLockMs = 5000; // the acknowledgement comes first unless a test says otherwise
        options.periods.replyWatchdogMs = 1000;
        // Both protocol times are short so that a lost answer is retried well within a test's
        // wait. The fault tests rely on it: their delay of 400 ms is longer than this timeout and
        // the resend delay together (150 ms).
        options.protocol.responseTimeoutMs = 30;
        options.protocol.resendDelayMs = 120;
        options.protocol.initialRequestsTimeoutMs = 5000;
        // The boards' status packages open their reply gate.
        environment.parserFactory = std::make_shared<DeviceHardwareStatusParserFactory>();
        useFixtureDatabase();
    }

    void TearDown() override
    {
        // There is nothing to compare when a test stopped before its first snapshot. The quitting
        // test has already destroyed the application and makes this comparison in its own body.
        if (application != nullptr && rowsKnown)
        {
            EXPECT_TRUE (gatewaytest::sameRows (gatewaytest::presetRows (model()), rowsBefore));
        }

        // The base class goes last because the comparison above still reads the model.
        EmulatedDeviceFixture::TearDown();
    }

    // A device of that product plugged in and served from content-ready on, its reply gate open unless
    // asked otherwise; the transmission ticks come from the test.
    BriskoApplication& connectedTo (int midiId, bool openGate = true)
    {
        // Has to be set before waitUntilServed, which looks up the product's profile by it, and
        // before unplug and plugBackIn, which find the port by it.
        connectedId = midiId;
        device = &plugIn (midiId);

        auto& app = core();
        app.initialise();
        makeKnown (app, midiId);
        app.handleMessage (ContentReadyMessage());
        waitUntilServed (app, openGate);
        // Connecting makes view calls of its own. Dropping them here lets a test check indexes,
        // counts and the last call for its own actions alone.
        views->calls.clear();
        // The snapshot is taken after the connection, since connecting can itself write the preset
        // the device shows into the database.
        rememberRows();
        return app;
    }

    // Waits in stages: the connection, then the replies a board owes, then the watchdog, and last
    // it stops the transmit timer. plugBackIn uses it too, so a second connection ends in the same
    // quiet state as the first.
    void waitUntilServed (BriskoApplication& app, bool openGate = true)
    {
        // A SysEx product counts as served once it is connected. A command-protocol product must
        // also have finished its initial requests and have its parameter transmitter running, or
        // those requests would mix with the ones a test counts.
        const bool commandProtocol = DeviceProfile::fromProductTable (connectedId)->usesCommandProtocol;
        EXPECT_TRUE (pumpUntil ([&]
                                { return app.model().connected.load() && (! commandProtocol || (sessionDone (app) && ! app.parameterTransmitter().isSuspended())); },
                                "the device served",
                                10000));

        // A board owes its preset report besides its status packages.
        if (openGate && ! app.replyGate().awaitedReplies().empty())
        {
            // The report is 32 zero bytes, two more zeros, the text [] and a closing zero, 37
            // bytes in all: an empty JSON list.
            testsupport::FrameBytes report (32, 0);
            report.insert (report.end(), { 0, 0, '[', ']', 0 });
            device->sendCommand (0x42, report);
            EXPECT_TRUE (pumpUntil ([&]
                                    { return app.replyGate().awaitedReplies().empty(); },
                                    "the reply gate open",
                                    10000));
        }

        // While the watchdog is armed the send lock's timer keeps running after a release.
        if (openGate)
        {
            // Tests check that the send lock's timer has stopped after a release, which would fail
            // while the watchdog is waiting. With the gate left closed this wait is skipped,
            // because the watchdog may be set far beyond the 10 seconds allowed here.
            EXPECT_TRUE (pumpUntil ([&]
                                    { return ! app.replyGate().isWaiting(); },
                                    "the reply watchdog done",
                                    10000));
        }

        // From here on changed parameters go out when a test calls transmitParametersIfNeeded
        // itself, so it can tell exactly which tick sent what.
        app.stopTimer (BriskoApplication::transmitTimerId);
    }

    // Selects board `index` of the current product (named when the device has not named it).
    void selectBoard (BriskoApplication& app, int index)
    {
        // The selection and the board's id are changed under the board lock, as one step for
        // whoever else takes it.
        const juce::ScopedLock hold (app.model().connectedProduct.boardLock);
        auto* product = app.model().products.getCurrentProduct();
        auto* board = product->boards[index];
        // An empty selectedBoardId stands for no selection, as selectNoBoard uses it. A board
        // without an id could not be told apart from that, so it gets one made from its index,
        // such as board-3.
        if (board->id.isEmpty())
            board->id = "board-" + juce::String (index);
        product->selectedBoardId = board->id;
    }

    // Leaves the boards themselves alone and clears the selected id; a store then sends the
    // preset's content without assigning it to a slot.
    void selectNoBoard (BriskoApplication& app)
    {
        const juce::ScopedLock hold (app.model().connectedProduct.boardLock);
        app.model().products.getCurrentProduct()->selectedBoardId.clear();
    }

    // Removes the port but keeps the emulator object, so the received frames, planned faults and
    // stored presets survive and can be read afterwards. The application notices the loss later,
    // hence the wait.
    void unplug (BriskoApplication& app)
    {
        devicePorts->removePorts (displayNameOf (connectedId));
        EXPECT_TRUE (pumpUntil ([&]
                                { return ! app.model().connected.load(); },
                                "the disconnection",
                                10000));
    }

    // Attaches the same emulator again under the same name. Its list of received frames goes on
    // growing, so a test has to remember the list's length beforehand to see what the new
    // connection sent.
    void plugBackIn (BriskoApplication& app)
    {
        devicePorts->addDevice (displayNameOf (connectedId), *device);
        waitUntilServed (app);
    }

    //==============================================================================
    void rememberRows()
    {
        // Replaces the earlier snapshot. Call it again after each change of the rows that a test
        // makes or accepts, or TearDown reports that change as a fault.
        rowsBefore = gatewaytest::presetRows (model());
        rowsKnown = true;
    }

    // A stored preset of the connected product, selected.
    juce::String storeAndSelect (const juce::String& name, const juce::MemoryBlock& data, juce::String id = {}, const juce::String& templateName = {}, int effectId = 5)
    {
        // The preset is stored for the product that is connected now, so connectedTo has to come
        // first.
        const auto midiId = model().products.getConnectedMidiId();
        // With an empty id the storage fills in a new one, which is then selected and returned; a
        // test that needs known bytes passes its own, such as "kk".
        EXPECT_TRUE (model().storage.storeSonoplate (name, id, data, midiId, effectId, templateName, {}));
        select (id);
        // Storing is the test's own write, so the expected rows are taken anew after it; what
        // follows must leave them alone.
        rememberRows();
        return id;
    }

    juce::String activeTemplate() { return model().products.getNameOfCurrentlyActiveSonoplateEffect(); }
    // The blob starts with a header of sonoplateBlob::headerSize bytes, followed by the values as
    // words of four bytes; distinctValues builds on that layout.
    juce::MemoryBlock slotBlob (const juce::String& name) { return model().connectedProduct.activeSlot.getCurrentlyActiveSonoplate (name); }

    //==============================================================================
    // As the library sends it.
    void send (BriskoApplication& app)
    {
        const SendSonoPlateToPedalMessage message;
        app.handleMessage (message);
    }

    // As the editor's store command does: the gateway delivers 33 to the core.
    void store (BriskoApplication&)
    {
        // SharedResourcePointer joins the one shared gateway object, so the call reaches the
        // application without using the parameter, which is left unnamed.
        juce::SharedResourcePointer<UItoGenericJuceGateway> gateway;
        gateway->editorStoreSonoplateToTarget();
    }

    // Waits until a marker queued now reached the device: every frame queued before it has too.
    void flush (BriskoApplication& app)
    {
        // Counted before the marker is queued, so that one from an earlier flush cannot end the
        // wait. Tests that expect nothing to be sent call flush first: without it an empty list
        // could just mean that the frames were still on their way.
        const auto markers = framesOf (markerCommand).size();
        juce::Array<juce::uint8> none;
        app.getMidiConnection()->prepareAndSendSysexData (markerCommand, none);
        EXPECT_TRUE (pumpUntil ([&]
                                { return framesOf (markerCommand).size() > markers; },
                                "the marker",
                                10000));
    }

    // Collects the frames with this command number in order of arrival, over all connections so
    // far. The matches are moved out of the list, which therefore has to be this call's own copy.
    std::vector<testsupport::ReceivedFrame> framesOf (int command) const
    {
        std::vector<testsupport::ReceivedFrame> frames;
        for (auto& f : device->getReceived())
            if (f.command == command)
                frames.push_back (std::move (f));
        return frames;
    }

    // Version and event requests belong to the running of the connection. Leaving them out lets a
    // test compare the remaining ids with an exact list.
    static bool isHandshake (std::uint32_t id)
    {
        namespace cp = framework::commandProtocol;
        return id == cp::commandIdVersionRequest || id == cp::commandIdEventRequest;
    }

    // The command-protocol requests the device received from frame `from` on, once each (a resend is
    // the same request), without the version and event requests.
    std::vector<std::uint32_t> requestIds (size_t from = 0) const
    {
        std::vector<std::uint32_t> ids;
        // The command id and session id together name a request. A resend repeats both and is
        // skipped, while a second store has a new session id and counts again, so two stores give
        // 34 twice.
        std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
        const auto frames = device->getReceived();
        // The index runs over the whole list, so a length remembered earlier marks the first new
        // frame. Frames without a command-protocol header, such as the marker, are passed over.
        for (auto i = from; i < frames.size(); ++i)
            if (const auto& h = frames[i].header; h.has_value() && ! isHandshake (h->commandId) && seen.insert ({ h->commandId, h->sessionId }).second)
                ids.push_back (h->commandId);
        return ids;
    }

    // Picks the requests of one type by their parsed message. A frame with no message or another
    // type gives a null cast and is skipped. The type already fixes the command, so the session id
    // alone is enough to drop resends.
    template <typename Request>
    std::vector<Request> received() const
    {
        std::vector<Request> found;
        std::set<std::uint32_t> sessions;
        for (const auto& f : device->getReceived())
            if (auto* r = dynamic_cast<const Request*> (f.message.get()); r != nullptr && sessions.insert (r->sessionId).second)
                found.push_back (*r);
        return found;
    }

    // Both conditions are needed: an idle session may still have requests waiting, and an empty
    // queue may leave one unanswered. It is also true before anything was queued, so tests combine
    // it with a check on what arrived. The product must use the command protocol, as the handler
    // is used without a null check.
    bool sessionDone (BriskoApplication& app)
    {
        auto* session = app.getCommandProtocolHandler();
        return session->getState() == CommandProtocolHandler::idle && session->getSendQueue().isEmpty();
    }

    // Runs the function while the ports are paused, so that faults are planned and the emulator's
    // state is read without frames arriving in between. An ASSERT inside the function leaves that
    // function and not the test around it.
    template <typename Fn>
    void onDevice (Fn&& fn)
    {
        devicePorts->whilePaused ([&]
                                  { fn (*device); });
    }

    // Points at the emulator that plugIn returned and does not own it; null until connectedTo has
    // run.
    DeviceEmulator* device = nullptr;
    int connectedId = -1;
    std::map<juce::String, juce::String> rowsBefore;
    // Kept apart from the map because a snapshot without any preset is empty too, and that one has
    // to be compared.
    bool rowsKnown = false;
};

//==============================================================================
TEST_F (SendAndStore, AMultiEffectBoardGetsOneEditBufferCommandWithTheSlotsValuesAndLocks)
{
    // The short name and id keep the expected bytes readable by hand. The values are read before
    // the send, so the frame is checked against what the slot held then.
    auto& app = connectedTo (52);
    storeAndSelect ("Ab", juce::MemoryBlock (64, true), "kk");
    const auto blob = bytesOf (slotBlob ("Ab"));

    send (app);
    EXPECT_TRUE (app.presetSending().isSendLocked());
    EXPECT_TRUE (app.isTimerRunning (BriskoApplication::sendLockTimerId));
    // Disabling the content has to be the last view call: an editor built after it would not be
    // covered by the lock.
    EXPECT_EQ (views->calls.indexOf ("setMainContentEnabled 0"), views->calls.size() - 1);
    EXPECT_GE (views->calls.indexOf ("rebuildEditorModel"), 0);
    // A call that was not made has index -1, so the check before this one makes sure that the
    // order compared here is a real one.
    EXPECT_GT (views->calls.indexOf ("createEditorContent"), views->calls.indexOf ("rebuildEditorModel"));
    EXPECT_EQ (countEvents ("send sonoplate to pedal"), 1);

    // The slot now plays the preset.
    EXPECT_EQ (app.model().products.getSelectedSlot()->sonoplateId, "kk");

    ASSERT_TRUE (pumpUntil ([&]
                            { return device->getEditBuffers().size() == 1; }));
    // The name "Ab" and its closing zero, then the id "kk" (0x6B 0x6B) filled with 30 spaces to 32
    // characters, then the effect id 5 as four bytes with the highest first. That makes 39 bytes
    // ahead of the values.
    Bytes expected { 0x41, 0x62, 0x00, 0x6B, 0x6B };
    expected.insert (expected.end(), 30, 0x20);
    expected.insert (expected.end(), { 0x00, 0x00, 0x00, 0x05 });
    expected.insert (expected.end(), blob.begin(), blob.end());
    EXPECT_EQ (bytesOf (device->getEditBuffers()[0]), expected);
}

TEST_F (SendAndStore, WhileTheBoardHasNotAcknowledgedAFurtherSendIsDroppedAndTheAcknowledgementReleasesTheLock)
{
    auto& app = connectedTo (52);
    storeAndSelect ("Lead", juce::MemoryBlock (64, true));

    // Nothing is pumped between the two sends, so the acknowledgement cannot be handled in between
    // and the second send is sure to meet the lock.
    send (app);
    send (app);
    // The event is logged for the dropped send as well, so it counts requests to send and not
    // presets that went out.
    EXPECT_EQ (countEvents ("send sonoplate to pedal"), 2);

    // The acknowledgement: enabled again, the lock released and its timer stopped.
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.presetSending().isSendLocked(); },
                            "the acknowledgement"));
    EXPECT_EQ (views->calls[views->calls.size() - 1], "setMainContentEnabled 1");
    EXPECT_FALSE (app.isTimerRunning (BriskoApplication::sendLockTimerId));
    // Gives a wrongly sent second preset time to arrive before the edit buffers are counted.
    flush (app);
    EXPECT_EQ (device->getEditBuffers().size(), 1u);

    // A third send must go through, which shows that the acknowledgement released the lock fully.
    send (app);
    ASSERT_TRUE (pumpUntil ([&]
                            { return device->getEditBuffers().size() == 2; }));
}

TEST_F (SendAndStore, AnAcknowledgementAfterTheLockExpiredOnlyUpdatesTheDisabledEffects)
{
    // The lock ends after 40 ms while the acknowledgement is held back for 400 ms, so the expiry
    // comes first and the two effects can be checked one after the other.
    options.periods.sendLockMs = 40;
    auto& app = connectedTo (52);
    storeAndSelect ("Lead", juce::MemoryBlock (64, true));
    onDevice ([] (DeviceEmulator& d)
              {
                  d.sysexState().ackText = "{\"List\":[\"Fx\"]}";
                  d.planFault (FaultTrigger::sysexCommand (DeviceEmulator::editBufferAck), Fault::delayBy (400)); });

    send (app);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.presetSending().isSendLocked(); },
                            "the lock's expiry"));
    EXPECT_EQ (views->count ("setMainContentEnabled 1"), 1);
    EXPECT_FALSE (app.isTimerRunning (BriskoApplication::sendLockTimerId));
    // Still empty here: the expiry releases the lock but brings no list of effects.
    EXPECT_TRUE (app.model().connectedProduct.disabledEffects.isEmpty());

    ASSERT_TRUE (pumpUntil ([&]
                            { return app.model().connectedProduct.disabledEffects == juce::StringArray { "Fx" }; },
                            "the late acknowledgement"));
    // The name without its argument counts both states: one call from the send that disabled the
    // content and one from the expiry that enabled it. The late acknowledgement must add none.
    EXPECT_EQ (views->count ("setMainContentEnabled"), 2);
    EXPECT_EQ (views->count ("refreshLibrarySearch 1"), 1);
}

TEST_F (SendAndStore, AcknowledgementsReleaseALockOnceAndOnlyTypeOneUpdatesTheDisabledEffects)
{
    // One application serves all the rows below, so each row starts from the state the row before
    // it left.
    auto& app = connectedTo (52);
    storeAndSelect ("Lead", juce::MemoryBlock (64, true));
    // The board's own acknowledgements are kept back: the test delivers its own.
    onDevice ([] (DeviceEmulator& d)
              { d.planFault (FaultTrigger::sysexCommand (DeviceEmulator::editBufferAck), Fault::of (FaultKind::drop), testsupport::FaultPlan::always); });

    struct Case
    {
        const char* name;
        bool locked;
        int type;
        const char* json;
        juce::StringArray disabledAfter;
    };

    // The list of disabled effects carries over from row to row: A is set, B is ignored, C
    // replaces A, D is ignored, and the empty text clears it. Changing the order of the rows
    // changes what they must expect.
    const Case cases[] = {
        { "type 1 while locked", true, 1, "{\"List\":[\"A\"]}", { "A" } },
        { "another type while locked", true, 0, "{\"List\":[\"B\"]}", { "A" } },
        { "type 1 again, nothing locked", false, 1, "{\"List\":[\"C\"]}", { "C" } },
        { "another type, nothing locked", false, -1, "{\"List\":[\"D\"]}", { "C" } },
        { "type 1 with an empty text", false, 1, "", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // A locked row takes the lock by a real send. The board's own acknowledgement is dropped,
        // so the lock stays until the message below releases it.
        if (c.locked)
        {
            send (app);
            ASSERT_TRUE (app.presetSending().isSendLocked());
        }

        // Cleared after the send, whose own calls would otherwise be counted with those of the
        // acknowledgement.
        views->calls.clear();
        app.handleMessage (SonoplateChangedAckMessage ((std::int8_t) c.type, c.json));

        EXPECT_FALSE (app.presetSending().isSendLocked());
        EXPECT_FALSE (app.isTimerRunning (BriskoApplication::sendLockTimerId));
        EXPECT_EQ (views->count ("setMainContentEnabled 1"), c.locked ? 1 : 0);
        EXPECT_EQ (app.model().connectedProduct.disabledEffects, c.disabledAfter);
    }
}

TEST_F (SendAndStore, ASilentBoardIsReleasedByTheTimerAndThePresetIsNotSentAgain)
{
    // With all acknowledgements dropped, the timer is the one way left for the lock to end, and 40
    // ms keeps the test short.
    options.periods.sendLockMs = 40;
    auto& app = connectedTo (52);
    storeAndSelect ("Lead", juce::MemoryBlock (64, true));
    onDevice ([] (DeviceEmulator& d)
              { d.planFault (FaultTrigger::sysexCommand (DeviceEmulator::editBufferAck), Fault::of (FaultKind::drop), testsupport::FaultPlan::always); });

    send (app);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.presetSending().isSendLocked(); },
                            "the lock's expiry"));
    EXPECT_FALSE (app.isTimerRunning (BriskoApplication::sendLockTimerId));
    EXPECT_EQ (views->count ("setMainContentEnabled 1"), 1);

    // The marker comes after anything the expiry could have queued, so one edit buffer at this
    // point means there was no second try.
    flush (app);
    EXPECT_EQ (device->getEditBuffers().size(), 1u);
}

TEST_F (SendAndStore, NothingGoesToABoardStillOwingItsConnectionRepliesButTheEventIsLogged)
{
    // The board's preset report never came: the gate stays closed, and the watchdog waits.
    options.periods.replyWatchdogMs = 60000;
    // Passing false leaves out both the missing report and the wait for the watchdog, which at 60
    // seconds would outlast the 10 seconds that wait allows.
    auto& app = connectedTo (52, false);
    ASSERT_FALSE (app.replyGate().awaitedReplies().empty());
    storeAndSelect ("Lead", juce::MemoryBlock (64, true));

    send (app);
    flush (app);
    EXPECT_TRUE (device->getEditBuffers().empty());
    EXPECT_FALSE (app.presetSending().isSendLocked());
    // No lock is taken for a preset that was not sent, so the content must not be disabled either:
    // no acknowledgement would come to enable it again.
    EXPECT_EQ (views->count ("setMainContentEnabled"), 0);
    EXPECT_EQ (countEvents ("send sonoplate to pedal"), 1);
}

TEST_F (SendAndStore, NothingSelectedOrNoDeviceSendsNothingAndLogsNothing)
{
    auto& app = connectedTo (52);
    send (app);

    storeAndSelect ("Lead", juce::MemoryBlock (64, true));
    // Only the model's flag is cleared; the emulator stays plugged in. The flag is set back so
    // that the marker can show whether anything slipped out.
    app.model().connected = false;
    send (app);
    app.model().connected = true;

    flush (app);
    EXPECT_TRUE (device->getEditBuffers().empty());
    EXPECT_EQ (countEvents ("send sonoplate to pedal"), 0);
    EXPECT_TRUE (views->calls.isEmpty());
}

TEST_F (SendAndStore, ASingleEffectPedalGetsTheEmptyCommandThenEveryValueSinglyInOneTick)
{
    auto& app = connectedTo (16);
    storeAndSelect ("Lead", juce::MemoryBlock (64, true));

    send (app);
    // The send marks all parameters for sending, and they leave at the next tick, which the test
    // runs itself because the timer is stopped. There is no lock here, unlike with the
    // multi-effect board.
    EXPECT_TRUE (app.parameterTransmitter().resendsAll());
    EXPECT_FALSE (app.presetSending().isSendLocked());
    app.transmitParametersIfNeeded();
    flush (app);

    // Every effect value of the product's slots, then every modifier value of the selected slot.
    auto* product = app.model().products.getCurrentProduct();
    // The expected number is counted from the model rather than written down, so the test follows
    // the product's definition when effects or modifiers change.
    size_t values = 0;
    for (auto* slot : product->slots)
        for (int e = 0; e < slot->getNumberOfEffects(); ++e)
            values += (size_t) slot->getActiveEffect (e)->parameters.size();
    auto* selected = app.model().products.getSelectedSlot();
    for (const auto& id : selected->getModifierIDs())
        values += (size_t) selected->getModifier (id)->parameters.size();

    // Both command numbers go into one list to keep their order of arrival; two separate lists
    // could not show that the empty command came first.
    std::vector<int> commands;
    for (const auto& f : device->getReceived())
        if (f.command == 0x1E || f.command == 0x0D)
            commands.push_back (f.command);

    ASSERT_FALSE (commands.empty());
    EXPECT_EQ (commands.front(), 0x1E);
    EXPECT_TRUE (framesOf (0x1E).front().payload.empty());
    EXPECT_EQ (commands.size(), 1 + values);
    EXPECT_EQ (std::count (commands.begin(), commands.end(), 0x0D), (long) values);
    EXPECT_EQ (countEvents ("send sonoplate to pedal"), 1);
}

//==============================================================================
class SendAndStoreProtocol : public SendAndStore
{
protected:
    // A preset of the active template with every value its own word number from 1000.
    juce::MemoryBlock distinctValues (const juce::String& name, int wordsLess = 0)
    {
        // Keeps the header of the slot's own blob and replaces the values, so the data has the
        // size the template asks for and a value that lands in the wrong place is noticed.
        auto blob = slotBlob (name);
        // Four bytes make a word: a blob with 40 bytes after its header gives 10 words, numbered
        // 1000 to 1009. With wordsLess at 1 it gives 9, and the data is four bytes short.
        const auto words = (int) (blob.getSize() - sonoplateBlob::headerSize) / 4 - wordsLess;
        juce::Array<juce::uint8> bytes (static_cast<const juce::uint8*> (blob.getData()), sonoplateBlob::headerSize);
        for (int i = 0; i < words; ++i)
            sonoplateBlob::appendWord (bytes, 1000 + i);
        return juce::MemoryBlock (bytes.getRawDataPointer(), (size_t) bytes.size());
    }

    // A preset of the active template that the product's check accepts: every effect value at its
    // lowest step, every modifier entry unassigned.
    juce::MemoryBlock validPreset()
    {
        // The words have to follow the template's own order: the header, the preset parameters of
        // its effects, then the entries of its modifiers. The sizes come from the definitions, so
        // the data fits whichever template is active.
        const auto templateName = activeTemplate().toStdString();
        juce::Array<juce::uint8> bytes;
        bytes.insertMultiple (0, 0, sonoplateBlob::headerSize);

        for (const auto& effect : SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName)->effects)
            for (int k = 0; k < effect.numberOfPresetParameters; ++k)
                sonoplateBlob::appendWord (bytes, effect.presetParameters[k].min);

        for (const auto& group : ProductDefinitions::getModifierGroups (258, templateName))
            for (const auto& modifier : group.modifiers)
            {
                const auto count = ProductDefinitions::getNumberOfParametersForModifier (&modifier, templateName);
                // An entry is two words followed by its curve points, so with 3 curve points it
                // repeats after 5 words: words 0 and 1 are -1, words 2 to 4 are 0, and word 5
                // starts the next entry with -1. The two leading -1 words leave the entry
                // unassigned.
                for (int v = 0; v < count; ++v)
                    sonoplateBlob::appendWord (bytes, v % (modifier.numberOfCurvePoints + 2) < 2 ? -1 : 0);
            }

        return juce::MemoryBlock (bytes.getRawDataPointer(), (size_t) bytes.size());
    }
};

TEST_F (SendAndStoreProtocol, TheWholeStoredPresetGoesAsOneLiveUpdateAndTheDeviceHoldsItsValues)
{
    auto& app = connectedTo (258);
    const auto id = storeAndSelect ("Whole", distinctValues ("Whole"), {}, activeTemplate(), 31);
    // Built by the program's own function, so the comparison below covers the way to the device.
    // The id, name, effect id and layer are checked against written values as well.
    const auto expected = presetTransfer::wholePresetUpdate (model().storage.database->getSonoplateById (id), 0);
    ASSERT_NE (expected, nullptr);

    send (app);
    ASSERT_TRUE (pumpUntil ([&]
                            { return sessionDone (app); },
                            "the update answered"));
    EXPECT_EQ (countEvents ("send sonoplate to pedal"), 1);

    const auto updates = received<cmd::LiveSonoplateUpdateRequest>();
    // Ends the test here if the number is wrong, since the next lines read the first element.
    ASSERT_EQ (updates.size(), 1u);
    auto live = updates[0].payload.liveSonoplate;
    auto wanted = expected->payload.liveSonoplate;
    EXPECT_EQ (live.spId, id.toStdString());
    EXPECT_EQ (live.name, "Whole");
    EXPECT_EQ (live.effectId, 31u);
    EXPECT_EQ (live.updateType, 4u);
    EXPECT_EQ ((int) live.getLayer (dm::PersistenceLayer::layer1).persistence, 1);
    EXPECT_EQ (live.getLayer (dm::PersistenceLayer::layer1).effects, wanted.getLayer (dm::PersistenceLayer::layer1).effects);
    EXPECT_EQ (live.getLayer (dm::PersistenceLayer::layer1).modifiers, wanted.getLayer (dm::PersistenceLayer::layer1).modifiers);
    EXPECT_TRUE (live.getLayer (dm::PersistenceLayer::layer2).effects.empty());
    EXPECT_TRUE (live.getLayer (dm::PersistenceLayer::layer2).modifiers.empty());
    // Two empty lists would compare equal above, so the expected update has to hold some effects
    // for that to prove anything.
    ASSERT_FALSE (wanted.getLayer (dm::PersistenceLayer::layer1).effects.empty());

    // The device's live preset holds every stored value.
    onDevice ([&] (DeviceEmulator& d)
              {
                  auto& held = d.commandProtocolState().live.liveSonoplate;
                  EXPECT_EQ (held.spId, id.toStdString());
                  auto& layer = held.getLayer (dm::PersistenceLayer::layer1);
                  for (const auto& section : wanted.getLayer (dm::PersistenceLayer::layer1).effects)
                      for (const auto& p : section.presetParameters)
                      {
                          // A missing section is created empty by this call. The search in it then
                          // finds nothing, so the gap is still reported by the check that follows.
                          const auto* target = layer.getEffectSectionCreateIfEmpty (section.id);
                          const auto found = std::find_if (target->presetParameters.begin(), target->presetParameters.end(), [&] (const dm::SonoplateParameter& q)
                                                           { return q.id == p.id; });
                          ASSERT_NE (found, target->presetParameters.end());
                          EXPECT_EQ (found->value, p.value);
                      } });
}

TEST_F (SendAndStoreProtocol, StoredDataOneWordShortSendsNothingButTheEventIsLogged)
{
    auto& app = connectedTo (258);
    // The last word is left out, so the data no longer fills the template. The update is refused
    // as a whole rather than sent with a value missing.
    storeAndSelect ("Short", distinctValues ("Short", 1), {}, activeTemplate());

    send (app);
    flush (app);
    EXPECT_TRUE (received<cmd::LiveSonoplateUpdateRequest>().empty());
    EXPECT_TRUE (app.getCommandProtocolHandler()->getSendQueue().isEmpty());
    EXPECT_EQ (countEvents ("send sonoplate to pedal"), 1);
}

TEST_F (SendAndStoreProtocol, APresetGoneFromTheDatabaseBeforeItIsSentSendsNothing)
{
    auto& app = connectedTo (258);
    const auto id = storeAndSelect ("Gone", distinctValues ("Gone"), {}, activeTemplate());
    // The row goes away while the preset is still selected, which leaves the send with an id that
    // leads nowhere. The deletion is the test's own, so the snapshot is taken again after it.
    EXPECT_EQ (model().storage.database->deleteSonoplate (id).changedRows, 1);
    rememberRows();

    send (app);
    flush (app);
    EXPECT_TRUE (received<cmd::LiveSonoplateUpdateRequest>().empty());
    EXPECT_TRUE (app.getCommandProtocolHandler()->getSendQueue().isEmpty());
    EXPECT_EQ (countEvents ("send sonoplate to pedal"), 1);
}

TEST_F (SendAndStoreProtocol, AWholePresetQueuedBetweenTwoModifierEditsIsNeverMergedAwayAndTheLaterEditWins)
{
    auto& app = connectedTo (258);
    const auto id = storeAndSelect ("Whole", distinctValues ("Whole"), {}, activeTemplate());

    auto* slot = app.model().products.getSelectedSlot();
    const auto modifierIds = slot->getModifierIDs();
    ASSERT_FALSE (modifierIds.isEmpty());
    auto* modifier = slot->getModifier (modifierIds[0]);
    // Index 2 is used below: the first two words of a modifier are no curve points, so this is its
    // first curve point.
    ASSERT_GE (modifier->parameters.size(), 3);

    // Nothing is pumped in between. An edit goes out first; the whole preset waits behind it, and a
    // second edit of the same modifier, queued after the whole preset, must not take its place.
    modifier->parameters.getReference (2).value += 5;
    app.transmitParametersIfNeeded();
    send (app);
    modifier->parameters.getReference (2).value += 11;
    app.transmitParametersIfNeeded();
    // All three wait separately. If the second edit were merged into the first, the whole preset
    // would go out after it and overwrite the edit on the device.
    EXPECT_EQ (app.getCommandProtocolHandler()->getSendQueue().size(), 3);

    ASSERT_TRUE (pumpUntil ([&]
                            { return sessionDone (app); },
                            "the updates answered"));
    const auto updates = received<cmd::LiveSonoplateUpdateRequest>();
    ASSERT_EQ (updates.size(), 3u);
    // The whole preset stayed in the middle, after the first edit and before the second.
    EXPECT_EQ (updates[1].payload.liveSonoplate.spId, id.toStdString());

    const auto* definition = app.model().products.getDefinitions().findLast (258);
    const auto section = parameterUpdates::modifierSectionId (definition, modifierIds[0].toStdString(), activeTemplate().toStdString());
    const auto wanted = presetTransfer::wholePresetUpdate (model().storage.database->getSonoplateById (id), 0);
    auto whole = wanted->payload.liveSonoplate;

    onDevice ([&] (DeviceEmulator& d)
              {
                  auto& layer = d.commandProtocolState().live.liveSonoplate.getLayer (dm::PersistenceLayer::layer1);
                  // The whole preset's effect values stayed.
                  for (const auto& s : whole.getLayer (dm::PersistenceLayer::layer1).effects)
                      EXPECT_EQ (layer.getEffectSectionCreateIfEmpty (s.id)->presetParameters, s.presetParameters);
                  // The edit came after it.
                  auto* edited = layer.getModifierSectionCreateIfEmpty (section)->getModifiableCreateIfEmpty (0);
                  // Compares with the slot's present value, which holds the later edit. Had the
                  // whole preset been applied last, the device would show the stored value
                  // instead.
                  EXPECT_EQ (edited->curvepoints[0], modifier->parameters[2].value); });
}

//==============================================================================
struct DumpCase
{
    int size;
    int pieces; // 0: one 0x02 frame; -1: nothing goes out
};

TEST_F (SendAndStore, APedalThatCannotEditGetsItsStoredDataWholeOrInPiecesAsLongAsTheCountFits)
{
    auto& app = connectedTo (14);
    ASSERT_FALSE (app.model().products.getCurrentProduct()->sonoplatesCanBeEdited);

    // A piece carries 64 data bytes. 497 bytes still fit one frame; 498 need 8 pieces (7 would
    // hold 448), 600 need 10, and 16320 are exactly 255, the most a count of one byte can hold.
    // 16321 would need 256 pieces, so nothing goes out, and the same holds for no data at all.
    const DumpCase cases[] = { { 497, 0 }, { 498, 8 }, { 600, 10 }, { 16320, 255 }, { 16321, -1 }, { 0, -1 } };
    int stored = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        const auto data = counting (c.size);
        storeAndSelect ("Dump " + juce::String (c.size), blockOf (data));
        // The emulator keeps the frames of all rows, so a row that must send nothing is checked
        // against the count before it.
        const auto framesBefore = framesOf (0x02).size() + framesOf (0x28).size();

        store (app);
        flush (app);

        const auto dumps = device->getStoredDumps();
        EXPECT_TRUE (device->getBrokenDumps().empty());

        if (c.pieces < 0)
        {
            // The number of stored dumps must stand still too; stored is raised only by the rows
            // that send something.
            EXPECT_EQ ((int) dumps.size(), stored);
            EXPECT_EQ (framesOf (0x02).size() + framesOf (0x28).size(), framesBefore);
            continue;
        }

        ASSERT_EQ ((int) dumps.size(), ++stored);
        EXPECT_EQ (bytesOf (dumps.back().payload), data);
        EXPECT_EQ (dumps.back().pieces, c.pieces);

        if (c.size == 497)
        {
            // The size fits 8 bytes around the payload and one extra byte for each group of seven:
            // 497 + 71 + 8 = 576.
            EXPECT_EQ (framesOf (0x02).back().bytes.size(), 576u);
        }

        if (c.size == 600)
        {
            // The row of 498 bytes left 8 pieces in this list, so the last ten are the ones that
            // belong to this dump.
            const auto pieces = framesOf (0x28);
            ASSERT_GE (pieces.size(), 10u);
            for (size_t i = pieces.size() - 10; i < pieces.size(); ++i)
            {
                const auto number = (int) (i - (pieces.size() - 10)) + 1;
                // By the same sum a full piece is 66 + 10 + 8 = 84 bytes long and the last one 26
                // + 4 + 8 = 38, a started group of seven counting as a whole one.
                EXPECT_EQ (pieces[i].bytes.size(), number < 10 ? 84u : 38u);
                // Two bytes, the piece's number and the count of pieces, stand before the data.
                // Nine pieces of 64 bytes hold 576, which leaves 24 for the tenth.
                EXPECT_EQ (pieces[i].payload.size(), number < 10 ? 66u : 26u);
                EXPECT_EQ (pieces[i].payload[0], number);
                EXPECT_EQ (pieces[i].payload[1], 0x0A);
            }
        }
    }

    EXPECT_EQ (views->count ("refreshLibrarySearch"), 0);
}

TEST_F (SendAndStore, AMultiEffectBoardStoresTheHeaderAndTheSlotsValuesAndAssignsTheSelectedBoardSlot)
{
    auto& app = connectedTo (52);
    const auto id = storeAndSelect ("Board", juce::MemoryBlock (64, true));

    // The payload is the preset's header, written by the program's helper, with the slot's values
    // behind it.
    juce::Array<juce::uint8> expected;
    SonoplatePayloadHelpers::addSonoplateNameAndIds (expected, model().storage.getSelectedSonoplate());
    const auto blob = slotBlob ("Board");
    expected.addArray (static_cast<const juce::uint8*> (blob.getData()), (int) blob.getSize());

    // No board selected: the content only.
    selectNoBoard (app);
    store (app);
    flush (app);
    ASSERT_EQ (device->getStoredDumps().size(), 1u);
    EXPECT_EQ (bytesOf (device->getStoredDumps()[0].payload), bytesOf (expected));
    EXPECT_EQ (device->getStoredDumps()[0].pieces, 0);
    EXPECT_EQ (views->count ("refreshLibrarySearch"), 0);

    // Board 3 selected, slot 0: the model's board takes the preset; SysEx has no assignment request.
    auto* product = app.model().products.getCurrentProduct();
    selectBoard (app, 3);
    app.model().products.currentSlotIndex = 0;

    store (app);
    flush (app);
    EXPECT_EQ (device->getStoredDumps().size(), 2u);
    EXPECT_EQ (app.model().connectedProduct.getBoardSonoplateID (3, 0), id);
    EXPECT_EQ (views->calls[views->calls.size() - 1], "refreshLibrarySearch 0");

    // A slot past the board's: content, no assignment.
    views->calls.clear();
    // Valid slots run from 0 to slotsPerBoard - 1, so this is the first index outside the board.
    app.model().products.currentSlotIndex = product->slotsPerBoard;
    store (app);
    flush (app);
    EXPECT_EQ (device->getStoredDumps().size(), 3u);
    EXPECT_EQ (views->count ("refreshLibrarySearch"), 0);
    // The event is logged for all three stores, whether or not a slot was assigned.
    EXPECT_EQ (countEvents ("store sonoplate to device from editor"), 3);
}

TEST_F (SendAndStoreProtocol, ABoardSlotGetsThePresetThenItsAssignmentAndTheLibraryIsRefreshed)
{
    auto& app = connectedTo (258);
    const auto id = storeAndSelect ("Stored", validPreset(), {}, activeTemplate(), 8);
    const auto words = dm::SonoplateData (static_cast<const unsigned char*> (model().storage.getSelectedSonoplate()->data.getData()),
                                          (unsigned) model().storage.getSelectedSonoplate()->data.getSize(),
                                          true);

    // No board selected: the preset only.
    const auto start = device->getReceived().size();
    selectNoBoard (app);
    store (app);
    // The session is already idle before the request goes out, so waiting for that alone could end
    // at once; a request must have arrived as well.
    ASSERT_TRUE (pumpUntil ([&]
                            { return sessionDone (app) && ! requestIds (start).empty(); }));
    EXPECT_EQ (requestIds (start), (std::vector<std::uint32_t> { 34 }));
    EXPECT_EQ (views->count ("refreshLibrarySearch"), 0);

    const auto update = received<cmd::SonoplateUpdateRequest>().back();
    EXPECT_EQ (update.query.fieldList, (std::vector<std::string> { "name", "spData" }));
    EXPECT_EQ (update.payload.spData.get(), words);
    EXPECT_EQ (update.payload.name, "Stored");
    EXPECT_EQ (update.payload.effectId, 8u);

    // Board 6 selected, slot 0: 34, then 1004 for board 7 slot 0, then the refresh.
    constexpr int k = 6;
    selectBoard (app, k);
    app.model().products.currentSlotIndex = 0;

    store (app);
    // Checked before anything is pumped: the refresh and the model's board slot follow from the
    // store itself and do not wait for the device's answer.
    EXPECT_EQ (views->calls[views->calls.size() - 1], "refreshLibrarySearch 0");
    EXPECT_EQ (app.model().connectedProduct.getBoardSonoplateID (k, 0), id);
    ASSERT_TRUE (pumpUntil ([&]
                            { return sessionDone (app) && requestIds (start).size() == 3; }));
    EXPECT_EQ (requestIds (start), (std::vector<std::uint32_t> { 34, 34, 1004 }));
    // The request counts boards from 1 while the model counts from 0, so index 6 is sent as board
    // 7. The slot stays 0 in both.
    EXPECT_EQ (received<cmd::AssignedSonoplateUpdateRequest>().back().payload,
               (std::vector<dm::views::AssignedSonoplate> { { 0, (std::uint32_t) k + 1, 0, id.toStdString() } }));

    onDevice ([&] (DeviceEmulator& d)
              {
                  const auto* held = d.commandProtocolState().findPreset (id.toStdString());
                  ASSERT_NE (held, nullptr);
                  EXPECT_EQ (held->spData.get(), words);
                  EXPECT_EQ (d.commandProtocolState().assignments[(size_t) k].sonoplateId, id.toStdString()); });
}

TEST_F (SendAndStoreProtocol, DataThatDoesNotFitTheProductIsNeitherStoredNorAssigned)
{
    auto& app = connectedTo (258);
    // Starts from a blob of the right size, so the two extra bytes are what makes it unfit.
    auto blob = slotBlob ("Odd");
    blob.append ("\x01\x02", 2); // not whole words
    storeAndSelect ("Odd", blob, {}, activeTemplate());
    selectBoard (app, 2);
    app.model().products.currentSlotIndex = 0;
    // The slot may already hold a preset, so the test compares with what was there rather than
    // with an empty id.
    const auto inSlot = app.model().connectedProduct.getBoardSonoplateID (2, 0);
    const auto start = device->getReceived().size();

    store (app);
    flush (app);
    EXPECT_EQ (requestIds (start), std::vector<std::uint32_t>());
    EXPECT_TRUE (app.getCommandProtocolHandler()->getSendQueue().isEmpty());
    EXPECT_EQ (app.model().connectedProduct.getBoardSonoplateID (2, 0), inSlot);
    EXPECT_EQ (views->count ("refreshLibrarySearch"), 0);
}

//==============================================================================
class SendAndStoreFaults : public SendAndStoreProtocol
    , public ::testing::WithParamInterface<int>
{
};

TEST_P (SendAndStoreFaults, TheStoreAndTheAssignmentCompleteDespiteABadAnswerTo34)
{
    // The test's parameter is an index into this list. A fault added here also needs its number in
    // the instantiation below, or it is not run.
    const Fault faults[] = { Fault::of (FaultKind::drop),
                             Fault::delayBy (400),
                             Fault::of (FaultKind::previousSessionId),
                             Fault::of (FaultKind::truncateInsideGroup) };
    const auto fault = faults[GetParam()];

    auto& app = connectedTo (258);
    const auto id = storeAndSelect ("Stored", validPreset(), {}, activeTemplate());
    selectBoard (app, 1);
    app.model().products.currentSlotIndex = 0;
    onDevice ([&] (DeviceEmulator& d)
              { d.planFault (FaultTrigger::commandProtocol (35), fault); });
    const auto start = device->getReceived().size();

    store (app);
    // A resent 34 is counted once by requestIds, so the number is 2 however often it had to be
    // repeated. The longer limit leaves room for the retries.
    ASSERT_TRUE (pumpUntil ([&]
                            { return sessionDone (app) && requestIds (start).size() == 2; },
                            "the store and the assignment answered",
                            15000));

    onDevice ([&] (DeviceEmulator& d)
              {
                  EXPECT_NE (d.commandProtocolState().findPreset (id.toStdString()), nullptr);
                  EXPECT_EQ (d.commandProtocolState().assignments[1].sonoplateId, id.toStdString()); });

    // The assignment went once, after the preset.
    EXPECT_EQ (requestIds (start), (std::vector<std::uint32_t> { 34, 1004 }));
}

INSTANTIATE_TEST_SUITE_P (AnswerFaults, SendAndStoreFaults, ::testing::Values (0, 1, 2, 3));

TEST_F (SendAndStoreProtocol, UnpluggedBetweenThePresetAndItsAssignmentNothingOfTheOldStoreFollowsAndANewOneCompletes)
{
    auto& app = connectedTo (258);
    const auto id = storeAndSelect ("Stored", validPreset(), {}, activeTemplate());
    selectBoard (app, 4);
    app.model().products.currentSlotIndex = 0;
    // The device takes the preset but its answer never comes: the assignment waits behind it.
    onDevice ([] (DeviceEmulator& d)
              { d.planFault (FaultTrigger::commandProtocol (35), Fault::of (FaultKind::drop), testsupport::FaultPlan::always); });
    const auto start = device->getReceived().size();

    store (app);
    // Waits until the device has the preset, so that the cut falls between the store and the
    // assignment.
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! requestIds (start).empty(); }));
    unplug (app);
    EXPECT_EQ (requestIds (start), (std::vector<std::uint32_t> { 34 }));

    // The fault was planned for good and outlives the disconnection, so it has to be cleared
    // before the device is back, or the new store would not complete either.
    onDevice ([] (DeviceEmulator& d)
              { d.clearFaults(); });
    // Taken before plugging in, so that the new connection's first requests are covered by the
    // check below.
    const auto reconnecting = device->getReceived().size();
    plugBackIn (app);
    // The new connection reads the preset the device shows, which it stored at the first one: that
    // row follows the device.
    rememberRows();

    // Only the connection's own requests: neither the old preset nor its assignment.
    for (const auto request : requestIds (reconnecting))
    {
        EXPECT_NE (request, 34u);
        EXPECT_NE (request, 1004u);
    }

    // Select again what the disconnection reset, and store anew.
    select (id);
    selectBoard (app, 4);
    app.model().products.currentSlotIndex = 0;
    const auto again = device->getReceived().size();

    store (app);
    ASSERT_TRUE (pumpUntil ([&]
                            { return sessionDone (app) && requestIds (again).size() == 2; },
                            "the new store",
                            10000));
    EXPECT_EQ (requestIds (again), (std::vector<std::uint32_t> { 34, 1004 }));
    onDevice ([&] (DeviceEmulator& d)
              { EXPECT_EQ (d.commandProtocolState().assignments[4].sonoplateId, id.toStdString()); });
}

TEST_F (SendAndStore, APedalUnpluggedDuringAPieceDumpNeverHoldsAPartOfItAndANewStoreCompletes)
{
    auto& app = connectedTo (14);
    const auto data = counting (600);
    const auto id = storeAndSelect ("Dump", blockOf (data));

    // Nothing is pumped between the store and the unplugging, so how many pieces get through
    // depends on timing. The checks hold for any number, including none or all ten.
    store (app);
    unplug (app);

    // Whatever reached the device before the cut: never a part of the dump.
    for (const auto& dump : device->getStoredDumps())
        EXPECT_EQ (bytesOf (dump.payload), data);
    // Counted after the disconnection has been noticed, so a piece that arrives later belongs to
    // the new connection.
    const auto piecesBefore = framesOf (0x28).size();

    plugBackIn (app);
    flush (app);
    EXPECT_EQ (framesOf (0x28).size(), piecesBefore); // nothing of the old store after reconnecting

    select (id);
    const auto storedBefore = device->getStoredDumps().size();
    store (app);
    flush (app);
    ASSERT_EQ (device->getStoredDumps().size(), storedBefore + 1);
    EXPECT_EQ (bytesOf (device->getStoredDumps().back().payload), data);
    EXPECT_EQ (device->getStoredDumps().back().pieces, 10);
}

// Quitting while a long preset is stored at MIDI wire speed (320 µs a byte, about 27 ms a piece): a
// hundred pieces leave more than two and a half seconds of dump when the quit comes, longer than any
// wait for the sending thread. The program ends at once and alive, nothing stored lost.
TEST_F (SendAndStore, QuittingDuringAPieceDumpAtWireSpeedEndsAtOnce)
{
    auto& app = connectedTo (14);
    constexpr int pieces = 100;
    // A hundred full pieces are well below the limit of 255, so the dump is accepted and starts to
    // go out.
    storeAndSelect ("Dump", blockOf (counting (pieces * LargeSonoPlate::dataBytesPerPiece)));
    // Slowed down only after the connection is made, which would otherwise take much longer. A
    // piece of 84 bytes then needs about 27 ms.
    devicePorts->setWireTimePerByte (320);
    const auto piecesBefore = framesOf (0x28).size();

    store (app);
    // The first piece has to be there before the quit, or the test could end a dump that had not
    // begun.
    ASSERT_TRUE (pumpUntil ([&]
                            { return framesOf (0x28).size() > piecesBefore; },
                            "the first piece"));

    const auto started = juce::Time::getMillisecondCounterHiRes();
    // Shutdown and destruction are timed together, as a wait for the sending thread could sit in
    // either.
    app.shutdown();
    application.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 1000.0);

    // Half of the pieces would take about 1.35 seconds, more than the second allowed above, so a
    // quit in time cannot have let that many through.
    EXPECT_LT (framesOf (0x28).size(), piecesBefore + pieces / 2);
    EXPECT_TRUE (device->getStoredDumps().empty());
    // TearDown skips its comparison once the application is gone, so it is made here.
    EXPECT_TRUE (gatewaytest::sameRows (gatewaytest::presetRows (model()), rowsBefore));
}
} // namespace
