// The core from content-ready to a served device, each run in the real message loop against emulated
// devices on emulated ports with short periods: a SysEx pedal, a board with its reply gate (opened,
// or failed and reset by unplugging), and the command-protocol board served, refused and falling
// silent. What the core sends is observed where it reaches the device.
#include "EmulatedDeviceFixture.h"

#include "app/ApplicationCommandIds.h"
#include "content/ContentMessages.h"
#include "device/CommandProtocolMessages.h"
#include "device/HardwareStatusParsers.h"
#include "framework/commands/Commands.h"

#include <gtest/gtest.h>

#include "products/ApplicationSpecificProductDefinitions.h"

#include <array>
#include <map>
#include <set>

namespace
{
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;
using testsupport::Fault;
using testsupport::FaultKind;
using testsupport::FaultTrigger;
using testsupport::pumpUntil;
using State = CommandProtocolHandler::State;

constexpr std::uint32_t liveUpdateCommandId = 1014;
constexpr int pedal = 103;
constexpr int board = 52;
constexpr int commandProtocolBoard = DeviceProfile::multiEffectBoardId;

// Gives the text under which the recording views note an invoked command, so a popup can be
// counted like any other view call.
constexpr auto command = &testsupport::RecordingApplicationViews::invokeCommandCall;

// Counts from the beginning of the device's record, across reconnections too. To measure what a
// step caused, compare with an earlier count, as pumpUntilReceived() does.
int countSysex (const DeviceEmulator& device, int sysexCommand)
{
    int n = 0;
    for (const auto& f : device.getReceived())
        n += f.command == sysexCommand ? 1 : 0;
    return n;
}

// The live-preset updates the device received, once per request (a resend is the same request).
std::vector<framework::datamodel::views::AssignedLiveSonoplate> liveUpdatesReceived (const DeviceEmulator& device)
{
    std::vector<framework::datamodel::views::AssignedLiveSonoplate> updates;
    std::set<std::uint32_t> sessions;

    // The insertion stands last in the condition so that just live updates enter the set. It
    // reports false for a session id already seen, which drops a resend, so tests can compare
    // update counts even when an answer came late.
    for (const auto& f : device.getReceived())
        if (f.header.has_value() && f.header->commandId == liveUpdateCommandId && sessions.insert (f.header->sessionId).second)
            if (const auto* request = dynamic_cast<const framework::commands::LiveSonoplateUpdateRequest*> (f.message.get()))
                updates.push_back (request->payload);

    return updates;
}

// The one preset parameter of an update's effect section in every layer, as (effect, parameter, value).
std::vector<std::array<int, 3>> parameterValuesOf (framework::datamodel::views::AssignedLiveSonoplate update)
{
    std::vector<std::array<int, 3>> values;
    // An update repeats its content in each persistence layer, so one edited parameter gives two
    // equal entries, for example { 0, 0, v } twice. An update that carries a modifier instead
    // gives an empty list.
    for (const auto layer : framework::datamodel::LiveSonoplateLayer::allPersistenceLayers)
        for (const auto& section : update.liveSonoplate.getLayer (layer).effects)
            for (const auto& p : section.presetParameters)
                values.push_back ({ (int) section.id, (int) p.id, (int) p.value });
    return values;
}

class DeviceEndToEnd : public apptest::EmulatedDeviceFixture
{
protected:
    void SetUp() override
    {
        // The base sets its options first and these replace them. A test may change them again as
        // long as it does so before startWith(), which builds the core from them.
        EmulatedDeviceFixture::SetUp();
        options.periods.replyWatchdogMs = 200;
        options.periods.transmitMs = 20;
        options.protocol.responseTimeoutMs = 20;
        options.protocol.resendDelayMs = 60;
        // Far longer than one request takes with its three resends 60 ms apart, so a single lost
        // answer does not end the initial requests. The test of a silent device shortens it to
        // reach the timeout.
        options.protocol.initialRequestsTimeoutMs = 3000;
        options.protocol.maxResends = 3;
    }

    // The product's device plugged in, the core started and known to the content, content ready.
    BriskoApplication& startWith (int midiId, bool statusParsers = false)
    {
        // The factory must be in the environment before the core is built. Without it the core has
        // no parsers for status packages, so tests that need the board's gate to take them pass
        // true.
        if (statusParsers)
            environment.parserFactory = std::make_shared<DeviceHardwareStatusParserFactory>();

        // A test that plans faults plugs the device in itself beforehand. That device is kept,
        // since plugging in a second one would leave the faults on a device the test no longer
        // looks at.
        if (device == nullptr)
            device = &plugIn (midiId);

        // The product is made known before the content is reported ready, so when that message
        // lets the core look for devices, the one on the ports is already a product it can accept.
        auto& app = initialisedCore();
        makeKnown (app, midiId);
        app.handleMessage (ContentReadyMessage());
        return app;
    }

    // None of the three conditions is enough alone: the session can be idle between two requests,
    // and the device counts as connected while its initial requests still keep transmission
    // suspended.
    bool served (BriskoApplication& app)
    {
        return app.model().connected.load() && app.getCommandProtocolHandler()->getState() == State::idle && ! app.parameterTransmitter().isSuspended();
    }

    // Pumps until the device has received n more frames of that SysEx command.
    bool pumpUntilReceived (int sysexCommand, int more)
    {
        // The target is taken when the call starts, so earlier frames do not count. Changing a
        // value and then calling this is sound because the core's timers run in the message loop,
        // and that turns just while the test pumps.
        const auto target = countSysex (*device, sysexCommand) + more;
        return pumpUntil ([&]
                          { return countSysex (*device, sysexCommand) >= target; });
    }

    // Yields null when no slot is selected, the effect does not exist or the index is out of
    // range, so callers assert before using it. The pointer leads into the slot's own array:
    // writing through it is an edit the next tick finds.
    Parameter* parameterOfSelectedSlot (BriskoApplication& app, int effect, int parameter)
    {
        auto* slot = app.model().products.getSelectedSlot();
        auto* e = slot != nullptr ? slot->getActiveEffect (effect) : nullptr;
        return e != nullptr && juce::isPositiveAndBelow (parameter, e->parameters.size()) ? &e->parameters.getReference (parameter) : nullptr;
    }

    // The board's preset report (0x42): preset id, no knob values, an empty list of disabled effects.
    void sendPresetReport()
    {
        // The id field is filled with zeros here: 11 characters and 21 zeros. With the five bytes
        // appended below the report is 37 bytes long. The copy is unchecked, so an id put here
        // must not exceed 32 characters.
        testsupport::FrameBytes payload (32, 0);
        const std::string id = "sp-emulated";
        std::copy (id.begin(), id.end(), payload.begin());
        payload.insert (payload.end(), { 0, 0, '[', ']', 0 });
        device->sendCommand (0x42, payload);
    }

    void openGateInOrder (bool presetFirst);

    // Not owned: the emulator comes from plugIn() by reference. While it is null, startWith()
    // plugs one in, and a test that changes devices points it at the new one so the counting
    // helpers follow.
    DeviceEmulator* device = nullptr;
};

//==============================================================================
TEST_F (DeviceEndToEnd, APedalIsFoundPolledGivesItsSerialNumberAndGetsAnEditOnce)
{
    auto& app = startWith (pedal);

    ASSERT_TRUE (pumpUntil ([&]
                            { return app.model().connected.load(); }));
    EXPECT_GE (countSysex (*device, DeviceEmulator::identityRequest), 1);
    EXPECT_EQ (app.model().products.getConnectedMidiId(), pedal);
    EXPECT_EQ (views->count ("onMidiDeviceConnected"), 1);

    // Two status polls give the serial number poll time to appear, were it sent without cause. It
    // starts once the device has reported a serial number, as the last step of this part shows.
    ASSERT_TRUE (pumpUntilReceived (DeviceEmulator::statusPoll, 2));
    EXPECT_EQ (countSysex (*device, DeviceEmulator::serialNumberPoll), 0);

    // The serial number, as the device sends it on its own.
    device->sendCommand (DeviceEmulator::serialNumberReply, { 0, 0, 0x30, 0x39 });
    // The four bytes are one number with the highest byte first: 0x30 * 256 + 0x39 = 12288 + 57 =
    // 12345.
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.model().connectedProduct.serialNumber == "12345"; }));
    ASSERT_TRUE (pumpUntilReceived (DeviceEmulator::serialNumberPoll, 1));

    // One edit, several ticks: one value.
    auto* p = parameterOfSelectedSlot (app, 0, 0);
    ASSERT_NE (p, nullptr);
    p->value += 1;
    ASSERT_TRUE (pumpUntilReceived (0x0D, 1));
    // Waiting for two more polls lets further transmit ticks pass after the value went out. A tick
    // that did not remember what it had sent would repeat the value in that time and raise the
    // count.
    ASSERT_TRUE (pumpUntilReceived (DeviceEmulator::statusPoll, 2));
    EXPECT_EQ (countSysex (*device, 0x0D), 1);
}

void DeviceEndToEnd::openGateInOrder (bool presetFirst)
{
    // The test controls when each reply arrives, so the watchdog is moved out of reach. With the
    // 200 ms of SetUp() it could give the device up before the second reply is sent.
    options.periods.replyWatchdogMs = 60000;

    // Damaged status packages first: dropped, they open nothing and close nothing.
    device = &plugIn (board);
    device->planFault (FaultTrigger::sysexCommand (DeviceEmulator::hardwareStatus), Fault::of (FaultKind::corruptDataByte), 2);
    // With no answer to the status poll the preset report is bound to come first. The two planned
    // faults then remain in store and hit the first packages once the answers are switched on
    // again.
    if (presetFirst)
        device->setPollAnswers (DeviceEmulator::statusPoll, {});

    auto& app = startWith (board, true);

    ASSERT_TRUE (pumpUntil ([&]
                            { return app.model().connected.load(); }));
    EXPECT_EQ (views->count ("setMainContentEnabled"), 2); // content ready, then the gate
    // The content is disabled immediately before the views hear of the connection, so a page that
    // reacts to that call already finds itself locked.
    EXPECT_EQ (views->calls[views->calls.indexOf ("onMidiDeviceConnected") - 1], "setMainContentEnabled 0");

    if (presetFirst)
    {
        sendPresetReport();
        // The preset report has met one awaited reply, leaving 5 and 17 to the status package. In
        // the other order the status package meets these two and 8 stays open until the preset
        // report comes.
        ASSERT_TRUE (pumpUntil ([&]
                                { return app.replyGate().awaitedReplies() == std::vector<int> { 5, 17 }; }));
        device->setPollAnswers (DeviceEmulator::statusPoll, { testsupport::PollAnswer::statusPackage() });
    }
    else
    {
        ASSERT_TRUE (pumpUntil ([&]
                                { return app.replyGate().awaitedReplies() == std::vector<int> { 8 }; }));
        // Status packages keep coming: the gate stays closed.
        ASSERT_TRUE (pumpUntilReceived (DeviceEmulator::statusPoll, 2));
        // The views hear of the connection twice in all: once when the device is found and again
        // when the gate opens. A count still at one shows that further status packages did not
        // open it.
        EXPECT_EQ (views->count ("onMidiDeviceConnected"), 1);
        sendPresetReport();
    }

    ASSERT_TRUE (pumpUntil ([&]
                            { return app.replyGate().awaitedReplies().empty(); }));
    EXPECT_EQ (views->count ("onMidiDeviceConnected"), 2);
    // The search starts one place after the first hit to find the second call. The entry before
    // that one must be the enabling, the mirror image of the order seen at the connection.
    const auto second = views->calls.indexOf ("onMidiDeviceConnected", false, views->calls.indexOf ("onMidiDeviceConnected") + 1);
    EXPECT_EQ (views->calls[second - 1], "setMainContentEnabled 1");
    EXPECT_FALSE (app.replyGate().deviceIsNotResponding());
}

TEST_F (DeviceEndToEnd, ABoardStaysDisabledUntilItsStatusAndPresetArriveStatusFirst)
{
    openGateInOrder (false);
}

// The counterpart of the test above: neither order of the two replies may open the gate early or
// leave it closed.
TEST_F (DeviceEndToEnd, ABoardStaysDisabledUntilItsStatusAndPresetArrivePresetFirst)
{
    openGateInOrder (true);
}

TEST_F (DeviceEndToEnd, ABoardThatNeverReportsItsPresetIsIgnoredUntilItIsUnplugged)
{
    auto& app = startWith (board, true);

    ASSERT_TRUE (pumpUntil ([&]
                            { return app.replyGate().deviceIsNotResponding(); }));
    // The board did answer its status polls, so just the reply for the preset is missing when the
    // 200 ms watchdog runs out.
    EXPECT_EQ (app.replyGate().awaitedReplies(), std::vector<int> { 8 });
    EXPECT_EQ (views->count (command (ApplicationCommandIds::showSyncErrorPopup)), 1);
    // The watchdog stops once it has fired. If it went on, the popup would come again, which the
    // second count below would also show.
    EXPECT_FALSE (app.isTimerRunning (BriskoApplication::replyWatchdogTimerId));

    // Whatever the device sends now is dropped, the preset report too.
    sendPresetReport();
    // Polling goes on although the replies are dropped. Three more polls give the preset report
    // sent above time to arrive and, if it were taken, to change the awaited list.
    ASSERT_TRUE (pumpUntilReceived (DeviceEmulator::statusPoll, 3));
    EXPECT_EQ (app.replyGate().awaitedReplies(), std::vector<int> { 8 });
    EXPECT_EQ (views->count ("setMainContentEnabled 1"), 1); // content ready only
    EXPECT_EQ (views->count (command (ApplicationCommandIds::showSyncErrorPopup)), 1);

    // Unplugging is the way out of this state: it clears the verdict on the device and enables the
    // content again, so the user is not left with a locked page and no device.
    devicePorts->removePorts (displayNameOf (board));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.model().connected.load(); }));
    EXPECT_FALSE (app.replyGate().deviceIsNotResponding());
    EXPECT_EQ (views->calls[views->calls.size() - 1], "setMainContentEnabled 1");
    EXPECT_EQ (countEvents ("midi disconnected"), 1);
}

TEST_F (DeviceEndToEnd, ABoardUnpluggedDuringItsGateLeavesNoWatchdogBehindAndIsServedWhenPluggedInAgain)
{
    auto& app = startWith (board, true);
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.model().connected.load(); }));
    // Guards the point of the test: the ports are removed while replies are still owed and before
    // the watchdog has expired.
    ASSERT_FALSE (app.replyGate().awaitedReplies().empty());

    devicePorts->removePorts (displayNameOf (board));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.model().connected.load(); }));
    EXPECT_TRUE (app.replyGate().awaitedReplies().empty());
    EXPECT_FALSE (app.isTimerRunning (BriskoApplication::replyWatchdogTimerId));

    // Plugged in again: connected anew, its own gate and watchdog (whose popup is its only one).
    devicePorts->addDevice (displayNameOf (board), *device);
    // The same emulator comes back, so the core has to build its gate from nothing, with no reply
    // counted from the first connection.
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.model().connected.load(); }));
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.replyGate().deviceIsNotResponding(); }));
    // A watchdog surviving from the first connection would have shown a popup of its own, and
    // there would be two.
    EXPECT_EQ (views->count (command (ApplicationCommandIds::showSyncErrorPopup)), 1);
    EXPECT_EQ (app.replyGate().awaitedReplies(), std::vector<int> { 8 });
}

TEST_F (DeviceEndToEnd, APedalAfterACommandProtocolBoardThatWentDuringItsInitialRequestsGetsItsEdits)
{
    device = &plugIn (commandProtocolBoard);
    const auto requests = ApplicationSpecificProductDefinitions::getInitialRequestsToSendWhenConnected (commandProtocolBoard);
    // An empty list would make back() undefined, so this comes first. An answer's command id is
    // the request's plus one, which is how the fault below silences the device from its first
    // answer on.
    ASSERT_FALSE (requests.empty());
    device->planFault (FaultTrigger::commandProtocol (requests.back()->commandId + 1), Fault::of (FaultKind::silence));

    auto& app = startWith (commandProtocolBoard);
    // Waits for the middle of the initial phase: connected, but with transmission still suspended.
    // Unplugging at this moment leaves nobody to finish the phase and lift the suspension in the
    // usual way.
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.model().connected.load() && app.parameterTransmitter().isSuspended(); }));
    devicePorts->removePorts (displayNameOf (commandProtocolBoard));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.model().connected.load(); }));

    makeKnown (app, pedal);
    device = &plugIn (pedal);
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.model().connected.load(); }));
    EXPECT_EQ (app.model().products.getConnectedMidiId(), pedal);
    // A SysEx pedal has no initial requests whose completion would lift the suspension. Had it
    // been carried over from the board, the pedal would look connected while its edits went
    // nowhere, as the last step would show.
    EXPECT_FALSE (app.parameterTransmitter().isSuspended());

    auto* p = parameterOfSelectedSlot (app, 0, 0);
    ASSERT_NE (p, nullptr);
    p->value += 1;
    ASSERT_TRUE (pumpUntilReceived (0x0D, 1));
}

//==============================================================================
TEST_F (DeviceEndToEnd, TheCommandProtocolBoardIsServedAfterItsInitialRequestsAndGetsEachEditOnce)
{
    // A database to store the presets the device holds.
    useFixtureDatabase();
    auto& app = startWith (commandProtocolBoard);

    ASSERT_TRUE (pumpUntil ([&]
                            { return app.model().connected.load(); }));
    // Unlike the SysEx devices, which the views hear of at the connection, this board is announced
    // after its initial requests. Edits are held back until then, so they cannot overwrite what
    // the device is about to report.
    EXPECT_TRUE (app.parameterTransmitter().isSuspended());
    EXPECT_EQ (views->count ("onMidiDeviceConnected"), 0);

    ASSERT_TRUE (pumpUntil ([&]
                            { return served (app); }));
    EXPECT_EQ (views->count ("onMidiDeviceConnected"), 1);
    EXPECT_EQ (views->calls[views->calls.size() - 1], "setMainContentEnabled 1");

    // The presets on the device's boards were read and stored as the user's own, with the device's data.
    std::vector<framework::datamodel::Sonoplate> onBoards;
    // The presets are copied while the ports are paused, so the emulator cannot change them
    // halfway through the copy.
    devicePorts->whilePaused ([&]
                              { onBoards = device->commandProtocolState().presets; });
    ASSERT_FALSE (onBoards.empty());
    for (const auto& preset : onBoards)
    {
        const auto stored = app.model().storage.database->getSonoplateById (juce::String (preset.spId));
        ASSERT_NE (stored, nullptr) << preset.spId;
        EXPECT_TRUE (stored->isUser);
        // The stored data must equal the device's byte for byte. The device's words are turned
        // into bytes first, and the comparison of memory blocks covers length as well as content.
        const auto words = preset.spData.get().getByteArray<char>();
        EXPECT_EQ (stored->data, juce::MemoryBlock (words.data(), words.size())) << preset.spId;
    }

    // What the device reported is not sent back.
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.getCommandProtocolHandler()->getState() == State::idle && countSysex (*device, 0x68) > 0; }));
    // All frames are counted, not just live updates, so any reaction to the two manual ticks would
    // show. The wait above let the traffic of the connection settle first; otherwise a late frame
    // would spoil the comparison.
    const auto framesBefore = device->getReceived().size();
    app.transmitParametersIfNeeded();
    app.transmitParametersIfNeeded();
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.getCommandProtocolHandler()->getState() == State::idle; }));
    EXPECT_EQ (device->getReceived().size(), framesBefore);
    EXPECT_TRUE (liveUpdatesReceived (*device).empty());

    // One edit: one update with that value.
    auto* first = parameterOfSelectedSlot (app, 0, 0);
    auto* second = parameterOfSelectedSlot (app, 0, 1);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    first->value += 1;
    ASSERT_TRUE (pumpUntil ([&]
                            { return liveUpdatesReceived (*device).size() == 1 && served (app); }));
    // Two equal entries stand for one edit, because the update carries the value in both
    // persistence layers.
    EXPECT_EQ (parameterValuesOf (liveUpdatesReceived (*device)[0]), (std::vector<std::array<int, 3>> { { 0, 0, first->value }, { 0, 0, first->value } }));

    // Two edits: two updates.
    first->value += 1;
    second->value += 1;
    // The list is cumulative: the update of the first edit is still at index 0, so two more make
    // three. Different parameters are not merged, and they go out in the order of their indexes.
    ASSERT_TRUE (pumpUntil ([&]
                            { return liveUpdatesReceived (*device).size() == 3 && served (app); }));
    const auto updates = liveUpdatesReceived (*device);
    EXPECT_EQ (parameterValuesOf (updates[1])[0], (std::array<int, 3> { 0, 0, first->value }));
    EXPECT_EQ (parameterValuesOf (updates[2])[0], (std::array<int, 3> { 0, 1, second->value }));
}

TEST_F (DeviceEndToEnd, ACommandProtocolBoardOfAnotherProtocolVersionIsRefused)
{
    {
        device = &plugIn (commandProtocolBoard);
        device->planFault (FaultTrigger::nextFrames(), Fault::of (FaultKind::unsupportedProtocolVersion), testsupport::FaultPlan::always);
    }
    // The fault was planned before the core starts, so the first frame the core sees already has
    // the wrong version. The device is set, and startWith() therefore does not plug in another.
    auto& app = startWith (commandProtocolBoard);

    // Refused: the connection drops the ports and checks them again later.
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.model().connectedProduct.commandProtocolVersion[0] == 2 && ! app.model().connected.load(); }));
    // The wait looked for the reported version as well as the missing connection: the core starts
    // unconnected, so the second condition alone would have held before the device had said
    // anything.
    EXPECT_FALSE (app.getMidiConnection()->hasOpenInput());
    EXPECT_EQ (app.getMidiConnection()->getConnectedProductId(), USBMidiConnection::noProduct);
    EXPECT_EQ (views->calls[views->calls.size() - 1], "setMainContentEnabled 1");

    // Edits go nowhere.
    if (auto* p = parameterOfSelectedSlot (app, 0, 0))
        p->value += 1;
    app.transmitParametersIfNeeded();
    EXPECT_TRUE (liveUpdatesReceived (*device).empty());
    // Goes over the bare command ids, because liveUpdatesReceived() skips a frame whose message is
    // not of the expected type and would not show it.
    for (const auto id : device->getReceivedCommandIds())
        EXPECT_NE (id, liveUpdateCommandId);
}

TEST_F (DeviceEndToEnd, ACommandProtocolBoardFallingSilentIsResentCappedThenReportedAndALateAnswerStillServesIt)
{
    options.protocol.initialRequestsTimeoutMs = 500;
    device = &plugIn (commandProtocolBoard);

    // Silent from the answer to the first initial request on (the session sends the list's last first).
    const auto requests = ApplicationSpecificProductDefinitions::getInitialRequestsToSendWhenConnected (commandProtocolBoard);
    ASSERT_FALSE (requests.empty());
    const auto firstRequestId = requests.back()->commandId;
    device->planFault (FaultTrigger::commandProtocol (firstRequestId + 1), Fault::of (FaultKind::silence));

    auto& app = startWith (commandProtocolBoard);

    ASSERT_TRUE (pumpUntil ([&]
                            { return views->count (command (ApplicationCommandIds::showSyncErrorPopup)) > 0; }));
    // The popup reports the delay but does not end the phase: the device is not served, and the
    // reply gate, which is a separate mechanism, has not given it up either. That leaves room for
    // the late answer.
    EXPECT_FALSE (served (app));
    EXPECT_FALSE (app.replyGate().deviceIsNotResponding());

    // The first request went out once and was resent at most maxResends times.
    std::map<std::uint32_t, int> sendsBySession;
    std::uint32_t firstSession = 0;
    // Sends are grouped by session id, since a resend keeps the id and a new attempt has another.
    // The cap holds for one session, so the first one seen is remembered and judged alone.
    for (const auto& f : device->getReceived())
        if (f.header.has_value() && f.header->commandId == firstRequestId)
        {
            if (sendsBySession.empty())
                firstSession = f.header->sessionId;
            ++sendsBySession[f.header->sessionId];
        }
    ASSERT_FALSE (sendsBySession.empty());
    // With maxResends at 3 the first session may appear four times at most. At least two shows
    // that resending took place at all.
    EXPECT_LE (sendsBySession[firstSession], 1 + options.protocol.maxResends);
    EXPECT_GE (sendsBySession[firstSession], 2);

    // The device speaks again: the phase completes.
    devicePorts->whilePaused ([&]
                              { device->clearFaults(); });
    ASSERT_TRUE (pumpUntil ([&]
                            { return served (app); }));
    // Counted once more after the recovery: the late answer must neither bring a second popup nor
    // announce the device twice.
    EXPECT_EQ (views->count (command (ApplicationCommandIds::showSyncErrorPopup)), 1);
    EXPECT_EQ (views->count ("onMidiDeviceConnected"), 1);
    EXPECT_EQ (views->calls[views->calls.size() - 1], "setMainContentEnabled 1");
}
} // namespace

//==============================================================================
// Parameter transmission to served devices: what the tick and a single value become on the wire.
namespace
{
class ServedTransmission : public DeviceEndToEnd
{
protected:
    // Returns with the board served and the transmit timer stopped, so a test decides when a tick
    // happens. The timer runs until then, so options must be set before the call. EXPECT is used
    // because the function returns a reference.
    BriskoApplication& servedBoard()
    {
        auto& app = startWith (commandProtocolBoard);
        EXPECT_TRUE (pumpUntil ([&]
                                { return served (app); }));
        // Ticks come from the test from here on.
        app.stopTimer (BriskoApplication::transmitTimerId);
        return app;
    }

    // Tests for at least the given number, so a surplus update makes the exact comparison
    // afterwards fail with both counts instead of letting the wait run out. With 0 it waits for
    // the idle session alone.
    bool idleWith (BriskoApplication& app, size_t updates)
    {
        return app.getCommandProtocolHandler()->getState() == State::idle && liveUpdatesReceived (*device).size() >= updates;
    }

    // A modifier of the selected slot with a definition, one controlled parameter at least and a
    // curve point: its id, or empty.
    static juce::String editableModifier (BriskoApplication& app)
    {
        auto* slot = app.model().products.getSelectedSlot();
        const auto midiId = app.model().products.getConnectedMidiId();

        for (const auto& id : slot->getModifierIDs())
        {
            const auto* modifierDefinition = app.model().products.getDefinitions().getModifier (midiId, id.toStdString());
            const auto* modifier = slot->getModifier (id);
            // More than two parameters are required because the first two hold the controlled
            // effect and parameter. The curve points start at index 2, which is the one the test
            // edits.
            if (modifierDefinition != nullptr && modifierDefinition->numberOfCurvePoints > 0 && modifier != nullptr
                && modifier->maxControlledParameters > 0 && modifier->parameters.size() > 2)
                return id;
        }

        return {};
    }
};

TEST_F (ServedTransmission, OneParameterIsOneUpdateOfItsEffectSectionAndWhatCannotBeSentIsNot)
{
    auto& app = servedBoard();
    auto* slot = app.model().products.getSelectedSlot();
    auto* p = parameterOfSelectedSlot (app, 0, 0);
    ASSERT_NE (p, nullptr);

    // These are copies, so the model stays as it is and a tick would find nothing to send. The two
    // indexes equal the respective counts and so lie one past the last valid entry.
    auto modifierValue = *p;
    modifierValue.kind = 1;
    auto noSuchEffect = *p;
    noSuchEffect.effectIndex = (juce::uint8) slot->getNumberOfEffects();
    auto noSuchParameter = *p;
    noSuchParameter.parameterIndex = (juce::uint8) slot->getNumberOfParametersForEffect (0);

    for (const auto& refused : { modifierValue, noSuchEffect, noSuchParameter })
        app.transmitParameter (refused);

    // The value is set on a copy and differs from the model's, which shows that the parameter
    // passed in is what gets sent. Being negative, it also checks that the sign survives the way
    // to the device.
    auto sent = *p;
    sent.value = -4242;
    app.transmitParameter (sent);

    ASSERT_TRUE (pumpUntil ([&]
                            { return idleWith (app, 1); }));
    const auto updates = liveUpdatesReceived (*device);
    // Four parameters were handed over and one update arrived, which is also the proof that the
    // three refused ones sent nothing.
    ASSERT_EQ (updates.size(), 1u);

    auto update = updates[0];
    EXPECT_EQ (update.slotNumber, app.model().products.currentSlotIndex);
    // The unknown ids mark a partial update: it names a slot and a section, without saying which
    // effect or product the slot holds.
    EXPECT_EQ (update.liveSonoplate.effectId, framework::datamodel::LiveSonoplate::unknownId);
    EXPECT_EQ (update.liveSonoplate.productId, framework::datamodel::LiveSonoplate::unknownId);
    EXPECT_EQ (update.liveSonoplate.layers.size(), 2u);

    for (const auto layer : framework::datamodel::LiveSonoplateLayer::allPersistenceLayers)
    {
        const auto& l = update.liveSonoplate.getLayer (layer);
        ASSERT_EQ (l.effects.size(), 1u);
        EXPECT_EQ ((int) l.effects[0].id, (int) sent.effectIndex);
        ASSERT_EQ (l.effects[0].presetParameters.size(), 1u);
        EXPECT_EQ ((int) l.effects[0].presetParameters[0].id, (int) sent.parameterIndex);
        EXPECT_EQ ((int) l.effects[0].presetParameters[0].value, -4242);
        EXPECT_TRUE (l.modifiers.empty());
    }
}

TEST_F (ServedTransmission, ResendAllSendsOneUpdatePerEffectParameterAndPerControlledParameterOfEveryModifier)
{
    options.protocol.maxQueuedLiveUpdates = 100000; // every request as sent, none folded
    auto& app = servedBoard();
    auto* slot = app.model().products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    const auto midiId = app.model().products.getConnectedMidiId();

    size_t effectValues = 0;
    for (int e = 0; e < slot->getNumberOfEffects(); ++e)
        effectValues += (size_t) slot->getActiveEffect (e)->parameters.size();

    // A modifier counts once per controlled parameter, not per value, since its assignment and
    // curve points travel together. One without a definition for this product is left out, and a
    // negative count is taken as zero.
    size_t controlled = 0;
    for (const auto& id : slot->getModifierIDs())
        if (app.model().products.getDefinitions().getModifier (midiId, id.toStdString()) != nullptr)
            controlled += (size_t) juce::jmax (0, slot->getModifier (id)->maxControlledParameters);

    ASSERT_GT (effectValues, 0u);
    ASSERT_GT (controlled, 0u);

    // This sets a request that the next tick carries out and clears, so a second tick has nothing
    // left to send.
    app.parameterTransmitter().resendAll();
    app.transmitParametersIfNeeded();
    EXPECT_FALSE (app.parameterTransmitter().resendsAll());

    ASSERT_TRUE (pumpUntil ([&]
                            { return idleWith (app, effectValues + controlled); }));
    const auto updates = liveUpdatesReceived (*device);
    ASSERT_EQ (updates.size(), effectValues + controlled);

    // The order is fixed: first the updates with one effect section and no modifier, then those
    // with one modifier and no effect section. The index alone therefore tells which kind is due.
    for (size_t i = 0; i < updates.size(); ++i)
    {
        auto update = updates[i];
        const auto& layer = update.liveSonoplate.getLayer (framework::datamodel::LiveSonoplateLayer::allPersistenceLayers[0]);
        EXPECT_EQ (layer.effects.size(), i < effectValues ? 1u : 0u) << i;
        EXPECT_EQ (layer.modifiers.size(), i < effectValues ? 0u : 1u) << i;
    }

    // Nothing left to send.
    app.transmitParametersIfNeeded();
    ASSERT_TRUE (pumpUntil ([&]
                            { return idleWith (app, 0); }));
    EXPECT_EQ (liveUpdatesReceived (*device).size(), effectValues + controlled);
}

TEST_F (ServedTransmission, AModifierEditedTwiceWhileARequestIsInFlightReplacesItsQueuedUpdateOnly)
{
    auto& app = servedBoard();
    auto* slot = app.model().products.getSelectedSlot();
    const auto id = editableModifier (app);
    ASSERT_TRUE (id.isNotEmpty());
    auto* first = parameterOfSelectedSlot (app, 0, 0);
    auto* second = parameterOfSelectedSlot (app, 0, 1);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    auto& curvePoint = slot->getModifier (id)->parameters.getReference (2).value;

    // No answer is taken in between: the first request stays in flight throughout.
    first->value += 1;
    // Each change gets a tick of its own, and the test does not pump in between. The later updates
    // therefore have to wait in the queue behind the first.
    app.transmitParametersIfNeeded();
    second->value += 1;
    app.transmitParametersIfNeeded();
    curvePoint += 1;
    app.transmitParametersIfNeeded();
    curvePoint += 1;
    app.transmitParametersIfNeeded();

    // Four ticks leave three entries: the one in flight, the second parameter's and one for the
    // modifier. The second modifier update took the place of the first, while those for other
    // parameters were left alone.
    EXPECT_EQ (app.getCommandProtocolHandler()->getSendQueue().size(), 3);

    ASSERT_TRUE (pumpUntil ([&]
                            { return idleWith (app, 3); }));
    const auto updates = liveUpdatesReceived (*device);
    ASSERT_EQ (updates.size(), 3u);
    EXPECT_EQ (parameterValuesOf (updates[0])[0], (std::array<int, 3> { 0, 0, first->value }));
    EXPECT_EQ (parameterValuesOf (updates[1])[0], (std::array<int, 3> { 0, 1, second->value }));

    auto last = updates[2];
    for (const auto layer : framework::datamodel::LiveSonoplateLayer::allPersistenceLayers)
    {
        const auto& l = last.liveSonoplate.getLayer (layer);
        EXPECT_TRUE (l.effects.empty());
        ASSERT_EQ (l.modifiers.size(), 1u);
        ASSERT_EQ (l.modifiers[0].parameters.size(), 1u);
        EXPECT_EQ (l.modifiers[0].parameters[0].id, 0u);
        ASSERT_FALSE (l.modifiers[0].parameters[0].curvepoints.empty());
        // The curve point is a reference into the model and has been raised twice, so this holds
        // just when the queued update was replaced by the later one.
        EXPECT_EQ (l.modifiers[0].parameters[0].curvepoints[0], curvePoint);
    }
}

TEST_F (ServedTransmission, EditsWhileSuspendedAreTakenAsSentWhenTheInitialRequestsAreHandled)
{
    auto& app = servedBoard();
    auto* p = parameterOfSelectedSlot (app, 0, 0);
    ASSERT_NE (p, nullptr);

    app.getParameterTransmission().setTransmitSuspended (true);
    p->value += 1;
    app.transmitParametersIfNeeded();

    // Lifts the suspension and takes the model's present values as already sent. The tick after it
    // finds no difference, so the edit made while suspended does not go out.
    app.handleMessage (InitialRequestsHandledMessage());
    EXPECT_FALSE (app.parameterTransmitter().isSuspended());
    app.transmitParametersIfNeeded();

    // A later edit is the first thing that goes out.
    p->value += 1;
    app.transmitParametersIfNeeded();
    ASSERT_TRUE (pumpUntil ([&]
                            { return idleWith (app, 1); }));
    const auto updates = liveUpdatesReceived (*device);
    // Two updates here would mean that the edit made while suspended had been sent after all.
    ASSERT_EQ (updates.size(), 1u);
    EXPECT_EQ (parameterValuesOf (updates[0])[0], (std::array<int, 3> { 0, 0, p->value }));
}

TEST_F (ServedTransmission, ACurvePointOfOneControlledParameterIsOneUpdateWithItsAssignmentAndEveryPoint)
{
    auto& app = servedBoard();
    auto* slot = app.model().products.getSelectedSlot();
    const auto midiId = app.model().products.getConnectedMidiId();

    // A modifier of five curve points driving two parameters at least.
    juce::String id;
    for (const auto& candidate : slot->getModifierIDs())
    {
        const auto* modifierDefinition = app.model().products.getDefinitions().getModifier (midiId, candidate.toStdString());
        const auto* modifier = slot->getModifier (candidate);
        // Five curve points and two assignment values make seven values per controlled parameter,
        // so 14 are needed for two of them. The edited index is 7 + 2 + 3 = 12, inside that range.
        if (modifierDefinition != nullptr && modifierDefinition->numberOfCurvePoints == 5 && modifier != nullptr
            && modifier->maxControlledParameters >= 2 && modifier->parameters.size() >= 14)
        {
            id = candidate;
            break;
        }
    }
    ASSERT_TRUE (id.isNotEmpty());

    auto& values = slot->getModifier (id)->parameters;
    constexpr int stride = 7;
    values.getReference (stride + 2 + 3).value += 1; // curve point 3 of controlled parameter 1
    app.transmitParametersIfNeeded();
    ASSERT_TRUE (pumpUntil ([&]
                            { return idleWith (app, 1); }));

    // Builds the expectation from the model at the time of the call. For controlled parameter 1
    // the effect stands at index 7, the parameter at 8 and the points at 9 to 13. All five points
    // must arrive although one was edited.
    const auto expectUpdate = [&] (framework::datamodel::views::AssignedLiveSonoplate update, int controlled)
    {
        std::vector<int> points;
        for (int k = 0; k < 5; ++k)
            points.push_back (values[controlled * stride + 2 + k].value);

        for (const auto layer : framework::datamodel::LiveSonoplateLayer::allPersistenceLayers)
        {
            const auto& l = update.liveSonoplate.getLayer (layer);
            EXPECT_TRUE (l.effects.empty());
            ASSERT_EQ (l.modifiers.size(), 1u);
            ASSERT_EQ (l.modifiers[0].parameters.size(), 1u);
            const auto& m = l.modifiers[0].parameters[0];
            EXPECT_EQ ((int) m.id, controlled);
            EXPECT_EQ (m.effectId, values[controlled * stride].value);
            EXPECT_EQ (m.parameterId, values[controlled * stride + 1].value);
            EXPECT_EQ (m.curvepoints, points);
        }
    };

    auto updates = liveUpdatesReceived (*device);
    ASSERT_EQ (updates.size(), 1u);
    expectUpdate (updates[0], 1);

    // Two controlled parameters changed: two updates, in their order.
    values.getReference (0 * stride + 2).value += 1;
    values.getReference (1 * stride + 2).value += 1;
    app.transmitParametersIfNeeded();
    // One tick finds both changes. Together with the earlier update that makes three, and the new
    // ones follow the order of the controlled parameters.
    ASSERT_TRUE (pumpUntil ([&]
                            { return idleWith (app, 3); }));
    updates = liveUpdatesReceived (*device);
    ASSERT_EQ (updates.size(), 3u);
    expectUpdate (updates[1], 0);
    expectUpdate (updates[2], 1);
}

TEST_F (ServedTransmission, TheSysexBoardSendsTheSelectedPresetsIdsWithEachValue)
{
    // Product 52's content id is the fixture's "Bass X"; its preset "sp-same-2" has the effect "Chorus Twin".
    useFixtureDatabase();
    // Nothing in this test sends the preset report the board's gate waits for, so the short
    // watchdog of SetUp() could expire while the edit is under way.
    options.periods.replyWatchdogMs = 60000;
    auto& app = startWith (board);
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.model().connected.load(); }));
    select (testsupport::fixture::sameTwoTone);

    auto* p = parameterOfSelectedSlot (app, 0, 0);
    ASSERT_NE (p, nullptr);
    p->value += 1;
    ASSERT_TRUE (pumpUntilReceived (0x0D, 1));

    testsupport::FrameBytes payload;
    // Keeps the payload of the last parameter command. The selection above may have sent some of
    // its own, and the one the edit caused comes after them.
    for (const auto& f : device->getReceived())
        if (f.command == 0x0D)
            payload = f.payload;

    // Two bytes, highest first, with anything above 16 bits dropped: 300 becomes { 1, 44 }. The
    // fixture's ids pass through the same cut, so they need not fit in 16 bits.
    const auto low16 = [] (int id)
    { return std::vector<int> { (id >> 8) & 0xFF, id & 0xFF }; };
    // Two 16-bit ids make this payload four bytes longer than the 8-byte form that product 35
    // receives. The length is asserted first because the checks below index into it.
    ASSERT_EQ (payload.size(), 12u);
    EXPECT_EQ ((std::vector<int> { payload[4], payload[5] }), low16 (testsupport::fixture::bassX));
    EXPECT_EQ ((std::vector<int> { payload[6], payload[7] }), low16 (testsupport::fixture::chorusTwin));
}
} // namespace
