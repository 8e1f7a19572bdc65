// The device link end to end, as the application joins it: emulated pedals on emulated ports, the
// MIDI connection, the session with short periods, the device-change handlers and the model over a
// database filled from the content fixture. Whole connections, every fault kind of the emulated
// device, unplugging, the device's own requests and queued live updates; after each run no stored
// preset is lost.
#include "ApplicationHandlerTestSupport.h"
#include "DeviceChangeHandlersTestSupport.h"
#include "DeviceLinkWiring.h"
#include "MidiConnectionTestHelpers.h"

#include "framework/datamodel/FrameworkConstants.h"

#include <map>

namespace
{
using namespace apphandlertest;
using devicechangetest::RecordingTransmission;
using devicelinktest::DeviceLinkWiring;
using midiconnectiontest::displayNameOf;
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;
using testsupport::EmulatorMidiPortBackend;
using testsupport::Fault;
using testsupport::FaultKind;
using testsupport::FaultPlan;
using testsupport::FaultTrigger;
using testsupport::pumpUntil;
using State = CommandProtocolHandler::State;

// The periods are short so that a run takes fractions of a second. The watchdog's 120 ms spans
// several discovery steps of 15 ms, so the scan gets a few tries in before it is restarted. The
// refused outcome below compares a running timer with deviceCheckIntervalMs, so it reads the value
// from here.
MidiConnectionTiming shortConnectionPeriods()
{
    MidiConnectionTiming timing;
    timing.watchdogIntervalMs = 120;
    timing.deviceCheckIntervalMs = 20;
    timing.pollIntervalMs = 15;
    timing.senderWaitMs = 5;
    timing.discoveryIntervalMs = 15;
    return timing;
}

// The fault table and the preset-sending test pick their delays against these periods. A delay of
// 10 ms stays inside the 20 ms response timeout, 40 ms passes it but comes before the 60 ms resend
// delay, and 150 ms passes both. Change a period here and those delays must move with it, or the
// rows stop testing what their names say.
CommandProtocolTiming shortSessionPeriods()
{
    CommandProtocolTiming timing;
    timing.responseTimeoutMs = 20;
    timing.resendDelayMs = 60;
    // The fault runs replace this bound: 10000 ms for most plans, 150 ms for the one that must end
    // in a sync error.
    timing.initialRequestsTimeoutMs = 3000;
    timing.maxResends = 3;
    return timing;
}

// What the database held of one preset.
struct StoredRow
{
    bool isUser = false;
    juce::MemoryBlock data;
};

// A test may call makeDevice first to prepare the device, then plugInAndStart, which takes the
// snapshot and starts the link, then pumps messages until the state it waits for, and ends with
// expectNoLostPreset. The database snapshot, the recorders and the emulator belong to the fixture
// and outlive the wiring, so they can still be read when the link is done.
class DeviceLinkTest : public ApplicationHandlerFixture
{
protected:
    void TearDown() override
    {
        // The wiring goes first, because it was built on the ports and on the fixture's views and
        // transmission.
        wiring.reset();
        // The ports' delivery thread reaches the device until the ports go.
        ports.reset();
        emulator.reset();
        ApplicationHandlerFixture::TearDown();
    }

    // A device of the product whose presets carry valid fixture data, and whose live preset is the
    // first preset with the values of another preset of the same effect.
    DeviceEmulator& makeDevice (int midiId)
    {
        // The profile is dereferenced without a check, so midiId must be one that the product
        // table knows.
        emulator = std::make_unique<DeviceEmulator> (*DeviceProfile::fromProductTable (midiId));
        auto& state = emulator->commandProtocolState();
        const auto valid = validPresetsOf (midiId);

        // With fewer valid fixture presets than the device has places, the device keeps the
        // presets and the live preset it was constructed with, and liveValues is not filled.
        if (valid.size() >= state.presets.size())
        {
            // a and b share an effect but differ in data, and c has another effect. The device
            // gets a at index 0 and c at index 1. b is kept out of its presets, so b's words can
            // come only from the live preset or from a test that sends them.
            const auto [a, b, c] = threePresetsOf (midiId);
            std::vector<KnownPreset> chosen { a, c };
            for (const auto& v : valid)
                if (chosen.size() < state.presets.size() && v.id != a.id && v.id != b.id && v.id != c.id)
                    chosen.push_back (v);

            // Effect and data are replaced, while the ids and names stay as the emulator made
            // them. The presets are therefore new to the database although their contents come
            // from the fixture.
            for (std::size_t i = 0; i < state.presets.size(); ++i)
            {
                state.presets[i].effectId = static_cast<std::uint32_t> (chosen[i].effectId);
                dm::SonoplateData data;
                data.data = chosen[i].words;
                state.presets[i].spData.set (data);
            }

            // The first six words are the blob's header. Dropping them makes this list comparable
            // with slotValues, which skips the same 24 bytes.
            liveValues.assign (b.words.begin() + 6, b.words.end());
            // The live preset carries the id of presets[0], which stores a, but the values of b. A
            // slot that shows b's values has thus taken the live preset and not the stored one.
            // The parameter count tells the helper where the preset parameters end and the
            // modifier words begin.
            state.live.liveSonoplate = devicechangetest::liveSonoplateOf (state.presets[0].spId, b.effectId, b.words, parametersOf (b));
        }

        return *emulator;
    }

    static int parametersOf (const KnownPreset& p)
    {
        return SonoplateEffectTemplates::getNumberOfParametersForEffect (p.templateName.toStdString());
    }

    // The order matters: the snapshot comes before anything can reach the database, the device is
    // on the ports before the wiring starts, and the product is made known before the first scan.
    DeviceLinkWiring& plugInAndStart (int midiId, CommandProtocolTiming sessionTiming = shortSessionPeriods())
    {
        model();
        snapshotPresets();
        // A device that the test has already prepared, with its assignments or planned faults, is
        // kept.
        if (emulator == nullptr)
            makeDevice (midiId);
        ports->addDevice (displayNameOf (midiId), *emulator);
        wiring = std::make_unique<DeviceLinkWiring> (*ports, views, transmission, shortConnectionPeriods(), sessionTiming);
        // The discovery request is built from the wiring's own versionRequest, so this has to
        // follow the construction of the wiring.
        wiring->connection.addKnownProduct (static_cast<juce::uint16> (midiId), USBMidiConnection::makeDiscoveryRequest (midiId, *wiring->versionRequest));
        wiring->start();
        return *wiring;
    }

    // Both conditions are needed: the message says that an initial phase has ended, the idle state
    // that nothing is still being exchanged. The message count runs over the whole life of the
    // wiring, so a test that waits for a second completed phase passes 2.
    bool connectedAndIdle (int phases = 1)
    {
        return wiring->countOf (T::InitialRequestsHandledMessage) >= phases && wiring->session.getState() == State::idle;
    }

    // The rows hold copies of the data, so later changes to the stored presets do not reach them.
    // In a test with several runs the snapshot is taken anew each time and then includes what
    // earlier runs left in the database.
    void snapshotPresets()
    {
        before.clear();
        for (const auto& p : model().storage.getAllSonoplates())
            before[p->id] = { p->isUser, p->data };
    }

    // No stored preset is lost: factory presets byte-identical, user presets unchanged or holding
    // valid data the device sent, none deleted.
    void expectNoLostPreset()
    {
        // These are the blobs the device holds at the time of the check, not a history of what it
        // has sent. A preset without data adds nothing.
        std::vector<juce::MemoryBlock> sentByDevice;
        if (emulator != nullptr)
            for (const auto& p : emulator->commandProtocolState().presets)
                if (p.spData.isPresent())
                    sentByDevice.push_back (blobOf (p.spData.get().data));

        // The loop goes over the snapshot, so presets that the link has added since are not looked
        // at here.
        for (const auto& [id, row] : before)
        {
            const auto now = stored (id);
            // A fatal assertion leaves this function but not the calling test, so the presets
            // after a deleted one go unchecked while the test itself runs on.
            ASSERT_NE (now, nullptr) << "deleted: " << id;
            // A factory row always takes this branch, and there the comparison below does the real
            // check. A user row gets here only when it is unchanged, so for it the comparison
            // merely confirms that.
            if (! row.isUser || now->data == row.data)
            {
                EXPECT_EQ (now->data, row.data) << id;
                continue;
            }
            // What is left is a user preset with new data, and that data must match one of the
            // device's presets byte for byte.
            EXPECT_NE (std::find (sentByDevice.begin(), sentByDevice.end(), now->data), sentByDevice.end()) << id;
        }
    }

    // The current slot's values, without the blob's header.
    std::vector<int> slotValues()
    {
        const auto blob = model().connectedProduct.activeSlot.getCurrentlyActiveSonoplate ("x");
        std::vector<int> words;
        // 24 bytes are the six header words. An incomplete word at the end is left out.
        for (std::size_t i = 24; i + 4 <= blob.getSize(); i += 4)
        {
            const auto* b = static_cast<const juce::uint8*> (blob.getData()) + i;
            // The words are stored with the highest byte first: the bytes 0, 0, 1, 2 give 258.
            // Each shifted byte is widened to unsigned first, because shifting a byte of 128 or
            // more by 24 would overflow a signed int. The final cast restores negative values, so
            // FF FF FF FE gives -2.
            words.push_back (static_cast<int> ((std::uint32_t (b[0]) << 24) | (std::uint32_t (b[1]) << 16) | (std::uint32_t (b[2]) << 8) | b[3]));
        }
        return words;
    }

    // The ids come in order of arrival and include repeats, so a request that was sent again
    // appears twice. Frames whose header could not be read and the application's answers to the
    // device are left out.
    std::vector<std::uint32_t> requestIdsReceived() const
    {
        std::vector<std::uint32_t> ids;
        for (const auto& f : emulator->getReceived())
            if (f.header.has_value() && ! cp::isResponseCommand (f.header->commandId))
                ids.push_back (f.header->commandId);
        return ids;
    }

    // A fresh set of ports and a device of the product for another run in the same test.
    void startOver()
    {
        wiring.reset();
        // The model lives on from run to run. Without this, a connected flag left by the last run
        // would fail the runs that expect no connection.
        model().setConnected (false, 0);
        ports.reset(); // its delivery thread reads the emulator's clock: it goes first
        emulator.reset();
        ports = std::make_unique<EmulatorMidiPortBackend>();
        // The recorders are members of the fixture, so the calls of the last run would otherwise
        // be counted in this one.
        transmission.calls.clear();
        views.calls.clear();
    }

    // Declared before the ports, so the ports' delivery thread has ended when the emulator goes.
    std::unique_ptr<DeviceEmulator> emulator;
    // Members are destroyed in reverse order of declaration. That gives wiring, then ports, then
    // emulator, the same order as in TearDown, even if a test ends without reaching it.
    std::unique_ptr<EmulatorMidiPortBackend> ports = std::make_unique<EmulatorMidiPortBackend>();
    RecordingTransmission transmission;
    std::vector<int> liveValues; // what the device's live preset holds, without a header
    std::map<juce::String, StoredRow> before;
    std::unique_ptr<DeviceLinkWiring> wiring;
};

//==============================================================================
TEST_F (DeviceLinkTest, TheMultiEffectBoardConnectsWithItsBoardsPresetsSelectionAndLivePreset)
{
    // The device shows board 3, whose slot holds its first preset; its live preset is that one.
    auto& device = makeDevice (board258);
    // Assignments are counted from zero, so index 2 is board 3. The board setting below is text
    // and counts from one.
    device.commandProtocolState().assignments[2].sonoplateId = device.commandProtocolState().presets[0].spId;
    for (auto& setting : device.commandProtocolState().findGroup (dm::keys::groupNames::systemState)->settings)
        if (setting.key == dm::keys::names::systemState::board)
            setting.value = "3";

    // The device prepared above is used as it stands, since plugInAndStart makes one only when
    // there is none.
    auto& link = plugInAndStart (board258);
    ASSERT_TRUE (pumpUntil ([&]
                            { return connectedAndIdle(); },
                            "the initial phase",
                            20000));

    const auto& state = emulator->commandProtocolState();
    const auto presetReads = static_cast<std::size_t> (state.presets.size());
    // The list is compared whole, so an extra, missing or repeated request fails the test. With
    // three presets on the device it would be 4, 1002, 32, 32, 32, 92, 32, 1012, 6.
    std::vector<std::uint32_t> expected { 4, 1002 };
    expected.insert (expected.end(), presetReads, 32u); // the board presets missing from the database
    expected.insert (expected.end(), { 92, 32, 1012, 6 }); // settings, the selected preset, live, event
    EXPECT_EQ (requestIdsReceived(), expected);

    // Boards ready once the board presets are in; the phase's end last of all.
    const auto boardsReady = link.firstIndexOf (T::BoardsContentReadyMessage);
    // Checked first, because a negative index would pass the comparison that follows.
    ASSERT_GE (boardsReady, 0);
    EXPECT_LT (boardsReady, link.firstIndexOf (T::onSystemStateCurrentBoardAndSlotReceivedMessage));
    EXPECT_EQ (link.countOf (T::onSystemStateCurrentBoardAndSlotReceivedMessage), 1);
    EXPECT_EQ (link.countOf (T::onLiveSonoplateReceivedMessage), 1);

    EXPECT_EQ (emulator->getEventIds(), std::vector<std::uint32_t> { 13 });
    EXPECT_EQ (emulator->countMalformed(), 0);
    EXPECT_EQ (link.countOf (T::MidiDeviceConnectedMessage), 1);
    EXPECT_EQ (link.types.back(), T::InitialRequestsHandledMessage);

    const auto& boards = model().products.getCurrentProduct()->boards;
    ASSERT_EQ (boards.size(), 14);
    for (const auto& preset : state.presets)
    {
        const auto p = stored (preset.spId);
        ASSERT_NE (p, nullptr) << preset.spId;
        EXPECT_TRUE (p->isUser);
    }

    // The device's board "3" is index 2 in the model.
    EXPECT_EQ (model().connectedProduct.getSelectedBoardIndex(), 2);
    EXPECT_EQ (model().products.currentSlotIndex, 0);
    EXPECT_EQ (model().storage.getSelectedSonoplate()->id, juce::String (state.presets[0].spId));
    // The selected preset is stored with a's data, yet the slot shows b's, so the live preset has
    // been laid over the stored one.
    EXPECT_EQ (slotValues(), liveValues);
    // Loading the preset copies everything, and the live values then copy the current ones. In the
    // other order the last sent values would not be those of the live preset.
    EXPECT_EQ (transmission.copyNames(), juce::StringArray ({ "copy all", "copy current" }));
    EXPECT_FALSE (transmission.suspended);
    EXPECT_EQ (views.calls, juce::StringArray ({ "rebuildEditorModel", "recreateEditor", "showLibraryDetail", "editorValuesReloaded" }));
    expectNoLostPreset();
}

TEST_F (DeviceLinkTest, TheDelayWithBoardsSendsItsSevenRequestsLastFirstAndFillsSixtyFourBoards)
{
    auto& link = plugInAndStart (board54);
    ASSERT_TRUE (pumpUntil ([&]
                            { return connectedAndIdle(); },
                            "the initial phase",
                            20000));

    std::vector<std::uint32_t> expected { 4 };
    const auto requests = model().products.getApplicationTable().getInitialRequestsToSendWhenConnected (board54);
    ASSERT_EQ (requests.size(), 7u);
    // The table is walked from its end, so its first request is expected last, right before the
    // phase closes.
    for (auto r = requests.rbegin(); r != requests.rend(); ++r)
        expected.push_back ((*r)->commandId);
    // Between them, the reads of the board presets missing from the database, and the read of the
    // preset the device shows once it is stored and selected.
    auto received = requestIdsReceived();
    // With three presets on the device there would be four reads: one for each missing preset and
    // one more for the preset that the device shows.
    const auto reads = std::count (received.begin(), received.end(), 32u);
    EXPECT_EQ (reads, static_cast<std::ptrdiff_t> (emulator->commandProtocolState().presets.size()) + 1);
    // With the reads taken out, what remains must be the version request and the seven table
    // requests in their exact order.
    received.erase (std::remove (received.begin(), received.end(), 32u), received.end());
    EXPECT_EQ (received, expected);
    EXPECT_EQ (emulator->countMalformed(), 0);
    EXPECT_EQ (link.types.back(), T::InitialRequestsHandledMessage);

    // The board presets the device holds are stored as the user's own, and the boards show them.
    for (const auto& preset : emulator->commandProtocolState().presets)
    {
        const auto p = stored (preset.spId);
        ASSERT_NE (p, nullptr) << preset.spId;
        EXPECT_TRUE (p->isUser);
        EXPECT_EQ (p->data, blobOf (preset.spData.get().data)) << preset.spId;
    }

    // The lock is held to the end of the test, through expectNoLostPreset as well. A
    // juce::CriticalSection can be entered again by the thread that owns it, so calls that take it
    // on this thread do not block.
    const juce::ScopedLock hold (model().connectedProduct.boardLock);
    const auto& boards = model().products.getCurrentProduct()->boards;
    ASSERT_EQ (boards.size(), 64);
    for (const auto* board : boards)
    {
        EXPECT_EQ (board->slots.size(), 2);
        // makeDevice leaves the presets' names alone, so this prefix shows that the name came from
        // the device and not from the fixture preset whose data it carries.
        for (const auto* slot : board->slots)
            EXPECT_TRUE (slot->sonoplateName.startsWith ("Emulated ")) << slot->sonoplateId;
    }
    expectNoLostPreset();
}

//==============================================================================
// Every fault kind of the emulated device, on both products: each run ends connected, in a sync error
// with its request still recorded, with the device refused, or still scanning; never hung, never a
// malformed frame sent.
class DeviceLinkFaults : public DeviceLinkTest
    , public ::testing::WithParamInterface<int>
{
};

// Each row of the table runs on a fresh device with one planned fault, over a whole connection
// from discovery on. The row's outcome picks what to wait for and what to check, and the checks
// after the switch hold for all outcomes. A fatal failure ends the test, so the rows after it do
// not run.
TEST_P (DeviceLinkFaults, EveryFaultKindEndsInAKnownState)
{
    const auto midiId = GetParam();

    enum class Outcome
    {
        // The initial phase completes, with resends or without the lost answer, and no sync error
        // is reported.
        connected,
        // The bound on the initial phase runs out while requests are still open.
        syncError,
        // The device answers, but with a version that the application does not serve.
        refused,
        // No answer to discovery ever arrives, so no connection is made.
        scanning
    };

    struct Plan
    {
        const char* name;
        FaultTrigger trigger;
        Fault fault;
        // How many matching frames the fault hits. With 1 the answer to a resend gets through;
        // with always no resend can help.
        int times;
        Outcome outcome;
        // Far above what the phase takes, so that a loaded machine never turns a connection into a sync error.
        int initialRequestsTimeoutMs = 10000;
    };

    // The id is that of the answer, one above its request: 5 answers 4, 93 answers 92, 1003
    // answers 1002 and 1013 answers 1012.
    const auto answer = [] (std::uint32_t id)
    { return FaultTrigger::commandProtocol (id); };
    const auto of = [] (FaultKind kind)
    { return Fault::of (kind); };
    constexpr int always = FaultPlan::always;

    // clang-format off
    const Plan plans[] = {
        { "short delay",                    answer (1003), Fault::delayBy (10),    1,      Outcome::connected },
        { "delay past the first tick",      answer (93),   Fault::delayBy (40),    1,      Outcome::connected },
        { "delay past the resend",          answer (93),   Fault::delayBy (150),   1,      Outcome::connected },
        { "dropped answer",                 answer (1013), of (FaultKind::drop),   1,      Outcome::connected },
        { "duplicated answer",              answer (93),   of (FaultKind::duplicate), 1,   Outcome::connected },
        { "answer swapped with the next",   answer (1003), of (FaultKind::swapWithNext), 1, Outcome::connected },
        { "corrupt data byte",              answer (1013), of (FaultKind::corruptDataByte), 1, Outcome::connected },
        { "another manufacturer",           answer (93),   of (FaultKind::corruptManufacturer), 1, Outcome::connected },
        { "another product id",             answer (93),   of (FaultKind::corruptProductId), 1, Outcome::connected },
        { "cut inside a group",             answer (1003), of (FaultKind::truncateInsideGroup), 1, Outcome::connected },
        { "no closing byte",                answer (1003), of (FaultKind::truncateBeforeEnd), 1, Outcome::connected },
        { "cut inside the header",          answer (93),   of (FaultKind::truncateInsideHeader), 1, Outcome::connected },
        { "session of the request before",  answer (93),   of (FaultKind::previousSessionId), 1, Outcome::connected },
        { "unrelated session",              answer (1013), of (FaultKind::unrelatedSessionId), 1, Outcome::connected },
        { "status 13 once",                 answer (1013), Fault::withStatus (13), 1,      Outcome::connected },
        { "failure status",                 answer (93),   Fault::withStatus (1),  1,      Outcome::connected },
        { "empty-list status",              answer (1003), Fault::withStatus (12), 1,      Outcome::connected },
        { "version answer dropped once",    answer (5),    of (FaultKind::drop),   1,      Outcome::connected },
        { "version answer cut",             answer (5),    of (FaultKind::truncateInsideHeader), 1, Outcome::connected },
        { "an answer never comes",          answer (93),   of (FaultKind::drop),   always, Outcome::connected },
        { "status 13 for ever",             answer (1003), Fault::withStatus (13), always, Outcome::connected },
        { "silence after the version",      answer (1003), of (FaultKind::silence), 1,     Outcome::connected },
        { "silence past the phase's bound", answer (1003), of (FaultKind::silence), 1,     Outcome::syncError, 150 },
        { "unsupported protocol version",   answer (5),    of (FaultKind::unsupportedProtocolVersion), always, Outcome::refused },
        { "unsupported data model",         answer (5),    of (FaultKind::unsupportedDatamodelId), always, Outcome::refused },
        { "silence before the version",     FaultTrigger::nextFrames(), of (FaultKind::silence), 1, Outcome::scanning },
    };
    // clang-format on

    for (const auto& plan : plans)
    {
        SCOPED_TRACE (plan.name);
        startOver();
        // The fault is planned before the device is plugged in, so that it can already hit the
        // very first version answer.
        makeDevice (midiId).planFault (plan.trigger, plan.fault, plan.times);
        auto timing = shortSessionPeriods();
        timing.initialRequestsTimeoutMs = plan.initialRequestsTimeoutMs;
        auto& link = plugInAndStart (midiId, timing);

        switch (plan.outcome)
        {
            case Outcome::connected:
                ASSERT_TRUE (pumpUntil ([&]
                                        { return connectedAndIdle(); },
                                        "the initial phase",
                                        20000));
                EXPECT_EQ (link.countOf (T::SyncErrorMessage), 0);
                // One connection in total: the fault was overcome within it, not by dropping the
                // device and connecting again.
                EXPECT_EQ (link.countOf (T::MidiDeviceConnectedMessage), 1);
                EXPECT_TRUE (model().connected);
                break;

            case Outcome::syncError:
                ASSERT_TRUE (pumpUntil ([&]
                                        { return link.countOf (T::SyncErrorMessage) > 0; },
                                        "the sync error",
                                        20000));
                // The open requests stay recorded after the error and are not thrown away with it.
                EXPECT_FALSE (link.session.getInitialRequests().isEmpty());
                EXPECT_EQ (link.countOf (T::InitialRequestsHandledMessage), 0);
                break;

            case Outcome::refused:
                ASSERT_TRUE (pumpUntil ([&]
                                        { return link.countOf (T::CommandProtocolVersionMessage) > 0; },
                                        "the version answer",
                                        20000));
                // The connection keeps its flag, so that it does not scan, but serves no product.
                EXPECT_EQ (link.connection.getConnectedProductId(), USBMidiConnection::noProduct);
                EXPECT_FALSE (link.connection.hasOpenInput());
                EXPECT_FALSE (link.connection.isScanning());
                // The device check goes on at its usual period, although the device is not served.
                EXPECT_TRUE (link.connection.isTimerRunning (USBMidiConnection::deviceCheckTimerId));
                EXPECT_EQ (link.connection.getTimerInterval (USBMidiConnection::deviceCheckTimerId), shortConnectionPeriods().deviceCheckIntervalMs);
                EXPECT_FALSE (model().connected);
                // The session has not moved past the version request, so none of the initial
                // requests were sent.
                EXPECT_EQ (link.session.getState(), State::versionSent);
                for (const auto id : requestIdsReceived())
                    EXPECT_EQ (id, 4u) << "nothing but discovery reaches a refused device";
                break;

            // No message marks this outcome, so the run waits for six commands to arrive at the
            // silent device instead.
            case Outcome::scanning:
                // Discovery keeps asking, across the watchdog's restarts of the walk.
                ASSERT_TRUE (pumpUntil ([&]
                                        { return emulator->getReceivedCommandIds().size() >= 6; },
                                        "discovery asking again",
                                        20000));
                EXPECT_FALSE (link.connection.isConnected());
                EXPECT_EQ (link.countOf (T::MidiDeviceConnectedMessage), 0);
                EXPECT_FALSE (model().connected);
                break;
        }

        EXPECT_EQ (emulator->countMalformed(), 0) << "the application never sends a broken frame";
        // A run that suspended the transmission must have resumed it, whichever way it ended.
        EXPECT_FALSE (transmission.suspended);
        expectNoLostPreset();
    }
}

// Each value is a midiId and runs the whole table once.
INSTANTIATE_TEST_SUITE_P (BothProducts, DeviceLinkFaults, ::testing::Values (258, 54));

//==============================================================================
TEST_F (DeviceLinkTest, UnpluggedDuringTheInitialRequestsThenPluggedBackConnectsAgainWhole)
{
    auto& link = plugInAndStart (board258);
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                // Two preset reads place the unplugging in the middle of the
                                // phase: settings, live preset and event are still to come.
                                const auto ids = emulator->getReceivedCommandIds();
                                return std::count (ids.begin(), ids.end(), 32u) >= 2; },
                            "the board presets' reads",
                            20000));

    ports->removePorts (displayNameOf (board258));
    ASSERT_TRUE (pumpUntil ([&]
                            { return link.countOf (T::MidiDeviceDisconnectMessage) == 1; },
                            "the lost device",
                            20000));
    EXPECT_FALSE (model().connected);
    // The session is back where a new connection starts, and the open requests of the lost one are
    // gone, so they cannot mix with those of the next.
    EXPECT_EQ (link.session.getState(), State::versionSent);
    EXPECT_TRUE (link.session.getInitialRequests().isEmpty());
    // The emulator stays the same across the unplugging and keeps its record of frames. This count
    // marks where the second connection begins.
    const auto receivedBefore = emulator->getReceived().size();

    ports->addDevice (displayNameOf (board258), *emulator);
    ASSERT_TRUE (pumpUntil ([&]
                            { return connectedAndIdle(); },
                            "the second initial phase",
                            20000));

    EXPECT_EQ (link.countOf (T::MidiDeviceDisconnectMessage), 1);
    EXPECT_EQ (link.countOf (T::MidiDeviceConnectedMessage), 2);
    // One and not two, because the first phase was cut off before its end.
    EXPECT_EQ (link.countOf (T::InitialRequestsHandledMessage), 1);
    EXPECT_TRUE (model().connected);

    // The second connection asked for everything again.
    std::vector<std::uint32_t> second;
    for (const auto& f : emulator->getReceived())
        if (static_cast<std::size_t> (f.index) >= receivedBefore && f.header.has_value() && ! cp::isResponseCommand (f.header->commandId))
            second.push_back (f.header->commandId);
    // The preset reads, id 32, are not in this list: how many are still needed depends on which
    // presets were stored before the unplugging.
    for (const auto id : { 4u, 1002u, 92u, 1012u, 6u })
        EXPECT_NE (std::find (second.begin(), second.end(), id), second.end()) << id;
    EXPECT_EQ (model().products.getCurrentProduct()->boards.size(), 14);
    EXPECT_EQ (emulator->countMalformed(), 0);
    expectNoLostPreset();
}
//==============================================================================
class DeviceLinkConnected : public DeviceLinkTest
{
protected:
    // Brings the link through the whole initial phase and then empties the recorders, so a test
    // sees the calls it causes itself. The wiring's message counts and the emulator's received
    // frames are not emptied and still include the initial phase. If the phase fails here,
    // GoogleTest skips the test's body.
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        std::tie (a, b, c) = threePresetsOf (board258);
        plugInAndStart (board258);
        ASSERT_TRUE (pumpUntil ([&]
                                { return connectedAndIdle(); },
                                "the initial phase",
                                20000));
        transmission.calls.clear();
        views.calls.clear();
    }

    // Runs fn with the device held off the wire, so that what it queues goes out whole.
    void onDevice (const std::function<void (DeviceEmulator&)>& fn)
    {
        ports->whilePaused ([&]
                            { fn (*emulator); });
    }

    bool allDeviceRequestsAnswered() const
    {
        const auto requests = emulator->getDeviceRequests();
        // An empty list has to be ruled out, because all_of is true for it and the wait would end
        // before the device had asked anything.
        return ! requests.empty() && std::all_of (requests.begin(), requests.end(), [] (const auto& r)
                                                  { return r.answered; });
    }

    // Finds a request by the session id that the emulator returned when sending it. The result is
    // a copy, so a record fetched before the answer does not change afterwards.
    std::optional<testsupport::DeviceRequestRecord> deviceRequest (std::uint32_t sessionId) const
    {
        for (const auto& r : emulator->getDeviceRequests())
            if (r.sessionId == sessionId)
                return r;
        return std::nullopt;
    }

    // The id comes from the first argument, and the effect and words from the second, so one
    // preset can be sent with the contents of another. The id inside data is not used.
    dm::Sonoplate devicePreset (const juce::String& id, const KnownPreset& data) const
    {
        return deviceRecord (id, "Changed on the device", data.effectId, data.words);
    }

    KnownPreset a, b, c; // a and b of one effect with different data, c of another
};

TEST_F (DeviceLinkConnected, TheDevicesOwnRequestsUpdateThePresetsValuesSettingsAndBoards)
{
    const auto& state = emulator->commandProtocolState();
    const auto userId = juce::String (state.presets[0].spId); // holds a's data
    const auto factory = validPresetsOf (board258).back();
    ASSERT_FALSE (stored (factory.id)->isUser);
    const auto factoryData = stored (factory.id)->data;

    const auto min = model().products.getParameterRangeMin (0, 0);
    const auto max = model().products.getParameterRangeMax (0, 0);
    // Takes the end of the range that the parameter does not already have, so the check cannot
    // pass without a change. In a range of 0 to 100, a current value of 100 gives 0 and any other
    // gives 100.
    const auto newValue = model().connectedProduct.activeSlot.getParameterValue (0, 0) == max ? min : max;

    dm::views::AssignedLiveSonoplate live;
    live.slotNumber = 0;
    live.liveSonoplate.getLayer (dm::PersistenceLayer::layer1).getEffectSectionCreateIfEmpty (0)->presetParameters.push_back ({ 0, newValue });

    dm::SettingsGroup settings;
    settings.name = dm::keys::groupNames::productSettings;
    dm::Setting tempo;
    tempo.key = dm::keys::names::productSettings::tempo;
    tempo.value = "99";
    settings.settings.push_back (tempo);

    dm::views::AssignedSonoplate placed;
    // Boards are counted from one in this message and slots from zero, so the placement is looked
    // up below as boards[4] and slots[0].
    placed.boardNumber = 5;
    placed.slotNumber = 0;
    placed.sonoplateId = state.presets[2].spId;

    // The session ids of the two preset updates are kept, because their answers must differ: one
    // is accepted, the other refused.
    std::uint32_t userUpdate = 0, factoryUpdate = 0;
    onDevice ([&] (DeviceEmulator& device)
              {
                  userUpdate = device.sendSonoplateUpdate (devicePreset (userId, b));
                  factoryUpdate = device.sendSonoplateUpdate (devicePreset (factory.id, b));
                  device.sendLiveSonoplateUpdate (live);
                  device.sendSettingsUpdate ({ settings });
                  device.sendAssignedSonoplateUpdate ({ placed }); });

    ASSERT_TRUE (pumpUntil ([&]
                            { return allDeviceRequestsAnswered() && emulator->getDeviceRequests().size() == 5; },
                            "the answers to the device",
                            20000));

    // A user preset takes the device's data; a factory preset is never changed and the device is told.
    EXPECT_EQ (stored (userId)->data, blobOf (b.words));
    EXPECT_EQ (deviceRequest (userUpdate)->answerStatus, 0u);
    EXPECT_EQ (stored (factory.id)->data, factoryData);
    EXPECT_EQ (deviceRequest (factoryUpdate)->answerStatus, 1u);

    // The live value is applied and becomes the value last sent.
    EXPECT_EQ (model().connectedProduct.activeSlot.getParameterValue (0, 0), newValue);
    // The name reads slot 0, effect 0: the value that came from the device is marked as sent, so
    // it does not count as a change to send back.
    EXPECT_TRUE (transmission.copyNames().contains ("copy effect 0 0"));

    int value = 0;
    EXPECT_TRUE (model().connectedProduct.getSettingsValue (dm::keys::groupNames::productSettings, dm::keys::names::productSettings::tempo, value));
    EXPECT_EQ (value, 99);

    {
        // The inner block releases the lock before the final checks.
        const juce::ScopedLock hold (model().connectedProduct.boardLock);
        const auto& slots = model().products.getCurrentProduct()->boards[4]->slots;
        ASSERT_FALSE (slots.isEmpty());
        EXPECT_EQ (slots[0]->sonoplateId, juce::String (state.presets[2].spId));
    }

    EXPECT_EQ (emulator->countMalformed(), 0);
    EXPECT_FALSE (transmission.suspended);
    expectNoLostPreset();
}

TEST_F (DeviceLinkConnected, APresetSentThroughTheSessionReachesTheDeviceWholeDespiteFaults)
{
    // Each fault hits the device's answer to the update and not the update itself. The device may
    // therefore hold the preset already while the session still has to send it again.
    const std::pair<const char*, Fault> faults[] = {
        { "dropped answer", Fault::of (FaultKind::drop) },
        { "status 13", Fault::withStatus (13) },
        { "answer past the resend", Fault::delayBy (150) },
    };

    const auto spId = emulator->commandProtocolState().presets[1].spId;
    cp::Context application;
    int round = 0;

    for (const auto& [name, fault] : faults)
    {
        SCOPED_TRACE (name);
        // The words alternate so that each round changes the preset. It holds c's at the start,
        // then gets b's, a's and b's again; a preset left from the round before can never pass for
        // the new one.
        const auto& words = (round++ % 2 == 0) ? b.words : a.words;
        onDevice ([&] (DeviceEmulator& device)
                  { device.planFault (FaultTrigger::commandProtocol (35), fault); });

        // The id field is left empty because devicePreset takes the id from its first argument.
        // a's effect fits both sets of words, since a and b share it.
        auto preset = devicePreset (juce::String (spId), KnownPreset { {}, a.effectId, a.templateName, words });
        cmd::SonoplateUpdateRequest request (application, preset);
        request.query.fieldList = { dm::Sonoplate::Names::_name, dm::Sonoplate::Names::_spData };
        wiring->sendRequest (request);

        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    bool storedWhole = false;
                                    // The emulator is read with the ports paused, because their
                                    // delivery thread may be changing it at the same moment.
                                    ports->whilePaused ([&]
                                                        {
                                                            const auto* p = emulator->commandProtocolState().findPreset (spId);
                                                            storedWhole = p != nullptr && p->spData.isPresent() && p->spData.get().data == words; });
                                    // The stored data alone is not enough: after a lost answer the
                                    // session is still waiting to send again. Waiting for idle
                                    // keeps this round's resends out of the next round.
                                    return storedWhole && wiring->session.getState() == State::idle; },
                                "the preset stored on the device",
                                20000));
        EXPECT_EQ (wiring->countOf (T::CommandProtocolRequestGivenUpMessage), 0);
    }

    EXPECT_EQ (emulator->countMalformed(), 0);
    expectNoLostPreset();
}

TEST_F (DeviceLinkConnected, AQueuedWholePresetUpdateAndALaterModifierUpdateBothReachTheDevice)
{
    cp::Context application;
    const LayerContent modifiers { { { 0, { 0, 1 } } } };
    // The same modifiers with effect sections added, which is how the check below tells the two
    // kinds of update apart.
    const LayerContent whole { { { 0, { 0, 1 } } }, { 0, 1 } };

    // The first goes out at once; the other two wait behind it.
    const auto inFlight = liveUpdateOf (application, 1, modifiers, {}, 3);
    const auto wholeUpdate = liveUpdateOf (application, 0, whole, whole, 5);
    const auto modifierUpdate = liveUpdateOf (application, 0, modifiers, modifiers, 7);
    wiring->sendRequest (*inFlight);
    wiring->sendRequest (*wholeUpdate);
    wiring->sendRequest (*modifierUpdate);
    // The update in flight stays in the queue until it is done, so the count is three and not two.
    EXPECT_EQ (wiring->session.getSendQueue().size(), 3);

    ASSERT_TRUE (pumpUntil ([&]
                            { return wiring->session.getState() == State::idle && wiring->session.getSendQueue().isEmpty(); },
                            "the queue sent",
                            20000));

    std::vector<std::pair<int, bool>> received; // slot, with effect sections
    // The record also holds the frames of the initial phase; the cast leaves just the live
    // updates.
    for (const auto& f : emulator->getReceived())
        if (auto* update = dynamic_cast<const cmd::LiveSonoplateUpdateRequest*> (f.message.get()))
        {
            bool effects = false;
            for (const auto& [p, layer] : update->payload.liveSonoplate.layers)
                effects = effects || ! layer.effects.empty();
            received.emplace_back (static_cast<int> (update->payload.slotNumber), effects);
        }

    // Both updates for slot 0 arrive, in the order they were queued. Had the later one replaced
    // the waiting one, { 0, true } would be missing and the device would never get the effect
    // sections.
    EXPECT_EQ (received, (std::vector<std::pair<int, bool>> { { 1, false }, { 0, true }, { 0, false } }));
    EXPECT_EQ (emulator->countMalformed(), 0);
    expectNoLostPreset();
}
} // namespace
