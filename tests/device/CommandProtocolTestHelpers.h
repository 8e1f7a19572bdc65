// What the command-protocol handler tests share: a listener that keeps every event with its payload,
// a handler that records what it dispatched, and builders of the requests and answers they exchange.
#pragma once

#include "device/CommandProtocolHandler.h"
#include "device/CommandProtocolMessages.h"

#include "framework/commandProtocol/command/FixedMessages.h"
#include "framework/commandWrappers/GlobalContext.h"
#include "framework/commands/Commands.h"
#include "framework/datamodel/LiveSonoplateLayer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace handlertest
{
namespace cp = framework::commandProtocol;
namespace cmd = framework::commands;
namespace dm = framework::datamodel;

using framework::serializer::SerializerGeneric;
using SerializerPointer = std::shared_ptr<SerializerGeneric>;
using Bytes = std::vector<std::uint8_t>;
using State = CommandProtocolHandler::State;

inline Bytes bytesOf (const SerializerGeneric& s)
{
    const auto used = s.getUsedBytes();
    return Bytes (used.begin(), used.end());
}

// Bytes as the transport hands them over: a fresh front over a copy, read from position 0.
inline SerializerPointer received (const Bytes& bytes)
{
    return std::make_shared<SerializerGeneric> (bytes.data(), bytes.size());
}

inline SerializerPointer received (const cp::CommandProtocolBase& message)
{
    return received (bytesOf (*message.getSerialized()));
}

//==============================================================================
struct Event
{
    int type = -1;
    bool enable = false; // 85
    Bytes bytes; // 45
    std::array<std::uint32_t, 4> versions {}; // 88
    std::pair<std::uint32_t, std::uint32_t> givenUp {}; // 100: command id and session id
};

// Keeps every event with the payload a test asks about, in order; onEvent runs inside the delivery.
class EventRecorder : public juce::MessageListener
{
public:
    void handleMessage (const juce::Message& message) override
    {
        Event event;
        event.type = getMessageType (message);

        if (auto* send = dynamic_cast<const SendSerializedCommandProtocolMessageOnMidi*> (&message))
            event.bytes = bytesOf (*send->serializer);
        else if (auto* enable = dynamic_cast<const EnableUserInterfaceMessage*> (&message))
            event.enable = enable->enable;
        else if (auto* version = dynamic_cast<const CommandProtocolVersionMessage*> (&message))
            event.versions = { version->commandProtocolVersion, version->datamodelId, version->datamodelVersion, version->commandHandlerVersion };
        else if (auto* givenUp = dynamic_cast<const CommandProtocolRequestGivenUpMessage*> (&message))
            event.givenUp = { givenUp->commandId, givenUp->sessionId };

        events.push_back (event);

        if (onEvent)
            onEvent (message);
    }

    std::vector<int> types() const
    {
        std::vector<int> result;
        for (const auto& e : events)
            result.push_back (e.type);
        return result;
    }

    // Command ids of the messages put on the wire, in order.
    std::vector<std::uint32_t> sentCommandIds() const;

    int countOf (int type) const
    {
        return static_cast<int> (std::count_if (events.begin(), events.end(), [type] (const Event& e)
                                                { return e.type == type; }));
    }

    std::vector<Event> events;
    std::function<void (const juce::Message&)> onEvent;
};

inline std::uint32_t commandIdOf (const Bytes& bytes)
{
    SerializerGeneric s (bytes.data(), bytes.size());
    return cp::command::CommandHeader (framework::commandWrappers::context, s).commandId;
}

inline std::vector<std::uint32_t> EventRecorder::sentCommandIds() const
{
    std::vector<std::uint32_t> ids;
    for (const auto& e : events)
        if (e.type == MessageType::SendSerializedCommandProtocolMessageOnMidi)
            ids.push_back (commandIdOf (e.bytes));
    return ids;
}

//==============================================================================
// Records the command id (and for live-preset updates the slot number) of every message it
// dispatched; onDispatch runs inside the handler.
class RecordingHandler : public CommandProtocolHandler
{
public:
    using CommandProtocolHandler::CommandProtocolHandler;
    using CommandProtocolHandler::initialRequests;
    using CommandProtocolHandler::initialRequestsLock;
    using CommandProtocolHandler::sendQueueLock;
    using CommandProtocolHandler::stateLock;

    void handleVersionResponse (cp::command::VersionResponse& r) override
    {
        note (r);
        CommandProtocolHandler::handleVersionResponse (r);
    }

    void handleEventResponse (cp::command::EventResponse& r) override { note (r); }
    void handleAssignedSonoplateReadResponse (cmd::AssignedSonoplateReadResponse& r) override { note (r); }
    void handleAssignedSonoplateUpdateRequest (cmd::AssignedSonoplateUpdateRequest& r) override { note (r); }
    void handleAssignedSonoplateUpdateResponse (cmd::AssignedSonoplateUpdateResponse& r) override { note (r); }
    void handleSonoplateReadResponse (cmd::SonoplateReadResponse& r) override { note (r); }
    void handleSonoplateCreateRequest (cmd::SonoplateCreateRequest& r) override { note (r); }
    void handleSonoplateCreateResponse (cmd::SonoplateCreateResponse& r) override { note (r); }
    void handleSonoplateUpdateRequest (cmd::SonoplateUpdateRequest& r) override { note (r); }
    void handleSonoplateUpdateResponse (cmd::SonoplateUpdateResponse& r) override { note (r); }
    void handleSonoplateDeleteResponse (cmd::SonoplateDeleteResponse& r) override { note (r); }
    void handleEffectReadResponse (cmd::EffectReadResponse& r) override { note (r); }
    void handleEffectUpdateResponse (cmd::EffectUpdateResponse& r) override { note (r); }
    void handleSettingsReadResponse (cmd::SettingsReadResponse& r) override { note (r); }
    void handleSettingsUpdateRequest (cmd::SettingsUpdateRequest& r) override { note (r); }
    void handleSettingsUpdateResponse (cmd::SettingsUpdateResponse& r) override { note (r); }
    void handleMidiPCMappingReadResponse (cmd::MidiPCMappingReadResponse& r) override { note (r); }
    void handleMidiPCMappingUpdateResponse (cmd::MidiPCMappingUpdateResponse& r) override { note (r); }
    void handleMidiPCMappingDeleteResponse (cmd::MidiPCMappingDeleteResponse& r) override { note (r); }
    void handleMidiCCMappingReadResponse (cmd::MidiCCMappingReadResponse& r) override { note (r); }
    void handleLiveSonoplateReadResponse (cmd::LiveSonoplateReadResponse& r) override { note (r); }
    void handleLiveSonoplateUpdateResponse (cmd::LiveSonoplateUpdateResponse& r) override { note (r); }

    void handleLiveSonoplateUpdateRequest (cmd::LiveSonoplateUpdateRequest& r) override
    {
        liveUpdateSlots.push_back (r.payload.slotNumber);
        note (r);
    }

    // Records the number of the handler's own message class (which handler ran), and the status read.
    template <typename Message>
    void note (Message& message)
    {
        if constexpr (requires { Message::commandNumber; })
            dispatched.push_back (Message::commandNumber);
        else if constexpr (std::is_same_v<Message, cp::command::VersionResponse>)
            dispatched.push_back (cp::commandIdVersionResponse);
        else
            dispatched.push_back (cp::commandIdEventResponse);

        dispatchedStatus.push_back (message.status);
        if (onDispatch)
            onDispatch (message);
    }

    void clearRecords()
    {
        dispatched.clear();
        dispatchedStatus.clear();
        liveUpdateSlots.clear();
    }

    std::vector<std::uint32_t> dispatched;
    std::vector<std::uint32_t> dispatchedStatus;
    std::vector<int> liveUpdateSlots;
    std::function<void (cp::CommandProtocolBase&)> onDispatch;
};

//==============================================================================
// The answer the device gives to a request with that header: the request's id plus one, its session,
// the status given and, with a body, an empty result (zero, an empty list or an empty text).
inline SerializerPointer answerTo (std::uint32_t requestId, std::uint32_t sessionId, std::uint32_t status = 0, bool withBody = true)
{
    SerializerGeneric s (32u);
    const auto id = requestId + 1;
    s << id << 0u << sessionId << status;
    if (cp::headerHasSequenceFields (id))
        s << 0u << 1u << true;

    if (withBody && id != cp::commandIdEventResponse)
        s << 0u;

    return received (bytesOf (s));
}

inline SerializerPointer answerTo (const cp::CommandProtocolBase& request, std::uint32_t status = 0, bool withBody = true)
{
    return answerTo (request.commandId, request.sessionId, status, withBody);
}

inline SerializerPointer versionAnswer (std::uint32_t sessionId, std::uint32_t protocolVersion = 1, std::uint32_t datamodelId = 1)
{
    SerializerGeneric s (32u);
    s << std::uint32_t (cp::commandIdVersionResponse) << 1u << sessionId << 0u << protocolVersion << datamodelId << 8u << 3u;
    return received (bytesOf (s));
}

// What one layer of a live-preset update sets: modifier sections (id and modifiable ids), effect
// sections (ids, one parameter each) and, when asked, the potentiometer values of its modifier sections.
struct LayerContent
{
    using Modifiers = std::vector<std::pair<int, std::vector<unsigned int>>>;

    LayerContent (Modifiers m = {}, std::vector<int> e = {}, bool withPotentiometer = false)
        : modifiers (std::move (m))
        , effects (std::move (e))
        , potentiometer (withPotentiometer)
    {
    }

    Modifiers modifiers;
    std::vector<int> effects;
    bool potentiometer = false;
};

// A live-preset update of that slot whose layers 1 and 2 hold these; every value it sets is `value`.
inline std::shared_ptr<cmd::LiveSonoplateUpdateRequest> liveUpdateOf (cp::Context& context, int slot, const LayerContent& layer1, const LayerContent& layer2, int value = 0)
{
    dm::views::AssignedLiveSonoplate assigned;
    assigned.slotNumber = slot;

    for (const auto p : dm::LiveSonoplateLayer::allPersistenceLayers)
    {
        const auto& content = p == dm::PersistenceLayer::layer1 ? layer1 : layer2;
        auto& layer = assigned.liveSonoplate.getLayer (p);
        for (const auto effect : content.effects)
            layer.getEffectSectionCreateIfEmpty (effect)->presetParameters.push_back ({ 0, value });

        for (const auto& [section, modifiables] : content.modifiers)
        {
            auto* s = layer.getModifierSectionCreateIfEmpty (section);
            for (const auto id : modifiables)
                s->getModifiableCreateIfEmpty (id)->parameterValue = { value };
            if (content.potentiometer)
                s->potmeterValue = { static_cast<std::uint32_t> (value) };
        }
    }

    return std::make_shared<cmd::LiveSonoplateUpdateRequest> (context, assigned);
}

// A live-preset update of slot 0 whose two layers each hold these modifier and effect sections.
inline std::shared_ptr<cmd::LiveSonoplateUpdateRequest> liveUpdate (cp::Context& context,
                                                                    const std::vector<std::pair<int, std::vector<unsigned int>>>& modifiers,
                                                                    const std::vector<int>& effects = {},
                                                                    int value = 0)
{
    const LayerContent both { modifiers, effects };
    return liveUpdateOf (context, 0, both, both, value);
}
} // namespace handlertest
