// A create, read, update or delete request: the header, the query that addresses the entity's
// table, and a body of type Payload. The concrete requests of the protocol are in Commands.h.
#pragma once

#include "framework/commandProtocol/CommandProtocolBase.h"
#include "framework/datamodel/Query.h"
#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

#include <cstdint>
#include <string>
#include <utility>

namespace framework::commands
{

// Outgoing messages start with room for most bodies; a longer one grows its buffer.
inline constexpr std::uint32_t crudInitialSerializerSize = 256;

// Describes a body for logs: the body only, unlabelled, within the dump's two limits.
template <typename Body>
std::string describeBody (const Body& body, unsigned maxDepth, unsigned maxElements)
{
    serializer::SerializerDump dump;
    dump.setMaxDepth (maxDepth);
    dump.setMaxElements (maxElements);
    dump << body;
    return dump.toString();
}

template <typename Body>
std::string describeBody (const Body& body)
{
    const serializer::SerializerDump defaults;
    return describeBody (body, defaults.getMaxDepth(), defaults.getMaxElements());
}

template <std::uint32_t N, typename Entity, typename Payload>
class CRUDRequest : public commandProtocol::CommandProtocolBase
{
public:
    static constexpr std::uint32_t commandNumber = N;
    using EntityType = Entity;
    using PayloadType = Payload;

    // A request to send: the next session id of the context, the entity's table in the query and
    // the payload at its empty value.
    explicit CRUDRequest (commandProtocol::Context& c)
        : CommandProtocolBase (c, N)
        , query (Entity::Names::_table)
    {
    }

    // The same, carrying its own copy of `body`.
    CRUDRequest (commandProtocol::Context& c, Payload body)
        : CommandProtocolBase (c, N)
        , query (Entity::Names::_table)
        , payload (std::move (body))
    {
    }

    // A request the device sent, read from `s` when `readNow` is set (every caller sets it;
    // otherwise the caller calls deserialize itself). Like every request object it takes a session
    // id from the context; the header read from the bytes then replaces it. Malformed bytes leave
    // `s` malformed (SerializerGeneric::isMalformed) and the message partly filled.
    CRUDRequest (commandProtocol::Context& c, SerializerGeneric& s, bool readNow)
        : CommandProtocolBase (c, N)
    {
        if (readNow)
        {
            s.setReadPosition (0);
            s.setWriteLength (0); // used length stays: the bytes remain readable
            deserializeHeader (s);
            deserializePayload (s);
        }
    }

    SerializerGeneric& serializePayload (SerializerGeneric& s) const override
    {
        s << query;
        s << payload;
        return s;
    }

    SerializerGeneric& deserializePayload (SerializerGeneric& s) override
    {
        s >> query;
        s >> payload;
        return s;
    }

    std::uint32_t initialSerializerSize() const override { return crudInitialSerializerSize; }

    // The payload only: neither the header nor the query is described.
    std::string getInfo() const override { return describeBody (payload); }
    std::string getInfo (unsigned maxDepth, unsigned maxElements) const override { return describeBody (payload, maxDepth, maxElements); }

    datamodel::Query query;
    Payload payload {};
};

} // namespace framework::commands
