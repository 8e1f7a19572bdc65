/*
 * Holds the header common to the messages and moves it to and from a serializer, with the payload
 * after it. Reading and writing use the same field order, and the command id decides in both
 * whether the sequence fields are present. A message is built either to be sent, with its sender
 * and session filled in, or as a blank that deserialize fills.
 */
#include "framework/commandProtocol/CommandProtocolBase.h"

namespace framework::commandProtocol
{

// Starts a new session: each use takes the next id from the context.
CommandProtocolBase::CommandProtocolBase (Context& c, std::uint32_t command)
    : CommandProtocolBase (c, command, c.nextSessionId())
{
}

CommandProtocolBase::CommandProtocolBase (Context& c, std::uint32_t command, std::uint32_t session)
    : context (c)
    , commandId (command)
    , senderId (c.getSenderId())
    , sessionId (session)
    , status (0)
    , sequenceId (0)
    , sequenceParam (1)
    , sequenceFlag (true)
{
}

// The values are placeholders until deserializeHeader replaces them all.
CommandProtocolBase::CommandProtocolBase (Context& c, ReceiveForm)
    : context (c)
    , commandId (0)
    , senderId (0xFFFF)
    , sessionId (0xFFFFFFFFu)
    , status (1)
    , sequenceId (0xFFFF)
    , sequenceParam (0xFFFF)
    , sequenceFlag (false)
{
}

// The context is not assigned; the message keeps the one it was constructed with.
CommandProtocolBase& CommandProtocolBase::operator= (const CommandProtocolBase& other)
{
    commandId = other.commandId;
    senderId = other.senderId;
    sessionId = other.sessionId;
    status = other.status;
    sequenceId = other.sequenceId;
    sequenceParam = other.sequenceParam;
    sequenceFlag = other.sequenceFlag;
    return *this;
}

serializer::SerializerGeneric& CommandProtocolBase::deserialize (SerializerGeneric& s)
{
    deserializeHeader (s);
    return deserializePayload (s);
}

serializer::SerializerGeneric& CommandProtocolBase::deserializeHeader (SerializerGeneric& s)
{
    // The header is read from the start however much was read before, and the payload then goes on
    // from where the header ends.
    s.setReadPosition (0);
    s >> commandId >> senderId >> sessionId >> status;
    if (headerHasSequenceFields (commandId))
    {
        s >> sequenceId >> sequenceParam >> sequenceFlag;
    }
    else
    {
        // This command carries no sequence fields, so fixed values replace the placeholders or
        // whatever an earlier read left.
        sequenceId = 0;
        sequenceParam = 0;
        sequenceFlag = true;
    }
    return s;
}

serializer::SerializerGeneric& CommandProtocolBase::serialize (SerializerGeneric& s) const
{
    serializeHeader (s);
    return serializePayload (s);
}

serializer::SerializerGeneric& CommandProtocolBase::serializeHeader (SerializerGeneric& s) const
{
    // The order must stay that of deserializeHeader, and the id must be written before the
    // optional fields, since the reader needs it to know whether they follow.
    s << commandId << senderId << sessionId << status;
    if (headerHasSequenceFields (commandId))
        s << sequenceId << sequenceParam << sequenceFlag;
    return s;
}

// Pure, but with the header text as its body for derived messages to call.
std::string CommandProtocolBase::getInfo() const
{
    return getHeaderInfo();
}

// Both arguments are ignored here.
std::string CommandProtocolBase::getInfo (unsigned, unsigned) const
{
    return getInfo();
}

std::shared_ptr<serializer::SerializerGeneric> CommandProtocolBase::getSerialized() const
{
    auto s = std::make_shared<SerializerGeneric> (initialSerializerSize(), SerializerGeneric::SerializerType::binary);
    // The version is set before anything is written to the serializer.
    s->setDatamodelVersion (context.getDatamodelVersion());
    serializeHeader (*s);
    serializePayload (*s);
    return s;
}

std::string CommandProtocolBase::getHeaderInfo() const
{
    return "CommandProtocolBase"
           "\nsenderId = "
           + std::to_string (senderId)
           + "\nsessionId = " + std::to_string (sessionId)
           + "\nsequenceId = " + std::to_string (sequenceId);
}

} // namespace framework::commandProtocol
