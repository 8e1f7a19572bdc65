// The command-protocol session against the emulated pedal: whole connections of both command-protocol
// products, and every kind of fault the device can put into its answers.
#include "CommandProtocolTestHelpers.h"

#include "support/emulator/CommandProtocolTestLink.h"

#include "device/SysexHelpers.h"
#include "framework/commandWrappers/GlobalContext.h"
#include "products/ApplicationSpecificProductDefinitions.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace handlertest;
using testsupport::CommandProtocolTestLink;
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;
using testsupport::Fault;
using testsupport::FaultKind;
using testsupport::FaultPlan;
using testsupport::FaultTrigger;
namespace T = MessageType;

// The product's initial requests as the product table prepared them. The delay's row belongs to
// another application of the table, so it is looked up by id alone.
ApplicationSpecificProductDefinition::Requests initialRequestsOf (int midiId)
{
    // Takes the first record of that id that has requests, passing over records with an empty
    // list. An unknown id gives an empty result.
    for (const auto& record : ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions())
        if (record.midiId == midiId && ! record.initialRequests.empty())
            return record.initialRequests;
    return {};
}

testsupport::FrameBytes serializedBytesOf (const juce::Message& message)
{
    // The cast is unchecked, so this may be called only for the messages that carry a serializer,
    // those of type 45.
    return bytesOf (*static_cast<const SendSerializedCommandProtocolMessageOnMidi&> (message).serializer);
}

/*  The handler joined to an emulated device as the application joins it to a pedal: the link is its
    listener and puts its type-45 messages on the wire; on the connection message it loads the
    product's initial requests, as the application does. The drive loop keeps one clock for both
    sides: it hands over the device's frames when they are due and fires the handler's response timer
    when its period has passed (each send restarts it), and it repeats discovery while the device has
    not answered it, as the connection's scan does. */
class Connection
{
public:
    // The callbacks given to the handler and the link capture this, so a Connection has to stay
    // where it was built. The timing passed in must keep the default response timeout, because the
    // deadline below is computed from the default one; the merging test changes only the queue
    // bound.
    explicit Connection (DeviceProfile profile, CommandProtocolTiming timing = {})
        : emulator (profile)
        , link (emulator, serializedBytesOf)
        , handler ([this]
                   { return connected; },
                   timing)
    {
        handler.listener = &link;
        link.onMessage = [this] (const juce::Message& m)
        {
            const auto type = getMessageType (m);
            // Each send restarts the response period, counted on the emulator's clock, since no
            // real timer fires in these tests.
            if (type == T::SendSerializedCommandProtocolMessageOnMidi)
                responseDeadline = emulator.now() + CommandProtocolTiming {}.responseTimeoutMs;

            if (type == T::MidiDeviceConnectedMessage)
            {
                // Set before the requests are handed over, because the handler asks for this flag
                // through its callback. It also ends the repeated discovery in run().
                connected = true;
                handler.setInitialRequests (initialRequestsOf (emulator.getProfile().productId));
            }
        };
        // Values are copied out while the message is at hand, so tests can read them after the
        // run. Messages of other types get an empty payload.
        link.setPayloadCopier ([] (const juce::Message& m) -> std::any
                               {
                                   if (auto* e = dynamic_cast<const EnableUserInterfaceMessage*> (&m))
                                       return e->enable;
                                   // The order is protocol version, data model id, data model
                                   // version, command handler version; the multi-effect board's {
                                   // 1, 1, 8, 0 } thus means data model 1 in version 8.
                                   if (auto* v = dynamic_cast<const CommandProtocolVersionMessage*> (&m))
                                       return std::array<std::uint32_t, 4> { v->commandProtocolVersion, v->datamodelId, v->datamodelVersion, v->commandHandlerVersion };
                                   return {}; });
    }

    // The application's version request, recorded by the handler and sent by discovery.
    void discover (const Bytes& versionRequest)
    {
        // Kept because run() may have to send the same bytes again.
        discoveryRequest = versionRequest;
        // The handler must know the request's header before the device can answer, or it would
        // have nothing to match the answer against.
        handler.onMessageSend (received (versionRequest));
        sendDiscovery();
    }

    void discover() { discover (bytesOf (*cp::command::VersionRequest (framework::commandWrappers::context).getSerialized())); }

    // Runs both sides until nothing is due and no timer runs (bounded: never hangs).
    void run()
    {
        const auto receive = [this] (SerializerPointer s)
        { handler.onMessageReceived (std::move (s)); };

        // Every pass either moves the clock, fires the timer, repeats discovery or returns. The
        // bound turns an endless exchange into a test failure.
        for (int step = 0; step < 10000; ++step)
        {
            // Frames already due go first. Handling them can send a request or stop the timer, so
            // the next due times are read only afterwards.
            link.pump (receive);

            const auto frameDue = emulator.nextDueTime();
            std::optional<std::int64_t> tickDue;
            // Both conditions are needed: the handler may have stopped its timer while an old
            // deadline is still stored here.
            if (handler.isTimerRunning (CommandProtocolHandler::responseTimerId) && responseDeadline)
                tickDue = *responseDeadline;

            // On a tie the frame wins: with a frame and a tick both due at 1500, the answer is
            // delivered before the timer could cause a resend.
            if (frameDue && (! tickDue || *frameDue <= *tickDue))
            {
                // Only moves the clock; the pump of the next pass delivers the frame.
                advanceTo (*frameDue);
                continue;
            }

            if (tickDue)
            {
                advanceTo (*tickDue);
                handler.timerCallback (CommandProtocolHandler::responseTimerId);
                // The callback may have resent and so set a deadline through onMessage. It is
                // dropped and taken anew from the handler's actual interval, so a timer that keeps
                // running fires again and a stopped one leaves no deadline.
                responseDeadline.reset();
                if (handler.isTimerRunning (CommandProtocolHandler::responseTimerId))
                    responseDeadline = emulator.now() + handler.getTimerInterval (CommandProtocolHandler::responseTimerId);
                continue;
            }

            // Reached only when no frame is due and no tick is pending, so the device has nothing
            // more to say about the last version request.
            if (! connected && discoveryRounds < maxDiscoveryRounds)
            {
                emulator.advanceTime (scanPeriodMs);
                sendDiscovery();
                continue;
            }

            return;
        }

        // Only the exhausted loop gets here; a settled exchange has returned above.
        ADD_FAILURE() << "the exchange did not settle";
    }

    std::vector<int> types() const { return link.getTypes(); }

    // The order of these members matters: the link is built on the emulator, and the handler's
    // callback reads connected, so both are declared before their users.
    DeviceEmulator emulator;
    CommandProtocolTestLink link;
    bool connected = false;
    RecordingHandler handler;

private:
    void sendDiscovery()
    {
        ++discoveryRounds;
        // A fresh copy for each round, since the header is added and the data packed in place;
        // discoveryRequest itself must stay unpacked for the next round.
        juce::Array<juce::uint8> frame (discoveryRequest.data(), static_cast<int> (discoveryRequest.size()));
        SysexHelpers::addSysexHeaderAndPackData (emulator.getProfile().productId, DeviceEmulator::commandProtocolFrame, frame);
        // Goes to the emulator directly and not through the link, so the link's count of sent
        // messages leaves discovery out.
        emulator.receive (frame.begin(), static_cast<std::size_t> (frame.size()));
    }

    void advanceTo (std::int64_t time)
    {
        // The clock never runs backwards: at 500, a target of 800 advances it by 300, and a target
        // of 300 leaves it alone.
        if (time > emulator.now())
            emulator.advanceTime (time - emulator.now());
    }

    // Counts the first round from discover() too, so run() repeats discovery at most twice.
    static constexpr int maxDiscoveryRounds = 3;
    static constexpr int scanPeriodMs = 2000;

    Bytes discoveryRequest;
    int discoveryRounds = 0;
    // Empty until the first send and again after a tick that ended the timer.
    std::optional<std::int64_t> responseDeadline;
};

// Command ids as the device received them, a run of resends of one request counted once.
std::vector<std::uint32_t> requestsReceived (const DeviceEmulator& emulator)
{
    std::vector<std::uint32_t> ids;
    std::uint32_t lastSession = 0;
    for (const auto& frame : emulator.getReceived())
    {
        // A frame without a readable header has no command id to report.
        if (! frame.header)
            continue;
        // Command and session must both match the previous frame. Two 1002 frames of one session
        // count once, while two 102 requests in a row with sessions of their own, as the delay
        // gets them, count twice. Only neighbouring frames are compared.
        if (! ids.empty() && frame.header->commandId == ids.back() && frame.header->sessionId == lastSession)
            continue;
        ids.push_back (frame.header->commandId);
        lastSession = frame.header->sessionId;
    }
    return ids;
}

class CommandProtocolEmulatorTest : public ::testing::Test
{
protected:
    // Keeps JUCE's message system alive for the length of each test, which the handler's timers
    // rely on.
    const juce::ScopedJuceInitialiser_GUI juce;
};

//==============================================================================
TEST_F (CommandProtocolEmulatorTest, FullConnectionOfTheMultiEffectBoard)
{
    Connection c (DeviceProfile::multiEffectBoard());
    c.discover();
    c.run();

    EXPECT_EQ (c.emulator.getReceivedCommandIds(), (std::vector<std::uint32_t> { 4, 1002, 92, 1012, 6 }));
    EXPECT_EQ (c.emulator.getEventIds(), std::vector<std::uint32_t> { 13 });
    // Each answer's id is its request's id plus one, so this list mirrors the requests above and
    // shows that none was skipped or dispatched twice.
    EXPECT_EQ (c.handler.dispatched, (std::vector<std::uint32_t> { 5, 1003, 93, 1013, 7 }));
    // Only four sends for five received requests: the version request travels by discovery. The
    // order matters as well, with the connection message first and the end of the initial phase
    // last.
    EXPECT_EQ (c.types(), (std::vector<int> { T::MidiDeviceConnectedMessage, T::CommandProtocolVersionMessage, T::EnableUserInterfaceMessage, //
                                              T::SendSerializedCommandProtocolMessageOnMidi,
                                              T::SendSerializedCommandProtocolMessageOnMidi,
                                              T::SendSerializedCommandProtocolMessageOnMidi,
                                              T::SendSerializedCommandProtocolMessageOnMidi,
                                              T::InitialRequestsHandledMessage }));
    EXPECT_EQ (c.handler.getState(), State::idle);
    EXPECT_EQ (c.emulator.countMalformed(), 0);

    // Message 1 is the version message by the order checked above; any_cast throws if the payload
    // were of another type.
    const auto versions = std::any_cast<std::array<std::uint32_t, 4>> (c.link.getMessages()[1].payload);
    EXPECT_EQ (versions, (std::array<std::uint32_t, 4> { 1, 1, 8, 0 }));
}

TEST_F (CommandProtocolEmulatorTest, FullConnectionOfTheDelayWithBoards)
{
    Connection c (DeviceProfile::delayWithBoards());
    c.discover();
    c.run();

    // The delay asks for 102 twice in a row, and both requests have to reach the device and be
    // answered.
    EXPECT_EQ (c.emulator.getReceivedCommandIds(), (std::vector<std::uint32_t> { 4, 1002, 92, 102, 102, 52, 1012, 112 }));
    EXPECT_EQ (c.handler.dispatched, (std::vector<std::uint32_t> { 5, 1003, 93, 103, 103, 53, 1013, 113 }));
    EXPECT_EQ (c.types().back(), T::InitialRequestsHandledMessage);
    EXPECT_EQ (c.link.countOf (T::InitialRequestsHandledMessage), 1);
    EXPECT_EQ (c.link.countOf (T::MidiDeviceConnectedMessage), 1);
    EXPECT_EQ (c.handler.getState(), State::idle);
    EXPECT_EQ (c.emulator.countMalformed(), 0);

    // Normal operation follows: a request goes out and is answered.
    cp::Context app;
    // Possible only because the initial phase has ended; the run then has to deliver 1014 and
    // dispatch its answer 1015.
    c.handler.onMessageSend (liveUpdate (app, {}, { 2 })->getSerialized());
    c.run();
    EXPECT_EQ (c.emulator.getReceivedCommandIds().back(), 1014u);
    EXPECT_EQ (c.handler.dispatched.back(), 1015u);
    EXPECT_EQ (c.handler.getState(), State::idle);
}

TEST_F (CommandProtocolEmulatorTest, GoldenVersionRequestIsMatchedByTheDevicesAnswer)
{
    Connection c (DeviceProfile::multiEffectBoard());
    const Bytes golden { 0x10, 0x00, 0x08, 0x00, 0x04, 0x04, 0x20, 0x00, 0x28 };
    c.discover (golden);
    // The header must come from the given bytes rather than from a request the handler built
    // itself, because the device's answer is matched by this session.
    EXPECT_EQ (c.handler.getLastSentHeader().commandId, 4u);
    EXPECT_EQ (c.handler.getLastSentHeader().sessionId, 2u);
    EXPECT_EQ (c.link.countSent(), 0) << "discovery sends it, the handler does not";

    c.run();
    // The dispatched version answer proves that the match worked.
    EXPECT_EQ (c.handler.dispatched.front(), 5u);
    EXPECT_EQ (c.types().front(), T::MidiDeviceConnectedMessage);
    EXPECT_EQ (c.handler.getState(), State::idle);
}

TEST_F (CommandProtocolEmulatorTest, DeviceRequestsReachTheirHandlers)
{
    Connection c (DeviceProfile::multiEffectBoard());
    c.discover();
    c.run();

    // One while nothing is in flight and one while a request is.
    dm::views::AssignedLiveSonoplate live;
    live.slotNumber = 3;
    c.emulator.sendLiveSonoplateUpdate (live);
    c.run();

    cp::Context app;
    // Stays unanswered until run() below, so the device's own update arrives while this request is
    // in flight.
    c.handler.onMessageSend (std::make_shared<cmd::SonoplateUpdateRequest> (app)->getSerialized());
    live.slotNumber = 4;
    c.emulator.sendLiveSonoplateUpdate (live);
    c.run();

    // Both device requests are handled, in order, and the second is not mistaken for the awaited
    // answer.
    EXPECT_EQ (c.handler.liveUpdateSlots, (std::vector<int> { 3, 4 }));
    EXPECT_EQ (c.handler.getState(), State::idle);
}

//==============================================================================
TEST_F (CommandProtocolEmulatorTest, EveryFaultPlanEndsConnectedOrWithAnUnservedDevice)
{
    enum class Outcome
    {
        connected, // initial phase done, every request answered
        gaveUp, // initial phase done, some requests given up on
        unserved // no supported version answer
    };

    // Whether the device had to be asked again (a resend, or discovery repeated); "either" where
    // that depends on what the frame reader lets through.
    enum class Again
    {
        no,
        yes,
        either
    };

    struct Plan
    {
        const char* name;
        FaultTrigger trigger;
        Fault fault;
        int times;
        Outcome outcome;
        Again askedAgain;
        // Rows that leave it out expect no request to be given up on.
        int givenUp = 0; // requests given up on
    };

    // The trigger names the answer the device is about to send, not the request: 1003 is the
    // answer to 1002.
    const auto answer = [] (std::uint32_t id)
    { return FaultTrigger::commandProtocol (id); };
    const auto of = [] (FaultKind kind)
    { return Fault::of (kind); };
    constexpr int always = FaultPlan::always;

    // clang-format off
    const Plan plans[] = {
        { "short delay",                    answer (1003), Fault::delayBy (100),              1,      Outcome::connected, Again::no },
        { "delay past the first tick",      answer (93),   Fault::delayBy (1000),             1,      Outcome::connected, Again::no },
        { "delay past the resend",          answer (93),   Fault::delayBy (2000),             1,      Outcome::connected, Again::yes },
        { "dropped answer",                 answer (1013), of (FaultKind::drop),              1,      Outcome::connected, Again::yes },
        { "duplicated answer",              answer (93),   of (FaultKind::duplicate),         1,      Outcome::connected, Again::no },
        { "answer swapped with the next",   answer (1003), of (FaultKind::swapWithNext),      1,      Outcome::connected, Again::yes },
        { "corrupt data byte",              answer (1013), of (FaultKind::corruptDataByte),   1,      Outcome::connected, Again::either },
        { "another manufacturer",           answer (93),   of (FaultKind::corruptManufacturer), 1,    Outcome::connected, Again::yes },
        { "another product id",             answer (93),   of (FaultKind::corruptProductId),  1,      Outcome::connected, Again::yes },
        { "cut inside a group",             answer (1003), of (FaultKind::truncateInsideGroup), 1,    Outcome::connected, Again::either },
        { "no closing byte",                answer (1003), of (FaultKind::truncateBeforeEnd), 1,      Outcome::connected, Again::either },
        { "cut inside the header",          answer (93),   of (FaultKind::truncateInsideHeader), 1,   Outcome::connected, Again::yes },
        { "session of the request before",  answer (93),   of (FaultKind::previousSessionId), 1,      Outcome::connected, Again::yes },
        { "unrelated session",              answer (1013), of (FaultKind::unrelatedSessionId), 1,     Outcome::connected, Again::yes },
        { "status 13 once",                 answer (1013), Fault::withStatus (13),            1,      Outcome::connected, Again::yes },
        { "failure status",                 answer (93),   Fault::withStatus (1),             1,      Outcome::connected, Again::no },
        { "empty-list status",              answer (1003), Fault::withStatus (12),            1,      Outcome::connected, Again::no },
        { "version answer dropped once",    answer (5),    of (FaultKind::drop),              1,      Outcome::connected, Again::yes },
        { "version answer cut",             answer (5),    of (FaultKind::truncateInsideHeader), 1,   Outcome::connected, Again::yes },
        { "an answer never comes",          answer (93),   of (FaultKind::drop),              always, Outcome::gaveUp,    Again::yes, 1 },
        { "status 13 for ever",             answer (1003), Fault::withStatus (13),            always, Outcome::gaveUp,    Again::yes, 1 },
        { "silence after the version",      answer (1003), of (FaultKind::silence),           1,      Outcome::gaveUp,    Again::yes, 4 },
        { "unsupported protocol version",   answer (5),    of (FaultKind::unsupportedProtocolVersion), always, Outcome::unserved, Again::no },
        { "unsupported data model",         answer (5),    of (FaultKind::unsupportedDatamodelId), always, Outcome::unserved, Again::no },
        { "silence before the version",     FaultTrigger::nextFrames(), of (FaultKind::silence), 1,   Outcome::unserved, Again::yes },
    };
    // clang-format on

    for (const auto& plan : plans)
    {
        SCOPED_TRACE (plan.name);
        // A new connection for each plan, so that neither fault counts nor sessions carry over.
        Connection c (DeviceProfile::multiEffectBoard());
        // Planned before discovery, since some faults hit the version answer or the very first
        // frames.
        c.emulator.planFault (plan.trigger, plan.fault, plan.times);
        c.discover();
        c.run();

        EXPECT_EQ (c.emulator.countMalformed(), 0) << "the handler never sends a broken frame";
        // A timer still running here would mean that the handler goes on waiting after the
        // exchange has ended.
        EXPECT_FALSE (c.handler.isTimerRunning (CommandProtocolHandler::responseTimerId));

        // Asked again: more frames than requests (a resend keeps its request's session).
        const auto framesReceived = c.emulator.getReceived().size();
        // With status 13 once for 1013, the device receives 4, 1002, 92, 1012, 1012 and 6: six
        // frames but five requests, so it was asked again.
        const auto requests = requestsReceived (c.emulator).size();
        // For a damaged frame that may or may not still be readable, the plan leaves open whether
        // a resend follows; the outcome is checked all the same.
        if (plan.askedAgain != Again::either)
        {
            EXPECT_EQ (framesReceived > requests, plan.askedAgain == Again::yes);
        }

        switch (plan.outcome)
        {
            case Outcome::connected:
            case Outcome::gaveUp:
                // A request given up on does not hold the others: each goes out, and the phase ends.
                EXPECT_EQ (c.handler.getState(), State::idle);
                EXPECT_EQ (c.link.countOf (T::InitialRequestsHandledMessage), 1);
                EXPECT_EQ (c.link.countOf (T::SyncErrorMessage), 0);
                // Silence after the version answer costs all four requests that follow it, while a
                // single answer that never comes costs only its own.
                EXPECT_EQ (c.link.countOf (T::CommandProtocolRequestGivenUpMessage), plan.givenUp);
                EXPECT_EQ (requestsReceived (c.emulator), (std::vector<std::uint32_t> { 4, 1002, 92, 1012, 6 }));
                EXPECT_EQ (c.link.countOf (T::MidiDeviceConnectedMessage), 1);
                break;

            case Outcome::unserved:
                // The phase never starts, so the handler stays where discovery left it. With an
                // unsupported version the device is still not asked again, because run() repeats
                // discovery only until the connection message has come.
                EXPECT_EQ (c.handler.getState(), State::versionSent);
                EXPECT_EQ (c.link.countOf (T::InitialRequestsHandledMessage), 0);
                EXPECT_EQ (c.link.countSent(), 0) << "nothing is sent to a device that is not served";
                break;
        }
    }
}
//==============================================================================
TEST_F (CommandProtocolEmulatorTest, RequestGivenUpAfterItsResendsAndTheNextOneIsAnswered)
{
    struct Plan
    {
        const char* name;
        Fault fault;
    };

    const Plan plans[] = {
        { "the answer never comes", Fault::of (FaultKind::drop) },
        { "status 13 for ever", Fault::withStatus (13) },
    };

    for (const auto& plan : plans)
    {
        SCOPED_TRACE (plan.name);
        Connection c (DeviceProfile::multiEffectBoard());
        c.discover();
        c.run();
        ASSERT_EQ (c.handler.getState(), State::idle);

        // The preset update's answers fail; a live-preset update waits behind it.
        c.emulator.planFault (FaultTrigger::commandProtocol (35), plan.fault, FaultPlan::always);
        cp::Context app;
        // Kept in a variable because its session id picks out its frames among the received ones
        // below.
        const auto update = std::make_shared<cmd::SonoplateUpdateRequest> (app);
        c.handler.onMessageSend (update->getSerialized());
        c.handler.onMessageSend (liveUpdate (app, {}, { 2 }, 7)->getSerialized());
        // Cleared after both requests are handed over and before the exchange runs, so the records
        // hold only what this part dispatches.
        c.handler.clearRecords();
        c.run();

        const auto types = c.types();
        EXPECT_EQ (std::count (types.begin(), types.end(), T::CommandProtocolRequestGivenUpMessage), 1);
        const auto& received = c.emulator.getReceived();
        ASSERT_GE (received.size(), 2u);
        // The optional header is read right after, so the test has to stop here if it is missing.
        ASSERT_TRUE (received.back().header.has_value());
        EXPECT_EQ (received.back().header->commandId, 1014u) << "the next request reached the device";
        // Resends keep the session of their request, so counting by session gives the first send
        // plus five resends, six frames in all.
        EXPECT_EQ (std::count_if (received.begin(), received.end(), [&] (const auto& f)
                                  { return f.header && f.header->sessionId == update->sessionId; }),
                   6)
            << "sent, then resent five times";
        // The failed answers, those with status 13 included, never reach a typed handler; only the
        // answer to the waiting request does.
        EXPECT_EQ (c.handler.dispatched, std::vector<std::uint32_t> { 1015 }) << "and answered";
        EXPECT_EQ (c.handler.getState(), State::idle);
        EXPECT_FALSE (c.handler.isTimerRunning (CommandProtocolHandler::responseTimerId));
    }
}

TEST_F (CommandProtocolEmulatorTest, MergedAndBoundedLiveUpdatesLeaveTheDeviceAsEveryUpdateWould)
{
    // One sequence of live-preset updates: modifier values in one or both layers, effect values, whole
    // updates with both, for two slots; every value is the update's index.
    std::vector<std::pair<int, std::pair<LayerContent, LayerContent>>> sequence;
    // A fixed seed gives the same sequence in each run, so a failure can be repeated.
    juce::Random random (42);
    for (int i = 0; i < 150; ++i)
    {
        // Sections, modifiables and effects are each drawn from 0 to 2. So few targets make many
        // updates write the same value, which is where a wrong merge would show.
        const auto section = random.nextInt (3);
        const auto modifiable = static_cast<unsigned int> (random.nextInt (3));
        const LayerContent modifier { { { section, { modifiable } } }, {} };
        const LayerContent effect { {}, { random.nextInt (3) } };
        const LayerContent whole { modifier.modifiers, effect.effects };

        std::pair<LayerContent, LayerContent> layers;
        // Cases 0 to 3 come up in one draw out of six each; 4 and 5 share the default, so updates
        // of both modifier layers are the most frequent.
        switch (random.nextInt (6))
        {
            case 0:
                layers = { modifier, {} };
                break;
            case 1:
                layers = { {}, modifier };
                break;
            case 2:
                layers = { effect, effect };
                break;
            case 3:
                layers = { whole, modifier };
                break;
            default:
                layers = { modifier, modifier };
                break;
        }
        // About a quarter of the updates go to slot 1, so updates for different slots become
        // neighbours in the queue and must not be mixed up.
        sequence.push_back ({ random.nextInt (4) == 0 ? 1 : 0, layers });
    }

    CommandProtocolTiming bounded;
    // Far fewer than the 150 updates handed over at once, so the queue is put under pressure.
    bounded.maxQueuedLiveUpdates = 8;

    // Each update answered before the next is sent, and all of them queued behind the first at once.
    Connection oneByOne (DeviceProfile::multiEffectBoard());
    Connection queued (DeviceProfile::multiEffectBoard(), bounded);
    for (auto* c : { &oneByOne, &queued })
    {
        c->discover();
        c->run();
        ASSERT_EQ (c->handler.getState(), State::idle);
    }

    cp::Context app;
    for (std::size_t i = 0; i < sequence.size(); ++i)
    {
        const auto& [slot, layers] = sequence[i];
        // Values run from 1 to 150 and no two updates share one, so a lost or misordered write
        // leaves a different number in the final state.
        const auto value = static_cast<int> (i) + 1;
        oneByOne.handler.onMessageSend (liveUpdateOf (app, slot, layers.first, layers.second, value)->getSerialized());
        // Settles each update before the next, which makes this device the reference. The other
        // connection is not run inside the loop, so its later updates pile up behind the first.
        oneByOne.run();
        queued.handler.onMessageSend (liveUpdateOf (app, slot, layers.first, layers.second, value)->getSerialized());
    }
    queued.run();

    EXPECT_EQ (queued.handler.getState(), State::idle);
    // Only the final state has to agree; the states in between may differ, since merged updates
    // skip some of them.
    EXPECT_EQ (queued.emulator.commandProtocolState().live, oneByOne.emulator.commandProtocolState().live);

    const auto countUpdates = [] (const Connection& c)
    {
        const auto ids = c.emulator.getReceivedCommandIds();
        return std::count (ids.begin(), ids.end(), 1014u);
    };
    // Exactly 150 here: with an empty queue there is nothing to merge, and no update was resent.
    EXPECT_EQ (countUpdates (oneByOne), static_cast<std::ptrdiff_t> (sequence.size()));
    EXPECT_LT (countUpdates (queued), countUpdates (oneByOne)) << "merging took place";
}
} // namespace
