// The command-protocol session driven by direct calls: its transition table, the initial phase,
// merging of queued live-preset updates, the response timer, resends and their limit.
#include "CommandProtocolTestHelpers.h"

#include "support/juce/RecordingMessageListener.h"

#include "framework/commandWrappers/CommandWrappers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <tuple>

namespace
{
using namespace handlertest;
namespace T = MessageType;

// Held as an int, the element type of the lists compared with recorder.types(). Each occurrence in
// such a list stands for one delivery of bytes to be sent.
constexpr int send45 = T::SendSerializedCommandProtocolMessageOnMidi;

// One handler with its listener, the application's context and a connected flag.
struct Session
{
    // The lambda reads connected through this whenever the handler asks, so a test can flip the
    // flag between two calls and the next question gets the new value. Because this is captured, a
    // Session must stay where it was built.
    explicit Session (CommandProtocolTiming timing = {})
        : handler ([this]
                   { return connected; },
                   timing)
    {
        // The handler keeps a plain pointer here. recorder is declared before handler, so it is
        // destroyed after it and the pointer stays valid for the handler's whole life.
        handler.listener = &recorder;
    }

    // Requests enter in serialized form, so the handler works from the bytes and header and not
    // from the request object the test built.
    void send (const cp::CommandProtocolBase& request) { handler.onMessageSend (request.getSerialized()); }
    void receive (SerializerPointer s) { handler.onMessageReceived (std::move (s)); }

    // Sends the one version request kept in this struct, so that answerVersion can reply with the
    // same session id.
    void recordVersion() { send (*version); }
    // The defaults are a supported pair; protocol version 2 or data model 2 is refused, as the
    // transition table shows. The session id comes from version and not from the handler, so this
    // can also be called when nothing is in flight, to check that the answer is then ignored.
    void answerVersion (std::uint32_t protocolVersion = 1, std::uint32_t datamodelId = 1)
    {
        receive (versionAnswer (version->sessionId, protocolVersion, datamodelId));
    }

    // The answer to whatever is in flight.
    void answerInFlight (std::uint32_t status = 0, bool withBody = true)
    {
        // The header is read afresh on each call, so repeated calls answer successive requests: in
        // state 3 the first call answers the board read and the second the settings read that went
        // out because of it. Status 13 makes the handler resend instead of completing the request.
        const auto header = handler.getLastSentHeader();
        receive (answerTo (header.commandId, header.sessionId, status, withBody));
    }

    // Returned as a shared pointer so a test can keep the request and later compare its sessionId
    // with the header of what went out.
    std::shared_ptr<cmd::SonoplateUpdateRequest> newRequest() { return std::make_shared<cmd::SonoplateUpdateRequest> (app); }

    // States 3 and 5 leave a request in flight: two initial requests (settings, then boards go out
    // first) and one preset update respectively.
    void reach (State target)
    {
        // Walks the handler through its real transitions instead of setting the state directly, so
        // queue, timers and last header match the target. The digits in the test names are these
        // states: 0 unversioned, 1 versionSent, 3 initialRequestPending, 4 idle, 5 requestPending.
        switch (target)
        {
            case State::unversioned:
                break;
            case State::versionSent:
                recordVersion();
                break;
            case State::initialRequestPending:
                // The list has to be in place before the version answer, because that answer
                // decides between state 3 and state 4: with an empty list the session would go
                // straight to idle.
                handler.setInitialRequests ({ std::make_shared<cmd::SettingsReadRequest> (app), std::make_shared<cmd::AssignedSonoplateReadRequest> (app) });
                recordVersion();
                answerVersion();
                break;
            case State::idle:
                recordVersion();
                answerVersion();
                break;
            case State::requestPending:
                // The nested call ends with connected set and the records cleared; the send below
                // then adds one more delivery, which the clearing at the end of the outer call
                // removes.
                reach (State::idle);
                send (*newRequest());
                break;
            default:
                break;
        }
        // Set after the walk, so the version answer above was handled as a first connection. It
        // has to stay false for versionSent, otherwise the next version answer would not bring the
        // connection message.
        connected = target != State::unversioned && target != State::versionSent;
        // Forgets what the walk delivered and dispatched, so a test sees just its own effects.
        // Running timers and the send queue are left as they are.
        recorder.events.clear();
        handler.clearRecords();
    }

    bool responseTimerRunning() const { return handler.isTimerRunning (CommandProtocolHandler::responseTimerId); }
    // The interval tells which tick is due next: 150 is the one that disables the interface, 1500
    // the one that resends.
    int responseTimerInterval() const { return handler.getTimerInterval (CommandProtocolHandler::responseTimerId); }

    // Fires the response timer as JUCE would; false when it was not running.
    bool tick()
    {
        if (! responseTimerRunning())
            return false;
        // Calls the callback at once without waiting. The interval stays whatever the handler last
        // set, so tests follow the timeline by reading intervals, not by measuring time.
        handler.timerCallback (CommandProtocolHandler::responseTimerId);
        return true;
    }

    // The order of these members matters. app comes before version, which is built on it, and
    // connected and recorder come before handler, which uses both and is destroyed ahead of them.
    cp::Context app;
    bool connected = false;
    EventRecorder recorder;
    RecordingHandler handler;
    std::shared_ptr<cp::command::VersionRequest> version = std::make_shared<cp::command::VersionRequest> (app);
};

// juce is declared first, so JUCE's message system exists before the session's timers and is shut
// down after them. Tests that need a fresh handler per case, or other timing, build their own
// Session inside this lifetime.
class CommandProtocolHandlerTest : public ::testing::Test
{
protected:
    const juce::ScopedJuceInitialiser_GUI juce;
    Session session;
    RecordingHandler& handler = session.handler;
    EventRecorder& recorder = session.recorder;
};

//==============================================================================
TEST_F (CommandProtocolHandlerTest, TransitionTable)
{
    // One transition: reach from, apply event, then compare the state and everything observable.
    // The lists are compared whole and in order, so an empty list asserts that nothing was
    // delivered or dispatched.
    struct Row
    {
        const char* name;
        State from;
        std::function<void (Session&)> event;
        State to;
        // Message types in delivery order. From state 1 with one initial request, a version answer
        // gives the connection, the version, the interface going off and then the send; any other
        // order fails the row.
        std::vector<int> delivered;
        // Command ids that reached a handler. An answer carries the id of its request plus one, so
        // the board read 1002 comes back as 1003, the settings read 92 as 93 and the update 34 as
        // 35.
        std::vector<std::uint32_t> dispatched;
        // Whether the response timer runs afterwards. It is expected to run when a request that
        // was really sent is still unanswered, so a version request that is merely recorded leaves
        // it stopped.
        bool responseTimer;
    };

    const auto sendRequest = [] (Session& s)
    { s.send (*s.newRequest()); };
    const auto deviceLiveUpdate = [] (Session& s)
    {
        // The device gets a context of its own, so its request is built apart from the session's
        // app. Its id is 1014, an even number, which marks a request and not an answer.
        cp::Context device;
        s.receive (received (*liveUpdate (device, {}, { 2 })));
    };

    // clang-format off
    const Row rows[] = {
        { "0: the version request is recorded, not sent",     State::unversioned,           [] (Session& s) { s.recordVersion(); },                       State::versionSent,           {},                                    {},     false },
        { "0: any other request is dropped",                  State::unversioned,           sendRequest,                                                   State::unversioned,           {},                                    {},     false },
        { "0: an answer is ignored",                          State::unversioned,           [] (Session& s) { s.answerVersion(); },                       State::unversioned,           {},                                    {},     false },
        { "1: version answer, no initial requests",           State::versionSent,           [] (Session& s) { s.answerVersion(); },                       State::idle,                  { T::MidiDeviceConnectedMessage, T::CommandProtocolVersionMessage, T::InitialRequestsHandledMessage }, { 5 }, false },
        { "1: version answer, initial requests",              State::versionSent,           [] (Session& s) { s.handler.setInitialRequests ({ std::make_shared<cmd::SettingsReadRequest> (s.app) }); s.answerVersion(); },
                                                                                                                                                           State::initialRequestPending, { T::MidiDeviceConnectedMessage, T::CommandProtocolVersionMessage, T::EnableUserInterfaceMessage, send45 }, { 5 }, true },
        { "1: unsupported protocol version",                  State::versionSent,           [] (Session& s) { s.answerVersion (2, 1); },                  State::versionSent,           { T::MidiDeviceConnectedMessage, T::CommandProtocolVersionMessage, T::EnableUserInterfaceMessage }, { 5 }, false },
        { "1: unsupported data model",                        State::versionSent,           [] (Session& s) { s.answerVersion (1, 2); },                  State::versionSent,           { T::MidiDeviceConnectedMessage, T::CommandProtocolVersionMessage, T::EnableUserInterfaceMessage }, { 5 }, false },
        { "1: sends are dropped",                             State::versionSent,           sendRequest,                                                   State::versionSent,           {},                                    {},     false },
        { "1: status 13 resends the version request",         State::versionSent,           [] (Session& s) { s.answerInFlight (13); },                   State::versionSent,           { send45 },                            {},     true },
        { "3: answer, more left: the next goes out",          State::initialRequestPending, [] (Session& s) { s.answerInFlight(); },                      State::initialRequestPending, { send45 },                            { 1003 }, true },
        { "3: answer to the last: the phase ends",            State::initialRequestPending, [] (Session& s) { s.answerInFlight(); s.answerInFlight(); },  State::idle,                  { send45, T::InitialRequestsHandledMessage }, { 1003, 93 }, false },
        { "3: a request handed over is lost",                 State::initialRequestPending, sendRequest,                                                   State::initialRequestPending, {},                                    {},     true },
        { "3: a device request is ignored",                   State::initialRequestPending, deviceLiveUpdate,                                              State::initialRequestPending, {},                                    {},     true },
        { "3: status 13 resends",                             State::initialRequestPending, [] (Session& s) { s.answerInFlight (13); },                   State::initialRequestPending, { send45 },                            {},     true },
        { "4: a request goes out",                            State::idle,                  sendRequest,                                                   State::requestPending,        { send45 },                            {},     true },
        { "4: an answer is ignored",                          State::idle,                  [] (Session& s) { s.answerVersion(); },                       State::idle,                  {},                                    {},     false },
        { "4: a device request is dispatched",                State::idle,                  deviceLiveUpdate,                                              State::idle,                  {},                                    { 1014 }, false },
        { "5: a request is queued",                           State::requestPending,        sendRequest,                                                   State::requestPending,        {},                                    {},     true },
        { "5: answer, queue empty",                           State::requestPending,        [] (Session& s) { s.answerInFlight(); },                      State::idle,                  { T::EnableUserInterfaceMessage },     { 35 }, false },
        { "5: answer, queue not empty: the next goes out",    State::requestPending,        [] (Session& s) { s.send (*s.newRequest()); s.answerInFlight(); },
                                                                                                                                                           State::requestPending,        { T::EnableUserInterfaceMessage, send45 }, { 35 }, true },
        { "5: status 13 resends",                             State::requestPending,        [] (Session& s) { s.answerInFlight (13); },                   State::requestPending,        { send45 },                            {},     true },
        { "5: a device request is dispatched",                State::requestPending,        deviceLiveUpdate,                                              State::requestPending,        {},                                    { 1014 }, true },
        { "any: disconnection, then the version request",     State::requestPending,        [] (Session& s) { s.handler.resetForDisconnection(); s.recordVersion(); },
                                                                                                                                                           State::versionSent,           {},                                    {},     false },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // A new session for each row, so timers, queue or resend counts left by one row cannot
        // colour the next.
        Session s;
        s.reach (row.from);
        // Stops the test if the starting state was not reached, since the comparisons below would
        // then describe some other transition.
        ASSERT_EQ (s.handler.getState(), row.from);

        // Traced for the last answer in state 3: the board read is in flight with settings
        // waiting. The first answer dispatches 1003 and sends settings; the second dispatches 93,
        // finds the list empty and ends the phase in idle with the timer stopped.
        row.event (s);

        EXPECT_EQ (s.handler.getState(), row.to);
        EXPECT_EQ (s.recorder.types(), row.delivered);
        EXPECT_EQ (s.handler.dispatched, row.dispatched);
        EXPECT_EQ (s.responseTimerRunning(), row.responseTimer);
    }
}

//==============================================================================
TEST_F (CommandProtocolHandlerTest, VersionRequestInStateZeroIsRecordedButNotSent)
{
    session.recordVersion();

    // The state moves on although nothing was delivered. The request stays at the head of the
    // queue and supplies the last sent header, which is what a later version answer is matched
    // against.
    EXPECT_EQ (handler.getState(), State::versionSent);
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_FALSE (session.responseTimerRunning());
    ASSERT_EQ (handler.getSendQueue().size(), 1);
    EXPECT_EQ (handler.getLastSentHeader().commandId, 4u);
    EXPECT_EQ (handler.getLastSentHeader().sessionId, session.version->sessionId);
}

TEST_F (CommandProtocolHandlerTest, GoldenVersionRequestRecordsSessionTwo)
{
    // Raw bytes instead of a built request, so command and session id have to be read from the
    // wire form. The checks below expect command 4 and session 2.
    const Bytes golden { 0x10, 0x00, 0x08, 0x00, 0x04, 0x04, 0x20, 0x00, 0x28 };
    handler.onMessageSend (received (golden));

    EXPECT_EQ (handler.getState(), State::versionSent);
    EXPECT_EQ (handler.getLastSentHeader().commandId, 4u);
    EXPECT_EQ (handler.getLastSentHeader().sessionId, 2u);

    // The answer has to carry session 2, the id taken from the bytes above, not the one of
    // session.version. With no initial requests set, the session goes straight to idle.
    handler.onMessageReceived (versionAnswer (2));
    EXPECT_EQ (handler.getState(), State::idle);
}

TEST_F (CommandProtocolHandlerTest, FirstVersionAnswerConnectsBeforeAnythingElseAndOnlyOnce)
{
    // The application loads the initial requests when it learns of the connection.
    cp::Context& app = session.app;
    // Requests are taken from the end of the list, so the board read, 1002, goes out before the
    // settings read.
    const std::vector<CommandProtocolHandler::RequestPointer> list { std::make_shared<cmd::SettingsReadRequest> (app), std::make_shared<cmd::AssignedSonoplateReadRequest> (app) };
    // Runs inside answerVersion, while the connection message is being delivered. The list set
    // here must still count for the same answer, so the handler may look at the list only after
    // that delivery; looking earlier would find it empty and end the phase at once.
    recorder.onEvent = [&] (const juce::Message& m)
    {
        if (getMessageType (m) == T::MidiDeviceConnectedMessage)
        {
            const auto& connected = static_cast<const MidiDeviceConnectedMessage&> (m);
            EXPECT_EQ (connected.productId, -1);
            EXPECT_EQ (connected.firmwareVersion, -1);
            // From here on the handler's question about the connection is answered with true,
            // which is why repeating the version answer brings no second connection message.
            session.connected = true;
            handler.setInitialRequests (list);
        }
    };

    session.recordVersion();
    session.answerVersion();

    EXPECT_EQ (recorder.types(), (std::vector<int> { T::MidiDeviceConnectedMessage, T::CommandProtocolVersionMessage, T::EnableUserInterfaceMessage, send45 }));
    EXPECT_EQ (recorder.events[1].versions, (std::array<std::uint32_t, 4> { 1, 1, 8, 3 }));
    // The interface is switched off for the initial phase, before the first request of that phase
    // goes out.
    EXPECT_FALSE (recorder.events[2].enable);
    EXPECT_EQ (recorder.sentCommandIds(), std::vector<std::uint32_t> { 1002 }) << "the last element goes first";
    EXPECT_EQ (handler.getState(), State::initialRequestPending);
    EXPECT_TRUE (handler.isTimerRunning (CommandProtocolHandler::initialRequestsTimerId));
    // The phase has its own limit of one minute, separate from the response timer that watches a
    // single request.
    EXPECT_EQ (handler.getTimerInterval (CommandProtocolHandler::initialRequestsTimerId), 60000);

    // The same answer again, now that the model is connected: no second connection message, and
    // (the version request no longer being in flight) nothing else either.
    recorder.events.clear();
    session.answerVersion();
    EXPECT_EQ (recorder.countOf (T::MidiDeviceConnectedMessage), 0);
}

TEST_F (CommandProtocolHandlerTest, SecondVersionAnswerWhileConnectedIsCheckedWithoutSecondConnection)
{
    session.recordVersion();
    // Flipped between the request and its answer: what counts is the connection at the moment the
    // answer arrives, so the connection message is left out while the versions are still checked.
    session.connected = true;
    session.answerVersion (1, 2);
    EXPECT_EQ (recorder.types(), (std::vector<int> { T::CommandProtocolVersionMessage, T::EnableUserInterfaceMessage }));
    EXPECT_TRUE (recorder.events[1].enable) << "an unsupported device does not leave the interface disabled";
    // The session stays in state 1 instead of moving to idle, and that is what makes the sends and
    // device requests below get dropped.
    EXPECT_EQ (handler.getState(), State::versionSent);

    // Nothing is served: sends and device requests are dropped.
    recorder.events.clear();
    handler.clearRecords();
    session.send (*session.newRequest());
    cp::Context device;
    session.receive (received (*liveUpdate (device, {}, { 1 })));
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_TRUE (handler.dispatched.empty());
}

TEST_F (CommandProtocolHandlerTest, SupportedVersionWithEmptyListEndsThePhaseAtOnce)
{
    session.connected = true;
    session.recordVersion();
    session.answerVersion();

    // With nothing to ask, the interface is never switched off and the phase timer never starts;
    // the end of the phase is reported straight after the version.
    EXPECT_EQ (recorder.types(), (std::vector<int> { T::CommandProtocolVersionMessage, T::InitialRequestsHandledMessage }));
    EXPECT_EQ (handler.getState(), State::idle);
    EXPECT_FALSE (session.responseTimerRunning());
    EXPECT_FALSE (handler.isTimerRunning (CommandProtocolHandler::initialRequestsTimerId));
}

TEST_F (CommandProtocolHandlerTest, VersionRequestInIdleIsSentAndItsAnswerReturnsToIdle)
{
    session.reach (State::idle);
    // The request is a temporary with its own session id, so the answer below has to take its id
    // from the last sent header; answerVersion would use the id of session.version and be ignored.
    session.send (cp::command::VersionRequest (session.app));
    EXPECT_EQ (recorder.sentCommandIds(), std::vector<std::uint32_t> { 4 });

    recorder.events.clear();
    const auto header = handler.getLastSentHeader();
    session.receive (versionAnswer (header.sessionId));
    // The answer does two jobs here. It goes through the version check, which finds no initial
    // requests and reports the phase as handled, and it completes an ordinary request, which
    // enables the interface.
    EXPECT_EQ (recorder.types(), (std::vector<int> { T::CommandProtocolVersionMessage, T::InitialRequestsHandledMessage, T::EnableUserInterfaceMessage }));
    EXPECT_EQ (handler.getState(), State::idle);
}

//==============================================================================
TEST_F (CommandProtocolHandlerTest, InitialRequestsGoOutLastFirstAndAppendedOnesGoNext)
{
    cp::Context& app = session.app;
    const auto a = std::make_shared<cmd::SettingsReadRequest> (app); // 92
    const auto b = std::make_shared<cmd::LiveSonoplateReadRequest> (app); // 1012
    const auto c = std::make_shared<cmd::AssignedSonoplateReadRequest> (app); // 1002
    // Taken from the end: c goes first, and a would go last even if more requests were appended
    // meanwhile.
    handler.setInitialRequests ({ a, b, c });

    // The board read's handler appends two preset reads, as the application's does.
    const auto p1 = framework::commandWrappers::getSonoplate ("first", false);
    const auto p2 = framework::commandWrappers::getSonoplate ("second", false);
    // Called while the answer to the board read is being handled, before the next request is
    // chosen. The presets appended here therefore go out ahead of b and a, and p2, being last,
    // goes ahead of p1.
    handler.onDispatch = [&] (cp::CommandProtocolBase& m)
    {
        if (m.commandId == 1003)
        {
            // The list is changed directly here, so its lock must be held. The handler does not
            // hold it while it dispatches, so taking it here cannot block.
            const juce::ScopedLock scope (handler.initialRequestsLock);
            handler.initialRequests.add (p1);
            handler.initialRequests.add (p2);
        }
    };

    session.connected = true;
    session.recordVersion();
    session.answerVersion();

    std::vector<std::pair<std::uint32_t, std::uint32_t>> sentSessions;
    // Five rounds: the three listed requests and the two appended ones. The header has to be read
    // before answering, because the answer already sends the next request and replaces it.
    for (int i = 0; i < 5; ++i)
    {
        const auto header = handler.getLastSentHeader();
        sentSessions.emplace_back (header.commandId, header.sessionId);
        ASSERT_EQ (handler.getState(), State::initialRequestPending);
        session.answerInFlight();
    }

    // The two preset reads share command 32, so the session ids are needed to tell whether p2
    // really went before p1.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected {
        { 1002, c->sessionId },
        { 32, p2->sessionId },
        { 32, p1->sessionId },
        { 1012, b->sessionId },
        { 92, a->sessionId }
    };
    EXPECT_EQ (sentSessions, expected);
    // The same order taken from the delivered bytes, where the list above came from the handler's
    // own record of its last header.
    EXPECT_EQ (recorder.sentCommandIds(), (std::vector<std::uint32_t> { 1002, 32, 32, 1012, 92 }));

    // The answer to the last preset read of the phase brings 87, and the next request still goes out.
    const auto types = recorder.types();
    const auto boards = std::find (types.begin(), types.end(), T::BoardsContentReadyMessage);
    ASSERT_NE (boards, types.end());
    EXPECT_EQ (recorder.countOf (T::BoardsContentReadyMessage), 1);
    // The three sends before it are 1002, p2 and p1. The answer to p1 brings the message, and the
    // send right after it is b, 1012.
    EXPECT_EQ (std::count (types.begin(), boards, send45), 3) << "after the answer to the second preset read";
    EXPECT_EQ (*(boards + 1), send45);

    EXPECT_EQ (types.back(), T::InitialRequestsHandledMessage);
    EXPECT_EQ (handler.getState(), State::idle);
    // The version answer 5 comes first, then one answer per request: 1002 gives 1003, each 32
    // gives 33, 1012 gives 1013 and 92 gives 93.
    EXPECT_EQ (handler.dispatched, (std::vector<std::uint32_t> { 5, 1003, 33, 33, 1013, 93 }));
}

TEST_F (CommandProtocolHandlerTest, InitialListEmptiedUnderWayEndsThePhase)
{
    session.reach (State::initialRequestPending);
    // The board read is in flight and settings still waits. Replacing the list takes away the
    // waiting request but not the one in flight, so the next answer is still accepted and then
    // finds nothing left to send.
    handler.setInitialRequests ({});

    session.answerInFlight();
    EXPECT_EQ (recorder.types(), std::vector<int> { T::InitialRequestsHandledMessage });
    EXPECT_EQ (handler.getState(), State::idle);

    session.send (*session.newRequest());
    EXPECT_EQ (recorder.sentCommandIds(), std::vector<std::uint32_t> { 34 }) << "later sends are not held for good";
}

TEST_F (CommandProtocolHandlerTest, InitialPhaseTimeLimit)
{
    session.reach (State::initialRequestPending);
    EXPECT_TRUE (handler.isTimerRunning (CommandProtocolHandler::initialRequestsTimerId));

    // Fired by hand after no waiting at all: the handler judges by its state and not by elapsed
    // time. While the phase is unfinished the tick reports a sync error and stops the timer, so
    // the error comes once.
    handler.timerCallback (CommandProtocolHandler::initialRequestsTimerId);
    EXPECT_EQ (recorder.types(), std::vector<int> { T::SyncErrorMessage });
    EXPECT_FALSE (handler.isTimerRunning (CommandProtocolHandler::initialRequestsTimerId));

    // Once the phase is over the tick only stops itself.
    Session done;
    done.reach (State::initialRequestPending);
    done.answerInFlight();
    done.answerInFlight();
    done.recorder.events.clear();
    // Finishing the phase does not stop this timer. It runs on until its tick, which must then see
    // that the phase is over and report nothing.
    ASSERT_TRUE (done.handler.isTimerRunning (CommandProtocolHandler::initialRequestsTimerId));
    done.handler.timerCallback (CommandProtocolHandler::initialRequestsTimerId);
    EXPECT_TRUE (done.recorder.events.empty());
    EXPECT_FALSE (done.handler.isTimerRunning (CommandProtocolHandler::initialRequestsTimerId));
}

//==============================================================================
TEST_F (CommandProtocolHandlerTest, QueuedRequestGoesOutAfterTheAnswerWithAFreshTimer)
{
    session.reach (State::requestPending);
    const auto second = session.newRequest();
    session.send (*second);
    // The request in flight stays at index 0 until it is answered, so two entries mean one sent
    // and one waiting.
    EXPECT_EQ (handler.getSendQueue().size(), 2);

    // The first request's timer has moved on to its resend tick.
    session.tick();
    ASSERT_EQ (session.responseTimerInterval(), 1500);
    recorder.events.clear();

    session.answerInFlight();
    EXPECT_EQ (recorder.sentCommandIds(), std::vector<std::uint32_t> { 34 });
    EXPECT_EQ (handler.getLastSentHeader().sessionId, second->sessionId);
    // The second request gets the full 150 ms of its own. If it inherited the 1500 ms left by the
    // first, its first tick would come far too late and at the wrong step of the cycle.
    EXPECT_EQ (session.responseTimerInterval(), 150);
    EXPECT_EQ (handler.getSendQueue().size(), 1);
}

TEST_F (CommandProtocolHandlerTest, MergingOfQueuedLiveUpdates)
{
    using Modifiers = std::vector<std::pair<int, std::vector<unsigned int>>>;

    // The content of one live-preset update: what each of the two layers sets, and the slot it is
    // for.
    struct Update
    {
        LayerContent layer1;
        LayerContent layer2;
        int slot = 0;
    };

    struct Case
    {
        const char* name;
        std::vector<Update> queued; // behind the request in flight, in order
        Update next;
        // The survivors after all sends, not just after the last one. With two equal knob3 updates
        // queued, the second already replaces the first, and next then replaces the second. In the
        // row that queues knob3 and then a whole preset, index 0 falls to that preset and index 1
        // stays because it carries an effect.
        std::vector<int> kept; // indices into queued that stay, in order
    };

    // Modifier section 3 with modifiables 0 and 1. knob4 has the same modifiables under section 4,
    // so the two differ in the section id alone.
    const Modifiers knob3 { { 3, { 0, 1 } } };
    const Modifiers knob4 { { 4, { 0, 1 } } };
    // The same content in both layers, for slot 0.
    const auto both = [] (const Modifiers& modifiers, const std::vector<int>& effects = {})
    { return Update { { modifiers, effects }, { modifiers, effects } }; };

    // clang-format off
    const Case cases[] = {
        { "same sections: only the newest stays",          { both (knob3), both (knob3) },              both (knob3),                     {} },
        { "another modifier section stays",                { both (knob4) },                            both (knob3),                     { 0 } },
        { "one modifiable id different stays",             { both ({ { 3, { 0, 2 } } }) },              both (knob3),                     { 0 } },
        { "another number of modifiables stays",           { both ({ { 3, { 0 } } }) },                 both (knob3),                     { 0 } },
        { "another number of sections stays",              { both ({ { 3, { 0, 1 } }, { 4, { 0 } } }) }, both (knob3),                    { 0 } },
        { "effect-only updates are never merged",          { both ({}, { 2 }), both ({}, { 2 }) },      both ({}, { 2 }),                 { 0, 1 } },
        { "a whole preset is never merged away",           { both (knob3, { 0, 1, 2 }) },               both (knob3),                     { 0 } },
        { "a modifier update behind a whole preset goes",  { both (knob3), both (knob3, { 1 }) },       both (knob3),                     { 1 } },
        { "a newer whole preset replaces a modifier one",  { both (knob3) },                            both (knob3, { 1 }),              {} },
        // An effect section anywhere, or another slot, keeps an update whatever its modifiers.
        { "an effect section in layer 1 keeps it",         { { { knob3, { 2 } }, { knob3 } } },         both (knob3),                     { 0 } },
        { "an effect section in layer 2 keeps it",         { { { knob3 }, { knob3, { 2 } } } },         both (knob3),                     { 0 } },
        { "another slot keeps it",                         { { { knob3 }, { knob3 }, 1 } },             both (knob3),                     { 0 } },
        { "another slot keeps it, the other way round",    { both (knob3) },                            { { knob3 }, { knob3 }, 1 },      { 0 } },
        // Every layer the queued update uses must be set again, the same way.
        { "modifiers in layer 2 only, set again, go",      { { {}, { knob3 } } },                       both (knob3),                     {} },
        { "layer 2 with other modifiers stays",            { { { knob3 }, { knob4 } } },                both (knob3),                     { 0 } },
        { "a layer the new update leaves out stays",       { both (knob3) },                            { { knob3 }, {} },                { 0 } },
        { "the new update may set more layers",            { { { knob3 }, {} } },                       both (knob3),                     {} },
        { "potentiometer values are not set again: stays", { { { knob3, {}, true }, { knob3 } } },      both (knob3),                     { 0 } },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Session s;
        s.reach (State::requestPending);
        // The request that reach left in flight. It is expected at the head in every case, since
        // merging concerns just the updates waiting behind it.
        const auto inFlight = s.handler.getSendQueue()[0];

        std::vector<SerializerPointer> queued;
        for (const auto& u : c.queued)
        {
            // The serialized pointer is kept, so the final check compares identity: the queue must
            // hold these very objects, not rebuilt ones with equal bytes.
            queued.push_back (liveUpdateOf (s.app, u.slot, u.layer1, u.layer2)->getSerialized());
            s.handler.onMessageSend (queued.back());
        }

        const auto next = liveUpdateOf (s.app, c.next.slot, c.next.layer1, c.next.layer2)->getSerialized();
        // Taken before the send because next is compared with the queued updates on its way in,
        // and reading it for that must not change what later goes out.
        const auto nextBytes = bytesOf (*next);
        s.handler.onMessageSend (next);

        std::vector<SerializerPointer> expected { inFlight };
        for (const auto index : c.kept)
            expected.push_back (queued[static_cast<std::size_t> (index)]);
        // The new update always goes to the end, also when it replaces an older one; it does not
        // take over the older one's place in the queue.
        expected.push_back (next);

        const auto queue = s.handler.getSendQueue();
        EXPECT_EQ (std::vector<SerializerPointer> (queue.begin(), queue.end()), expected);
        EXPECT_EQ (bytesOf (*next), nextBytes) << "comparing leaves the bytes to send untouched";
        // The head is still unanswered, so neither queueing nor merging may cause a send.
        EXPECT_TRUE (s.recorder.events.empty());
    }
}

TEST_F (CommandProtocolHandlerTest, QueuedLiveUpdatesAreBoundedByFoldingModifierUpdates)
{
    CommandProtocolTiming bounded;
    // A small bound so that a few updates pass it. Beyond it, waiting modifier updates are folded
    // together even when they set different modifiables, which plain replacement would leave
    // apart.
    bounded.maxQueuedLiveUpdates = 3;

    const auto queuedLiveUpdates = [] (Session& s)
    {
        std::vector<std::unique_ptr<cmd::LiveSonoplateUpdateRequest>> updates;
        const auto queue = s.handler.getSendQueue();
        // Starts at 1 to pass over the request in flight, which does not count towards the bound.
        for (int i = 1; i < queue.size(); ++i)
        {
            // Decodes a copy, so the queued message itself is not read and stays as it will be
            // sent.
            auto copy = queue[i]->copyReceived();
            updates.push_back (std::make_unique<cmd::LiveSonoplateUpdateRequest> (s.app, *copy, true));
        }
        return updates;
    };

    // Ten modifiables of one slot, each set twice: the queue keeps at most three updates, and between
    // them every modifiable with its newest value.
    {
        // Modifiable m sits in section m % 4 with value round * 100 + m, in both layers.
        // Modifiable 7 is thus set in section 3 to 7 and later to 107. Each update sets a
        // different modifiable from its neighbours, so without folding ten updates would remain
        // after the second round.
        Session s (bounded);
        s.reach (State::requestPending);
        for (int round = 0; round < 2; ++round)
            for (unsigned int m = 0; m < 10; ++m)
                s.send (*liveUpdateOf (s.app, 0, { { { static_cast<int> (m % 4), { m } } } }, { { { static_cast<int> (m % 4), { m } } } }, round * 100 + static_cast<int> (m)));

        const auto updates = queuedLiveUpdates (s);
        EXPECT_LE (updates.size(), 3u);

        // Updates are read in queue order and later values overwrite earlier ones, which gives the
        // result of applying them one after another. A fold that let an older value win would show
        // up here.
        std::map<std::tuple<int, int, unsigned int>, int> values; // layer, section, modifiable -> value
        for (const auto& update : updates)
            for (const auto& [persistence, layer] : update->payload.liveSonoplate.layers)
                for (const auto& section : layer.modifiers)
                    for (const auto& modifiable : section.parameters)
                        values[{ static_cast<int> (persistence), section.id, modifiable.id }] = modifiable.parameterValue.at (0);

        // Ten modifiables in two layers make 20 addresses, so a count below that means folding
        // lost a setting.
        ASSERT_EQ (values.size(), 20u);
        // All must hold the value of the second round: modifiable 7 reads 107, not 7.
        for (const auto& [address, value] : values)
            EXPECT_EQ (value, 100 + static_cast<int> (std::get<2> (address)));
    }

    // Updates that set effect values are all kept, whatever the bound.
    {
        // The ten effect updates alone already exceed the bound of 3, so the bound limits what
        // folding can reduce and never discards an update to get below it.
        Session s (bounded);
        s.reach (State::requestPending);
        for (int i = 0; i < 10; ++i)
            s.send (*liveUpdate (s.app, {}, { 2 }, i));
        // These two set modifiables 0 and 1 of section 1. Neither repeats the other, so they would
        // both stay by the ordinary rule; being over the bound folds them into one, and 10 + 1
        // gives 11.
        s.send (*liveUpdate (s.app, { { 1, { 0 } } }, {}, 1));
        s.send (*liveUpdate (s.app, { { 1, { 1 } } }, {}, 1));

        const auto updates = queuedLiveUpdates (s);
        ASSERT_EQ (updates.size(), 11u) << "the two modifier updates became one";
        // Value i at index i shows that the effect updates kept both their content and their
        // order.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (updates[static_cast<std::size_t> (i)]->payload.liveSonoplate.getLayer (dm::PersistenceLayer::layer1).effects.at (0).presetParameters.at (0).value, i);
    }
}

TEST_F (CommandProtocolHandlerTest, TheRequestInFlightIsNeverMerged)
{
    // From idle the first update goes out at once and becomes the head. The second sets exactly
    // the same content and would replace it if it were still waiting, but bytes already sent
    // cannot be taken back and their answer is still due.
    session.reach (State::idle);
    const std::vector<std::pair<int, std::vector<unsigned int>>> knob { { 3, { 0 } } };
    const auto first = liveUpdate (session.app, knob)->getSerialized();
    handler.onMessageSend (first);
    const auto second = liveUpdate (session.app, knob)->getSerialized();
    handler.onMessageSend (second);

    const auto queue = handler.getSendQueue();
    ASSERT_EQ (queue.size(), 2);
    EXPECT_EQ (queue[0], first);
    EXPECT_EQ (queue[1], second);
}

TEST_F (CommandProtocolHandlerTest, MergingKeepsTheGlobalSessionCounter)
{
    session.reach (State::requestPending);
    const std::vector<std::pair<int, std::vector<unsigned int>>> knob { { 3, { 0 } } };
    session.send (*liveUpdate (session.app, knob));

    // Read after the first update is queued, so what follows covers exactly the send that compares
    // and merges. The updates are built on session.app; decoding them for the comparison must not
    // use up a session number of the shared context.
    const auto before = framework::commandWrappers::context.getSessionCounter();
    session.send (*liveUpdate (session.app, knob));
    EXPECT_EQ (framework::commandWrappers::context.getSessionCounter(), before);
}

//==============================================================================
TEST_F (CommandProtocolHandlerTest, UnansweredRequestTimeline)
{
    session.reach (State::requestPending);
    // The timer alternates between two intervals: 150 ms until the interface goes off, then 1500
    // ms until the resend. The times in the comments below are sums of these, 150 + 1500 = 1650
    // and another 150 = 1800.
    EXPECT_EQ (session.responseTimerInterval(), 150);

    // At 150 ms the interface goes off; at 1650 ms the request goes out again and it comes back.
    ASSERT_TRUE (session.tick());
    EXPECT_EQ (recorder.types(), std::vector<int> { T::EnableUserInterfaceMessage });
    EXPECT_FALSE (recorder.events.back().enable);
    EXPECT_EQ (session.responseTimerInterval(), 1500);

    ASSERT_TRUE (session.tick());
    EXPECT_EQ (recorder.types(), (std::vector<int> { T::EnableUserInterfaceMessage, send45, T::EnableUserInterfaceMessage }));
    EXPECT_TRUE (recorder.events.back().enable);
    EXPECT_EQ (recorder.events[1].bytes, bytesOf (*handler.getSendQueue()[0])) << "the same bytes again";
    EXPECT_EQ (session.responseTimerInterval(), 150);

    // 1800 ms: off again.
    ASSERT_TRUE (session.tick());
    EXPECT_FALSE (recorder.events.back().enable);
    // Four events in all: off, resend, on, off. The cycle starts over after a resend instead of
    // leaving the interface disabled.
    EXPECT_EQ (recorder.events.size(), 4u);
}

TEST_F (CommandProtocolHandlerTest, AnswerBeforeTheFirstTickNeverDisablesTheInterface)
{
    session.reach (State::requestPending);
    ASSERT_TRUE (session.responseTimerRunning());

    session.answerInFlight();
    EXPECT_FALSE (session.responseTimerRunning());
    // Completing a request sends the enabling message even though nothing disabled the interface
    // before, so a listener has to accept being enabled twice in a row.
    EXPECT_EQ (recorder.types(), std::vector<int> { T::EnableUserInterfaceMessage });
    EXPECT_TRUE (recorder.events[0].enable);
}

TEST_F (CommandProtocolHandlerTest, AnswerOfAnEarlierSessionIsIgnored)
{
    session.reach (State::requestPending);
    const auto header = handler.getLastSentHeader();

    // An answer must match in both command and session. This one has the right command with a
    // neighbouring session id; the next has the right session but answers command 36, whose answer
    // 37 is a known message, so it is the matching that turns it away.
    session.receive (answerTo (header.commandId, header.sessionId - 1));
    session.receive (answerTo (header.commandId + 2, header.sessionId)); // right session, wrong command
    EXPECT_EQ (handler.getState(), State::requestPending);
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_TRUE (handler.dispatched.empty());
    EXPECT_TRUE (session.responseTimerRunning());

    // It is resent at 1650 ms like any unanswered request.
    session.tick();
    // The first tick disables the interface and the second resends; the ignored answers have
    // neither stopped nor restarted the timer.
    session.tick();
    EXPECT_EQ (recorder.sentCommandIds(), std::vector<std::uint32_t> { 34 });

    // A duplicate of the real answer after it completed is ignored as well.
    session.answerInFlight();
    recorder.events.clear();
    handler.clearRecords();
    // The session is idle by now, so there is no request in flight that the repeated answer could
    // complete, and its content must not be dispatched a second time.
    session.receive (answerTo (header.commandId, header.sessionId));
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_TRUE (handler.dispatched.empty());
}

TEST_F (CommandProtocolHandlerTest, ResendLimitOnTheTimerGivesUpAndTheNextRequestGoesOut)
{
    session.reach (State::requestPending);
    const auto givenUp = handler.getLastSentHeader();
    const auto second = session.newRequest();
    session.send (*second);

    // Ticks until the first request is given up: five resends of two ticks each, the interface going
    // off, then the resend tick past the limit.
    int ticks = 0;
    // The bound of 100 ends the loop if the request is never given up, and a stopped timer ends it
    // as well, so a broken limit fails the check below instead of hanging.
    while (recorder.countOf (T::CommandProtocolRequestGivenUpMessage) == 0 && session.tick() && ticks < 100)
        ++ticks;

    // Five resends at two ticks each make 10. Tick 11 disables the interface once more, and tick
    // 12, where the sixth resend would be due, gives the request up.
    EXPECT_EQ (ticks, 12);
    EXPECT_EQ (recorder.countOf (send45), 6) << "five resends, then the next request";
    EXPECT_EQ (recorder.countOf (T::CommandProtocolRequestGivenUpMessage), 1);
    EXPECT_EQ (recorder.countOf (T::SyncErrorMessage), 0) << "that one belongs to the initial phase";

    const auto types = recorder.types();
    const auto given = std::find (types.begin(), types.end(), T::CommandProtocolRequestGivenUpMessage);
    // Must hold before the position is used: the next statements turn it into an index and read
    // the event after it.
    ASSERT_NE (given, types.end());
    const auto& event = recorder.events[static_cast<std::size_t> (given - types.begin())];
    EXPECT_EQ (event.givenUp, std::make_pair (givenUp.commandId, givenUp.sessionId));
    // Everything from the report to the end, in order: the interface comes back first and then the
    // queued request goes out, all within the same tick.
    EXPECT_EQ (std::vector<int> (given, types.end()), (std::vector<int> { T::CommandProtocolRequestGivenUpMessage, T::EnableUserInterfaceMessage, send45 }));
    EXPECT_TRUE (recorder.events[static_cast<std::size_t> (given - types.begin()) + 1].enable) << "the interface is not left disabled";
    EXPECT_EQ (recorder.events.back().bytes, bytesOf (*second->getSerialized()));
    EXPECT_EQ (handler.getLastSentHeader().sessionId, second->sessionId);
    EXPECT_EQ (session.responseTimerInterval(), 150) << "a fresh timer for the next request";

    // A late answer to the one given up matches nothing; the next one's answer completes it.
    session.receive (answerTo (givenUp.commandId, givenUp.sessionId));
    EXPECT_TRUE (handler.dispatched.empty());
    session.answerInFlight();
    EXPECT_EQ (handler.dispatched, std::vector<std::uint32_t> { 35 });
    EXPECT_EQ (handler.getState(), State::idle);

    // The next request starts with a fresh count.
    recorder.events.clear();
    session.send (*session.newRequest());
    for (int i = 0; i < 3; ++i)
        session.answerInFlight (13);
    // One first send and three resends. If the count of the abandoned request carried over, the
    // first status 13 would already pass the limit and bring a second report.
    EXPECT_EQ (recorder.countOf (send45), 4);
    EXPECT_EQ (recorder.countOf (T::CommandProtocolRequestGivenUpMessage), 0);
}

TEST_F (CommandProtocolHandlerTest, ResendLimitInEachState)
{
    struct Row
    {
        const char* name;
        State from;
        // Applied after reach to arrange what comes next: an answer that leaves the last initial
        // request in flight, or an update waiting in the queue.
        std::function<void (Session&)> setUp;
        State to;
        std::vector<int> afterLimit; // what the status 13 past the limit brings
        std::vector<std::uint32_t> sentAfterLimit;
    };

    // clang-format off
    const Row rows[] = {
        { "1: reported, the version request stays recorded", State::versionSent,           [] (Session&) {},
          State::versionSent,           { T::CommandProtocolRequestGivenUpMessage },                                      {} },
        { "3: the next initial request goes out",             State::initialRequestPending, [] (Session&) {},
          State::initialRequestPending, { T::CommandProtocolRequestGivenUpMessage, send45 },                              { 92 } },
        { "3: the last initial request ends the phase",       State::initialRequestPending, [] (Session& s) { s.answerInFlight(); },
          State::idle,                  { T::CommandProtocolRequestGivenUpMessage, T::InitialRequestsHandledMessage },    {} },
        { "5: nothing queued",                                State::requestPending,        [] (Session&) {},
          State::idle,                  { T::CommandProtocolRequestGivenUpMessage, T::EnableUserInterfaceMessage },       {} },
        { "5: the next queued request goes out",              State::requestPending,        [] (Session& s) { s.send (*liveUpdate (s.app, {}, { 2 })); },
          State::requestPending,        { T::CommandProtocolRequestGivenUpMessage, T::EnableUserInterfaceMessage, send45 }, { 1014 } },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        Session s;
        s.reach (row.from);
        row.setUp (s);
        // Cleared after setUp, which may itself have caused a send, and the header is read after
        // it too because setUp may have changed which request is in flight.
        s.recorder.events.clear();
        const auto givenUp = s.handler.getLastSentHeader();

        // Five times status 13 gives five resends, the same limit as on the timer; the sixth is
        // the one that gives up.
        for (int i = 0; i < 5; ++i)
            s.answerInFlight (13);
        ASSERT_EQ (s.recorder.countOf (send45), 5);
        s.recorder.events.clear();

        s.answerInFlight (13);
        // Traced for the second row: the board read 1002 is in flight, the limit is reported and
        // the settings read 92 goes out in its place, so the phase carries on without the boards.
        EXPECT_EQ (s.recorder.types(), row.afterLimit);
        EXPECT_EQ (s.recorder.sentCommandIds(), row.sentAfterLimit);
        EXPECT_EQ (s.recorder.events.front().givenUp, std::make_pair (givenUp.commandId, givenUp.sessionId));
        EXPECT_EQ (s.handler.getState(), row.to);
        // The timer runs exactly when giving up led to another send. In state 1 it stops although
        // the version request is still recorded.
        EXPECT_EQ (s.responseTimerRunning(), ! row.sentAfterLimit.empty());

        // Given up once: a further status 13 for it brings nothing more.
        s.recorder.events.clear();
        // Of interest mainly in state 1, where the version request stays at the head and this
        // answer still matches it; the report must not be repeated even so.
        s.receive (answerTo (givenUp.commandId, givenUp.sessionId, 13));
        EXPECT_EQ (s.recorder.countOf (T::CommandProtocolRequestGivenUpMessage), 0);
    }

    // The recorded version request still opens the session when the device answers discovery.
    Session s;
    s.reach (State::versionSent);
    // Five resends and then the report, which leaves the recorded request in place. Its session id
    // therefore still matches the version answer that follows.
    for (int i = 0; i < 6; ++i)
        s.answerInFlight (13);
    s.answerVersion();
    EXPECT_EQ (s.handler.getState(), State::idle);
}

TEST_F (CommandProtocolHandlerTest, StatusThirteenOfAnotherSessionIsIgnored)
{
    session.reach (State::requestPending);
    // Moves the interval to 1500, so the checks can tell an ignored answer, which leaves it there,
    // from a resend, which sets it back to 150.
    session.tick(); // waiting for the resend tick
    const auto header = handler.getLastSentHeader();
    recorder.events.clear();

    session.receive (answerTo (header.commandId, header.sessionId + 7, 13));
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_EQ (session.responseTimerInterval(), 1500);

    // The matching answer cuts the wait short: the request goes out at once, without the 1500 ms
    // tick, and the cycle starts again.
    session.receive (answerTo (header.commandId, header.sessionId, 13));
    EXPECT_EQ (recorder.sentCommandIds(), std::vector<std::uint32_t> { 34 });
    EXPECT_EQ (session.responseTimerInterval(), 150);
    EXPECT_EQ (handler.getState(), State::requestPending);
}

TEST_F (CommandProtocolHandlerTest, StatusThirteenWhileWaitingForTheVersion)
{
    session.recordVersion();
    // Recording delivered nothing, so this status 13 brings the first actual sending of the
    // version request. From then on the response timer runs as it would for other requests.
    session.answerInFlight (13);
    EXPECT_EQ (recorder.events.size(), 1u);
    EXPECT_EQ (recorder.events[0].bytes, bytesOf (*session.version->getSerialized()));

    // The 150 ms tick disables the interface; the 1500 ms tick does nothing in state 1.
    session.tick();
    session.tick();
    EXPECT_EQ (recorder.types(), (std::vector<int> { send45, T::EnableUserInterfaceMessage }));
    // Unlike in state 5, the second tick neither resends nor sets the next interval; the timer
    // simply stops, and only a further status 13 would send the request again.
    EXPECT_FALSE (session.responseTimerRunning());
}

TEST_F (CommandProtocolHandlerTest, ResetStopsBothTimersAndEmptiesTheSession)
{
    session.reach (State::initialRequestPending);
    // Dropped, since the initial phase takes no other requests. It must not turn up in the queue
    // after the reset either.
    session.send (*session.newRequest());
    ASSERT_TRUE (session.responseTimerRunning());
    ASSERT_TRUE (handler.isTimerRunning (CommandProtocolHandler::initialRequestsTimerId));

    // Back to state 0 with nothing carried over: a timer left running could fire into the next
    // session, and a leftover list would be sent to a device it was not loaded for.
    handler.resetForDisconnection();
    EXPECT_EQ (handler.getState(), State::unversioned);
    EXPECT_FALSE (session.responseTimerRunning());
    EXPECT_FALSE (handler.isTimerRunning (CommandProtocolHandler::initialRequestsTimerId));
    EXPECT_TRUE (handler.getSendQueue().isEmpty());
    EXPECT_TRUE (handler.getInitialRequests().isEmpty());

    // The next session opens with the version request again.
    session.recordVersion();
    EXPECT_EQ (handler.getState(), State::versionSent);
    EXPECT_EQ (handler.getSendQueue().size(), 1);
    // Covers the reset as well: neither it nor recording the new version request tells the
    // listener anything.
    EXPECT_TRUE (recorder.events.empty());
}

//==============================================================================
TEST_F (CommandProtocolHandlerTest, TruncatedSuccessIsDroppedAndResentFailureWithoutBodyCompletes)
{
    session.reach (State::requestPending);
    const auto header = handler.getLastSentHeader();

    // Status 0 promises a body, so a success without one counts as no answer at all: the request
    // stays in flight, its timer keeps running, and two ticks later it is resent.
    session.receive (answerTo (header.commandId, header.sessionId, 0, false));
    EXPECT_EQ (handler.getState(), State::requestPending);
    EXPECT_TRUE (handler.dispatched.empty());
    EXPECT_TRUE (recorder.events.empty());
    session.tick();
    session.tick();
    EXPECT_EQ (recorder.sentCommandIds(), std::vector<std::uint32_t> { 34 }) << "resent";

    // A failure needs no body. It completes the request like a success does and is dispatched with
    // its status, so the handler of the answer has to look at the status before using any content.
    session.receive (answerTo (header.commandId, header.sessionId, 1, false));
    EXPECT_EQ (handler.getState(), State::idle);
    EXPECT_EQ (handler.dispatched, std::vector<std::uint32_t> { 35 });
    EXPECT_EQ (handler.dispatchedStatus, std::vector<std::uint32_t> { 1 });
}

TEST_F (CommandProtocolHandlerTest, BadFramesAreIgnoredInEveryState)
{
    // The last two are built with answerTo, which adds one to the id it is given: they have a
    // readable header and fail only because no message class has that id.
    const std::pair<const char*, Bytes> frames[] = {
        { "empty", {} },
        { "shorter than a header", { 0x10, 0x00 } },
        { "unknown request id", bytesOf (*answerTo (1999, 5)) }, // 2000, even
        { "unknown response id", bytesOf (*answerTo (64, 5)) }, // 65 has no class
    };

    for (const auto target : { State::unversioned, State::versionSent, State::initialRequestPending, State::idle, State::requestPending })
    {
        Session s;
        s.reach (target);
        for (const auto& [name, bytes] : frames)
        {
            SCOPED_TRACE (name);
            // The first call passes through the state machine; the second goes straight to
            // decoding and dispatch, so unknown ids are covered there too, even in states that
            // would have dropped the frame earlier.
            s.receive (received (bytes));
            s.handler.handleMessage (received (bytes));
            EXPECT_EQ (s.handler.getState(), target);
        }
        EXPECT_TRUE (s.recorder.events.empty());
        EXPECT_TRUE (s.handler.dispatched.empty());
    }

    // A null message is ignored in both directions and leaves the state as it was.
    handler.onMessageReceived (nullptr);
    handler.onMessageSend (nullptr);
    EXPECT_EQ (handler.getState(), State::unversioned);
}

// The bytes of a message of class M as the device would send it (a response answers status 0).
template <typename M>
Bytes sampleOf (cp::Context& context)
{
    // Chooses by the class itself: one that names a RequestType is a response and is constructed
    // from the request it answers; any other is a request and is constructed from the context
    // alone.
    if constexpr (requires { typename M::RequestType; })
    {
        const typename M::RequestType request (context);
        M response (request);
        response.status = 0;
        return bytesOf (*response.getSerialized());
    }
    else
    {
        return bytesOf (*M (context).getSerialized());
    }
}

TEST_F (CommandProtocolHandlerTest, EachMessageReachesItsOwnHandler)
{
    // Both odd ids, answers, and even ones, requests from the device. A message class outside this
    // list must decode without any handler being called.
    const std::vector<std::uint32_t> dispatchedIds { 30, 31, 33, 34, 35, 37, 53, 55, 93, 94, 95, 103, 105, 107, 113, 1003, 1004, 1005, 1013, 1014, 1015 };
    cp::Context device;

    // A lambda with a template parameter, because the message class is needed as a type to build
    // the sample and read its commandNumber. Calling handleMessage directly keeps the session
    // state out of the check.
    const auto check = [&]<typename M>()
    {
        handler.clearRecords();
        handler.handleMessage (received (sampleOf<M> (device)));
        const auto id = M::commandNumber;
        const bool dispatched = std::find (dispatchedIds.begin(), dispatchedIds.end(), id) != dispatchedIds.end();
        EXPECT_EQ (handler.dispatched, dispatched ? std::vector<std::uint32_t> { id } : std::vector<std::uint32_t> {}) << "command " << id;
    };
    // Expands over every class in AllCrudMessages, so a class added there is checked without
    // further work; if it has a handler, its id must also be added to the list above.
    [&]<typename... M> (cmd::MessageList<M...>)
    { (check.template operator()<M>(), ...); }(cmd::AllCrudMessages {});

    handler.clearRecords();
    handler.handleMessage (versionAnswer (9));
    handler.handleMessage (answerTo (cp::commandIdEventRequest, 9));
    handler.handleMessage (received (cp::command::VersionRequest (device)));
    handler.handleMessage (received (cp::command::EventRequest (device, 13)));
    // Of these four, the answers to the version and event requests are dispatched, as 5 and 7,
    // while the same two kinds arriving as requests reach no handler.
    EXPECT_EQ (handler.dispatched, (std::vector<std::uint32_t> { 5, 7 }));
}

TEST_F (CommandProtocolHandlerTest, DeviceRequestsWhileARequestIsInFlight)
{
    session.reach (State::requestPending);
    cp::Context device;

    // Dispatched at once; the request in flight is unaffected.
    session.receive (received (*liveUpdate (device, { { 1, { 0 } } }, {}, 5)));
    EXPECT_EQ (handler.dispatched, std::vector<std::uint32_t> { 1014 });
    EXPECT_EQ (handler.getState(), State::requestPending);
    // A device request is handled on the side: it neither enters the send queue nor counts as the
    // answer to the request at its head.
    EXPECT_EQ (handler.getSendQueue().size(), 1);
    EXPECT_TRUE (recorder.events.empty());

    // One that does not decode whole is not dispatched.
    auto cut = bytesOf (*liveUpdate (device, { { 1, { 0 } } })->getSerialized());
    // One byte less leaves the header whole, so the id is still known, but the content ends early.
    // Dispatching it would hand a partly filled update to its handler.
    cut.pop_back();
    session.receive (received (cut));
    EXPECT_EQ (handler.dispatched.size(), 1u);
}

TEST_F (CommandProtocolHandlerTest, OddIdsAreNeverSent)
{
    session.reach (State::idle);
    // Command 1014 answered gives 1015, an odd id. The session is idle and would send a request at
    // once, so it is the id alone that keeps this one back.
    handler.onMessageSend (answerTo (1014, 99));
    EXPECT_EQ (handler.getState(), State::idle);
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (CommandProtocolHandlerTest, WithoutListenerNothingIsDeliveredAndNoTimerStarts)
{
    session.reach (State::idle);
    // Removed after reach, so the session is already open. The state still advances to
    // requestPending, but with nobody to deliver the bytes to, there is nothing to time.
    handler.listener = nullptr;

    session.send (*session.newRequest());
    EXPECT_EQ (handler.getState(), State::requestPending);
    EXPECT_FALSE (session.responseTimerRunning());
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (CommandProtocolHandlerTest, ListenerMayAnswerFromInsideTheDelivery)
{
    // A link that hands the answer back before the send returns.
    session.reach (State::idle);
    // The answer arrives while onMessageSend is still running, so state and last header must be up
    // to date before the bytes are delivered, and nothing done after the delivery may overwrite
    // what the answer changed.
    recorder.onEvent = [&] (const juce::Message& m)
    {
        // Completing the request delivers the interface message from inside this callback. Without
        // the check that delivery would call answerInFlight again, with nothing in flight.
        if (getMessageType (m) == send45)
            session.answerInFlight();
    };

    session.send (*session.newRequest());
    EXPECT_EQ (handler.getState(), State::idle);
    // A timer started after the delivery returned would still be running here, although the
    // request is already complete.
    EXPECT_FALSE (session.responseTimerRunning());
    EXPECT_EQ (handler.dispatched, std::vector<std::uint32_t> { 35 });
}

// The session's locks come after the application's (which a handler may hold while it sends): so no
// event and no handler may run while the session holds one of its own. Another thread must be able to
// take each of them during every delivery of a whole session.
TEST_F (CommandProtocolHandlerTest, EventsAndHandlersRunWithNoneOfTheSessionsLocksHeld)
{
    std::vector<std::string> heldDuring;
    std::vector<int> checkedEvents;
    int checkedHandlers = 0;

    const auto expectFree = [&] (const std::string& what)
    {
        // A second thread is needed because a CriticalSection is re-entrant: tried from the
        // delivering thread, a held lock would be entered again and look free.
        std::thread probe ([&]
                           {
                               const std::pair<const char*, juce::CriticalSection*> locks[] = {
                                   { "sendQueueLock", &handler.sendQueueLock },
                                   { "initialRequestsLock", &handler.initialRequestsLock },
                                   { "stateLock", &handler.stateLock },
                               };
                               for (const auto& [name, lock] : locks)
                               {
                                   // Tries without waiting, so a held lock is recorded instead of
                                   // blocking the probe while the delivering thread waits in join.
                                   if (lock->tryEnter())
                                       lock->exit();
                                   else
                                       heldDuring.push_back (what + " under " + name);
                               } });
        // Waiting here keeps the probe within the delivery being checked, and makes it safe for
        // the probe to write to heldDuring without a lock.
        probe.join();
    };

    recorder.onEvent = [&] (const juce::Message& m)
    {
        checkedEvents.push_back (getMessageType (m));
        expectFree ("event " + std::to_string (getMessageType (m)));
    };
    handler.onDispatch = [&] (cp::CommandProtocolBase& m)
    {
        ++checkedHandlers;
        expectFree ("handler of " + std::to_string (m.commandId));
    };

    // The initial phase with a preset read among its requests, then a request with one queued behind it.
    handler.setInitialRequests ({ std::make_shared<cmd::SettingsReadRequest> (session.app),
                                  framework::commandWrappers::getSonoplate ("first", false),
                                  std::make_shared<cmd::AssignedSonoplateReadRequest> (session.app) });
    session.recordVersion();
    session.answerVersion();
    // Set after the version answer, so that the connection message is among the deliveries
    // checked.
    session.connected = true;
    for (int i = 0; i < 3; ++i)
        session.answerInFlight();
    ASSERT_EQ (handler.getState(), State::idle);

    session.send (*session.newRequest());
    session.send (*session.newRequest());
    // Dispatches the first answer and sends the second request, which covers a send made while an
    // answer is being handled. The second request is then the one in flight.
    session.answerInFlight();

    // Resent on the device's asking until given up; then the response timer's two ticks.
    for (int i = 0; i < 6; ++i)
        session.answerInFlight (13);
    session.send (*session.newRequest());
    // The first tick disables the interface, the second resends; both deliver from the timer
    // callback and not from a send or an answer.
    EXPECT_TRUE (session.tick());
    EXPECT_TRUE (session.tick());
    session.answerInFlight();

    // A request of the device's own while nothing is in flight.
    cp::Context device;
    session.receive (received (*liveUpdate (device, {}, { 2 })));

    std::string held;
    for (const auto& h : heldDuring)
        held += h + "; ";
    EXPECT_TRUE (heldDuring.empty()) << held;

    // Every kind of delivery was checked.
    for (const int type : { (int) T::MidiDeviceConnectedMessage, (int) T::CommandProtocolVersionMessage, (int) T::EnableUserInterfaceMessage, send45,
                            (int) T::BoardsContentReadyMessage, (int) T::InitialRequestsHandledMessage, (int) T::CommandProtocolRequestGivenUpMessage })
        EXPECT_NE (std::find (checkedEvents.begin(), checkedEvents.end(), type), checkedEvents.end()) << "event " << type;
    // Seven in all. The request given up adds none, and neither do the status 13 answers, which
    // lead to resends without reaching a handler.
    EXPECT_EQ (checkedHandlers, 1 + 3 + 1 + 1 + 1) << "version, three initial answers, the first request's answer, the one after the ticks, the device's request";
}

//==============================================================================
TEST_F (CommandProtocolHandlerTest, RealTimersDriveTheResend)
{
    CommandProtocolTiming shortPeriods;
    // Both periods are shortened so the test takes a fraction of a second. The resend wait stays
    // the longer one, as with the default 150 and 1500.
    shortPeriods.responseTimeoutMs = 20;
    shortPeriods.resendDelayMs = 60;
    Session s (shortPeriods);
    s.reach (State::requestPending);

    // Off, resent, on again, on the message loop's own timers.
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return s.recorder.countOf (send45) >= 1; }));
    const auto types = s.recorder.types();
    // Guards the access to the first three events below, including the enabling message that
    // follows the resend.
    ASSERT_GE (types.size(), 3u);
    // Compares the first three and no more, so further events would not upset the check.
    EXPECT_EQ (std::vector<int> (types.begin(), types.begin() + 3), (std::vector<int> { T::EnableUserInterfaceMessage, send45, T::EnableUserInterfaceMessage }));
    EXPECT_FALSE (s.recorder.events[0].enable);
    EXPECT_TRUE (s.recorder.events[2].enable);

    // The answer stops it for good.
    s.answerInFlight();
    // The timer is real here, so if it were still running it could fire again and disable the
    // interface after the request was complete.
    EXPECT_FALSE (s.responseTimerRunning());
    EXPECT_EQ (s.handler.getState(), State::idle);
}
} // namespace
