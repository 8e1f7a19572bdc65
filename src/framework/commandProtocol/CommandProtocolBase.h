// Base of every command-protocol message: the fixed header (command number, sender, session,
// status and the sequence fields) followed by the payload that each message defines.
#pragma once

#include "framework/commandProtocol/Context.h"
#include "framework/serializer/SerializerGeneric.h"

#include <cstdint>
#include <memory>
#include <string>

namespace framework::commandProtocol
{

// Command numbers of the fixed messages. Requests are even; a response is its request's number plus one.
inline constexpr std::uint32_t commandIdVersionRequest = 4;
inline constexpr std::uint32_t commandIdVersionResponse = 5;
inline constexpr std::uint32_t commandIdEventRequest = 6;
inline constexpr std::uint32_t commandIdEventResponse = 7;

// The version messages carry no sequence fields on the wire.
constexpr bool headerHasSequenceFields (std::uint32_t commandId) noexcept
{
    return commandId != commandIdVersionRequest && commandId != commandIdVersionResponse;
}

constexpr bool isResponseCommand (std::uint32_t commandId) noexcept
{
    return (commandId & 1u) != 0;
}

class CommandProtocolBase
{
public:
    using SerializerGeneric = serializer::SerializerGeneric;

    virtual ~CommandProtocolBase() = default;

    // Reads the header (from byte 0), then the payload.
    virtual SerializerGeneric& deserialize (SerializerGeneric& s);
    virtual SerializerGeneric& deserializeHeader (SerializerGeneric& s);
    virtual SerializerGeneric& deserializePayload (SerializerGeneric& s) = 0;

    virtual SerializerGeneric& serialize (SerializerGeneric& s) const;
    virtual SerializerGeneric& serializeHeader (SerializerGeneric& s) const;
    virtual SerializerGeneric& serializePayload (SerializerGeneric& s) const = 0;

    // The buffer size an outgoing serializer starts with.
    virtual std::uint32_t initialSerializerSize() const { return 25; }

    // A text description for logs; the base's body (callable as CommandProtocolBase::getInfo()) is
    // the header text of getHeaderInfo().
    virtual std::string getInfo() const = 0;
    // The same with a nesting-depth and an element limit for the dump; the header ignores both.
    virtual std::string getInfo (unsigned maxDepth, unsigned maxElements) const;

    // A new binary front holding the whole message (its first usedLength bytes), written with the
    // context's data-model version.
    std::shared_ptr<SerializerGeneric> getSerialized() const;

    // Copies the header fields; the context stays the one this message was built with.
    CommandProtocolBase& operator= (const CommandProtocolBase& other);

    // "CommandProtocolBase" and the sender, session and sequence ids, one per line.
    std::string getHeaderInfo() const;

    Context& context;
    std::uint32_t commandId;
    std::uint32_t senderId;
    std::uint32_t sessionId;
    std::uint32_t status;
    std::uint32_t sequenceId;
    std::uint32_t sequenceParam;
    bool sequenceFlag;

protected:
    struct ReceiveForm
    {
    };

    // A message to send: the context's sender id and its next session identifier.
    CommandProtocolBase (Context& context, std::uint32_t commandId);
    // A message to send with a session identifier chosen by the caller (the counter is not touched).
    CommandProtocolBase (Context& context, std::uint32_t commandId, std::uint32_t sessionId);
    // A message to read a received frame into: placeholder header values that deserialize replaces.
    CommandProtocolBase (Context& context, ReceiveForm);

    CommandProtocolBase (const CommandProtocolBase&) = default;
};

} // namespace framework::commandProtocol
