// The messages that open a session: the version exchange and the event request.
#pragma once

#include "framework/commandProtocol/CommandProtocolBase.h"

#include <cstdint>
#include <string>

namespace framework::commandProtocol::command
{

// Announces this side's versions as five 32-bit values. Its command number is 4, for which
// headerHasSequenceFields is false, so its header goes without the sequence fields.
class VersionRequest : public CommandProtocolBase
{
public:
    // This side's versions; takes the next session identifier.
    explicit VersionRequest (Context& context);

    SerializerGeneric& deserializePayload (SerializerGeneric& s) override;
    SerializerGeneric& serializePayload (SerializerGeneric& s) const override;
    // The base's 25 plus five 4-byte values: 25 + 5 * 4 = 45.
    std::uint32_t initialSerializerSize() const override { return 45; }
    // Gives an empty string, so code that wants the header text of this request has to call
    // getHeaderInfo().
    std::string getInfo() const override { return {}; }
    using CommandProtocolBase::getInfo;

    std::uint32_t commandProtocolVersion = 1;
    std::uint32_t datamodelId = 1;
    // The constructor's initialiser replaces this 0 with the context's version, so the default is
    // not used.
    std::uint32_t datamodelVersion = 0;
    std::uint32_t commandHandlerVersion = 0;
    // Goes out as 10 unless the caller changes it before serializing; VersionResponse has no
    // counterpart.
    std::uint32_t fifthValue = 10;
};

// Holds the other side's answer to the version exchange, with the request's first four values in
// the same order.
class VersionResponse : public CommandProtocolBase
{
public:
    // Receive form: filled by deserialize.
    explicit VersionResponse (Context& context);

    SerializerGeneric& deserializePayload (SerializerGeneric& s) override;
    SerializerGeneric& serializePayload (SerializerGeneric& s) const override;
    // One value fewer than the request: 25 + 4 * 4 = 41.
    std::uint32_t initialSerializerSize() const override { return 41; }
    std::string getInfo() const override { return getHeaderInfo(); }
    using CommandProtocolBase::getInfo;

    // These zeros stay until deserialize fills the fields, so a 0 does not prove that the frame
    // carried one.
    std::uint32_t commandProtocolVersion = 0;
    std::uint32_t datamodelId = 0;
    std::uint32_t datamodelVersion = 0;
    std::uint32_t commandHandlerVersion = 0;
};

class EventRequest : public CommandProtocolBase
{
public:
    // Takes the next session identifier.
    EventRequest (Context& context, std::uint32_t eventId);

    SerializerGeneric& deserializePayload (SerializerGeneric& s) override;
    SerializerGeneric& serializePayload (SerializerGeneric& s) const override;
    // The base's 25 plus the 4 bytes of eventId: 29.
    std::uint32_t initialSerializerSize() const override { return 29; }
    std::string getInfo() const override { return {}; }
    using CommandProtocolBase::getInfo;

    // Has no default; the constructor always sets it from its argument.
    std::uint32_t eventId;
};

// Has no payload of its own: both payload methods return the serializer untouched, so the header
// is the entire message.
class EventResponse : public CommandProtocolBase
{
public:
    // Receive form: filled by deserialize.
    explicit EventResponse (Context& context);

    SerializerGeneric& deserializePayload (SerializerGeneric& s) override { return s; }
    SerializerGeneric& serializePayload (SerializerGeneric& s) const override { return s; }
    std::uint32_t initialSerializerSize() const override { return 25; }
    std::string getInfo() const override { return getHeaderInfo(); }
    using CommandProtocolBase::getInfo;
};

} // namespace framework::commandProtocol::command
