/*
 * Builds the version and event messages and moves their payload values through the serializer. The
 * requests take a session identifier on construction, while the responses start in receive form
 * and get their header from the frame. Each read lists its values in the order of the matching
 * write, so the two must change together.
 */
#include "framework/commandProtocol/command/FixedMessages.h"

namespace framework::commandProtocol::command
{

// The data-model version is copied when the request is built, so a later setDatamodelVersion on
// the context does not change this payload.
VersionRequest::VersionRequest (Context& c)
    : CommandProtocolBase (c, commandIdVersionRequest)
    , datamodelVersion (c.getDatamodelVersion())
{
}

serializer::SerializerGeneric& VersionRequest::deserializePayload (SerializerGeneric& s)
{
    return s >> commandProtocolVersion >> datamodelId >> datamodelVersion >> commandHandlerVersion >> fifthValue;
}

serializer::SerializerGeneric& VersionRequest::serializePayload (SerializerGeneric& s) const
{
    return s << commandProtocolVersion << datamodelId << datamodelVersion << commandHandlerVersion << fifthValue;
}

//==============================================================================
VersionResponse::VersionResponse (Context& c)
    : CommandProtocolBase (c, ReceiveForm {})
{
}

serializer::SerializerGeneric& VersionResponse::deserializePayload (SerializerGeneric& s)
{
    // Four values where the request has five: a read of fifthValue here would look for data that
    // serializePayload does not write.
    return s >> commandProtocolVersion >> datamodelId >> datamodelVersion >> commandHandlerVersion;
}

serializer::SerializerGeneric& VersionResponse::serializePayload (SerializerGeneric& s) const
{
    return s << commandProtocolVersion << datamodelId << datamodelVersion << commandHandlerVersion;
}

//==============================================================================
EventRequest::EventRequest (Context& c, std::uint32_t event)
    : CommandProtocolBase (c, commandIdEventRequest)
    , eventId (event)
{
}

serializer::SerializerGeneric& EventRequest::deserializePayload (SerializerGeneric& s)
{
    // The event number is the whole payload and overwrites the one given to the constructor.
    return s >> eventId;
}

serializer::SerializerGeneric& EventRequest::serializePayload (SerializerGeneric& s) const
{
    return s << eventId;
}

//==============================================================================
EventResponse::EventResponse (Context& c)
    : CommandProtocolBase (c, ReceiveForm {})
{
}

} // namespace framework::commandProtocol::command
