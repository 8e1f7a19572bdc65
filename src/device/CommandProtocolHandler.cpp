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
// Which modifiers and controlled parameters a live-preset update addresses: per modifier section of
// layer 1, its id and the ids of its modifiables, in order.
struct ModifierSectionAddress
{
    int sectionId;
    std::vector<unsigned int> modifiableIds;

    bool operator== (const ModifierSectionAddress&) const = default;
};

using ModifierAddress = std::vector<ModifierSectionAddress>;

// Nothing for a message that is no whole live-preset update, or that has no modifier section in
// layer 1. With `refuseEffectSections`, nothing as well when layer 1 carries effect sections: such an
// update holds values that no newer modifier update repeats.
std::optional<ModifierAddress> modifierAddressOf (const SerializerGeneric& serialized, cp::Context& context, bool refuseEffectSections)
{
    // The codec's reader rewinds the serializer it reads; a queued request stays untouched.
    const auto copy = serialized.copyReceived();
    const cmd::LiveSonoplateUpdateRequest update (context, *copy, true);

    if (! copy->isCompletelyRead() || update.commandId != commandIdLiveUpdate)
        return std::nullopt;

    const auto& layers = update.payload.liveSonoplate.layers;
    const auto layer = layers.find (dm::PersistenceLayer::layer1);
    if (layer == layers.end() || layer->second.modifiers.empty())
        return std::nullopt;

    if (refuseEffectSections && ! layer->second.effects.empty())
        return std::nullopt;

    ModifierAddress address;
    address.reserve (layer->second.modifiers.size());
    for (const auto& section : layer->second.modifiers)
    {
        ModifierSectionAddress entry { section.id, {} };
        entry.modifiableIds.reserve (section.parameters.size());
        for (const auto& modifiable : section.parameters)
            entry.modifiableIds.push_back (modifiable.id);
        address.push_back (std::move (entry));
    }
    return address;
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

    const auto id = header->commandId;

    const juce::ScopedLock queueScope (sendQueueLock);
    const juce::ScopedLock stateScope (stateLock);

    switch (state)
    {
        case unversioned:
            if (id != cp::commandIdVersionRequest)
            {
                log ("request " + juce::String (id) + " dropped: no version request recorded yet");
                return;
            }

            // Discovery sends this very request; it is only recorded as the one in flight.
            lastSentHeader = *header;
            sendQueue.add (request);
            resendsOfRequestInFlight = 0;
            syncErrorReportedForRequestInFlight = false;
            state = versionSent;
            return;

        case versionSent:
        case initialRequestPending:
            log ("request " + juce::String (id) + " dropped in state " + juce::String (state));
            return;

        default:
            break;
    }

    if (cp::isResponseCommand (id))
    {
        log ("message " + juce::String (id) + " dropped: the session sends requests only");
        return;
    }

    if (state == requestPending)
    {
        if (coalescableCommandIds.contains (static_cast<int> (id)) && id == commandIdLiveUpdate)
            removeSupersededUpdates (*request);

        sendQueue.add (request);
        return;
    }

    // initialRequestsIdle or idle: nothing is in flight.
    sendQueue.insert (0, request);
    state = state == initialRequestsIdle ? initialRequestPending : requestPending;
    sendNow (request, *header);
}

void CommandProtocolHandler::sendNow (const SerializerPointer& request, const Header& header)
{
    // Recorded and timed before it leaves, so that an answer handed back at once finds it in flight.
    lastSentHeader = header;
    resendsOfRequestInFlight = 0;
    syncErrorReportedForRequestInFlight = false;

    if (listener == nullptr)
        return;

    startResponseTimer (false);
    deliver (SendSerializedCommandProtocolMessageOnMidi (request));
}

void CommandProtocolHandler::startResponseTimer (bool resendTick)
{
    responseTimerAwaitsResend = resendTick;
    startTimer (responseTimerId, resendTick ? resendDelayMs : responseTimeoutMs);
}

void CommandProtocolHandler::removeSupersededUpdates (const SerializerGeneric& update)
{
    const auto address = modifierAddressOf (update, mergeContext, false);
    if (! address)
        return;

    // Element 0 is in flight and never touched.
    for (int i = sendQueue.size(); --i >= 1;)
    {
        const auto queued = modifierAddressOf (*sendQueue.getReference (i), mergeContext, true);
        if (queued && *queued == *address)
            sendQueue.remove (i);
    }
}

void CommandProtocolHandler::sendNextInitialRequest()
{
    const juce::ScopedLock scope (initialRequestsLock);

    if (! initialRequests.isEmpty())
        onMessageSend (initialRequests.getLast()->getSerialized());
}

void CommandProtocolHandler::resendLastSentMessage()
{
    const juce::ScopedLock scope (sendQueueLock);

    if (sendQueue.isEmpty() || listener == nullptr)
        return;

    if (resendsOfRequestInFlight >= maxResends)
    {
        // Given up on: the request stays recorded, so a late answer still completes it.
        stopTimer (responseTimerId);
        if (! syncErrorReportedForRequestInFlight)
        {
            syncErrorReportedForRequestInFlight = true;
            log ("request " + juce::String (lastSentHeader.commandId) + " unanswered after " + juce::String (maxResends) + " resends");
            deliver (SyncErrorMessage());
        }
        return;
    }

    ++resendsOfRequestInFlight;
    startResponseTimer (false);
    deliver (SendSerializedCommandProtocolMessageOnMidi (sendQueue.getFirst()));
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
            const juce::ScopedLock listScope (initialRequestsLock);

            if (! initialRequests.isEmpty())
            {
                const auto answered = initialRequests.getLast();
                initialRequests.removeLast();
                dispatch (*this, message);

                const bool presetReadsLeft = std::any_of (initialRequests.begin(), initialRequests.end(), [] (const RequestPointer& r)
                                                          { return r != nullptr && r->commandId == commandIdPresetRead; });
                if (answered != nullptr && answered->commandId == commandIdPresetRead && ! presetReadsLeft)
                    deliver (BoardsContentReadyMessage());
            }

            const juce::ScopedLock stateScope (stateLock);
            if (! initialRequests.isEmpty())
            {
                state = initialRequestsIdle;
                sendNextInitialRequest();
            }
            else
            {
                // Also when the list was emptied under way: the phase ends instead of holding every later send.
                deliver (InitialRequestsHandledMessage());
                state = idle;
            }
            return;
        }

        case requestPending:
        {
            dispatch (*this, message);

            if (! isResponse)
                return;

            const juce::ScopedLock queueScope (sendQueueLock);
            const juce::ScopedLock stateScope (stateLock);
            deliver (EnableUserInterfaceMessage (true));
            state = idle;

            if (! sendQueue.isEmpty())
            {
                state = requestPending;
                const auto next = sendQueue.getFirst();
                sendNow (next, readHeader (*next));
            }
            return;
        }

        default:
            return;
    }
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

    const juce::ScopedLock stateScope (stateLock);
    state = initialRequestsIdle;
    const juce::ScopedLock listScope (initialRequestsLock);

    if (initialRequests.isEmpty())
    {
        deliver (InitialRequestsHandledMessage());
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
    if (currentState == initialRequestPending || currentState == requestPending)
    {
        resendLastSentMessage();
        deliver (EnableUserInterfaceMessage (true));
    }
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
    const juce::ScopedLock stateScope (stateLock);
    const juce::ScopedLock queueScope (sendQueueLock);
    const juce::ScopedLock listScope (initialRequestsLock);

    state = unversioned;
    initialRequests.clear();
    sendQueue.clear();
    // A tick left running would disable the interface after the application enabled it for the
    // disconnected state.
    stopTimer (initialRequestsTimerId);
    stopTimer (responseTimerId);
    resendsOfRequestInFlight = 0;
    syncErrorReportedForRequestInFlight = false;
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
