// links: sonoplate::framework
// max_len: 57344
// Received command-protocol frames: the header peek, then the message of the frame's number. Every
// read must stay inside the frame, and a frame that parses completely must survive a write and a
// second read unchanged.
// The largest input is what a 64 KiB SysEx frame unpacks to (7 bytes of every 8): the program bounds a
// frame from the pedal by nothing of its own, and 64 KiB is far beyond the largest a product sends.
#include "framework/commandProtocol/command/CommandHeader.h"
#include "framework/commandProtocol/command/FixedMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace framework::fuzzing
{
struct Entry
{
    std::uint32_t id = 0;
    std::int32_t value = 0;
    std::string name;
    datamodel::Optional<std::string> note;
    std::vector<std::int32_t> words;
    bool flag = false;
    bool operator== (const Entry&) const = default;
};

serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Entry& e)
{
    s << e.id << e.value << e.name << e.note;
    if (s.versionAtLeast (7))
        s << e.words;
    return s << e.flag;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Entry& e)
{
    s >> e.id >> e.value >> e.name >> e.note;
    if (s.versionAtLeast (7))
        s >> e.words;
    return s >> e.flag;
}

// Stands for any message with a list body: the frame's own number, read in its receive form.
class EntryListMessage : public commandProtocol::CommandProtocolBase
{
public:
    explicit EntryListMessage (commandProtocol::Context& c)
        : CommandProtocolBase (c, ReceiveForm {})
    {
    }

    SerializerGeneric& deserializePayload (SerializerGeneric& s) override { return s >> entries; }
    SerializerGeneric& serializePayload (SerializerGeneric& s) const override { return s << entries; }
    std::string getInfo() const override { return getHeaderInfo(); }
    using CommandProtocolBase::getInfo;

    std::vector<Entry> entries;
};
} // namespace framework::fuzzing

namespace
{
using framework::commandProtocol::CommandProtocolBase;
using framework::commandProtocol::Context;
using framework::serializer::SerializerGeneric;

void require (bool condition)
{
    if (! condition)
        std::abort();
}

bool sameHeader (const CommandProtocolBase& a, const CommandProtocolBase& b)
{
    return a.commandId == b.commandId && a.senderId == b.senderId && a.sessionId == b.sessionId && a.status == b.status
           && a.sequenceId == b.sequenceId && a.sequenceParam == b.sequenceParam && a.sequenceFlag == b.sequenceFlag;
}

using namespace framework::commandProtocol::command;

bool samePayload (const VersionRequest& a, const VersionRequest& b)
{
    return a.commandProtocolVersion == b.commandProtocolVersion && a.datamodelId == b.datamodelId
           && a.datamodelVersion == b.datamodelVersion && a.commandHandlerVersion == b.commandHandlerVersion
           && a.fifthValue == b.fifthValue;
}

bool samePayload (const VersionResponse& a, const VersionResponse& b)
{
    return a.commandProtocolVersion == b.commandProtocolVersion && a.datamodelId == b.datamodelId
           && a.datamodelVersion == b.datamodelVersion && a.commandHandlerVersion == b.commandHandlerVersion;
}

bool samePayload (const EventRequest& a, const EventRequest& b)
{
    return a.eventId == b.eventId;
}

bool samePayload (const EventResponse&, const EventResponse&)
{
    return true;
}

bool samePayload (const framework::fuzzing::EntryListMessage& a, const framework::fuzzing::EntryListMessage& b)
{
    return a.entries == b.entries;
}

template <typename Message>
void parseAndRoundTrip (SerializerGeneric& frame, std::size_t size, Message& message, Message& again, bool (*same) (const Message&, const Message&))
{
    message.deserialize (frame);
    require (frame.getReadPosition() <= size || frame.isMalformed());
    message.getInfo();
    if (frame.isMalformed())
        return;

    const auto written = message.getSerialized();
    SerializerGeneric reread (written->getUsedBytes());
    again.deserialize (reread);
    require (! reread.isMalformed());
    require (reread.getRemaining() == 0);
    require (sameHeader (message, again));
    require (same (message, again));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    Context context;
    SerializerGeneric frame (data, size);

    const CommandHeader header (context, frame);
    require (frame.getReadPosition() <= size || frame.isMalformed());
    require (header.frameCopy != nullptr && header.frameCopy->getReadableBytes().size() == size);
    header.getInfo();

    switch (header.commandId)
    {
        case 4:
        {
            VersionRequest message (context), again (context);
            parseAndRoundTrip (frame, size, message, again, samePayload);
            break;
        }
        case 5:
        {
            VersionResponse message (context), again (context);
            parseAndRoundTrip (frame, size, message, again, samePayload);
            break;
        }
        case 6:
        {
            EventRequest message (context, 0), again (context, 0);
            parseAndRoundTrip (frame, size, message, again, samePayload);
            break;
        }
        case 7:
        {
            EventResponse message (context), again (context);
            parseAndRoundTrip (frame, size, message, again, samePayload);
            break;
        }
        default:
        {
            framework::fuzzing::EntryListMessage message (context), again (context);
            // Received fronts read the newest layout; an older peer version reads the shorter one.
            if (header.status % 2 == 1)
                frame.setDatamodelVersion (6);
            parseAndRoundTrip (frame, size, message, again, samePayload);
            break;
        }
    }

    // The header's copy parses the same way as the frame itself.
    CommandHeader fromCopy (context, *header.frameCopy);
    require (sameHeader (header, fromCopy));
    return 0;
}
