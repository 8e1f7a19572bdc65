#include "device/CommandProtocolHandler.h"

#include "device/CommandProtocolMessages.h"

#include "framework/commandWrappers/GlobalContext.h"
#include "framework/datamodel/LiveSonoplateLayer.h"

#include <algorithm>
#include <optional>
#include <type_traits>

namespace
{
namespace cp = framework::commandProtocol;
namespace cmd = framework::commands;
namespace dm = framework::datamodel;

using framework::serializer::SerializerGeneric;
using Header = cp::command::CommandHeader;

constexpr std::uint32_t statusSuccess = 0;
constexpr std::uint32_t statusResendRequest = 13;
constexpr std::uint32_t commandIdPresetRead = cmd::SonoplateReadRequest::commandNumber;
constexpr std::uint32_t commandIdLiveUpdate = cmd::LiveSonoplateUpdateRequest::commandNumber;

void log (const juce::String& text)
{
    juce::Logger::writeToLog ("Command protocol: " + text);
}

// The header of a message to send or of a received one; frames too short for a header leave the
// serializer malformed, which the callers check.
Header readHeader (SerializerGeneric& s)
{
    return Header (framework::commandWrappers::context, s);
}

// The header of a message handed to the session; nothing (with a log line) for a missing message or
// one too short for a header.
std::optional<Header> wholeHeaderOf (const std::shared_ptr<SerializerGeneric>& message, const char* refusal)
{
    if (message == nullptr)
        return std::nullopt;

    auto header = readHeader (*message);
    if (message->isMalformed())
    {
        log (refusal);
        return std::nullopt;
    }
    return header;
}

Header initialHeader()
{
    SerializerGeneric empty (0u);
    Header header (framework::commandWrappers::context, empty);
    header.commandId = 1;
    header.sessionId = 0;
    return header;
}

//==============================================================================
// A received message read into the class its command id names, and the typed handler it goes to.
struct ReceivedMessage
{
    std::unique_ptr<cp::CommandProtocolBase> message;
    void (*call) (CommandProtocolHandler&, cp::CommandProtocolBase&) = nullptr;
    bool decodedWhole = false;
};

template <typename Message>
std::unique_ptr<Message> readAs (SerializerGeneric& s)
{
    auto& context = framework::commandWrappers::context;

    if constexpr (std::is_constructible_v<Message, cp::Context&, SerializerGeneric&, bool>)
    {
        return std::make_unique<Message> (context, s, true);
    }
    else
    {
        auto message = std::make_unique<Message> (context);
        message->deserialize (s);
        return message;
    }
}

template <typename Message, void (CommandProtocolHandler::*handler) (Message&)>
ReceivedMessage route (SerializerGeneric& s)
{
    ReceivedMessage received;
    received.message = readAs<Message> (s);
    received.decodedWhole = s.isCompletelyRead();
    received.call = [] (CommandProtocolHandler& h, cp::CommandProtocolBase& m)
    { (h.*handler) (static_cast<Message&> (m)); };
    return received;
}

struct Route
{
    std::uint32_t commandId;
    ReceivedMessage (*read) (SerializerGeneric&);
};

using H = CommandProtocolHandler;

// Every message the session dispatches; any other id (65, the requests 4 and 6 among them) is ignored.
// clang-format off
constexpr Route routes[] = {
    { 5,    route<cp::command::VersionResponse,      &H::handleVersionResponse> },
    { 7,    route<cp::command::EventResponse,        &H::handleEventResponse> },
    { 30,   route<cmd::SonoplateCreateRequest,         &H::handleSonoplateCreateRequest> },
    { 31,   route<cmd::SonoplateCreateResponse,        &H::handleSonoplateCreateResponse> },
    { 33,   route<cmd::SonoplateReadResponse,          &H::handleSonoplateReadResponse> },
    { 34,   route<cmd::SonoplateUpdateRequest,         &H::handleSonoplateUpdateRequest> },
    { 35,   route<cmd::SonoplateUpdateResponse,        &H::handleSonoplateUpdateResponse> },
    { 37,   route<cmd::SonoplateDeleteResponse,        &H::handleSonoplateDeleteResponse> },
    { 53,   route<cmd::EffectReadResponse,             &H::handleEffectReadResponse> },
    { 55,   route<cmd::EffectUpdateResponse,           &H::handleEffectUpdateResponse> },
    { 93,   route<cmd::SettingsReadResponse,           &H::handleSettingsReadResponse> },
    { 94,   route<cmd::SettingsUpdateRequest,          &H::handleSettingsUpdateRequest> },
    { 95,   route<cmd::SettingsUpdateResponse,         &H::handleSettingsUpdateResponse> },
    { 103,  route<cmd::MidiPCMappingReadResponse,      &H::handleMidiPCMappingReadResponse> },
    { 105,  route<cmd::MidiPCMappingUpdateResponse,    &H::handleMidiPCMappingUpdateResponse> },
    { 107,  route<cmd::MidiPCMappingDeleteResponse,    &H::handleMidiPCMappingDeleteResponse> },
    { 113,  route<cmd::MidiCCMappingReadResponse,      &H::handleMidiCCMappingReadResponse> },
    { 1003, route<cmd::AssignedSonoplateReadResponse,  &H::handleAssignedSonoplateReadResponse> },
    { 1004, route<cmd::AssignedSonoplateUpdateRequest, &H::handleAssignedSonoplateUpdateRequest> },
    { 1005, route<cmd::AssignedSonoplateUpdateResponse,&H::handleAssignedSonoplateUpdateResponse> },
    { 1013, route<cmd::LiveSonoplateReadResponse,      &H::handleLiveSonoplateReadResponse> },
    { 1014, route<cmd::LiveSonoplateUpdateRequest,     &H::handleLiveSonoplateUpdateRequest> },
    { 1015, route<cmd::LiveSonoplateUpdateResponse,    &H::handleLiveSonoplateUpdateResponse> },
};
// clang-format on

// Null message for an id without a route.
ReceivedMessage readReceived (SerializerGeneric& s, std::uint32_t commandId)
{
    for (const auto& r : routes)
        if (r.commandId == commandId)
            return r.read (s);

    return {};
}

// A request must decode whole to be served. An answer that reports success must too; one that
// reports a failure is passed on even with a short body (the result keeps what was read).
bool isServable (const ReceivedMessage& received)
{
    if (received.decodedWhole)
        return true;

    const auto& message = *received.message;
    return cp::isResponseCommand (message.commandId) && message.status != statusSuccess;
}

void dispatch (CommandProtocolHandler& handler, ReceivedMessage& received)
{
    if (received.message == nullptr)
        return;

    if (! isServable (received))
    {
        log ("message " + juce::String (received.message->commandId) + " does not decode whole; not dispatched");
        return;
    }

    received.call (handler, *received.message);
}

//==============================================================================
// Queued live-preset updates. A device applies an update modifiable by modifiable (and effect
// parameter by effect parameter), so an update whose modifiables a later one all sets again carries
// no change of its own, and two updates of modifier values only can travel as one.
using LiveUpdate = cmd::LiveSonoplateUpdateRequest;
using dm::views::AssignedLiveSonoplate;

// Null for a message that is no whole live-preset update.
std::unique_ptr<LiveUpdate> readLiveUpdate (const SerializerGeneric& serialized, cp::Context& context)
{
    // The codec's reader rewinds the serializer it reads; a queued request stays untouched.
    const auto copy = serialized.copyReceived();
    auto update = std::make_unique<LiveUpdate> (context, *copy, true);

    if (! copy->isCompletelyRead() || update->commandId != commandIdLiveUpdate)
        return nullptr;
    return update;
}

bool setsPotentiometer (const dm::SonoplateModifierSection& section)
{
    return ! section.potmeterValue.empty() || ! section.previousPotmeterValue.empty();
}

// Whether the two layers' modifier sections address the same: the same section ids, each with the
// same modifiable ids in order, and potentiometer values in the same sections. Values are not compared.
bool sameModifierAddress (const dm::LiveSonoplateLayer& a, const dm::LiveSonoplateLayer& b)
{
    const auto sameModifiable = [] (const dm::SonoplateModifiableParameter& x, const dm::SonoplateModifiableParameter& y)
    { return x.id == y.id; };
    const auto sameSection = [&] (const dm::SonoplateModifierSection& x, const dm::SonoplateModifierSection& y)
    {
        return x.id == y.id && setsPotentiometer (x) == setsPotentiometer (y)
               && std::equal (x.parameters.begin(), x.parameters.end(), y.parameters.begin(), y.parameters.end(), sameModifiable);
    };
    return std::equal (a.modifiers.begin(), a.modifiers.end(), b.modifiers.begin(), b.modifiers.end(), sameSection);
}

bool carriesEffectSections (const dm::LiveSonoplate& live)
{
    return std::any_of (live.layers.begin(), live.layers.end(), [] (const auto& entry)
                        { return ! entry.second.effects.empty(); });
}

bool carriesModifierSections (const dm::LiveSonoplate& live)
{
    return std::any_of (live.layers.begin(), live.layers.end(), [] (const auto& entry)
                        { return ! entry.second.modifiers.empty(); });
}

bool setsPotentiometers (const dm::LiveSonoplate& live)
{
    for (const auto& [persistence, layer] : live.layers)
        if (std::any_of (layer.modifiers.begin(), layer.modifiers.end(), setsPotentiometer))
            return true;
    return false;
}

// The same slot and the same fields outside the layers: a whole preset names itself, a change of single
// values does not, and the two are never taken for each other.
bool sameTarget (const AssignedLiveSonoplate& a, const AssignedLiveSonoplate& b)
{
    const auto& x = a.liveSonoplate;
    const auto& y = b.liveSonoplate;
    return a.slotNumber == b.slotNumber && x.id == y.id && x.spId == y.spId && x.name == y.name
           && x.sonoplateEffectTemplate == y.sonoplateEffectTemplate && x.effectId == y.effectId
           && x.productId == y.productId && x.updateType == y.updateType
           && x.modifiablesPerSection == y.modifiablesPerSection && x.noOfCurvepoints == y.noOfCurvepoints
           && x.parametersPerModifiable == y.parametersPerModifiable;
}

bool sameLayerFields (const dm::LiveSonoplateLayer& a, const dm::LiveSonoplateLayer& b)
{
    return a.id == b.id && a.persistence == b.persistence && a.modifiablesPerSection == b.modifiablesPerSection
           && a.noOfCurvepoints == b.noOfCurvepoints && a.parametersPerModifiable == b.parametersPerModifiable;
}

// Whether the queued update may go once `newer` is queued behind it: it has no effect section in any
// layer, and in every layer where it sets modifiers the newer one, for the same slot, sets the very same.
bool supersedes (const AssignedLiveSonoplate& newer, const AssignedLiveSonoplate& queued)
{
    if (carriesEffectSections (queued.liveSonoplate) || ! carriesModifierSections (queued.liveSonoplate) || ! sameTarget (newer, queued))
        return false;

    for (const auto& [persistence, layer] : queued.liveSonoplate.layers)
    {
        if (layer.modifiers.empty())
            continue;

        const auto other = newer.liveSonoplate.layers.find (persistence);
        if (other == newer.liveSonoplate.layers.end() || ! sameLayerFields (other->second, layer) || ! sameModifierAddress (other->second, layer))
            return false;
    }
    return true;
}

// Whether the two set a modifiable in common (same layer, section and modifiable id).
bool setCommonModifiable (const dm::LiveSonoplate& a, const dm::LiveSonoplate& b)
{
    for (const auto& [persistence, layer] : a.layers)
    {
        const auto other = b.layers.find (persistence);
        if (other == b.layers.end())
            continue;

        for (const auto& section : layer.modifiers)
            for (const auto& otherSection : other->second.modifiers)
                if (section.id == otherSection.id)
                    for (const auto& modifiable : section.parameters)
                        for (const auto& otherModifiable : otherSection.parameters)
                            if (modifiable.id == otherModifiable.id)
                                return true;
    }
    return false;
}

// Whether `older` may travel inside the later `newer`: both set modifier values only (no effect section,
// no potentiometer), for the same target, with the same layer fields where both have a layer.
bool foldable (const AssignedLiveSonoplate& older, const AssignedLiveSonoplate& newer)
{
    const auto& o = older.liveSonoplate;
    const auto& n = newer.liveSonoplate;
    if (carriesEffectSections (o) || carriesEffectSections (n) || ! carriesModifierSections (o) || ! carriesModifierSections (n)
        || setsPotentiometers (o) || setsPotentiometers (n) || ! sameTarget (older, newer))
        return false;

    for (const auto& [persistence, layer] : o.layers)
    {
        const auto other = n.layers.find (persistence);
        if (! layer.modifiers.empty() && other != n.layers.end() && ! sameLayerFields (other->second, layer))
            return false;
    }
    return true;
}

// Gives `newer` every modifiable of `older` that it does not set itself; its own values stay, being later.
void foldInto (dm::LiveSonoplate& newer, const dm::LiveSonoplate& older)
{
    for (const auto& [persistence, layer] : older.layers)
    {
        if (layer.modifiers.empty())
            continue;

        const auto target = newer.layers.find (persistence);
        if (target == newer.layers.end())
        {
            newer.layers.emplace (persistence, layer);
            continue;
        }

        for (const auto& section : layer.modifiers)
        {
            auto* into = target->second.getModifierSectionCreateIfEmpty (section.id);
            for (const auto& modifiable : section.parameters)
            {
                const bool setByNewer = std::any_of (into->parameters.begin(), into->parameters.end(), [&] (const dm::SonoplateModifiableParameter& m)
                                                     { return m.id == modifiable.id; });
                if (! setByNewer)
                    *into->getModifiableCreateIfEmpty (modifiable.id) = modifiable;
            }
        }
    }
}

// The update's bytes, written in the data-model version of the bytes it was read from.
std::shared_ptr<SerializerGeneric> serializeLike (const LiveUpdate& update, const SerializerGeneric& original)
{
    auto s = std::make_shared<SerializerGeneric> (update.initialSerializerSize(), SerializerGeneric::SerializerType::binary);
    s->setDatamodelVersion (original.getDatamodelVersion());
    update.serialize (*s);
    return s;
}
} // namespace

//==============================================================================
CommandProtocolHandler::CommandProtocolHandler (std::function<bool()> modelConnected, CommandProtocolTiming timing)
    : lastSentHeader (initialHeader())
    , initialRequestsTimeoutMs (timing.initialRequestsTimeoutMs)
    , responseTimeoutMs (timing.responseTimeoutMs)
    , resendDelayMs (timing.resendDelayMs)
    , isModelConnected (std::move (modelConnected))
    , maxResends (timing.maxResends)
    , maxQueuedLiveUpdates (std::max (1, timing.maxQueuedLiveUpdates))
{
}

CommandProtocolHandler::~CommandProtocolHandler()
{
    stopTimer (initialRequestsTimerId);
    stopTimer (responseTimerId);
}

void CommandProtocolHandler::deliver (const juce::Message& message)
{
    if (listener != nullptr)
        listener->handleMessage (message);
}

//==============================================================================
void CommandProtocolHandler::onMessageSend (SerializerPointer request)
{
    const auto header = wholeHeaderOf (request, "a request without a whole header is not sent");
    if (! header)
        return;

    {
        const juce::ScopedLock queueScope (sendQueueLock);
        const juce::ScopedLock stateScope (stateLock);

        if (! queueOrPrepareToSend (request, *header))
            return;
    }

    deliver (SendSerializedCommandProtocolMessageOnMidi (request));
}

bool CommandProtocolHandler::queueOrPrepareToSend (const SerializerPointer& request, const Header& header)
{
    const auto id = header.commandId;

    switch (state)
    {
        case unversioned:
            if (id != cp::commandIdVersionRequest)
            {
                log ("request " + juce::String (id) + " dropped: no version request recorded yet");
                return false;
            }

            // Discovery sends this very request; it is only recorded as the one in flight.
            lastSentHeader = header;
            sendQueue.add (request);
            resendsOfRequestInFlight = 0;
            requestInFlightGivenUp = false;
            state = versionSent;
            return false;

        case versionSent:
        case initialRequestPending:
            log ("request " + juce::String (id) + " dropped in state " + juce::String (state));
            return false;

        default:
            break;
    }

    if (cp::isResponseCommand (id))
    {
        log ("message " + juce::String (id) + " dropped: the session sends requests only");
        return false;
    }

    if (state == requestPending)
    {
        const bool liveUpdate = coalescableCommandIds.contains (static_cast<int> (id)) && id == commandIdLiveUpdate;
        if (liveUpdate)
            removeSupersededUpdates (*request);

        sendQueue.add (request);

        if (liveUpdate)
            keepLiveUpdatesBounded();
        return false;
    }

    // initialRequestsIdle or idle: nothing is in flight.
    sendQueue.insert (0, request);
    state = state == initialRequestsIdle ? initialRequestPending : requestPending;
    return recordInFlight (header);
}

bool CommandProtocolHandler::recordInFlight (const Header& header)
{
    lastSentHeader = header;
    resendsOfRequestInFlight = 0;
    requestInFlightGivenUp = false;

    if (listener == nullptr)
        return false;

    startResponseTimer (false);
    return true;
}

void CommandProtocolHandler::startResponseTimer (bool resendTick)
{
    responseTimerAwaitsResend = resendTick;
    startTimer (responseTimerId, resendTick ? resendDelayMs : responseTimeoutMs);
}

void CommandProtocolHandler::removeSupersededUpdates (const SerializerGeneric& update)
{
    const auto newer = readLiveUpdate (update, mergeContext);
    if (newer == nullptr)
        return;

    // Element 0 is in flight and never touched.
    for (int i = sendQueue.size(); --i >= 1;)
    {
        const auto queued = readLiveUpdate (*sendQueue.getReference (i), mergeContext);
        if (queued != nullptr && supersedes (newer->payload, queued->payload))
            sendQueue.remove (i);
    }
}

void CommandProtocolHandler::keepLiveUpdatesBounded()
{
    // Element 0 is in flight; a queue this short holds no more updates than allowed.
    if (sendQueue.size() - 1 <= maxQueuedLiveUpdates)
    {
        liveUpdateBoundReported = false;
        return;
    }

    const auto countLiveUpdates = [this]
    {
        int count = 0;
        for (int i = 1; i < sendQueue.size(); ++i)
            if (readHeader (*sendQueue.getReference (i)).commandId == commandIdLiveUpdate)
                ++count;
        return count;
    };

    int live = countLiveUpdates();
    if (live <= maxQueuedLiveUpdates)
    {
        liveUpdateBoundReported = false;
        return;
    }

    if (liveUpdateBoundReported)
    {
        // Nothing was left to merge before; only a newest update of modifier values only can change that.
        const auto newest = readLiveUpdate (*sendQueue.getLast(), mergeContext);
        if (newest == nullptr || carriesEffectSections (newest->payload.liveSonoplate) || ! carriesModifierSections (newest->payload.liveSonoplate))
            return;
    }

    // Read once; entry k belongs to queue element k + 1 and is null for any other request.
    std::vector<std::unique_ptr<LiveUpdate>> queued;
    for (int i = 1; i < sendQueue.size(); ++i)
        queued.push_back (readLiveUpdate (*sendQueue.getReference (i), mergeContext));

    // The oldest update of modifier values only goes into the next one of the same target. It may pass
    // updates that set none of its modifiables, never another kind of request, so nothing is applied in
    // another order than it was asked for.
    const auto foldOldest = [&]
    {
        for (std::size_t i = 0; i < queued.size(); ++i)
        {
            if (queued[i] == nullptr)
                continue;

            const auto& older = queued[i]->payload;
            for (auto j = i + 1; j < queued.size() && queued[j] != nullptr; ++j)
            {
                auto& newer = *queued[j];
                if (foldable (older, newer.payload))
                {
                    foldInto (newer.payload.liveSonoplate, older.liveSonoplate);
                    const auto index = static_cast<int> (j) + 1;
                    sendQueue.set (index, serializeLike (newer, *sendQueue.getReference (index)));
                    sendQueue.remove (static_cast<int> (i) + 1);
                    queued.erase (queued.begin() + static_cast<std::ptrdiff_t> (i));
                    return true;
                }

                if (setCommonModifiable (older.liveSonoplate, newer.payload.liveSonoplate))
                    break;
            }
        }
        return false;
    };

    while (live > maxQueuedLiveUpdates && foldOldest())
        --live;

    if (live > maxQueuedLiveUpdates && ! liveUpdateBoundReported)
    {
        // Updates that set effect values are never dropped; the queue drains as the device answers.
        liveUpdateBoundReported = true;
        log (juce::String (live) + " live-preset updates queued, above " + juce::String (maxQueuedLiveUpdates) + ", and none left to merge");
    }
}

void CommandProtocolHandler::sendNextInitialRequest()
{
    RequestPointer next;
    {
        const juce::ScopedLock scope (initialRequestsLock);
        if (initialRequests.isEmpty())
            return;
        next = initialRequests.getLast();
    }

    onMessageSend (next->getSerialized());
}

void CommandProtocolHandler::resendLastSentMessage()
{
    resendOrGiveUp();
}

bool CommandProtocolHandler::resendOrGiveUp()
{
    SerializerPointer inFlight;
    {
        const juce::ScopedLock scope (sendQueueLock);

        if (sendQueue.isEmpty() || listener == nullptr)
            return false;

        if (resendsOfRequestInFlight < maxResends)
        {
            ++resendsOfRequestInFlight;
            startResponseTimer (false);
            inFlight = sendQueue.getFirst();
        }
    }

    if (inFlight == nullptr)
    {
        giveUpRequestInFlight();
        return false;
    }

    deliver (SendSerializedCommandProtocolMessageOnMidi (inFlight));
    return true;
}

void CommandProtocolHandler::giveUpRequestInFlight()
{
    std::optional<Header> givenUp;
    State currentState;
    {
        const juce::ScopedLock queueScope (sendQueueLock);
        stopTimer (responseTimerId);

        if (requestInFlightGivenUp)
            return;

        requestInFlightGivenUp = true;
        givenUp = lastSentHeader;
        currentState = getState();
        log ("request " + juce::String (givenUp->commandId) + " (session " + juce::String (givenUp->sessionId) + ") unanswered after "
             + juce::String (maxResends) + " resends; given up");

        // The version request stays recorded: discovery repeats it, and the answer to that still opens
        // the session. Any other request leaves the lists before the listener hears of it, so that what
        // it sends from its handler queues behind the next request instead of behind the one given up.
        if (currentState == initialRequestPending || currentState == requestPending)
        {
            if (! sendQueue.isEmpty())
                sendQueue.remove (0);

            if (currentState == initialRequestPending)
            {
                const juce::ScopedLock listScope (initialRequestsLock);
                const auto last = initialRequests.isEmpty() ? nullptr : initialRequests.getLast();
                if (last != nullptr && last->commandId == givenUp->commandId && last->sessionId == givenUp->sessionId)
                    initialRequests.removeLast();
            }
        }
        else if (currentState != versionSent)
        {
            return;
        }
    }

    deliver (CommandProtocolRequestGivenUpMessage (givenUp->commandId, givenUp->sessionId));

    // The listener may have reset the session from its handler.
    if (currentState == versionSent || getState() != currentState)
        return;

    if (currentState == initialRequestPending)
    {
        continueInitialRequests();
        return;
    }

    // As after an answer: the interface comes back and the next request goes out.
    continueAfterRequest();
}

void CommandProtocolHandler::continueInitialRequests()
{
    bool more;
    {
        const juce::ScopedLock listScope (initialRequestsLock);
        const juce::ScopedLock stateScope (stateLock);
        more = ! initialRequests.isEmpty();
        if (more)
            state = initialRequestsIdle;
    }

    if (more)
    {
        sendNextInitialRequest();
        return;
    }

    // Also when the list was emptied under way: the phase ends instead of holding every later send.
    deliver (InitialRequestsHandledMessage());
    const juce::ScopedLock stateScope (stateLock);
    state = idle;
}

void CommandProtocolHandler::continueAfterRequest()
{
    deliver (EnableUserInterfaceMessage (true));

    SerializerPointer next;
    {
        const juce::ScopedLock queueScope (sendQueueLock);
        const juce::ScopedLock stateScope (stateLock);
        state = idle;

        if (sendQueue.isEmpty())
            return;

        state = requestPending;
        next = sendQueue.getFirst();
        if (! recordInFlight (readHeader (*next)))
            return;
    }

    deliver (SendSerializedCommandProtocolMessageOnMidi (next));
}

//==============================================================================
void CommandProtocolHandler::onMessageReceived (SerializerPointer received)
{
    const auto header = wholeHeaderOf (received, "a received message without a whole header is dropped");
    if (! header)
        return;

    const auto id = header->commandId;
    const bool isResponse = cp::isResponseCommand (id);

    int currentState;
    {
        const juce::ScopedLock scope (stateLock);
        currentState = state;
    }

    const bool somethingInFlight = currentState == versionSent || currentState == initialRequestPending || currentState == requestPending;

    if (! somethingInFlight)
    {
        // A request from the device while nothing is in flight is served at once; everything else
        // (any message in states 0 and 2, answers in state 4) is ignored.
        if (currentState == idle && ! isResponse)
        {
            auto message = readReceived (*received, id);
            dispatch (*this, message);
        }
        return;
    }

    ReceivedMessage message;

    if (isResponse)
    {
        if (header->status == statusResendRequest)
        {
            // Only the device's own request for the one in flight is honoured; a stray frame is not.
            if (header->sessionId != lastSentHeader.sessionId)
                return;

            stopTimer (responseTimerId);
            resendLastSentMessage();
            return;
        }

        if (header->sessionId != lastSentHeader.sessionId || id != lastSentHeader.commandId + 1)
            return;

        message = readReceived (*received, id);
        if (message.message != nullptr && ! isServable (message))
        {
            // Left in flight: the response timer sends the request again.
            log ("answer " + juce::String (id) + " does not decode whole; dropped");
            return;
        }

        {
            const juce::ScopedLock scope (sendQueueLock);
            if (! sendQueue.isEmpty() && readHeader (*sendQueue.getFirst()).commandId == lastSentHeader.commandId)
                sendQueue.remove (0);

            stopTimer (responseTimerId);
        }
    }
    else
    {
        // The device's own requests wait until the initial phase is over.
        if (currentState != requestPending)
            return;

        message = readReceived (*received, id);
    }

    switch (currentState)
    {
        case versionSent:
            if (id == cp::commandIdVersionResponse)
            {
                // The listener loads the initial requests on this message, before the version is checked.
                if (listener != nullptr && ! (isModelConnected && isModelConnected()))
                    deliver (MidiDeviceConnectedMessage (-1, -1));

                dispatch (*this, message);
            }
            return;

        case initialRequestPending:
        {
            RequestPointer answered;
            bool hadRequest;
            {
                const juce::ScopedLock listScope (initialRequestsLock);
                hadRequest = ! initialRequests.isEmpty();
                if (hadRequest)
                {
                    answered = initialRequests.getLast();
                    initialRequests.removeLast();
                }
            }

            if (hadRequest)
            {
                // Its handler may append initial requests (under the list's lock, which it takes itself).
                dispatch (*this, message);

                if (answered != nullptr && answered->commandId == commandIdPresetRead && ! hasInitialPresetReads())
                    deliver (BoardsContentReadyMessage());
            }

            continueInitialRequests();
            return;
        }

        case requestPending:
        {
            dispatch (*this, message);

            if (isResponse)
                continueAfterRequest();
            return;
        }

        default:
            return;
    }
}

bool CommandProtocolHandler::hasInitialPresetReads() const
{
    const juce::ScopedLock listScope (initialRequestsLock);
    return std::any_of (initialRequests.begin(), initialRequests.end(), [] (const RequestPointer& r)
                        { return r != nullptr && r->commandId == commandIdPresetRead; });
}

void CommandProtocolHandler::handleMessage (SerializerPointer received)
{
    const auto header = wholeHeaderOf (received, "a received message without a whole header is dropped");
    if (! header)
        return;

    auto message = readReceived (*received, header->commandId);
    dispatch (*this, message);
}

//==============================================================================
void CommandProtocolHandler::handleVersionResponse (cp::command::VersionResponse& response)
{
    deliver (CommandProtocolVersionMessage (response.commandProtocolVersion, response.datamodelId, response.datamodelVersion, response.commandHandlerVersion));

    if (response.commandProtocolVersion != 1 || response.datamodelId != 1)
    {
        // The device is not served. Refusing it is the application's decision; the interface is
        // not left disabled meanwhile.
        log ("unsupported device: protocol version " + juce::String (response.commandProtocolVersion) + ", data model " + juce::String (response.datamodelId));
        deliver (EnableUserInterfaceMessage (true));
        return;
    }

    bool noInitialRequests;
    {
        const juce::ScopedLock listScope (initialRequestsLock);
        const juce::ScopedLock stateScope (stateLock);
        state = initialRequestsIdle;
        noInitialRequests = initialRequests.isEmpty();
    }

    if (noInitialRequests)
    {
        deliver (InitialRequestsHandledMessage());
        const juce::ScopedLock stateScope (stateLock);
        state = idle;
        return;
    }

    deliver (EnableUserInterfaceMessage (false));
    startTimer (initialRequestsTimerId, initialRequestsTimeoutMs);
    sendNextInitialRequest();
}

void CommandProtocolHandler::timerCallback (int timerId)
{
    if (timerId == initialRequestsTimerId)
    {
        stopTimer (initialRequestsTimerId);

        bool unanswered;
        {
            const juce::ScopedLock scope (initialRequestsLock);
            unanswered = ! initialRequests.isEmpty();
        }

        if (unanswered)
        {
            log ("initial requests unanswered after " + juce::String (initialRequestsTimeoutMs) + " ms");
            deliver (SyncErrorMessage());
        }
        return;
    }

    if (timerId != responseTimerId || ! isTimerRunning (responseTimerId))
        return;

    const bool resendTick = responseTimerAwaitsResend;
    stopTimer (responseTimerId);

    if (! resendTick)
    {
        // The answer is late: keep the user from piling up edits, then send again.
        startResponseTimer (true);
        deliver (EnableUserInterfaceMessage (false));
        return;
    }

    const auto currentState = getState();
    if ((currentState == initialRequestPending || currentState == requestPending) && resendOrGiveUp())
        deliver (EnableUserInterfaceMessage (true));
}

//==============================================================================
void CommandProtocolHandler::setInitialRequests (const std::vector<RequestPointer>& requests)
{
    const juce::ScopedLock scope (initialRequestsLock);
    initialRequests.clearQuick();

    for (const auto& request : requests)
        if (request != nullptr)
            initialRequests.add (request);
}

void CommandProtocolHandler::resetForDisconnection()
{
    const juce::ScopedLock queueScope (sendQueueLock);
    const juce::ScopedLock listScope (initialRequestsLock);
    const juce::ScopedLock stateScope (stateLock);

    state = unversioned;
    initialRequests.clear();
    sendQueue.clear();
    // A tick left running would disable the interface after the application enabled it for the
    // disconnected state.
    stopTimer (initialRequestsTimerId);
    stopTimer (responseTimerId);
    resendsOfRequestInFlight = 0;
    requestInFlightGivenUp = false;
}

CommandProtocolHandler::State CommandProtocolHandler::getState() const
{
    const juce::ScopedLock scope (stateLock);
    return static_cast<State> (state);
}

cp::command::CommandHeader CommandProtocolHandler::getLastSentHeader() const
{
    const juce::ScopedLock scope (sendQueueLock);
    return lastSentHeader;
}

juce::Array<CommandProtocolHandler::SerializerPointer> CommandProtocolHandler::getSendQueue() const
{
    const juce::ScopedLock scope (sendQueueLock);
    return sendQueue;
}

juce::Array<CommandProtocolHandler::RequestPointer> CommandProtocolHandler::getInitialRequests() const
{
    const juce::ScopedLock scope (initialRequestsLock);
    return initialRequests;
}
