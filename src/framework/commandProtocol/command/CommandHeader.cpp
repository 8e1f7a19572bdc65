/*
 * Copies a received frame, then reads its header into the base fields.
 */
#include "framework/commandProtocol/command/CommandHeader.h"

namespace framework::commandProtocol::command
{

// The explicit session 0 leaves the context's counter alone; it and command number 1 stand only
// until the header is read.
CommandHeader::CommandHeader (Context& c, SerializerGeneric& frame)
    : CommandProtocolBase (c, 1, 0)
    , frameCopy (frame.copyReceived())
{
    deserializeHeader (frame);
    deserializePayload (frame);
}

} // namespace framework::commandProtocol::command
