// The answer to a create, read, update or delete request: the header and a body of type Result.
//
// The codec does not judge replies: it neither checks that a received response's command number
// is N nor that its session id belongs to a request in flight. The session matches a response to
// its request by command number (the request's plus one) and session id, and it chooses which
// class to read a frame into from the number in the frame's header.
#pragma once

#include "framework/commands/CRUDRequest.h"

#include <cstdint>
#include <string>

namespace framework::commands
{

template <std::uint32_t N, typename Request, typename Result>
class CRUDResponse : public commandProtocol::CommandProtocolBase
{
public:
    static_assert (N == Request::commandNumber + 1, "a response's number is its request's plus one");

    static constexpr std::uint32_t commandNumber = N;
    using RequestType = Request;
    using ResultType = Result;

    // The answer to a request the device sent: the request's number plus one and its session id
    // (the context's next one when the request carried 0), status 0xFFFFFFFF until the handler
    // sets it, the result at its empty value.
    explicit CRUDResponse (const Request& request)
        : CommandProtocolBase (request.context,
                               request.commandId + 1,
                               request.sessionId != 0 ? request.sessionId : request.context.nextSessionId())
    {
        status = 0xFFFFFFFFu;
    }

    // A response the device sent, read from `s` when `readNow` is set (every caller sets it).
    // Takes no session id. Malformed bytes leave `s` malformed and the message partly filled.
    CRUDResponse (commandProtocol::Context& c, SerializerGeneric& s, bool readNow)
        : CommandProtocolBase (c, ReceiveForm {})
    {
        if (readNow)
        {
            s.setReadPosition (0);
            s.setWriteLength (0); // used length stays: the bytes remain readable
            deserializeHeader (s);
            deserializePayload (s);
        }
    }

    SerializerGeneric& serializePayload (SerializerGeneric& s) const override { return s << result; }
    SerializerGeneric& deserializePayload (SerializerGeneric& s) override { return s >> result; }

    std::uint32_t initialSerializerSize() const override { return crudInitialSerializerSize; }

    std::string getInfo() const override { return describeBody (result); }
    std::string getInfo (unsigned maxDepth, unsigned maxElements) const override { return describeBody (result, maxDepth, maxElements); }

    Result result {};
};

} // namespace framework::commands
