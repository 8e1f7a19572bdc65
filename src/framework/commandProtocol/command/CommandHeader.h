// The header of a received frame, read without knowing its payload, so that the frame's command
// number and session can be learnt before the message of that number is built.
#pragma once

#include "framework/commandProtocol/CommandProtocolBase.h"

#include <memory>

namespace framework::commandProtocol::command
{

class CommandHeader : public CommandProtocolBase
{
public:
    // Reads the header of `frame` (from byte 0) and keeps a copy of the frame's bytes. Takes no
    // session identifier. A frame too short for a header leaves `frame` malformed.
    CommandHeader (Context& context, SerializerGeneric& frame);
    CommandHeader (const CommandHeader&) = default;
    CommandHeader& operator= (const CommandHeader&) = default;

    SerializerGeneric& deserializePayload (SerializerGeneric& s) override { return s; }
    SerializerGeneric& serializePayload (SerializerGeneric& s) const override { return s; }
    std::string getInfo() const override { return getHeaderInfo(); }
    using CommandProtocolBase::getInfo;

    // A copy of the frame that outlives the serializer it was read from.
    std::shared_ptr<SerializerGeneric> frameCopy;
};

} // namespace framework::commandProtocol::command
