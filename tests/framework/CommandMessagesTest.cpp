/*
 * Pins the wire bytes, header fields and session ids of the command messages. A Context supplies
 * the sender id, the data model version and a session counter, which its copies share; building a
 * request takes the next id from it, while headers and responses take none. Messages are written
 * with getSerialized and read back with deserialize, which starts at the front of the frame even
 * when a CommandHeader has already read part of it. Cut-short frames must be reported as malformed
 * without a read past their end.
 */
#include "framework/commandProtocol/command/CommandHeader.h"
#include "framework/commandProtocol/command/FixedMessages.h"
#include "framework/commandWrappers/GlobalContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using framework::commandProtocol::CommandProtocolBase;
using framework::commandProtocol::Context;
using framework::commandProtocol::command::CommandHeader;
using framework::commandProtocol::command::EventRequest;
using framework::commandProtocol::command::EventResponse;
using framework::commandProtocol::command::VersionRequest;
using framework::commandProtocol::command::VersionResponse;
using framework::serializer::SerializerGeneric;
using Bytes = std::vector<std::uint8_t>;

namespace framework::messagetests
{
// A record with a number, a string and an optional value, so the list tests mix fields of varying
// length. The defaulted comparison lets whole vectors be compared after a round trip.
struct Entry
{
    std::uint32_t id = 0;
    std::string name;
    datamodel::Optional<std::int32_t> value;
    bool operator== (const Entry&) const = default;
};

// Both operators stand in Entry's own namespace, where argument-dependent lookup finds them when a
// std::vector of Entry is written or read.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const Entry& e)
{
    return s << e.id << e.name << e.value;
}

// The order has to match operator<<, because each read takes whatever bytes come next.
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, Entry& e)
{
    return s >> e.id >> e.name >> e.value;
}

// A response carrying a list of records, built in its receive form like the device link does.
class EntryListResponse : public commandProtocol::CommandProtocolBase
{
public:
    // The receive form starts with placeholder header values and takes no session id. A test that
    // sends this message has to set commandId, sessionId and status itself.
    explicit EntryListResponse (commandProtocol::Context& c)
        : CommandProtocolBase (c, ReceiveForm {})
    {
    }

    SerializerGeneric& deserializePayload (SerializerGeneric& s) override { return s >> entries; }
    SerializerGeneric& serializePayload (SerializerGeneric& s) const override { return s << entries; }
    std::string getInfo() const override { return CommandProtocolBase::getInfo(); }

    std::vector<Entry> entries;
};
} // namespace framework::messagetests

using framework::messagetests::Entry;
using framework::messagetests::EntryListResponse;

namespace
{
framework::datamodel::Optional<std::int32_t> some (std::int32_t value)
{
    return framework::datamodel::Optional<std::int32_t> (value);
}

// Copies the written part only, not the spare capacity. Since the result is a copy, it can be
// taken from a serializer that is released at the end of the same statement.
Bytes usedBytes (const SerializerGeneric& s)
{
    const auto bytes = s.getUsedBytes();
    return { bytes.begin(), bytes.end() };
}

// Built while the test program's statics are initialised: the global context must already hold its
// start values then, whatever the order in which translation units are initialised.
struct BuiltBeforeMain
{
    BuiltBeforeMain()
    {
        EventRequest request (framework::commandWrappers::context, 13);
        sessionId = request.sessionId;
        datamodelVersion = framework::commandWrappers::context.getDatamodelVersion();
        bytes = usedBytes (*request.getSerialized());
    }

    std::uint32_t sessionId = 0;
    std::uint32_t datamodelVersion = 0;
    Bytes bytes;
};
// The constructor runs before main, so it uses the global context during static initialisation.
// The outcome is kept here and checked by a test later.
const BuiltBeforeMain builtBeforeMain;

// Run by several threads at once. The context is shared between them, but each thread needs a
// vector of its own, as push_back is not synchronised.
void takeSessionIds (Context& context, std::vector<std::uint32_t>& ids, int count)
{
    for (int i = 0; i < count; ++i)
        ids.push_back (context.nextSessionId());
}

// A compact number keeps its value above the low two bits, and those bits are 0 when one byte is
// enough. So 0x14 is 5, 0x1C is 7 and 0x20 is 8.
Bytes versionResponseFrame()
{
    // Header 5, sender 0, session 7, status 0; versions 1, 2, 8, 3.
    return { 0x14, 0x00, 0x1C, 0x00, 0x04, 0x08, 0x20, 0x0C };
}
} // namespace

//==============================================================================
TEST (CommandMessages, VersionRequestGoldenBytes)
{
    Context context;
    const VersionRequest request (context);
    EXPECT_EQ (request.sessionId, 2u) << "the counter starts at 1";
    EXPECT_EQ (request.datamodelVersion, 8u);

    const auto s = request.getSerialized();
    // Read as compact numbers these are 4, 0, 2, 0 for command, sender, session and status, then
    // 1, 1, 8, 0, 10.
    EXPECT_EQ (usedBytes (*s), (Bytes { 0x10, 0x00, 0x08, 0x00, 0x04, 0x04, 0x20, 0x00, 0x28 }));
    EXPECT_EQ (s->getCapacity(), 45u);
    EXPECT_EQ (s->getDatamodelVersion(), 8u);
    EXPECT_EQ (s->getType(), SerializerGeneric::SerializerType::binary);
}

TEST (CommandMessages, EventRequestGoldenBytes)
{
    Context context;
    // The counter holds the last id handed out, so the request gets 3, which is the byte 0x0C.
    context.setSessionCounter (2);
    const EventRequest request (context, 13);
    const auto s = request.getSerialized();
    // Command 6, sender 0, session 3, status 0, then sequence id 0, parameter 1 and the raw flag
    // byte 01. The last byte is the event id, 13 << 2 = 0x34.
    EXPECT_EQ (usedBytes (*s), (Bytes { 0x18, 0x00, 0x0C, 0x00, 0x00, 0x04, 0x01, 0x34 }));
    EXPECT_EQ (s->getCapacity(), 29u);
}

TEST (CommandMessages, SerializedBytesTakeTheContextsCurrentVersionAndSender)
{
    Context context;
    context.setSenderId (3);
    context.setDatamodelVersion (6);
    const EventRequest request (context, 1);
    EXPECT_EQ (request.senderId, 3u);
    // Changed after the request was built. The version is looked up in the context when the
    // message is serialized, not remembered from construction.
    context.setDatamodelVersion (9);
    EXPECT_EQ (request.getSerialized()->getDatamodelVersion(), 9u);
}

//==============================================================================
TEST (SessionCounter, HandsOutConsecutiveIdsAndWrapsToOne)
{
    Context context;
    const EventRequest first (context, 13);
    const EventRequest second (context, 13);
    EXPECT_EQ (second.sessionId, first.sessionId + 1);

    // Two steps before the wrap: the next id is 0xFFFFFFFF, and the one after it would be 0 but is
    // 1.
    context.setSessionCounter (0xFFFFFFFEu);
    EXPECT_EQ (EventRequest (context, 13).sessionId, 0xFFFFFFFFu);
    EXPECT_EQ (EventRequest (context, 13).sessionId, 1u) << "0 is never handed out";
    EXPECT_EQ (context.getSessionCounter(), 1u);
}

TEST (SessionCounter, CopiesOfAContextShareTheCounter)
{
    Context context;
    Context copy = context;
    EXPECT_TRUE (copy.sharesStateWith (context));
    EXPECT_EQ (copy.nextSessionId(), 2u);
    EXPECT_EQ (context.nextSessionId(), 3u);
    EXPECT_FALSE (Context().sharesStateWith (context));
}

TEST (SessionCounter, OnlyRequestsToSendTakeAnId)
{
    Context context;
    // The temporary request is gone after this line, while the serialized frame lives on through
    // the returned pointer.
    const auto frame = EventRequest (context, 13).getSerialized();
    EXPECT_EQ (context.getSessionCounter(), 2u);

    const CommandHeader header (context, *frame);
    const VersionResponse versionResponse (context);
    const EventResponse eventResponse (context);
    EXPECT_EQ (context.getSessionCounter(), 2u);

    // A request object built to parse a device's request still takes one.
    EventRequest parsed (context, 0);
    EXPECT_EQ (context.getSessionCounter(), 3u);
    // Reading replaces the id 3 that construction took with the 2 from the frame. The counter does
    // not go back, so 3 is simply skipped.
    parsed.deserialize (*frame);
    EXPECT_EQ (parsed.sessionId, 2u);
    EXPECT_EQ (parsed.eventId, 13u);
}

TEST (SessionCounter, ConcurrentRequestsNeverShareAnIdAcrossTheWrap)
{
    Context context;
    constexpr int threads = 4;
    constexpr int perThread = 5000;
    // The 20000 ids straddle the wrap: the first 10000 end at 0xFFFFFFFF and the rest run from 1
    // to 10000, where the counter must stop.
    context.setSessionCounter (0xFFFFFFFFu - 2 * perThread);

    // Sized before the threads start, because each one holds a reference to its element and a
    // growing vector would move them.
    std::vector<std::vector<std::uint32_t>> ids (threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back (takeSessionIds, std::ref (context), std::ref (ids[static_cast<std::size_t> (t)]), perThread);
    for (auto& worker : workers)
        worker.join();

    std::set<std::uint32_t> all;
    for (const auto& list : ids)
        all.insert (list.begin(), list.end());
    // A set drops duplicates, so a full count proves that no id was handed out twice.
    EXPECT_EQ (all.size(), std::size_t (threads * perThread));
    EXPECT_EQ (all.count (0), 0u);
    EXPECT_EQ (context.getSessionCounter(), std::uint32_t (threads * perThread - 2 * perThread));
}

TEST (SessionCounter, GlobalContextIsReadyDuringStaticInitialisation)
{
    EXPECT_NE (builtBeforeMain.sessionId, 0u);
    // Not exactly 2, since another static object may have taken an id earlier.
    EXPECT_GE (builtBeforeMain.sessionId, 2u);
    EXPECT_EQ (builtBeforeMain.datamodelVersion, 8u);
    // Eight bytes hold only while the session id fits in one compact byte, that is up to 63.
    ASSERT_EQ (builtBeforeMain.bytes.size(), 8u);
    EXPECT_EQ (builtBeforeMain.bytes[0], 0x18);
}

//==============================================================================
TEST (CommandMessages, VersionResponseHasNoSequenceFields)
{
    Context context;
    VersionResponse response (context);
    EXPECT_EQ (response.commandId, 0u);
    EXPECT_EQ (response.senderId, 0xFFFFu);
    EXPECT_EQ (response.sessionId, 0xFFFFFFFFu);
    EXPECT_EQ (response.status, 1u);
    EXPECT_EQ (response.sequenceId, 0xFFFFu);
    EXPECT_EQ (response.sequenceParam, 0xFFFFu);
    EXPECT_FALSE (response.sequenceFlag);

    SerializerGeneric frame (versionResponseFrame());
    response.deserialize (frame);
    EXPECT_TRUE (frame.isCompletelyRead());
    EXPECT_EQ (response.commandId, 5u);
    EXPECT_EQ (response.sessionId, 7u);
    EXPECT_EQ (response.status, 0u);
    // The eight bytes carry four header numbers and four versions, and no sequence fields. Reading
    // therefore sets fixed values here, 0, 0 and true, in place of the placeholders checked above.
    EXPECT_EQ (response.sequenceId, 0u);
    EXPECT_EQ (response.sequenceParam, 0u);
    EXPECT_TRUE (response.sequenceFlag);
    EXPECT_EQ (response.commandProtocolVersion, 1u);
    EXPECT_EQ (response.datamodelId, 2u);
    EXPECT_EQ (response.datamodelVersion, 8u);
    EXPECT_EQ (response.commandHandlerVersion, 3u);

    EXPECT_EQ (response.getInfo(), "CommandProtocolBase\nsenderId = 0\nsessionId = 7\nsequenceId = 0");
    EXPECT_EQ (response.getInfo (2, 1), response.getInfo());
}

TEST (CommandMessages, RequestsDescribeThemselvesEmpty)
{
    Context context;
    EXPECT_EQ (VersionRequest (context).getInfo(), "");
    EXPECT_EQ (EventRequest (context, 13).getInfo(), "");
    EXPECT_EQ (EventRequest (context, 13).getInfo (6, 4), "");
}

TEST (CommandMessages, OtherCommandsCarrySequenceFieldsWithARawFlag)
{
    // Unknown command 1234: header, sequence id 5, parameter 1, flag byte 2, then payload bytes.
    const Bytes frame { 0x49, 0x13, 0x04, 0x14, 0x34, 0x14, 0x04, 0x02, 0xAA, 0xBB };
    Context context;
    SerializerGeneric s (frame);
    const CommandHeader header (context, s);
    EXPECT_FALSE (s.isMalformed());
    EXPECT_EQ (header.commandId, 1234u);
    EXPECT_EQ (header.senderId, 1u);
    EXPECT_EQ (header.sessionId, 5u);
    EXPECT_EQ (header.status, 13u);
    EXPECT_EQ (header.sequenceId, 5u);
    EXPECT_EQ (header.sequenceParam, 1u);
    EXPECT_TRUE (header.sequenceFlag) << "any non-zero byte is true";
    // The header stops behind the flag byte and leaves the payload bytes AA BB unread. The command
    // number took two bytes: 0x1349 >> 2 = 1234, with low bits 01 marking one extra byte.
    EXPECT_EQ (s.getReadPosition(), 8u);
    EXPECT_EQ (header.getInfo(), "CommandProtocolBase\nsenderId = 1\nsessionId = 5\nsequenceId = 5");

    // Written back, the flag is 01.
    const auto out = header.getSerialized();
    EXPECT_EQ (usedBytes (*out), (Bytes { 0x49, 0x13, 0x04, 0x14, 0x34, 0x14, 0x04, 0x01 }));
}

TEST (CommandMessages, HeaderKeepsACopyOfTheFrame)
{
    Context context;
    std::unique_ptr<CommandHeader> header;
    {
        auto frame = std::make_shared<SerializerGeneric> (versionResponseFrame());
        header = std::make_unique<CommandHeader> (context, *frame);
    }
    // The original frame was destroyed with the block above. The header's own copy must be enough
    // to parse the complete message from.
    ASSERT_NE (header->frameCopy, nullptr);
    EXPECT_EQ (header->commandId, 5u);

    VersionResponse response (context);
    response.deserialize (*header->frameCopy);
    EXPECT_TRUE (header->frameCopy->isCompletelyRead());
    EXPECT_EQ (response.datamodelVersion, 8u);
}

TEST (CommandMessages, HeaderThenMessageFromTheSameFrame)
{
    Context context;
    EntryListResponse sent (context);
    sent.commandId = 93;
    sent.sessionId = 44;
    sent.status = 0;
    // A length of 70 and the id 300 do not fit in one compact byte, and the long name pushes the
    // message past the first buffer.
    sent.entries = { Entry { 1, "one", {} }, Entry { 300, std::string (70, 'n'), some (-5) } };
    const auto frame = sent.getSerialized();
    EXPECT_GT (frame->getCapacity(), 25u) << "the buffer grew";

    SerializerGeneric received (frame->getUsedBytes());
    const CommandHeader header (context, received);
    EXPECT_EQ (header.commandId, 93u);
    EXPECT_EQ (header.sessionId, 44u);
    EXPECT_TRUE (framework::commandProtocol::isResponseCommand (header.commandId));

    EntryListResponse parsed (context);
    // An element already in the list must be replaced by the read, not kept in front of the new
    // ones.
    parsed.entries = { Entry {} };
    parsed.deserialize (received);
    EXPECT_TRUE (received.isCompletelyRead());
    EXPECT_EQ (parsed.entries, sent.entries);
    // The sender never replaced its own receive-form sequence values, so the parsed message ends
    // with the same ones.
    EXPECT_EQ (parsed.sequenceId, 0xFFFFu);
    EXPECT_EQ (parsed.sequenceParam, 0xFFFFu);
    EXPECT_FALSE (parsed.sequenceFlag);
}

TEST (CommandMessages, AssignmentCopiesTheHeaderOnly)
{
    Context a;
    Context b;
    EventRequest first (a, 1);
    EventRequest second (b, 2);
    second.status = 9;
    first = second;
    EXPECT_EQ (first.sessionId, second.sessionId);
    EXPECT_EQ (first.status, 9u);
    EXPECT_EQ (first.eventId, 2u) << "the derived payload is copied by the derived assignment";
    // The message refers to its context rather than owning it, and assignment cannot rebind that
    // reference. The context must therefore outlive the message.
    EXPECT_EQ (&first.context, &a);
}

//==============================================================================
namespace
{
// Reads every strict prefix of `bytes` (each in a buffer of exactly that size, so the sanitizers
// catch a read past it) and expects the parse to stop inside the prefix and report it.
template <typename Message>
void expectEveryPrefixRefused (const Bytes& bytes, Context& context)
{
    // Starts at the empty prefix and stops one byte short of the complete message, which is read
    // separately below and must succeed.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        SCOPED_TRACE (length);
        const Bytes prefix (bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t> (length));
        SerializerGeneric frame (prefix);

        const CommandHeader header (context, frame);
        // Only the position is checked here. A prefix that ends inside the payload still has a
        // complete header, so malformed cannot be expected until the entire message has been read.
        EXPECT_LE (frame.getReadPosition(), length);

        Message message (context);
        message.deserialize (frame);
        EXPECT_TRUE (frame.isMalformed());
        EXPECT_LE (frame.getReadPosition(), length);
    }

    SerializerGeneric whole (bytes);
    Message message (context);
    message.deserialize (whole);
    EXPECT_TRUE (whole.isCompletelyRead());
}

// Gives EventRequest the one-argument constructor that expectEveryPrefixRefused needs. The event
// id 0 is overwritten by the read.
struct EventRequestReader : EventRequest
{
    explicit EventRequestReader (Context& c)
        : EventRequest (c, 0)
    {
    }
};
} // namespace

TEST (CommandMessages, EveryPrefixOfAMessageStopsInsideIt)
{
    Context context;
    expectEveryPrefixRefused<VersionRequest> (usedBytes (*VersionRequest (context).getSerialized()), context);
    // The event id needs several bytes, so some prefixes end in the middle of a number.
    expectEveryPrefixRefused<EventRequestReader> (usedBytes (*EventRequest (context, 0x12345678).getSerialized()), context);
    expectEveryPrefixRefused<VersionResponse> (versionResponseFrame(), context);

    EntryListResponse list (context);
    list.commandId = 1013;
    list.sessionId = 0xFFFFFFF0u;
    // Covers an empty string, a missing value and a negative one. 64 is the first number too large
    // for a single compact byte, as 63 << 2 is already 0xFC.
    list.entries = { Entry { 4194304, "abc", some (8191) }, Entry { 0, "", {} }, Entry { 64, std::string (64, 'z'), some (-1) } };
    expectEveryPrefixRefused<EntryListResponse> (usedBytes (*list.getSerialized()), context);
}

TEST (CommandMessages, EmptyFrameGivesAMalformedHeader)
{
    Context context;
    SerializerGeneric empty (Bytes {});
    const CommandHeader header (context, empty);
    EXPECT_TRUE (empty.isMalformed());
    // A failed read leaves the command number at 0, so callers have to look at isMalformed and not
    // at the fields.
    EXPECT_EQ (header.commandId, 0u);
    EXPECT_EQ (header.frameCopy->getCapacity(), 0u);
}
